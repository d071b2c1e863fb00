// Checks one typed name and password in a fresh process and prints whether it was admitted and the
// password work the check did: how many hashes it made, and the cost settings of each hash it
// checked against ("current" when they are those of a hash made now). A fresh process has made
// nothing ahead that a later check could reuse, which is how a sign-in at start-up meets the check.
// The password library's two calls are wrapped at link time (see tests/CMakeLists.txt), so what is
// counted is what the check really ran, whatever the machine's load.
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <sodium.h>

#include "console/data/Database.h"
#include "console/data/User.h"
#include "shared/ProgramFolder.h"

namespace {

int g_hashed = 0;
QStringList g_checked;

// "$argon2id$v=19$m=65536,t=2,p=1$salt$hash": the algorithm and its settings.
QString CostOf(const char* hash) {
    const QString text = QString::fromLatin1(hash);
    const QString cost = text.section(QLatin1Char('$'), 1, 1) + u':' + text.section(QLatin1Char('$'), 3, 3);
    const bool current = crypto_pwhash_str_needs_rehash(hash, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    return cost + (current ? QStringLiteral(":current") : QStringLiteral(":other"));
}

}  // namespace

extern "C" {
int __real_crypto_pwhash_str(char out[crypto_pwhash_STRBYTES], const char* passwd, unsigned long long passwdlen,
                             unsigned long long opslimit, size_t memlimit);
int __wrap_crypto_pwhash_str(char out[crypto_pwhash_STRBYTES], const char* passwd, unsigned long long passwdlen,
                             unsigned long long opslimit, size_t memlimit) {
    ++g_hashed;
    return __real_crypto_pwhash_str(out, passwd, passwdlen, opslimit, memlimit);
}
int __real_crypto_pwhash_str_verify(const char* str, const char* passwd, unsigned long long passwdlen);
int __wrap_crypto_pwhash_str_verify(const char* str, const char* passwd, unsigned long long passwdlen) {
    g_checked << CostOf(str);
    return __real_crypto_pwhash_str_verify(str, passwd, passwdlen);
}
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s FOLDER NAME PASSWORD\n", argv[0]);
        return 2;
    }
    if (sodium_init() < 0) return 4;
    vantrel::shared::SetProgramFolder(args.at(1));
    if (!vantrel::data::EnsureConnectionOpen()) return 3;
    vantrel::data::User user;
    const bool admitted = user.GetUserInfoWithPassword(args.at(2), args.at(3));
    // "0 hashed 0 checked argon2id:m=65536,t=2,p=1:current"
    std::printf("%d hashed %d checked %s\n", admitted ? 1 : 0, g_hashed, qPrintable(g_checked.join(u',')));
    return 0;
}
