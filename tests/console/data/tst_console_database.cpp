#include <QDir>
#include <QtTest>

#include "console/data/Database.h"
#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "support/TestDatabase.h"

using namespace vantrel;

class TestConsoleDatabase : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        data::dbConn().close();
        shared::SetProgramFolder(QString());
    }

    void statementsOpenTheConnectionFromConfig_data() { test::AddEngineRows(); }
    void statementsOpenTheConnectionFromConfig() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        shared::SetProgramFolder(t.folder());
        shared::EnsureConfigFile();
        if (engine != QLatin1String("sqlite")) shared::SaveConnectionString(t.connectionString());
        QCOMPARE(data::dbConn().state(), 0);
        const qint64 id = data::InsertAndGetKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"APP-1"}, "CaseID");
        QCOMPARE(data::dbConn().state(), 1);
        data::ExecuteSQL("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?", {"CASE_INCOMPLETE", id});
        const db::Recordset rs = data::OpenRecordset("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {id});
        QCOMPARE(rs.value("StatusCode").toString(), QStringLiteral("CASE_INCOMPLETE"));
        QCOMPARE(data::dbConn().provider(), engine.toUpper());
        QVERIFY(data::FormatSQLDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))) == "'2026-01-02 03:04:05'");
    }

    // The default config.xml reaches the delivered database beside it.
    void defaultConfigOpensTheDeliveredDatabase() {
        test::TestDatabase t(QStringLiteral("sqlite"));
        shared::SetProgramFolder(t.folder());
        shared::EnsureConfigFile();
        QVERIFY(data::EnsureConnectionOpen());
        QCOMPARE(data::OpenRecordset("SELECT count(*) FROM ReceiveMethod WHERE ReceiveMethodID <= 5").value(0).toInt(), 5);
    }

    void closedConnectionReopensWithTheStringConfigHoldsNow() {
        test::TestDatabase first(QStringLiteral("sqlite"));
        test::TestDatabase second(QStringLiteral("sqlite"));
        first.connection().execute("INSERT INTO CedingCase (ApplicationID) VALUES ('IN-FIRST')");
        second.connection().execute("INSERT INTO CedingCase (ApplicationID) VALUES ('IN-SECOND')");
        shared::SetProgramFolder(first.folder());
        shared::EnsureConfigFile();
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-FIRST"));
        // Changed while open: nothing happens until the connection has been closed.
        const QString other =
            QStringLiteral("Provider=SQLite; Data Source=%1;").arg(QDir(second.folder()).filePath("Database/Vantrel.db"));
        shared::SaveConnectionString(other);
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-FIRST"));
        data::dbConn().close();
        QCOMPARE(data::OpenRecordset("SELECT ApplicationID FROM CedingCase").value(0).toString(), QStringLiteral("IN-SECOND"));
    }

    void badStringFailsQuietlyThenStatementsRaise() {
        test::TestDatabase t(QStringLiteral("sqlite"));
        shared::SetProgramFolder(t.folder());
        shared::EnsureConfigFile();
        shared::SaveConnectionString("Provider=SQLite; Data Source=Database/Missing.db;");
        QVERIFY(!data::EnsureConnectionOpen());
        QVERIFY(!QFile::exists(QDir(t.folder()).filePath("Database/Missing.db")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::OpenRecordset("SELECT 1"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::ExecuteSQL("DELETE FROM CedingCase"));
        shared::SaveConnectionString(t.connectionString());
        QVERIFY(data::EnsureConnectionOpen());
    }
};

QTEST_GUILESS_MAIN(TestConsoleDatabase)
#include "tst_console_database.moc"
