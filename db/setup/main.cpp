// Creates a Vantrel database: a new SQLite file, or the tables of an empty PostgreSQL database.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "setup/DatabaseSetup.h"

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
                                       QStringLiteral("Do nothing when the SQLite file exists already."));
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
    if (parser.isSet(passwordStdin)) {
        QTextStream in(stdin);
        options.adminPassword = in.readLine();
    }
    try {
        if (parser.isSet(sqlite)) {
            const QString path = parser.value(sqlite);
            if (parser.isSet(ifMissing) && QFileInfo::exists(path)) {
                // Left as it is, apart from what an earlier build's schema lacks.
                vantrel::db::Connection db;
                db.open(QStringLiteral("Provider=SQLite; Data Source=") + vantrel::db::ConnectionString::quote(path) +
                            QStringLiteral(";"),
                        QString());
                if (vantrel::dbsetup::UpgradeDatabase(db)) std::printf("Upgraded %s\n", qUtf8Printable(path));
                return 0;
            }
            vantrel::dbsetup::CreateSQLiteDatabase(path, options);
            std::printf("Created %s\n", qUtf8Printable(path));
        } else if (parser.isSet(connection)) {
            vantrel::db::Connection db;
            db.open(parser.value(connection), QString());
            vantrel::dbsetup::SetUpDatabase(db, options);
            std::printf("Set up the database.\n");
        } else {
            parser.showHelp(2);
        }
    } catch (const vantrel::Error& e) {
        std::fprintf(stderr, "VantrelDbSetup: %s\n", qUtf8Printable(e.description()));
        return 1;
    }
    return 0;
}
