#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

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
