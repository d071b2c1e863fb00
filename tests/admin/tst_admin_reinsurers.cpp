/*
 * Tests the administration window's reinsurer, extranet and receive-method controls on each
 * engine. Every test installs a ScriptedPrompter through a ScopedPrompter, so each message box
 * takes the next queued answer and is recorded for later checks. AdminWindowFixture starts the
 * window and reaches controls by object name. rowsOf reads stored rows back as text and
 * reinsurerState sums up which controls are enabled. The tests cover the edit states,
 * whole-character storage of pasted names, all-or-nothing saves and deletes, extranet storage
 * rules, receive-method numbering and the rights check in each writing handler.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "admin/AdminTab.h"
#include "admin/EditBoxes.h"
#include "admin/ExtranetsTab.h"
#include "admin/ReinsurersTab.h"
#include "admin/data/Reinsurers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "admin/AdminWindowFixture.h"
#include "support/TextEntry.h"

using namespace vantrel;
using admin::ExtranetsTab;
using admin::ReinsurersTab;
using prompt::Answer;
using prompt::ScriptedPrompter;

namespace {

// Every value of the rows a query selects, as text ("null" for Null), one line a row.
QStringList rowsOf(test::TestDatabase& db, const QString& sql, const QVariantList& params = {}) {
    // Fields are joined with '|' and a Null field is written as "null", so Null and an empty
    // string stay apart. For example, Null, "" and 0 read as "null||0".
    QStringList lines;
    for (db::Recordset rs = db.connection().query(sql, params); !rs.eof(); rs.moveNext()) {
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i) values << (rs.value(i).isNull() ? QStringLiteral("null") : rs.value(i).toString());
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

// Which of the tab's controls are enabled, and whether its boxes are painted open.
QString reinsurerState(const test::AdminWindowFixture& f) {
    // Lists the enabled controls from this fixed list in its order, then adds whether the name box
    // is painted open. The idle state reads "cboReinsCompany cmdReinsCoClear / closed".
    QStringList on;
    for (const char* name : {"cboReinsCompany", "cmdReinsCoClear", "fraReinsurer", "txtReinsCoName", "txtReinsCoUserDef",
                             "cmdReinsCoSave", "cmdReinsCoDelete", "cmdReinsCoCancel"}) {
        if (f.c<QWidget>(name)->isEnabled()) on << QLatin1String(name);
    }
    const bool open = test::AdminWindowFixture::paintedOpen(f.c<QWidget>("txtReinsCoName"));
    return on.join(QLatin1Char(' ')) + (open ? " / open" : " / closed");
}

}  // namespace

class TestAdminReinsurers : public QObject {
    Q_OBJECT

private slots:
    // The idle, editing and new states control by control; add, rename with its extranet method,
    // and delete with the contacts, each with its message.
    void reinsurerTab_data() { test::AddEngineRows(); }
    void reinsurerTab() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        // The scope keeps the script in force until the test returns, so every box raised by a
        // click below is answered from it.
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        const QString idle = "cboReinsCompany cmdReinsCoClear / closed";
        QCOMPARE(reinsurerState(f), idle);
        QCOMPARE(f.c<QComboBox>("cboReinsCompany")->currentIndex(), -1);
        // The chooser starts with nothing selected (index -1) and lists the three sample
        // reinsurers in this order.
        QCOMPARE(f.items("cboReinsCompany"), (QStringList{"Northgate Re", "Halvorsen Life Re", "Brightwater Reinsurance"}));

        f.choose("cboReinsCompany", "Northgate Re");
        QCOMPARE(reinsurerState(f), QString("fraReinsurer txtReinsCoName txtReinsCoUserDef cmdReinsCoSave cmdReinsCoDelete cmdReinsCoCancel / open"));
        QCOMPARE(f.c<QLineEdit>("txtReinsCoUserDef")->text(), QString("Sample reinsurer with extranet"));
        // The padded name is stored trimmed. The rename also renames receive method 6 to "<name>
        // Extranet", and the contact chooser and the extranet chooser pick up the new name.
        f.c<QLineEdit>("txtReinsCoName")->setText("  Northgate Re Global ");
        // Each answer is queued before the click, because the click raises the box at once.
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoSave")->click();
        QCOMPARE(script.messages().last(), QString("The reinsurer: 'Northgate Re Global' has been saved."));
        QCOMPARE(script.seen().last().icon, prompt::Icon::Information);
        QCOMPARE(script.seen().last().title, QString("Vantrel"));
        QCOMPARE(reinsurerState(f), idle);
        QCOMPARE(rowsOf(*f.db, "SELECT ReceiveMethod FROM ReceiveMethod WHERE ReceiveMethodID = 6"), QStringList{"Northgate Re Global Extranet"});
        QVERIFY(f.items("cboReinsuranceCompany").contains("Northgate Re Global"));
        QVERIFY(f.items("cboExtranetCoName").contains("Northgate Re Global"));

        // New: Save at once; an empty name (blanks alone too) is refused and writes nothing.
        const int before = f.rows().count("Reinsurer");
        // Both a null string and blanks alone give kNameMissing. Clear opens the frame without
        // Delete, and the refusal still returns the tab to idle, unlike the Plans tab.
        for (const QString& blank : {QString(), QString("   ")}) {
            f.c<QPushButton>("cmdReinsCoClear")->click();
            QCOMPARE(reinsurerState(f), QString("fraReinsurer txtReinsCoName txtReinsCoUserDef cmdReinsCoSave cmdReinsCoCancel / open"));
            f.c<QLineEdit>("txtReinsCoName")->setText(blank);
            script.answer(Answer::Ok);
            f.c<QPushButton>("cmdReinsCoSave")->click();
            QCOMPARE(script.messages().last(), ReinsurersTab::kNameMissing);
            QCOMPARE(reinsurerState(f), idle);
        }
        QCOMPARE(f.rows().count("Reinsurer"), before);

        f.c<QPushButton>("cmdReinsCoClear")->click();
        // The apostrophe checks that the name reaches the database as a value. The stored row is
        // trimmed "new", active 1 and both extranet flags 0, and the extranet chooser offers the
        // new reinsurer.
        f.c<QLineEdit>("txtReinsCoName")->setText(" O'Hara Re ");
        f.c<QLineEdit>("txtReinsCoUserDef")->setText(" new ");
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoSave")->click();
        QCOMPARE(script.messages().last(), QString("The reinsurer: 'O'Hara Re' has been saved."));
        QCOMPARE(rowsOf(*f.db, "SELECT UserDefText, Active, ExtranetComplete, ExtranetPolling FROM Reinsurer WHERE Name = ?", {"O'Hara Re"}),
                 QStringList{"new|1|0|0"});
        QVERIFY(f.items("cboExtranetCoName").contains("O'Hara Re"));

        // Cancel writes nothing and returns to idle.
        f.choose("cboReinsCompany", "O'Hara Re");
        f.c<QLineEdit>("txtReinsCoName")->setText("changed");
        // Cancel empties the name box and leaves the stored row with its old name.
        f.c<QPushButton>("cmdReinsCoCancel")->click();
        QCOMPARE(reinsurerState(f), idle);
        QCOMPARE(f.c<QLineEdit>("txtReinsCoName")->text(), QString());
        QCOMPARE(f.rows().count("Reinsurer", "Name = ?", {"O'Hara Re"}), 1);

        // Delete: no question; the reinsurer and every contact inactive, pending requests or not.
        const qint64 caseId = f.rows().addCase("APP-1");
        const qint64 applicant = f.rows().addApplicant(caseId, "Doe", "Jo");
        const qint64 benefit = f.rows().addBenefit(caseId, applicant, 4, db::Currency::fromUnits(10000));
        f.rows().addRequest(benefit, caseId, 3);
        f.choose("cboReinsCompany", "Halvorsen Life Re");
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoDelete")->click();
        QCOMPARE(script.messages().last(), ReinsurersTab::kDeleted);
        // The join gives one line per contact. Halvorsen's two contacts both read "0|0", inactive
        // like the reinsurer itself.
        QCOMPARE(rowsOf(*f.db, "SELECT r.Active, c.Active FROM Reinsurer r JOIN ReinsurerContact c ON c.ReinsurerID = r.ReinsurerID "
                               "WHERE r.Name = 'Halvorsen Life Re'"),
                 (QStringList{"0|0", "0|0"}));
        for (const char* list : {"cboReinsCompany", "cboReinsuranceCompany", "cboExtranetCoName"}) {
            QVERIFY2(!f.items(list).contains("Halvorsen Life Re"), list);
        }
        QCOMPARE(reinsurerState(f), idle);
        QVERIFY(script.unexpected().isEmpty());
    }

    // A failure midway leaves nothing half done: the rename keeps the method's old name, the delete
    // leaves reinsurer and contacts active.
    // A reinsurer's name pasted into its box (limit 255) is saved as whole characters, the same
    // bytes on both engines, and the lists show it: 130 characters outside the BMP fit, more are
    // cut between characters; a tab inside is a blank, a U+0000 nothing.
    void pastedNameIsStoredWhole_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("stored");
        // U+20000 lies outside the BMP and takes two UTF-16 units. 130 of them are 260 units yet
        // are kept whole, and 300 are cut to 255 characters without splitting a pair.
        const QString ideograph = QString::fromUcs4(U"\U00020000");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "130 of 260 units") << ideograph.repeated(130) << ideograph.repeated(130);
            test::EngineRow(e, "300 cut to 255") << ideograph.repeated(300) << ideograph.repeated(255);
            // The tab turns into a blank and the U+0000 is dropped, so "Nord\tRe" + U+0000 + " AG"
            // is stored as "Nord Re AG".
            test::EngineRow(e, "tab and U+0000") << "Nord\tRe" + QString(QChar(0)) + " AG" << "Nord Re AG";
        }
    }
    void pastedNameIsStoredWhole() {
        QFETCH(QString, engine);
        QFETCH(QString, pasted);
        QFETCH(QString, stored);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        // The window is shown and the Reinsurers page selected so that the paste goes into a
        // visible box.
        f.window->show();
        f.window->sstAdmin->setCurrentIndex(admin::tab::kReinsurers);
        f.c<QPushButton>("cmdReinsCoClear")->click();
        QVERIFY(test::PasteInto(f.c<QLineEdit>("txtReinsCoName"), pasted));
        script.answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoSave")->click();
        QCOMPARE(script.messages(), QStringList{"The reinsurer: '" + stored + "' has been saved."});
        // The highest ReinsurerID is the row just saved. Its raw bytes must equal the UTF-8 of the
        // expected name on both engines.
        const QByteArray bytes =
            test::StoredBytes(f.db->connection(), "Reinsurer", "Name", "ReinsurerID = (SELECT MAX(ReinsurerID) FROM Reinsurer)");
        QCOMPARE(bytes.toHex(' '), stored.toUtf8().toHex(' '));
        QVERIFY(f.items("cboReinsCompany").contains(stored));
    }

    void changesAreAllOrNothing_data() { test::AddEngineRows(); }
    void changesAreAllOrNothing() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        // Every Reinsurer UPDATE is forced to fail. The rename shows the error box (no icon,
        // administrative title) and then "could not be saved", and receive method 6 keeps its old
        // name, so the method rename is undone with it.
        test::ForceFailureOn(*f.db, "Reinsurer", "UPDATE");
        f.choose("cboReinsCompany", "Northgate Re");
        f.c<QLineEdit>("txtReinsCoName")->setText("Renamed Re");
        script.answer(Answer::Ok).answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoSave")->click();
        QCOMPARE(script.messages().size(), 2);
        QVERIFY2(script.messages().at(0).startsWith(admin::data::kUpdateReinsurerError), qPrintable(script.messages().at(0)));
        QVERIFY(script.messages().at(0).contains(" Error Description "));
        QCOMPARE(script.seen().at(0).icon, prompt::Icon::None);
        QCOMPARE(script.seen().at(0).title, QString("Vantrel Administrative Services"));
        QCOMPARE(script.messages().at(1), QString("The reinsurer: 'Renamed Re' could not be saved."));
        QCOMPARE(rowsOf(*f.db, "SELECT ReceiveMethod FROM ReceiveMethod WHERE ReceiveMethodID = 6"), QStringList{"Northgate Re Extranet"});

        // The first statement of the delete would pass; the second fails.
        f.db->connection().executeRaw(f.db->engine() == "sqlite" ? "DROP TRIGGER forced_reinsurer_update"
                                                                 : "DROP TRIGGER forced_reinsurer_update ON Reinsurer");
        // Now only the contact update fails, so the reinsurer update that runs before it passes
        // and is then undone.
        test::ForceFailureOn(*f.db, "ReinsurerContact", "UPDATE");
        f.choose("cboReinsCompany", "Northgate Re");
        script.answer(Answer::Ok).answer(Answer::Ok);
        f.c<QPushButton>("cmdReinsCoDelete")->click();
        // The messages continue the same recorded list, so the delete's error and kNotDeleted sit
        // at positions 2 and 3.
        QVERIFY(script.messages().at(2).startsWith(admin::data::kDeleteReinsurerError));
        QCOMPARE(script.seen().at(2).icon, prompt::Icon::Critical);
        QCOMPARE(script.messages().at(3), ReinsurersTab::kNotDeleted);
        // DISTINCT folds all the contacts into one line; "1|1" means the reinsurer and every
        // contact are still active.
        QCOMPARE(rowsOf(*f.db, "SELECT DISTINCT r.Active, c.Active FROM Reinsurer r JOIN ReinsurerContact c ON c.ReinsurerID = r.ReinsurerID "
                               "WHERE r.Name = 'Northgate Re'"),
                 QStringList{"1|1"});
        QVERIFY(f.items("cboReinsCompany").contains("Northgate Re"));
        QVERIFY(script.unexpected().isEmpty());
    }

    // Empty submission boxes store Null, empty poll boxes ""; the completeness flag follows the four
    // submission values; the saved reinsurer is offered as a receive method; no message or list
    // shows a password.
    void extranetSave_data() { test::AddEngineRows(); }
    void extranetSave() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        // "Bare Re" is inserted before start so that it appears in the lists when they are first
        // filled.
        f.db->connection().execute("INSERT INTO Reinsurer (Name, Active) VALUES ('Bare Re', 1)");
        QVERIFY(f.start());
        QVERIFY(!f.c<QWidget>("fraExtranet")->isEnabled());
        QVERIFY(!test::AdminWindowFixture::paintedOpen(f.c<QWidget>("txtExtranetAddress")));
        for (const char* secret : {"txtExtranetPassword", "txtExtranetPassword2", "txtExtranetResponsePassword"}) {
            QCOMPARE(f.c<QLineEdit>(secret)->echoMode(), QLineEdit::Password);
        }
        // Saved without a change: Null for the submission values, "" for the polling values.
        f.choose("cboExtranetCoName", "Bare Re");
        QVERIFY(f.c<QWidget>("btnSaveExtranet")->isEnabled() && !f.c<QWidget>("cboExtranetCoName")->isEnabled());
        QVERIFY(test::AdminWindowFixture::paintedOpen(f.c<QWidget>("txtExtranetAddress")));
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(script.messages().last(), QString("The extranet 'Bare Re' settings have been saved."));
        const QString columns = "SELECT ExtranetAddress, ExtranetSubmitPath, ExtranetUsername, ExtranetPassword, ExtranetPollPath, "
                                "ExtranetPollUsername, ExtranetPollPassword, ExtranetPolling, ExtranetComplete FROM Reinsurer WHERE Name = ?";
        // The columns read address, submit path, username, password, poll path, poll username,
        // poll password, polling, complete. A save with no change gives four Nulls, three empty
        // poll strings, polling still Null and complete 0.
        QCOMPARE(rowsOf(*f.db, columns, {"Bare Re"}), QStringList{"null|null|null|null||||null|0"});
        QVERIFY(!f.c<QWidget>("btnSaveExtranet")->isEnabled());

        // The four submission values make the extranet complete and offered to contacts.
        f.choose("cboExtranetCoName", "Halvorsen Life Re");
        f.c<QLineEdit>("txtExtranetAddress")->setText("https://x.example.test");
        f.c<QLineEdit>("txtExtranetPath")->setText("/up");
        f.c<QLineEdit>("txtExtranetUserName")->setText("it's me");
        f.c<QLineEdit>("txtExtranetPassword")->setText("Pw-One-1");
        f.c<QLineEdit>("txtExtranetPassword2")->setText("Pw-One-1");
        f.c<QLineEdit>("txtExtranetResponsePassword")->setText("Poll-Pw-2");
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(rowsOf(*f.db, columns, {"Halvorsen Life Re"}), QStringList{"https://x.example.test|/up|it's me|Pw-One-1|||Poll-Pw-2|0|1"});
        QVERIFY(f.items("cboReceiveMethod").contains("Halvorsen Life Re Extranet"));
        QCOMPARE(f.rows().scalar("SELECT ReceiveMethodID FROM ReceiveMethod WHERE ReceiveMethod = 'Halvorsen Life Re Extranet'").toInt(), 7);

        // Emptying the password pair stores Null and makes the extranet incomplete.
        f.choose("cboExtranetCoName", "Halvorsen Life Re");
        // Reopening fills the confirm box with the stored password, so both boxes must be emptied
        // to store Null, which drops complete back to 0.
        QCOMPARE(f.c<QLineEdit>("txtExtranetPassword2")->text(), QString("Pw-One-1"));
        f.c<QLineEdit>("txtExtranetPassword")->clear();
        f.c<QLineEdit>("txtExtranetPassword2")->clear();
        f.c<QLineEdit>("txtExtranetPath")->setText("/up2");
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(rowsOf(*f.db, "SELECT ExtranetSubmitPath, ExtranetPassword, ExtranetComplete FROM Reinsurer WHERE Name = 'Halvorsen Life Re'"),
                 QStringList{"/up2|null|0"});

        // Passwords differing in letter case alone: refused, both boxes emptied, nothing written.
        f.choose("cboExtranetCoName", "Northgate Re");
        f.c<QLineEdit>("txtExtranetPassword")->setText("Secret-Case");
        f.c<QLineEdit>("txtExtranetPassword2")->setText("secret-case");
        f.c<QLineEdit>("txtExtranetAddress")->setText("https://changed.example.test");
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(script.messages().last(), ExtranetsTab::kPasswordsDiffer);
        QCOMPARE(script.seen().last().icon, prompt::Icon::Exclamation);
        QCOMPARE(f.c<QLineEdit>("txtExtranetPassword")->text(), QString());
        QCOMPARE(f.c<QLineEdit>("txtExtranetPassword2")->text(), QString());
        QCOMPARE(f.c<QLineEdit>("txtExtranetAddress")->text(), QString("https://changed.example.test"));
        QVERIFY(f.c<QWidget>("btnSaveExtranet")->isEnabled());
        QCOMPARE(f.rows().count("Reinsurer", "ExtranetAddress = 'https://extranet.northgate-re.example.test'"), 1);
        f.c<QPushButton>("btnExtranetCancel")->click();

        // No prompt and no list entry shows a password.
        const QStringList secrets = {"Pw-One-1", "Poll-Pw-2", "Secret-Case", "sample-submit-pw", "sample-poll-pw"};
        for (const prompt::Prompt& p : script.seen()) {
            for (const QString& s : secrets) QVERIFY2(!p.text.contains(s, Qt::CaseInsensitive), qPrintable(p.text));
        }
        for (QComboBox* list : f.window->findChildren<QComboBox*>()) {
            for (int i = 0; i < list->count(); ++i) {
                for (const QString& s : secrets) QVERIFY(!list->itemText(i).contains(s, Qt::CaseInsensitive));
            }
        }
        QVERIFY(script.unexpected().isEmpty());
    }

    // Polling: an empty poll value left as stored ("") turns polling off; a Null one is stored as ""
    // and polling stays as ticked.
    void extranetPollingRule_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("storedPath");
        QTest::addColumn<QString>("expected");  // ExtranetPollPath|ExtranetPolling
        for (const QString& e : test::Engines()) {
            // The row is stored with polling 0 and polling is then ticked. An empty poll path
            // already stored switches polling off ("|0"), while a Null one is stored as "" and
            // polling stays on ("|1").
            test::EngineRow(e, "stored empty") << QVariant(QString("")) << "|0";
            test::EngineRow(e, "stored null") << QVariant() << "|1";
        }
    }
    void extranetPollingRule() {
        QFETCH(QString, engine);
        QFETCH(QVariant, storedPath);
        QFETCH(QString, expected);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        f.db->connection().execute("INSERT INTO Reinsurer (Name, Active, ExtranetPolling, ExtranetPollPath, ExtranetPollUsername, "
                                   "ExtranetPollPassword) VALUES ('Poll Re', 1, 0, ?, 'u', 'p')",
                                   {storedPath});
        QVERIFY(f.start());
        f.choose("cboExtranetCoName", "Poll Re");
        f.c<QCheckBox>("chkExtranetPolling")->setChecked(true);
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(rowsOf(*f.db, "SELECT ExtranetPollPath, ExtranetPolling FROM Reinsurer WHERE Name = 'Poll Re'"), QStringList{expected});
    }

    // The chooser carries the key: of two active reinsurers of one name only the chosen one changes;
    // a save that writes no row, or fails, says so and stays editing, and a failure's message never
    // quotes the row with its passwords.
    void extranetActsOnOneReinsurer_data() { test::AddEngineRows(); }
    void extranetActsOnOneReinsurer() {
        QFETCH(QString, engine);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        // A second active "Northgate Re" is added. The chooser lists both, and the item data holds
        // each row's ID.
        f.db->connection().execute("INSERT INTO Reinsurer (Name, Active, ExtranetAddress) VALUES ('Northgate Re', 1, 'https://twin.example.test')");
        QVERIFY(f.start());
        QCOMPARE(f.items("cboExtranetCoName").count("Northgate Re"), 2);
        auto* chooser = f.c<QComboBox>("cboExtranetCoName");
        // findText takes the first match, which is the original row. Only its username changes,
        // and the twin's stays Null.
        shared::SelectComboIndex(chooser, chooser->findText("Northgate Re"));
        f.c<QLineEdit>("txtExtranetUserName")->setText("first.only");
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QCOMPARE(rowsOf(*f.db, "SELECT ExtranetAddress, ExtranetUsername FROM Reinsurer WHERE Name = 'Northgate Re' ORDER BY ReinsurerID"),
                 (QStringList{"https://extranet.northgate-re.example.test|first.only", "https://twin.example.test|null"}));

        // A failing update whose detail would name the row.
        const QString secret = "Typed-Secret-1";
        // The same refusal is built per engine: a trigger on SQLite and a CHECK constraint on
        // PostgreSQL. Either one rejects the typed password.
        if (engine == "sqlite") {
            f.db->connection().executeRaw("CREATE TRIGGER refuse_pw BEFORE UPDATE ON Reinsurer WHEN NEW.ExtranetPassword = 'Typed-Secret-1' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            f.db->connection().executeRaw("ALTER TABLE Reinsurer ADD CONSTRAINT refuse_pw CHECK (ExtranetPassword IS DISTINCT FROM 'Typed-Secret-1')");
        }
        shared::SelectComboIndex(chooser, chooser->findText("Northgate Re"));
        f.c<QLineEdit>("txtExtranetPassword")->setText(secret);
        f.c<QLineEdit>("txtExtranetPassword2")->setText(secret);
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        // The failure message starts with kSaveErrorContext and quotes neither the typed password
        // nor the stored poll password, and the tab stays editing.
        QVERIFY(script.messages().last().startsWith(ExtranetsTab::kSaveErrorContext));
        QVERIFY2(!script.messages().last().contains(secret) && !script.messages().last().contains("sample-poll-pw"),
                 qPrintable(script.messages().last()));
        QVERIFY(f.c<QWidget>("btnSaveExtranet")->isEnabled());

        // The chosen reinsurer is gone meanwhile: no row written, no "saved".
        const qint64 id = f.c<QComboBox>("cboExtranetCoName")->currentData().toLongLong();
        f.db->connection().execute("DELETE FROM Reinsurer WHERE ReinsurerID = ?", {id});
        f.c<QLineEdit>("txtExtranetPassword")->setText("x");
        f.c<QLineEdit>("txtExtranetPassword2")->setText("x");
        script.answer(Answer::Ok);
        f.c<QPushButton>("btnSaveExtranet")->click();
        QVERIFY(script.messages().last().startsWith(ExtranetsTab::kSaveErrorContext));
        QCOMPARE(script.messages().count("The extranet 'Northgate Re' settings have been saved."), 1);
        QVERIFY(f.c<QWidget>("btnSaveExtranet")->isEnabled());
        QVERIFY(script.unexpected().isEmpty());
    }

    // The fixed methods follow the mail server and sender path settings (the later row of a key
    // wins; Null is neither empty nor set), then one extranet entry per complete reinsurer.
    void receiveMethodList_data() {
        QTest::addColumn<QString>("engine");
        // Each pair is inserted into ConfigInfo in turn, so later pairs for a key come after
        // earlier ones.
        QTest::addColumn<QVariantList>("settings");  // key, value pairs in table order
        QTest::addColumn<QStringList>("fixed");
        const QStringList all = {"Email (Cert Recommended)", "PC Fax", "RightFax", "Paper", "Winzip (Not Secure)"};
        for (const QString& e : test::Engines()) {
            // An empty SenderApp_Path gives all five fixed methods. A set path or a Null path
            // gives only Email and Paper. In the last row "/x" follows "" and wins, and the Null
            // Email setting removes Email, leaving only Paper.
            test::EngineRow(e, "mail server, no sender") << QVariantList{"SenderApp_Path", ""} << all;
            test::EngineRow(e, "sender path set") << QVariantList{"SenderApp_Path", "/opt/sender"}
                                                  << QStringList{"Email (Cert Recommended)", "Paper"};
            test::EngineRow(e, "sender path null") << QVariantList{"SenderApp_Path", QVariant()}
                                                   << QStringList{"Email (Cert Recommended)", "Paper"};
            test::EngineRow(e, "later row wins") << QVariantList{"SenderApp_Path", "", "SenderApp_Path", "/x", "Email", QVariant()}
                                                 << QStringList{"Paper"};
        }
    }
    void receiveMethodList() {
        QFETCH(QString, engine);
        QFETCH(QVariantList, settings);
        QFETCH(QStringList, fixed);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        auto& c = f.db->connection();
        for (int i = 0; i < settings.size(); i += 2) {
            c.execute("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES (?, ?)", {settings.at(i), settings.at(i + 1)});
        }
        // Ids 1 to 5 and 7 present: the next is 8, whatever the count of rows.
        c.execute("DELETE FROM ReceiveMethod WHERE ReceiveMethodID = 6");
        c.execute("INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES (7, 'Elsewhere Extranet')");
        c.execute("UPDATE Reinsurer SET ExtranetComplete = 1 WHERE Name = 'Brightwater Reinsurance'");
        QVERIFY(f.start());
        auto* list = f.c<QComboBox>("cboReceiveMethod");
        QStringList entries;
        for (int i = 0; i < list->count(); ++i) entries << list->itemText(i) + "=" + list->itemData(i).toString();
        QStringList expected;
        const QHash<QString, int> ids = {{"Email (Cert Recommended)", 1}, {"PC Fax", 2}, {"RightFax", 3}, {"Paper", 4}, {"Winzip (Not Secure)", 5}};
        for (const QString& m : fixed) expected << m + "=" + QString::number(ids.value(m));
        expected << "Northgate Re Extranet=8" << "Brightwater Reinsurance Extranet=9";
        QCOMPARE(entries, expected);
        QCOMPARE(rowsOf(*f.db, "SELECT ReceiveMethodID, ReceiveMethod FROM ReceiveMethod WHERE ReceiveMethodID > 5 ORDER BY ReceiveMethodID"),
                 (QStringList{"7|Elsewhere Extranet", "8|Northgate Re Extranet", "9|Brightwater Reinsurance Extranet"}));
        // The list starts with nothing selected, and filling it raises no prompt.
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(script.seen().isEmpty());
    }

    // A user no longer an administrator is refused by every handler that writes, and nothing changes.
    void rightsAreCheckedInEveryWritingHandler_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("handler");
        for (const QString& e : test::Engines()) {
            for (const char* h : {"reinsurer save", "reinsurer delete", "extranet save", "contact save", "contact delete"}) {
                test::EngineRow(e, h) << QString(h);
            }
        }
    }
    void rightsAreCheckedInEveryWritingHandler() {
        QFETCH(QString, engine);
        QFETCH(QString, handler);
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        test::AdminWindowFixture f(engine);
        QVERIFY(f.start());
        // The snapshot holds every row of the four tables a writing handler could touch, so any
        // change at all fails the comparison.
        const auto snapshot = [&] {
            return rowsOf(*f.db, "SELECT * FROM Reinsurer ORDER BY ReinsurerID") +
                   rowsOf(*f.db, "SELECT * FROM ReinsurerContact ORDER BY ReinsurerContactID") +
                   rowsOf(*f.db, "SELECT * FROM ReceiveMethod ORDER BY ReceiveMethodID") +
                   rowsOf(*f.db, "SELECT * FROM PlanContacts ORDER BY PlanID, ContactID");
        };
        const QStringList before = snapshot();
        QPushButton* button = nullptr;
        if (handler.startsWith("reinsurer")) {
            f.choose("cboReinsCompany", "Northgate Re");
            f.c<QLineEdit>("txtReinsCoName")->setText("Taken Over Re");
            button = f.c<QPushButton>(handler.endsWith("save") ? "cmdReinsCoSave" : "cmdReinsCoDelete");
        } else if (handler.startsWith("extranet")) {
            f.choose("cboExtranetCoName", "Northgate Re");
            f.c<QLineEdit>("txtExtranetAddress")->setText("https://elsewhere.example.test");
            button = f.c<QPushButton>("btnSaveExtranet");
        } else {
            // The contact form is filled while the user is still an administrator, so the demotion
            // alone decides the result.
            f.c<QPushButton>("cmdReinsClear")->click();
            f.c<QLineEdit>("txtReinsContactID")->setText("1");
            f.choose("cboReinsuranceCompany", "Northgate Re");
            f.choose("cboReceiveMethod", "Paper");
            f.c<QLineEdit>("txtReinsFirstName")->setText("Mallory");
            f.c<QLineEdit>("txtReinsLastName")->setText("Intruder");
            button = f.c<QPushButton>(handler.endsWith("save") ? "cmdReinsSave" : "cmdReinsDelete");
        }
        // The user is demoted only after everything is prepared and the button is still enabled.
        // The refusal must therefore come from the handler itself: one kNoRightToWrite box with a
        // critical icon, and an unchanged snapshot.
        f.demoteUser();
        script.answer(Answer::Ok);
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(script.messages(), QStringList{admin::kNoRightToWrite});
        QCOMPARE(script.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(snapshot(), before);
    }
};

QTEST_MAIN(TestAdminReinsurers)
#include "tst_admin_reinsurers.moc"
