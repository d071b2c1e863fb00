/*
 * Checks that a value quoted by ConnectionString::quote reads back whole after parse, and that the
 * set-up program builds an SQLite database at a path holding a semicolon and both kinds of quote.
 * The path test runs the set-up executable, then reopens the result through Connection and reads
 * back the administrator it named.
 */
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

using namespace vantrel;

class TestDbSetup : public QObject {
    Q_OBJECT
private slots:
    void quotedValuesReadBackWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "/tmp/a/Vantrel.db";
        QTest::newRow("semicolon") << "/tmp/a;b/Vantrel.db";
        QTest::newRow("both quotes") << "/tmp/it's \"here\"/x.db";
        // Text shaped like further key=value pairs must stay part of the value.
        QTest::newRow("equals and blanks") << "a = b; Provider=PostgreSQL;";
        QTest::newRow("empty") << "";
    }
    void quotedValuesReadBackWhole() {
        QFETCH(QString, value);
        // The trailing "Mode=x" shows that parsing resumes at the right place after the quoted
        // value ends.
        const QString text = "Provider=SQLite; Data Source=" + db::ConnectionString::quote(value) + "; Mode=x;";
        const db::ConnectionString cs = db::ConnectionString::parse(text);
        QCOMPARE(cs.value("data source"), value);
        QCOMPARE(cs.provider(), QStringLiteral("SQLITE"));
        QCOMPARE(cs.value("mode"), QStringLiteral("x"));
    }

    // The path travels inside a connection string: one holding ";" and quotes must still set up.
    void sqliteDatabaseAtAPathWithSemicolonAndQuotes() {
        QTemporaryDir dir;
        // The folder "a;b'c\"d" is not made here, so the set-up has to create it.
        const QString path = QDir(dir.path()).filePath("a;b'c\"d/Vantrel.db");
        QProcess setup;
        setup.start(QStringLiteral(VANTREL_DB_SETUP), {"--sqlite", path, "--admin", "dana"});
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
        // One file, nothing left of the building.
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"Vantrel.db"});
        db::Connection connection;
        connection.open("Provider=SQLite; Data Source=" + db::ConnectionString::quote(path) + ";", QString());
        // The user named by --admin is expected as the row with AccessLevel 1.
        const db::Recordset rs = connection.query("SELECT Username FROM CedingContact WHERE AccessLevel = 1");
        QCOMPARE(rs.value(0).toString(), QStringLiteral("dana"));
    }
};

QTEST_GUILESS_MAIN(TestDbSetup)
#include "tst_db_setup.moc"
