// Creates a large, reproducible database for the benchmarks: a new SQLite file, or an empty
// PostgreSQL database, set up with the delivered rows and then filled.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "generate/Generator.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "setup/DatabaseSetup.h"

namespace {

// The --size check in main rejects anything above this, so with 1.0 meaning 100,000 cases the
// largest load is 2,000,000 cases.
constexpr double kMaxSize = 20.0;  // keeps every hashed row number well inside 64-bit arithmetic

// Removes the SQLite database file and its write-ahead, shared-memory and rollback journal side
// files of the same name; QFile::remove only returns false for a missing file, so every suffix can
// be tried.
void removeDatabaseFiles(const QString& path) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile::remove(path + suffix);
    }
}

// Prints the message and the full help to stderr and exits with status 2, apart from the status 1
// of a failed run.
[[noreturn]] void usage(QCommandLineParser& parser, const char* message) {
    std::fprintf(stderr, "VantrelBenchGenerate: %s\n\n%s", message, qUtf8Printable(parser.helpText()));
    std::exit(2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VantrelBenchGenerate"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a large database for the benchmarks."));
    parser.addHelpOption();
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Create and fill this new SQLite database file."),
                                    QStringLiteral("path"));
    const QCommandLineOption connection(
        QStringLiteral("connection"),
        QStringLiteral("Set up and fill the empty PostgreSQL database of this connection string "
                       "(Provider=PostgreSQL; Server=...; Port=...; Database=...; User ID=...; Password=...;)."),
        QStringLiteral("string"));
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("Scale of the load: 1 = 100,000 cases (default 1)."), QStringLiteral("F"),
                                  QStringLiteral("1"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the pseudo-random choices (default 1)."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({sqlite, connection, size, seed});
    parser.process(app);

    // Exactly one target is required: giving both options or neither makes the two isSet results
    // equal.
    if (parser.isSet(sqlite) == parser.isSet(connection)) usage(parser, "give either --sqlite or --connection.");
    vantrel::bench::GeneratorOptions options;
    bool ok = false;
    options.size = parser.value(size).toDouble(&ok);
    // The negated comparison also rejects NaN, since every comparison with NaN is false; "0", "-1"
    // and "25" are refused as well.
    if (!ok || !(options.size > 0.0) || options.size > kMaxSize) usage(parser, "--size takes a number above 0, at most 20.");
    options.seed = parser.value(seed).toLongLong(&ok);
    if (!ok) usage(parser, "--seed takes a whole number.");

    // The delivered rows only, without sample data, because the generator fills an otherwise empty
    // database.
    vantrel::dbsetup::Options setup;
    setup.adminUser = QStringLiteral("bench.admin");
    setup.sampleData = false;

    QString createdFile;
    try {
        QElapsedTimer timer;
        timer.start();
        vantrel::db::Connection db;
        if (parser.isSet(sqlite)) {
            // Made absolute once, so setup, the connection string and the cleanup in the catch all
            // name the same file.
            const QString path = QFileInfo(parser.value(sqlite)).absoluteFilePath();
            vantrel::dbsetup::CreateSQLiteDatabase(path, setup);
            // Recorded only after creation has returned, so the catch removes files only from here
            // on; a PostgreSQL run never removes anything.
            createdFile = path;
            db.open(QStringLiteral("Provider=SQLite; Data Source=%1;").arg(path), QString());
        } else {
            db.open(parser.value(connection), QString());
            // Checked before SetUpDatabase, so a connection to another provider is refused without
            // being changed.
            if (db.dialect() != vantrel::db::Dialect::PostgreSQL) {
                throw vantrel::Error(vantrel::Error::kGenericFailure,
                                     QStringLiteral("--connection takes a PostgreSQL connection string; use --sqlite for SQLite."));
            }
            vantrel::dbsetup::SetUpDatabase(db, setup);
        }
        // Uses the same columns as the generator's steps, with the row count left blank.
        std::printf("%-30s %12s %9.2f s\n", "database set up", "", static_cast<double>(timer.nsecsElapsed()) / 1e9);
        std::fflush(stdout);

        // A negative row count marks a step without one and prints blank; each line is flushed so
        // progress shows while long steps run.
        vantrel::bench::Generator generator(db, options, [](const QString& step, qint64 rows, double seconds) {
            if (rows >= 0) {
                std::printf("%-30s %12lld %9.2f s\n", qUtf8Printable(step), static_cast<long long>(rows), seconds);
            } else {
                std::printf("%-30s %12s %9.2f s\n", qUtf8Printable(step), "", seconds);
            }
            std::fflush(stdout);
        });
        std::printf("Generating %lld cases, seed %lld\n", static_cast<long long>(generator.cases()),
                    static_cast<long long>(options.seed));
        generator.run();

        std::printf("\nRows per table:\n");
        for (const auto& [table, rows] : generator.tableCounts()) {
            std::printf("  %-24s %12lld\n", qUtf8Printable(table), static_cast<long long>(rows));
        }
        // The timer started before setup, so this total includes the database setup as well as the
        // fill.
        std::printf("Done in %.1f s\n", static_cast<double>(timer.nsecsElapsed()) / 1e9);
        db.close();
    } catch (const vantrel::Error& e) {
        std::fprintf(stderr, "VantrelBenchGenerate: %s\n", qUtf8Printable(e.description()));
        // A half-filled file is of no use to a benchmark, and a second run would refuse it.
        if (!createdFile.isEmpty()) removeDatabaseFiles(createdFile);
        // Status 1 for a failed run, unlike the 2 that usage returns for bad arguments.
        return 1;
    }
    return 0;
}
