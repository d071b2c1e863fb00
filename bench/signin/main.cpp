// Sign-in by a typed name in a fresh process: the time of one check of a name that exists (with a
// wrong password) against one of a name that does not, as a program's first sign-in meets it.
// See README.md, "Sign-in".
//
//   VantrelBenchSignIn [--rounds 15]
//
// Makes a SQLite database in a temporary folder with one contact that has a password, then runs
// pairs of fresh copies of itself, each timing one check from inside (the connection is open before
// the timer starts); the first side of a pair alternates. Prints the medians with their range and the
// ratio of the medians with the range of the pairs' own ratios.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchmarks/Spread.h"
#include "console/data/Database.h"
#include "console/data/User.h"
#include "setup/DatabaseSetup.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "shared/ConfigFile.h"
#include "shared/Password.h"
#include "shared/ProgramFolder.h"

using namespace vantrel;

namespace {

const QString kName = QStringLiteral("dana.bench");
const QString kWrongPassword = QStringLiteral("not her password");

using bench::Spread;
using bench::spreadOf;

// One check in this process: prints whether it admitted and its time in microseconds.
int probe(const QString& folder, const QString& name, const QString& password) {
    shared::SetProgramFolder(folder);
    if (!data::EnsureConnectionOpen()) return 3;
    data::User user;
    QElapsedTimer timer;
    timer.start();
    const bool admitted = user.GetUserInfoWithPassword(name, password);
    const qint64 micros = timer.nsecsElapsed() / 1000;
    std::printf("%d %lld\n", admitted ? 1 : 0, static_cast<long long>(micros));
    return 0;
}

// The microseconds of one check in a fresh copy of this program; -1 when it failed.
double timedCheck(const QString& folder, const QString& name) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {"--probe", folder, name, kWrongPassword});
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "the probe failed: %s\n", process.readAllStandardError().constData());
        return -1;
    }
    const QList<QByteArray> out = process.readAllStandardOutput().trimmed().split(' ');
    if (out.size() != 2 || out.at(0) != "0") {
        std::fprintf(stderr, "the probe admitted a wrong password\n");
        return -1;
    }
    return out.at(1).toDouble();
}

int measure(int rounds) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Database/Vantrel.db"));
    dbsetup::Options options;
    options.adminUser = QStringLiteral("bench.admin");
    dbsetup::CreateSQLiteDatabase(path, options);
    {
        db::Connection connection;
        connection.open(QStringLiteral("Provider=SQLite; Data Source=Database/Vantrel.db;"), folder.path());
        connection.execute(QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, "
                                          "Active, PasswordHash) VALUES ('Underwriter', 'Dana', 'Bench', ?, 3, 1, ?)"),
                           {kName, shared::HashPassword(QStringLiteral("her password"))});
    }
    shared::SetProgramFolder(folder.path());
    shared::EnsureConfigFile();
    shared::SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=Database/Vantrel.db;"));

    const QString unknown = QStringLiteral("nobody.bench");
    // A warm-up pair: the program and the database file in the page cache.
    if (timedCheck(folder.path(), kName) < 0 || timedCheck(folder.path(), unknown) < 0) return 1;
    std::vector<double> known, missing, ratios;
    for (int r = 0; r < rounds; ++r) {
        double k = 0, u = 0;
        if (r % 2 == 0) {
            k = timedCheck(folder.path(), kName);
            u = timedCheck(folder.path(), unknown);
        } else {
            u = timedCheck(folder.path(), unknown);
            k = timedCheck(folder.path(), kName);
        }
        if (k <= 0 || u <= 0) return 1;
        known.push_back(k / 1000);
        missing.push_back(u / 1000);
        ratios.push_back(u / k);
    }
    const Spread a = spreadOf(known), b = spreadOf(missing), q = spreadOf(ratios);
    std::printf("%d pairs of fresh processes, one check each\n", rounds);
    std::printf("name that exists, wrong password: %.1f ms (%.1f-%.1f)\n", a.median, a.low, a.high);
    std::printf("name that does not exist:         %.1f ms (%.1f-%.1f)\n", b.median, b.low, b.high);
    std::printf("ratio, not existing / existing:   %.2f (%.2f-%.2f)\n", b.median / a.median, q.low, q.high);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() == 5 && args.at(1) == QLatin1String("--probe")) return probe(args.at(2), args.at(3), args.at(4));
        int rounds = 15;
        if (args.size() == 3 && args.at(1) == QLatin1String("--rounds")) rounds = std::max(1, args.at(2).toInt());
        else if (args.size() != 1) {
            std::fprintf(stderr, "usage: VantrelBenchSignIn [--rounds N]\n");
            return 2;
        }
        return measure(rounds);
    } catch (const Error& e) {
        std::fprintf(stderr, "VantrelBenchSignIn: %s\n", qUtf8Printable(e.description()));
        return 1;
    }
}
