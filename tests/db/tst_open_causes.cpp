// A start-up that cannot open its database says why before anything is typed: files and folders
// this user may not use (tried as a user of the test's own, since root passes every mode), a full
// disk, and the words of a save that met another program's lock or a full database.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"
#include "shared/ShowError.h"
#include "support/ProgramDatabase.h"
#include "support/ProgramStart.h"

using namespace vantrel;
using prompt::ScriptedPrompter;

namespace {

// The user the starts run as: no owner of anything the test makes.
constexpr uid_t kOtherUid = 65534;
constexpr gid_t kOtherGid = 65534;

// What a start showed, a prompt a line: "box: text" or "input: text", line breaks as "\n".
QStringList seenLines(const ScriptedPrompter& script) {
    QStringList lines;
    for (const prompt::Prompt& p : script.seen()) {
        lines << (p.kind == prompt::Kind::Input ? QStringLiteral("input: ") : QStringLiteral("box: ")) +
                     QString(p.text).replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    }
    return lines;
}

// The child's side: one program started on the folder, every prompt declined.
int startAsChild(const QString& program, const QString& folder) {
    shared::SetProgramFolder(folder);
    ScriptedPrompter script;
    prompt::ScopedPrompter scope(script);
    test::StartProgram(program);
    shared::dbConn().close();
    for (const QString& line : seenLines(script)) std::printf("%s\n", qUtf8Printable(line));
    return 0;
}

// The test's own program, copied where the other user may run it: the checkout it was built in
// may be closed to other users.
QString runnableByOthers() {
    static QTemporaryDir dir;
    static const QString copy = [] {
        const QString to = dir.filePath(QStringLiteral("tst_open_causes"));
        if (!dir.isValid() || !QFile::copy(QCoreApplication::applicationFilePath(), to)) return QString();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
        QFile::setPermissions(to, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        return to;
    }();
    return copy;
}

// A start of the program on the folder as the other user, in a process of its own.
QStringList startAsOtherUser(const QString& program, const QString& folder, const QString& home) {
    QProcess child;
    child.setWorkingDirectory(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGid) != 0 || ::setuid(kOtherUid) != 0) ::_exit(97);
    });
    child.start(runnableByOthers(), {QStringLiteral("--start"), program, folder});
    if (!child.waitForStarted()) return {QStringLiteral("(not started) ") + child.errorString()};
    if (!child.waitForFinished(120000)) return {QStringLiteral("(no end)")};
    if (child.exitCode() != 0) return {QStringLiteral("(failed %1) ").arg(child.exitCode()) + QString::fromUtf8(child.readAllStandardError())};
    return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

void setMode(const QString& path, int mode) {
    QVERIFY2(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0, qPrintable(path));
}

