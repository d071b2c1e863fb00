#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include "CaseTabsFixture.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "console/data/Benefits.h"
#include "console/data/ResponseEntry.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/Clock.h"
#include "platform/os/Printers.h"
#include "platform/report/Layout.h"
#include "platform/report/ReportViewer.h"
#include "fixtures/report/ReportFixture.h"
#include "shared/frmReport.h"
#include "support/Controls.h"
#include "support/PrintScheduler.h"
#include "support/DefaultLocale.h"
#include "support/TextEntry.h"
#include "support/Focus.h"

using namespace vantrel;
using db::Currency;
using test::Amount;
using test::Control;

namespace {

const QString kChooseFirst = QStringLiteral("Please click the reinsurer's response in the grid before saving it.");
const QColor kCyan(0, 255, 255);
// Reinsurers 3, 1 and 2: the bands list them as 1 (contact 1), 2 (contact 3), 3 (contact 5).
const QList<qint64> kContacts = {5, 1, 3};
const QStringList kReinsurersInOrder = {"Northgate Re", "Halvorsen Life Re", "Brightwater Reinsurance"};

// A submitted case of two applicants, each with a base benefit offered to three contacts, on the
// Response tab's window. The delivered layout and report template lie in the program's folder.
struct ResponseWorld : test::CaseWindowDatabase {
    explicit ResponseWorld(const QString& engine, int accessLevel = schema::access::kCaseAdministrator,
                           bool delivered = true)
        : CaseWindowDatabase(engine, accessLevel) {
        caseId = rows.addCase(QStringLiteral("APP-RESP"), schema::case_status::kOpen);
        ada = rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        ben = rows.addApplicant(caseId, QStringLiteral("Lind"), QStringLiteral("Ben"), false);
        adaBase = rows.addBenefit(caseId, ada, schema::benefit::kTotalReinsurance, Amount("500000"));
        benBase = rows.addBenefit(caseId, ben, schema::benefit::kTotalReinsurance, Amount("300000"));
        for (const qint64 contact : kContacts) {
            adaRequest[contact] = rows.addRequest(adaBase, caseId, contact, QStringLiteral("REQUEST_SENT"), 1);
            benRequest[contact] = rows.addRequest(benBase, caseId, contact, QStringLiteral("REQUEST_SENT"), 1);
        }
        open(caseId, {ada, ben});
        if (delivered) {
            QFile::copy(QStringLiteral(VANTREL_CASES_SOURCE "/delivered/dtbenefits.dte"), folder() + "/dtbenefits.dte");
            QDir(folder()).mkpath(QStringLiteral("Reports"));
            QFile::copy(QStringLiteral(VANTREL_CASES_SOURCE "/templates/rptResponseQuery.xml"),
                        cases::ResponseTab::ResponseReportTemplatePath());
        }
    }
    ~ResponseWorld() {
        tab().ClearResponseEntry();
        tab().DataTable->model()->clear();
        tab().mlngResponseRequestID = 0;
        if (shared::frmReport* viewer = shared::frmReport::Current()) delete viewer;
    }
    cases::ResponseTab& tab() { return window.responseTab(); }
    grid::GridModel* grid() { return tab().DataTable->model(); }

    // The answer of contact 1 to Ada's base benefit, filled in every column.
    void answerAda() {
        connection().execute(
            "UPDATE Response SET ReinsurerStatusCode = 2, StatusCode = 'Recieved', ApprovedReinsuranceAmt = ?, "
            "FinalRateID = 3, FinalFlatExtraCode = 2, FinalFlatExtraTime = '5 yrs', FinalFlatExtraAmt = 2.5, "
            "InitialRateID = 2, InitialFlatExtraCode = 1, InitialFlatExtraTime = '3', InitialFlatExtraAmt = 1.25, "
            "UserDefNumber = 7.5, UserDefText = 'note', ReinsurerComments = 'Standard after the ECG', "
            "FirstResponseDate = ?, LastResponseDate = ? WHERE RequestID = ?",
            {QVariant::fromValue(Amount("250000.25")), QDateTime(QDate(2026, 3, 5), QTime()),
             QDateTime(QDate(2026, 3, 9), QTime()), adaRequest[1]});
        connection().execute("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ? AND ContactID = 1",
                             {QVariant::fromValue(Amount("100000.50")), adaBase});
    }
    // Clicks a row of the band of answers under a top row.
    void click(int topRow, int answerRow) {
        grid()->setCurrentBand(grid()->childBand(topRow));
        tab().DataTable_CellClick(answerRow, 0);
    }
    QStringList responseRow(qint64 requestId) {
        db::Recordset rs = connection().query("SELECT * FROM Response WHERE RequestID = ?", {requestId});
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) cells << rs.value(f).toString();
        return cells;
    }
    QVariant response(const QString& column, qint64 requestId) {
        return rows.scalar(QStringLiteral("SELECT %1 FROM Response WHERE RequestID = ?").arg(column), {requestId});
    }
    QVariant placed(const QString& column, qint64 benefitId, qint64 contact) {
        return rows.scalar(QStringLiteral("SELECT %1 FROM Placed WHERE CedingCaseBenefitID = ? AND ContactID = ?").arg(column),
                           {benefitId, contact});
    }
    // The Response tab entered as the user enters it, from My Cases.
    void enterTab() {
        window.mblnIgnoreTabClick = true;
        window.CaseTabs->setCurrentIndex(cases::kResponseTab);
        window.mblnIgnoreTabClick = false;
        int previous = cases::kMyCasesTab;
        window.CaseTabs_Click(previous);
    }

    qint64 caseId = 0, ada = 0, ben = 0, adaBase = 0, benBase = 0;
    QMap<qint64, qint64> adaRequest, benRequest;
};

QDate DateOf(const QVariant& v) { return db::Recordset::toDateTime(v).date(); }

