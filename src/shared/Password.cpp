/*
 * Hashes and checks passwords in libsodium's password-hash string form; each call first makes sure
 * the library has started, once per process.
 */
#include "shared/Password.h"

#include <sodium.h>

#include "platform/core/Error.h"

namespace vantrel::shared {

namespace {
void ensureSodium() {
    // The static runs sodium_init once; a failed start is kept, so every later call throws too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(Error::kGenericFailure, QStringLiteral("The password library cannot start."));
}
}  // namespace

QString HashPassword(const QString& password) {
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw Error(Error::kGenericFailure, QStringLiteral("The password could not be protected."));
    }
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& password, const QString& hash) {
    if (hash.isEmpty()) return false;
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    // A text as long as the output buffer or longer cannot be a hash this library wrote, so it is
    // refused before verifying.
    if (h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) == 0;
}

}  // namespace vantrel::shared