// A tmpfs of the test's own, filled to its last block: unmounted when it goes.
class FullDisk {
public:
    explicit FullDisk(const QString& at, qint64 bytes) : at_(at) {
        QDir().mkpath(at);
        const QByteArray options = "size=" + QByteArray::number((bytes + 4095) / 4096 * 4096);
        mounted_ = ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(QFile::encodeName(at_).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool mounted() const { return mounted_; }
    void fill() {
        QFile filler(QDir(at_).filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QString at_;
    bool mounted_ = false;
};

}  // namespace

class TestOpenCauses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (::geteuid() != 0) QSKIP("The starts run as another user, which only root can switch to.");
    }

    // Each program, started by a user who may not use what the installation holds, names the file
    // or folder and why, in a box before any prompt for a string.
    void toldAtStart_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("said");  // the reason, %1 the program folder
        const QList<std::pair<const char*, QString>> settings = {
            {"file read-only", QStringLiteral("The database file %1/Database/Vantrel.db can be read but not written by your user account")},
            {"working file read-only", QStringLiteral("The database's working file %1/Database/Vantrel.db-shm cannot be written by your user account")},
            {"folder read-only", QStringLiteral("The folder %1/Database cannot be written by your user account")},
            {"folder closed", QStringLiteral("The folder %1/Database cannot be entered (permission denied), so the database file %1/Database/Vantrel.db cannot be read.")},
            {"config unreadable", QStringLiteral("The settings file %1/config.xml cannot be read: permission denied.")},
        };
        for (const char* program : {"console", "admin", "reports"}) {
            for (const auto& [setting, said] : settings) {
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(program), QLatin1String(setting))))
                    << QString::fromLatin1(program) << QString::fromLatin1(setting) << said;
            }
        }
    }
    void toldAtStart() {
        QFETCH(QString, program);
        QFETCH(QString, setting);
        QFETCH(QString, said);
        test::ProgramDatabase db(QStringLiteral("sqlite"));
        const QString folder = db.folder();
        const QString database = folder + QStringLiteral("/Database");
        const QString file = database + QStringLiteral("/Vantrel.db");
        QTemporaryDir home;
        setMode(home.path(), 0777);
        setMode(folder, 0755);
        setMode(folder + QStringLiteral("/config.xml"), setting == QLatin1String("config unreadable") ? 0600 : 0644);
        setMode(database, setting == QLatin1String("folder closed")     ? 0700
                          : setting == QLatin1String("folder read-only") ? 0755
                                                                          : 0777);
        setMode(file, setting == QLatin1String("file read-only") ? 0644 : 0666);
        if (setting == QLatin1String("working file read-only")) {
            // The test's connection keeps the working files while the start runs.
            db.connection().query(QStringLiteral("SELECT count(*) FROM ConfigInfo"));
            QVERIFY(QFileInfo::exists(file + QStringLiteral("-shm")));
            setMode(file + QStringLiteral("-wal"), 0666);
            setMode(file + QStringLiteral("-shm"), 0644);
        } else {
            db.connection().close();
            QVERIFY(!QFileInfo::exists(file + QStringLiteral("-shm")));
        }

        const QStringList seen = startAsOtherUser(program, folder, home.path());
        QVERIFY2(!seen.isEmpty() && seen.first().startsWith(QLatin1String("box: ")), qPrintable(seen.join(u'\n')));
        QVERIFY2(seen.first().contains(said.arg(folder)), qPrintable(seen.join(u'\n')));
        QVERIFY2(seen.first().contains(QLatin1String("Ask the administrator of this computer")), qPrintable(seen.first()));
        for (const char* driverWords : {"readonly", "does not exist", "unable to open", "Unable to connect to the database"}) {
            QVERIFY2(!seen.first().contains(QLatin1String(driverWords)), qPrintable(seen.first()));
        }
        // A string typed now could not be kept in a settings file that cannot be read: no prompt.
        const bool prompts = program != QLatin1String("reports") && setting != QLatin1String("config unreadable");
        QCOMPARE(seen.size(), prompts ? 2 : 1);
        if (prompts) QVERIFY2(seen.at(1).startsWith(QLatin1String("input: Unable to connect to the database.")), qPrintable(seen.at(1)));
        // Nothing of the user's was written into the installation.
        QVERIFY(QFileInfo(folder + QStringLiteral("/config.xml")).ownerId() == 0);
    }

    // The database on a disk without room: the start says the disk is full, not that the string
    // is wrong.
    void fullDiskTold_data() {
        QTest::addColumn<QString>("program");
        for (const char* program : {"console", "admin", "reports"}) QTest::newRow(program) << QString::fromLatin1(program);
    }
    void fullDiskTold() {
        QFETCH(QString, program);
        test::ProgramDatabase db(QStringLiteral("sqlite"));
        db.connection().close();
        const QString source = db.folder() + QStringLiteral("/Database/Vantrel.db");
        const QString mountPoint = db.folder() + QStringLiteral("/full");
        FullDisk disk(mountPoint, QFileInfo(source).size() + 64 * 1024);
        if (!disk.mounted()) QSKIP("No tmpfs of the test's own can be mounted here.");
        const QString file = mountPoint + QStringLiteral("/Vantrel.db");
        QVERIFY(QFile::copy(source, file));
        disk.fill();
        shared::SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=%1;").arg(db::ConnectionString::quote(file)));

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::StartProgram(program);
        shared::dbConn().close();
        const QStringList seen = seenLines(script);
        QVERIFY2(!seen.isEmpty() && seen.first().startsWith(QLatin1String("box: ")), qPrintable(seen.join(u'\n')));
        QVERIFY2(seen.first().contains(QStringLiteral("The disk that holds the database file %1 is full").arg(file)),
                 qPrintable(seen.first()));
        QVERIFY2(!seen.first().contains(QLatin1String("I/O")), qPrintable(seen.first()));
    }

    // A save that meets another program's write, or a database that is full, says so in plain words
    // without the engine's number; other errors keep theirs.
    void saveFailureWords_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("notSaid");
        for (const QString& engine : test::Engines()) {
            test::EngineRow(engine, "held lock") << QStringLiteral("held lock") << shared::kHeldByAnotherProgramText
                                                << QStringLiteral("locked");
            test::EngineRow(engine, "other error") << QStringLiteral("other error") << QStringLiteral("Saving: ")
                                                  << shared::kHeldByAnotherProgramText;
        }
        test::EngineRow(QStringLiteral("sqlite"), "full") << QStringLiteral("full") << shared::kDiskFullText
                                                          << QStringLiteral("13");
    }
    void saveFailureWords() {
        QFETCH(QString, engine);
        QFETCH(QString, failure);
        QFETCH(QString, said);
        QFETCH(QString, notSaid);
        test::TestDatabase held(engine);
        db::Connection& holder = held.connection();
        db::Connection saver;
        saver.open(held.connectionString(), held.folder());
        const bool sqlite = engine == QLatin1String("sqlite");
        const QString write = QStringLiteral("UPDATE ConfigInfo SET LongValue = 1 WHERE ConfigKey = 'LoginScreenEnabled'");
        if (failure == QLatin1String("held lock")) {
            // The other program holds its write open; the wait is cut short here, as the timeout would end it.
            holder.executeRaw(sqlite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
            holder.executeRaw(write);
            if (sqlite) {
                saver.query(QStringLiteral("PRAGMA busy_timeout = 0"));
            } else {
                saver.executeRaw(QStringLiteral("SET lock_timeout = '100ms'"));
            }
        } else if (failure == QLatin1String("full")) {
            const int pages = saver.query(QStringLiteral("PRAGMA page_count")).value(0).toInt();
            saver.query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        }
        QString shown;
        try {
            if (failure == QLatin1String("full")) {
                saver.execute(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES ('Filler', ?)"),
                              {QString(200000, u'x')});
            } else if (failure == QLatin1String("other error")) {
                saver.executeRaw(QStringLiteral("UPDATE NoSuchTable SET x = 1"));
            } else {
                saver.executeRaw(write);
            }
            QFAIL("the save went through");
        } catch (const Error& e) {
            ScriptedPrompter script;
            script.answer(prompt::Answer::Ok);
            prompt::ScopedPrompter scope(script);
            shared::ShowError(QStringLiteral("Saving"), e);
            QCOMPARE(script.messages().size(), 1);
            shown = script.messages().first();
            if (failure == QLatin1String("other error")) QVERIFY2(shown.startsWith(QStringLiteral("Saving: %1\r\n").arg(e.number())), qPrintable(shown));
        }
        if (failure == QLatin1String("held lock")) holder.executeRaw(QStringLiteral("ROLLBACK"));
        QVERIFY2(shown.contains(said), qPrintable(shown));
        QVERIFY2(!shown.contains(notSaid), qPrintable(shown));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) return startAsChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    TestOpenCauses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_open_causes.moc"
