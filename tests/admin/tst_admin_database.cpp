/*
 * Drives the administrator window's database tab end to end against real databases: changing the
 * connection string, backing up, and restoring. Each test builds a fixture database, queues the
 * answers and file choices that a scripted prompter gives to the window's messages and dialogs,
 * clicks a button, and then checks the messages, the files on disk and the rows. Tests that need a
 * second program rerun this same executable in a child mode that keeps inserting rows. Others
 * watch the event loop with a zero-interval timer, so they can act on the progress dialog while a
 * copy runs.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include "admin/AdminTab.h"
#include "admin/DatabaseTab.h"
#include "admin/data/mdlDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "shared/ComboClick.h"
#include "shared/ConfigFile.h"
#include "platform/db/SqlScript.h"
#include "setup/DatabaseSetup.h"
#include "shared/Schema.h"
#include "support/AdminDatabase.h"
#include "support/Controls.h"

using namespace vantrel;
using admin::DatabaseTab;
using admin::frmAdminSettings;
using prompt::Answer;
using prompt::ScriptedPrompter;
using test::Control;

namespace {

// Builds a SQLite connection string for a file path, in the same form the tests type into the
// window.
QString fileString(const QString& path) { return QStringLiteral("Provider=SQLite; Data Source=%1;").arg(path); }

// The fixture's live SQLite file sits in a Database subfolder of its folder, so every test that
// targets the database in use derives the path here.
QString liveFile(test::TestDatabase& db) { return QDir(db.folder()).filePath(QStringLiteral("Database/Vantrel.db")); }

qlonglong scalar(db::Connection& connection, const QString& sql) { return connection.query(sql).value(0).toLongLong(); }

// The child process: inserts rows into the database until told to stop by a file.
int insertRows(int argc, char* argv[]) {
    // The child runs without a GUI; a core application is enough for the file and SQL classes it
    // uses.
    QCoreApplication app(argc, argv);
    // argv[1] is the --insert-rows flag that main checked; the database path and the stop-file
    // path follow it.
    const QString database = QString::fromLocal8Bit(argv[2]);
    const QString stopFile = QString::fromLocal8Bit(argv[3]);
    db::Connection connection;
    connection.open(fileString(database), QDir::currentPath());
    // Stops when the parent writes the stop file, or after a million rows, so a parent that dies
    // cannot leave the child running forever.
    for (int i = 0; i < 1000000 && !QFileInfo::exists(stopFile); ++i) {
        // lIndex takes the loop counter, so the rows are numbered 0, 1, 2 and so on; the backup
        // test uses this to spot a gap.
        connection.execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblLoad', ?, 'row')", {i});
        // A pause between writes, as a program makes: a writer that takes the lock again at once
        // can keep another program's transaction out past its busy timeout on a loaded machine.
        QThread::usleep(500);
        // By the time it prints ready, rows 0 to 20 (21 rows) are committed, which is why the
        // parent expects a copy of more than 20.
        if (i == 20) {
            std::fputs("ready\n", stdout);
            // Without the flush, stdout to a pipe is block-buffered and the parent's
            // waitForReadyRead could time out.
            std::fflush(stdout);
        }
    }
    // The parent checks for exit code 0, so reaching the loop's end by either way counts as
    // success.
    return 0;
}

// Every name in a folder, hidden ones too, with the folders below it.
QStringList folderListing(const QString& folder) {
    QStringList names;
    // Hidden and system entries are included so that dot-files left behind are caught too; paths
    // relative to the folder make two listings comparable.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    // Sorting makes the result independent of the order the directory returns entries in.
    names.sort();
    return names;
}

// Statements run on a SQLite file through the driver, which makes the file when it is missing.
void runOnFile(const QString& path, const QStringList& statements) {
    {
        // A named connection keeps this helper's handle apart from the default connection the
        // program under test may use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Stops at the first failing statement and reports the statement together with the
        // driver's error.
        for (const QString& statement : statements) QVERIFY2(q.exec(statement), qPrintable(statement + ": " + q.lastError().text()));
        db.close();
    }
    // The handle inside the braces must be destroyed before removeDatabase, or Qt warns that the
    // connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// Makes a database file of the earlier layout: ConfigInfo without the column that keeps its order.
void makeEarlierLayout(const QString& path) {
    // Copies the three value columns into a new table, in ConfigInfoID order, so the rows keep
    // their original order without the ordering column, then swaps it in under the old name.
    runOnFile(path, {"CREATE TABLE ConfigInfo_earlier (ConfigKey TEXT, TextValue TEXT, LongValue INTEGER)",
                     "INSERT INTO ConfigInfo_earlier SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID",
                     "DROP TABLE ConfigInfo", "ALTER TABLE ConfigInfo_earlier RENAME TO ConfigInfo"});
}

// Rows of long labels, so that a copy takes many steps.
void growDatabase(db::Connection& connection, int rows) {
    // A recursive CTE counts 1 to rows; each row holds hex of 2000 random bytes, which is 4000
    // characters, so 20000 rows come to about 80 MB.
    connection.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                      "INSERT INTO Labels (FieldName, lIndex, FieldValue) SELECT 'lblBig', i, hex(randomblob(2000)) FROM n")
                           .arg(rows));
}

// Calls back on every turn of the event loop while it lives.
class LoopWatch {
public:
    // The timer's slot records the gap since the previous turn, keeps the largest gap, counts
    // turns and runs the callback; it only fires while something spins the event loop.
    explicit LoopWatch(std::function<void()> each) : each_(std::move(each)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The first gap is measured from when the clock started, because last_ starts at 0.
            const qint64 now = clock_.nsecsElapsed();
            longest_ = qMax(longest_, now - last_);
            last_ = now;
            ++turns_;
            each_();
        });
        clock_.start();
        // An interval of 0 makes the timer fire once on every pass of the event loop.
        timer_.start(0);
    }
    // Fixes elapsed() at the moment of stopping; before stop() is called it reads 0.
    void stop() {
        timer_.stop();
        elapsed_ = clock_.nsecsElapsed();
    }
    qint64 longest() const { return longest_; }
    qint64 elapsed() const { return elapsed_; }
    int turns() const { return turns_; }

private:
    // Runs on every turn; the tests use it to look at or cancel the copy dialog while the click is
    // still in progress.
    std::function<void()> each_;
    QTimer timer_;
    QElapsedTimer clock_;
    // Clock reading at the previous turn, in nanoseconds since start.
    qint64 last_ = 0;
    // Largest gap between two turns, in nanoseconds; divided by elapsed() it gives the share of
    // the copy spent in one stall.
    qint64 longest_ = 0;
    qint64 elapsed_ = 0;
    int turns_ = 0;
};

// Returns null when no dialog with that object name is a child of the window, as happens before a
// copy starts and after it ends.
QProgressDialog* copyDialog(QWidget& window) { return window.findChild<QProgressDialog*>(QStringLiteral("dlgCopyProgress")); }

}  // namespace

// QtTest runs each private slot as a test; a slot named with _data supplies the rows that the slot
// of the same name fetches with QFETCH.
class TestAdminDatabase : public QObject {
    Q_OBJECT

private slots:
    // Verify tries the typed string on a connection of its own; Save switches only to a string
    // that opens a database of this system where the user is an active administrator.
    void verifyAndSave_data() {
        // One row per engine and case; the blank case is only added for sqlite.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("target");  // "good", "missing", "provider", "not administrator", "blank"
        for (const QString& engine : test::Engines()) {
            for (const char* target : {"good", "missing", "provider", "not administrator", "unclosed quote"}) {
                QTest::newRow(qPrintable(engine + ": " + target)) << engine << QString::fromLatin1(target);
            }
        }
        QTest::newRow("sqlite: blank") << QStringLiteral("sqlite") << QStringLiteral("blank");
    }
    void verifyAndSave() {
        QFETCH(QString, engine);
        QFETCH(QString, target);
        // fx is the database the window opens; other is a second database whose different Email
        // and extra contact show whether a save really switched.
        test::AdminDatabase fx(engine);
        test::TestDatabase other(engine, test::AdminDatabase::LogonAdministrator());
        // The fixture's Email stays smtp.example.test, the value the failure branch expects after
        // a refused save.
        other.connection().execute("UPDATE ConfigInfo SET TextValue = 'other.example.test' WHERE ConfigKey = 'Email'");
        other.connection().execute("INSERT INTO CedingContact (FirstName, LastName, Active) VALUES ('Otto', 'Elsewhere', 1)");
        if (target == "not administrator") {
            // The logon user's AccessLevel is set to 3 in the other database, which connects but
            // must be refused with the no-permission message.
            other.connection().execute("UPDATE CedingContact SET AccessLevel = 3 WHERE Username = ?", {os::LogonUserName()});
        }
        // SQLite targets are given as file strings; other engines use the fixture's own connection
        // string.
        const QString otherString =
            engine == "sqlite" ? fileString(liveFile(other)) : other.connectionString();
        const QString missing = QDir(other.folder()).filePath(QStringLiteral("Database/Missing.db"));
        // A quote never closed: the rest of the string would become the file name or the password.
        QString unclosed = otherString;
        if (engine == "sqlite") {
            unclosed = QStringLiteral("Provider=SQLite; Data Source='%1; ").arg(liveFile(other));
        } else {
            // For example Password=abc; becomes Password='abc; so the quote opened before the
            // value is never closed.
            unclosed.replace(QRegularExpression(QStringLiteral("Password=([^;]*);")), QStringLiteral("Password='\\1;"));
            // Guards that the server string had a password to alter; otherwise this case would
            // test an unchanged string.
            QVERIFY(unclosed.contains(QLatin1String("Password='")));
        }
        const QString typed = target == "missing"        ? fileString(missing)
                              : target == "unclosed quote" ? unclosed
                              : target == "provider" ? QStringLiteral("Provider=Jet; Data Source=x.mdb;")
                              : target == "blank"    ? QStringLiteral("   ")
                                                     : otherString;
        // The config file's bytes are taken before anything runs, so a refused save can be shown
        // to leave it untouched.
        const QString config = QDir(fx.db().folder()).filePath(QStringLiteral("config.xml"));
        const QByteArray configBefore = test::ReadBytes(config);

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        auto* box = Control<QLineEdit>(*window, "txtDatabase");
        auto* verify = Control<QPushButton>(*window, "btnVerify");
        auto* save = Control<QPushButton>(*window, "btnSaveDatabase");
        // The box starts with the current string with its password hidden, and neither button is
        // enabled until the text changes.
        QCOMPARE(box->text(), db::ConnectionString::hidePassword(fx.db().connectionString()));
        QVERIFY(!verify->isEnabled() && !save->isEnabled());

        // A good string verified first, then the one of the case typed over it.
        box->setText(otherString);
        // Editing enables Verify only; Save waits for a string that verified.
        QVERIFY(verify->isEnabled() && !save->isEnabled());
        // Each answer is queued before the click that raises the prompt it dismisses.
        script.answer(Answer::Ok);
        verify->click();
        QCOMPARE(script.messages(), QStringList{DatabaseTab::kVerified});
        // A successful Verify turns itself off and turns Save on.
        QVERIFY(!verify->isEnabled() && save->isEnabled());
        box->setText(typed);
        // A not-administrator string still opens a database, so Verify passes; the refusal only
        // comes at Save.
        const bool opens = target == "good" || target == "not administrator";
        if (target != "blank") {
            script.answer(Answer::Ok);
            verify->click();
            QCOMPARE(script.messages().last(), opens ? DatabaseTab::kVerified : DatabaseTab::kNotVerified);
            QCOMPARE(script.seen().last().title, admin::data::kProgramTitle);
        }
        // Save is still enabled after a failed or skipped Verify, so clicking it shows that Save
        // makes its own checks instead of relying on the button's state.
        QVERIFY(save->isEnabled());
        script.answer(Answer::Ok);
        save->click();
        QVERIFY(script.unexpected().isEmpty());
        const QString said = script.messages().last();
        // A good save changes the config file and the open connection, and every tab is loaded
        // again from the new database.
        if (target == "good") {
            QCOMPARE(said, DatabaseTab::kSaved);
            QCOMPARE(shared::GetConnectionString(), otherString);
            QCOMPARE(admin::data::CurrentConnectionString(), otherString);
            QCOMPARE(admin::data::OpenRecordset("SELECT TextValue FROM ConfigInfo WHERE ConfigKey = 'Email'").value(0).toString(),
                     QStringLiteral("other.example.test"));
            // Every tab read again from the new database.
            QCOMPARE(Control<QLineEdit>(*window, "txtEmail")->text(), QStringLiteral("other.example.test"));
            QVERIFY(Control<QComboBox>(*window, "cmbCedingContact")->findText(QStringLiteral("Elsewhere, Otto")) >= 0);
            QVERIFY(!save->isEnabled() && !verify->isEnabled());
            // The user is read again from the new database, where the logon user is an
            // administrator at level 1.
            QCOMPARE(window->CurrentUser().AccessLevel(), 1);
            return;
        }
        // On every refusal no saved message appears and nothing persists: the config bytes are the
        // same, the missing file was not created, and the connection and Email are unchanged.
        QVERIFY(!script.messages().contains(DatabaseTab::kSaved));
        if (target == "blank") QCOMPARE(said, DatabaseTab::kEnterString);
        if (target == "missing" || target == "provider" || target == "unclosed quote") {
            QVERIFY2(said.startsWith(DatabaseTab::kNotVerified), qPrintable(said));
        }
        if (target == "unclosed quote") {
            const QString key = engine == "sqlite" ? QStringLiteral("\"Data Source\"") : QStringLiteral("\"Password\"");
            // The message names the key whose quote is never closed: Data Source for SQLite,
            // Password for the server engines.
            QVERIFY2(said.contains(key) && said.contains(QLatin1String("never closed")), qPrintable(said));
        }
        if (target == "not administrator") QCOMPARE(said, frmAdminSettings::kNoPermissionMessage);
        QCOMPARE(test::ReadBytes(config), configBefore);
        // Opening through the SQLite driver would create the file, so its absence shows that no
        // check opened it.
        QVERIFY(!QFileInfo::exists(missing));
        QCOMPARE(admin::data::CurrentConnectionString(), fx.db().connectionString());
        QCOMPARE(admin::data::OpenRecordset("SELECT TextValue FROM ConfigInfo WHERE ConfigKey = 'Email'").value(0).toString(),
                 QStringLiteral("smtp.example.test"));
        // After a refusal Save stays enabled, so the user can try again.
        QVERIFY(save->isEnabled());
    }

    // The offered name carries the date and the hour; the copy is made whole, asked about before
    // it replaces a file, and never made over the database it copies.
    void backup() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        // The fixed clock makes the offered backup name known in advance; the scoped clock puts it
        // in place for this test.
        os::FixedClock clock(QDateTime(QDate(2003, 5, 1), QTime(14, 15)));
        os::ScopedClock clockScope(clock);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        auto* backupButton = Control<QPushButton>(*window, "cmdBackup");
        QVERIFY(backupButton->isEnabled());
        const QString live = liveFile(fx.db());
        // The name offered at the location prompt is the database folder plus a name built from
        // the fixed clock's date and hour.
        const QString target = QDir(fx.db().folder()).filePath(QStringLiteral("Database/Vantrel-2003-05-01-02PM"));

        // The first click is cancelled at the source chooser; the second picks the source and is
        // cancelled at the location, which gives three dialogs in all.
        script.cancelFile();
        backupButton->click();
        script.chooseFile(live).cancelFile();
        backupButton->click();
        QCOMPARE(script.seen().size(), 3);
        QCOMPARE(script.seen().at(1).title, QStringLiteral("Select Database to Backup"));
        // Canonical paths are compared because the start path may reach the live file by another
        // spelling.
        QCOMPARE(QFileInfo(script.seen().at(1).startPath).canonicalFilePath(), QFileInfo(live).canonicalFilePath());
        QCOMPARE(script.seen().at(2).title, QStringLiteral("Select Backup Location"));
        QCOMPARE(script.seen().at(2).startPath, target);
        // Cancelling at the location leaves no file behind.
        QVERIFY(!QFileInfo::exists(target));

        // A full run: source, location, and Ok to the will-create notice; checkSqliteFile then
        // confirms the copy holds every table.
        script.chooseFile(live).chooseFile(target).answer(Answer::Ok);
        backupButton->click();
        QCOMPARE(script.messages(), QStringList{DatabaseTab::kWillCreate});
        db::checkSqliteFile(target, schema::AllTables());

        const QByteArray copy = test::ReadBytes(target);
        // A row added after the copy would show up if the declined overwrite wrote anything.
        fx.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblLater', 1, 'later')");
        script.chooseFile(live).chooseFile(target).answer(Answer::No);
        backupButton->click();
        QCOMPARE(script.messages().last(), DatabaseTab::kOverwrite);
        QCOMPARE(test::ReadBytes(target), copy);

        // The database in use is no target, and a file that is no database of this system no source.
        script.chooseFile(live).chooseFile(live).answer(Answer::Ok);
        backupButton->click();
        QCOMPARE(script.messages().last(), DatabaseTab::kOverBackupSource);
        const QString text = QDir(fx.db().folder()).filePath(QStringLiteral("notes.txt"));
        test::WriteBytes(text, "not a database");
        const QString elsewhere = QDir(fx.db().folder()).filePath(QStringLiteral("copy-of-notes"));
        // A non-database source raises the other-database warning, which is answered Yes; then
        // come the location, the will-create Ok and the final error's Ok.
        script.chooseFile(text).answer(Answer::Yes).chooseFile(elsewhere).answer(Answer::Ok).answer(Answer::Ok);
        backupButton->click();
        QCOMPARE(script.messages().mid(script.messages().size() - 3),
                 (QStringList{DatabaseTab::kOtherDatabase, DatabaseTab::kWillCreate,
                              QStringLiteral("The file %1 is not a Vantrel database: it is not a SQLite database file.").arg(text)}));
        QVERIFY(!QFileInfo::exists(elsewhere));
        QVERIFY(script.unexpected().isEmpty());
        // Every queued answer was used, so no prompt was skipped.
        QCOMPARE(script.pending(), 0);
    }

    // A backup taken while another process inserts rows is a sound database of this system.
    void backupWhileAnotherProgramWrites() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        const QString live = liveFile(fx.db());
        const QString stop = QDir(fx.db().folder()).filePath(QStringLiteral("stop"));
        QProcess writer;
        // Reruns this executable in its insert-rows mode against the live file, with a stop-file
        // path it watches.
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--insert-rows"), live, stop});
        QVERIFY(writer.waitForStarted());
        // Waits up to 30 s for ready, so the copy starts while rows are already being written.
        QVERIFY(writer.waitForReadyRead(30000));
        QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        const QString target = QDir(fx.db().folder()).filePath(QStringLiteral("while-writing"));
        script.chooseFile(live).chooseFile(target).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdBackup")->click();
        // Writing the stop file ends the child's loop; it gets 60 s to finish its current insert
        // and exit.
        test::WriteBytes(stop, "stop");
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(script.messages(), QStringList{DatabaseTab::kWillCreate});

        db::checkSqliteFile(target, schema::AllTables());
        db::Connection copy;
        // Opening with the full table list reads the copy as a database of this system before its
        // integrity is checked.
        copy.open(fileString(target), fx.db().folder(), schema::AllTables());
        QCOMPARE(copy.query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
        const qlonglong copied = scalar(copy, "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblLoad'");
        QVERIFY(copied > 20);
        // The copy can hold no more load rows than the live file has now, since the writer only
        // added to it.
        QVERIFY(copied <= scalar(fx.connection(), "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblLoad'"));
        // The rows of the copy are those of one moment: numbered from 0 without a gap.
        QCOMPARE(scalar(copy, "SELECT MAX(lIndex) FROM Labels WHERE FieldName = 'lblLoad'"), copied - 1);
    }

    // Only a database of this system is restored; anything else is refused and nothing changes.
    void restoreRefusals_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("reason");
        QTest::newRow("text file") << "text" << "it is not a SQLite database file.";
        QTest::newRow("a table missing") << "table" << "the table Plans is missing.";
        QTest::newRow("damaged") << "corrupt" << "it is damaged";
        QTest::newRow("bad header") << "header" << "it is damaged";
        QTest::newRow("a column the users tab reads missing") << "column" << "the column CedingContact.AccessLevel is missing.";
        QTest::newRow("a column the sender reads missing") << "column2" << "the column ReinsurerContact.SendReports is missing.";
        QTest::newRow("a view in place of a table") << "view" << "Plans is a view, not a table.";
        QTest::newRow("a trigger") << "trigger" << "it holds the trigger trgLabels";
        QTest::newRow("text in UTF-16") << "utf16" << "its text is stored as UTF-16le";
    }
    void restoreRefusals() {
        QFETCH(QString, source);
        QFETCH(QString, reason);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        const QString path = QDir(fx.db().folder()).filePath(QStringLiteral("candidate"));
        if (source == "text") test::WriteBytes(path, "Provider=SQLite;\n");
        // Every case except text and utf16 starts from a sound backup of the fixture and damages
        // one thing in it.
        if (source != "text" && source != "utf16") fx.connection().backupTo(path);
        if (source == "column") runOnFile(path, {"ALTER TABLE CedingContact DROP COLUMN AccessLevel"});
        if (source == "column2") runOnFile(path, {"ALTER TABLE ReinsurerContact DROP COLUMN SendReports"});
        // Plans is replaced by a view of the same name, which still reads but is not a table.
        if (source == "view") runOnFile(path, {"DROP TABLE Plans", "CREATE VIEW Plans AS SELECT * FROM Labels"});
        if (source == "trigger") {
            runOnFile(path, {"CREATE TRIGGER trgLabels AFTER INSERT ON Labels BEGIN DELETE FROM CedingContact; END"});
        }
        if (source == "utf16") {
            db::Connection none;
            runOnFile(path, QStringList{"PRAGMA encoding = 'UTF-16le'"} + db::SplitSqlScript(dbsetup::SchemaScript(none)));
        }
        if (source == "header") {
            QByteArray bytes = test::ReadBytes(path);
            // Bytes 16 and 17 of the header hold the page size.
            bytes[16] = 0x00;  // a page size of 3 bytes
            bytes[17] = 0x03;
            test::WriteBytes(path, bytes);
        }
        if (source == "table") {
            // The table is dropped through the program's own connection class instead of the Qt
            // driver.
            db::Connection c;
            c.open(fileString(path), fx.db().folder());
            c.execute("DROP TABLE Plans");
        }
        if (source == "corrupt") {
            QByteArray bytes = test::ReadBytes(path);
            // Keeps the first 4096 bytes, header included, and overwrites the rest, so the file
            // opens but its pages are unreadable.
            for (qsizetype i = 4096; i < bytes.size(); ++i) bytes[i] = 'X';
            test::WriteBytes(path, bytes);
        }
        // The label count and the live file's bytes taken before the restore prove later that the
        // refusal changed nothing.
        const qlonglong labels = scalar(fx.connection(), "SELECT COUNT(*) FROM Labels");
        const QByteArray liveBefore = test::ReadBytes(liveFile(fx.db()));
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // Only the source chooser and the one error's Ok are queued; a restore that went further
        // would leave prompts unanswered.
        script.chooseFile(path).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdRestore")->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(script.messages().first().contains(reason), qPrintable(script.messages().first()));
        QCOMPARE(script.seen().last().icon, prompt::Icon::Critical);
        // A refused restore must not ask the program to end.
        QVERIFY(!window->quitRequested());
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels"), labels);
        QCOMPARE(test::ReadBytes(liveFile(fx.db())), liveBefore);
    }

    // No backup is written over the database or the files SQLite keeps beside it, by whatever name
    // they are reached; the committed rows are all there after.
    void backupOntoDatabaseFilesRefused_data() {
        QTest::addColumn<QString>("target");  // relative to the database's folder
        QTest::addColumn<QString>("message");
        const QString companion = DatabaseTab::kOverDatabaseFile;
        QTest::newRow("log") << "Vantrel.db-wal" << companion;
        QTest::newRow("shared memory") << "Vantrel.db-shm" << companion;
        QTest::newRow("journal, not there") << "Vantrel.db-journal" << companion;
        QTest::newRow("log through a hard link") << "wal-link" << companion;
        QTest::newRow("shared memory through a symbolic link") << "shm-link" << companion;
        QTest::newRow("log in a linked folder") << "folder-link/Vantrel.db-wal" << companion;
        QTest::newRow("journal in a linked folder") << "folder-link/Vantrel.db-journal" << companion;
        QTest::newRow("database through a hard link") << "db-link" << DatabaseTab::kOverBackupSource;
    }
    void backupOntoDatabaseFilesRefused() {
        QFETCH(QString, target);
        QFETCH(QString, message);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        const QString live = liveFile(fx.db());
        const QString folder = QFileInfo(live).absolutePath();
        // Rows that stand in the log until a checkpoint: another connection keeps it from one.
        db::Connection holder;
        holder.open(fileString(live), fx.db().folder());
        holder.query("SELECT COUNT(*) FROM Labels");
        // The 50 inserts go into the log file, which must not be empty for the log cases to mean
        // anything.
        for (int i = 0; i < 50; ++i) fx.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblLog', ?, 'x')", {i});
        const qlonglong labels = scalar(fx.connection(), "SELECT COUNT(*) FROM Labels");
        QVERIFY(QFileInfo(live + "-wal").size() > 0);
        // POSIX link returns 0 on success; hard links give the log and the database second names
        // in the same folder.
        QCOMPARE(::link(QFile::encodeName(live + "-wal").constData(), QFile::encodeName(folder + "/wal-link").constData()), 0);
        QCOMPARE(::link(QFile::encodeName(live).constData(), QFile::encodeName(folder + "/db-link").constData()), 0);
        QVERIFY(QFile::link(live + "-shm", folder + "/shm-link"));
        // A symbolic link to the whole database folder, so the companion files are reached through
        // another folder path.
        QVERIFY(QFile::link(folder, QDir(fx.db().folder()).filePath("folder-link")));
        // folder-link targets are relative to the fixture folder; the others sit beside the
        // database.
        const QString path = target.startsWith("folder-link") ? QDir(fx.db().folder()).filePath(target) : folder + "/" + target;
        // The log's bytes as they are now; the first 32 bytes, the log header, must survive the
        // refused backup.
        const QByteArray wal = test::ReadBytes(live + "-wal");

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        script.chooseFile(live).chooseFile(path).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdBackup")->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages(), QStringList{message});
        // A refused backup must not have created a rollback journal beside the database.
        QVERIFY(!QFileInfo::exists(live + "-journal"));
        QVERIFY(test::ReadBytes(live + "-wal").startsWith(wal.left(32)));
        db::Connection fresh;
        fresh.open(fileString(live), fx.db().folder(), schema::AllTables());
        // A new connection sees every committed row, including those that lived only in the log.
        QCOMPARE(scalar(fresh, "SELECT COUNT(*) FROM Labels"), labels);
        QCOMPARE(fresh.query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
    }

    // Looking at a candidate (a database of the log's kind, at rest) writes nothing beside it,
    // whether the restore is then confirmed or not.
    void candidateCheckWritesNothing_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("earlier");  // of the earlier layout: copied aside to be brought up to date
        QTest::newRow("answered No") << false << false;
        QTest::newRow("answered Yes") << true << false;
        QTest::newRow("earlier layout, answered Yes") << true << true;
    }
    void candidateCheckWritesNothing() {
        QFETCH(bool, confirmed);
        QFETCH(bool, earlier);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        // A folder of its own, so any file the check writes beside the candidate shows up in the
        // listing.
        const QString folder = QDir(fx.db().folder()).filePath(QStringLiteral("candidates"));
        QVERIFY(QDir().mkpath(folder));
        const QString candidate = QDir(folder).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        fx.connection().backupTo(candidate);
        if (earlier) makeEarlierLayout(candidate);
        // Put into log mode after any layout change; runOnFile closes the file, so the folder
        // holds only the candidate itself.
        runOnFile(candidate, {"PRAGMA journal_mode=WAL"});
        QCOMPARE(test::ReadBytes(candidate).at(18), char(2));  // the log's kind
        const QStringList before = folderListing(folder);
        // Before the restore the folder holds nothing but the candidate, so any -wal or -shm file
        // that appears later was written by the check.
        QCOMPARE(before, QStringList{QFileInfo(candidate).fileName()});
        const QByteArray bytes = test::ReadBytes(candidate);

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // Source, Ok to the will-restore notice, the live file as location, Yes or No to
        // overwriting, then Ok to the result.
        script.chooseFile(candidate).answer(Answer::Ok).chooseFile(liveFile(fx.db())).answer(confirmed ? Answer::Yes : Answer::No).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdRestore")->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages().last(), confirmed ? DatabaseTab::kRestoreComplete : DatabaseTab::kRestoreCanceled);
        // The listing and the candidate's bytes are identical whether or not the restore went
        // ahead, even when an earlier layout was brought up to date.
        QCOMPARE(folderListing(folder), before);
        QCOMPARE(test::ReadBytes(candidate), bytes);
    }

    // A file of the earlier layout, or with pages of another size, is restored, brought up to date
    // aside first: the database keeps its page size, gains the columns and keeps every row.
    void restoreOfOtherLayouts_data() {
        QTest::addColumn<QString>("layout");
        QTest::newRow("other page size") << "pages";
        QTest::newRow("earlier layout") << "earlier";
        QTest::newRow("earlier layout, other page size") << "both";
    }
    void restoreOfOtherLayouts() {
        QFETCH(QString, layout);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        const QString live = liveFile(fx.db());
        const QString candidate = QDir(fx.db().folder()).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        // A marker row that only the candidate keeps: it is added, backed up, then deleted from
        // the live file.
        fx.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblCandidate', 1, 'restored')");
        // The config rows in their order before the restore; the earlier layout must come back
        // with the same rows in the same order.
        const QStringList configRows = fx.configRows();
        fx.connection().backupTo(candidate);
        fx.connection().execute("DELETE FROM Labels WHERE FieldName = 'lblCandidate'");
        const int pageSize = static_cast<int>(scalar(fx.connection(), "PRAGMA page_size"));
        // The page size cannot change in log mode, so the journal mode is switched first; VACUUM
        // then rebuilds the file at double the size.
        if (layout != "earlier") runOnFile(candidate, {"PRAGMA journal_mode=DELETE", QStringLiteral("PRAGMA page_size=%1").arg(pageSize * 2), "VACUUM"});
        if (layout != "pages") makeEarlierLayout(candidate);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // Taken after the window opened, so only files left by the restore's work aside would
        // differ.
        const QStringList before = folderListing(fx.db().folder());
        script.chooseFile(candidate).answer(Answer::Ok).chooseFile(live).answer(Answer::Yes).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdRestore")->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages().last(), DatabaseTab::kRestoreComplete);
        db::Connection fresh;
        fresh.open(fileString(live), fx.db().folder(), schema::AllTables());
        // The marker exists only in the candidate, so finding it shows the restore happened.
        QCOMPARE(fresh.query("SELECT FieldValue FROM Labels WHERE FieldName = 'lblCandidate'").value(0).toString(), QStringLiteral("restored"));
        QCOMPARE(fx.configRows(), configRows);
        // The live file keeps its own page size even when the candidate's pages were twice as
        // large.
        QCOMPARE(scalar(fresh, "PRAGMA page_size"), qlonglong(pageSize));
        QCOMPARE(fresh.query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
        QCOMPARE(folderListing(fx.db().folder()), before);  // nothing left of the work aside
    }

    // During a backup of a large database the window's events go on (the longest pause is short
    // beside the copy) and the dialog's share reaches 100; a cancelled one leaves nothing.
    void backupKeepsTheWindowAnswering() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        // About 80 MB, so the copy takes long enough for many loop turns.
        growDatabase(fx.connection(), 20000);  // some 80 MB
        const QString live = liveFile(fx.db());
        const QString target = QDir(fx.db().folder()).filePath(QStringLiteral("large-backup"));
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // Shown, so the progress dialog has a visible parent and runs as it would for a user.
        window->show();
        int shown = 0;
        LoopWatch watch([&] {
            // Records the highest share the dialog reaches while the copy runs.
            if (QProgressDialog* d = copyDialog(*window)) shown = qMax(shown, d->value());
        });
        script.chooseFile(live).chooseFile(target).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdBackup")->click();
        watch.stop();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages(), QStringList{DatabaseTab::kWillCreate});
        QCOMPARE(shown, 100);
        // More than 20 turns show the event loop kept running during the copy.
        QVERIFY2(watch.turns() > 20, qPrintable(QString::number(watch.turns())));
        const double ratio = double(watch.longest()) / double(watch.elapsed());
        // One step for the whole copy makes the ratio 1; a loaded machine stretches single pauses.
        QVERIFY2(ratio < 0.5, qPrintable(QStringLiteral("longest pause %1 of the copy").arg(ratio)));
        // The dialog is gone once the backup ends.
        QVERIFY(!copyDialog(*window));
        db::checkSqliteFile(target, schema::AllTables());
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblBig'"), 20000);
    }

    void cancelledBackupLeavesNothing_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("new file") << false;
        QTest::newRow("over an older backup") << true;
    }
    void cancelledBackupLeavesNothing() {
        QFETCH(bool, replacing);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        // About 40 MB, so the copy is still running when the dialog first shows a share above 0.
        growDatabase(fx.connection(), 10000);
        const QString live = liveFile(fx.db());
        const QString target = QDir(fx.db().folder()).filePath(QStringLiteral("backup"));
        if (replacing) test::WriteBytes(target, "an older backup");
        const qlonglong labels = scalar(fx.connection(), "SELECT COUNT(*) FROM Labels");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        const QStringList before = folderListing(fx.db().folder());
        LoopWatch watch([&] {
            QProgressDialog* d = copyDialog(*window);
            // Cancels on the first turn where the copy is part-way, neither at 0 nor at 100.
            if (d && d->value() > 0 && d->value() < 100) d->cancel();
        });
        // Over an existing file the overwrite question is answered Yes; a new file gets Ok to the
        // will-create notice; the last Ok dismisses the cancelled message.
        script.chooseFile(live).chooseFile(target).answer(replacing ? Answer::Yes : Answer::Ok).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdBackup")->click();
        watch.stop();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages().last(), DatabaseTab::kBackupCanceled);
        // The live database's own -wal, -shm and -journal files are left out, as SQLite may create
        // or remove them on its own; every other entry must match.
        QCOMPARE(folderListing(fx.db().folder()).filter(QRegularExpression("^(?!Database/Vantrel\\.db-)")),
                 before.filter(QRegularExpression("^(?!Database/Vantrel\\.db-)")));
        if (replacing) QCOMPARE(test::ReadBytes(target), QByteArray("an older backup"));
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels"), labels);
        QCOMPARE(fx.connection().query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
    }

    // A source that another program writes to between two steps of the copy (a file outside the
    // write-ahead log, whose readers would hold its writers back) is copied again from its start:
    // the dialog says so and the copy goes on to a whole backup.
    void backupStartsAgainWhenTheSourceChanges() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        growDatabase(fx.connection(), 10000);
        // A separate file made by backupTo, written to by a Qt connection of the test's own.
        const QString source = QDir(fx.db().folder()).filePath(QStringLiteral("another.db"));
        fx.connection().backupTo(source);
        const QString target = QDir(fx.db().folder()).filePath(QStringLiteral("copy-of-another"));
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer.setDatabaseName(source);
        QVERIFY(writer.open());
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        bool toldAgain = false;
        int writes = 0;
        LoopWatch watch([&] {
            QProgressDialog* d = copyDialog(*window);
            if (!d) return;
            if (d->labelText().contains(DatabaseTab::kStartedAgain)) toldAgain = true;
            // Writes only while the copy is between 10 and 100 and has not yet said it started
            // again, so every write lands before the restart.
            if (toldAgain || d->value() < 10 || d->value() >= 100) return;
            QSqlQuery q(writer);
            // An insert can fail while the copy holds the file, so only successful inserts are
            // counted.
            if (q.exec(QStringLiteral("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblMeanwhile', %1, 'x')").arg(writes))) ++writes;
        });
        script.chooseFile(source).answer(Answer::Yes).chooseFile(target).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdBackup")->click();
        watch.stop();
        writer.close();
        // The handle is released before removeDatabase, or Qt reports the connection still in use.
        writer = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QVERIFY(script.unexpected().isEmpty());
        // The other-database warning is answered Yes, followed by the will-create Ok.
        QCOMPARE(script.messages(), (QStringList{DatabaseTab::kOtherDatabase, DatabaseTab::kWillCreate}));
        QVERIFY(writes > 0);
        QVERIFY(toldAgain);
        db::checkSqliteFile(target, schema::AllTables());
        db::Connection copy;
        copy.open(fileString(target), fx.db().folder(), schema::AllTables());
        // The copy holds exactly the rows that were written, so the copy taken after the restart
        // saw them all.
        QCOMPARE(scalar(copy, "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblMeanwhile'"), qlonglong(writes));
    }

    // Once the restore writes, its dialog says it cannot be cancelled and a cancel stops nothing.
    void restoreIsNotCancelledOnceItWrites() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        growDatabase(fx.connection(), 10000);
        const QString candidate = QDir(fx.db().folder()).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        fx.connection().backupTo(candidate);
        // The big rows are deleted from the live file, so the restore has to write them back.
        fx.connection().execute("DELETE FROM Labels WHERE FieldName = 'lblBig'");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QString label;
        // Starts true, so a run in which the watcher never saw the dialog part-way fails the check
        // below.
        bool cancelShown = true;
        LoopWatch watch([&] {
            QProgressDialog* d = copyDialog(*window);
            if (!d || d->value() <= 0 || d->value() >= 100) return;
            label = d->labelText();
            // The dialog's only push button here is taken as its cancel button; it must be hidden
            // while the restore writes.
            cancelShown = d->findChild<QPushButton*>() && d->findChild<QPushButton*>()->isVisible();
            // The cancel is sent anyway, to show that it stops nothing.
            d->cancel();
        });
        script.chooseFile(candidate).answer(Answer::Ok).chooseFile(liveFile(fx.db())).answer(Answer::Yes).answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdRestore")->click();
        watch.stop();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(label, DatabaseTab::kRestoring);
        QVERIFY(!cancelShown);
        QCOMPARE(script.messages().last(), DatabaseTab::kRestoreComplete);
        // All 10000 rows came back despite the cancel.
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblBig'"), 10000);
    }

    // A restore while another connection holds the database: that connection reads the restored
    // rows and goes on writing; the program then ends. Answered No, nothing changes.
    void restore_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("canceled") << false;
    }
    void restore() {
        QFETCH(bool, confirmed);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        const QString source = QDir(fx.db().folder()).filePath(QStringLiteral("Vantrel-2003-05-01-02PM"));
        fx.connection().backupTo(source);
        // A row added after the backup; its absence later shows the restore replaced the data.
        fx.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblAfterBackup', 1, 'x')");
        db::Connection other;
        // A second connection, open through the restore, sees the rows and must keep working after
        // it.
        other.open(fileString(liveFile(fx.db())), fx.db().folder(), schema::AllTables());
        QCOMPARE(scalar(other, "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblAfterBackup'"), 1);

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        window->show();
        // The path given at the location prompt names no file; the checks below show the restore
        // still acted on the open database.
        script.chooseFile(source).answer(Answer::Ok).chooseFile(QStringLiteral("/anything/typed")).answer(confirmed ? Answer::Yes : Answer::No)
            .answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdRestore")->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Select Database to Restore"));
        QVERIFY(script.seen().at(0).defaultText.contains(QStringLiteral("Vantrel-*")));
        QCOMPARE(script.seen().at(2).title, QStringLiteral("Verify Restore Location"));
        QCOMPARE(script.messages(), (QStringList{source + DatabaseTab::kWillRestore, DatabaseTab::kOverwriteDatabase,
                                                 confirmed ? DatabaseTab::kRestoreComplete : DatabaseTab::kRestoreCanceled}));
        // When confirmed, the other connection sees the restored rows without reopening.
        QCOMPARE(scalar(other, "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblAfterBackup'"), confirmed ? 0 : 1);
        other.execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblAfterRestore', 1, 'y')");
        // A write through the other connection after the restore is visible to the fixture's
        // connection, so both use the same file.
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblAfterRestore'"), 1);
        QCOMPARE(window->quitRequested(), confirmed);
        // A confirmed restore asks the program to quit and hides the window.
        QCOMPARE(window->isVisible(), !confirmed);
        QCOMPARE(admin::data::dbConn().state(), 1);  // left for the process to end
    }

    // A server database is backed up and restored by its administrator: both refuse.
    void serverDatabase() {
        // Runs only when the server engine is among the configured engines.
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server named");
        test::AdminDatabase fx(QStringLiteral("postgresql"));
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY(!Control<QPushButton>(*window, "cmdBackup")->isEnabled());
        QVERIFY(!Control<QPushButton>(*window, "cmdRestore")->isEnabled());
        auto* tab = window->findChild<DatabaseTab*>();
        QVERIFY(tab);
        script.answer(Answer::Ok).answer(Answer::Ok);
        // The handlers are called directly because their buttons are disabled; each must still
        // refuse with its own message.
        tab->cmdBackup_Click();
        tab->cmdRestore_Click();
        QCOMPARE(script.messages(), (QStringList{DatabaseTab::kServerBackup, DatabaseTab::kServerRestore}));
        QCOMPARE(script.seen().first().title, admin::data::kProgramTitle);
        QVERIFY(script.unexpected().isEmpty());
    }

    // Every handler that writes asks for the rights itself, whatever its button's state.
    void everyWritingHandlerChecksRights() {
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // A temporary directory that stays alive until the test ends.
        QTemporaryDir services;
        const QStringList rows = fx.configRows();
        // The current user is replaced by a default-constructed one, with whatever rights that
        // gives; the handlers must refuse.
        window->CurrentUser() = admin::clsVantrelUser();
        // A text change would otherwise leave Save disabled; it is forced on below in any case.
        Control<QLineEdit>(*window, "txtDatabase")->setText(fx.db().connectionString());
        const QStringList buttons = {"btnSaveDatabase", "cmdBackup", "cmdRestore", "btnSaveSender", "cmdSendCases",
                                     "btnSaveResponse", "cmdSaveProxy", "btnSaveCoverLetter"};
        for (const QString& name : buttons) {
            auto* button = Control<QPushButton>(*window, name);
            // Forcing each button on shows that the handler checks rights itself instead of
            // relying on the button being disabled.
            button->setEnabled(true);
            script.answer(Answer::Ok);
            button->click();
        }
        auto* tabs = Control<QComboBox>(*window, "cboTabName");
        // The label editor is reached by picking the second tab name and the first label in it.
        shared::SelectComboIndex(tabs, 1);
        shared::SelectComboIndex(Control<QComboBox>(*window, "cboLabelValue"), 0);
        Control<QLineEdit>(*window, "txtLabelNewValue")->setText(QStringLiteral("Refused"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdSaveLabel")->click();
        QVERIFY(script.unexpected().isEmpty());
        // One refusal per button plus one for the label save: 8 + 1 = 9 identical messages.
        QCOMPARE(script.messages(), QStringList(buttons.size() + 1, admin::kSettingsNotSaved));
        // The config rows and the labels are unchanged, so no handler wrote before refusing.
        QCOMPARE(fx.configRows(), rows);
        QCOMPARE(scalar(fx.connection(), "SELECT COUNT(*) FROM Labels WHERE FieldValue = 'Refused'"), 0);
    }
};

int main(int argc, char* argv[]) {
    // The child mode is chosen before any application object exists, so the row writer starts
    // without widgets.
    if (argc == 4 && qstrcmp(argv[1], "--insert-rows") == 0) return insertRows(argc, argv);
    // The tests need widgets, so a full application object is made before running them.
    QApplication app(argc, argv);
    TestAdminDatabase test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_admin_database.moc"
