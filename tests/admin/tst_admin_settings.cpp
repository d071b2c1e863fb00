#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QSysInfo>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <vector>

#include "admin/SingleInstance.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/os/DesktopOpener.h"
#include "platform/os/LogonName.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/Identify.h"
#include "shared/Password.h"
#include "shared/OpenGuide.h"
#include "shared/frmAbout.h"
#include "shared/frmLogin.h"
#include "support/Controls.h"
#include "support/LoginDialog.h"
#include "support/OtherUser.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
using admin::frmAdminSettings;
using prompt::Answer;
using prompt::ScriptedPrompter;
using test::Control;

namespace {

// A runtime folder of the test's own, the user's alone as the desktop makes it, for the lock
// file and the channel; the folder before is back afterwards.
struct OwnRuntimeFolder {
    OwnRuntimeFolder() : previous(qgetenv("XDG_RUNTIME_DIR")) {
        ready = QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    }
    ~OwnRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", previous); }
    QTemporaryDir folder;
    QByteArray previous;
    bool ready = false;
};

// What another user leaves where a copy of the program might look for its running copy: in each
// folder a lock file as a running copy writes it, held by a living process, and a channel that
// answers every request as a running copy would. It tells how many bytes reached it. Planted by a
// child process of its own, as the other user when the tests may act as one.
class PlantedCopy {
public:
    PlantedCopy(const QStringList& folders, const QString& name, bool asOtherUser) {
        int control[2], report[2];
        if (::pipe(control) != 0 || ::pipe(report) != 0) return;
        QByteArrayList lockFiles, sockets;
        for (const QString& folder : folders) {
            lockFiles << QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lock")));
            sockets << QFile::encodeName(QDir(folder).filePath(name));
        }
        const QByteArray app = QCoreApplication::applicationName().toUtf8();
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(control[1]);
            ::close(report[0]);
            const gid_t group = test::kOtherGroup;
            if (asOtherUser && (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(test::kOtherUser) != 0)) ::_exit(99);
            std::vector<pollfd> watched{{control[0], POLLIN, 0}};
            char content[256];
            const int length = std::snprintf(content, sizeof content, "%d\n%s\n%s\n", int(::getpid()), app.constData(), host.constData());
            for (qsizetype i = 0; i < sockets.size(); ++i) {
                const int lock = ::open(lockFiles[i].constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
                if (lock < 0 || ::write(lock, content, size_t(length)) != length || ::flock(lock, LOCK_EX) != 0) ::_exit(98);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, sockets[i].constData(), sizeof address.sun_path - 1);
                const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    ::chmod(address.sun_path, 0777) != 0 || ::listen(listener, 8) != 0) {
                    ::_exit(97);
                }
                watched.push_back({listener, POLLIN, 0});
            }
            if (::write(report[1], "R", 1) != 1) ::_exit(96);
            long long received = 0;
            for (;;) {
                if (::poll(watched.data(), watched.size(), -1) < 0) continue;
                if (watched[0].revents) break;
                for (size_t i = 1; i < watched.size(); ++i) {
                    if (!(watched[i].revents & POLLIN)) continue;
                    const int peer = ::accept(watched[i].fd, nullptr, nullptr);
                    if (peer < 0) continue;
                    pollfd one{peer, POLLIN, 0};
                    char bytes[512];
                    if (::poll(&one, 1, 1000) > 0) {
                        const ssize_t n = ::read(peer, bytes, sizeof bytes);
                        if (n > 0) received += n;
                    }
                    if (::write(peer, "shown\n", 6) != 6) {
                    }
                    ::close(peer);
                }
            }
            const bool told = ::write(report[1], &received, sizeof received) == sizeof received;
            ::_exit(told ? 0 : 95);
        }
        ::close(control[0]);
        ::close(report[1]);
        control_ = control[1];
        report_ = report[0];
        char ready = 0;
        ready_ = pid_ > 0 && ::read(report_, &ready, 1) == 1 && ready == 'R';
    }
    ~PlantedCopy() { received(); }
    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }
    // Ends the planting process; what reached its channels (-1: it did not say).
    long long received() {
        if (pid_ <= 0) return -1;
        ::close(control_);
        long long bytes = -1;
        if (::read(report_, &bytes, sizeof bytes) != sizeof bytes) bytes = -1;
        ::close(report_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return bytes;
    }

private:
    pid_t pid_ = -1;
    int control_ = -1;
    int report_ = -1;
    bool ready_ = false;
};

// The environment a test changes, back as it was afterwards.
struct ScopedEnvironment {
    explicit ScopedEnvironment(const QByteArrayList& names) {
        for (const QByteArray& name : names) saved.append({name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())});
    }
    ~ScopedEnvironment() {
        for (const auto& [name, set, value] : saved) {
            if (set) qputenv(name.constData(), value);
            else qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QByteArray& value) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
    struct Saved {
        QByteArray name;
        bool set;
        QByteArray value;
    };
    QVector<Saved> saved;
};

// Where a copy of a program started from a folder without these variables meets another user's
// traps: no runtime folder of its own, another user's (left by su), or one that others may enter.
enum class Runtime { None, OtherUsers, OpenToOthers, OwnWithOtherUsersChannel };

