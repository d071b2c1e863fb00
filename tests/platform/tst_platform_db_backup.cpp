/*
 * Exercises the connection's file operations on SQLite: backupTo writes a standalone copy,
 * checkSqliteFile judges a candidate file, restoreFrom replaces the live contents, and
 * copySqliteFile copies a file other than the one open. Each test gets a fresh SQLite database and
 * its folder from the test database helper, and the helpers below read, write and forge files. One
 * test relaunches this same executable with "--back-up-slowly", so main hands control to
 * backUpSlowly, which backs up through a throttled progress callback until the parent kills it.
 * Each test then inspects the target, the folder beside it and the source for leftovers or
 * changes.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QThread>
#include <QSqlQuery>
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"
#include "support/TestDatabase.h"

using namespace vantrel;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open records a test failure and returns from this helper only, so the calling test goes
// on; Truncate drops whatever the file held before.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A small SQLite file of someone else's, made through the driver (which creates what is missing).
void makeForeignFile(const QString& path, const QStringList& statements) {
    {
        // A named connection leaves the default one alone; the inner scope ends every QSqlDatabase
        // handle before removeDatabase, which Qt expects so the connection is not still in use
        // when removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Each statement's text goes into the failure message, so a broken fixture names the
        // statement that failed.
        for (const QString& statement : statements) QVERIFY2(q.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

// Builds the connection-string form these tests pass to Connection::open, pointing at the given
// file path.
QString openString(const QString& path) { return QStringLiteral("Provider=SQLite; Data Source=%1;").arg(path); }

// The table name goes into the SQL text as it stands, not as a bound value, so callers pass fixed
// names; the first column of the first row is the count.
qlonglong count(db::Connection& connection, const QString& table) {
    return connection.query(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).value(0).toLongLong();
}

// Tells the parent when the copy is under way, then lets it go on slowly until it is killed.
struct SlowProgress : db::CopyProgress {
    // Set after the first report, so "copying" is printed once per child.
    bool told = false;
    // Prints on the first call with pages above zero, so the parent's waitForReadyRead returns
    // only once copying has begun; the flush matters because stdout into a pipe is buffered. The
    // 20 ms sleep on every call stretches the copy so the kill lands mid-way, and returning true
    // lets it go on.
    bool copied(qint64 pages, qint64) override {
        if (!told && pages > 0) {
            std::fputs("copying\n", stdout);
            std::fflush(stdout);
            told = true;
        }
        QThread::msleep(20);
        return true;
    }
};

// The child process: backs the database up step by step.
int backUpSlowly(int argc, char* argv[]) {
    // argv[2] is the source database file and argv[3] the target, in the order the parent passes
    // them; main calls this only when argc is 4.
    QCoreApplication app(argc, argv);
    db::Connection connection;
    connection.open(openString(QString::fromLocal8Bit(argv[2])), QDir::currentPath());
    SlowProgress progress;
    connection.backupTo(QString::fromLocal8Bit(argv[3]), &progress);
    // Reaching this return means the copy finished before the kill, and the parent's CrashExit
    // check then fails.
    return 0;
}

}  // namespace

// Runs the backup, check, copy and restore cases on SQLite files, plus the refusals of a closed
// connection and of a server database.
class TestPlatformDbBackup : public QObject {
    Q_OBJECT

    QString file(test::TestDatabase& db) { return QDir(db.folder()).filePath(QStringLiteral("Database/Vantrel.db")); }

private slots:
    // The copy is a database of its own (no log beside it), with every row, and replaces whatever the
    // target held; it is made while another connection holds an open write.
    void backupIsAWholeFileOfItsOwn() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        // Committed before the backup, so it must be in the copy.
        db.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblTest', 1, 'kept')");
        db::Connection writer;
        writer.open(openString(file(db)), db.folder());
        // The writer holds an open transaction with an uncommitted row while backupTo runs, so the
        // copy must take only committed data.
        writer.begin();
        writer.execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblTest', 2, 'not yet')");

        const QString target = QDir(db.folder()).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        // Text already in the target checks that backupTo replaces it rather than failing on it.
        writeFile(target, "an old text file");
        db.connection().backupTo(target);
        writer.commit();

        // The 16-byte SQLite file header ends in a NUL, so the length is given explicitly to keep
        // that byte in the comparison.
        QCOMPARE(readFile(target).left(16), QByteArray("SQLite format 3\0", 16));
        db::checkSqliteFile(target, schema::AllTables());
        const QString copyFolder = QDir(db.folder()).filePath(QStringLiteral("copy"));
        QVERIFY(QDir().mkpath(copyFolder));
        // Moving the file alone into another folder and opening it there shows it needs nothing
        // that lay beside it.
        QVERIFY(QFile::rename(target, QDir(copyFolder).filePath(QStringLiteral("moved"))));
        db::Connection copy;
        copy.open(openString(QDir(copyFolder).filePath(QStringLiteral("moved"))), db.folder());
        QCOMPARE(copy.query("SELECT FieldValue FROM Labels WHERE FieldName = 'lblTest'").value(0).toString(), QStringLiteral("kept"));
        // One row fewer than the live table: the 'not yet' row was committed only after the copy
        // was made.
        QCOMPARE(count(copy, QStringLiteral("Labels")), count(db.connection(), QStringLiteral("Labels")) - 1);
        // No piece of a copy is left behind beside the target.
        QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A backup killed part-way, again and again, leaves one piece beside its target at most; the
    // next whole copy leaves none.
    void killedBackupsLeaveOnePiece() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        // 3000 rows of 4000 hex characters each (2000 random bytes, hexed) make roughly 12 MB, so
        // the slowed child is still copying when it is killed.
        db.connection().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                "INSERT INTO Labels (FieldName, lIndex, FieldValue) SELECT 'lblBig', i, hex(randomblob(2000)) FROM n");
        const QString folder = QDir(db.folder()).filePath(QStringLiteral("backups"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        // Six kills, each 10 ms later after "copying" than the last (0, 10, 20, 30, 40, 50 ms), so
        // pieces are left from different points of the copy.
        for (int kill = 0; kill < 6; ++kill) {
            QProcess child;
            // Relaunches this test executable; main sees the flag and the two paths and runs
            // backUpSlowly instead of the tests.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--back-up-slowly"), file(db), target});
            QVERIFY(child.waitForStarted());
            // Waits up to 30 s for the "copying" line, so the kill is sent only once pages are
            // being written.
            QVERIFY(child.waitForReadyRead(30000));
            QCOMPARE(child.readLine().trimmed(), QByteArray("copying"));
            QThread::msleep(static_cast<unsigned long>(10 * kill));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            // A crash exit shows the kill, not a finished copy, ended the child.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            // The piece from an earlier kill must be replaced or removed by the next run, not
            // added to; the list of names becomes the failure message.
            QVERIFY2(left.size() <= 1, qPrintable(left.join(QStringLiteral(", "))));
        }
        // The target's own name never appears from a killed run.
        QVERIFY(!QFileInfo::exists(target));
        db.connection().backupTo(target);
        // After one whole copy the folder holds exactly the target, so any leftover piece has been
        // cleared.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(target).fileName()});
        db::checkSqliteFile(target, schema::AllTables());
    }

    // A copy that cannot take the target's name (a folder holds it) leaves the target as it was,
    // and no piece of the copy beside it.
    void failedBackupLeavesTheTarget() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString target = QDir(db.folder()).filePath(QStringLiteral("backup"));
        // A folder with an entry in it stands at the target path, so a file cannot take that name.
        QVERIFY(QDir().mkpath(QDir(target).filePath(QStringLiteral("inside"))));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.connection().backupTo(target));
        QVERIFY(QFileInfo(target).isDir());
        // The folder and its single entry are untouched.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
        QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A target whose folders do not exist throws as well.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.connection().backupTo(QDir(db.folder()).filePath(QStringLiteral("no/such/folder/x"))));
    }

    // Only a sound SQLite file holding the tables passes; the reason is named.
    void checkSqliteFile_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");  // "" when the file passes
        QTest::newRow("sound") << "none" << "";
        QTest::newRow("text file") << "text" << "it is not a SQLite database file.";
        QTest::newRow("empty file") << "empty" << "it is not a SQLite database file.";
        QTest::newRow("a table missing") << "table" << "the table Labels is missing.";
        QTest::newRow("another program's") << "foreign" << "it holds none of the Vantrel tables.";
        QTest::newRow("damaged pages") << "corrupt" << "it is damaged";
    }
    void checkSqliteFile() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString path = QDir(db.folder()).filePath(QStringLiteral("candidate"));
        // Starts with text rather than the SQLite header.
        if (damage == "text") writeFile(path, "Provider=SQLite; this is no database\n");
        if (damage == "empty") writeFile(path, QByteArray());
        if (damage == "foreign") makeForeignFile(path, {"CREATE TABLE Recipes (Name TEXT)"});
        // These three cases start from a real backup and then damage it.
        if (damage == "none" || damage == "table" || damage == "corrupt") db.connection().backupTo(path);
        if (damage == "table") {
            db::Connection c;
            c.open(openString(path), db.folder());
            // Drops one of the expected tables from an otherwise sound copy.
            c.execute("DROP TABLE Labels");
        }
        if (damage == "corrupt") {
            QByteArray bytes = readFile(path);
            // Treats the file as 4096-byte pages, keeps the first and sets every byte after it to
            // 0xAB; more than four pages are required so that real pages get overwritten.
            const int pageSize = 4096;
            QVERIFY(bytes.size() > 4 * pageSize);
            for (qsizetype i = pageSize; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xAB);
            writeFile(path, bytes);
        }
        // Taken after any damage, just before the check, for the comparison at the end.
        const QByteArray before = readFile(path);
        if (reason.isEmpty()) {
            db::checkSqliteFile(path, schema::AllTables());
        } else {
            try {
                db::checkSqliteFile(path, schema::AllTables());
                QFAIL("the file was accepted");
            } catch (const db::ForeignDatabase& e) {
                QVERIFY2(e.description().contains(reason), qPrintable(e.description()));
                // The message must name the file's path as well as the reason.
                QVERIFY2(e.description().contains(path), qPrintable(e.description()));
            }
        }
        // Looking never writes.
        QCOMPARE(readFile(path), before);
    }

    // A restore through one connection: another connection on the file reads the restored rows and
    // goes on writing.
    void restoreReachesOtherConnections() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString source = QDir(db.folder()).filePath(QStringLiteral("source"));
        db.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblTest', 1, 'restored')");
        // The source holds the 'restored' row as it stood here.
        db.connection().backupTo(source);
        // Changes after the backup that the restore must undo: one value changed, one row added.
        db.connection().execute("UPDATE Labels SET FieldValue = 'changed later' WHERE FieldName = 'lblTest'");
        db.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblTest', 2, 'gone after')");

        db::Connection other;
        other.open(openString(file(db)), db.folder());
        // Both connections see the same rows before the restore.
        QCOMPARE(count(other, QStringLiteral("Labels")), count(db.connection(), QStringLiteral("Labels")));
        const qlonglong labelsBefore = count(other, QStringLiteral("Labels"));

        // Restoring through the helper's connection must reach other's view of the file without
        // other reopening it.
        db.connection().restoreFrom(source);
        QCOMPARE(other.query("SELECT FieldValue FROM Labels WHERE FieldName = 'lblTest'").value(0).toString(), QStringLiteral("restored"));
        // One row fewer, since the 'gone after' row is not in the source.
        QCOMPARE(count(other, QStringLiteral("Labels")), labelsBefore - 1);
        other.execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblTest', 3, 'written after')");
        // Other's insert shows on the first connection, bringing the count back to labelsBefore.
        QCOMPARE(count(db.connection(), QStringLiteral("Labels")), labelsBefore);
        // The restored file keeps WAL journal mode and passes SQLite's integrity check.
        QCOMPARE(db.connection().query("PRAGMA journal_mode").value(0).toString(), QStringLiteral("wal"));
        QCOMPARE(db.connection().query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
    }

    // A source the database cannot take (pages of another size while the log is on) changes nothing.
    void failedRestoreChangesNothing() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString source = QDir(db.folder()).filePath(QStringLiteral("bigpages"));
        // A valid SQLite file with 16384-byte pages and a Labels table.
        makeForeignFile(source, {"PRAGMA page_size = 16384", "CREATE TABLE Labels (FieldName TEXT)"});
        const qlonglong labels = count(db.connection(), QStringLiteral("Labels"));
        QVERIFY(labels > 0);
        // The failed restore leaves every row; a missing source below fails the same way.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.connection().restoreFrom(source));
        QCOMPARE(count(db.connection(), QStringLiteral("Labels")), labels);
        QVERIFY_THROWS_EXCEPTION(db::DbError, db.connection().restoreFrom(QDir(db.folder()).filePath(QStringLiteral("missing"))));
        QCOMPARE(count(db.connection(), QStringLiteral("Labels")), labels);
    }

    // A file other than the one in use is copied read-only; a server database is no file.
    void copyOfAnotherFileAndServers() {
        test::TestDatabase db(QStringLiteral("sqlite"));
        const QString source = QDir(db.folder()).filePath(QStringLiteral("source"));
        const QString target = QDir(db.folder()).filePath(QStringLiteral("target"));
        db.connection().backupTo(source);
        const QByteArray before = readFile(source);
        // Owner read only, so a copy that opened the source for writing would fail; its bytes are
        // compared afterwards.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner));
        db::copySqliteFile(source, target);
        QCOMPARE(readFile(source), before);
        db::checkSqliteFile(target, schema::AllTables());
        // databaseFile names the file the helper's connection has open; canonical paths settle
        // links and relative parts.
        QCOMPARE(QFileInfo(db.connection().databaseFile()).canonicalFilePath(), QFileInfo(file(db)).canonicalFilePath());
        db::Connection closed;
        // A connection that was never opened refuses a backup.
        QVERIFY_THROWS_EXCEPTION(db::DbError, closed.backupTo(target));
        // The server cases run only where a PostgreSQL engine is configured.
        if (test::Engines().contains(QStringLiteral("postgresql"))) {
            test::TestDatabase server(QStringLiteral("postgresql"));
            QVERIFY_THROWS_EXCEPTION(db::DbError, server.connection().backupTo(target));
            QVERIFY_THROWS_EXCEPTION(db::DbError, server.connection().restoreFrom(source));
            QVERIFY_THROWS_EXCEPTION(db::DbError, server.connection().databaseFile());
        }
    }
};

int main(int argc, char* argv[]) {
    // Exactly the flag and two paths selects the child mode; any other command line runs the
    // tests.
    if (argc == 4 && qstrcmp(argv[1], "--back-up-slowly") == 0) return backUpSlowly(argc, argv);
    QCoreApplication app(argc, argv);
    TestPlatformDbBackup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform_db_backup.moc"
