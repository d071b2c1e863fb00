/*
 * Checks the administration window's service, proxy, cover letter and caption tabs against a
 * fixture database, for each engine where a test has an engine column. Each test builds a
 * test::AdminDatabase, edits its ConfigInfo or Labels rows directly where needed, and routes every
 * message box to a ScriptedPrompter for the life of a ScopedPrompter. It then starts the window
 * with fx.start(), drives controls found by object name and compares fx.configRows() with strings
 * of the form "key=text/long", where "null" marks an empty column. Answers must be queued on the
 * script before the action that raises their prompt. Tests that expect only their queued prompts
 * check that script.unexpected() is empty.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <pugixml.hpp>

#include "admin/CaptionEditorTab.h"
#include "admin/CoverLetterTab.h"
#include "admin/ProxySettingsTab.h"
#include "admin/ResponseServiceTab.h"
#include "admin/SenderServiceTab.h"
#include "admin/data/ServiceConfig.h"
#include "admin/data/mdlDatabase.h"
#include "platform/db/ConnectionString.h"
#include "shared/ComboClick.h"
#include "shared/ConfigFile.h"
#include "support/Controls.h"
#include "support/AdminDatabase.h"

using namespace vantrel;
using admin::frmAdminSettings;
using prompt::Answer;
using prompt::ScriptedPrompter;
using test::Control;

namespace {

// Start of every load message for a number stored as NULL; emptyConfigInfo joins it to each tab's
// own error text to get the full message.
const QString kNull = QStringLiteral("Invalid use of Null");

// The settings rows of a new database, as a first start of the administration window would make
// them: every number with the value its box shows, so that no start finds one empty.
const QStringList kDeliveredSettings = {
    "LoginScreenEnabled=null/1", "SenderApp_Path=null/null", "SendingEnabled=null/0", "SenderApp_StartTime=/null",
    "SenderApp_Interval=null/20", "SenderApp_Threads=null/1", "SenderApp_PrinterPath=/null", "ResponseApp_Path=null/null",
    "ResponseApp_StartTime=null/6", "ResponseApp_StopTime=null/18", "ResponseApp_Interval=null/30", "ResponseApp_Retries=null/24",
    "ProxyIP=/0", "ProxyUsername=/0", "ProxyPassword=/0", "Email=/null",
};

// A service program as the dialogs find it: a file in a folder of its own.
QString fakeProgram(const QString& base, const QString& folder, const QString& name) {
    // mkpath also succeeds when the folder already exists, so two programs may share a base; each
    // program gets its own folder so its config.xml lies beside it alone.
    const QString dir = QDir(base).filePath(folder);
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name);
    // The content only makes the file exist and be non-empty; the dialogs look for the file, and
    // nothing here executes it.
    test::WriteBytes(path, "#!/bin/true\n");
    return path;
}

// Plain concatenation, so ProgramFolderOf must return the folder with its trailing separator; the
// entry list in serviceDocumentFolders shows the result is "config.xml" inside the program's
// folder.
QString documentBeside(const QString& program) { return admin::data::ProgramFolderOf(program) + QStringLiteral("config.xml"); }

// A synthetic FocusOut sent straight to the box runs its leave handling without showing the window
// or moving real focus, so leaveRules works on a hidden window.
void leaveBox(QWidget* box) {
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
}

// The window reads both paths when it starts, so this must run before fx.start() to take effect in
// that start.
void setPaths(test::AdminDatabase& fx, const QString& sender, const QString& response) {
    test::ReplaceSetting(fx.connection(), "SenderApp_Path", "TextValue", sender);
    test::ReplaceSetting(fx.connection(), "ResponseApp_Path", "TextValue", response);
}

// Makes a folder that this process cannot write into; false when it still can (a superuser on a
// file system without the immutable flag).
bool lockFolder(const QString& folder) {
    // Owner read and execute only: write permission is gone for everyone but a superuser, whom the
    // probe file then detects by still being able to create a file.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString probe = QDir(folder).filePath(QStringLiteral(".probe"));
    // The probe could not be created, so plain permissions are enough and nothing is left to
    // remove.
    if (!QFile(probe).open(QIODevice::WriteOnly)) return true;
    QFile::remove(probe);
    // Falls back to the immutable flag; it counts as locked only if chattr exits 0 and the probe
    // still cannot be made, so a missing chattr returns false and the caller skips.
    return QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) == 0 && !QFile(probe).open(QIODevice::WriteOnly);
}

void unlockFolder(const QString& folder) {
    // The immutable flag comes off first, because while it is set even a superuser cannot change
    // the permissions or let the temporary folder be removed.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

// Each private slot is a QtTest function; a slot ending in _data fills the rows that its namesake
// fetches with QFETCH, once per row.
class TestAdminServices : public QObject {
    Q_OBJECT

private slots:
    // The delivered database, plain or with the sample parties, holds every setting the window
    // reads, with the value its box shows: started twice, it shows no message and changes no row.
    void deliveredSettings_data() {
        // Engine name plus whether the fixture is built with the sample parties.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("sample");
        for (const QString& e : test::Engines()) {
            // Each engine gets two rows, the plain delivered database and the one with sample
            // data.
            test::EngineRow(e, "delivered") << false;
            test::EngineRow(e, "with the sample parties") << true;
        }
    }
    // Proves the delivered rows are complete: if any setting were missing, a start would add a row
    // or raise a prompt, and either would fail here.
    void deliveredSettings() {
        QFETCH(QString, engine);
        QFETCH(bool, sample);
        // The sample flag makes the fixture differ only in the two rows replaced below.
        test::AdminDatabase fx(engine, sample);
        QStringList delivered = kDeliveredSettings;
        if (sample) {
            // The sample database stores a printer path and a mail server where the plain one
            // keeps empty text.
            delivered.replace(delivered.indexOf("SenderApp_PrinterPath=/null"), "SenderApp_PrinterPath=//printserver/underwriting/null");
            delivered.replace(delivered.indexOf("Email=/null"), "Email=smtp.example.test/null");
        }
        // Taken before either start, so a row added or changed by the first start would also show
        // in the final comparison.
        const QStringList before = fx.configRows();
        ScriptedPrompter script;
        // From here on, every prompt the window raises is recorded by script instead of shown.
        prompt::ScopedPrompter scope(script);
        // Two starts: the first shows the rows are complete; the second shows that a start writes
        // nothing, not even on a database it already read.
        for (int start = 1; start <= 2; ++start) {
            auto window = fx.start();
            QVERIFY(!window->quitRequested());
            // The label names the start, and the joined messages explain a failure.
            QVERIFY2(script.seen().isEmpty(), qPrintable(QStringLiteral("start %1: %2").arg(start).arg(script.messages().join('|'))));
            QCOMPARE(Control<QLineEdit>(*window, "txtSendInterval")->text(), QStringLiteral("20"));
            QCOMPARE(Control<QLineEdit>(*window, "txtThreadCount")->text(), QStringLiteral("1"));
            QCOMPARE(Control<QLineEdit>(*window, "txtPollInterval")->text(), QStringLiteral("30"));
            QCOMPARE(Control<QLineEdit>(*window, "txtRetries")->text(), QStringLiteral("24"));
        }
        // First nothing changed, then the rows equal the expected list in full and in order.
        QCOMPARE(fx.configRows(), before);
        QCOMPARE(before, delivered);
    }

    // On an empty table, one identification and one start make the rows of every service key in
    // this order with their defaults, the delivered rows but the mail server's, and the boxes show
    // theirs; a second start shows nothing. Numbers stored empty still show their loaders' messages.
    void emptyConfigInfo_data() { test::AddEngineRows(); }
    void emptyConfigInfo() {
        QFETCH(QString, engine);
        test::AdminDatabase fx(engine);
        // Every key is now missing, so the start's loaders must create each row themselves.
        fx.connection().execute("DELETE FROM ConfigInfo");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY(!window->quitRequested());
        QVERIFY(script.seen().isEmpty());
        // mid(0, size - 1) drops the last entry, "Email=/null": of the 16 delivered rows the start
        // makes the first 15, and the mail server's row is not one of them.
        QCOMPARE(fx.configRows(), kDeliveredSettings.mid(0, kDeliveredSettings.size() - 1));
        // StartTime is made with empty text, so the send time list shows no choice.
        QCOMPARE(Control<QComboBox>(*window, "cboSendTime")->currentText(), QString());
        QCOMPARE(Control<QLineEdit>(*window, "txtSendInterval")->text(), QStringLiteral("20"));
        QCOMPARE(Control<QLineEdit>(*window, "txtThreadCount")->text(), QStringLiteral("1"));
        QCOMPARE(Control<QLineEdit>(*window, "txtPrinterPath")->text(), QString());
        // With no document beside a program, the provider list shows SQLITE.
        QCOMPARE(Control<QComboBox>(*window, "cboSenderConnectionProvider")->currentText(), QStringLiteral("SQLITE"));
        QCOMPARE(Control<QPushButton>(*window, "cmdSendCases")->text(), QStringLiteral("Resume Sending All Cases"));
        // Stored hours 6 and 18 are shown as their list texts.
        QCOMPARE(Control<QComboBox>(*window, "cboHours_0")->currentText(), QStringLiteral("06 AM"));
        QCOMPARE(Control<QComboBox>(*window, "cboHours_1")->currentText(), QStringLiteral("06 PM"));
        QCOMPARE(Control<QLineEdit>(*window, "txtPollInterval")->text(), QStringLiteral("30"));
        QCOMPARE(Control<QLineEdit>(*window, "txtRetries")->text(), QStringLiteral("24"));
        // Loading fills the boxes without offering any Save; a Save would be offered only after an
        // edit.
        for (const char* save : {"btnSaveSender", "btnSaveResponse", "cmdSaveProxy", "btnSaveCoverLetter", "cmdSaveLabel", "btnVerify",
                                 "btnSaveDatabase"}) {
            QVERIFY2(!Control<QPushButton>(*window, QLatin1String(save))->isEnabled(), save);
        }
        // The window is destroyed before the next start, so only one window reads and writes the
        // table at a time.
        window.reset();

        const QStringList made = fx.configRows();
        window = fx.start();
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join('|')));
        // The rows made by the first start satisfy the second, which adds or changes none.
        QCOMPARE(fx.configRows(), made);
        window.reset();

        // Only the number column is emptied, so each row still exists and no loader recreates it.
        for (const char* key : {"SenderApp_Interval", "SenderApp_Threads", "ResponseApp_Interval", "ResponseApp_Retries"}) {
            fx.connection().execute("UPDATE ConfigInfo SET LongValue = NULL WHERE ConfigKey = ?", {QString::fromLatin1(key)});
        }
        const QStringList rows = fx.configRows();
        // Four Ok answers, one for each loader's message.
        script.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        window = fx.start();
        QVERIFY(script.unexpected().isEmpty());
        // The messages come in this order: sender interval, sender threads, response interval,
        // response retries; each is kNull followed by its tab's load error text.
        QCOMPARE(script.messages(), (QStringList{kNull + admin::SenderServiceTab::kIntervalError, kNull + admin::SenderServiceTab::kThreadsError,
                                                 kNull + admin::ResponseServiceTab::kIntervalLoadError,
                                                 kNull + admin::ResponseServiceTab::kRetriesLoadError}));
        // Load messages carry the program title and no icon.
        QCOMPARE(script.seen().first().title, admin::data::kProgramTitle);
        QCOMPARE(script.seen().first().icon, prompt::Icon::None);
        // The loaders report the empty numbers but leave their rows as they are.
        QCOMPARE(fx.configRows(), rows);
    }

    // The start looks each setting up by its key exactly as it is stored: the first row of the key,
    // not a key that differs in letter case or by a blank, and a key added later in a row of its own
    // (the rows are made again as the read of each key found them missing).
    void startFindsSettingsByExactKey_data() {
        // Database engine of the row.
        QTest::addColumn<QString>("engine");
        // Each row "key=number" is inserted after the two keys are deleted.
        QTest::addColumn<QStringList>("rows");  // "key=long" rows added after the interval's and threads' are removed
        // Text expected in the interval box.
        QTest::addColumn<QString>("interval");
        // Text expected in the threads box.
        QTest::addColumn<QString>("threads");
        // Rows with exactly the interval key after the start.
        QTest::addColumn<int>("intervalRows");  // afterwards, of the key exactly
        for (const QString& e : test::Engines()) {
            // Two exact interval rows, 15 then 99: the first one is shown; neither is deleted and
            // none is added, so 2 rows remain.
            test::EngineRow(e, "first row of a key") << QStringList{"SenderApp_Interval=15", "SenderApp_Interval=99", "SenderApp_Threads=3"}
                                                     << "15" << "3" << 2;
            // No exact key exists, so the defaults 20 and 1 are shown and one exact row of each is
            // made; the rows in other letter case stay beside them.
            test::EngineRow(e, "other letter case") << QStringList{"senderapp_interval=15", "SENDERAPP_THREADS=3"} << "20" << "1" << 1;
            // "SenderApp_Interval " with its blank does not match, so the interval gets the
            // default 20 and a new row, while threads finds its exact row holding 4.
            test::EngineRow(e, "trailing blank") << QStringList{"SenderApp_Interval =15", "SenderApp_Threads=4"} << "20" << "4" << 1;
        }
    }
    void startFindsSettingsByExactKey() {
        QFETCH(QString, engine);
        QFETCH(QStringList, rows);
        QFETCH(QString, interval);
        QFETCH(QString, threads);
        QFETCH(int, intervalRows);
        test::AdminDatabase fx(engine);
        // Only these two keys are removed, so no other loader has a row to create.
        fx.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey IN ('SenderApp_Interval', 'SenderApp_Threads')");
        for (const QString& row : rows) {
            // The text before the first '=' is the key; the rest is the number, read as 64 bits.
            fx.connection().execute("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES (?, ?)",
                                    {row.section('=', 0, 0), row.section('=', 1).toLongLong()});
        }
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // The window did not ask to quit during its start.
        QVERIFY(!window->quitRequested());
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join('|')));
        QCOMPARE(Control<QLineEdit>(*window, "txtSendInterval")->text(), interval);
        QCOMPARE(Control<QLineEdit>(*window, "txtThreadCount")->text(), threads);
        // A key found missing got its row with the default; the others were left as they were.
        QCOMPARE(fx.configRows("SenderApp_Interval").size(), intervalRows);
        // Threads always ends with one exact row: found in two cases, made in the other.
        QCOMPARE(fx.configRows("SenderApp_Threads").size(), 1);
        // What the start made is what a second start finds.
        window.reset();
        // The second start must find the same values without any new prompt.
        window = fx.start();
        QCOMPARE(Control<QLineEdit>(*window, "txtSendInterval")->text(), interval);
        QCOMPARE(Control<QLineEdit>(*window, "txtThreadCount")->text(), threads);
        // No prompt on either start: a missing key is filled silently.
        QVERIFY(script.seen().isEmpty());
    }

    // The number settings of both service tabs, shown and saved without a change to them, are stored
    // as they were: every digit their column holds (64 bits on SQLite, 32 on PostgreSQL).
    void numberSettingsSavedUnchanged_data() {
        // Engine and the number stored in all four keys.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qlonglong>("number");
        for (const QString& e : test::Engines()) {
            // A plain seven-digit number, held by every engine.
            test::EngineRow(e, "1234567") << qlonglong(1234567);
            // 2147483647 is the largest value 32 bits hold, so it checks the PostgreSQL column at
            // its limit.
            test::EngineRow(e, "largest of 32 bits") << qlonglong(2147483647);
            // Only SQLite gets the 64-bit rows, since its column holds them.
            if (e == QLatin1String("sqlite")) {
                // 9007199254740993 is 2 to the 53rd plus 1, the first whole number a double cannot
                // hold; passing through a double would store 9007199254740992.
                test::EngineRow(e, "2 to the 53rd and 1") << qlonglong(9007199254740993);
                // 9223372036854775807 is the largest signed 64-bit value.
                test::EngineRow(e, "largest of 64 bits") << qlonglong(9223372036854775807);
            }
        }
    }
    // Each number is shown, saved through both service tabs and must come back digit for digit.
    void numberSettingsSavedUnchanged() {
        QFETCH(QString, engine);
        QFETCH(qlonglong, number);
        test::AdminDatabase fx(engine);
        QTemporaryDir services;
        // Both programs exist, so both saves find folders for their documents.
        setPaths(fx, fakeProgram(services.path(), "sender", "Corvath"), fakeProgram(services.path(), "poll", "Pellamy.exe"));
        const QStringList keys = {"SenderApp_Interval", "SenderApp_Threads", "ResponseApp_Interval", "ResponseApp_Retries"};
        for (const QString& key : keys) {
            // Delete then insert leaves exactly one row per key, holding only the number.
            fx.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey = ?", {key});
            fx.connection().execute("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES (?, ?)", {key, number});
        }
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join('|')));
        for (const char* box : {"txtSendInterval", "txtThreadCount", "txtPollInterval", "txtRetries"}) {
            // The box shows the whole number, with no rounding or grouping.
            QCOMPARE(Control<QLineEdit>(*window, QLatin1String(box))->text(), QString::number(number));
        }
        // Another box edited, so that each Save is offered.
        Control<QLineEdit>(*window, "txtPrinterPath")->setText(QStringLiteral("//print/numbers"));
        // A trailing blank is an edit that offers the response Save without touching its number
        // boxes.
        Control<QLineEdit>(*window, "txtResponsePath")->setText(Control<QLineEdit>(*window, "txtResponsePath")->text() + u' ');
        // One Ok for each tab's "saved" message.
        script.answer(Answer::Ok).answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveSender")->click();
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        // Both saves finished, in the order clicked.
        QCOMPARE(script.messages(), (QStringList{admin::SenderServiceTab::kSaved, admin::ResponseServiceTab::kSaved}));
        // Each key still has one row, with empty text and the same number.
        for (const QString& key : keys) QCOMPARE(fx.configRows(key), QStringList{QStringLiteral("%1=null/%2").arg(key).arg(number)});
    }

    // The sender save writes the rows its boxes name and the services' document beside both
    // programs, which reads back to the same string and provider; the box never shows the password.
    void senderSave_data() { test::AddEngineRows(); }
    // The connection string carries &, <, double quotes and a doubled apostrophe, so the document
    // written must escape and read back every one of them.
    void senderSave() {
        QFETCH(QString, engine);
        test::AdminDatabase fx(engine);
        QTemporaryDir services;
        // The two programs lie in folders of their own under one temporary folder.
        const QString sender = fakeProgram(services.path(), "sender", "Corvath");
        const QString response = fakeProgram(services.path(), "poll", "Pellamy.exe");
        setPaths(fx, sender, response);
        const QString stored = QStringLiteral("Provider=PostgreSQL; Server=db & <one>; Database=\"v\"; Password='it''s&<\"';");
        // Only the sender has a document at start; the window reads the string and provider from
        // it.
        test::WriteBytes(documentBeside(sender), admin::data::ServiceConfigText(stored, "POSTGRESQL").toUtf8());
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY(script.seen().isEmpty());
        auto* connection = Control<QLineEdit>(*window, "txtSenderConnectionString");
        // The box shows the string with its password hidden, as ConnectionString::hidePassword
        // gives it.
        QCOMPARE(connection->text(), db::ConnectionString::hidePassword(stored));
        // The password's text must appear nowhere in the box.
        QVERIFY(!connection->text().contains(QStringLiteral("it''s")));
        QCOMPARE(Control<QComboBox>(*window, "cboSenderConnectionProvider")->currentText(), QStringLiteral("POSTGRESQL"));
        QCOMPARE(Control<QLineEdit>(*window, "txtSenderPath")->text(), sender);

        // A typed "abc" interval saved through the button's shortcut stores 20; 2.5 threads store 3.
        window->show();
        // The keyboard shortcut reaches the button only while the window is active.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Shows the sender tab, which holds the button the shortcut belongs to.
        window->sstAdmin->setCurrentIndex(admin::tab::kSenderService);
        auto* interval = Control<QLineEdit>(*window, "txtSendInterval");
        auto* threads = Control<QLineEdit>(*window, "txtThreadCount");
        // Threads are never focused here, so 2.5 reaches the save unchanged and is stored as 3.
        threads->setText(QStringLiteral("2.5"));
        // The interval holds focus when the button is pressed, so its leave rule runs first and
        // turns "abc" into 20 before the save reads it.
        interval->setFocus();
        interval->setText(QStringLiteral("abc"));
        Control<QLineEdit>(*window, "txtPrinterPath")->setText(QStringLiteral("//print/it's"));
        script.answer(Answer::Ok);
        // Alt+S goes to the window handle, so the shortcut is handled as it is for a real key
        // press.
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::AltModifier);
        // The shortcut presses the button as a click does, once its press is shown.
        QTRY_VERIFY(!script.seen().isEmpty());
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.messages(), QStringList{admin::SenderServiceTab::kSaved});
        // The "saved" message carries the information icon and the product name, unlike the load
        // messages' program title and no icon.
        QCOMPARE(script.seen().last().icon, prompt::Icon::Information);
        QCOMPARE(script.seen().last().title, admin::data::kProductName);
        QCOMPARE(interval->text(), QStringLiteral("20"));
        // A finished save withdraws its button until the next edit.
        QVERIFY(!Control<QPushButton>(*window, "btnSaveSender")->isEnabled());
        QCOMPARE(fx.configRows("SenderApp_Interval"), QStringList{"SenderApp_Interval=null/20"});
        QCOMPARE(fx.configRows("SenderApp_Threads"), QStringList{"SenderApp_Threads=null/3"});
        // No start time was chosen, so its row keeps empty text.
        QCOMPARE(fx.configRows("SenderApp_StartTime"), QStringList{"SenderApp_StartTime=/null"});
        QCOMPARE(fx.configRows("SenderApp_PrinterPath"),
                 (QStringList{"SenderApp_PrinterPath=//print/it's/null"}));  // the sample row, updated
        QCOMPARE(fx.configRows("SenderApp_Path"), QStringList{"SenderApp_Path=" + sender + "/null"});

        // The document of the Part's form beside both programs, mode 0640.
        for (const QString& program : {sender, response}) {
            const QString path = documentBeside(program);
            pugi::xml_document doc;
            const QByteArray bytes = test::ReadBytes(path);
            // parse_declaration keeps the XML declaration as a node, so the document must open
            // with it to parse this way.
            QVERIFY(doc.load_buffer(bytes.constData(), bytes.size(), pugi::parse_default | pugi::parse_declaration));
            // The exact opening bytes: declaration, Application, Database and Connection with the
            // new provider, with no whitespace between elements.
            QVERIFY(bytes.startsWith("<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\" provider=\"POSTGRESQL\">"));
            // The whole document is one line, and the declaration names no encoding.
            QVERIFY(!bytes.contains('\n') && !bytes.contains("encoding"));
            const pugi::xml_node root = doc.document_element();
            QCOMPARE(QString(root.name()), QStringLiteral("Application"));
            // The root holds one attribute and one child element, so the save writes nothing more
            // than the connection.
            QCOMPARE(std::distance(root.attributes_begin(), root.attributes_end()), 1);
            QCOMPARE(std::distance(root.begin(), root.end()), 1);
            const pugi::xml_node connectionNode = root.child("Database").child("Connection");
            // The element's text, unescaped by the parser, equals the stored string byte for byte,
            // quotes and ampersands included.
            QCOMPARE(QString::fromUtf8(connectionNode.text().get()), stored);
            // The mask 0x7777 keeps every permission bit Qt reports; the expected set is mode
            // 0640, read and write for the owner and the user it is, read for the group.
            QCOMPARE(QFileInfo(path).permissions() & 0x7777,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                         QFileDevice::ReadGroup);
            // ReadServiceConfig reads the document beside the program and gives no value when it
            // cannot.
            const std::optional<admin::data::ServiceConfig> read = admin::data::ReadServiceConfig(program);
            QVERIFY(read);
            QCOMPARE(read->connectionString, stored);
            QCOMPARE(read->provider.value_or(QString()), QStringLiteral("POSTGRESQL"));
        }
        // The first window goes before the second start, so the second reads only what was stored.
        window.reset();

        // A start time disables the interval and sets 20; the next start reads everything back.
        auto again = fx.start();
        // The connection string is read back from the sender's document, still with the password
        // hidden.
        QCOMPARE(Control<QLineEdit>(*again, "txtSenderConnectionString")->text(), db::ConnectionString::hidePassword(stored));
        auto* sendTime = Control<QComboBox>(*again, "cboSendTime");
        // 45 is typed first to show that choosing a time replaces it.
        Control<QLineEdit>(*again, "txtSendInterval")->setText(QStringLiteral("45"));
        // Choosing a start time disables the interval box and sets it back to 20, dropping the 45.
        shared::SelectComboIndex(sendTime, sendTime->findText(QStringLiteral("06:00 AM")));
        QVERIFY(!Control<QLineEdit>(*again, "txtSendInterval")->isEnabled());
        QCOMPARE(Control<QLineEdit>(*again, "txtSendInterval")->text(), QStringLiteral("20"));
        // Index 0 is SQLITE, as the response document read below shows.
        Control<QComboBox>(*again, "cboSenderConnectionProvider")->setCurrentIndex(0);
        script.answer(Answer::Ok);
        Control<QPushButton>(*again, "btnSaveSender")->click();
        // The start time is stored as text in its row, with no number.
        QCOMPARE(fx.configRows("SenderApp_StartTime"), QStringList{"SenderApp_StartTime=06:00 AM/null"});
        QCOMPARE(fx.configRows("SenderApp_Interval"), QStringList{"SenderApp_Interval=null/20"});
        // The response document gets the new provider too, since the save writes beside both
        // programs.
        QCOMPARE(admin::data::ReadServiceConfig(response)->provider.value_or(QString()), QStringLiteral("SQLITE"));
        // The stored string keeps the real password, although the box only ever showed it hidden.
        QCOMPARE(admin::data::ReadServiceConfig(response)->connectionString, stored);
        // Going back to no time enables the interval box again, still at 20.
        shared::SelectComboIndex(sendTime, 0);
        QVERIFY(Control<QLineEdit>(*again, "txtSendInterval")->isEnabled());
        QCOMPARE(Control<QLineEdit>(*again, "txtSendInterval")->text(), QStringLiteral("20"));
        // No prompt of the whole test shows the password.
        for (const prompt::Prompt& p : script.seen()) QVERIFY(!p.text.contains(QStringLiteral("it''s")));
    }

    // Where the document goes: a missing program is skipped, the programs' own folder is never
    // written, and a folder that cannot be written keeps its old document with a message.
    void serviceDocumentFolders_data() {
        QTest::addColumn<QString>("sender");    // "missing", "own" (the programs' folder), "locked" or "link"
        QTest::addColumn<bool>("saved");
        // A path in a folder that does not exist: the save skips it and still reports success.
        QTest::newRow("sender program missing") << "missing" << true;
        QTest::newRow("beside this program") << "own" << false;
        // A member of the file's group may write the file but not the folder.
        QTest::newRow("folder cannot be written, its document can") << "locked" << true;
        QTest::newRow("document is a link to another file") << "link" << false;
    }
    void serviceDocumentFolders() {
        QFETCH(QString, sender);
        QFETCH(bool, saved);
        // These cases need only one engine.
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        QTemporaryDir services;
        const QString response = fakeProgram(services.path(), "poll", "Pellamy");
        // The default sender path names a missing folder "gone".
        QString senderPath = QDir(services.path()).filePath("gone/Corvath.exe");
        // "own" puts the sender in the database's folder, whose config.xml belongs to the programs
        // themselves.
        if (sender == "own") senderPath = fakeProgram(fx.db().folder(), ".", "Corvath");
        if (sender == "locked" || sender == "link") senderPath = fakeProgram(services.path(), "sender", "Corvath");
        // cleanPath removes the "./" left by the "." folder, so the stored path names the file
        // plainly.
        setPaths(fx, QDir::cleanPath(senderPath), response);
        const QString ownConfig = QDir(fx.db().folder()).filePath("config.xml");
        // The programs' own document is read first, to show that no case changes it.
        const QByteArray ownBefore = test::ReadBytes(ownConfig);
        // The old document names SQLITE and holds the text "old".
        const QByteArray old = "<?xml version=\"1.0\"?><Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\" "
                               "provider=\"SQLITE\">old</Connection></Database></Application>";
        if (sender == "locked") {
            test::WriteBytes(documentBeside(senderPath), old);
            // Skipped when no lock holds, since a writable folder would not test this case.
            if (!lockFolder(QFileInfo(senderPath).path())) QSKIP("this process writes into any folder");
        }
        // Anyone who may write the service's folder can plant one.
        const QString victim = QDir(services.path()).filePath("other.xml");
        const QByteArray others = admin::data::ServiceConfigText("Provider=SQLite; Data Source=other.db;", "SQLITE").toUtf8();
        if (sender == "link") {
            test::WriteBytes(victim, others);
            // The sender's document becomes a symbolic link to that file.
            QVERIFY(QFile::link(victim, documentBeside(senderPath)));
        }
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // One Ok for the "saved" message or for the refusal message.
        script.answer(Answer::Ok);
        if (!saved) script.answer(Answer::Ok);
        // A new string offers Save and is what every written document must hold.
        Control<QLineEdit>(*window, "txtSenderConnectionString")->setText(QStringLiteral("Provider=SQLite; Data Source=new.db;"));
        Control<QPushButton>(*window, "btnSaveSender")->click();
        // Unlocked at once, before any check can end the test, so the temporary folder can still
        // be removed.
        if (sender == "locked") unlockFolder(QFileInfo(senderPath).path());
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join(" | ")));
        // The response document is written in every case; a refusal for the sender's folder does
        // not stop it.
        QCOMPARE(admin::data::ReadServiceConfig(response)->connectionString, QStringLiteral("Provider=SQLite; Data Source=new.db;"));
        QCOMPARE(test::ReadBytes(ownConfig), ownBefore);
        // Save stays offered exactly when the sender's document was refused.
        QCOMPARE(Control<QPushButton>(*window, "btnSaveSender")->isEnabled(), !saved);
        if (saved) {
            QCOMPARE(script.messages(), QStringList{admin::SenderServiceTab::kSaved});
            // The save creates no folder for a missing program.
            QVERIFY(!QFileInfo::exists(QDir(services.path()).filePath("gone")));
            if (sender == "locked") {
                // The document in the locked folder holds the new string.
                QCOMPARE(admin::data::ReadServiceConfig(senderPath)->connectionString, QStringLiteral("Provider=SQLite; Data Source=new.db;"));
                // Hidden files are listed too, so any file the save left behind would show; only
                // the document and the program remain.
                QCOMPARE(QDir(QFileInfo(senderPath).path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"config.xml", "Corvath"}));
            }
            return;
        }
        // A refusal gives one message and no "saved" one.
        QCOMPARE(script.messages().size(), 1);
        QVERIFY(!script.messages().contains(admin::SenderServiceTab::kSaved));
        if (sender == "link") {
            // The message names the document's path and says it is a symbolic link.
            QVERIFY2(script.messages().first().contains(documentBeside(senderPath)) &&
                         script.messages().first().contains(QStringLiteral("symbolic link")),
                     qPrintable(script.messages().first()));
            // The link is left as it was.
            QVERIFY(QFileInfo(documentBeside(senderPath)).isSymLink());
            // The file the link points to keeps its bytes.
            QCOMPARE(test::ReadBytes(victim), others);
            // The linked file still lets others read it, so the save did not set 0640 on it
            // through the link.
            QCOMPARE(QFileInfo(victim).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        } else {
            // The own-folder case names the programs' own folder in its message.
            QVERIFY2(script.messages().first().contains(QStringLiteral("programs' own folder")), qPrintable(script.messages().first()));
        }
    }

    // The leave rules of the two number boxes.
    void leaveRules_data() {
        // The same text is typed into both boxes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("threads");
        // A word or empty text makes the interval 20 and threads 1.
        QTest::newRow("word") << "abc" << "20" << "1";
        QTest::newRow("empty") << "" << "20" << "1";
        // 0 and 0.5 both become 1 in both boxes.
        QTest::newRow("zero") << "0" << "1" << "1";
        QTest::newRow("half") << "0.5" << "1" << "1";
        // 2.5, -3 and 7 stay as typed on leaving; 2.5 is rounded only when saved.
        QTest::newRow("two and a half") << "2.5" << "2.5" << "2.5";
        QTest::newRow("negative") << "-3" << "-3" << "-3";
        QTest::newRow("whole") << "7" << "7" << "7";
    }
    void leaveRules() {
        QFETCH(QString, typed);
        QFETCH(QString, interval);
        QFETCH(QString, threads);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        ScriptedPrompter script;
        // Two answers are queued, in case leaving a box raises a prompt.
        script.answer(Answer::Ok).answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // Each box is typed into and left in turn, then its text is compared.
        for (const auto& [name, expected] : {std::pair{"txtSendInterval", interval}, std::pair{"txtThreadCount", threads}}) {
            auto* box = Control<QLineEdit>(*window, QLatin1String(name));
            box->setText(typed);
            leaveBox(box);
            QCOMPARE(box->text(), expected);
        }
    }

    // Browse: a cancel changes nothing; a chosen program is stored at once and its document read.
    void browse() {
        // The browse test needs only one engine.
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        QTemporaryDir services;
        const QString sender = fakeProgram(services.path(), "sender", "Corvath.exe");
        // The sender's document names POSTGRESQL, read when the sender is chosen.
        test::WriteBytes(documentBeside(sender), admin::data::ServiceConfigText("Provider=SQLite; Data Source=s.db;", "POSTGRESQL").toUtf8());
        const QString response = fakeProgram(services.path(), "poll", "Pellamy");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        const QStringList rows = fx.configRows();
        // Both file dialogs are cancelled.
        script.cancelFile().cancelFile();
        Control<QPushButton>(*window, "cmdBrowse")->click();
        Control<QPushButton>(*window, "cmdResponseBrowse")->click();
        // A cancel stores nothing.
        QCOMPARE(fx.configRows(), rows);
        // The fixture has no sender path, and a cancel leaves the box empty.
        QCOMPARE(Control<QLineEdit>(*window, "txtSenderPath")->text(), QString());
        // A cancel offers no Save on either tab.
        QVERIFY(!Control<QPushButton>(*window, "btnSaveSender")->isEnabled());
        QVERIFY(!Control<QPushButton>(*window, "btnSaveResponse")->isEnabled());
        // Each dialog has its own title and a filter naming its program in both spellings.
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Select Sender Service Location"));
        QCOMPARE(script.seen().at(0).defaultText, QStringLiteral("Sender Application (Corvath Corvath.exe)"));
        QCOMPARE(script.seen().at(1).title, QStringLiteral("Select Response Polling Service Location"));
        QCOMPARE(script.seen().at(1).defaultText, QStringLiteral("Response Polling Application (Pellamy Pellamy.exe)"));

        // The next two dialogs return the two programs.
        script.chooseFile(sender).chooseFile(response);
        Control<QPushButton>(*window, "cmdBrowse")->click();
        Control<QPushButton>(*window, "cmdResponseBrowse")->click();
        // A chosen path is stored at once, without Save.
        QCOMPARE(fx.configRows("SenderApp_Path"), QStringList{"SenderApp_Path=" + sender + "/null"});
        QCOMPARE(fx.configRows("ResponseApp_Path"), QStringList{"ResponseApp_Path=" + response + "/null"});
        // The sender's document is read as soon as it is chosen; this string has no password to
        // hide.
        QCOMPARE(Control<QLineEdit>(*window, "txtSenderConnectionString")->text(), QStringLiteral("Provider=SQLite; Data Source=s.db;"));
        QCOMPARE(Control<QComboBox>(*window, "cboSenderConnectionProvider")->currentText(), QStringLiteral("POSTGRESQL"));
        // Choosing a program offers the sender Save, since the shown string and provider changed.
        QVERIFY(Control<QPushButton>(*window, "btnSaveSender")->isEnabled());
        QVERIFY(script.unexpected().isEmpty());
    }

    // The hour lists and their stored positions; the savers of the response tab, each on its own.
    void responseService_data() {
        // Start hour as stored; a QVariant of int type with no value stores NULL.
        QTest::addColumn<QVariant>("start");  // stored start position
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("hoursMessage");
        // 0 shows "12 AM" and 12 shows "12 PM".
        QTest::newRow("midnight") << QVariant(0) << "12 AM" << false;
        QTest::newRow("noon") << QVariant(12) << "12 PM" << false;
        // 24 is the last entry, which is blank.
        QTest::newRow("blank") << QVariant(24) << "" << false;
        // An empty value shows as hour 0, "12 AM".
        QTest::newRow("empty value") << QVariant(QMetaType::fromType<int>()) << "12 AM" << false;
        // 25 is beyond the list's 25 entries, so it is refused with a message.
        QTest::newRow("no such hour") << QVariant(25) << "" << true;
    }
    void responseService() {
        QFETCH(QVariant, start);
        QFETCH(QString, shown);
        QFETCH(bool, hoursMessage);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        test::ReplaceSetting(fx.connection(), "ResponseApp_StartTime", "LongValue", start);
        // Stop hour 20 shows as "08 PM".
        test::ReplaceSetting(fx.connection(), "ResponseApp_StopTime", "LongValue", 20);
        test::ReplaceSetting(fx.connection(), "ResponseApp_Interval", "LongValue", 15);
        ScriptedPrompter script;
        // Only the refused hour raises a prompt at start.
        if (hoursMessage) script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY(script.unexpected().isEmpty());
        auto* startList = Control<QComboBox>(*window, "cboHours_0");
        auto* stopList = Control<QComboBox>(*window, "cboHours_1");
        // Hours 0 to 23 and a blank 25th entry.
        QCOMPARE(startList->count(), 25);
        QCOMPARE(startList->itemText(0), QStringLiteral("12 AM"));
        // Index 13 is hour 13, "01 PM".
        QCOMPARE(startList->itemText(13), QStringLiteral("01 PM"));
        QCOMPARE(startList->itemText(24), QString());
        // A refused hour's message is "Invalid property value" followed by the tab's hours load
        // error.
        QCOMPARE(script.messages(), hoursMessage ? QStringList{"Invalid property value" + admin::ResponseServiceTab::kHoursLoadError}
                                                 : QStringList());
        QCOMPARE(startList->currentText(), shown);
        // A refused start hour also leaves the stop list with no choice.
        QCOMPARE(stopList->currentText(), hoursMessage ? QString() : QStringLiteral("08 PM"));
        // After a refused load there is no saved state to check.
        if (hoursMessage) return;

        // A typed hour that is no entry stores nothing; an empty interval leaves its row; "abc"
        // retries are refused with their message and no "saved" one, and the save stores nothing.
        startList->setEditText(QStringLiteral("7 AM"));
        // Index 19 is chosen but not stored, because the retries stop this save.
        stopList->setCurrentIndex(19);
        Control<QLineEdit>(*window, "txtPollInterval")->clear();
        // "abc" retries are refused with the "Type mismatch" message.
        Control<QLineEdit>(*window, "txtRetries")->setText(QStringLiteral("abc"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QCOMPARE(script.messages(), QStringList{"Type mismatch" + admin::ResponseServiceTab::kRetriesSaveError});
        // The refused save stays offered.
        QVERIFY(Control<QPushButton>(*window, "btnSaveResponse")->isEnabled());
        QCOMPARE(fx.configRows("ResponseApp_StartTime").size(), 1);
        // The start row is unchanged: the stored number, or "null" for the empty value.
        QCOMPARE(fx.configRows("ResponseApp_StartTime").first(), QStringLiteral("ResponseApp_StartTime=null/") + (start.isNull() ? "null" : start.toString()));
        QCOMPARE(fx.configRows("ResponseApp_StopTime"), QStringList{"ResponseApp_StopTime=null/20"});
        QCOMPARE(fx.configRows("ResponseApp_Interval"), QStringList{"ResponseApp_Interval=null/15"});
        // Retries keep the delivered 24.
        QCOMPARE(fx.configRows("ResponseApp_Retries"), QStringList{"ResponseApp_Retries=null/24"});  // as delivered

        // 12.5 retries are stored rounded, as 13.
        Control<QLineEdit>(*window, "txtRetries")->setText(QStringLiteral("12.5"));
        // Choosing the blank entry 24 by the list stores 24.
        shared::SelectComboIndex(startList, 24);
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QCOMPARE(script.messages().last(), admin::ResponseServiceTab::kSaved);
        QVERIFY(!Control<QPushButton>(*window, "btnSaveResponse")->isEnabled());
        QCOMPARE(fx.configRows("ResponseApp_StartTime"), QStringList{"ResponseApp_StartTime=null/24"});
        // The stop hour chosen earlier, 19, is now stored.
        QCOMPARE(fx.configRows("ResponseApp_StopTime"), QStringList{"ResponseApp_StopTime=null/19"});
        QCOMPARE(fx.configRows("ResponseApp_Retries"), QStringList{"ResponseApp_Retries=null/13"});
        QVERIFY(script.unexpected().isEmpty());
    }

    // A stored hour the lists refuse leaves that list, and the stop list after a refused start,
    // with no choice; a save of another box then keeps both stored hours as they are, and an hour
    // chosen afterwards is stored.
    void refusedStoredHourIsKept_data() {
        // Engine, stored start and stop, and the start text expected.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("startShown");  // "" for no choice
        for (const QString& e : test::Engines()) {
            // 25 lies past the list's last index, 24.
            test::EngineRow(e, "start refused") << 25 << 18 << "";
            // A good start, 7, shows "07 AM" while the refused stop shows nothing.
            test::EngineRow(e, "stop refused") << 7 << 25 << "07 AM";
            // -3 lies below the first index.
            test::EngineRow(e, "start below the list") << -3 << 18 << "";
        }
    }
    void refusedStoredHourIsKept() {
        QFETCH(QString, engine);
        QFETCH(int, start);
        QFETCH(int, stop);
        QFETCH(QString, startShown);
        test::AdminDatabase fx(engine);
        test::ReplaceSetting(fx.connection(), "ResponseApp_StartTime", "LongValue", start);
        test::ReplaceSetting(fx.connection(), "ResponseApp_StopTime", "LongValue", stop);
        ScriptedPrompter script;
        script.answer(Answer::Ok);
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        // One message for the refused hour, whichever it is.
        QCOMPARE(script.messages(), QStringList{"Invalid property value" + admin::ResponseServiceTab::kHoursLoadError});
        auto* startList = Control<QComboBox>(*window, "cboHours_0");
        auto* stopList = Control<QComboBox>(*window, "cboHours_1");
        QCOMPARE(startList->currentText(), startShown);
        // No choice is index -1; a choice is the index of its text.
        QCOMPARE(startList->currentIndex(), startShown.isEmpty() ? -1 : startList->findText(startShown));
        // The stop list has no choice in every row.
        QCOMPARE(stopList->currentText(), QString());
        QCOMPARE(stopList->currentIndex(), -1);

        // Shows the response tab before its save.
        window->sstAdmin->setCurrentIndex(admin::tab::kResponseService);
        // Retries edited, so Save is offered without touching either hour.
        Control<QLineEdit>(*window, "txtRetries")->setText(QStringLiteral("12"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QCOMPARE(script.messages().last(), admin::ResponseServiceTab::kSaved);
        // The stored hours, 25 or -3 among them, are kept as stored, not replaced by the empty
        // lists.
        QCOMPARE(fx.configRows("ResponseApp_StartTime"), QStringList{"ResponseApp_StartTime=null/" + QString::number(start)});
        QCOMPARE(fx.configRows("ResponseApp_StopTime"), QStringList{"ResponseApp_StopTime=null/" + QString::number(stop)});
        QCOMPARE(fx.configRows("ResponseApp_Retries"), QStringList{"ResponseApp_Retries=null/12"});

        // Chosen now, by the list as a user does, the hour is stored.
        shared::SelectComboIndex(stopList, 17);
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QCOMPARE(script.messages().last(), admin::ResponseServiceTab::kSaved);
        // The start hour still keeps its stored value.
        QCOMPARE(fx.configRows("ResponseApp_StartTime"), QStringList{"ResponseApp_StartTime=null/" + QString::number(start)});
        QCOMPARE(fx.configRows("ResponseApp_StopTime"), QStringList{"ResponseApp_StopTime=null/17"});
        QVERIFY(script.unexpected().isEmpty());
    }

    // A response service save that one of its savers cannot finish (the retries typed as no
    // number, or their row refused by the database) stores nothing of the save: the path, the
    // hours and the interval keep their rows, the saver's message is the only box, and Save stays
    // offered. The retries corrected, the same save stores all of it.
    void responseSaveIsWhole_data() {
        // Engine, and whether the database refuses the retries row instead of the text being
        // refused.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("refused");
        for (const QString& e : test::Engines()) {
            // The retries text is no number.
            test::EngineRow(e, "retries typed as no number") << false;
            // The retries are a number, but a trigger makes the database reject the update of
            // their row.
            test::EngineRow(e, "retries row refused") << true;
        }
    }
    void responseSaveIsWhole() {
        QFETCH(QString, engine);
        QFETCH(bool, refused);
        test::AdminDatabase fx(engine);
        QTemporaryDir services;
        setPaths(fx, fakeProgram(services.path(), "sender", "Corvath"), fakeProgram(services.path(), "poll", "Pellamy.exe"));
        const QString otherPath = fakeProgram(services.path(), "poll2", "Pellamy.exe");
        db::Connection& c = fx.connection();
        // SQLite raises inside a trigger; the update of the retries row aborts with the text
        // "forced failure".
        if (refused && c.dialect() == db::Dialect::SQLite) {
            c.executeRaw("CREATE TRIGGER refuse_retries BEFORE UPDATE ON ConfigInfo WHEN OLD.ConfigKey = 'ResponseApp_Retries' "
                         "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
        } else if (refused) {
            // PostgreSQL needs a trigger function first, raising the same text for the retries
            // row.
            c.executeRaw("CREATE FUNCTION refuse_retries() RETURNS trigger AS $$ BEGIN IF OLD.ConfigKey = 'ResponseApp_Retries' "
                         "THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql");
            // The trigger runs that function before each row's update.
            c.executeRaw("CREATE TRIGGER refuse_retries BEFORE UPDATE ON ConfigInfo FOR EACH ROW EXECUTE FUNCTION refuse_retries()");
        }
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join('|')));
        // Taken after the start, so rows the start made are not counted as the save's.
        const QStringList before = fx.configRows();
        // Path, both hours, interval and retries all change in one save.
        Control<QLineEdit>(*window, "txtResponsePath")->setText(otherPath);
        shared::SelectComboIndex(Control<QComboBox>(*window, "cboHours_0"), 7);
        shared::SelectComboIndex(Control<QComboBox>(*window, "cboHours_1"), 19);
        Control<QLineEdit>(*window, "txtPollInterval")->setText(QStringLiteral("45"));
        Control<QLineEdit>(*window, "txtRetries")->setText(refused ? QStringLiteral("12") : QStringLiteral("abc"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join('|')));
        // Exactly one message: the retries save error, carrying the database's text or "Type
        // mismatch".
        const QStringList told = script.messages();
        QVERIFY2(told.size() == 1 && told.first().endsWith(admin::ResponseServiceTab::kRetriesSaveError) &&
                     told.first().contains(refused ? QStringLiteral("forced failure") : QStringLiteral("Type mismatch")),
                 qPrintable(told.join('|')));
        // The refused save stays offered.
        QVERIFY(Control<QPushButton>(*window, "btnSaveResponse")->isEnabled());
        // No row differs, so anything the save wrote before the retries failed is undone.
        QCOMPARE(fx.configRows(), before);

        // The two dialects drop a trigger with different statements.
        if (refused) c.executeRaw(c.dialect() == db::Dialect::SQLite ? "DROP TRIGGER refuse_retries" : "DROP TRIGGER refuse_retries ON ConfigInfo");
        Control<QLineEdit>(*window, "txtRetries")->setText(QStringLiteral("12"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveResponse")->click();
        QCOMPARE(script.messages().last(), admin::ResponseServiceTab::kSaved);
        // After the retries are corrected, one save stores all five values.
        for (const QString& row : {"ResponseApp_Path=" + otherPath + "/null", QStringLiteral("ResponseApp_StartTime=null/7"),
                                   QStringLiteral("ResponseApp_StopTime=null/19"), QStringLiteral("ResponseApp_Interval=null/45"),
                                   QStringLiteral("ResponseApp_Retries=null/12")}) {
            QVERIFY2(fx.configRows().contains(row), qPrintable(fx.configRows().join('|')));
        }
    }

    // The switch shows the action it offers and each click is stored at once.
    void sendingSwitch_data() {
        // An invalid QVariant means the row is removed; an int type with no value stores NULL.
        QTest::addColumn<QVariant>("stored");  // invalid: no row
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("afterLoad");
        // The button offers the opposite of the stored state, and the load rewrites the row with 0
        // or 1.
        QTest::newRow("no row") << QVariant() << "Resume Sending All Cases" << "SendingEnabled=null/0";
        // Only 1 means on; 5 and NULL read as off and are stored as 0.
        QTest::newRow("on") << QVariant(1) << "Pause Sending All Cases" << "SendingEnabled=null/1";
        QTest::newRow("off") << QVariant(0) << "Resume Sending All Cases" << "SendingEnabled=null/0";
        QTest::newRow("five") << QVariant(5) << "Resume Sending All Cases" << "SendingEnabled=null/0";
        QTest::newRow("empty") << QVariant(QMetaType::fromType<int>()) << "Resume Sending All Cases" << "SendingEnabled=null/0";
    }
    void sendingSwitch() {
        QFETCH(QVariant, stored);
        QFETCH(QString, caption);
        QFETCH(QString, afterLoad);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        test::ReplaceSetting(fx.connection(), "SendingEnabled", "LongValue", stored);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        auto* button = Control<QPushButton>(*window, "cmdSendCases");
        QCOMPARE(button->text(), caption);
        QCOMPARE(fx.configRows("SendingEnabled"), QStringList{afterLoad});
        // The button offers Pause only while sending is on.
        const bool on = caption.startsWith(QLatin1String("Pause"));
        // Each click stores the flipped state at once.
        button->click();
        QCOMPARE(fx.configRows("SendingEnabled"), QStringList{on ? "SendingEnabled=null/0" : "SendingEnabled=null/1"});
        // A second click brings both the row and the caption back.
        button->click();
        QCOMPARE(fx.configRows("SendingEnabled"), QStringList{afterLoad});
        QCOMPARE(button->text(), caption);
        // The switch offers no Save and raises no prompt.
        QVERIFY(!Control<QPushButton>(*window, "btnSaveSender")->isEnabled());
        QVERIFY(script.seen().isEmpty());
    }

    // The proxy loader makes whichever of its rows is missing and deletes none; the password is
    // masked, kept as typed and shown in no prompt.
    void proxy_data() {
        // Rows as "key=text", inserted in order with LongValue 0.
        QTest::addColumn<QStringList>("rows");  // key=value, in order
        // The texts of the address, username and password boxes.
        QTest::addColumn<QStringList>("boxes");
        // The proxy rows after the start, in the order configRows lists them.
        QTest::addColumn<QStringList>("after");
        // With no rows, all three are made with empty text and 0.
        QTest::newRow("none") << QStringList() << QStringList{"", "", ""}
                              << QStringList{"ProxyIP=/0", "ProxyUsername=/0", "ProxyPassword=/0"};
        QTest::newRow("two present") << QStringList{"ProxyIP=http://10.0.0.1:8080", "ProxyUsername=dana"}
                                     << QStringList{"http://10.0.0.1:8080", "dana", ""}
                                     << QStringList{"ProxyIP=http://10.0.0.1:8080/0", "ProxyUsername=dana/0", "ProxyPassword=/0"};
        // ProxyPort is none of the boxes' keys: it is neither shown nor deleted.
        QTest::newRow("another proxy key") << QStringList{"ProxyIP=a", "ProxyUsername=b", "ProxyPort=c", "ProxyPassword=d"}
                                           << QStringList{"a", "b", "d"}
                                           << QStringList{"ProxyIP=a/0", "ProxyUsername=b/0", "ProxyPort=c/0", "ProxyPassword=d/0"};
        // With two address rows, both stay, the second is shown, and the missing password row is
        // made.
        QTest::newRow("a key twice") << QStringList{"ProxyIP=first", "ProxyIP=second", "ProxyUsername=u"} << QStringList{"second", "u", ""}
                                     << QStringList{"ProxyIP=first/0", "ProxyIP=second/0", "ProxyUsername=u/0", "ProxyPassword=/0"};
    }
    void proxy() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, after);
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        // Every key beginning with Proxy is removed first.
        fx.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey LIKE 'Proxy%'");
        for (const QString& row : rows) {
            fx.connection().execute("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES (?, ?, 0)",
                                    {row.section('=', 0, 0), row.section('=', 1)});
        }
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        QStringList proxyRows;
        for (const QString& row : fx.configRows()) {
            if (row.startsWith(QLatin1String("Proxy"))) proxyRows << row;
        }
        QCOMPARE(proxyRows, after);
        // The boxes are numbered 0 for the address, 1 for the username and 2 for the password.
        for (int i = 0; i < 3; ++i) QCOMPARE(Control<QLineEdit>(*window, QStringLiteral("txtProxy_%1").arg(i))->text(), boxes.at(i));
        auto* password = Control<QLineEdit>(*window, "txtProxy_2");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // The load offers no Save.
        QVERIFY(!Control<QPushButton>(*window, "cmdSaveProxy")->isEnabled());

        // Blanks at both ends and quotes: the password must be stored and shown back exactly as
        // typed, with nothing trimmed or escaped.
        const QString secret = QStringLiteral(" it's \"secret\" ");
        password->setText(secret);
        QVERIFY(Control<QPushButton>(*window, "cmdSaveProxy")->isEnabled());
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "cmdSaveProxy")->click();
        QCOMPARE(script.messages(), QStringList{admin::ProxySettingsTab::kSaved});
        // The row holds the password exactly as typed.
        QCOMPARE(fx.configRows("ProxyPassword"), QStringList{"ProxyPassword=" + secret + "/0"});
        window.reset();
        window = fx.start();
        // A new start shows the same password.
        QCOMPARE(Control<QLineEdit>(*window, "txtProxy_2")->text(), secret);
        // No prompt of the test shows it.
        for (const prompt::Prompt& p : script.seen()) QVERIFY(!p.text.contains(QStringLiteral("secret")));
    }

    // The cover letter and mail server: loaded from the last row of each key, saved as three
    // values every time; a failing writer is reported and no "saved" message follows.
    void coverLetter() {
        // The cover letter test needs only one engine.
        test::AdminDatabase fx(QStringLiteral("sqlite"));
        QTemporaryDir dir;
        // The PDF printer offers two fonts, and ScopedPrinters makes it the printer list while it
        // lives.
        os::PdfFilePrinters printer(dir.filePath("out.pdf"), {"Zeta Sans", "Alpha Serif"});
        os::ScopedPrinters printers(printer);
        // With no mail server row, the box is empty.
        fx.connection().execute("DELETE FROM ConfigInfo WHERE ConfigKey = 'Email'");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        auto* email = Control<QLineEdit>(*window, "txtEmail");
        QCOMPARE(email->text(), QString());
        // No font row matches, so both lists show no choice.
        QCOMPARE(Control<QComboBox>(*window, "cboFontName")->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(*window, "cboFontSize")->currentIndex(), -1);
        script.answer(Answer::Ok);
        // Apostrophes in the mail server are stored as typed.
        email->setText(QStringLiteral("O'Brien's smtp"));
        Control<QPushButton>(*window, "btnSaveCoverLetter")->click();
        QCOMPARE(script.messages(), QStringList{admin::CoverLetterTab::kSaved});
        // The save writes FontName, FontSize and Email, and no row with the key Font.
        QCOMPARE(fx.configRows("Font"), QStringList());
        // With no choice in either list, the save writes an empty font name and size 10.
        QCOMPARE(fx.configRows("FontName"), QStringList{"FontName=/null"});
        QCOMPARE(fx.configRows("FontSize"), QStringList{"FontSize=null/10"});
        QCOMPARE(fx.configRows("Email"), QStringList{"Email=O'Brien's smtp/null"});

        // Two Email rows: the last one is shown and both are updated.
        fx.connection().execute("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES ('Email', 'second')");
        // Stored with blanks around it, the font name still matches the printer's font.
        fx.connection().execute("UPDATE ConfigInfo SET TextValue = ' Alpha Serif ' WHERE ConfigKey = 'FontName'");
        // The numbers of the service tabs were never saved: their loaders say so.
        script.answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        window = fx.start();
        QCOMPARE(Control<QLineEdit>(*window, "txtEmail")->text(), QStringLiteral("second"));
        // The list shows the font trimmed.
        QCOMPARE(Control<QComboBox>(*window, "cboFontName")->currentText(), QStringLiteral("Alpha Serif"));
        QCOMPARE(Control<QComboBox>(*window, "cboFontSize")->currentText(), QStringLiteral("10"));
        // Index 11 holds size 12.
        Control<QComboBox>(*window, "cboFontSize")->setCurrentIndex(11);
        Control<QLineEdit>(*window, "txtEmail")->setText(QStringLiteral("mail.example.test"));
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveCoverLetter")->click();
        // Both Email rows get the new value.
        QCOMPARE(fx.configRows("Email"), (QStringList{"Email=mail.example.test/null", "Email=mail.example.test/null"}));
        QCOMPARE(fx.configRows("FontSize"), QStringList{"FontSize=null/12"});

        // A trigger now makes every Email update fail.
        fx.connection().execute("CREATE TRIGGER NoMail BEFORE UPDATE ON ConfigInfo WHEN NEW.ConfigKey = 'Email' "
                                "BEGIN SELECT RAISE(ABORT, 'mail server locked'); END");
        // Index 3 is a new size, so the save has a change besides the mail server.
        Control<QComboBox>(*window, "cboFontSize")->setCurrentIndex(3);
        script.answer(Answer::Ok);
        Control<QPushButton>(*window, "btnSaveCoverLetter")->click();
        // The failure message starts with the save error and carries the database's description.
        QVERIFY(script.messages().last().startsWith(admin::CoverLetterTab::kSaveError));
        QVERIFY(script.messages().last().contains(QStringLiteral(" Error Description: ")));
        // A failure shows the critical icon.
        QCOMPARE(script.seen().last().icon, prompt::Icon::Critical);
        // The two earlier saves gave the only "saved" messages; none follows the failure.
        QCOMPARE(script.messages().count(admin::CoverLetterTab::kSaved), 2);
        QVERIFY(Control<QPushButton>(*window, "btnSaveCoverLetter")->isEnabled());
        // The font size row keeps 12: the whole failed save is undone.
        QCOMPARE(fx.configRows("FontSize"), QStringList{"FontSize=null/12"});  // one change, undone whole
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join("|")));
    }

    // The caption editor: tabs in order, the captions of the chosen tab, Save by the rules, every
    // element of a shared caption renamed, blanks around a stored caption, a caption gone meanwhile.
    void captions_data() { test::AddEngineRows(); }
    // Captions are checked on each engine.
    void captions() {
        QFETCH(QString, engine);
        test::AdminDatabase fx(engine);
        // After this, two Benefit rows share the caption "User Def Text:", so renaming it must
        // change both.
        fx.connection().execute("UPDATE Labels SET FieldValue = 'User Def Text:' WHERE FieldName = 'lblBenefit' AND lIndex = 5");
        // A caption stored with blanks, to be found by its trimmed value.
        fx.connection().execute("UPDATE Labels SET FieldValue = '  WP Amt:  ' WHERE FieldName = 'lblBenefit' AND lIndex = 2");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        auto window = fx.start();
        auto* tabs = Control<QComboBox>(*window, "cboTabName");
        auto* values = Control<QComboBox>(*window, "cboLabelValue");
        auto* text = Control<QLineEdit>(*window, "txtLabelNewValue");
        auto* save = Control<QPushButton>(*window, "cmdSaveLabel");
        auto* cancel = Control<QPushButton>(*window, "cmdCancelLabel");
        QStringList names;
        for (int i = 0; i < tabs->count(); ++i) names << tabs->itemText(i);
        // The tabs are listed in this order, with no tab chosen.
        QCOMPARE(names, (QStringList{"Applicant", "Benefit", "Contacts", "Response"}));
        QCOMPARE(tabs->currentIndex(), -1);
        // Until a tab is chosen, every other control is disabled.
        QVERIFY(!values->isEnabled() && !text->isEnabled() && !save->isEnabled() && !cancel->isEnabled());

        // Choosing another tab refills the caption list, so the return to Benefit below must show
        // Benefit's captions again.
        shared::SelectComboIndex(tabs, 1);
        shared::SelectComboIndex(tabs, 3);
        QCOMPARE(values->itemText(0), QStringLiteral("Reins Status:"));
        shared::SelectComboIndex(tabs, 1);
        // Six captions, each shared value listed once.
        QCOMPARE(values->count(), 6);
        // The stored caption with blanks is shown trimmed.
        QCOMPARE(values->itemText(2), QStringLiteral("WP Amt:"));
        // Choosing a tab offers Cancel but not Save.
        QVERIFY(values->isEnabled() && cancel->isEnabled() && !save->isEnabled());
        shared::SelectComboIndex(values, 4);
        QCOMPARE(text->text(), QStringLiteral("User Def Text:"));
        // Choosing a caption offers Save.
        QVERIFY(save->isEnabled());
        text->setText(QStringLiteral("User Def Text:x"));
        QVERIFY(save->isEnabled());
        text->setText(QStringLiteral("User Def Text:"));
        // Typing back the text of the chosen caption withdraws Save.
        QVERIFY(!save->isEnabled());
        text->setText(QStringLiteral("Agent's Note:"));
        script.answer(Answer::Ok);
        // Saving renames the caption on every row that held it.
        save->click();
        QCOMPARE(script.messages(), QStringList{admin::CaptionEditorTab::kSaved});
        // Both rows that held "User Def Text:" now hold the new caption, its apostrophe stored as
        // typed.
        QCOMPARE(fx.connection().query("SELECT COUNT(*) FROM Labels WHERE FieldName = 'lblBenefit' AND FieldValue = 'Agent''s Note:'")
                     .value(0)
                     .toInt(),
                 2);
        // A save resets the editor to no tab with everything disabled.
        QCOMPARE(tabs->currentIndex(), -1);
        QVERIFY(!values->isEnabled() && !text->isEnabled() && !save->isEnabled() && !cancel->isEnabled());

        // Stored with blanks around it, the caption is found by its trimmed value.
        shared::SelectComboIndex(tabs, 1);
        // Index 2 is the caption stored with blanks.
        shared::SelectComboIndex(values, 2);
        text->setText(QStringLiteral("Waiver Amt:"));
        script.answer(Answer::Ok);
        save->click();
        // The stored caption is replaced by the new value, which has no blanks.
        QCOMPARE(fx.connection().query("SELECT FieldValue FROM Labels WHERE FieldName = 'lblBenefit' AND lIndex = 2").value(0).toString(),
                 QStringLiteral("Waiver Amt:"));

        // Changed by someone else meanwhile: reported, the edit kept, nothing "saved".
        shared::SelectComboIndex(tabs, 2);
        shared::SelectComboIndex(values, 0);
        // Another writer changes the chosen caption before the save.
        fx.connection().execute("UPDATE Labels SET FieldValue = 'Cedant:' WHERE FieldName = 'lblContacts' AND lIndex = 0");
        text->setText(QStringLiteral("Company:"));
        script.answer(Answer::Ok);
        save->click();
        // The save finds no caption and reports it; the count of "saved" messages stays at 2.
        QCOMPARE(script.messages().last(), admin::CaptionEditorTab::kNotFound);
        QCOMPARE(script.messages().count(admin::CaptionEditorTab::kSaved), 2);
        QVERIFY(save->isEnabled());
        // The typed text is kept, so the edit can be tried again.
        QCOMPARE(text->text(), QStringLiteral("Company:"));
        // Cancel resets the editor just as a save does.
        cancel->click();
        // No tab remains chosen.
        QCOMPARE(tabs->currentIndex(), -1);
        QVERIFY(!save->isEnabled());
        QVERIFY(script.unexpected().isEmpty());
    }
};

// QTEST_MAIN makes the QApplication and runs each test slot with its data rows.
QTEST_MAIN(TestAdminServices)
#include "tst_admin_services.moc"