// The arrangement of a row: the runtime folder, and every folder where the other user planted a
// copy. The temporary folder of the system is a folder of the test's own, open to all as /tmp is.
struct Traps {
    explicit Traps(Runtime runtime)
        : environment({"XDG_RUNTIME_DIR", "TMPDIR", "DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"}) {
        const bool other = test::CanActAsOtherUser();
        ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
        // Qt's own fallback, which it refuses when it is another's.
        const QString fallback = QDir(shared.path()).filePath(QStringLiteral("runtime-") + os::LogonUserName());
        if (other) {
            QDir().mkdir(fallback);
            ::chmod(QFile::encodeName(fallback).constData(), 0700);
            ::chown(QFile::encodeName(fallback).constData(), test::kOtherUser, test::kOtherGroup);
        } else {
            QFile file(fallback);
            file.open(QIODevice::WriteOnly);
        }
        folders << shared.path();
        const QString runtimeFolder = QDir(shared.path()).filePath(QStringLiteral("user-runtime"));
        switch (runtime) {
        case Runtime::None: break;
        case Runtime::OtherUsers:
            QDir().mkdir(runtimeFolder);
            ::chmod(QFile::encodeName(runtimeFolder).constData(), 0700);
            ::chown(QFile::encodeName(runtimeFolder).constData(), test::kOtherUser, test::kOtherGroup);
            folders << runtimeFolder;
            break;
        case Runtime::OpenToOthers:
            QDir().mkdir(runtimeFolder);
            ::chmod(QFile::encodeName(runtimeFolder).constData(), 0777);
            folders << runtimeFolder;
            break;
        case Runtime::OwnWithOtherUsersChannel:
            // Planted where the other user may write, then moved into the user's own folder.
            QDir().mkdir(runtimeFolder);
            ::chmod(QFile::encodeName(runtimeFolder).constData(), 0777);
            ::chmod(QFile::encodeName(own.path()).constData(), 0700);
            folders << runtimeFolder;
            break;
        }
        environment.set("TMPDIR", QFile::encodeName(shared.path()));
        environment.set("XDG_RUNTIME_DIR", runtime == Runtime::None                       ? QByteArray()
                                           : runtime == Runtime::OwnWithOtherUsersChannel ? QFile::encodeName(own.path())
                                                                                          : QFile::encodeName(runtimeFolder));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"}) environment.set(name, QByteArray());
    }
    QTemporaryDir shared;
    QTemporaryDir own;
    ScopedEnvironment environment;
    QStringList folders;
};

// A tab as the real ones behave: its loader fills a box whose change marks the tab edited (its
// Save controls enabled); the idle state after the loader clears the mark.
struct FakeTabPlan {
    int tab;
    QVector<int> steps;
    QStringList saves;
    QStringList combos = {};
    bool failing = false;  // its loader throws
};

class FakeTab : public admin::AdminTab {
public:
    FakeTab(frmAdminSettings& window, FakeTabPlan plan, QStringList* log)
        : AdminTab(window, plan.tab), plan_(std::move(plan)), log_(log) {
        box = new QLineEdit(page());
        box->setObjectName(QStringLiteral("txtFake%1").arg(plan_.tab));
        for (const QString& name : plan_.saves) {
            auto* save = new QPushButton(page());
            save->setObjectName(name);
            saves << save;
        }
        for (const QString& name : plan_.combos) {
            auto* combo = new QComboBox(page());
            combo->setObjectName(name);
            combo->addItem(QStringLiteral("left over"));
        }
        connect(box, &QLineEdit::textChanged, this, [this] {
            for (QPushButton* save : saves) save->setEnabled(true);
        });
    }
    QVector<admin::LoadStep> LoadSteps() override {
        QVector<admin::LoadStep> steps;
        for (const int step : plan_.steps) {
            steps.append({step, [this, step] {
                              if (plan_.failing) throw Error(3021, QStringLiteral("No current record."));
                              *log_ << QString::number(step);
                              box->setText(QStringLiteral("loaded %1").arg(step));
                              for (QPushButton* save : saves) save->setEnabled(false);
                          }});
        }
        return steps;
    }
    QLineEdit* box;
    QVector<QPushButton*> saves;

private:
    FakeTabPlan plan_;
    QStringList* log_;
};

QVector<admin::TabFactory> fakeTabs(const QVector<FakeTabPlan>& plans, QStringList* log) {
    QVector<admin::TabFactory> tabs;
    for (const FakeTabPlan& plan : plans) {
        tabs << [plan, log](frmAdminSettings& window) { return std::make_unique<FakeTab>(window, plan, log); };
    }
    return tabs;
}

// Answers one login dialog with a name and a password, noting what it showed.
ScriptedPrompter::DialogScript login(const QString& name, const QString& password, QStringList* shown = nullptr) {
    return [=](QObject* d) {
        auto* dialog = qobject_cast<shared::frmLogin*>(d);
        if (!dialog) return 0;
        if (shown) *shown << dialog->txtUserName->text() << dialog->lblMessage->text();
        dialog->txtUserName->setText(name);
        dialog->txtPassword->setText(password);
        dialog->cmdOK->click();
        return dialog->result();
    };
}

bool anyWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) return true;
    }
    return false;
}

// Whether a later copy opens: it starts on a thread of its own, beside this thread's events, so
// that a running copy of this process can answer it.
bool laterCopyOpens() {
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> asking(QThread::create([&] {
        admin::SingleInstance later(QStringLiteral("VantrelConsoleAdmin"));
        result = later.acquire() ? 1 : 0;
    }));
    asking->start();
    while (result < 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    asking->wait();
    return result == 1;
}

}  // namespace

class TestAdminSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProgramDatabase> db_;
    QString logon_ = os::LogonUserName();
    os::PdfFilePrinters noPrinter_{QString()};
    std::unique_ptr<os::ScopedPrinters> printers_;

    // A delivered database whose administrator is the logon user; loginScreen < 0 leaves the setting out.
    void freshDatabase(int loginScreen) {
        db_.reset();
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        options.adminUser = logon_;
        db_ = std::make_unique<test::ProgramDatabase>(QStringLiteral("sqlite"), test::ProgramDatabase::Config::Delivered, options);
        test::ReplaceSetting(db_->connection(), "LoginScreenEnabled", "LongValue",
                             loginScreen >= 0 ? QVariant(loginScreen) : QVariant());
    }
    void addContact(const QString& name, int level, const QString& password) {
        db_->connection().execute(
            "INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active, PasswordHash) "
            "VALUES ('Administrator', 'T', 'T', ?, ?, 1, ?)",
            {name, level, shared::HashPassword(password)});
    }
    void renameLogonContact() {
        db_->connection().execute("UPDATE CedingContact SET Username = 'someone.else' WHERE Username = ?", {logon_});
    }

private slots:
    void init() { printers_ = std::make_unique<os::ScopedPrinters>(noPrinter_); }
    void cleanup() {
        printers_.reset();
        db_.reset();
    }

    void admission_data() {
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<QString>("refusal");  // "" when admitted
        const QString permission = frmAdminSettings::kNoPermissionMessage;
        QTest::newRow("1") << QVariant(1) << QString();
        for (const int level : {0, 2, 3, 4, 5}) QTest::newRow(qPrintable(QString::number(level))) << QVariant(level) << permission;
        QTest::newRow("Null") << QVariant(QMetaType::fromType<int>()) << permission;
        // Below, the logon name has no contact: with the login screen off, or the dialog cancelled.
        QTest::newRow("unknown name") << QVariant(QStringLiteral("off")) << frmAdminSettings::kNoAccessMessage;
        QTest::newRow("cancelled login") << QVariant(QStringLiteral("cancel")) << frmAdminSettings::kNoAccessMessage;
    }
    void admission() {
        QFETCH(QVariant, level);
        QFETCH(QString, refusal);
        const bool cancel = level == QVariant(QStringLiteral("cancel"));
        freshDatabase(cancel ? 1 : 0);
        ScriptedPrompter script;
        if (level.typeId() == QMetaType::QString) {
            renameLogonContact();
            if (cancel) script.onDialog(test::CancelLogin());
        } else {
            db_->connection().execute("UPDATE CedingContact SET AccessLevel = ? WHERE Username = ?", {level, logon_});
        }
        if (!refusal.isEmpty()) script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(QVector<admin::TabFactory>{});
        window.setCommandLine(QString());
        window.Form_Load();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.pending(), 0);
        if (refusal.isEmpty()) {
            QVERIFY(!window.quitRequested());
            QVERIFY(script.seen().isEmpty());
            QCOMPARE(window.CurrentUser().UserName(), logon_);
            QCOMPARE(admin::data::dbConn().state(), 1);
            QCOMPARE(window.windowTitle(), QStringLiteral("Administrative Settings"));
            return;
        }
        QVERIFY(window.quitRequested());
        QCOMPARE(script.messages(), QStringList{refusal});
        QCOMPARE(script.seen().last().title, QStringLiteral("Vantrel"));
        QCOMPARE(script.seen().last().icon, prompt::Icon::Critical);
        QCOMPARE(admin::data::dbConn().state(), 0);
        QVERIFY(!anyWindowShown());
    }

    // A /u name other than the logon name needs its password; the logon name does not.
    void commandLineNames_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("passwords");  // typed at each login dialog
        QTest::addColumn<bool>("admitted");
        QTest::newRow("own logon name") << QStringLiteral("/u \"%1\"").arg(os::LogonUserName()) << QStringList() << true;
        QTest::newRow("other name, its password") << QStringLiteral("/u \"Dana O'Hara\"") << QStringList{"right"} << true;
        QTest::newRow("three wrong passwords") << QStringLiteral("/u \"Dana O'Hara\"") << QStringList{"wrong", "Right", "right "}
                                               << false;
    }
    void commandLineNames() {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, passwords);
        QFETCH(bool, admitted);
        freshDatabase(1);
        addContact(QStringLiteral("Dana O'Hara"), 1, QStringLiteral("right"));
        ScriptedPrompter script;
        QStringList shown;
        for (const QString& password : passwords) script.onDialog(login(QStringLiteral("Dana O'Hara"), password, &shown));
        if (!admitted) script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(QVector<admin::TabFactory>{});
        window.setCommandLine(commandLine);
        window.Form_Load();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.pending(), 0);
        QCOMPARE(window.quitRequested(), !admitted);
        QCOMPARE(script.messages(), admitted ? QStringList() : QStringList{frmAdminSettings::kNoAccessMessage});
        if (!passwords.isEmpty()) {
            // The first dialog comes with the name filled in and asks for its password.
            QCOMPARE(shown.mid(0, 2), (QStringList{QStringLiteral("Dana O'Hara"), shared::kLoginPasswordMessage}));
            if (!admitted) QCOMPARE(shown.at(5), shared::kLoginRetryMessage);
        }
        if (admitted) QCOMPARE(window.CurrentUser().AccessLevel(), 1);
    }

    // Started while a copy runs, the program asks that copy to come to the front and ends before it
    // connects (a connection attempt would sit at its prompt: this folder holds no config.xml).
    void secondCopyRaisesTheFirstAndEnds() {
        const OwnRuntimeFolder runtime;
        QVERIFY(runtime.ready);
        {
            admin::SingleInstance first(QStringLiteral("VantrelConsoleAdmin"));
            QVERIFY(first.acquire());
            int raised = 0;
            QByteArray token;
            connect(&first, &admin::SingleInstance::raiseRequested, this, [&](const QByteArray& given) {
                ++raised;
                token = given;
            });

            QTemporaryDir folder;
            const QString program = QDir(folder.path()).filePath(QStringLiteral("VantrelConsoleAdmin"));
            QVERIFY(QFile::copy(QStringLiteral(VANTREL_ADMIN_PROGRAM), program));
            QProcess second;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("sway/7f3c-42_start:1"));
            second.setProcessEnvironment(environment);
            second.start(program, {QStringLiteral("/u"), QStringLiteral("\"someone\"")});
            QVERIFY(second.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
            QCOMPARE(second.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.exitCode(), 0);
            QCOMPARE(raised, 1);
            // The desktop's token for the second start reached the running copy.
            QCOMPARE(token, QByteArray("sway/7f3c-42_start:1"));
            QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VantrelConsoleAdmin"});

            // The first copy still holds the program: a later one ends as well.
            QVERIFY(!laterCopyOpens());
        }
        // Once the first copy has gone, a new one runs.
        admin::SingleInstance next(QStringLiteral("VantrelConsoleAdmin"));
        QVERIFY(next.acquire());
    }

    // Another user's lock and channel, wherever the program might have looked for its running copy,
    // never keep it from opening, and no request (nor the desktop's token) reaches them.
    void anotherUsersCopyNeverStopsTheProgram_data() {
        QTest::addColumn<int>("runtime");
        QTest::newRow("no runtime folder") << int(Runtime::None);
        QTest::newRow("another user's runtime folder") << int(Runtime::OtherUsers);
        QTest::newRow("a runtime folder others may enter") << int(Runtime::OpenToOthers);
        QTest::newRow("another user's channel in the user's own folder") << int(Runtime::OwnWithOtherUsersChannel);
    }
    void anotherUsersCopyNeverStopsTheProgram() {
        QFETCH(int, runtime);
        const auto where = Runtime(runtime);
        if ((where == Runtime::OtherUsers || where == Runtime::OwnWithOtherUsersChannel) && !test::CanActAsOtherUser()) {
            QSKIP("only root can act as another user");
        }
        Traps traps(where);
        const QString name = QStringLiteral("VantrelConsoleAdmin-%1").arg(::geteuid());
        PlantedCopy planted(traps.folders, name, test::CanActAsOtherUser());
        QVERIFY(planted.ready());
        if (where == Runtime::OwnWithOtherUsersChannel) {
            for (const QString& file : {name, name + QStringLiteral(".lock")}) {
                QVERIFY(QFile::rename(QDir(traps.folders.last()).filePath(file), QDir(traps.own.path()).filePath(file)));
            }
        }
        {
            admin::SingleInstance copy(QStringLiteral("VantrelConsoleAdmin"));
            QVERIFY(copy.acquire("desk-token-1"));
            QVERIFY2(!copy.lockPath().startsWith(traps.shared.path()), qPrintable(copy.lockPath()));
            // It is the running copy now: a later one of the same user ends.
            if (where != Runtime::OwnWithOtherUsersChannel) QVERIFY(!laterCopyOpens());
        }
        QCOMPARE(planted.received(), 0LL);
    }

    // The administration program itself, with another user's copy planted in the shared temporary
    // folder and no runtime folder: it opens, and answers for itself on its own channel.
    void programOpensBesideAnotherUsersCopy() {
        Traps traps(Runtime::None);
        const QString name = QStringLiteral("VantrelConsoleAdmin-%1").arg(::geteuid());
        PlantedCopy planted(traps.folders, name, test::CanActAsOtherUser());
        QVERIFY(planted.ready());
        QTemporaryDir folder;
        const QString program = QDir(folder.path()).filePath(QStringLiteral("VantrelConsoleAdmin"));
        QVERIFY(QFile::copy(QStringLiteral(VANTREL_ADMIN_PROGRAM), program));
        const QString channel = admin::SingleInstance(QStringLiteral("VantrelConsoleAdmin")).lockPath().chopped(int(qstrlen(".lock")));
        QVERIFY(!channel.isEmpty());
        QProcess started;
        started.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        started.start(program, {});
        QVERIFY(started.waitForStarted());
        // Without config.xml it sits at its connection prompt, listening.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(channel) || started.state() == QProcess::NotRunning, 30000);
        QCOMPARE(started.state(), QProcess::Running);
        QLocalSocket later;
        later.connectToServer(channel);
        QVERIFY(later.waitForConnected(5000));
        later.write("raise\n");
        QTRY_VERIFY_WITH_TIMEOUT(later.canReadLine() || later.state() == QLocalSocket::UnconnectedState, 10000);
        QCOMPARE(later.readLine(), QByteArray("shown\n"));
        started.kill();
        started.waitForFinished();
        QCOMPARE(planted.received(), 0LL);
    }

    // A copy ends only on the answer of a running copy: a lock whose holder has no channel, or a
    // channel that never answers, leaves it to open.
    void unansweredLockLetsTheProgramOpen_data() {
        QTest::addColumn<bool>("listening");
        QTest::newRow("lock without a channel") << false;
        QTest::newRow("a channel that never answers") << true;
    }
    void unansweredLockLetsTheProgramOpen() {
        QFETCH(bool, listening);
        const OwnRuntimeFolder runtime;
        QVERIFY(runtime.ready);
        const QString lockPath = admin::SingleInstance(QStringLiteral("VantrelConsoleAdmin")).lockPath();
        QLockFile held(lockPath);
        QVERIFY(held.tryLock(0));
        QLocalServer silent;
        if (listening) QVERIFY(silent.listen(lockPath.chopped(int(qstrlen(".lock")))));
        admin::SingleInstance copy(QStringLiteral("VantrelConsoleAdmin"));
        QVERIFY(copy.acquire());
    }

    // A copy in another session of the same user (another display) opens there; within one
    // session the running copy comes forward and the new one ends.
    void sessionsOfOneUser_data() {
        QTest::addColumn<QByteArrayList>("first");  // DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_ID
        QTest::addColumn<QByteArrayList>("second");
        QTest::addColumn<bool>("opens");
        const QByteArrayList x50{":50", "", "7"};
        QTest::newRow("the same display") << x50 << x50 << false;
        QTest::newRow("another screen of the same display") << x50 << QByteArrayList{":50.1", "", "7"} << false;
        QTest::newRow("another display") << x50 << QByteArrayList{":51", "", "8"} << true;
        QTest::newRow("a Wayland session") << x50 << QByteArrayList{"", "wayland-1", "8"} << true;
        QTest::newRow("Wayland, with its X display") << QByteArrayList{":0", "wayland-0", "2"}
                                                      << QByteArrayList{":0", "wayland-0", "2"} << false;
        QTest::newRow("no display, another login") << QByteArrayList{"", "", "3"} << QByteArrayList{"", "", "4"} << true;
    }
    void sessionsOfOneUser() {
        QFETCH(QByteArrayList, first);
        QFETCH(QByteArrayList, second);
        QFETCH(bool, opens);
        const OwnRuntimeFolder runtime;
        QVERIFY(runtime.ready);
        ScopedEnvironment environment({"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"});
        const auto enter = [&](const QByteArrayList& session) {
            const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_ID"};
            for (int i = 0; i < 3; ++i) environment.set(names[i], session[i].isEmpty() ? QByteArray() : session[i]);
        };
        enter(first);
        admin::SingleInstance running(QStringLiteral("VantrelConsoleAdmin"));
        QVERIFY(running.acquire());
        int raised = 0;
        connect(&running, &admin::SingleInstance::raiseRequested, this, [&] { ++raised; });
        enter(second);
        QCOMPARE(laterCopyOpens(), opens);
        QCOMPARE(raised, opens ? 0 : 1);
    }

    // What reaches the running copy over its channel: a raise, with a token only in the form the
    // desktops give one; what is no raise, or longer than any, raises nothing.
    void raiseMessages_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<QByteArray>("token");
        QTest::newRow("no token") << QByteArray("raise\n") << true << QByteArray();
        QTest::newRow("token") << QByteArray("raise kwin-2211-x_TIME5\n") << true << QByteArray("kwin-2211-x_TIME5");
        QTest::newRow("longest token") << "raise " + QByteArray(256, 'a') + '\n' << true << QByteArray(256, 'a');
        QTest::newRow("token too long") << "raise " + QByteArray(257, 'a') + '\n' << true << QByteArray();
        QTest::newRow("token with a blank") << QByteArray("raise a b\n") << true << QByteArray();
        QTest::newRow("token with a control character") << QByteArray("raise a\x1b[2Jb\n") << true << QByteArray();
        QTest::newRow("token with a non-ASCII byte") << QByteArray("raise t\xc3\xa9\n") << true << QByteArray();
        QTest::newRow("empty token") << QByteArray("raise \n") << true << QByteArray();
        QTest::newRow("other words") << QByteArray("quit\n") << false << QByteArray();
        QTest::newRow("raise without its line end") << QByteArray("raise") << false << QByteArray();
        QTest::newRow("endless line") << "raise " + QByteArray(100000, 'a') << false << QByteArray();
    }
    void raiseMessages() {
        QFETCH(QByteArray, message);
        QFETCH(bool, raises);
        QFETCH(QByteArray, token);
        const OwnRuntimeFolder runtime;
        QVERIFY(runtime.ready);
        admin::SingleInstance first(QStringLiteral("VantrelConsoleAdmin"));
        QVERIFY(first.acquire());
        QList<QByteArray> raised;
        connect(&first, &admin::SingleInstance::raiseRequested, this, [&](const QByteArray& given) { raised << given; });
        QLocalSocket later;
        later.connectToServer(first.lockPath().chopped(int(qstrlen(".lock"))));
        QVERIFY(later.waitForConnected(2000));
        later.write(message);
        later.flush();
        // The running copy ends the conversation once it has read a request or refused one.
        QTRY_VERIFY_WITH_TIMEOUT(later.state() == QLocalSocket::UnconnectedState || !raised.isEmpty() || !raises, 5000);
        QTest::qWait(100);
        QCOMPARE(raised, raises ? QList<QByteArray>{token} : QList<QByteArray>{});
    }

    // Tabs join the load order by their rows, whatever order they were registered in; right after
    // start every Save marker is off although the loaders filled the boxes.
    void loadOrderAndSaveMarkers() {
        freshDatabase(0);
        QStringList log;
        const QVector<FakeTabPlan> plans = {
            {admin::tab::kDynamicSettings, {10, 8, 9}, {"cmdPlanSave", "cmdSaveLabel", "cmdSaveProxy"}},
            {admin::tab::kExtranets, {12}, {"btnSaveExtranet"}},
            {admin::tab::kDatabase, {1}, {"btnVerify", "btnSaveDatabase"}},
            {admin::tab::kSenderService, {2}, {"btnSaveSender"}},
            {admin::tab::kReinsurers, {3}, {"fraReinsurer"}},
        };
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(fakeTabs(plans, &log));
        window.setCommandLine(QString());
        window.Form_Load();
        QVERIFY(!window.quitRequested());
        QCOMPARE(log, (QStringList{"1", "2", "3", "8", "9", "10", "12"}));
        QCOMPARE(window.sstAdmin->currentIndex(), admin::tab::kDatabase);
        for (QPushButton* save : window.findChildren<QPushButton*>()) {
            if (save->objectName() != QLatin1String("cmdClose")) QVERIFY2(!save->isEnabled(), qPrintable(save->objectName()));
        }
        QCOMPARE(Control<QLineEdit>(window, "txtFake7")->text(), QStringLiteral("loaded 10"));
        QCOMPARE(window.sstAdmin->count(), 10);
        for (int i = 0; i < 10; ++i) QCOMPARE(window.sstAdmin->tabText(i), frmAdminSettings::TabCaptions().at(i));
        QCOMPARE(window.sstAdmin->tabText(8), QStringLiteral("CoverLetter/Email"));
        QVERIFY(script.seen().isEmpty());
    }

    // The guard looks only at the tab left: the first enabled Save control of its list decides.
    void guard_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QString>("message");  // "" when the move stands
        QTest::newRow("database: validate first") << 0 << QStringList{"btnVerify", "btnSaveDatabase"}
                                                  << "Please validate and save the connection string before proceeding.";
        QTest::newRow("database: verified") << 0 << QStringList{"btnSaveDatabase"} << "Please save the connection string before proceeding.";
        QTest::newRow("extranet") << 3 << QStringList{"btnSaveExtranet"}
                                  << "Please save/cancel the extranet you are editing before proceeding.";
        QTest::newRow("dynamic: plan before caption") << 7 << QStringList{"cmdSaveProxy", "cmdSaveLabel", "cmdPlanSave"}
                                                      << "Please save/delete/cancel the plan you are editing before proceeding.";
        QTest::newRow("dynamic: caption before proxy") << 7 << QStringList{"cmdSaveProxy", "cmdSaveLabel"}
                                                       << "Please save/cancel the label you are editing before proceeding.";
        QTest::newRow("dynamic: proxy") << 7 << QStringList{"cmdSaveProxy"} << "Please save the proxy settings before proceeding.";
        QTest::newRow("users") << 6 << QStringList{"cmdSaveAccessLevel"}
                               << "Please save/delete/cancel the Vantrel user you are editing before proceeding.";
        QTest::newRow("nothing edited") << 7 << QStringList() << QString();
        QTest::newRow("a control of another tab") << 6 << QStringList{"cmdSaveProxy"} << QString();
    }
    void guard() {
        QFETCH(int, tab);
        QFETCH(QStringList, enabled);
        QFETCH(QString, message);
        freshDatabase(0);
        QStringList log;
        const QVector<FakeTabPlan> plans = {
            {admin::tab::kDatabase, {1}, {"btnVerify", "btnSaveDatabase"}},
            {admin::tab::kExtranets, {12}, {"btnSaveExtranet"}},
            {admin::tab::kUsers, {7}, {"cmdSaveAccessLevel"}},
            {admin::tab::kDynamicSettings, {8}, {"cmdPlanSave", "cmdSaveLabel", "cmdSaveProxy"}},
        };
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(fakeTabs(plans, &log));
        window.setCommandLine(QString());
        window.Form_Load();
        window.show();
        // Right after start, leaving the first tab is not refused.
        window.sstAdmin->setCurrentIndex(tab);
        QCOMPARE(window.sstAdmin->currentIndex(), tab);
        QVERIFY(script.seen().isEmpty());

        // The user edits a box (its Save marks come on), then the marks the case names stay on.
        auto* box = Control<QLineEdit>(window, QStringLiteral("txtFake%1").arg(tab));
        if (!enabled.isEmpty()) box->setText(QStringLiteral("edited"));
        for (QPushButton* save : window.TabPage(tab)->findChildren<QPushButton*>()) {
            save->setEnabled(enabled.contains(save->objectName()));
        }
        if (!message.isEmpty()) script.answer(Answer::Ok);
        const int other = tab == 5 ? 4 : 5;
        QTest::mouseClick(window.sstAdmin->tabBar(), Qt::LeftButton, {}, window.sstAdmin->tabBar()->tabRect(other).center());
        QVERIFY(script.unexpected().isEmpty());
        if (message.isEmpty()) {
            QVERIFY(script.seen().isEmpty());
            QCOMPARE(window.sstAdmin->currentIndex(), other);
            return;
        }
        QCOMPARE(script.messages(), QStringList{message});
        QCOMPARE(script.seen().first().title, QStringLiteral("Validation"));
        QCOMPARE(script.seen().first().icon, prompt::Icon::None);
        QCOMPARE(script.seen().first().buttons, prompt::Buttons::Ok);
        QCOMPARE(window.sstAdmin->currentIndex(), tab);
        QCOMPARE(box->text(), QStringLiteral("edited"));
        // An index that is no tab's is let through.
        window.sstAdmin_Click(12);
        QCOMPARE(script.seen().size(), 1);
    }

    // The fixed lists, each emptied first; the fonts are the default printer's.
    void fixedLists_data() {
        QTest::addColumn<QStringList>("fonts");
        QTest::newRow("a printer") << QStringList{"Zeta Sans", "Alpha Serif"};
        QTest::newRow("no printer") << QStringList();
    }
    void fixedLists() {
        QFETCH(QStringList, fonts);
        freshDatabase(0);
        QTemporaryDir dir;
        os::PdfFilePrinters printer(fonts.isEmpty() ? QString() : dir.filePath("out.pdf"), fonts);
        os::ScopedPrinters printers(printer);
        QStringList log;
        const QVector<FakeTabPlan> plans = {
            {admin::tab::kSenderService, {}, {}, {"cboSenderConnectionProvider", "cboSendTime"}},
            {admin::tab::kUsers, {}, {}, {"cmbAccessLevel"}},
            {admin::tab::kCoverLetterEmail, {}, {}, {"cboFontSize", "cboFontName"}},
        };
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(fakeTabs(plans, &log));
        window.setCommandLine(QString());
        window.Form_Load();
        QVERIFY(!window.quitRequested());
        QVERIFY(script.seen().isEmpty());
        const auto entries = [&](const char* name) {
            QStringList texts;
            auto* combo = Control<QComboBox>(window, QLatin1String(name));
            for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
            return texts;
        };
        QCOMPARE(entries("cboSenderConnectionProvider"), (QStringList{"SQLITE", "POSTGRESQL"}));
        QCOMPARE(entries("cmbAccessLevel"),
                 (QStringList{"1 - Administrator", "2 - Case Administrator", "3 - Case Manager", "4 - Reporter"}));
        auto* levels = Control<QComboBox>(window, "cmbAccessLevel");
        for (int i = 0; i < 4; ++i) QCOMPARE(levels->itemData(i).toInt(), i + 1);
        const QStringList sizes = entries("cboFontSize");
        QCOMPARE(sizes.size(), 24);
        QCOMPARE(sizes.first(), QStringLiteral("1"));
        QCOMPARE(sizes.last(), QStringLiteral("24"));
        const QStringList hours = entries("cboSendTime");
        QCOMPARE(hours.size(), 25);
        QCOMPARE(hours.mid(0, 3), (QStringList{"", "12:00 AM", "01:00 AM"}));
        QCOMPARE(hours.mid(12, 3), (QStringList{"11:00 AM", "12:00 PM", "01:00 PM"}));
        QCOMPARE(hours.last(), QStringLiteral("11:00 PM"));
        QCOMPARE(entries("cboFontName"), fonts);
    }

    // What no handler of a Part catches ends start-up after its message, with no window left.
    void startUpFailuresEndCleanly_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("the login setting cannot be written") << "setting";
        QTest::newRow("a loader fails") << "loader";
    }
    void startUpFailuresEndCleanly() {
        QFETCH(QString, damage);
        freshDatabase(damage == "setting" ? -1 : 0);
        if (damage == "setting") {
            db_->connection().execute("CREATE TRIGGER NoSettings BEFORE INSERT ON ConfigInfo BEGIN SELECT RAISE(ABORT, 'read only'); END");
        }
        QStringList log;
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(fakeTabs({{admin::tab::kDatabase, {1}, {"btnSaveDatabase"}, {}, damage == "loader"}}, &log));
        window.setCommandLine(QString());
        window.Form_Load();
        QVERIFY(window.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages().size(), 1);
        const QString message = script.messages().first();
        QVERIFY2(message.startsWith(frmAdminSettings::kStartupErrorContext), qPrintable(message));
        QVERIFY2(message.contains(damage == "setting" ? "read only" : " Error Description: No current record."), qPrintable(message));
        QCOMPARE(script.seen().first().title, QStringLiteral("Vantrel"));
        QCOMPARE(admin::data::dbConn().state(), 0);
        QVERIFY(!anyWindowShown());
    }

    // A handler's error is shown in the data procedures' box and the window goes on.
    void handlerErrorsAreShownAndTheWindowGoesOn() {
        ScriptedPrompter script;
        script.answer(Answer::Ok).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        admin::RunHandler(QStringLiteral("cmdReinsSave_Click"), [] { throw Error(91, QStringLiteral("Object variable not set")); });
        admin::RunHandler(QStringLiteral("cmdSave_Click"), [] { throw std::runtime_error("disk full"); });
        bool ran = false;
        admin::RunHandler(QStringLiteral("cmdClear_Click"), [&] { ran = true; });
        QVERIFY(ran);
        QCOMPARE(script.messages(),
                 (QStringList{"Error in cmdReinsSave_Click.  Error Number: 91 Error Description: Object variable not set",
                              "Error in cmdSave_Click.  Error Number: " + QString::number(Error::kGenericFailure) +
                                  " Error Description: disk full"}));
        QCOMPARE(script.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(script.seen().first().title, QStringLiteral("Vantrel"));
    }

    // Help opens the guide beside the program, and nothing when it is missing; About is modal;
    // Close closes the connection.
    void helpAboutAndClose() {
        freshDatabase(0);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener openerScope(opener);
        frmAdminSettings window(QVector<admin::TabFactory>{});
        window.setCommandLine(QString());
        window.Form_Load();
        window.show();
        const QString guide = QDir(db_->folder()).filePath(frmAdminSettings::kUserGuideFile);
        // A guide that no program opens is named to the user, who can open it by hand.
        script.answer(Answer::Ok);
        Control<QAction>(window, "mnuHelp")->trigger();
        QVERIFY(opener.opened().isEmpty());
        QCOMPARE(script.messages(), QStringList{shared::GuideNotOpenedMessage(guide)});
        QVERIFY(script.messages().last().endsWith(QFileInfo(guide).absoluteFilePath()));
        {
            QFile f(guide);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n%%EOF\n");
        }
        Control<QAction>(window, "mnuHelp")->trigger();
        QCOMPARE(opener.opened(), QStringList{QFileInfo(guide).canonicalFilePath()});
        QCOMPARE(script.messages().size(), 1);
        opener.setSucceeds(false);
        script.answer(Answer::Ok);
        Control<QAction>(window, "mnuHelp")->trigger();
        QCOMPARE(script.messages().size(), 2);
        QVERIFY(script.messages().last().startsWith(QStringLiteral("No program of this desktop opened the user guide.")));
        QVERIFY(script.messages().last().endsWith(QFileInfo(guide).absoluteFilePath()));
        QString aboutCaption;
        script.onDialog([&](QObject* d) {
            auto* about = qobject_cast<shared::frmAbout*>(d);
            if (!about) return 0;
            aboutCaption = about->windowTitle();
            about->cmdOK->click();
            return about->result();
        });
        Control<QAction>(window, "mnuAbout")->trigger();
        QVERIFY(aboutCaption.startsWith(QStringLiteral("About Vantrel - ")));
        QCOMPARE(Control<QAction>(window, "mnuHelp")->text(), QStringLiteral("&Vantrel Help"));
        QCOMPARE(Control<QAction>(window, "mnuAbout")->text(), QStringLiteral("&About Vantrel"));
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(admin::data::dbConn().state(), 1);
        Control<QPushButton>(window, "cmdClose")->click();
        QVERIFY(!window.isVisible());
        QCOMPARE(admin::data::dbConn().state(), 0);
    }

    // No prompt or box shows a stored password: the connection string's is hidden at the prompt,
    // and the contact's is asked for in the masked box of the login dialog only.
    void noPromptShowsAStoredPassword() {
        freshDatabase(1);
        addContact(QStringLiteral("dana"), 1, QStringLiteral("Us3r-Secret"));
        const QString secret = QStringLiteral("Db-Secret;42");
        shared::SaveConnectionString(
            QStringLiteral("Provider=PostgreSQL; Server=127.0.0.1; Port=1; Database=v; User ID=u; Password='%1';").arg(secret));
        ScriptedPrompter script;
        // The password box of each login dialog, looked at while the dialog is there.
        QList<QLineEdit::EchoMode> echoes;
        const auto noting = [&echoes](ScriptedPrompter::DialogScript answer) -> ScriptedPrompter::DialogScript {
            return [&echoes, answer](QObject* d) {
                if (auto* dialog = qobject_cast<shared::frmLogin*>(d)) echoes << dialog->txtPassword->echoMode();
                return answer(d);
            };
        };
        // The server's refusal is told first, then the string offered again.
        script.answer(prompt::Answer::Ok)
            .type(db_->connectionString())
            .onDialog(noting(login("dana", "wrong")))
            .onDialog(noting(login("dana", "Us3r-Secret")));
        prompt::ScopedPrompter scope(script);
        frmAdminSettings window(QVector<admin::TabFactory>{});
        window.setCommandLine(QStringLiteral("/u dana"));
        window.Form_Load();
        QVERIFY(!window.quitRequested());
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(script.seen().size() >= 4);
        for (const prompt::Prompt& p : script.seen()) {
            for (const QString& s : {secret, QStringLiteral("Us3r-Secret")}) {
                QVERIFY(!p.text.contains(s) && !p.defaultText.contains(s) && !p.title.contains(s));
            }
        }
        QVERIFY(script.seen().at(0).text.contains(QStringLiteral("Unable to open the database")));
        QVERIFY(script.seen().at(1).defaultText.contains(QStringLiteral("Password=********;")));
        QCOMPARE(echoes, (QList<QLineEdit::EchoMode>{QLineEdit::Password, QLineEdit::Password}));
    }
};

QTEST_MAIN(TestAdminSettings)
#include "tst_admin_settings.moc"
