/*
 * Drives the case window, taken as CaseMgt::instance(), against a per-engine test database, with
 * every prompt answered by a ScriptedPrompter. It checks tab-change guards, the status combo's
 * rules, how the header loads and saves, New App resets, settings that persist across opens,
 * layout geometry, the menus and the adding of missing base benefits. Each test builds a World,
 * which sets the current user, may write config.xml, installs the script for its lifetime and
 * opens the window. A test queues answers before the action that prompts, then compares the
 * messages, icons and table snapshots. The window is one shared instance, so tests that maximise
 * it put it back to normal before they end.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/CasePlacing.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/TabControl.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/BaseBenefits.h"
#include "console/data/CaseRecords.h"
#include "console/startup/Main.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/DesktopOpener.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "support/Controls.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"
#include "support/ReadOnlyInstallation.h"

using namespace vantrel;
using cases::CaseMgt;
using db::Currency;
using prompt::Answer;
using prompt::Icon;

namespace {

// Dereferences the parsed optional without a check, so every literal passed here must be text that
// Currency::parse accepts.
Currency amount(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// The exact texts the shell shows, compared whole against the script's recorded messages; a change
// of one character in the window's text fails those rows.
const QString kNoCase =
    QStringLiteral("This tab cannot load without a case.  You will be provided with a fresh Applicant tab.");
const QString kNeedBenefit = QStringLiteral(
    "You must enter at least one benefit for this case before you can specify contact information.  You will be "
    "returned to the Benefit tab.");
const QString kNeedResponses = QStringLiteral(
    "You cannot enter the Response tab until you have created a complete case.  Please review the Applicant, "
    "Benefit and Contacts tabs and provide the missing data.");

// Returns an empty array when the file cannot be opened, so comparing two reads of a missing file
// still compares equal.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The default document with some settings of its own.
QString configWith(const QMap<QString, QString>& settings) {
    QString text = shared::DefaultConfigText();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString element = QStringLiteral("<Setting id=\"%1\">").arg(it.key());
        const int at = text.indexOf(element) + element.size();
        text.replace(at, text.indexOf(QLatin1Char('<'), at) - at, it.value());
    }
    return text;
}

// What a user's choice in a combo does.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

}  // namespace

// Test slots run in declaration order against one CaseMgt instance, so window state such as
// visibility, window state and check boxes carries from one test to the next unless a test resets
// it.
class TestCasesShell : public QObject {
    Q_OBJECT

    // The program's database, a user of the given level, the prompts answered by a script and the
    // real case window, opened; it is closed again when the world goes.
    struct World {
        // The user is rebuilt from a default User each time, so no field set by an earlier test
        // survives. Only UserName, AccessLevel and ContactID are given values. When settings is
        // null, no config.xml is written and the connection string is not saved.
        explicit World(const QString& engine, int level = 1, const QString& settings = QString()) : db(engine) {
            data::CurrentUser() = data::User();
            data::CurrentUser().UserName = QStringLiteral("tester");
            data::CurrentUser().AccessLevel = level;
            data::CurrentUser().ContactID = 1;
            if (!settings.isNull()) {
                QFile f(QDir(db.folder()).filePath("config.xml"));
                // The file is truncated so that a config left by an earlier write in the same
                // folder cannot leave trailing text.
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(settings.toUtf8());
                f.close();
                shared::SaveConnectionString(db.connectionString());
            }
        }
        // The destructor's body runs before the members are destroyed, so prompts raised while
        // closing still reach the script, whose scope is still installed.
        ~World() { close(); }

        void open() {
            window.show();
            // Fails the test if the window never becomes exposed; later geometry and focus checks
            // depend on a mapped window.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
        }
        // Closed without the save question.
        void close() {
            // Returning early when the window is hidden lets a test close it explicitly and still
            // have the destructor call this again harmlessly.
            if (!window.isVisible()) return;
            window.txtApplicationNum->clear();
            window.close();
        }
        // A tab selected without the tab protocol.
        void showTab(int tab) {
            // A QTabWidget emits no change for its current index, so the flag is set only when a
            // change will actually happen and consume it; a flag left set would swallow the next
            // real tab click.
            if (window.CaseTabs->currentIndex() == tab) return;
            window.mblnIgnoreTabClick = true;
            window.CaseTabs->setCurrentIndex(tab);
        }
        void load(qint64 caseId, qint64 applicantId = 0) {
            // The case id is passed as text, matching plngCaseID, which the tests compare with
            // QString::number of the id. An applicant id of 0 is the default for cases loaded
            // without one.
            window.setPlngCaseID(QString::number(caseId));
            window.setMlngApplicantID(applicantId);
        }
        QString configPath() const { return QDir(db.folder()).filePath("config.xml"); }

        // The rows of the case tables, as text, to show that nothing was written.
        QString snapshot() {
            // Ordering by the first two columns keeps the row order stable across engines, so two
            // snapshots of unchanged tables compare equal. Each row becomes its fields followed by
            // '|', one row per line under its table's name.
            QString out;
            for (const char* table : {"CedingCase", "Applicant", "ApplicantImpairments", "CedingCaseBenefit", "Request",
                                      "Response", "Placed", "CaseImage"}) {
                const db::Recordset rs = db.connection().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(table));
                out += QLatin1String(table) + QLatin1Char('\n');
                for (int r = 0; r < rs.recordCount(); ++r) {
                    for (int c = 0; c < rs.fieldCount(); ++c) out += rs.at(r, c).toString() + QLatin1Char('|');
                    out += QLatin1Char('\n');
                }
            }
            return out;
        }
        QString caseColumn(qint64 caseId, const char* column) {
            // The column name is formatted into the SQL text, while the case id is bound as a
            // parameter, so only literal column names from the tests belong here.
            return db.rows.scalar(QStringLiteral("SELECT %1 FROM CedingCase WHERE CaseID = ?").arg(QLatin1String(column)),
                                  {caseId})
                .toString();
        }

        // Declared first, so it is built from the engine before the script, scope and window; the
        // scope installs the script as the prompter for exactly the World's lifetime.
        test::ProgramDatabase db;
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter scope{script};
        CaseMgt& window = CaseMgt::instance();
    };

    // A case with one applicant and a base benefit of 500,000, offered to contacts 3 and 4.
    struct Offered {
        // The ids returned by the row helpers, which tests pass to load and use to filter their
        // checks.
        qint64 caseId, applicantId, benefitId;
    };
    static Offered offeredCase(World& w, const QString& status, bool withRequests = true) {
        // The requests' state follows the case status: CASE_INCOMPLETE gives REQUEST_PENDING with
        // 0 as the last argument, and any other status gives REQUEST_SENT with 1. Passing
        // withRequests false leaves the benefit offered to no one.
        Offered o{};
        o.caseId = w.db.rows.addCase(QStringLiteral("SH-1"), status, amount("500000"));
        o.applicantId = w.db.rows.addApplicant(o.caseId, "Lane", "Ivy");
        o.benefitId = w.db.rows.addBenefit(o.caseId, o.applicantId, 4, amount("500000"));
        if (withRequests) {
            w.db.rows.addRequest(o.benefitId, o.caseId, 3, status == "CASE_INCOMPLETE" ? "REQUEST_PENDING" : "REQUEST_SENT",
                                 status == "CASE_INCOMPLETE" ? 0 : 1);
            w.db.rows.addRequest(o.benefitId, o.caseId, 4, status == "CASE_INCOMPLETE" ? "REQUEST_PENDING" : "REQUEST_SENT",
                                 status == "CASE_INCOMPLETE" ? 0 : 1);
        }
        return o;
    }

private slots:
    // Tab changes that the shell decides on its own: redirects, entry guards, the Response leave.
    void tabChanges_data() {
        // Tab indices follow the row names: 0 Applicant, 1 Benefit, 2 Contacts, 3 Response, 4 My
        // Cases. The shown column is the tab the window ends on, and message is the one
        // information box expected, or empty when none is.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("setup");  // "none", "no benefits", "no responses", "incomplete", "submitted"
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("message");
        for (const QString& engine : test::Engines()) {
            const auto row = [&](const char* name) -> QTestData& { return test::EngineRow(engine, name); };
            // With no case loaded, any move to Benefit, Contacts or Response lands back on
            // Applicant with kNoCase, while My Cases needs no case.
            row("fresh window, Applicant to Benefit") << "none" << 0 << 1 << 0 << kNoCase;
            row("fresh window, Applicant to Contacts") << "none" << 0 << 2 << 0 << kNoCase;
            row("fresh window, Applicant to Response") << "none" << 0 << 3 << 0 << kNoCase;
            row("fresh window, Applicant to My Cases") << "none" << 0 << 4 << 4 << "";
            row("fresh window, My Cases to Response") << "none" << 4 << 3 << 0 << kNoCase;
            // A case whose applicant has no benefit is sent from Contacts to Benefit (1). A case
            // without requests is refused Response and lands on Applicant (0).
            row("case without benefits, My Cases to Contacts") << "no benefits" << 4 << 2 << 1 << kNeedBenefit;
            row("case without responses, My Cases to Response") << "no responses" << 4 << 3 << 0 << kNeedResponses;
            row("incomplete case, My Cases to Response") << "incomplete" << 4 << 3 << 3 << "";
            row("submitted case, My Cases to Response") << "submitted" << 4 << 3 << 3 << "";
            row("submitted case, Response to My Cases") << "submitted" << 3 << 4 << 4 << "";
            row("submitted case, My Cases to Benefit") << "submitted" << 4 << 1 << 1 << "";
            row("submitted case, My Cases to Contacts") << "submitted" << 4 << 2 << 2 << "";
        }
    }
    // Setups map to data as follows: "no benefits" adds a case and an applicant only. "submitted"
    // offers a CASE_OPEN case. "incomplete" and "no responses" offer a CASE_INCOMPLETE case, and
    // "no responses" leaves out the requests.
    void tabChanges() {
        QFETCH(QString, engine);
        QFETCH(QString, setup);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, shown);
        QFETCH(QString, message);
        World w(engine);
        w.open();
        qint64 caseId = 0;
        if (setup == "no benefits") {
            caseId = w.db.rows.addCase("SH-2");
            w.load(caseId, w.db.rows.addApplicant(caseId, "Lane", "Ivy"));
        } else if (setup != "none") {
            const Offered o = offeredCase(w, setup == "submitted" ? "CASE_OPEN" : "CASE_INCOMPLETE", setup != "no responses");
            caseId = o.caseId;
            w.load(o.caseId, o.applicantId);
        }
        // The starting tab is reached through showTab, so no guard runs on the way there; the
        // check after it confirms the flag was consumed and not left set for the change under
        // test.
        w.showTab(from);
        QVERIFY(!w.window.mblnIgnoreTabClick);
        const QString before = w.snapshot();
        // An Ok is queued only when a box is expected, so any other prompt stays unanswered and is
        // reported by unexpected().
        if (!message.isEmpty()) w.script.answer(Answer::Ok);
        w.window.CaseTabs->setCurrentIndex(to);

        QCOMPARE(w.window.CaseTabs->currentIndex(), shown);
        QCOMPARE(w.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) QCOMPARE(w.script.seen().first().icon, Icon::Information);
        QVERIFY(w.script.unexpected().isEmpty());
        QVERIFY(!w.window.mblnIgnoreTabClick);
        // A redirect must only move between tabs; the snapshot taken before the change proves that
        // no guard wrote a row.
        QCOMPARE(w.snapshot(), before);
        // The case stays current through every redirect that has one.
        QCOMPARE(w.window.plngCaseID(), caseId ? QString::number(caseId) : QString());
        auto* addRow = test::Control<QPushButton>(w.window, "cmdAddRow");
        auto* search = test::Control<QAction>(w.window, "mnuSearch");
        if (shown == 3) {
            // On Response, adding rows is enabled only for the submitted (CASE_OPEN) case, and
            // Search is disabled while that tab is shown.
            QCOMPARE(addRow->isEnabled(), setup == "submitted");
            QVERIFY(!search->isEnabled());
            // The comments box opens with the grid's rows: only a case with answers to show has them.
            const int rows = w.window.responseTab().DataTable->model()->rowCount();
            QCOMPARE(test::Control<QWidget>(w.window, "txtComments")->isEnabled(), rows > 0);
            QCOMPARE(test::Control<QPushButton>(w.window, "cmdExpand")->text(), QString("Expand All"));
        } else {
            QVERIFY(search->isEnabled());
        }
        if (shown == 1) QVERIFY(w.window.benefitTab().fraBenefit1->isEnabled());
        if (shown == 2) QVERIFY(w.window.contactsTab().fraContacts1->isEnabled());
        // Leaving Response must disable its frame, whatever tab the change ends on.
        if (from == 3) QVERIFY(!test::Control<QWidget>(w.window, "fraResponse")->isEnabled());
    }

    // A change made by code behind the flag leaves and enters nothing; the flag is spent.
    void ignoredTabChange_data() { test::AddEngineRows(); }
    void ignoredTabChange() {
        QFETCH(QString, engine);
        World w(engine);
        w.open();
        const qint64 caseId = w.db.rows.addCase("SH-3");
        // The case has no benefits, so an ordinary entry to Response would be refused; here the
        // flag lets the change through with no guard and no prompt.
        w.load(caseId);
        w.showTab(4);
        w.window.mblnIgnoreTabClick = true;
        w.window.CaseTabs->setCurrentIndex(3);
        QCOMPARE(w.window.CaseTabs->currentIndex(), 3);
        QVERIFY(!w.window.mblnIgnoreTabClick);
        QVERIFY(w.script.seen().isEmpty());
        // The next change is the user's again: the guard of the Response tab runs on leaving it.
        w.script.answer(Answer::Ok);
        w.window.CaseTabs->setCurrentIndex(2);
        QCOMPARE(w.script.messages(), QStringList{kNeedBenefit});
        QCOMPARE(w.window.CaseTabs->currentIndex(), 1);
    }

    // Level 4: every tab change, the status combo, New App and closing write nothing.
    void readOnlyUserWritesNothing_data() { test::AddEngineRows(); }
    void readOnlyUserWritesNothing() {
        QFETCH(QString, engine);
        // Access level 4 is the user checked here to write nothing: the status combo, the face
        // amount and New are disabled after load.
        World w(engine, 4);
        w.open();
        const Offered o = offeredCase(w, "CASE_OPEN");
        w.load(o.caseId, o.applicantId);
        w.window.LoadCaseSpecificInfo();
        const QString before = w.snapshot();
        QVERIFY(!w.window.cboStatus->isEnabled());
        QVERIFY(!w.window.txtTotalFaceAmt->isEnabled());
        QVERIFY(!test::Control<QAction>(w.window, "mnuNew")->isEnabled());

        // The edits make the header differ from the row, so that any save triggered by a tab
        // change or the combo would show up in the snapshot.
        w.window.txtApplicationNum->setText("SH-1 changed");
        w.window.txtFinalActionDate->setText("12/31/2030");
        // Every tab is entered and left, including Response and a return to Applicant, and each
        // change must stay where it was sent, since no guard may redirect this user.
        for (int tab : {1, 2, 3, 4, 0, 2, 0}) {
            w.window.CaseTabs->setCurrentIndex(tab);
            QCOMPARE(w.window.CaseTabs->currentIndex(), tab);
        }
        // The focus handlers are called by hand around the choice, bracketing it as a real user's
        // interaction would.
        w.window.cboStatus_GotFocus();
        choose(w.window.cboStatus, "Declined");
        w.window.cboStatus_LostFocus();
        QCOMPARE(w.snapshot(), before);
        QVERIFY(w.script.seen().isEmpty());

        // New App resets without a question; closing asks nothing.
        w.window.txtApplicationNum->setText("SH-1");
        // With the number still filled in, New App on a case would otherwise ask whether to save;
        // this user gets a reset with no question.
        w.window.cmdNewApp_Click();
        QVERIFY(w.window.IsNoCaseLoaded());
        w.window.txtApplicationNum->setText("SH-1");
        w.window.close();
        QVERIFY(!w.window.isVisible());
        QVERIFY(w.script.seen().isEmpty());
        QCOMPARE(w.snapshot(), before);
    }

    // The status combo's rules on a loaded case.
    void statusRules_data() {
        QTest::addColumn<QString>("engine");
        // stored is CedingCase.StatusCode, while shown is written to ManualCedingStatusCode by
        // looking its name up in CedingStatusRef, so the combo opens on shown.
        QTest::addColumn<QString>("stored");  // the case's StatusCode
        QTest::addColumn<QString>("shown");   // the status shown when the user enters the combo
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("answer");  // to the warning; 0: no warning
        QTest::addColumn<QString>("statusAfter");
        QTest::addColumn<QString>("comboAfter");
        QTest::addColumn<QString>("message");
        for (const QString& engine : test::Engines()) {
            const auto row = [&](const char* name) -> QTestData& { return test::EngineRow(engine, name); };
            // Choosing Declined on an open case warns with Yes/No/Cancel: only Yes closes the
            // case; No and Cancel restore Open and write nothing.
            row("Declined asks, No keeps Open") << "CASE_OPEN" << "Open" << "Declined" << int(Answer::No) << "CASE_OPEN" << "Open" << "";
            row("Declined asks, Cancel keeps Open") << "CASE_OPEN" << "Open" << "Declined" << int(Answer::Cancel) << "CASE_OPEN" << "Open" << "";
            row("Declined asks, Yes closes") << "CASE_OPEN" << "Open" << "Declined" << int(Answer::Yes) << "CASE_CLOSED" << "Declined" << "";
            row("Placed after Declined asks nothing") << "CASE_CLOSED" << "Declined" << "Placed" << 0 << "CASE_CLOSED" << "Placed" << "";
            // From a closed case, On Hold and Open set StatusCode to CASE_INCOMPLETE with no
            // warning; Open also shows "Case reopened." with an exclamation icon.
            row("On Hold sets a closed case back") << "CASE_CLOSED" << "Declined" << "On Hold" << 0 << "CASE_INCOMPLETE" << "On Hold" << "";
            row("reopening without placed amounts") << "CASE_CLOSED" << "Declined" << "Open" << 0 << "CASE_INCOMPLETE" << "Open" << "Case reopened.";
        }
    }
    void statusRules() {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QString, statusAfter);
        QFETCH(QString, comboAfter);
        QFETCH(QString, message);
        World w(engine);
        w.open();
        const Offered o = offeredCase(w, stored);
        const QString shownCode = w.db.rows.scalar("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ?", {shown}).toString();
        // Writes the manual code straight to the row, so LoadCaseSpecificInfo shows it in the
        // combo.
        w.db.connection().execute("UPDATE CedingCase SET ManualCedingStatusCode = ? WHERE CaseID = ?", {shownCode, o.caseId});
        w.load(o.caseId, o.applicantId);
        w.window.LoadCaseSpecificInfo();
        QCOMPARE(w.window.cboStatus->currentText(), shown);
        QVERIFY(!w.window.mblnClick);
        const QString before = w.snapshot();
        // The warning's answer is queued before the Ok for the message, in the order the prompts
        // come. pending() of 0 afterwards proves that every queued answer was used.
        if (answer) w.script.answer(Answer(answer));
        if (!message.isEmpty()) w.script.answer(Answer::Ok);

        w.window.cboStatus_GotFocus();
        choose(w.window.cboStatus, chosen);
        w.window.cboStatus_LostFocus();

        QVERIFY(w.script.unexpected().isEmpty());
        QCOMPARE(w.script.pending(), 0);
        if (answer) {
            QVERIFY(w.script.seen().first().text.startsWith("Warning!  Setting the case status"));
            QCOMPARE(w.script.seen().first().buttons, prompt::Buttons::YesNoCancel);
        }
        QCOMPARE(w.window.cboStatus->currentText(), comboAfter);
        QCOMPARE(w.caseColumn(o.caseId, "StatusCode"), statusAfter);
        // When the combo is back on its first value, the choice was refused, and nothing at all
        // may have been written.
        if (comboAfter == shown) {
            QCOMPARE(w.snapshot(), before);
            return;
        }
        QCOMPARE(w.caseColumn(o.caseId, "ManualCedingStatusCode"),
                 w.db.rows.scalar("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ?", {comboAfter}).toString());
        // A closed case is expected to have both of its Response rows closed, one for each of the
        // two contacts offeredCase adds; any other outcome must close none.
        const int closedResponses = w.db.rows.count("Response", "CaseID = ? AND StatusCode = 'CASE_CLOSED'", {o.caseId});
        QCOMPARE(closedResponses, statusAfter == "CASE_CLOSED" ? 2 : 0);
        if (!message.isEmpty()) {
            QCOMPARE(w.script.messages().last(), message);
            QCOMPARE(w.script.seen().last().icon, Icon::Exclamation);
        }
    }

    // A fully placed case cannot be reopened: the placing rule closes it again at once.
    void reopeningPlacedCaseRefuses_data() { test::AddEngineRows(); }
    void reopeningPlacedCaseRefuses() {
        QFETCH(QString, engine);
        World w(engine);
        w.open();
        const Offered o = offeredCase(w, "CASE_CLOSED");
        // Contact 3's placed amount is made equal to the 500,000 benefit, which meets the
        // placed-amount condition that the refusal message names.
        w.db.connection().execute("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ? AND ContactID = 3",
                                  {QVariant::fromValue(amount("500000")), o.benefitId});
        w.db.connection().execute("UPDATE CedingCase SET ManualCedingStatusCode = 4 WHERE CaseID = ?", {o.caseId});
        w.load(o.caseId, o.applicantId);
        w.window.LoadCaseSpecificInfo();
        // Setting mblnClick before SetComboValue makes the programmatic selection of Placed run no
        // rule, as statusChangesThatWriteNothing shows.
        w.window.mblnClick = true;
        QVERIFY(w.window.SetComboValue(w.window.cboStatus, "Placed"));
        w.window.cboStatus_GotFocus();
        // Choosing Open produces two messages in order: the placing rule's closing note, then the
        // critical refusal. The combo returns to Placed, and the status stays CASE_CLOSED.
        choose(w.window.cboStatus, "Open");
        // The placing rule closes the case again with its own message, then the reopening is refused.
        QCOMPARE(w.script.messages(),
                 QStringList({"Case has been placed.\r\nCase is now CLOSED.",
                              "This case cannot be reopened becuase the placed amounts are equal to or greater than the "
                              "benefit amounts.  If you must reopen this case, you will have to edit the placed amounts in "
                              "the Response tab."}));
        QCOMPARE(w.script.seen().last().icon, Icon::Critical);
        QCOMPARE(w.window.cboStatus->currentText(), QString("Placed"));
        QCOMPARE(w.caseColumn(o.caseId, "StatusCode"), QString("CASE_CLOSED"));
    }

    // No case loaded, or a selection made by code behind the flag: no rule runs, nothing is written.
    void statusChangesThatWriteNothing_data() { test::AddEngineRows(); }
    void statusChangesThatWriteNothing() {
        QFETCH(QString, engine);
        World w(engine);
        w.open();
        const Offered o = offeredCase(w, "CASE_OPEN");
        const QString before = w.snapshot();
        // Nothing is loaded yet, so choosing Declined must raise no warning; the rows exist only
        // in the database.
        w.window.cboStatus_GotFocus();
        choose(w.window.cboStatus, "Declined");
        QVERIFY(w.script.seen().isEmpty());
        w.load(o.caseId, o.applicantId);
        // SetComboValue clears the flag again, so the next user choice is handled normally.
        w.window.mblnClick = true;
        QVERIFY(w.window.SetComboValue(w.window.cboStatus, "Terminated"));
        QVERIFY(!w.window.mblnClick);
        QVERIFY(w.script.seen().isEmpty());
        QCOMPARE(w.snapshot(), before);
    }

    // The header shows the row it loads, whatever was shown before; its save writes back the same.
    void headerLoad_data() { test::AddEngineRows(); }
    void headerLoad() {
        QFETCH(QString, engine);
        // CustomFields set to 0 keeps the optional header fields shown, so Best Offer, Auto and
        // Final Action are loaded into visible controls.
        World w(engine, 1, configWith({{"CustomFields", "0"}}));
        w.open();
        const qint64 full = w.db.rows.addCase("FULL-1", "CASE_OPEN", amount("750000"));
        w.db.connection().execute(
            "UPDATE CedingCase SET JointFlag = 1, AutoVantrel = 1, BestOffer = 2, ReferredTo = 'Dr. Ames', "
            "FinalActionDate = ?, ManualCedingStatusCode = 6 WHERE CaseID = ?",
            {QDate(2026, 3, 7).startOfDay(), full});
        // The sparse row has NULL dates and referral, and a BestOffer value of 99, which matches
        // no combo entry.
        const qint64 sparse = w.db.rows.addCase("NULL-1", "CASE_INCOMPLETE", Currency());
        w.db.connection().execute(
            "UPDATE CedingCase SET EnteredDate = NULL, FinalActionDate = NULL, ReferredTo = NULL, BestOffer = 99 "
            "WHERE CaseID = ?",
            {sparse});

        w.load(full);
        w.window.LoadCaseSpecificInfo();
        QCOMPARE(w.window.txtApplicationNum->text(), QString("FULL-1"));
        QCOMPARE(w.window.txtFinalActionDate->text(), QString("03/07/2026"));
        // The full row's EnteredDate is left as addCase stored it and is expected to read today in
        // MM/dd/yyyy.
        QCOMPARE(w.window.txtEnteredDate->text(), QDate::currentDate().toString("MM/dd/yyyy"));
        QVERIFY(w.window.chkJoint->isChecked());
        QCOMPARE(w.window.cboAutoVantrel->currentText(), QString("Yes"));
        QVERIFY(w.window.caseState().mblnAutoVantrel);
        QCOMPARE(w.window.cboBestOffer->currentIndex(), 2);
        QCOMPARE(w.window.cboStatus->currentText(), QString("Declined"));

        // The sparse case loads over the full one, so every cleared field must be reset by the
        // load, not merely left empty from before.
        w.load(sparse);
        const QString before = w.snapshot();
        w.window.LoadCaseSpecificInfo();
        QVERIFY(w.script.seen().isEmpty());
        QCOMPARE(w.window.txtApplicationNum->text(), QString("NULL-1"));
        QCOMPARE(w.window.txtFinalActionDate->text(), QString());
        QCOMPARE(w.window.txtEnteredDate->text(), QString());
        QVERIFY(!w.window.chkJoint->isChecked());
        QCOMPARE(w.window.cboAutoVantrel->currentText(), QString("No"));
        QVERIFY(!w.window.caseState().mblnAutoVantrel);
        // An out-of-range BestOffer leaves the combo on no entry (-1) while the case state keeps
        // 99. The save below then writes 99 back, so the snapshot stays equal.
        QCOMPARE(w.window.cboBestOffer->currentIndex(), -1);
        QCOMPARE(w.window.caseState().mintBestOffer, 99);
        QCOMPARE(w.window.cboStatus->currentText(), QString("Open"));
        if (auto* referTo = w.window.findChild<QLineEdit*>("txtReferTo")) QCOMPARE(referTo->text(), QString());
        // Saving straight after the load must round-trip every value, NULLs included, leaving the
        // rows exactly as they were.
        QVERIFY(w.window.UpdateCedeCase());
        QCOMPARE(w.snapshot(), before);
    }

    // The final action date as the header save writes it.
    void finalActionDate_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entered");
        // stored is the date read back after the save; an invalid QDate stands for a NULL column.
        QTest::addColumn<QDate>("stored");  // invalid: Null
        for (const QString& engine : test::Engines()) {
            // Typed text reads as month/day/year, so "3/7/2024" stores 7 March 2024. The entered
            // date, empty or not, does not change the result.
            test::EngineRow(engine, "a date") << "3/7/2024" << "02/01/2026" << QDate(2024, 3, 7);
            test::EngineRow(engine, "a date without entered date") << "12/31/2030" << "" << QDate(2030, 12, 31);
            test::EngineRow(engine, "empty stores Null") << "" << "02/01/2026" << QDate();
            // Text that is no date, or a day that does not exist such as 30 February, keeps the 6
            // May 2025 written before the load.
            test::EngineRow(engine, "no date keeps the stored one") << "next week" << "02/01/2026" << QDate(2025, 5, 6);
            test::EngineRow(engine, "no such day keeps the stored one") << "02/30/2026" << "" << QDate(2025, 5, 6);
        }
    }
    void finalActionDate() {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        QFETCH(QDate, stored);
        World w(engine);
        w.open();
        const qint64 id = w.db.rows.addCase("FA-1");
        w.db.connection().execute("UPDATE CedingCase SET FinalActionDate = ? WHERE CaseID = ?", {QDate(2025, 5, 6).startOfDay(), id});
        w.load(id);
        w.window.LoadCaseSpecificInfo();
        w.window.txtFinalActionDate->setText(typed);
        w.window.txtEnteredDate->setText(entered);
        QVERIFY(w.window.UpdateCedeCase());
        const QVariant value = data::GetCaseSpecificInfo(w.window.caseState()).value("FinalActionDate");
        // A NULL value maps to an invalid QDate, so it compares equal to the empty-stores-Null
        // row's expectation.
        QCOMPARE(value.isNull() ? QDate() : db::Recordset::toDateTime(value).date(), stored);
    }

    // New App with no application number clears the current case.
    void newAppWithoutNumber_data() { test::AddEngineRows(); }
    void newAppWithoutNumber() {
        QFETCH(QString, engine);
        World w(engine);
        w.open();
        const Offered o = offeredCase(w, "CASE_OPEN");
        w.load(o.caseId, o.applicantId);
        w.window.LoadCaseSpecificInfo();
        // mblnOriginal is forced false and the number cleared, so the test shows that New App sets
        // the flag back to true and asks nothing when there is no number.
        w.window.caseState().mblnOriginal = false;
        w.window.txtApplicationNum->clear();
        const QString before = w.snapshot();
        w.window.cmdNewApp_Click();
        QVERIFY(w.window.IsNoCaseLoaded());
        QVERIFY(w.window.caseState().mblnOriginal);
        QVERIFY(!w.window.mblnIgnoreTabClick);
        QCOMPARE(w.window.CaseTabs->currentIndex(), 0);
        // After the reset the combo shows Open, the tab is Applicant and the tab flag is clear.
        QCOMPARE(w.window.cboStatus->currentText(), QString("Open"));
        QVERIFY(w.script.seen().isEmpty());
        QCOMPARE(w.snapshot(), before);
    }

    // New App on a case: Cancel keeps everything; No resets without writing; from My Cases nothing is asked.
    void newAppOnCase_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tab");
        // answer is what the script gives to New App's question; 0 means that no question is
        // expected.
        QTest::addColumn<int>("answer");  // 0: no question
        for (const QString& engine : test::Engines()) {
            test::EngineRow(engine, "Applicant, Cancel") << 0 << int(Answer::Cancel);
            test::EngineRow(engine, "Applicant, No") << 0 << int(Answer::No);
            test::EngineRow(engine, "My Cases") << 4 << 0;
        }
    }
    void newAppOnCase() {
        QFETCH(QString, engine);
        QFETCH(int, tab);
        QFETCH(int, answer);
        World w(engine);
        w.open();
        const Offered o = offeredCase(w, "CASE_OPEN");
        w.load(o.caseId, o.applicantId);
        w.window.LoadCaseSpecificInfo();
        w.showTab(tab);
        const QString before = w.snapshot();
        // No answer is queued for the My Cases row, so a question there would show as unexpected,
        // and the count of seen prompts would be 1 instead of 0.
        if (answer) w.script.answer(Answer(answer));
        w.window.cmdNewApp_Click();
        QCOMPARE(w.script.pending(), 0);
        QVERIFY(w.script.unexpected().isEmpty());
        QCOMPARE(w.script.seen().size(), answer ? 1 : 0);
        QCOMPARE(w.snapshot(), before);
        // Only Cancel keeps the case, its number and its tab; No resets to Applicant with no case
        // loaded. Neither writes rows.
        const bool kept = answer == int(Answer::Cancel);
        QCOMPARE(w.window.IsNoCaseLoaded(), !kept);
        QCOMPARE(w.window.txtApplicationNum->text(), kept ? QString("SH-1") : QString());
        QCOMPARE(w.window.CaseTabs->currentIndex(), kept ? tab : 0);
        QVERIFY(!w.window.mblnIgnoreTabClick);
    }

    // The settings are written when the window closes and restored when it opens again.
    void settingsRoundTrip() {
        World w("sqlite");
        w.open();
        auto* sent = test::Control<QCheckBox>(w.window, "chkViewSent");
        auto* received = test::Control<QCheckBox>(w.window, "chkViewReceived");
        // Both view boxes start checked and CustomFields is 1 when no config is written by the
        // World.
        QVERIFY(sent->isChecked());
        QVERIFY(received->isChecked());
        QCOMPARE(w.window.CustomFields, 1);
        w.window.setWindowState(Qt::WindowMaximized);
        received->setChecked(false);
        w.close();
        // The box is set back to checked after the close, so the unchecked state seen on reopening
        // can come only from the file.
        received->setChecked(true);  // the file, not the box, says what opens
        const QString folder = w.db.folder();
        QString error;
        // ReadSettings returns the values in the order of the names asked. Here {2, 1, 1, 1, 0}
        // means a maximised window and an unchecked ViewReceived, with the other three at 1.
        QCOMPARE(shared::ReadSettings(folder, shared::UserFolder(), {"WindowState", "CustomFields", "ViewImage", "ViewSent",
                                                                    "ViewReceived"}, error),
                 (QVector<int>{2, 1, 1, 1, 0}));
        QVERIFY(error.isEmpty());
        QCOMPARE(shared::GetConnectionString(folder), w.db.connectionString());

        w.open();
        QVERIFY(w.window.isMaximized());
        QVERIFY(sent->isChecked());
        QVERIFY(!received->isChecked());
        // Puts the shared window back to normal so that later tests do not start maximised.
        w.window.setWindowState(Qt::WindowNoState);
        QVERIFY(w.script.seen().isEmpty());
    }

    // Installed read-only for every user of the machine: the window opens with the installation's
    // settings, closes without a box, and each user gets back their own; the folder is untouched.
    void readOnlyInstallationKeepsEachUsersSettings() {
        World w("sqlite");
        // The installation supplies ViewSent as 0, so the window opens with Sent unchecked.
        const test::ReadOnlyInstallation installed(w.db.connectionString(), configWith({{"ViewSent", "0"}}));
        auto* sent = test::Control<QCheckBox>(w.window, "chkViewSent");
        auto* received = test::Control<QCheckBox>(w.window, "chkViewReceived");
        // Kept so that the first user's configuration base can be restored after acting as another
        // user.
        const QByteArray ownBase = qgetenv("XDG_CONFIG_HOME");
        w.open();
        QVERIFY(!sent->isChecked());
        w.window.setWindowState(Qt::WindowMaximized);
        received->setChecked(false);
        w.close();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join(" | ")));
        QVERIFY(installed.unchanged());
        // The close writes the user's own settings file under the user folder, while the
        // installation reports itself unchanged.
        QVERIFY(QFile::exists(QDir(shared::UserFolder()).filePath(shared::kUserSettingsFileName)));

        // Another user of the same installation has the installation's settings.
        QTemporaryDir otherBase;
        // Pointing XDG_CONFIG_HOME at an empty temporary folder makes the next open act as another
        // user, with only the installation's settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(otherBase.path()));
        // Checked by hand first, so the checked box seen after opening could also be this leftover
        // state; the other user's own file is not yet written at this point.
        received->setChecked(true);
        w.open();
        QVERIFY(!w.window.isMaximized());
        QVERIFY(!sent->isChecked());
        QVERIFY(received->isChecked());
        sent->setChecked(true);
        w.close();

        // The first user's own are back for them, not the other's.
        qputenv("XDG_CONFIG_HOME", ownBase);
        w.open();
        QVERIFY(w.window.isMaximized());
        QVERIFY(!sent->isChecked());
        QVERIFY(!received->isChecked());
        w.window.setWindowState(Qt::WindowNoState);
        w.close();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join(" | ")));
        QVERIFY(installed.unchanged());
    }

    // A window closed minimised opens normal; the optional header fields follow CustomFields.
    void storedStates_data() {
        QTest::addColumn<QString>("windowState");
        QTest::addColumn<QString>("customFields");
        QTest::addColumn<bool>("maximised");
        // A stored window state of 1 opens as normal, not minimised; 2 opens maximised. Any
        // CustomFields other than "0", such as 7, hides the fields.
        QTest::newRow("minimised, fields hidden") << "1" << "1" << false;
        QTest::newRow("maximised, full header") << "2" << "0" << true;
        QTest::newRow("normal, fields hidden by any number") << "0" << "7" << false;
    }
    void storedStates() {
        QFETCH(QString, windowState);
        QFETCH(QString, customFields);
        QFETCH(bool, maximised);
        World w("sqlite", 1, configWith({{"WindowState", windowState}, {"CustomFields", customFields}}));
        w.open();
        QVERIFY(!w.window.isMinimized());
        QCOMPARE(w.window.isMaximized(), maximised);
        // Every one of the six optional controls and labels must follow the same rule.
        const bool hidden = customFields != "0";
        for (const char* name : {"cboBestOffer", "cboAutoVantrel", "txtFinalActionDate", "lblBestOffer", "lblAutoVantrel",
                                 "lblFinalAction"}) {
            QCOMPARE(test::Control<QWidget>(w.window, name)->isHidden(), hidden);
        }
        // With the fields hidden the large logo stands alone, whatever the width.
        if (hidden) {
            QVERIFY(test::Control<QWidget>(w.window, "imgVantrelLogo2")->isHidden());
            QVERIFY(!test::Control<QWidget>(w.window, "imgVantrelLogo")->isHidden());
        }
        // Resets never bring the hidden fields back.
        w.window.cmdNewApp_Click();
        QCOMPARE(w.window.cboAutoVantrel->isHidden(), hidden);
        w.window.setWindowState(Qt::WindowNoState);
        QVERIFY(w.script.seen().isEmpty());
    }

    // Without its Settings element the file gives the two messages, is left as it was, and the menu
    // comes back with no case current.
    void configWithoutSettings() {
        // The document has a Database element and no Settings element; the placeholder X is
        // replaced by the real connection string below.
        const QString config = QStringLiteral(
            "<?xml version=\"1.0\"?>\r\n<Application id=\"Vantrel Console\">\r\n\t<Database>\r\n"
            "\t\t<Connection id=\"Vantrel\">X</Connection>\r\n\t</Database>\r\n</Application>\r\n");
        World w("sqlite");
        const QString withConnection = QString(config).replace(">X<", ">" + w.db.connectionString() + "<");
        QFile f(w.configPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(withConnection.toUtf8());
        f.close();
        // The bytes are read before the window opens, so the final comparison proves that neither
        // the read nor the close rewrote the file.
        const QByteArray before = readFile(w.configPath());
        startup::Main menu;
        menu.show();
        // Opening case management from the menu hides the menu and shows the window; the missing
        // settings give one message titled InitApp.
        menu.picCaseManagement_Click();
        QVERIFY(!menu.isVisible());
        QVERIFY(w.window.isVisible());
        QCOMPARE(w.script.seen().size(), 1);
        QCOMPARE(w.script.seen().at(0).title, QString("InitApp"));
        const qint64 id = w.db.rows.addCase("CF-1");
        w.load(id);
        // The case is loaded only so that close runs with a case current; the second message,
        // titled Form_Unload, comes from the close, after which no case is loaded.
        w.close();
        QCOMPARE(w.script.seen().size(), 2);
        QCOMPARE(w.script.seen().at(1).title, QString("Form_Unload"));
        QCOMPARE(readFile(w.configPath()), before);
        QVERIFY(menu.isVisible());
        QVERIFY(w.window.IsNoCaseLoaded());
    }

    // A setting that is no value for its control stops the reading there: those before it apply.
    void unreadableSetting() {
        // The order matters: CustomFields reads before the bad ViewSent value, so it applies as 0,
        // while ViewReceived after it is never read and the box keeps its checked state.
        World w("sqlite", 1, configWith({{"CustomFields", "0"}, {"ViewSent", "abc"}, {"ViewReceived", "0"}}));
        test::Control<QCheckBox>(w.window, "chkViewReceived")->setChecked(true);
        w.open();
        QCOMPARE(w.script.messages(), QStringList{"Type mismatch"});
        QCOMPARE(w.script.seen().first().title, QString("InitApp"));
        QCOMPARE(w.window.CustomFields, 0);
        QVERIFY(test::Control<QCheckBox>(w.window, "chkViewReceived")->isChecked());
    }

    // The layout at the smallest size and at a large one, tab by tab.
    void layout_data() {
        QTest::addColumn<int>("widthPx");
        QTest::addColumn<int>("heightPx");
        // At the smallest size the window grows where what it shows needs more than the form drew.
        QTest::addColumn<bool>("mayGrow");
        // 645 x 538 pixels is the minimum size that minimumSize checks; only here may the window
        // come out larger than asked.
        QTest::newRow("645 x 538") << 645 << 538 << true;
        QTest::newRow("1200 x 900") << 1200 << 900 << false;
    }
    void layout() {
        QFETCH(int, widthPx);
        QFETCH(int, heightPx);
        QFETCH(bool, mayGrow);
        World w("sqlite", 1, configWith({{"CustomFields", "0"}}));
        w.open();
        CaseMgt& m = w.window;
        m.resize(widthPx, heightPx);
        // QTRY_COMPARE waits for the resize to take effect, since window geometry can change
        // asynchronously.
        QTRY_COMPARE(m.size(), QSize(widthPx, heightPx));
        // The window's size and its tab control's, in twips, as the tab shown last left them.
        int W = 0, H = 0, TW = 0, TH = 0;
        QStringList absent;
        // A control's place on its container in twips, as the window keeps it (whole pixels).
        const auto twips = [](const QWidget* c, char what) {
            const QRect g = c->geometry();
            return 15 * (what == 'l' ? g.x() : what == 't' ? g.y() : what == 'w' ? g.width() : g.height());
        };
        // The expected value is rounded down to whole pixels before comparing, so 1234.5 twips
        // expects 82 pixels (1230). A missing control is noted in absent instead of failing at
        // once, so one run lists every missing name.
        const auto expect = [&](const char* name, char what, double value) {
            const QWidget* c = m.findChild<QWidget*>(QLatin1String(name));
            if (!c) {
                absent << QLatin1String(name);
                return;
            }
            QVERIFY2(twips(c, what) == 15 * int(std::floor(value / 15)),
                     qPrintable(QStringLiteral("%1 %2: %3, not %4").arg(name).arg(what).arg(twips(c, what)).arg(value)));
        };
        const auto get = [&](const char* name, char what) {
            const QWidget* c = m.findChild<QWidget*>(QLatin1String(name));
            return c ? twips(c, what) : 0;
        };
        // Every control shown on the tab stands below its strip and inside the page, and every
        // control of a frame inside its frame, so no caption or edge is covered or cut.
        const int strip = static_cast<cases::TabControl*>(m.CaseTabs)->stripHeight();
        const auto readsWhole = [&](int tab) {
            const QWidget* page = m.CaseTabs->widget(tab);
            for (const QWidget* c : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (c->isHidden()) continue;
                const QString where = QStringLiteral("%1 on tab %2 at %3 x %4").arg(c->objectName()).arg(tab).arg(widthPx).arg(heightPx);
                QVERIFY2(twips(c, 't') >= strip, qPrintable(where + QStringLiteral(": under the tab strip")));
                // TH and TW are the tab control's expected size, so a control passes only if it
                // fits inside those limits. Overlap is checked pairwise between visible siblings,
                // and each group box's visible children must lie within its own width and height.
                QVERIFY2(twips(c, 't') + twips(c, 'h') <= TH && twips(c, 'l') + twips(c, 'w') <= TW,
                         qPrintable(where + QStringLiteral(": beyond the page")));
                for (const QWidget* other : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    QVERIFY2(other == c || other->isHidden() || !other->geometry().intersects(c->geometry()),
                             qPrintable(where + QStringLiteral(": over ") + other->objectName()));
                }
                if (!qobject_cast<const QGroupBox*>(c)) continue;
                for (const QWidget* inner : c->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                    if (inner->isHidden()) continue;
                    QVERIFY2(inner->geometry().bottom() < c->height() && inner->geometry().right() < c->width(),
                             qPrintable(inner->objectName() + QStringLiteral(" beyond its frame: ") + where));
                }
            }
        };
        const auto layOut = [&](int tab) {
            w.showTab(tab);
            // Form_Resize runs twice because some positions are computed from sizes set by the
            // first run, such as fraFailedCases below. The events are then processed so that
            // pending geometry changes are applied before reading.
            m.Form_Resize();
            m.Form_Resize();
            for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
            if (mayGrow) {
                QVERIFY(m.width() >= widthPx && m.height() >= heightPx);
            } else {
                QCOMPARE(m.size(), QSize(widthPx, heightPx));
            }
            // At 645 x 538 with no growth, W is 9675 and H is 8070, which gives TW 9405 and TH
            // 6255; at 1200 x 900 they are 18000, 13500, 17730 and 11685.
            W = m.width() * 15;
            H = m.height() * 15;
            TW = W - 270;
            TH = H - 1815;
            readsWhole(tab);
        };

        layOut(0);
        expect("CaseTabs", 'w', TW);
        expect("CaseTabs", 'h', TH);
        expect("imgVantrelLogo", 'l', W - 1950 - 480);
        expect("imgVantrelLogo2", 'l', W - 1035 - 480);
        // The small logo shows only when W reaches 10755, so at 645 pixels wide (W 9675) only
        // imgVantrelLogo shows, and at 1200 (W 18000) only imgVantrelLogo2.
        QCOMPARE(m.imgVantrelLogo->isHidden(), W < 10755);
        QCOMPARE(m.imgVantrelLogo2->isHidden(), W >= 10755);
        const int infoTop = get("fraAppInfo_0", 't'), infoHeight = get("fraAppInfo_0", 'h');
        // The tall arrangement applies when the page has more than 2400 twips to spare below the
        // application frame; otherwise the short one is used, and that case is expected only at
        // the smallest size.
        if (TH > infoTop + infoHeight + 2400) {
            expect("fraAppInfo_1", 'l', TW - get("fraAppInfo_1", 'w') - 30);
            expect("fraAppInfo_1", 't', infoTop + infoHeight);
            expect("fraAppInfo_1", 'h', TH - (infoTop + infoHeight + 135));
            expect("wbImage", 'h', TH - 675);
            expect("wbImage", 'w', get("fraAppInfo_1", 'l') - 285);
            const double right = get("wbImage", 'l') + get("wbImage", 'w');
            if (m.findChild<QWidget*>("wbImage")) {
                // The application frame is centred in the space between the image's right edge and
                // the page's right edge.
                expect("fraAppInfo_0", 'l', right + (TW - right) / 2.0 - get("fraAppInfo_0", 'w') / 2.0);
            }
            expect("lvImpairments", 't', get("fraAppInfo_1", 'h') / 2.0 + 350);
            expect("lvImpairments", 'h', get("fraAppInfo_1", 'h') / 2.0 - 350 - 45);  // above the frame's line
        } else {
            QCOMPARE(widthPx, 645);  // the short arrangement up to a height of 10365 twips
            // Beside the documents frame, however wide that has grown.
            expect("fraAppInfo_0", 'l', std::max(TW - get("fraAppInfo_0", 'w') - 30, 120 + get("fraAppInfo_1", 'w') + 105));
            expect("fraAppInfo_1", 'l', 120);
            expect("fraAppInfo_1", 'h', 2295);
            expect("fraAppInfo_1", 't', TH - 2295 - 135);
            expect("wbImage", 'w', get("fraAppInfo_0", 'l') - 285);
            expect("wbImage", 'h', get("fraAppInfo_1", 't') - 540);
            expect("lvImpairments", 'h', 735);
            expect("lvImpairments", 't', get("fraAppInfo_1", 'h') - 735 - 45);  // above the frame's line
        }
        // The referral box and its two labels track the impairments list in both arrangements, and
        // the image list ends 30 twips above the labels.
        expect("txtReferTo", 't', get("lvImpairments", 't'));
        expect("lblApplicant_16", 't', get("lvImpairments", 't') - 225);
        expect("lblApplicant_15", 't', get("lvImpairments", 't') - 225);
        expect("dtImage", 'h', get("lblApplicant_16", 't') - get("dtImage", 't') - 30);

        layOut(1);
        for (const char* frame : {"fraBenefit1", "fraBenefit2", "fraBenefit3"}) expect(frame, 'w', W - 525);
        // The third benefit frame and the comments box grow with the window height, keeping their
        // distance from the bottom edge.
        expect("fraBenefit3", 'h', H - 5331);
        expect("txtInternalCedingComments", 'w', W - 801);
        expect("txtInternalCedingComments", 'h', H - 5835);

        layOut(2);
        const auto bottom = [&](const char* name) { return get(name, 't') + get(name, 'h'); };
        expect("fraContacts1", 'w', W - 561);
        expect("fraContacts1", 'h', H - 5855);
        // The contact frames are stacked below one another with fixed gaps, so each position
        // depends on the one above; Submit must end within the page height TH.
        expect("fraContacts2", 't', bottom("fraContacts1") + 20);
        expect("fraContacts3", 't', bottom("fraContacts2") + 60);
        expect("fraContacts4", 't', bottom("fraContacts3") + 110);
        for (const char* frame : {"fraContacts2", "fraContacts3", "fraContacts4"}) expect(frame, 'w', W - 561);
        expect("dtReinsurers", 'w', W - 915);
        expect("dtReinsurers", 'h', get("fraContacts1", 'h') - 310);
        expect("cmdSubmit_0", 'l', W - get("cmdSubmit_0", 'w') - 561);
        expect("cmdSubmit_0", 't', bottom("fraContacts4") + 64);
        expect("txtAllReinsurerComments", 'w', W - 855);
        expect("txtSpecificComment", 'w', W - 855);
        QVERIFY(bottom("cmdSubmit_0") <= TH);

        layOut(3);
        expect("fraResponse", 'w', W - 513);
        expect("fraResponse", 'h', H - 2600);
        // The response set frame and the grid are placed from the response frame's height, while
        // Expand stays a fixed distance from the right edge.
        expect("fraResponseSet", 't', get("fraResponse", 'h') - 2790);
        expect("DataTable", 'w', W - 750);
        expect("DataTable", 'h', get("fraResponse", 'h') - 2775);
        expect("cmdExpand", 'l', W - 1635);

        layOut(4);
        auto* services = test::Control<QTabWidget>(m, "ServicesTab");
        // The services tab is expected on its first page, where the two lists are laid out.
        QCOMPARE(services->currentIndex(), 0);
        expect("ServicesTab", 'w', TW - 240);
        expect("ServicesTab", 'h', TH - 525);
        const int servicesWidth = get("ServicesTab", 'w'), servicesHeight = get("ServicesTab", 'h');
        for (const char* list : {"dtMyCases", "dtReplies"}) {
            expect(list, 'w', servicesWidth - 270);
            expect(list, 'h', servicesHeight - 1335);
        }
        // After two runs at one size the frame stands at its distance from the inner tab's right edge.
        expect("fraFailedCases", 'l', servicesWidth + (W - TW) / 2.0 + (TW - servicesWidth) / 2.0 - get("fraFailedCases", 'w') - 375);
        expect("fraFailedCases", 't', servicesHeight - 870);
        expect("fraChgReplyStatus", 't', servicesHeight - 870);
        expect("fraChgStatus", 't', get("fraFailedCases", 't'));
        expect("cmdSubmissionsRefresh", 't', get("fraChgStatus", 't') + 145);
        expect("cmdSubmissionsRefresh", 'l', servicesWidth / 2.0 - get("cmdSubmissionsRefresh", 'w') / 2.0);
        // A name missing from several expectations is listed once.
        absent.removeDuplicates();
        QVERIFY2(absent.isEmpty(), qPrintable(QStringLiteral("not on the window: ") + absent.join(", ")));
        // Leaves the shared window on Applicant for the tests that follow.
        w.showTab(0);
    }

    // A normal window is never smaller than 645 x 538 pixels; its corner stays where it was.
    void minimumSize_data() {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("given");
        // Each dimension is raised to its minimum on its own: asking 500 x 700 gives 645 x 700.
        QTest::newRow("both below") << QSize(500, 400) << QSize(645, 538);
        QTest::newRow("narrower") << QSize(500, 700) << QSize(645, 700);
        QTest::newRow("lower") << QSize(800, 300) << QSize(800, 538);
    }
    void minimumSize() {
        QFETCH(QSize, asked);
        QFETCH(QSize, given);
        World w("sqlite");
        w.open();
        const QPoint corner = w.window.pos();
        w.window.resize(asked);
        QTRY_COMPARE(w.window.size(), given);
        // The resize must not move the window's top-left corner.
        QCOMPARE(w.window.pos(), corner);
    }

    // The menus: Search waits for its road; Help opens the guide; About shows its box.
    void menus() {
        World w("sqlite");
        // Recording opener calls lets the test see what Help tried to open; setSucceeds(false)
        // later makes the open report failure.
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener openerScope(opener);
        w.open();
        QCOMPARE(test::Control<QAction>(w.window, "mnuSearch")->shortcut(), QKeySequence("Ctrl+S"));
        QCOMPARE(test::Control<QAction>(w.window, "mnuNew")->shortcut(), QKeySequence("Ctrl+N"));
        QCOMPARE(test::Control<QAction>(w.window, "mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));
        QCOMPARE(test::Control<QAction>(w.window, "mnuExit")->text(), QString("Close"));
        const QString path = QDir(w.db.folder()).filePath("Documentation/User Guide.pdf");
        // A guide that no program opens is named to the user, who can open it by hand.
        w.script.answer(Answer::Ok);
        // With no guide file present, Help opens nothing and names the expected path.
        w.window.mnuHelp_Click();
        QVERIFY(opener.opened().isEmpty());
        QCOMPARE(w.script.messages(), QStringList{QStringLiteral("The user guide was not found. It should be the file:\n\n") + path});
        QVERIFY(QDir(w.db.folder()).mkpath("Documentation"));
        QFile guide(path);
        QVERIFY(guide.open(QIODevice::WriteOnly));
        guide.write("%PDF-1.4\n%%EOF\n");
        guide.close();
        // Once the file exists, the opener is called and no further message appears, so the
        // message count stays at 1.
        w.window.mnuHelp_Click();
        QCOMPARE(opener.opened().size(), 1);
        QVERIFY(opener.opened().first().endsWith("Documentation/User Guide.pdf"));
        QCOMPARE(w.script.messages().size(), 1);
        opener.setSucceeds(false);
        w.script.answer(Answer::Ok);
        // When the opener reports failure, a second message names the path again; the opener was
        // still called, bringing the count to 2.
        w.window.mnuHelp_Click();
        QCOMPARE(opener.opened().size(), 2);
        QCOMPARE(w.script.messages().last(),
                 QStringLiteral("No program of this desktop opened the user guide. Open it with a PDF viewer; it is the "
                                "file:\n\n") + path);
        QString shownDialog;
        // The handler returns 1 as the dialog's result, so About returns without waiting on a
        // modal box; the class name shows which dialog it was.
        w.script.onDialog([&](QObject* dialog) {
            shownDialog = dialog->metaObject()->className();
            return 1;
        });
        w.window.mnuAbout_Click();
        QCOMPARE(shownDialog, QString("vantrel::shared::frmAbout"));
        // Triggering the Close action hides the window, so the World's destructor has nothing left
        // to close.
        test::Control<QAction>(w.window, "mnuExit")->trigger();
        QVERIFY(!w.window.isVisible());
    }

    // Each applicant of the list without a base benefit gets one, in one change.
    void missingBaseBenefits_data() { test::AddEngineRows(); }
    void missingBaseBenefits() {
        QFETCH(QString, engine);
        // No window is opened here: the data function works on the fake window's case id directly.
        test::ProgramDatabase db(engine);
        test::FakeCaseWindow fake;
        const qint64 caseId = db.rows.addCase("BB-1");
        fake.plngCaseID = QString::number(caseId);
        const qint64 based = db.rows.addApplicant(caseId, "A", "A");
        // waiverOnly has only a benefit of ref 6, and none has only a ref 4 benefit on another
        // case, so both count as lacking a ref 4 (base) benefit for BB-1.
        const qint64 waiverOnly = db.rows.addApplicant(caseId, "B", "B", false);
        const qint64 none = db.rows.addApplicant(caseId, "C", "C", false);
        db.rows.addBenefit(caseId, based, 4, amount("100"));
        db.rows.addBenefit(caseId, waiverOnly, 6, amount("100"));
        const qint64 other = db.rows.addCase("BB-2");
        db.rows.addBenefit(other, none, 4, amount("100"));  // another case's row does not count

        // With every insert into CedingCaseBenefit made to fail, the call must throw and leave the
        // case at its two rows: neither new benefit is kept on its own.
        test::ForceFailureOn(db, "CedingCaseBenefit", "INSERT");
        QVERIFY_THROWS_EXCEPTION(Error, data::AddMissingBaseBenefits(fake, {based, waiverOnly, none}, amount("250000")));
        QCOMPARE(db.rows.count("CedingCaseBenefit", "CaseID = ?", {caseId}), 2);
        // The forced trigger is dropped with engine-specific syntax; PostgreSQL requires the table
        // named in DROP TRIGGER.
        db.connection().executeRaw("DROP TRIGGER forced_cedingcasebenefit_insert" +
                                   QString(engine == "postgresql" ? " ON CedingCaseBenefit" : ""));

        // The first call adds two rows, one each for waiverOnly and none; a repeat call finds
        // nothing missing and returns 0.
        QCOMPARE(data::AddMissingBaseBenefits(fake, {based, waiverOnly, none}, amount("250000")), 2);
        QCOMPARE(data::AddMissingBaseBenefits(fake, {based, waiverOnly, none}, amount("250000")), 0);
        const QStringList amounts = test::ColumnValues(
            db.connection().query("SELECT ApplicantID, ReinsuranceAmt FROM CedingCaseBenefit WHERE CaseID = ? AND "
                                  "BenefitRefID = 4 ORDER BY ApplicantID",
                                  {caseId}),
            "ReinsuranceAmt");
        // Three ref 4 rows, ordered by applicant id: with ids given in insertion order, the first
        // is the 100 based already had, and the other two carry the 250,000 passed in.
        QCOMPARE(amounts.size(), 3);
        QCOMPARE(Currency::parse(amounts.at(1)), std::optional<Currency>(amount("250000")));
        QCOMPARE(Currency::parse(amounts.at(2)), std::optional<Currency>(amount("250000")));
    }
};

// Creates the application object the widgets need and runs every private slot, with its data rows,
// in declaration order.
QTEST_MAIN(TestCasesShell)
#include "tst_cases_shell.moc"