// The case window shown and active, so that keys reach the focused control. It stays shown: the
// tests that need it come last.
struct ShownWindow {
    explicit ShownWindow(QWidget& window) {
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
    bool active = false;
};

// The window shown on the Response tab of the case, the first answer chosen; false when the
// window could not be made active.
bool ShowWindowOnAnswer(ResponseWorld& w) {
    const ShownWindow shown(w.window);
    // Showing the window starts it afresh.
    w.open(w.caseId, {w.ada, w.ben});
    w.enterTab();
    w.click(0, 0);
    // The focus the tab's entry gives is set once the events run.
    QTest::qWait(0);
    return shown.active;
}

// Moves the focus into a control as the user does, and types into whatever holds it.
using test::FocusOn;

}  // namespace

class TestCasesResponse : public QObject {
    Q_OBJECT
private slots:
    // Two applicants x three contacts: a cyan top row per applicant and benefit, each with a band of
    // answers in reinsurer order; the delivered layout titles and hides columns, a missing one gives
    // the built-in layout.
    void gridShowsBenefitsWithTheirAnswers_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("delivered");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "delivered layout") << true;
            test::EngineRow(e, "no layout file") << false;
        }
    }
    void gridShowsBenefitsWithTheirAnswers() {
        QFETCH(QString, engine);
        QFETCH(bool, delivered);
        ResponseWorld w(engine, schema::access::kCaseAdministrator, delivered);
        w.enterTab();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        grid::GridModel* m = w.grid();
        m->setCurrentBand(0);
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), 5);
        QCOMPARE(m->columnTitle(0), QStringLiteral("Application #"));
        const QList<QStringList> tops = {{"APP-RESP", "Ada", "Okafor", "Total Reinsurance Amount", "500000"},
                                         {"APP-RESP", "Ben", "Lind", "Total Reinsurance Amount", "300000"}};
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(m->rowColor(row), kCyan);
            for (int c = 0; c < 5; ++c) QCOMPARE(m->cellValue(row, c).toString(), tops[row][c]);
            const int band = m->childBand(row);
            QVERIFY(band > 0);
            m->setCurrentBand(band);
            QStringList reinsurers;
            for (int r = 0; r < m->rowCount(); ++r) reinsurers << m->cellValue(r, 0).toString();
            QCOMPARE(reinsurers, kReinsurersInOrder);
            QVERIFY(m->rowHeight(0) > m->defaultRowHeight());
            QCOMPARE(m->columnTitle(0), delivered ? QStringLiteral("Reinsurer") : QStringLiteral("Name"));
            QCOMPARE(m->isColumnHidden(17), delivered);
            QVERIFY(m->dropDownEntries(4).contains("PFE"));
            m->setCurrentBand(0);
        }
        QVERIFY(w.tab().txtComments->isEnabled());
        QCOMPARE(w.tab().cmdExpand->text(), QStringLiteral("Expand All"));

        // Collapse All, then Expand All: every band open.
        w.tab().cmdExpand->setText(QStringLiteral("Collapse All"));
        w.tab().cmdExpand_Click();
        QCOMPARE(w.tab().cmdExpand->text(), QStringLiteral("Expand All"));
        for (int row = 0; row < 2; ++row) QVERIFY(!w.tab().DataTable->isRowExpanded(row));
        w.tab().cmdExpand_Click();
        QCOMPARE(w.tab().cmdExpand->text(), QStringLiteral("Collapse All"));
        for (int row = 0; row < 2; ++row) QVERIFY(w.tab().DataTable->isRowExpanded(row));
    }

    // A click copies an answer as stored; a top row changes nothing; an unchanged Save rewrites it as it was.
    void editorCopiesAnswersExactly_data() { test::AddEngineRows(); }
    void editorCopiesAnswersExactly() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        // A picture of the tab for the user guide, when asked for (on a real display).
        const QString picture = engine == "sqlite" ? qEnvironmentVariable("VANTREL_CASE_PICTURES") : QString();
        if (!picture.isEmpty()) {
            w.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w.window));
            w.open(w.caseId, {w.ada, w.ben});
            w.window.txtApplicationNum->setText(QStringLiteral("APP-RESP"));
            w.window.txtTotalFaceAmt->setValue(Amount("1000000"));
        }
        w.answerAda();
        w.enterTab();
        cases::ResponseTab& t = w.tab();
        w.grid()->setCurrentBand(0);
        t.DataTable_CellClick(0, 0);
        QCOMPARE(t.mlngResponseRequestID, qint64(0));
        QCOMPARE(t.txtFinalTime->text(), QString());

        w.click(0, 0);  // Northgate Re: contact 1
        QCOMPARE(t.mlngResponseRequestID, w.adaRequest[1]);
        QCOMPARE(t.cboReinsStatus->currentText(), QStringLiteral("APPROVED"));
        QCOMPARE(t.txtApprovedAmt->value(), Amount("250000.25"));
        QCOMPARE(t.txtPlacedAmt->value(), Amount("100000.50"));
        QCOMPARE(t.cboFinalRate->currentData().toLongLong(), 3);
        QCOMPARE(t.cboFinalRate->currentText(), QStringLiteral("50 : Table 2/B"));
        QCOMPARE(t.cboInitialRate->currentData().toLongLong(), 2);
        QCOMPARE(t.cboFinalCode->currentText(), QStringLiteral("PFE"));
        QCOMPARE(t.cboInitialCode->currentText(), QStringLiteral("TFE"));
        QCOMPARE(t.txtFinalTime->text(), QStringLiteral("5 yrs"));
        QCOMPARE(t.txtFinalAmt->text(), QStringLiteral("2.5"));
        QCOMPARE(t.txtInitialTime->text(), QStringLiteral("3"));
        QCOMPARE(t.txtInitialAmt->text(), QStringLiteral("1.25"));
        QCOMPARE(t.txtResponseUserDefNum->text(), QStringLiteral("7.5"));
        QCOMPARE(t.txtResponseUserDefText->text(), QStringLiteral("note"));
        QCOMPARE(t.txtComments->toPlainText(), QStringLiteral("Standard after the ECG"));
        QCOMPARE(t.txtResponseDate->text(), QStringLiteral("03/05/2026"));
        if (!picture.isEmpty()) {
            w.grid()->setCurrentBand(0);
            w.tab().cmdExpand_Click();
            QTest::qWait(50);
            QVERIFY(w.window.grab().save(QDir(picture).filePath("case-response.png")));
            w.window.hide();
        }

        const QStringList before = w.responseRow(w.adaRequest[1]);
        t.cmdResponseSave_Click();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        QCOMPARE(w.responseRow(w.adaRequest[1]), before);
        QCOMPARE(Currency::fromVariant(w.placed("PlacedReinsuranceAmt", w.adaBase, 1)), Amount("100000.50"));
        // The editor is emptied and every list refilled.
        QCOMPARE(t.cboReinsStatus->currentIndex(), -1);
        QCOMPARE(t.cboReinsStatus->count(), 9);

        // An answer not yet given: no choices, zeros.
        w.click(0, 1);
        QCOMPARE(t.mlngResponseRequestID, w.adaRequest[3]);
        for (QComboBox* list : {t.cboReinsStatus, t.cboInitialRate, t.cboFinalRate, t.cboInitialCode, t.cboFinalCode}) {
            QCOMPARE(list->currentIndex(), -1);
        }
        for (QLineEdit* box : {t.txtFinalTime, t.txtFinalAmt, t.txtInitialTime, t.txtInitialAmt, t.txtResponseUserDefNum}) {
            QCOMPARE(box->text(), QStringLiteral("0"));
        }
        QCOMPARE(t.txtPlacedAmt->value(), Currency());
        QCOMPARE(t.txtResponseDate->text(), QString());
    }

    // What one Save writes: the status rule, the two dates, the placed amount and its date, zeros for empty boxes.
    void saveWritesTheAnswer_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusCode");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "PROCESSING") << "PROCESSING" << "";
            test::EngineRow(e, "any other status") << "DECLINED" << "Recieved";
        }
    }
    void saveWritesTheAnswer() {
        QFETCH(QString, engine);
        QFETCH(QString, status);
        QFETCH(QString, statusCode);
        ResponseWorld w(engine);
        os::FixedClock clock(QDateTime(QDate(2026, 4, 2), QTime(14, 30)));
        os::ScopedClock useClock(clock);
        cases::ResponseTab& t = w.tab();
        const qint64 request = w.adaRequest[3];
        w.tab().LoadResponses();
        w.click(0, 1);
        t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText(status));
        t.txtPlacedAmt->setText(QStringLiteral("$0.00"));
        t.txtResponseDate->setText(QStringLiteral("3/5/2026"));
        for (QLineEdit* box : {t.txtFinalTime, t.txtFinalAmt, t.txtInitialTime, t.txtInitialAmt}) box->clear();
        t.cmdResponseSave_Click();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        QCOMPARE(w.response("StatusCode", request).toString(), statusCode);
        // Null is the state of a response never answered; a reply still processing stores "".
        QVERIFY(!w.response("StatusCode", request).isNull());
        QCOMPARE(DateOf(w.response("FirstResponseDate", request)), QDate(2026, 3, 5));
        QCOMPARE(DateOf(w.response("LastResponseDate", request)), QDate(2026, 3, 5));
        QCOMPARE(w.response("FinalFlatExtraTime", request).toString(), QStringLiteral("0"));
        QCOMPARE(w.response("InitialFlatExtraAmt", request).toDouble(), 0.0);
        QVERIFY(w.placed("DatePlaced", w.adaBase, 3).isNull());  // $0.00 leaves Placed alone

        // A later answer with another date changes only the last date; the placed amount goes in with the time.
        w.click(0, 1);
        QCOMPARE(t.txtResponseDate->text(), QStringLiteral("03/05/2026"));
        t.txtResponseDate->setText(QStringLiteral("04/01/2026"));
        t.txtPlacedAmt->setText(QStringLiteral("1,500.00"));
        t.cmdResponseSave_Click();
        QCOMPARE(DateOf(w.response("FirstResponseDate", request)), QDate(2026, 3, 5));
        QCOMPARE(DateOf(w.response("LastResponseDate", request)), QDate(2026, 4, 1));
        QCOMPARE(Currency::fromVariant(w.placed("PlacedReinsuranceAmt", w.adaBase, 3)), Amount("1500"));
        QCOMPARE(db::Recordset::toDateTime(w.placed("DatePlaced", w.adaBase, 3)), test::Wall(clock.now()));
        // The other contacts' placed rows are untouched.
        QCOMPARE(Currency::fromVariant(w.placed("PlacedReinsuranceAmt", w.adaBase, 1)), Currency());

        // Saved again as copied: the dates stay as stored.
        w.click(0, 1);
        t.cmdResponseSave_Click();
        QCOMPARE(DateOf(w.response("LastResponseDate", request)), QDate(2026, 4, 1));
        QCOMPARE(w.response("StatusCode", request).toString(), statusCode);
    }

    // Saves that must write nothing, each with its message or none.
    void saveRefusals_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "nothing chosen") << "none" << kChooseFirst;
            test::EngineRow(e, "second save without a new choice") << "again" << kChooseFirst;
            test::EngineRow(e, "chosen in another case") << "switch" << kChooseFirst;
            test::EngineRow(e, "bad date") << "date" << "Please enter a valid response date.";
            test::EngineRow(e, "approved amount no number") << "approved" << "Please enter a valid amount in the Approved Amt box.";
            test::EngineRow(e, "placed amount beyond range")
                << "huge" << "Please enter a valid amount in the Placed Amt box.";
            test::EngineRow(e, "flat extra amount no number") << "flat" << "Please enter a number in the Final Flat Extra Amt box.";
            test::EngineRow(e, "read-only user") << "reporter" << "";
            test::EngineRow(e, "placed row fails: the answer is undone") << "fails" << "Error saving response";
        }
    }
    void saveRefusals() {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        QFETCH(QString, message);
        ResponseWorld w(engine);
        w.answerAda();
        cases::ResponseTab& t = w.tab();
        w.tab().LoadResponses();
        if (how != "none") w.click(0, 0);
        t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText("DECLINED"));
        t.txtPlacedAmt->setText(QStringLiteral("2,000.00"));
        if (how == "again") {
            t.cmdResponseSave_Click();
            t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText("WITHDRAWN"));
            t.txtPlacedAmt->setText(QStringLiteral("3,000.00"));
        }
        if (how == "switch") {
            const qint64 other = w.rows.addCase(QStringLiteral("APP-OTHER"), schema::case_status::kOpen);
            w.window.setPlngCaseID(QString::number(other));
        }
        const QStringList before = w.snapshot();
        if (how == "date") t.txtResponseDate->setText(QStringLiteral("13/45/2026"));
        if (how == "approved") t.txtApprovedAmt->setText(QStringLiteral("12a"));
        if (how == "huge") t.txtPlacedAmt->setText(QStringLiteral("99999999999999999"));
        if (how == "flat") t.txtFinalAmt->setText(QStringLiteral("2,5"));
        if (how == "reporter") data::CurrentUser().AccessLevel = schema::access::kReporter;
        if (how == "fails") test::ForceFailureOn(w, "Placed", "UPDATE");
        t.cmdResponseSave_Click();
        QCOMPARE(w.snapshot(), before);
        if (message.isEmpty()) {
            QVERIFY(w.script.seen().isEmpty());
        } else {
            QCOMPARE(w.script.messages().size(), 1);
            QVERIFY2(w.script.messages().first().startsWith(message), qPrintable(w.script.messages().first()));
        }
    }

    // A rate is saved by its entry: two rates of one factor stay apart.
    void rateChosenByItsEntry_data() { test::AddEngineRows(); }
    void rateChosenByItsEntry() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        w.connection().execute("INSERT INTO Rate (RateID, TableDesc, Factor) VALUES (99, 'Table 2/B aviation', 50)");
        cases::ResponseTab& t = w.tab();
        t.LoadResponses();
        w.click(1, 2);
        t.cboFinalRate->setCurrentIndex(t.cboFinalRate->findData(99));
        t.cboInitialRate->setCurrentIndex(t.cboInitialRate->findData(3));
        t.cmdResponseSave_Click();
        QCOMPARE(w.response("FinalRateID", w.benRequest[5]).toInt(), 99);
        QCOMPARE(w.response("InitialRateID", w.benRequest[5]).toInt(), 3);
        w.click(1, 2);
        QCOMPARE(t.cboFinalRate->currentData().toInt(), 99);
    }

    // The grid names each answer's rates by their entries: the factor and the table, the factor alone
    // for a table without a name, nothing for a rate no longer listed; the same in the rows a save
    // reads again.
    void answerRatesShownByTheirEntries_data() { test::AddEngineRows(); }
    void answerRatesShownByTheirEntries() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        w.answerAda();
        w.connection().execute("UPDATE Rate SET TableDesc = NULL WHERE RateID = 4");
        w.connection().execute("UPDATE Response SET InitialRateID = 4, FinalRateID = 999 WHERE RequestID = ?", {w.benRequest[1]});
        cases::ResponseTab& t = w.tab();
        const auto rates = [&](int topRow) {
            grid::GridModel* m = w.grid();
            m->setCurrentBand(0);
            m->setCurrentBand(m->childBand(topRow));
            return QStringList{m->cellValue(0, 8).toString(), m->cellValue(0, 3).toString()};
        };
        w.enterTab();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        QCOMPARE(rates(0), (QStringList{"25 : Table 1/A", "50 : Table 2/B"}));
        QCOMPARE(rates(1), (QStringList{"75", ""}));
        w.click(0, 0);
        t.cmdResponseSave_Click();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        QCOMPARE(rates(0), (QStringList{"25 : Table 1/A", "50 : Table 2/B"}));
        QCOMPARE(rates(1), (QStringList{"75", ""}));
        QCOMPARE(t.cboFinalRate->count(), w.rows.scalar("SELECT COUNT(*) FROM Rate").toInt());
    }

    // Answers that place every benefit close the case when the tab is left.
    void placedAnswersCloseTheCase_data() { test::AddEngineRows(); }
    void placedAnswersCloseTheCase() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        cases::ResponseTab& t = w.tab();
        w.enterTab();
        const QList<QPair<int, const char*>> placing = {{0, "500,000.00"}, {1, "300000"}};
        for (const auto& [top, amount] : placing) {
            w.click(top, 0);
            t.txtPlacedAmt->setText(QString::fromLatin1(amount));
            t.cmdResponseSave_Click();
        }
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {w.caseId}).toString(),
                 QStringLiteral("CASE_OPEN"));
        w.window.mblnIgnoreTabClick = true;
        w.window.CaseTabs->setCurrentIndex(cases::kMyCasesTab);
        w.window.mblnIgnoreTabClick = false;
        int previous = cases::kResponseTab;
        w.window.CaseTabs_Click(previous);
        QVERIFY(w.script.messages().contains("Case has been placed.\r\nCase is now CLOSED."));
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {w.caseId}).toString(),
                 QStringLiteral("CASE_CLOSED"));
    }

    // The add benefit dialog's refusals and failures, each with its message; none but the last writes.
    void addBenefitFailures_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "every applicant has every benefit")
                << "all" << "All applicants associated with this case already have every benefit possible." << false;
            test::EngineRow(e, "this applicant has every benefit")
                << "first full" << "This applicant already has every benefit assigned." << false;
            test::EngineRow(e, "both amounts typed") << "both" << "You may only enter one benefit at a time using this screen." << false;
            test::EngineRow(e, "no amount typed") << "neither" << "Please enter a value for a benefit." << false;
            test::EngineRow(e, "amount beyond range") << "huge" << "Please enter the benefit amount as a whole number of dollars." << false;
            test::EngineRow(e, "benefit row fails") << "benefit" << "Failure to insert new record into Benefit table." << false;
            test::EngineRow(e, "second contact's request fails") << "request" << "Failure to insert record into Request table." << false;
            test::EngineRow(e, "a response row fails")
                << "response" << "Failure to insert records into either the Response table or the Placed table." << false;
            test::EngineRow(e, "user-defined fields fail")
                << "userdef" << "Failure to update benefit records with the userdefined fields." << true;
        }
    }
    void addBenefitFailures() {
        QFETCH(QString, engine);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, written);
        ResponseWorld w(engine);
        if (setup == "all" || setup == "first full") {
            for (const int b : {6, 7}) {
                w.rows.addBenefit(w.caseId, w.ada, b, Amount("1000"));
                if (setup == "all") w.rows.addBenefit(w.caseId, w.ben, b, Amount("1000"));
            }
        }
        if (setup == "request") w.connection().execute("DELETE FROM ReinsurerContact WHERE ReinsurerContactID = 3");
        if (setup == "benefit") test::ForceFailureOn(w, "CedingCaseBenefit", "INSERT");
        if (setup == "response") test::ForceFailureOn(w, "Response", "INSERT");
        if (setup == "userdef") test::ForceFailureOn(w, "CedingCaseBenefit", "UPDATE");
        const int benefitsBefore = w.rows.count("CedingCaseBenefit");
        const QStringList before = w.snapshot();

        cases::frmAddRow dialog(w.window.caseState(), w.window, w.window);
        const bool opened = dialog.Form_Load();
        QCOMPARE(opened, setup != "all");
        if (opened) {
            QCOMPARE(dialog.txtApplicantName->text(), QStringLiteral("Ada Okafor"));
            QCOMPARE(dialog.txttotalreinsuranceamt->text(), QStringLiteral("500000"));
            if (setup != "neither") {
                dialog.txtwpamt->setText(setup == "huge" ? QStringLiteral("999999999999999") : QStringLiteral("25000"));
            }
            if (setup == "both") dialog.txtadbamt->setText(QStringLiteral("10000"));
            dialog.cmdOK_Click();
        }
        QCOMPARE(w.script.messages(), QStringList{message});
        if (!written) {
            QCOMPARE(w.snapshot(), before);
            if (setup == "request" || setup == "response" || setup == "benefit") QVERIFY(dialog.txtwpamt->isEnabled());
            QVERIFY(dialog.result() != QDialog::Accepted);
        } else {
            QCOMPARE(w.rows.count("CedingCaseBenefit"), benefitsBefore + 1);
            QVERIFY(!dialog.txtwpamt->isEnabled());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
    }

    // A benefit added to a sent case: rated as the case, offered as sent to every contact, shown in the grid.
    void addBenefitToSentCase_data() { test::AddEngineRows(); }
    void addBenefitToSentCase() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        w.connection().execute("UPDATE CedingCaseBenefit SET CedingCoRateID = 4 WHERE CedingCaseBenefitID = ?", {w.adaBase});
        w.connection().execute("UPDATE CedingCaseBenefit SET CedingCoRateID = 6 WHERE CedingCaseBenefitID = ?", {w.benBase});
        w.enterTab();
        QVERIFY(w.tab().cmdAddRow->isEnabled());
        // First opening: moved on and cancelled; the second opening closes on OK again.
        w.script.onDialog([](QObject* d) {
            auto* dialog = qobject_cast<cases::frmAddRow*>(d);
            dialog->cmdMoveNext1->click();
            dialog->cmdCancel->click();
            return dialog->result();
        });
        w.tab().cmdAddRow_Click();
        int closedBy = -1;
        QString title;
        bool navigatedAtOpening = true;
        w.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<cases::frmAddRow*>(d);
            title = dialog->windowTitle();
            navigatedAtOpening = dialog->mblnNavigated;
            dialog->txtadbamt->setText(QStringLiteral("75000"));
            dialog->txtUserDefText2->setText(QStringLiteral("O'Neil"));
            dialog->txtUserDefNum2->clear();
            dialog->cmdOK->click();
            closedBy = dialog->result();
            return closedBy;
        });
        w.tab().cmdAddRow_Click();
        QVERIFY2(w.script.unexpected().isEmpty(), qPrintable(w.script.unexpected().join('|')));
        QCOMPARE(title, QStringLiteral("Add Row to Response Grid"));
        QVERIFY(!navigatedAtOpening);
        QCOMPARE(closedBy, int(QDialog::Accepted));
        const qint64 added =
            w.rows.scalar("SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE ApplicantID = ? AND BenefitRefID = 7", {w.ada})
                .toLongLong();
        QVERIFY(added > 0);
        QCOMPARE(Currency::fromVariant(w.rows.scalar("SELECT ReinsuranceAmt FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?",
                                                     {added})),
                 Amount("75000"));
        QCOMPARE(w.rows.scalar("SELECT CedingCoRateID FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?", {added}).toInt(), 4);
        QCOMPARE(w.rows.count("Request", "CedingCaseBenefitID = ? AND StatusCode = 'REQUEST_SENT'", {added}), 3);
        QCOMPARE(w.rows.chain(added), QStringLiteral("3/3/3"));
        QCOMPARE(w.rows.count("CedingCaseBenefit", "ApplicantID = ? AND UserDefText = 'O''Neil' AND UserDefNumber = 0", {w.ada}), 2);
        // Shown at once: Ada's two benefits and Ben's, the new one with its three contacts.
        grid::GridModel* m = w.grid();
        m->setCurrentBand(0);
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(m->cellValue(1, 3).toString(), QStringLiteral("Accidental Death Benefit"));
        m->setCurrentBand(m->childBand(1));
        QCOMPARE(m->rowCount(), 3);
    }

    // A read-only user's Add Benefit opens nothing and writes nothing, and neither does the dialog's OK.
    void addBenefitRefusedToReadOnlyUser_data() { test::AddEngineRows(); }
    void addBenefitRefusedToReadOnlyUser() {
        QFETCH(QString, engine);
        ResponseWorld w(engine, schema::access::kReporter);
        const QStringList before = w.snapshot();
        w.tab().cmdAddRow_Click();
        cases::frmAddRow dialog(w.window.caseState(), w.window, w.window);
        QVERIFY(dialog.Form_Load());
        dialog.txtwpamt->setText(QStringLiteral("25000"));
        dialog.cmdOK_Click();
        QCOMPARE(w.snapshot(), before);
        for (const prompt::Prompt& p : w.script.seen()) QVERIFY(p.kind != prompt::Kind::Dialog);
    }

    // The report's statement names each column once, and its rows are those with response and placed rows.
    void reportRows_data() { test::AddEngineRows(); }
    void reportRows() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        w.answerAda();
        w.connection().execute("DELETE FROM Placed WHERE CedingCaseBenefitID = ? AND ContactID = 5", {w.benBase});
        const qint64 otherCase = w.rows.addCase(QStringLiteral("APP-ELSE"), schema::case_status::kOpen);
        const qint64 otherApplicant = w.rows.addApplicant(otherCase, QStringLiteral("Else"), QStringLiteral("Eve"));
        w.rows.addRequest(w.rows.addBenefit(otherCase, otherApplicant, 4, Amount("1000")), otherCase, 1);
        db::Recordset rs = data::GetResponseReport(w.caseId);
        QCOMPARE(rs.fieldCount(), 30);
        QStringList lower;
        for (const QString& n : rs.fieldNames()) lower << n.toLower();
        QCOMPARE(lower.removeDuplicates(), 0);
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(test::ColumnValues(rs, "ReinsurerName").first(), QStringLiteral("Northgate Re"));
        rs.moveFirst();
        QCOMPARE(rs.value("FinalRate").toString(), QStringLiteral("50 Table 2/B"));
        QCOMPARE(rs.value("InitialRate").toString(), QStringLiteral("25 Table 1/A"));
        QCOMPARE(rs.value("FinalFlatExtraCode").toString(), QStringLiteral("PFE"));
        QCOMPARE(rs.value("InitialFlatExtraCode").toString(), QStringLiteral("TFE"));
        QCOMPARE(rs.value("ApplicantFirstName").toString(), QStringLiteral("Ada"));
        QCOMPARE(rs.value("ContactFirstName").toString(), QStringLiteral("Mara"));
        QCOMPARE(rs.value("BenefitName").toString(), QStringLiteral("Total Reinsurance Amount"));
        // Rated in the order the rows were written.
        w.connection().execute("UPDATE CedingCaseBenefit SET CedingCoRateID = CASE WHEN CedingCaseBenefitID = ? THEN 5 ELSE 7 END",
                               {w.adaBase});
        QCOMPARE(test::ColumnValues(data::GetCaseRateIDs(w.window.caseState()), "CedingCoRateID"), (QStringList{"5", "7"}));
    }

    // Print: the report in the one "Print Response" window, its pages, a printer that writes a PDF
    // file, and a print that fails reported.
    void printedResponseReport_data() { test::AddEngineRows(); }
    void printedResponseReport() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        w.answerAda();
        w.tab().cmdPrint_Click();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        shared::frmReport* viewer = shared::frmReport::Current();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Print Response"));
        QCOMPARE(viewer->CRViewer1->reportSource(), w.tab().rptResponseQuery);
        QVERIFY(w.tab().rptResponseQuery->missingFields().isEmpty());

        QTemporaryDir dir;
        const QString kept = qEnvironmentVariable("VANTREL_REPORT_PAGES");
        const QString path = QDir(kept.isEmpty() ? dir.path() : kept).filePath("response-" + engine + ".pdf");
        report::ReportLayout layout(w.tab().rptResponseQuery);
        QString error;
        QVERIFY2(layout.exportPdf(path, &error), qPrintable(error));
        const QString pages = test::PdfPageTexts(path).join(' ');
        for (const char* text : {"Reinsurer Responses for Application APP-RESP", "Reinsurer: Northgate Re", "Mara", "Testwood",
                                 "Ada", "Okafor", "Ben", "Lind", "Total Reinsurance Amount", "Halvorsen Life Re",
                                 "Brightwater Reinsurance", "APPROVED", "50 Table 2/B", "25 Table 1/A", "PFE", "TFE", "5 yrs",
                                 "2.5", "250,000.25", "100,000.50", "Standard after the ECG"}) {
            QVERIFY2(pages.contains(QLatin1String(text)), qPrintable(QStringLiteral("%1 in %2").arg(text, pages)));
        }
        // Headings of narrow columns are read back whole, as a PDF reader reads them.
        const QString read = test::PdfLines(path).join(' ').simplified();
        for (const char* heading : {"Contact First Name", "Contact Last Name", "Appl. First Name", "Initial FE Code",
                                    "Initial FE Time", "Initial FE Amt", "Final FE Code", "Final FE Amt"}) {
            QVERIFY2(read.contains(QLatin1String(heading)), qPrintable(QStringLiteral("%1 in %2").arg(heading, read)));
        }

        // To a printer that writes a PDF file.
        const QString printed = dir.filePath("printed.pdf");
        os::PdfFilePrinters printers(printed);
        os::ScopedPrinters usePrinters(printers);
        w.script.onDialog([](QObject* d) { return qobject_cast<QPrintDialog*>(d) ? int(QDialog::Accepted) : 0; });
        QTest::mouseClick(Control<QToolButton>(*viewer->CRViewer1, "cmdPrint"), Qt::LeftButton);
        QVERIFY(!test::PdfPageTexts(printed).isEmpty());

        // A second print: the same window, the new report.
        const auto first = w.tab().rptResponseQuery;
        w.tab().cmdPrint_Click();
        QCOMPARE(shared::frmReport::Current(), viewer);
        QVERIFY(w.tab().rptResponseQuery != first);
        QCOMPARE(viewer->CRViewer1->reportSource(), w.tab().rptResponseQuery);

        // Without its template the print is reported.
        QFile::remove(cases::ResponseTab::ResponseReportTemplatePath());
        w.tab().cmdPrint_Click();
        QCOMPARE(w.script.messages().size(), 1);
        QVERIFY2(w.script.messages().first().startsWith("Error printing response: "), qPrintable(w.script.messages().first()));
    }

    // The response report on the print system: a queue that takes it holds its pages; a queue that
    // rejects jobs is told in the program's message box. (Whatever the engine: the report is read.)
    void responseReportOnThePrintSystem() {
        test::PrintScheduler cups;
        VANTREL_NEED_PRINT_SCHEDULER(cups);
        QCOMPARE(cups.addPrintTestQueues(), QString());
        ResponseWorld w(QStringLiteral("sqlite"));
        w.answerAda();
        w.tab().cmdPrint_Click();
        shared::frmReport* viewer = shared::frmReport::Current();
        QVERIFY(viewer);
        for (const char* queue : {"Working", "Refusing"}) {
            w.script.onDialog([queue](QObject* d) {
                auto* dialog = qobject_cast<QPrintDialog*>(d);
                if (dialog) dialog->printer()->setPrinterName(QString::fromLatin1(queue));
                return dialog ? int(QDialog::Accepted) : 0;
            });
        }
        w.script.answer(prompt::Answer::Ok);
        auto* print = Control<QToolButton>(*viewer->CRViewer1, "cmdPrint");
        QTest::mouseClick(print, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(cups.jobs("Working", "completed").size(), 1, 20000);
        const QStringList pages = test::PdfPageTexts(cups.spooledDocument(cups.jobs("Working", "completed").first()));
        QCOMPARE(pages.size(), viewer->CRViewer1->pageCount());
        QVERIFY(pages.join(' ').contains("Reinsurer Responses for Application APP-RESP"));
        QVERIFY(w.script.messages().isEmpty());

        QTest::mouseClick(print, Qt::LeftButton);
        QCOMPARE(w.script.messages(), QStringList{"The report could not be printed on Refusing."});
        QCOMPARE(w.script.seen().last().title, QStringLiteral("Vantrel"));
        QCOMPARE(cups.jobs("Refusing", "all"), QVector<int>());
        QCOMPARE(w.script.pending(), 0);
        QVERIFY(w.script.unexpected().isEmpty());
    }

    // Captions renamed in the Labels table reach the label of each array's tab (and the header's
    // Entered Date, an Applicant caption), the editor's messages and the Add Row dialog; an index
    // the window lacks is passed over.
    void captionsFromLabelsTable_data() { test::AddEngineRows(); }
    void captionsFromLabelsTable() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        const struct {
            const char* array;
            int index;
            const char* caption;
        } renamed[] = {
            {"lblApplicant", 16, "Conditions:"}, {"lblApplicant", 14, "Opened:"},
            {"lblBenefit", 0, "Insured:"},       {"lblBenefit", 2, "Waiver Amt:"},
            {"lblContacts", 3, "Contact:"},      {"lblResponse", 10, "Final Extra Amount:"},
        };
        // The window lives as long as the program: its captions are given back afterwards.
        QHash<QString, QString> shown;
        const auto restore = qScopeGuard([&] {
            for (auto it = shown.cbegin(); it != shown.cend(); ++it) Control<QLabel>(w.window, it.key())->setText(it.value());
        });
        for (const auto& r : renamed) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(r.array)).arg(r.index);
            shown.insert(name, Control<QLabel>(w.window, name)->text());
            w.connection().execute("DELETE FROM Labels WHERE FieldName = ? AND lIndex = ?", {r.array, r.index});
            w.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES (?, ?, ?)",
                                   {r.array, r.index, r.caption});
        }
        w.connection().execute("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblResponse', 15, 'Past the end')");
        w.window.Form_Activate();
        QVERIFY(w.script.seen().isEmpty());
        for (const auto& r : renamed) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(r.array)).arg(r.index);
            QCOMPARE(Control<QLabel>(w.window, name)->text(), QString::fromLatin1(r.caption));
        }

        w.answerAda();
        cases::ResponseTab& t = w.tab();
        t.LoadResponses();
        w.click(0, 0);
        t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText("DECLINED"));
        t.txtFinalAmt->setText(QStringLiteral("2,5"));
        t.cmdResponseSave_Click();
        QCOMPARE(w.script.messages().size(), 1);
        QVERIFY2(w.script.messages().first().startsWith("Please enter a number in the Final Extra Amount box."),
                 qPrintable(w.script.messages().first()));

        // The dialog's amount captions are the Benefit tab's 1 to 5, its name caption the tab's 0.
        cases::frmAddRow dialog(w.window.caseState(), w.window, w.window);
        QVERIFY(dialog.Form_Load());
        QCOMPARE(Control<QLabel>(dialog, "lblAddBenefit_1")->text(), QStringLiteral("Waiver Amt:"));
        QCOMPARE(Control<QLabel>(dialog, "lblAddBenefit_5")->text(), QStringLiteral("Insured:"));
    }

    // Tab in the comments moves on to Save, then Print; Shift+Tab comes back; no tab is typed.
    // As a screen reader reads the grid: its view is named, and each benefit's band of answers is
    // one of its children (after its cells), named by the benefit's row, whose cells read the
    // reinsurers in order; from the band the way up leads back to the grid's view.
    void answersInTheAccessibilityTree() {
        ResponseWorld w(QStringLiteral("sqlite"));
        const ShownWindow shown(w.window);
        w.open(w.caseId, {w.ada, w.ben});
        w.enterTab();
        w.tab().DataTable->expandAllRows();
        QCoreApplication::processEvents();
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.tab().DataTable->bandView(0));
        QVERIFY(grid);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Response"));
        QList<QAccessibleInterface*> bands;
        for (int i = 0; i < grid->childCount(); ++i) {
            // Qt's tree gives no cell for the columns a band row spans.
            QAccessibleInterface* child = grid->child(i);
            if (child && qobject_cast<QTreeView*>(child->object())) {
                bands << child;
                QCOMPARE(grid->indexOfChild(child), i);
                QCOMPARE(child->parent(), grid);
            }
        }
        QCOMPARE(bands.size(), 2);
        // A band's rows are numbered after the grid's and those of the bands before it, as a
        // screen reader tells one row from another.
        int firstRow = grid->tableInterface()->rowCount();
        for (QAccessibleInterface* band : bands) {
            QCOMPARE(band->role(), QAccessible::Tree);
            QCOMPARE(band->text(QAccessible::Name), QStringLiteral("APP-RESP"));
            QAccessibleTableInterface* table = band->tableInterface();
            QVERIFY(table);
            QCOMPARE(table->rowCount(), firstRow + 3);
            QStringList reinsurers;
            for (int r = firstRow; r < table->rowCount(); ++r) reinsurers << table->cellAt(r, 0)->text(QAccessible::Name);
            QCOMPARE(reinsurers, kReinsurersInOrder);
            firstRow = table->rowCount();
            // The cells are the band's children too, as a screen reader walks them.
            QStringList read;
            for (int i = 0; i < band->childCount(); ++i) {
                if (QAccessibleInterface* cell = band->child(i)) read << cell->text(QAccessible::Name);
            }
            for (const QString& reinsurer : kReinsurersInOrder) QVERIFY2(read.contains(reinsurer), qPrintable(read.join('|')));
        }
        // A band reached from the grid takes the focus, as a screen reader's user moves into it.
        auto* first = qobject_cast<QTreeView*>(bands.first()->object());
        QVERIFY(bands.first()->state().focusable);
        first->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(first->hasFocus());
        QVERIFY(shown.active);
    }

    void tabLeavesTheComments_data() { test::AddEngineRows(); }
    void tabLeavesTheComments() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        QVERIFY(ShowWindowOnAnswer(w));
        cases::ResponseTab& t = w.tab();
        FocusOn(t.txtComments);
        QTest::keyClicks(QApplication::focusWidget(), "Fine");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t.cmdResponseSave);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), t.cmdPrint);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), t.txtComments);
        QCOMPARE(t.txtComments->toPlainText(), QString("Fine"));
    }

    // The reinsurer's comments are stored as pasted: a no-break space stays one, a tab and line
    // breaks stay, U+0000 goes; the same bytes on both engines.
    void pastedCommentStoredAsTyped_data() { test::AddEngineRows(); }
    void pastedCommentStoredAsTyped() {
        QFETCH(QString, engine);
        ResponseWorld w(engine);
        QVERIFY(ShowWindowOnAnswer(w));
        cases::ResponseTab& t = w.tab();
        t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText("DECLINED"));
        t.txtPlacedAmt->setText(QStringLiteral("$0.00"));
        t.txtResponseDate->setText(QStringLiteral("3/5/2026"));
        for (QLineEdit* box : {t.txtFinalTime, t.txtFinalAmt, t.txtInitialTime, t.txtInitialAmt}) box->clear();
        t.txtComments->clear();
        QVERIFY(test::PasteInto(t.txtComments, "Dr.\u00a0Okafor:\tAPS\u00a0to follow\r\nsoon" + QString(QChar(0))));
        t.cmdResponseSave_Click();
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        QCOMPARE(test::StoredBytes(w.connection(), "Response", "ReinsurerComments", "ReinsurerComments LIKE 'Dr.%'").toHex(' '),
                 QString::fromUtf8("Dr.\u00a0Okafor:\tAPS\u00a0to follow\nsoon").toUtf8().toHex(' '));
    }

    // Amounts typed into the editor's currency boxes, in the C locale and in one whose decimal
    // mark is the comma: grouped or plain US amounts are saved exactly; a comma that separates no
    // thousands stays as typed and the save refuses it, writing nothing.
    void typedAmounts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");  // "" when refused
        const QList<QPair<const char*, const char*>> texts = {
            {"1,250,000", "1250000"},
            {"$1,250,000.00", "1250000"},
            {"1250000", "1250000"},
            {"1,000.25", "1000.25"},
            {"999.5", "999.5"},
            {"250000,50", ""},
            {"1,25", ""},
            {"12,5", ""},
            {"1,2345", ""},
            {",100", ""},
            {"1,,000", ""},
            {"1,000,00", ""},
            {"1,25.00", ""},
            {"1,000.5,0", ""},
        };
        for (const char* locale : {"C", "de_DE"}) {
            for (const char* box : {"txtApprovedAmt", "txtPlacedAmt"}) {
                for (const auto& [typed, amount] : texts) {
                    QTest::addRow("%s %s %s", locale, box, typed) << locale << box << typed << amount;
                }
            }
        }
    }
    void typedAmounts() {
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        const test::ScopedDefaultLocale useLocale(locale);
        ResponseWorld w(QStringLiteral("sqlite"));
        QVERIFY(ShowWindowOnAnswer(w));
        cases::ResponseTab& t = w.tab();
        const qint64 request = t.mlngResponseRequestID;
        auto* amountBox = Control<cases::CurrencyBox>(w.window, box);
        FocusOn(amountBox);
        QCOMPARE(amountBox->text(), QString());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!amountBox->hasFocus());
        const QStringList before = w.snapshot();
        QTest::mouseClick(t.cmdResponseSave, Qt::LeftButton);
        if (amount.isEmpty()) {
            // Kept in sight as typed (the box's own sign aside), never read as another amount.
            QCOMPARE(amountBox->text(), QString(typed).remove('$'));
            const QString caption = box == "txtApprovedAmt" ? "Approved Amt" : "Placed Amt";
            QCOMPARE(w.script.messages(), QStringList{QStringLiteral("Please enter a valid amount in the %1 box.").arg(caption)});
            QCOMPARE(w.snapshot(), before);
            QVERIFY(amountBox->hasFocus());
            return;
        }
        QVERIFY2(w.script.seen().isEmpty(), qPrintable(w.script.messages().join('|')));
        const Currency expected = Amount(qPrintable(amount));
        if (box == "txtApprovedAmt") {
            QCOMPARE(Currency::fromVariant(w.response("ApprovedReinsuranceAmt", request)), expected);
        } else {
            const qint64 contact = w.rows.scalar("SELECT ContactID FROM Request WHERE RequestID = ?", {request}).toLongLong();
            QCOMPARE(Currency::fromVariant(w.placed("PlacedReinsuranceAmt", w.adaBase, contact)), expected);
        }
    }
};

QTEST_MAIN(TestCasesResponse)
#include "tst_cases_response.moc"
