#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "shared/ConfigFile.h"

using namespace vantrel;
using namespace vantrel::shared;

namespace {
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A setting's text as another XML reader finds it, which goes by the declared encoding.
QString settingAsOthersReadIt(const QString& path, const QString& id) {
    QXmlStreamReader xml(readAll(path));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Setting") &&
            xml.attributes().value("id") == id) {
            return xml.readElementText();
        }
    }
    return xml.hasError() ? QStringLiteral("error: ") + xml.errorString() : QString();
}

// The events a directory watch has gathered for one name, in order.
QList<quint32> eventsFor(int watch, const QByteArray& name) {
    QList<quint32> events;
    alignas(inotify_event) char buffer[8192];
    ssize_t n;
    while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0 && name == event->name) events << (event->mask & (IN_CREATE | IN_MOVED_TO | IN_ATTRIB));
            p += sizeof(inotify_event) + event->len;
        }
    }
    return events;
}
}  // namespace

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
        for (int i = 0; i < ids.size(); ++i) QCOMPARE(ReadConfigValue(dir.path(), SettingXPath(ids[i])), values[i]);
        // It holds a connection string, so nobody but the owner and group may read it.
        QVERIFY(!(QFile::permissions(path) & QFileDevice::ReadOther));
    }

    void defaultTextIsThirteenLinesWithCrLf() {
        const QString text = DefaultConfigText();
        QCOMPARE(text.count(QStringLiteral("\r\n")), 13);
        QVERIFY(text.endsWith(QStringLiteral("</Application>\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\n\t\t<Connection id=\"Vantrel\">Provider=SQLite; "
                                             "Data Source=Database/Vantrel.db;</Connection>\r\n")));
    }

    void existingFileIsLeftUntouched() {
        QTemporaryDir dir;
        const QByteArray custom =
            "<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">"
            "Provider=PostgreSQL; Server=db;</Connection></Database><Extra a=\"1\"/></Application>";
        writeAll(dir.filePath("config.xml"), custom);
        EnsureConfigFile(dir.path());
        QCOMPARE(readAll(dir.filePath("config.xml")), custom);
    }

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
        if (!content.isEmpty()) writeAll(dir.filePath("config.xml"), content);
        QCOMPARE(GetConnectionString(dir.path()), QString());
    }

    void savingIntoABadDocumentFailsAndKeepsIt_data() { unreadableDocumentsReadAsEmpty_data(); }
    void savingIntoABadDocumentFailsAndKeepsIt() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("config.xml");
        if (!content.isEmpty()) writeAll(path, content);
        QVERIFY_THROWS_EXCEPTION(Error, SaveConnectionString("Provider=SQLite; Data Source=x.db;", dir.path()));
        QCOMPARE(readAll(path), content);
        QCOMPARE(QFile::exists(path), !content.isEmpty());
    }

    void connectionStringsRoundTripUnchanged_data() {
        QTest::addColumn<QString>("value");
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
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewReceived")), QStringLiteral("1"));
        QVERIFY(!(QFile::permissions(dir.filePath("config.xml")) & QFileDevice::ReadOther));
    }

    // Whatever the umask, the file has its narrow mode from the moment it bears its name: it
    // appears whole in one step, and no change of mode follows under that name.
    void fileIsNeverVisibleWithWiderPermissions() {
        QTemporaryDir dir;
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) >= 0);
        const mode_t umask = ::umask(0);
        EnsureConfigFile(dir.path());
        const QList<quint32> created = eventsFor(watch, "config.xml");
        SaveConnectionString("Provider=PostgreSQL; Password=p;", dir.path());
        const QList<quint32> replaced = eventsFor(watch, "config.xml");
        ::umask(umask);
        ::close(watch);
        for (const QList<quint32>& events : {created, replaced}) {
            QCOMPARE(events.size(), 1);
            QVERIFY(events.first() == IN_CREATE || events.first() == IN_MOVED_TO);
        }
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("config.xml")).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    // Saving writes UTF-8; a file read from another encoding gets the declaration that matches,
    // so its text survives any number of saves.
    void textOfOtherEncodingsSurvivesSaves_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"%1\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">"
            "old</Connection></Database><Settings><Setting id=\"ViewSent\">café</Setting><Setting id=\"ViewImage\">1"
            "</Setting></Settings></Application>");
        QTest::newRow("latin-1") << QStringEncoder(QStringEncoder::Latin1).encode(text.arg("ISO-8859-1")).operator QByteArray();
        QTest::newRow("UTF-16 with its mark")
            << QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom).encode(text.arg("UTF-16")).operator QByteArray();
        QTest::newRow("UTF-8") << text.arg("UTF-8").toUtf8();
    }
    void textOfOtherEncodingsSurvivesSaves() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        writeAll(dir.filePath("config.xml"), bytes);
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewSent")), QStringLiteral("café"));
        SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=Crème/Łódź.db;"), dir.path());
        WriteConfigValue(dir.path(), SettingXPath("ViewImage"), QStringLiteral("ñ"));
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewSent")), QStringLiteral("café"));
        QCOMPARE(ReadConfigValue(dir.path(), SettingXPath("ViewImage")), QStringLiteral("ñ"));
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
        QCOMPARE(ReadConfigValue(dir.path(), "/Application/Extra[@a='1']"), QStringLiteral("kept"));
    }

    void unwritableFolderRaises() {
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(Error, EnsureConfigFile(dir.filePath("no/such/folder")));
    }
};

QTEST_GUILESS_MAIN(TestSharedConfig)
#include "tst_shared_config.moc"
