/*
 * Checks the console's database layer against each engine row. Statements open the shared
 * connection lazily, from the connection string the config holds, and a changed string takes
 * effect only after a close. A bad string makes the open fail without creating a file, and after
 * that statements throw db::DbError. A database that is empty, belongs to another program or is
 * missing a table is refused with a message and left untouched. Every test starts by building a
 * test::ProgramDatabase, so data::dbConn() and the saved string belong to that test.
 */
#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

class TestConsoleDatabase : public QObject {
    Q_OBJECT
private slots:
    void statementsOpenTheConnectionFromConfig_data() { test::AddEngineRows(); }
    void statementsOpenTheConnectionFromConfig() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        // Building the fixture leaves the connection closed (state 0); the first statement below
        // is what opens it and moves the state to 1.
        QCOMPARE(data::dbConn().state(), 0);
        const qint64 id = data::InsertAndGetKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"APP-1"}, "CaseID");
        QCOMPARE(data::dbConn().state(), 1);
        data::ExecuteSQL("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?", {"CASE_INCOMPLETE", id});
        const db::Recordset rs = data::OpenRecordset("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {id});
        QCOMPARE(rs.value("StatusCode").toString(), QStringLiteral("CASE_INCOMPLETE"));
        // The opened connection reports the engine row's name upper-cased as its provider, e.g.
        // sqlite gives SQLITE.
        QCOMPARE(data::dbConn().provider(), engine.toUpper());
        // Dates become a quoted yyyy-MM-dd hh:mm:ss literal with zero-padded fields, ready to
        // paste into SQL: 2 January 2026 03:04:05 gives '2026-01-02 03:04:05'.
        QVERIFY(data::FormatSQLDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))) == "'2026-01-02 03:04:05'");
    }

    // The default config.xml reaches the delivered database beside it.
    void defaultConfigOpensTheDeliveredDatabase() {
        test::ProgramDatabase t(QStringLiteral("sqlite"), test::ProgramDatabase::Config::Delivered);
        // EnsureConnectionOpen reports success as true, and the count then shows the delivered
        // file already holds five ReceiveMethod rows with IDs up to 5.
        QVERIFY(data::EnsureConnectionOpen());
        QCOMPARE(data::OpenRecordset("SELECT count(*) FROM ReceiveMethod WHERE ReceiveMethodID <= 5").value(0).toInt(), 5);
    }

    void closedConnectionReopensWithTheStringConfigHoldsNow() {
        test::ProgramDatabase first(QStringLiteral("sqlite"), test::ProgramDatabase::Config::Delivered);
        // The second fixture only supplies a separate database; the saved string still leads to
        // the first, as the read below shows.
        test::TestDatabase second(QStringLiteral("sqlite"));
        first.connection().execute("INSERT INTO CedingCase (ApplicationID) VALUES ('IN-FIRST')");
        second.connection().execute("INSERT INTO CedingCase (ApplicationID) VALUES ('IN-SECOND')");
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-FIRST"));
        // Changed while open: nothing happens until the connection has been closed.
        const QString other =
            QStringLiteral("Provider=SQLite; Data Source=%1;").arg(QDir(second.folder()).filePath("Database/Vantrel.db"));
        shared::SaveConnectionString(other);
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-FIRST"));
        // Closing is what lets the next statement reopen, now with the string saved above, so the
        // same query sees the second database's row.
        data::dbConn().close();
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-SECOND"));
    }

    void badStringFailsQuietlyThenStatementsRaise() {
        test::ProgramDatabase t(QStringLiteral("sqlite"));
        // Points the saved string at a file that does not exist.
        shared::SaveConnectionString("Provider=SQLite; Data Source=Database/Missing.db;");
        // The open fails by returning false rather than throwing, and it does not create the
        // missing file as a side effect.
        QVERIFY(!data::EnsureConnectionOpen());
        QVERIFY(!QFile::exists(QDir(t.folder()).filePath("Database/Missing.db")));
        // With no usable connection, both reads and writes throw db::DbError instead of failing
        // quietly.
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::OpenRecordset("SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::ExecuteSQL("DELETE FROM CedingCase"));
        // Saving the fixture's own string again is enough for the next open to succeed, so the
        // failed open left nothing that blocks a later one.
        shared::SaveConnectionString(t.connectionString());
        QVERIFY(data::EnsureConnectionOpen());
    }

    // Another program's database, or one that lost a table, is refused with a message naming it
    // and what is wrong, and left as it was.
    void databasesOfOtherProgramsAreRefused_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("reason");
        for (const QString& engine : test::Engines()) {
            // For SQLite, empty means a zero-byte file and gets its own reason; on server engines
            // an emptied schema reads as holding none of the tables.
            test::EngineRow(engine, "empty") << "empty" << (engine == QLatin1String("sqlite")
                                                              ? "it is empty."
                                                              : "it holds none of the Vantrel tables.");
            test::EngineRow(engine, "another program's") << "other" << "it holds none of the Vantrel tables.";
            test::EngineRow(engine, "a table dropped") << "dropped" << "the table Labels is missing.";
        }
    }
    void databasesOfOtherProgramsAreRefused() {
        QFETCH(QString, engine);
        QFETCH(QString, make);
        QFETCH(QString, reason);
        test::ProgramDatabase t(engine);
        db::Connection& c = t.connection();
        const bool sqlite = engine == QLatin1String("sqlite");
        const QString file = QDir(t.folder()).filePath("Database/Vantrel.db");
        if (make == QLatin1String("dropped")) {
            // The dropped case removes one required table from an otherwise complete database, on
            // any engine.
            c.executeRaw("DROP TABLE Labels");
        } else if (sqlite) {
            // SQLite is emptied by closing the connection and truncating the file to zero bytes;
            // for the other case it is then reopened so a foreign table can be added.
            c.close();
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.close();
            if (make == QLatin1String("other")) c.open(t.connectionString(), t.folder());
        } else {
            // Server engines are emptied by dropping and recreating the public schema, which
            // removes every table in it.
            c.executeRaw("DROP SCHEMA public CASCADE");
            c.executeRaw("CREATE SCHEMA public");
        }
        // The other case adds one unrelated table, so the database is not empty yet holds none of
        // the expected tables.
        if (make == QLatin1String("other")) c.executeRaw("CREATE TABLE notes (id INTEGER, body TEXT)");
        // Closed so that the check below must open the database from scratch, and the file's bytes
        // are final before hashing.
        c.close();
        // If the file cannot be opened, the lambda returns an empty array; where the engine keeps
        // no such file, before and after then still compare equal.
        const auto checksum = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                               : QByteArray();
        };
        const QByteArray before = checksum();
        // No journal or shared-memory file is left beside it either.
        const QDir folder(QFileInfo(file).absolutePath());
        // The listing is taken before the refused open, so any journal or shared-memory file that
        // open left behind shows up as a difference.
        const QStringList files = folder.entryList(QDir::Files);

        // The refusal shows both as a false return and in ConnectionOpenError. Its text names the
        // file for SQLite, or the database and server parsed from the connection string, followed
        // by the data row's reason.
        QVERIFY(!data::EnsureConnectionOpen());
        const db::ConnectionString cs = db::ConnectionString::parse(t.connectionString());
        const QString database = sqlite ? QStringLiteral("The file %1").arg(file)
                                        : QStringLiteral("The database %1 on %2").arg(cs.value("database"), cs.value("server"));
        QCOMPARE(data::ConnectionOpenError(), QStringLiteral("%1 is not a Vantrel database: %2").arg(database, reason));
        // A refused database does not leave the shared connection open.
        QCOMPARE(data::dbConn().state(), 0);
        QCOMPARE(checksum(), before);
        QCOMPARE(folder.entryList(QDir::Files), files);
    }
};

QTEST_GUILESS_MAIN(TestConsoleDatabase)
#include "tst_console_database.moc"
