/*
 * Exercises the configuration module against real files in temporary folders. It covers the
 * default document written when none exists, reading and saving the connection string and the case
 * window's settings, and what rewrites keep: encodings, other elements, owner, group, mode and
 * symbolic links. Helpers read and write raw bytes, build installation documents, stat a path
 * without following links, and drain inotify events, so tests can compare exact bytes and watch
 * each step of a write. Tests that give a file to another user or act as one skip unless the
 * process can. One test changes the umask and another the environment, and each restores them
 * before its comparisons.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "support/OtherUser.h"

using namespace vantrel;
using namespace vantrel::shared;

namespace {
// Returns an empty array when the file can't be opened, so a missing file reads the same as an
// empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
// A failed QVERIFY here returns from this helper only; the calling test goes on after it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A setting's text as another XML reader finds it, which goes by the declared encoding.
QString settingAsOthersReadIt(const QString& path, const QString& id) {
    // QXmlStreamReader follows the encoding declaration and a byte order mark, so this reads the
    // text as a standard reader would, independent of the config module's own reading.
    QXmlStreamReader xml(readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Setting") &&
            xml.attributes().value("id") == id) {
            return xml.readElementText();
        }
    }
    // With no matching element this returns an empty string, or the parse error so that a broken
    // encoding fails the comparison with its reason.
    return xml.hasError() ? QStringLiteral("error: ") + xml.errorString() : QString();
}

// lstat, so a symbolic link reports its own mode and not its target's. A failed call leaves
// st_mode at 0, and every mode check then fails.
struct stat statOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) info.st_mode = 0;
    return info;
}

// A document of the installation with the case window's settings as given (none: no Settings).
QByteArray installedDocument(const QList<QPair<QString, QString>>& settings) {
    // CRLF line ends and tab indents; the connection element is the same in every document built
    // here.
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<Application id=\"Vantrel Console\">\r\n\t<Database>\r\n"
                      "\t\t<Connection id=\"Vantrel\">Provider=SQLite; Data Source=Database/Vantrel.db;</Connection>\r\n"
                      "\t</Database>\r\n";
    // An empty list leaves out the Settings element itself, for an installation that lacks every
    // setting.
    if (!settings.isEmpty()) {
        text += "\t<Settings>\r\n";
        // Ids and values are written unescaped, so they must not hold markup characters.
        for (const auto& [id, value] : settings) text += "\t\t<Setting id=\"" + id.toUtf8() + "\">" + value.toUtf8() + "</Setting>\r\n";
        text += "\t</Settings>\r\n";
    }
    return text + "</Application>\r\n";
}

// ReadSettings returns its values in this order in the tests below.
const QStringList kSettingIds = {"WindowState", "CustomFields", "ViewImage", "ViewSent", "ViewReceived"};
// The same values that defaultDocumentIsWrittenWhenMissing expects in a fresh document.
const QList<QPair<QString, QString>> kDefaultSettings = {
    {"WindowState", "0"}, {"CustomFields", "1"}, {"ViewImage", "1"}, {"ViewSent", "1"}, {"ViewReceived", "1"}};

// The events a directory watch has gathered for one name, in order.
QList<quint32> eventsFor(int watch, const QByteArray& name) {
    QList<quint32> events;
    // Aligned for inotify_event, because records are read in place from the buffer.
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    // The watch is non-blocking, so read fails once the queue is empty and the loop ends. Events
    // read here are gone from the queue, which keeps one step's events apart from the next.
    while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Events for other names are skipped. A kept event is reduced to the three watched
            // bits, so it compares equal to a single flag.
            if (event->len > 0 && name == event->name) events << (event->mask & (IN_CREATE | IN_MOVED_TO | IN_ATTRIB));
            // Each record is a header followed by len bytes of name, so stepping by both reaches
            // the next record.
            p += sizeof(inotify_event) + event->len;
        }
    }
    return events;
}
}  // namespace

// Each test works in its own QTemporaryDir, which is removed when the test ends.
class TestSharedConfig : public QObject {
    Q_OBJECT
private slots:
    void defaultDocumentIsWrittenWhenMissing() {
        QTemporaryDir dir;
        EnsureConfigFile(dir.path());
        const QString path = dir.filePath("config.xml");
        QVERIFY(QFile::exists(path));
        QCOMPARE(GetConnectionString(dir.path()), kDefaultConnectionString);
        const QStringList ids = {"WindowState", "CustomFields", "ViewImage", "ViewSent", "ViewReceived"};
        const QStringList values = {"0", "1", "1", "1", "1"};
        // Reads each id through its XPath and expects the default values in the same order.
        for (int i = 0; i < ids.size(); ++i) QCOMPARE(ReadConfigValue(dir.path(), SettingXPath(ids[i])), values[i]);
        // It holds a connection string, so nobody but the owner and group may read it.
        QVERIFY(!(QFile::permissions(path) & QFileDevice::ReadOther));
    }

    void defaultTextIsThirteenLinesWithCrLf() {
        const QString text = DefaultConfigText();
        // Thirteen CRLF pairs, with the last line ending in one too.
        QCOMPARE(text.count(QStringLiteral("\r\n")), 13);
        QVERIFY(text.endsWith(QStringLiteral("</Application>\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n\t\t<Connection id=\"Vantrel\">Provider=SQLite; "
                                             "Data Source=Database/Vantrel.db;</Connection>\r\n")));
    }

    void existingFileIsLeftUntouched() {
        QTemporaryDir dir;
        // Not the default layout: no line breaks and an extra element, so any rewrite would change
        // the bytes.
        const QByteArray custom =
            "<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">"
            "Provider=PostgreSQL; Server=db;</Connection></Database><Extra a=\"1\"/></Application>";
        writeAll(dir.filePath("config.xml"), custom);
        EnsureConfigFile(dir.path());
        QCOMPARE(readAll(dir.filePath("config.xml")), custom);
    }

    // Each content makes GetConnectionString find nothing: no file, a truncated document, a root
    // with another id, or no Connection element.
    void unreadableDocumentsReadAsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("malformed") << QByteArray("<Application id=\"Vantrel Console\"><Database>");
        QTest::newRow("other root id")
            << QByteArray("<Application id=\"Other\"><Database><Connection id=\"Vantrel\">x</Connection></Database></Application>");
        QTest::newRow("no connection element")
            << QByteArray("<Application id=\"Vantrel Console\"><Database/></Application>");
    }
    void unreadableDocumentsReadAsEmpty() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        // Empty content means no file is written.
        if (!content.isEmpty()) writeAll(dir.filePath("config.xml"), content);
        QCOMPARE(GetConnectionString(dir.path()), QString());
    }

    // The same four documents: what can't be read must not be saved into.
    void savingIntoABadDocumentFailsAndKeepsIt_data() { unreadableDocumentsReadAsEmpty_data(); }
    void savingIntoABadDocumentFailsAndKeepsIt() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.xml");
        if (!content.isEmpty()) writeAll(path, content);
        QVERIFY_THROWS_EXCEPTION(Error, SaveConnectionString("Provider=SQLite; Data Source=x.db;", dir.path()));
        // The failed save leaves the bytes as they were and makes no file where there was none.
        QCOMPARE(readAll(path), content);
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    void connectionStringsRoundTripUnchanged_data() {
        QTest::addColumn<QString>("value");
        // The rows cover leading and trailing blanks, markup characters, non-ASCII text, text that
        // looks like tags, and blanks alone. Each must come back exactly as saved.
        QTest::newRow("blanks kept") << "  Provider=SQLite; Data Source=a.db;  ";
        QTest::newRow("markup characters") << "Provider=PostgreSQL; Password=a<b&c>\"d'e;";
        QTest::newRow("non-ascii") << "Provider=SQLite; Data Source=Données/Łódź.db;";
        QTest::newRow("element text") << "</Connection><Settings>";
        QTest::newRow("only blanks") << "   ";
    }
    void connectionStringsRoundTripUnchanged() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        EnsureConfigFile(dir.path());
        SaveConnectionString(value, dir.path());
        QCOMPARE(GetConnectionString(dir.path()), value);
        // A setting read after the save shows that the rest of the default document survived the
        // rewrite.
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewReceived")), QStringLiteral("1"));
        QVERIFY(!(QFile::permissions(dir.filePath("config.xml")) & QFileDevice::ReadOther));
    }

    // Whatever the umask, the file has its narrow mode from the moment it bears its name: it
    // appears whole in one step, and no change of mode follows under that name.
    void fileIsNeverVisibleWithWiderPermissions() {
        QTemporaryDir dir;
        // Non-blocking, so eventsFor returns as soon as the queue is empty.
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) >= 0);
        // With a umask of 0, a file created with a wide mode would keep that mode, so the narrow
        // mode must be given at creation. The old mask is restored before any check can fail.
        const mode_t umask = ::umask(0);
        EnsureConfigFile(dir.path());
        const QList<quint32> created = eventsFor(watch, "config.xml");
        SaveConnectionString("Provider=PostgreSQL; Password=p;", dir.path());
        const QList<quint32> replaced = eventsFor(watch, "config.xml");
        ::umask(umask);
        ::close(watch);
        for (const QList<quint32>& events : {created, replaced}) {
            // One event per step, a create or a rename into place. A chmod or chown under the name
            // after it appeared would add an IN_ATTRIB event.
            QCOMPARE(events.size(), 1);
            QVERIFY(events.first() == IN_CREATE || events.first() == IN_MOVED_TO);
        }
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("config.xml")).constData(), &info), 0);
        // 0640: owner reads and writes, group reads, others get nothing.
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    // Saving writes UTF-8; a file read from another encoding gets the declaration that matches,
    // so its text survives any number of saves.
    void textOfOtherEncodingsSurvivesSaves_data() {
        QTest::addColumn<QByteArray>("bytes");
        // One document with an encoding placeholder, encoded three ways. The word café needs a
        // non-ASCII character in each encoding.
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"%1\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">"
            "old</Connection></Database><Settings><Setting id=\"ViewSent\">café</Setting><Setting id=\"ViewImage\">1"
            "</Setting></Settings></Application>");
        QTest::newRow("latin-1") << QStringEncoder(QStringEncoder::Latin1).encode(text.arg("ISO-8859-1")).operator QByteArray();
        // UTF-16 little-endian with a byte order mark, declared as UTF-16.
        QTest::newRow("UTF-16 with its mark")
            << QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text.arg("UTF-16")).operator QByteArray();
        QTest::newRow("UTF-8") << text.arg("UTF-8").toUtf8();
    }
    void textOfOtherEncodingsSurvivesSaves() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeAll(dir.filePath("config.xml"), bytes);
        // Read before any save, to check that the declared encoding is followed.
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewSent")), QStringLiteral("café"));
        SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=Crème/Łódź.db;"), dir.path());
        // Two saves, each with non-ASCII text, one to the connection string and one to a setting.
        WriteConfigValue(dir.path(), SettingXPath("ViewImage"), QStringLiteral("ñ"));
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewSent")), QStringLiteral("café"));
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewImage")), QStringLiteral("ñ"));
        // A standard reader must agree after the saves, so the declaration written has to match
        // the bytes.
        QCOMPARE(settingAsOthersReadIt(dir.filePath("config.xml"), "ViewSent"), QStringLiteral("café"));
        QCOMPARE(GetConnectionString(dir.path()), QStringLiteral("Provider=SQLite; Data Source=Crème/Łódź.db;"));
    }

    void savingKeepsOtherElements() {
        QTemporaryDir dir;
        writeAll(dir.filePath("config.xml"),
                 "<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">"
                 "old</Connection></Database><Settings><Setting id=\"ViewSent\">0</Setting></Settings>"
                 "<Extra a=\"1\">kept</Extra></Application>");
        SaveConnectionString("new", dir.path());
        QCOMPARE(GetConnectionString(dir.path()), QStringLiteral("new"));
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewSent")), QStringLiteral("0"));
        // The extra element is kept with its attribute and its text.
        QCOMPARE(ReadConfigValue(dir.path(), "/Application/Extra[@a='1']"), QStringLiteral("kept"));
    }

    // A rewrite keeps the file as the administrator set it up: its owner, its group and its mode,
    // except that nobody outside them may read the connection string.
    void rewriteKeepsOwnerGroupAndMode_data() {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("otherGroup");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kept");
        QTest::newRow("the owner's and its group's") << false << false << 0640 << 0640;
        QTest::newRow("group-writable") << false << true << 0660 << 0660;
        QTest::newRow("the owner's alone") << false << false << 0600 << 0600;
        // Only the others' read bit is taken away: 0644 becomes 0640, and the other rows' modes
        // are kept as they are.
        QTest::newRow("readable by everybody") << false << false << 0644 << 0640;
        QTest::newRow("another user's, rewritten by root") << true << true << 0660 << 0660;
    }
    void rewriteKeepsOwnerGroupAndMode() {
        QFETCH(bool, otherOwner);
        QFETCH(bool, otherGroup);
        QFETCH(int, mode);
        QFETCH(int, kept);
        // Rows that give the file to another user or group need a process that can.
        if ((otherOwner || otherGroup) && !test::CanActAsOtherUser()) QSKIP("only root can give a file to another user");
        QTemporaryDir dir;
        const QString path = dir.filePath("config.xml");
        EnsureConfigFile(dir.path());
        const QByteArray name = QFile::encodeName(path);
        // The owner and group the file got at creation, used where the row doesn't ask for
        // another.
        const struct stat before = statOf(path);
        const uid_t owner = otherOwner ? test::kOtherUser : before.st_uid;
        const gid_t group = otherGroup ? test::kOtherGroup : before.st_gid;
        QCOMPARE(::chown(name.constData(), owner, group), 0);
        // chown and then chmod set the state that the rewrite must keep.
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        SaveConnectionString("Provider=PostgreSQL; Password=new;", dir.path());
        QCOMPARE(GetConnectionString(dir.path()), QStringLiteral("Provider=PostgreSQL; Password=new;"));
        const struct stat after = statOf(path);
        QCOMPARE(after.st_uid, owner);
        QCOMPARE(after.st_gid, group);
        QCOMPARE(int(after.st_mode & 07777), kept);
        // Nothing of the write is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"config.xml"});
    }

    // A member of the file's group who may write the file but not its folder still saves, and the
    // file stays the administrator's.
    void groupMemberRewritesInPlace() {
        if (!test::CanActAsOtherUser()) QSKIP("only root can act as another user");
        QTemporaryDir dir;
        // The folder is 0755, so the group can't create or rename entries in it. The group member
        // can only write the existing file in place.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
        const QString path = dir.filePath("config.xml");
        EnsureConfigFile(dir.path());
        const QByteArray name = QFile::encodeName(path);
        // Root owns the file and the other group may write it through mode 0660.
        QCOMPARE(::chown(name.constData(), 0, test::kOtherGroup), 0);
        QCOMPARE(::chmod(name.constData(), 0660), 0);
        const QString folder = dir.path();
        // AsOtherUser runs the lambda as the other user and returns its int. An Error is turned
        // into 1, so the outcome is read from saved.
        const int saved = test::AsOtherUser([&] {
            try {
                SaveConnectionString("Provider=SQLite; Data Source=Shared/Vantrel.db;", folder);
                return 0;
            } catch (const Error&) {
                return 1;
            }
        });
        QCOMPARE(saved, 0);
        QCOMPARE(GetConnectionString(dir.path()), QStringLiteral("Provider=SQLite; Data Source=Shared/Vantrel.db;"));
        const struct stat after = statOf(path);
        // Owner, group and mode are unchanged, so the file was rewritten in place and not
        // replaced.
        QCOMPARE(after.st_uid, uid_t(0));
        QCOMPARE(after.st_gid, test::kOtherGroup);
        QCOMPARE(int(after.st_mode & 07777), 0660);
        // A setting the save didn't touch is still there.
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewReceived")), QStringLiteral("1"));
    }

    // A symbolic link in the file's place is refused, saying so, whether it names a file or
    // nothing; the file it names is left as it was.
    void rewriteNeverFollowsALink_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("link to another file") << true;
        QTest::newRow("link to nothing") << false;
    }
    void rewriteNeverFollowsALink() {
        QFETCH(bool, targetExists);
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("victim.xml");
        const QByteArray victim = installedDocument(kDefaultSettings);
        if (targetExists) {
            writeAll(target, victim);
            // Mode 0604 is checked afterwards, so a chmod through the link would show.
            QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        }
        const QString path = dir.filePath("config.xml");
        // On this platform QFile::link makes a symbolic link.
        QVERIFY(QFile::link(target, path));
        try {
            // A link to a file is tried with a save. A link to nothing is tried with
            // EnsureConfigFile, since a missing target looks like a missing file.
            if (targetExists) SaveConnectionString("Provider=PostgreSQL; Password=secret;", dir.path());
            else EnsureConfigFile(dir.path());
            QFAIL("the link was written through");
        } catch (const Error& e) {
            // The error must name the path and say it is a symbolic link.
            QVERIFY2(e.description().contains(path) && e.description().contains("symbolic link"), qPrintable(e.description()));
        }
        QVERIFY(QFileInfo(path).isSymLink());
        // A dangling link's target must still not exist afterwards.
        QCOMPARE(QFileInfo::exists(target), targetExists);
        if (targetExists) {
            QCOMPARE(readAll(target), victim);
            QCOMPARE(int(statOf(target).st_mode & 07777), 0604);
        }
    }

    // The case window's settings as a user has them: the user's own over the installation's.
    void userSettingsReadOverTheFolder_data() {
        QTest::addColumn<QByteArray>("installed");
        QTest::addColumn<QByteArray>("own");  // empty: the user has no file
        QTest::addColumn<QVector<int>>("values");
        QTest::addColumn<QString>("error");
        const QByteArray all = installedDocument(kDefaultSettings);
        QTest::newRow("no file of the user's") << all << QByteArray() << QVector<int>{0, 1, 1, 1, 1} << QString();
        // The user's file sets two ids and the installation gives the other three: {2, 1, 1, 0,
        // 1}.
        QTest::newRow("the user's own values")
            << all << installedDocument({{"ViewSent", "0"}, {"WindowState", "2"}}) << QVector<int>{2, 1, 1, 0, 1} << QString();
        QTest::newRow("settings the installation lacks")
            << installedDocument({}) << installedDocument(kDefaultSettings) << QVector<int>{0, 1, 1, 1, 1} << QString();
        // WindowState comes from the installation (2) and CustomFields from the user (0).
        // ViewImage is in neither file, so reading stops with two values and why holds the error.
        QTest::newRow("a setting in neither")
            << installedDocument({{"WindowState", "2"}}) << installedDocument({{"CustomFields", "0"}}) << QVector<int>{2, 0}
            << QString("Object variable or With block variable not set");
        // ViewImage is x, so reading stops after the first two ids and why says Type mismatch.
        QTest::newRow("the user's value is no number")
            << all << installedDocument({{"ViewImage", "x"}}) << QVector<int>{0, 1} << QString("Type mismatch");
        // An unparsable user file gives no values, and why names settings.xml.
        QTest::newRow("the user's file is no XML") << all << QByteArray("<Application") << QVector<int>{} << QString("settings.xml");
    }
    void userSettingsReadOverTheFolder() {
        QFETCH(QByteArray, installed);
        QFETCH(QByteArray, own);
        QFETCH(QVector<int>, values);
        QFETCH(QString, error);
        QTemporaryDir program;
        QTemporaryDir user;
        writeAll(program.filePath("config.xml"), installed);
        if (!own.isEmpty()) writeAll(user.filePath(kUserSettingsFileName), own);
        QString why;
        // ReadSettings returns the values read in kSettingIds order and fills why when it stops
        // early.
        QCOMPARE(ReadSettings(program.path(), user.path(), kSettingIds, why), values);
        // why must be empty on success; otherwise it must contain the expected text.
        QVERIFY2(error.isEmpty() ? why.isEmpty() : why.contains(error), qPrintable(why));
    }

    // Written into the user's own file, made with its folder for the user alone; the installation's
    // file is never touched, and a setting neither holds is never made.
    void userSettingsAreWrittenForTheUserAlone() {
        QTemporaryDir program;
        QTemporaryDir base;
        // Two folder levels under base that don't exist yet, so WriteSettings must create both.
        const QString user = QDir(base.path()).filePath("config/VantrelConsole");
        const QByteArray installed = installedDocument(kDefaultSettings);
        writeAll(program.filePath("config.xml"), installed);
        // The installation's file is read-only, so any write to it would fail.
        QVERIFY(QFile::setPermissions(program.filePath("config.xml"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        WriteSettings(program.path(), user, {{"WindowState", "2"}, {"ViewReceived", "0"}});
        // The second write adds to the first: WindowState 2 and ViewReceived 0 stay, and ViewSent
        // 0 joins them, giving {2, 1, 1, 0, 0}.
        WriteSettings(program.path(), user, {{"ViewSent", "0"}});
        QCOMPARE(readAll(program.filePath("config.xml")), installed);
        QString why;
        QCOMPARE(ReadSettings(program.path(), user, kSettingIds, why), (QVector<int>{2, 1, 1, 0, 0}));
        QVERIFY(why.isEmpty());
        QCOMPARE(int(statOf(QDir(user).filePath(kUserSettingsFileName)).st_mode & 07777), 0600);
        // Both folders that were created get 0700.
        for (const QString& folder : {user, QDir(base.path()).filePath("config")}) QCOMPARE(int(statOf(folder).st_mode & 07777), 0700);

        // A file of the user's that is no settings document is made anew.
        writeAll(QDir(user).filePath(kUserSettingsFileName), "garbage");
        WriteSettings(program.path(), user, {{"CustomFields", "0"}});
        // The file made anew holds only CustomFields 0, and the other values come from the
        // installation, so the earlier user values are gone.
        QCOMPARE(ReadSettings(program.path(), user, kSettingIds, why), (QVector<int>{0, 0, 1, 1, 1}));

        // The installation now has no Settings element.
        writeAll(program.filePath("config.xml"), installedDocument({}));
        QTemporaryDir fresh;
        try {
            WriteSettings(program.path(), fresh.path(), {{"WindowState", "2"}});
            QFAIL("a setting the installation lacks was made");
        } catch (const Error& e) {
            QVERIFY2(e.description().contains("has no element"), qPrintable(e.description()));
        }
        // The refused write leaves no user file behind.
        QVERIFY(!QFile::exists(fresh.filePath(kUserSettingsFileName)));
    }

    // The user's folder is the desktop's configuration folder for the user, else ~/.config.
    void userFolderFollowsTheDesktop_data() {
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << QByteArray("/srv/home/ann/.cfg") << "/srv/home/ann/.cfg/VantrelConsole";
        QTest::newRow("unset") << QByteArray() << "/home/ann/.config/VantrelConsole";
        // A relative XDG_CONFIG_HOME is ignored, as the base directory rules require, and
        // HOME/.config is used.
        QTest::newRow("relative, so no base folder") << QByteArray("cfg") << "/home/ann/.config/VantrelConsole";
    }
    void userFolderFollowsTheDesktop() {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, expected);
        // Both variables are saved and put back before the comparison.
        const QByteArray home = qgetenv("HOME"), before = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", "/home/ann");
        if (configHome.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", configHome);
        const QString folder = UserFolder();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", before);
        QCOMPARE(folder, expected);
    }

    void unwritableFolderRaises() {
        QTemporaryDir dir;
        // A folder path that doesn't exist must raise an Error, not fail silently.
        QVERIFY_THROWS_EXCEPTION(Error, EnsureConfigFile(dir.filePath("no/such/folder")));
    }
};

// A core application without a GUI; these tests use no widgets.
QTEST_GUILESS_MAIN(TestSharedConfig)
#include "tst_shared_config.moc"
