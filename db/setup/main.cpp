// Creates a Vantrel database: a new SQLite file, or the tables of an empty PostgreSQL database.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "setup/DatabaseSetup.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"

namespace {

// A database that is there already keeps its rows; what its layout lacks is added.
void upgrade(vantrel::db::Connection& db, const QString& what) {
    // Prints "Upgraded" and the name only when the upgrade changed something. Each note on what is
    // not enforced goes to standard error, yet the exit code stays 0.
    const vantrel::shared::SchemaUpgradeResult result = vantrel::shared::UpgradeSchema(db);
    if (result.changed) std::printf("Upgraded %s\n", qUtf8Printable(what));
    for (const QString& note : result.notEnforced) std::fprintf(stderr, "VantrelDbSetup: %s\n", qUtf8Printable(note));
}

}  // namespace

// Exit codes are 0 when the database was made or upgraded, 1 for a vantrel::Error with its
// description on standard error, and 2 with the help text when neither --sqlite nor --connection
// is given. If both are given, --sqlite wins.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VantrelDbSetup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Creates a Vantrel database with its tables and delivered rows."));
    parser.addHelpOption();
    const QCommandLineOption sqlite(QStringLiteral("sqlite"), QStringLiteral("Create this SQLite database file."),
                                    QStringLiteral("path"));
    const QCommandLineOption connection(QStringLiteral("connection"),
                                        QStringLiteral("Set up the empty database of this connection string."),
                                        QStringLiteral("string"));
    const QCommandLineOption ifMissing(QStringLiteral("if-missing"),
                                       QStringLiteral("Only upgrade the database when it exists already."));
    const QCommandLineOption admin(QStringLiteral("admin"),
                                   QStringLiteral("User name of the delivered administrator (default: you)."),
                                   QStringLiteral("name"));
    const QCommandLineOption passwordStdin(QStringLiteral("admin-password-stdin"),
                                           QStringLiteral("Read the administrator's password from standard input."));
    const QCommandLineOption sample(QStringLiteral("sample"), QStringLiteral("Add the sample parties."));
    parser.addOptions({sqlite, connection, ifMissing, admin, passwordStdin, sample});
    parser.process(app);

    vantrel::dbsetup::Options options;
    options.adminUser = parser.value(admin);
    options.sampleData = parser.isSet(sample);
    // Only the first line of standard input is read, without its line end. Without this option the
    // password stays empty and the administrator gets none.
    if (parser.isSet(passwordStdin)) {
        QTextStream in(stdin);
        options.adminPassword = in.readLine();
    }
    try {
        if (parser.isSet(sqlite)) {
            const QString path = parser.value(sqlite);
            // --if-missing upgrades only a file that exists; a file that is missing is created
            // just as it would be without the option.
            if (parser.isSet(ifMissing) && QFileInfo::exists(path)) {
                // Left as it is, apart from what an earlier layout lacks.
                vantrel::db::Connection db;
                db.open(QStringLiteral("Provider=SQLite; Data Source=") + vantrel::db::ConnectionString::quote(path) +
                            QStringLiteral(";"),
                        QString(), vantrel::schema::AllTables());
                upgrade(db, path);
                return 0;
            }
            vantrel::dbsetup::CreateSQLiteDatabase(path, options);
            std::printf("Created %s\n", qUtf8Printable(path));
        } else if (parser.isSet(connection)) {
            vantrel::db::Connection db;
            if (parser.isSet(ifMissing)) {
                try {
                    // A ForeignDatabase from this open means the database is not set up yet, so
                    // control falls through to a full set-up on the same connection object. Any
                    // other error goes to the handler below.
                    db.open(parser.value(connection), QString(), vantrel::schema::AllTables());
                    upgrade(db, QStringLiteral("the database"));
                    return 0;
                } catch (const vantrel::db::ForeignDatabase&) {
                    // Not set up yet.
                }
            }
            // Opened without the table list, since creating the tables is set-up's work;
            // SetUpDatabase still refuses a database that holds any of them.
            db.open(parser.value(connection), QString());
            vantrel::dbsetup::SetUpDatabase(db, options);
            std::printf("Set up the database.\n");
        } else {
            // showHelp prints the help and ends the process with code 2, so no return follows it.
            parser.showHelp(2);
        }
    } catch (const vantrel::Error& e) {
        std::fprintf(stderr, "VantrelDbSetup: %s\n", qUtf8Printable(e.description()));
        return 1;
    }
    return 0;
}
