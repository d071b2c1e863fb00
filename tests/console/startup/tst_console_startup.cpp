/*
 * Drives console start-up end to end: each test builds a fresh program database with
 * freshDatabase, installs a ScriptedPrompter through a ScopedPrompter so that message boxes, text
 * prompts and login dialogs get scripted answers, then runs startup::Main::Form_Load and checks
 * the result. The checks are whether the menu asked to quit, what was shown (seen and messages),
 * the signed-in data::CurrentUser and whether data::dbConn() stayed open. db_ is the state the
 * tests share; it is dropped before each new database and in cleanup, so no test sees another's
 * folder. Two tests start processes: the sign-in probe, which counts password work, and a second
 * run of this binary, which checks that Exit ends a program with code 0.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "console/cases/CaseMgt.h"
#include "console/data/Database.h"
#include "console/startup/Main.h"
#include "console/startup/PictureButton.h"
#include "console/startup/Startup.h"
#include "console/data/User.h"
#include "platform/os/LogonName.h"
#include "platform/os/ShellAndWait.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/Password.h"
#include "shared/UserNames.h"
#include "shared/frmAbout.h"
#include "shared/frmLogin.h"
#include "support/DefaultLocale.h"
#include "support/LoginDialog.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
using prompt::Answer;
using prompt::ScriptedPrompter;

namespace {

// Answers one login dialog with a name and a password, or cancels it.
ScriptedPrompter::DialogScript login(const QString& name, const QString& password, QString* shownName = nullptr,
                                     QString* shownMessage = nullptr) {
    // The lambda's return value becomes the dialog's result code, so 0, the same as
    // QDialog::Rejected, ends any dialog that is not a frmLogin.
    return [=](QObject* d) {
        auto* dialog = qobject_cast<shared::frmLogin*>(d);
        if (!dialog) return 0;
        // Recorded before the fields are overwritten, so tests can check the name filled in from
        // the command line and the message shown above it.
        if (shownName) *shownName = dialog->txtUserName->text();
        if (shownMessage) *shownMessage = dialog->lblMessage->text();
        // A password field that shows its text is not typed into; the dialog is answered with 0
        // instead, so a dialog that echoes the password can never sign anyone in.
        if (dialog->txtPassword->echoMode() != QLineEdit::Password) return 0;
        dialog->txtUserName->setText(name);
        dialog->txtPassword->setText(password);
        // The dialog's own OK handler decides; result() then reports what that handler set, which
        // the prompter passes on to start-up.
        dialog->cmdOK->click();
        return dialog->result();
    };
}

// A file that is missing or unreadable and a file that is empty both give an empty array, so a
// before/after comparison cannot tell them apart.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeScript(const QString& path, const QByteArray& body) {
    QFile f(path);
    // QVERIFY returns only from this helper, so on failure the caller carries on and fails later,
    // when it runs the script.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    f.close();
    // Owner-only read, write and execute, so that ShellAndWait and the menu can run the script
    // through its shebang line.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Frees a reader that waits on a pipe after a generous time, so that a start-up that would hang
// on it fails instead; fired() tells that it had to.
class PipeWatchdog {
public:
    // thread_ is declared last, so path_, the mutex, the condition and both flags are built before
    // run() starts using them.
    explicit PipeWatchdog(const QString& path) : path_(QFile::encodeName(path)), thread_([this] { run(); }) {}
    ~PipeWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the lock so that run() either sees it in the predicate before waiting, or
            // is woken by the notify below; join() then waits for the loop to end.
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // fired_ is atomic because the watchdog thread writes it while the test thread reads it.
    bool fired() const { return fired_; }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The first wait is 20 s; after it has fired, the watchdog tries again every 100 ms until
        // the destructor sets done_.
        std::chrono::milliseconds wait = std::chrono::seconds(20);
        // wait_for with a predicate returns false only on a timeout with done_ still false, which
        // is when a reader is taken to be stuck.
        while (!wake_.wait_for(lock, wait, [this] { return done_; })) {
            fired_ = true;
            wait = std::chrono::milliseconds(100);
            // Opening the writing end lets a waiting reader go on, to the end of the pipe.
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
    }
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread thread_;
};

}  // namespace

class TestConsoleStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProgramDatabase> db_;
    // The operating system's logon name, read once; freshDatabase makes it the administrator, and
    // tests rename or re-level that contact.
    QString logon_ = os::LogonUserName();

    // A fresh delivered database whose administrator is the logon user, and a default config.xml.
    void freshDatabase(int loginScreen, const QString& engine = QStringLiteral("sqlite")) {
        // The one before goes first: going, it resets the program folder.
        db_.reset();
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        // The logon user therefore exists in CedingContact, which setLogonLevel and the
        // 'someone.else' renames rely on.
        options.adminUser = logon_;
        // A server's database is named in config.xml; the delivered file is found where it lies.
        db_ = std::make_unique<test::ProgramDatabase>(engine,
                                                      engine == QLatin1String("sqlite") ? test::ProgramDatabase::Config::Delivered
                                                                                        : test::ProgramDatabase::Config::NamesTheDatabase,
                                                      options);
        // A negative level stores an invalid QVariant instead of a number;
        // missingLoginSettingIsInsertedSwitchedOn passes -1 and expects start-up to write the
        // setting as 1.
        test::ReplaceSetting(db_->connection(), "LoginScreenEnabled", "LongValue",
                             loginScreen >= 0 ? QVariant(loginScreen) : QVariant());
        // Clears the process-wide current user, so a sign-in left over from an earlier test cannot
        // pass for this one.
        data::CurrentUser() = data::User();
    }

    void addContact(const QString& name, int level, const QString& password) {
        // An empty password is stored as a typed null string, so PasswordHash is NULL; the
        // "nopass" tests depend on this, while every other password is hashed as a real one would
        // be.
        db_->connection().execute(
            "INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active, PasswordHash) "
            "VALUES ('Underwriter', 'T', 'T', ?, ?, 1, ?)",
            {name, level, password.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(shared::HashPassword(password))});
    }

    void setLogonLevel(const QVariant& level) {
        // level may be a null QVariant; databaseErrorsEndWithTheLoadErrorBox uses a null int to
        // make start-up fail.
        db_->connection().execute("UPDATE CedingContact SET AccessLevel = ? WHERE Username = ?", {level, logon_});
    }

    // The menu of a level-1 user on a fresh database, loaded, shown and active; the caller owns it.
    startup::Main* shownMenu() {
        freshDatabase(0);
        // Level 1 is the only level whose Admin button is enabled (see accessLevels_data).
        setLogonLevel(1);
        auto menu = std::make_unique<startup::Main>();
        menu->Form_Load();
        menu->show();
        QApplication::setActiveWindow(menu.get());
        // On failure the unique_ptr deletes the menu and nullptr is returned; callers QVERIFY the
        // pointer.
        if (!QTest::qWaitForWindowActive(menu.get())) return nullptr;
        // Ownership passes to the caller: menuGoesWithAButtonFocused deletes it, and the exit
        // child never returns to do so.
        return menu.release();
    }

private slots:
    // Runs after every test function, including one that failed midway, so its database and
    // program folder do not outlive it.
    void cleanup() { db_.reset(); }

    // Only a lower-case "/u" counts; a quoted name runs to the closing quote or, without one, to
    // the end, and an unquoted name stops at the first blank.
    void commandLineUser_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted with a blank") << "/u \"Dana O'Hara\"" << "Dana O'Hara";
        QTest::newRow("unquoted, more after") << "/u dana -x other" << "dana";
        QTest::newRow("after other arguments") << "-v /u dana" << "dana";
        QTest::newRow("no closing quote") << "/u \"Dana" << "Dana";
        QTest::newRow("capital U is not it") << "/U dana" << "";
        QTest::newRow("none") << "-x" << "";
        QTest::newRow("nothing after") << "/u" << "";
    }
    void commandLineUser() {
        QFETCH(QString, commandLine);
        QFETCH(QString, name);
        QCOMPARE(shared::GetCommandLineUser(commandLine), name);
    }

    void emptyAnswerAtTheConnectionPromptEnds() {
        freshDatabase(1);
        // Names a file that does not exist, so the first open fails and the connection prompt
        // appears.
        shared::SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=Database/Gone.db;"));
        const QByteArray before = readFile(QDir(db_->folder()).filePath("config.xml"));
        ScriptedPrompter script;
        // Blanks only: the answer counts as empty, so Form_Load must quit after this one prompt
        // without saving anything; config.xml is compared byte for byte below.
        script.type(QStringLiteral("   "));
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 1);
        QCOMPARE(data::dbConn().state(), 0);
        QCOMPARE(readFile(QDir(db_->folder()).filePath("config.xml")), before);
    }

    void promptComesBackWithTheLastAnswer() {
        freshDatabase(1);
        const QString bad = QStringLiteral("Provider=SQLite; Data Source=Database/Gone.db;");
        const QString alsoBad = QStringLiteral("Provider=SQLite; Data Source=Database/AlsoGone.db;");
        shared::SaveConnectionString(bad);
        ScriptedPrompter script;
        // The first prompt offers the stored string; when alsoBad fails too, the second offers
        // alsoBad, and the empty answer ends start-up.
        script.type(alsoBad).type(QString());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 2);
        QCOMPARE(script.seen().at(0).text, startup::ConnectionPromptText());
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Vantrel"));
        QCOMPARE(script.seen().at(0).defaultText, bad);
        QCOMPARE(script.seen().at(1).defaultText, alsoBad);
        // The typed string was saved and tried; trying it created no database.
        QCOMPARE(shared::GetConnectionString(), alsoBad);
        // Trying a missing SQLite file must not create it as an empty database.
        QVERIFY(!QFile::exists(QDir(db_->folder()).filePath("Database/AlsoGone.db")));
    }

    // A string that cannot be used as written is named with its fault before the prompt, which
    // offers it again for correcting; nothing is opened meanwhile.
    void unusableStringIsNamedAndCorrected_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        // Each row gives the text that the fault message must contain: the offending key in quotes
        // or, for a port, the bad value.
        QTest::newRow("unknown key") << "Provider=SQLite; Data Source=Database/Vantrel.db; Frobnicate=1;" << "\"Frobnicate\"";
        QTest::newRow("server key on SQLite") << "Provider=SQLite; Data Source=Database/Vantrel.db; SSL Mode=require;"
                                              << "\"SSL Mode\"";
        QTest::newRow("two files") << "Provider=SQLite; Data Source=Database/Vantrel.db; Data Source=Other.db;"
                                   << "\"Data Source\"";
        QTest::newRow("bad port") << "Provider=PostgreSQL; Server=127.0.0.1; Port=five; Database=v;" << "Port \"five\"";
    }
    void unusableStringIsNamedAndCorrected() {
        QFETCH(QString, stored);
        QFETCH(QString, named);
        freshDatabase(1);
        shared::SaveConnectionString(stored);
        ScriptedPrompter script;
        // Ok answers the message box that names the fault; the typed string answers the prompt
        // that follows, which must offer the stored string unchanged.
        script.answer(prompt::Answer::Ok).type(db_->connectionString());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 2);
        QVERIFY2(script.seen().at(0).text.contains(named), qPrintable(script.seen().at(0).text));
        QCOMPARE(script.seen().at(1).text, startup::ConnectionPromptText());
        QCOMPARE(script.seen().at(1).defaultText, stored);
        QCOMPARE(shared::GetConnectionString(), db_->connectionString());
        // State 1 is an open connection, made with the string just typed and saved.
        QCOMPARE(data::dbConn().state(), 1);
    }

    void promptTextListsTheTwoForms() {
        const QStringList lines = startup::ConnectionPromptText().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 10);  // nine lines, each ending with CR LF
        QCOMPARE(lines.at(0), QStringLiteral("Unable to connect to the database."));
        QCOMPARE(lines.at(2), QStringLiteral("Please enter a valid connect string of the format: "));
        QCOMPARE(lines.at(4), QStringLiteral("SQLite"));
        QCOMPARE(lines.at(7), QStringLiteral("PostgreSQL"));
        QCOMPARE(lines.at(9), QString());
    }

    void typedStringIsSavedAndUsed() {
        freshDatabase(0);
        shared::SaveConnectionString("Provider=Nonsense;");
        ScriptedPrompter script;
        // Only a typed answer is scripted; an empty unexpected() list means start-up asked nothing
        // else before or after this prompt.
        script.type(db_->connectionString());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(shared::GetConnectionString(), db_->connectionString());
        QCOMPARE(data::dbConn().state(), 1);
        // The login screen is off (freshDatabase(0)), so the logon user is signed in as soon as
        // the database opens.
        QCOMPARE(data::CurrentUser().UserName, logon_);
    }

    void passwordsInAStoredStringAreNotShown_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");  // over what the prompt showed
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QStringList>("secrets");
        const QString server = QStringLiteral("Provider=PostgreSQL; Server=127.0.0.1; Port=%1; Database=v; User ID=u; ");
        // The user changes only the port and keeps the hidden password.
        QTest::newRow("one password") << server.arg(1) + "Password=Sup3r;Secret;" << server.arg(2) + "Password=********;Secret;"
                                      << server.arg(2) + "Password=Sup3r;Secret;" << QStringList{"Sup3r"};
        // Both keys are masked in the prompt, and each mask gets back the value stored under its
        // own key.
        QTest::newRow("Pwd and Password") << server.arg(1) + "Pwd=first1; Password=second2;"
                                          << server.arg(2) + "Pwd=********; Password=********;"
                                          << server.arg(2) + "Pwd=first1; Password=second2;" << QStringList{"first1", "second2"};
        // A quoted value containing a semicolon counts as one value; a password typed anew
        // replaces only the entry it was typed over.
        QTest::newRow("Password twice, one typed anew")
            << server.arg(1) + "Password='fi;rst'; password=second2;" << server.arg(2) + "Password=********; password=new3;"
            << server.arg(2) + "Password='fi;rst'; password=new3;" << QStringList{"fi;rst", "second2"};
        // A masked value kept under a different key still gets its stored secret: Pwd's first1 is
        // saved as Password.
        QTest::newRow("Pwd renamed") << server.arg(1) + "Pwd=first1;" << server.arg(2) + "Password=********;"
                                     << server.arg(2) + "Password=first1;" << QStringList{"first1"};
        // A key left out of the typed string is dropped; the single mask takes the stored
        // Password, second2.
        QTest::newRow("Pwd left out") << server.arg(1) + "Pwd=first1; Password=second2;"
                                      << server.arg(2) + "Password=********;" << server.arg(2) + "Password=second2;"
                                      << QStringList{"first1", "second2"};
    }
    void passwordsInAStoredStringAreNotShown() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QStringList, secrets);
        freshDatabase(1);
        shared::SaveConnectionString(stored);
        ScriptedPrompter script;
        // Ok for the refusal of the stored string, the typed string, Ok for its refusal, then an
        // empty answer that ends start-up.
        script.answer(prompt::Answer::Ok).type(typed).answer(prompt::Answer::Ok).type(QString());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        // Each string is refused with its reason (no pair, a key given twice, nothing listening),
        // then offered again.
        QCOMPARE(script.seen().size(), 4);
        // Every prompt and every message box is checked: neither the text offered for editing nor
        // the body may contain a stored secret.
        for (const prompt::Prompt& p : script.seen()) {
            for (const QString& secret : secrets) {
                QVERIFY2(!p.defaultText.contains(secret), qPrintable(p.defaultText));
                QVERIFY2(!p.text.contains(secret), qPrintable(p.text));
            }
        }
        // Saved with the masks replaced by the stored secrets, even though this string also failed
        // to connect.
        QCOMPARE(shared::GetConnectionString(), saved);
    }

    // What cannot be a config file of ours reads as no connection string and cannot be saved
    // into, as a malformed one: start-up ends with the error box and leaves the file alone.
    void oddConfigFilesEndStartUpAndStayAsTheyWere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("why");
        // Each kind replaces config.xml; the expected message names the path and this reason.
        QTest::newRow("a pipe") << "fifo" << "is not a regular file";
        QTest::newRow("a link to an endless device") << "zero" << "is not a regular file";
        QTest::newRow("a folder") << "folder" << "is not a regular file";
        QTest::newRow("a link to a file that fails to read") << "mem" << "cannot be read";
        QTest::newRow("larger than 1 MB") << "large" << "is larger than a configuration file can be (1 MB)";
    }
    void oddConfigFilesEndStartUpAndStayAsTheyWere() {
        QFETCH(QString, kind);
        QFETCH(QString, why);
        freshDatabase(0);
        const QString path = QDir(db_->folder()).filePath("config.xml");
        // The default config.xml is removed so that each odd kind can take its place at the same
        // path.
        QVERIFY(QFile::remove(path));
        QByteArray large;
        if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0640), 0);
        if (kind == "zero") QVERIFY(QFile::link("/dev/zero", path));
        if (kind == "mem") QVERIFY(QFile::link("/proc/self/mem", path));
        if (kind == "folder") QVERIFY(QDir().mkdir(path));
        if (kind == "large") {
            // Valid XML holding a working connection string and padded past 1 MiB, so that size is
            // the only reason to refuse it.
            large = "<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">" +
                    db_->connectionString().toUtf8() + "</Connection></Database>" + QByteArray(1024 * 1024, ' ') +
                    "</Application>";
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(large);
        }
        const QFileInfo before(path);
        ScriptedPrompter script;
        // The prompt comes first, with an empty default because the file reads as no string;
        // typing a good string then fails to save, and Ok answers the load-error box.
        script.type(db_->connectionString()).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        {
            // Lives only as long as Form_Load; its destructor joins the thread before the checks
            // below.
            PipeWatchdog watchdog(path);
            menu.Form_Load();
            // Firing means start-up stayed blocked for 20 s opening or reading the FIFO.
            QVERIFY2(!watchdog.fired(), "start-up waited on the pipe");
        }
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 2);
        QCOMPARE(script.seen().at(0).defaultText, QString());
        // value(0) gives an empty string when there was no message, so the check below fails
        // instead of reading past the list.
        const QString message = script.messages().value(0);
        QVERIFY2(message.startsWith(startup::kLoadErrorContext + ": ") && message.contains(path) && message.contains(why),
                 qPrintable(message));
        const QFileInfo after(path);
        // The path keeps its kind and any link target, so nothing was written through a link or
        // put in its place.
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isFile(), before.isFile());
        if (kind == "large") QCOMPARE(readFile(path), large);
        // QDir::System lists the FIFO and links too; exactly one entry means no temporary or
        // backup copy was left beside the file.
        QCOMPARE(QDir(db_->folder()).entryList({"config.xml*"}, QDir::AllEntries | QDir::System), QStringList{"config.xml"});
    }

    void loginScreenOffTrustsTheLogonNameOnly() {
        freshDatabase(0);
        addContact(QStringLiteral("Dana O'Hara"), 1, QStringLiteral("pw"));
        setLogonLevel(3);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        // With the login screen off, the /u name is ignored: the logon user is signed in with
        // level 3, and no prompt is shown.
        menu.setCommandLine(QStringLiteral("/u \"Dana O'Hara\""));
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QCOMPARE(data::CurrentUser().UserName, logon_);
        QCOMPARE(data::CurrentUser().AccessLevel, 3);
        QVERIFY(script.seen().isEmpty());
    }

    void loginScreenOffUnknownLogonIsRefusedWithoutDialog() {
        freshDatabase(0);
        // Renames the logon user's contact, so the logon name matches no one.
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages(), QStringList{startup::kNoAccessMessage});
        // The only box is the no-access message, shown with a critical icon, and the connection is
        // closed again.
        QCOMPARE(script.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(data::dbConn().state(), 0);
    }

    void quotedCommandLineNameNeedsItsPassword() {
        freshDatabase(1);
        addContact(QStringLiteral("Dana O'Hara"), 2, QStringLiteral("right one"));
        QString shownName, shownMessage;
        ScriptedPrompter script;
        // Typed in lower case; the dialog must come up filled with the command-line name and the
        // password message.
        script.onDialog(login(QStringLiteral("dana o'hara"), QStringLiteral("right one"), &shownName, &shownMessage));
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.setCommandLine(QStringLiteral("/u \"Dana O'Hara\""));
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(shownName, QStringLiteral("Dana O'Hara"));
        QCOMPARE(shownMessage, startup::kLoginPasswordMessage);
        // Stored as the database holds it, not as typed.
        QCOMPARE(data::CurrentUser().UserName, QStringLiteral("Dana O'Hara"));
        QCOMPARE(data::CurrentUser().AccessLevel, 2);
        // Level 2 keeps Admin disabled and Reports enabled.
        QVERIFY(!menu.picAdmin->isEnabled());
        QVERIFY(menu.picReports->isEnabled());
    }

    // A name typed in another letter case signs in, every cased letter folded and whatever the
    // program's locale; of two active users whose names differ only so, the one spelt as typed.
    void typedNameFoldsEveryLetter_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("signedIn");
        for (const QString& e : test::Engines()) {
            for (const QString& locale : {QStringLiteral("C"), QStringLiteral("tr_TR")}) {
                const auto row = [&](const char* name) -> QTestData& {
                    return test::EngineRow(e, (QByteArray(name) + ' ' + locale.toLatin1()).constData()) << locale;
                };
                row("MÜLLER") << "MÜLLER" << "pw-m" << "Müller";
                // Full folding is needed here: the final sigma of "ΠΑΠΑΣ" must still match
                // "Παπας".
                row("ΠΑΠΑΣ") << "ΠΑΠΑΣ" << "pw-p" << "Παπας";
                row("кузнецова") << "кузнецова" << "pw-k" << "Кузнецова";
                row("ISTANBUL.ADMIN") << "ISTANBUL.ADMIN" << "pw-i" << "istanbul.admin";
                // Two active contacts differ only in case, so the exact spelling decides which of
                // them signs in.
                row("JÜRGEN as typed") << "JÜRGEN" << "pw-J" << "JÜRGEN";
                row("jürgen as typed") << "jürgen" << "pw-j" << "jürgen";
            }
        }
    }
    void typedNameFoldsEveryLetter() {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(QString, signedIn);
        const test::ScopedDefaultLocale programLocale(locale);
        freshDatabase(1, engine);
        // Renames the logon user's contact, so the logon name matches no contact and the typed
        // name alone decides.
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
        addContact(QStringLiteral("Müller"), 2, QStringLiteral("pw-m"));
        addContact(QStringLiteral("Παπας"), 2, QStringLiteral("pw-p"));
        addContact(QStringLiteral("Кузнецова"), 2, QStringLiteral("pw-k"));
        addContact(QStringLiteral("istanbul.admin"), 2, QStringLiteral("pw-i"));
        addContact(QStringLiteral("JÜRGEN"), 2, QStringLiteral("pw-J"));
        addContact(QStringLiteral("jürgen"), 2, QStringLiteral("pw-j"));
        ScriptedPrompter script;
        script.onDialog(login(typed, password));
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        // Unexpected prompts are appended to the name, so a failing compare shows them in its
        // message.
        QCOMPARE(data::CurrentUser().UserName + script.unexpected().join(QStringLiteral(" / ")), signedIn);
        QVERIFY(!menu.quitRequested());
    }

    void commandLineNameOfTheLogonUserIsTrusted() {
        freshDatabase(1);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        // The logon name is upper-cased and followed by more arguments; it still matches, is
        // trusted without a dialog, and the stored spelling is kept.
        menu.setCommandLine(QStringLiteral("/u ") + logon_.toUpper() + QStringLiteral(" more"));
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QVERIFY(script.seen().isEmpty());
        QCOMPARE(data::CurrentUser().UserName, logon_);
    }

    void threeWrongPasswordsAreRefused() {
        freshDatabase(1);
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
        addContact(QStringLiteral("dana"), 1, QStringLiteral("right"));
        QString second, third;
        ScriptedPrompter script;
        // A wrong password, an unknown name, then the right password in the wrong case: all three
        // fail, the second and third dialogs show the retry message, and Ok answers the no-access
        // box.
        script.onDialog(login("dana", "wrong"))
            .onDialog(login("nobody", "right", nullptr, &second))
            .onDialog(login("dana", "Right", nullptr, &third))
            .answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        // Zero pending steps: every scripted answer was used, so exactly three dialogs came up.
        QCOMPARE(script.pending(), 0);
        QCOMPARE(second, startup::kLoginRetryMessage);
        QCOMPARE(third, startup::kLoginRetryMessage);
        QCOMPARE(script.messages(), QStringList{startup::kNoAccessMessage});
        QCOMPARE(data::dbConn().state(), 0);
    }

    // A name that does not exist costs a fresh process the same password work as one that does, so
    // the first attempt of a start tells nothing about which names exist: the decoy hash is there
    // before the first check (nothing is hashed during it), and both names run one check against a
    // hash of the cost settings a new password gets. The time it takes is measured in bench/.
    void freshProcessesAnswerKnownAndUnknownNamesAlike() {
        freshDatabase(1);
        addContact(QStringLiteral("dana"), 3, QStringLiteral("right"));
        // Runs the sign-in probe built beside the tests, against this folder; a hang or a non-zero
        // exit stops the whole run.
        const auto probe = [this](const QString& name, const QString& password) {
            QProcess process;
            process.start(QStringLiteral(VANTREL_SIGNIN_PROBE), {db_->folder(), name, password});
            if (!process.waitForFinished(120000)) qFatal("the sign-in probe did not finish");
            if (process.exitCode() != 0) qFatal("the sign-in probe failed: %s", process.readAllStandardError().constData());
            return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
        };
        // The probe prints admitted, hash count and checks; for every case: nothing hashed, and
        // one check against an argon2id hash with the current cost settings.
        const QString oneCheck = QStringLiteral("hashed 0 checked argon2id:m=65536,t=2,p=1:current");
        QCOMPARE(probe(QStringLiteral("dana"), QStringLiteral("right")), "1 " + oneCheck);
        QCOMPARE(probe(QStringLiteral("dana"), QStringLiteral("wrong")), "0 " + oneCheck);
        QCOMPARE(probe(QStringLiteral("nobody"), QStringLiteral("wrong")), "0 " + oneCheck);
        // A contact without a password is answered by the decoy too.
        addContact(QStringLiteral("nopass"), 3, QString());
        QCOMPARE(probe(QStringLiteral("nopass"), QStringLiteral("wrong")), "0 " + oneCheck);
    }

    void contactWithoutPasswordCannotSignInByName() {
        freshDatabase(1);
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
        addContact(QStringLiteral("nopass"), 1, QString());
        ScriptedPrompter script;
        // An empty password, any password and "x" all fail against a NULL hash, so three attempts
        // end in the no-access box.
        script.onDialog(login("nopass", "")).onDialog(login("nopass", "anything")).onDialog(login("nopass", "x")).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QCOMPARE(script.messages(), QStringList{startup::kNoAccessMessage});
    }

    void cancelEndsSilently() {
        freshDatabase(1);
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
        ScriptedPrompter script;
        // A failed attempt followed by a cancel ends start-up with no message box and the
        // connection closed.
        script.onDialog(login("nobody", "x")).onDialog(test::CancelLogin());
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(data::dbConn().state(), 0);
    }

    void accessLevels_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("admitted");
        QTest::addColumn<bool>("admin");
        // Levels 1 to 4 are admitted and only 1 gets Admin; 0 and 5 are refused.
        QTest::newRow("0") << 0 << false << false;
        QTest::newRow("1") << 1 << true << true;
        QTest::newRow("2") << 2 << true << false;
        QTest::newRow("3") << 3 << true << false;
        QTest::newRow("4") << 4 << true << false;
        QTest::newRow("5") << 5 << false << false;
    }
    void accessLevels() {
        QFETCH(int, level);
        QFETCH(bool, admitted);
        QFETCH(bool, admin);
        freshDatabase(0);
        setLogonLevel(level);
        ScriptedPrompter script;
        // A refused level needs an Ok for the no-access box; an admitted one must show nothing.
        if (!admitted) script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QCOMPARE(menu.quitRequested(), !admitted);
        QVERIFY(script.unexpected().isEmpty());
        if (!admitted) {
            QCOMPARE(script.messages(), QStringList{startup::kNoAccessMessage});
            QCOMPARE(data::dbConn().state(), 0);
            return;
        }
        QVERIFY(menu.picCaseManagement->isEnabled());
        QVERIFY(menu.picReports->isEnabled());
        QCOMPARE(menu.picAdmin->isEnabled(), admin);
        QVERIFY(menu.picExit->isEnabled());
        // Every button starts with its resting picture.
        QCOMPARE(menu.picReports->imageIndex(), 2);
        QCOMPARE(menu.picCaseManagement->imageIndex(), 4);
        QCOMPARE(menu.picAdmin->imageIndex(), 6);
        // Resting pictures have even indices and the lit ones are one less: Reports 2/1, Case
        // Management 4/3, Admin 6/5, Exit 8/7.
        QCOMPARE(menu.picExit->imageIndex(), 8);
    }

    void missingLoginSettingIsInsertedSwitchedOn() {
        // With no setting stored, start-up inserts it switched on, so even the /u name must pass
        // through the login dialog.
        freshDatabase(-1);
        addContact(QStringLiteral("dana"), 3, QStringLiteral("pw"));
        ScriptedPrompter script;
        script.onDialog(login("dana", "pw"));
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.setCommandLine(QStringLiteral("/u dana"));
        menu.Form_Load();
        QVERIFY(!menu.quitRequested());
        QCOMPARE(data::CurrentUser().UserName, QStringLiteral("dana"));
        const db::Recordset rs = db_->connection().query("SELECT LongValue FROM ConfigInfo WHERE ConfigKey = 'LoginScreenEnabled'");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(0).toInt(), 1);
    }

    void databaseErrorsEndWithTheLoadErrorBox() {
        freshDatabase(0);
        // A null access level makes start-up fail; the box's text begins with the load-error
        // context, then ": 94" and CR LF.
        setLogonLevel(QVariant(QMetaType::fromType<int>()));
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        QVERIFY(menu.quitRequested());
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(script.messages().first().startsWith(startup::kLoadErrorContext + QStringLiteral(": 94\r\n")));

        // A database that has lost one of its tables is named with what is missing, and the
        // connection prompt follows; an empty answer ends the program.
        db_->connection().execute("DROP TABLE ConfigInfo");
        // Closing the connection makes the next Form_Load open the database anew, and find the
        // table missing.
        data::dbConn().close();
        startup::Main again;
        // Ok for the missing-table box, then an empty answer at the connection prompt.
        script.answer(Answer::Ok).type(QString());
        again.Form_Load();
        QVERIFY(again.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(script.messages().last().startsWith(QStringLiteral("The file ")));
        QVERIFY(script.messages().last().endsWith(QStringLiteral(" is not a Vantrel database: the table ConfigInfo is missing.")));
        QCOMPARE(script.seen().last().text, startup::ConnectionPromptText());
    }

    // The picture buttons are reached with Tab in the menu's order, show the focus, and Enter or
    // Space runs the one that has it; a button the user may not use is passed over.
    // The dots of the focus frame down a button's left edge.
    static int frameDots(QWidget* button) {
        // Counts the pixels of column 1 that have the WindowText colour, from y = 3 to height - 4;
        // 3 pixels at each end are left out.
        const QImage shot = button->grab().toImage();
        const QRgb ink = button->palette().color(QPalette::WindowText).rgb();
        int dots = 0;
        for (int y = 3; y < shot.height() - 3; ++y) dots += shot.pixel(1, y) == ink ? 1 : 0;
        return dots;
    }
    void menuWorksFromTheKeyboard_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("order");
        // Tab order; an underwriter's Admin button is disabled, so Tab skips it.
        QTest::newRow("administrator") << 1 << QStringList{"picCaseManagement", "picReports", "picAdmin", "picExit"};
        QTest::newRow("underwriter") << 2 << QStringList{"picCaseManagement", "picReports", "picExit"};
    }
    void menuWorksFromTheKeyboard() {
        QFETCH(int, level);
        QFETCH(QStringList, order);
        freshDatabase(0);
        setLogonLevel(level);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        int exits = 0;
        // Exit calls this counter instead of ending the program.
        menu.setExitAction([&] { ++exits; });
        menu.Form_Load();
        menu.show();
        QApplication::setActiveWindow(&menu);
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        // What each button would start is counted, not started.
        QStringList clicked;
        for (startup::PictureButton* b : menu.findChildren<startup::PictureButton*>()) {
            // The menu's handlers are cut from every button but Exit, so nothing is started; Exit
            // keeps its handler so exits can be counted, and every button gets the recorder.
            if (b != menu.picExit) QObject::disconnect(b, &startup::PictureButton::clicked, &menu, nullptr);
            connect(b, &startup::PictureButton::clicked, this, [&clicked, b] { clicked << b->objectName(); });
        }
        menu.picCaseManagement->setFocus();
        QStringList reached;
        for (int i = 0; i < order.size(); ++i) {
            auto* focused = qobject_cast<startup::PictureButton*>(QApplication::focusWidget());
            QVERIFY(focused);
            reached << focused->objectName();
            // Shown: the button lights up and is framed while it has the focus.
            QCOMPARE(focused->imageIndex() % 2, 1);
            QVERIFY(frameDots(focused) > 0);
            // Even steps press Return and odd steps press Space, so both keys are checked.
            QTest::keyClick(focused, i % 2 == 0 ? Qt::Key_Return : Qt::Key_Space);
            // Tab goes to whichever widget has the focus after the key press, moving on to the
            // next enabled button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focused->imageIndex() % 2, 0);  // resting again once the focus has gone
            QCOMPARE(frameDots(focused), 0);
        }
        QCOMPARE(reached, order);
        QCOMPARE(clicked, order);
        QCOMPARE(exits, 1);
        QVERIFY(script.seen().isEmpty());
    }

    void menuHighlightsUnderTheMouse() {
        freshDatabase(0);
        setLogonLevel(2);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Reports lights (1); moving onto Exit lights it (7) but leaves Reports lit.
        QTest::mouseMove(menu.picReports, QPoint(20, 20));
        QTRY_COMPARE(menu.picReports->imageIndex(), 1);
        QTest::mouseMove(menu.picExit, QPoint(5, 5));
        QTRY_COMPARE(menu.picExit->imageIndex(), 7);
        QCOMPARE(menu.picReports->imageIndex(), 1);  // only the free area puts pictures back
        // Called directly as the free-area handler; it puts every picture back to rest.
        menu.Form_MouseMove();
        QCOMPARE(menu.picReports->imageIndex(), 2);
        QCOMPARE(menu.picExit->imageIndex(), 8);
        // A disabled button never lights up.
        emit menu.picAdmin->mouseMoved();
        QCOMPARE(menu.picAdmin->imageIndex(), 6);
        QVERIFY(script.seen().isEmpty());
    }

    // The menu that goes while shown with a picture button focused: the button loses the focus as
    // the menu goes, and nothing of the menu (its pictures are gone by then) runs on it.
    void menuGoesWithAButtonFocused() {
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main* menu = shownMenu();
        QVERIFY(menu);
        startup::PictureButton* button = menu->picReports;
        button->setFocus();
        QTRY_COMPARE(button->imageIndex(), 1);
        QList<int> pictureAsFocusWent;
        QObject watcher;
        // watcher is the context object, so the connection goes once the test ends; each focus
        // loss records the picture shown at that moment.
        connect(button, &startup::PictureButton::focusChanged, &watcher, [&, button](bool focused) {
            if (!focused) pictureAsFocusWent << button->imageIndex();
        });
        delete menu;
        // One focus loss, still showing the lit picture 1: the menu changed nothing on the button
        // while being destroyed.
        QCOMPARE(pictureAsFocusWent, QList<int>{1});
        QVERIFY(script.seen().isEmpty());
    }

    // The menu's Exit ends the program through exit() with the menu shown and the button focused,
    // as the console ends: every static destructor runs, and the program ends with 0. In a child
    // of its own, this test run again.
    void exitEndsTheProgramCleanly() {
        // Only in the child: Return on the focused Exit button must call exit(), so reaching QFAIL
        // means it did not.
        if (qEnvironmentVariableIsSet("VANTREL_EXIT_CHILD")) {
            ScriptedPrompter script;
            prompt::ScopedPrompter scope(script);
            startup::Main* menu = shownMenu();
            QVERIFY(menu);
            menu->picExit->setFocus();
            QTest::keyClick(menu->picExit, Qt::Key_Return);
            QFAIL("Exit did not end the program");
        }
        // What the child's exit() leaves of its folders goes with this one.
        QTemporaryDir folders;
        QVERIFY(folders.isValid());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTREL_EXIT_CHILD"), QStringLiteral("1"));
        // TMPDIR sends the child's temporary folders into this directory, which is removed when
        // the test ends.
        environment.insert(QStringLiteral("TMPDIR"), folders.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs this same test binary with just this test function.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("exitEndsTheProgramCleanly")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }

    void caseManagementHidesTheMenuUntilTheCaseWindowCloses() {
        freshDatabase(0);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.Form_Load();
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Lights the button as a hover would; after the click it must be back at its resting 4.
        menu.picCaseManagement->setImage(3, menu.ImgLstButtons.at(3));
        QTest::mouseClick(menu.picCaseManagement, Qt::LeftButton);
        auto& caseWindow = cases::CaseMgt::instance();
        // The case window is a singleton; while it is shown the menu is hidden, and closing it
        // brings the menu back.
        QVERIFY(caseWindow.isVisible());
        QVERIFY(!menu.isVisible());
        QCOMPARE(menu.picCaseManagement->imageIndex(), 4);
        caseWindow.close();
        QVERIFY(menu.isVisible());
    }

    void administrationGetsTheUserNameWholeAndWaits() {
        freshDatabase(0);
        // Gives the logon user's contact a name containing a blank.
        db_->connection().execute("UPDATE CedingContact SET Username = ? WHERE Username = ?", {logon_ + " Jr", logon_});
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        // The logon name with a blank would not be found, so sign in the way start-up does, by hand.
        QVERIFY(data::CurrentUser().GetUserInfo(logon_ + " Jr"));
        const QString record = QDir(db_->folder()).filePath("admin-args.txt");
        const QString ended = QDir(db_->folder()).filePath("admin-ended");
        writeScript(QDir(db_->folder()).filePath("VantrelConsoleAdmin"),
                    QStringLiteral("for a in \"$@\"; do echo \"$a\" >> '%1'; done\nsleep 0.3\ntouch '%2'\n")
                        .arg(record, ended)
                        .toUtf8());
        menu.show();
        menu.picAdmin->setImage(5, menu.ImgLstButtons.at(5));
        menu.picAdmin_Click();
        // The marker already exists as the click returns, so the click waited the 0.3 s.
        QVERIFY(QFile::exists(ended));  // it waited for the program to end
        QVERIFY(menu.isVisible());
        QCOMPARE(menu.picAdmin->imageIndex(), 5);  // stays lit until the mouse moves over the free area
        QFile f(record);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The name is passed as one argument with its quotes included, so joining "/u" and it back
        // into a command line gives the whole name again.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("/u\n\"%1 Jr\"\n").arg(logon_));
        QCOMPARE(shared::GetCommandLineUser(QStringLiteral("/u \"%1 Jr\"").arg(logon_)), logon_ + " Jr");
    }

    void missingReportsProgramBringsTheMenuBackAtOnce() {
        freshDatabase(0);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        startup::Main menu;
        menu.show();
        // There is no reports program in the folder: the menu stays shown and no message box
        // appears.
        menu.picReports_Click();
        QVERIFY(menu.isVisible());
        QVERIFY(script.seen().isEmpty());
    }

    void shellAndWaitReturnsTheExitCode() {
        QTemporaryDir dir;
        const QString helper = dir.filePath("helper");
        writeScript(helper, "exit 7\n");
        // The helper's exit code 7 comes back as is; a missing file and a relative path both give
        // -1.
        QCOMPARE(os::ShellAndWait(helper, {}), 7);
        QCOMPARE(os::ShellAndWait(dir.filePath("missing"), {}), -1);
        QCOMPARE(os::ShellAndWait(QStringLiteral("relative/helper"), {}), -1);
    }

    void exitEndsTheProgram() {
        // Without Form_Load or a database, clicking Exit still runs the exit action.
        startup::Main menu;
        bool exited = false;
        menu.setExitAction([&] { exited = true; });
        QTest::mouseClick(menu.picExit, Qt::LeftButton);
        QVERIFY(exited);
    }

    void aboutBox() {
        shared::frmAbout about;
        // The title ends with the running program's name, here the test binary.
        QCOMPARE(about.windowTitle(), QStringLiteral("About Vantrel - tst_console_startup"));
        QCOMPARE(shared::frmAbout::VersionText(3, 6, 2), QStringLiteral("Version 3.6.2"));
        QVERIFY(about.lblVersion->text().startsWith(QStringLiteral("Version ")));
        QCOMPARE(about.lblDescription->text(),
                 QStringLiteral("Vantrel provides connectivity between direct writers and all reinsurers."));
        QCOMPARE(about.lblTitle->text(), QStringLiteral("Vantrel"));
        QVERIFY(!about.lblCopyright->text().isEmpty());
        QCOMPARE(about.Line1.size(), 4);
        ScriptedPrompter script;
        // Shows the box and clicks its OK button, so ShowModal returns Accepted and the box ends
        // up hidden.
        script.onDialog([](QObject* d) {
            auto* box = qobject_cast<shared::frmAbout*>(d);
            box->show();
            box->cmdOK->click();
            return box->result();
        });
        prompt::ScopedPrompter scope(script);
        QCOMPARE(prompt::ShowModal(&about), int(QDialog::Accepted));
        QVERIFY(!about.isVisible());
    }
};

// With QApplication included, QTEST_MAIN creates a QApplication, which the widget tests need.
QTEST_MAIN(TestConsoleStartup)
#include "tst_console_startup.moc"
