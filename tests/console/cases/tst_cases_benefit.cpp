/*
 * Tests the Benefit tab of the case window once per database engine from test::Engines(), apart
 * from two tests that use a single engine. The tab is tested on loading an applicant's benefits,
 * rating and comments, on saving typed amounts and user fields into CedingCaseBenefit rows, on
 * checking amounts against the face amount, and on closing a case through PlaceCase. BenefitCase
 * builds a case with one applicant and opens the window on it. Each test then adds benefit,
 * request and placed rows, calls the tab's methods in order (LoadBenefitTabDefaults before
 * LoadBenefitTabApplicant, and the entered-amount flags before SaveBenefitInfo) and reads back
 * stored rows, prompts, lock order and control state.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "CaseTabsFixture.h"
#include "console/cases/CasePlacing.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "support/Controls.h"
#include "support/DefaultLocale.h"
#include "support/LockRecorder.h"
#include "support/TextEntry.h"

using namespace vantrel;
using db::Currency;
using test::Amount;
using test::Control;
namespace benefit = schema::benefit;

namespace {

// A case of one applicant (three when asked) shown on the Benefit tab.
struct BenefitCase : test::CaseWindowDatabase {
    // Defaults to full case-administrator access and a face amount of 500,000. The validation and
    // placing tests measure their amounts against that face amount.
    explicit BenefitCase(const QString& engine, int accessLevel = schema::access::kCaseAdministrator,
                         Currency totalFace = Amount("500000"))
        : CaseWindowDatabase(engine, accessLevel) {
        // The case starts incomplete. The placing tests expect an untouched case to still read
        // kIncomplete afterwards.
        caseId = rows.addCase(QStringLiteral("APP-7"), schema::case_status::kIncomplete, totalFace);
        applicantId = rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        // Opens the window on this case with the single applicant. Tests that need more applicants
        // call open again with the longer list.
        open(caseId, {applicantId});
    }
    cases::BenefitTab& tab() { return window.benefitTab(); }
    // The column name is spliced into the SQL text, while the applicant and benefit reference are
    // bound. Every caller passes a fixed column name.
    QVariant benefitValue(const QString& column, int benefitRefId) {
        return rows.scalar(QStringLiteral("SELECT %1 FROM CedingCaseBenefit WHERE ApplicantID = ? AND BenefitRefID = ?")
                               .arg(column),
                           {applicantId, benefitRefId});
    }
    // The amounts found entered, as a check that passed would leave them.
    void amountsEntered(bool total, bool wp, bool adb) {
        // Tests set these flags directly instead of running ValidateBenefitTab, which amountChecks
        // shows setting them from the boxes. A flag left false makes the save treat that benefit
        // as not entered, which is how clearedWaiverDeletesItsRow drops the waiver.
        tab().mblnTotalAmtEntered = total;
        tab().mblnWPAmtEntered = wp;
        tab().mblnADBAmtEntered = adb;
    }
    // Both ids stay 0 until the constructor has added the case and its applicant.
    qint64 caseId = 0;
    qint64 applicantId = 0;
};

// The status shown as code shows it: the selection's click runs no status rule.
void ShowStatus(cases::CaseMgt& window, const QString& name) {
    // The flag is raised before the selection so the combo's handler can take it. The QVERIFY
    // after the selection proves that the handler ran and lowered the flag.
    window.mblnClick = true;
    QVERIFY(window.SetComboValue(window.cboStatus, name));
    QVERIFY(!window.mblnClick);
}

// The placed rows of a benefit, one contact each, with their amounts.
void Place(test::CaseWindowDatabase& db, qint64 caseId, qint64 benefitId, const QList<QPair<qint64, Currency>>& placed) {
    // Each pair is a contact id and the amount placed with that contact.
    for (const auto& [contactId, amount] : placed) {
        // The UPDATE that follows needs the Placed row this call is expected to create. An UPDATE
        // that matches no row changes nothing, and the amount would then be lost without notice.
        db.rows.addRequest(benefitId, caseId, contactId);
        db.connection().execute("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ? AND ContactID = ?",
                                {QVariant::fromValue(amount), benefitId, contactId});
    }
}

}  // namespace

// Each test with a _data slot runs once per row of that slot, and most rows carry the engine that
// the fixture connects to.
class TestCasesBenefit : public QObject {
    Q_OBJECT
private slots:
    // Checks the layout only. Six fields and their combo must sit in fraBenefit2, the name in
    // fraBenefit1, and the comments in fraBenefit3.
    void controlsStandInTheirFrames() {
        cases::CaseMgt& window = cases::CaseMgt::instance();
        const QStringList frame2 = {"txttotalreinsuranceamt", "txtwpamt", "txtadbamt", "cboCedingRating",
                                    "txtUserDefText2", "txtUserDefNum2"};
        for (const QString& name : frame2) {
            QCOMPARE(Control<QWidget>(window, name)->parentWidget()->objectName(), QStringLiteral("fraBenefit2"));
        }
        QCOMPARE(Control<QLineEdit>(window, "txtApplicantName")->parentWidget()->objectName(), QStringLiteral("fraBenefit1"));
        QCOMPARE(Control<QPushButton>(window, "cmdMoveNext1")->text(), QStringLiteral(">"));
        QCOMPARE(Control<QPushButton>(window, "cmdMovePrevious1")->text(), QStringLiteral("<"));
        QCOMPARE(Control<QPlainTextEdit>(window, "txtInternalCedingComments")->parentWidget()->objectName(),
                 QStringLiteral("fraBenefit3"));
        // Labels lblBenefit 0 to 5 must all exist. Index 1 carries the asterisk that marks the
        // total amount as required.
        for (int i = 0; i < 6; ++i) QVERIFY(window.hasLabel(QStringLiteral("lblBenefit"), i));
        QCOMPARE(window.labelCaption(QStringLiteral("lblBenefit"), 1), QStringLiteral("*Total Reinsurance Amt:"));
    }

    // What the user-defined number becomes on each benefit row.
    void userDefinedNumber_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("onBase");
        QTest::addColumn<double>("onOthers");
        // Every engine gets the same four rows, so each engine must round the same way.
        for (const QString& e : test::Engines()) {
            // 2.5 lies halfway between 2 and 3, and the other rows expect 2, the even one. The
            // base row keeps 2.5 unrounded.
            test::EngineRow(e, "2.5 keeps its half on the base, the even neighbour elsewhere") << "2.5" << true << 2.5 << 2.0;
            test::EngineRow(e, "3.5 rounds up to the even 4") << "3.5" << true << 3.5 << 4.0;
            // An empty box saves 0 on every row, and the box is then expected to show "0".
            test::EngineRow(e, "empty is 0") << "" << true << 0.0 << 0.0;
            // Text that is not a number must stop the save before any row is written.
            test::EngineRow(e, "not a number writes nothing") << "2,5x" << false << 0.0 << 0.0;
        }
    }
    void userDefinedNumber() {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(bool, saved);
        QFETCH(double, onBase);
        QFETCH(double, onOthers);
        BenefitCase c(engine);
        // Only defaults are loaded, so the case has no benefit rows yet and a successful save must
        // insert all three.
        c.tab().LoadBenefitTabDefaults();
        c.tab().txtUserDefText2->setText(QStringLiteral("O'Hara"));
        c.tab().txtUserDefNum2->setText(typed);
        // All three flags are raised, so all three benefit rows are written, each with its own
        // copy of the user-defined number.
        c.amountsEntered(true, true, true);
        QCOMPARE(c.tab().SaveBenefitInfo(), saved);
        if (!saved) {
            QCOMPARE(c.script.messages(),
                     QStringList{"Please enter a number in the user defined number box on the Benefit Tab."});
            QCOMPARE(c.rows.count("CedingCaseBenefit"), 0);
            // The typed text must be left in the box after the refusal.
            QCOMPARE(c.tab().txtUserDefNum2->text(), typed);  // kept for the user to mend
            return;
        }
        QVERIFY(c.script.seen().isEmpty());
        QCOMPARE(c.benefitValue("UserDefNumber", benefit::kTotalReinsurance).toDouble(), onBase);
        // For "3.5" the base row reads 3.5 while these rows read 4.0. For "2.5" they read 2.0.
        QCOMPARE(c.benefitValue("UserDefNumber", benefit::kWaiverOfPremium).toDouble(), onOthers);
        QCOMPARE(c.benefitValue("UserDefNumber", benefit::kAccidentalDeath).toDouble(), onOthers);
        QCOMPARE(c.benefitValue("UserDefText", benefit::kAccidentalDeath).toString(), QStringLiteral("O'Hara"));
        if (typed.isEmpty()) QCOMPARE(c.tab().txtUserDefNum2->text(), QStringLiteral("0"));
    }

    // A waiver set back to $0.00 takes its row with everything hanging from it; the other benefits stay.
    void clearedWaiverDeletesItsRow_data() { test::AddEngineRows(); }
    void clearedWaiverDeletesItsRow() {
        QFETCH(QString, engine);
        BenefitCase c(engine);
        // Three benefit rows for one applicant, each below the 500,000 face amount.
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("400000"));
        const qint64 wp = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("50000"));
        const qint64 adb = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kAccidentalDeath, Amount("25000"));
        // Contacts 1 and 3 each get a request on every benefit, so each benefit starts with two
        // requests.
        for (const qint64 contact : {1, 3}) {
            for (const qint64 b : {base, wp, adb}) c.rows.addRequest(b, c.caseId, contact);
        }
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        // An empty Currency clears the waiver box. Together with the waiver flag lowered below,
        // this is what deletes the waiver row.
        c.tab().txtwpamt->setValue(Currency());
        c.amountsEntered(true, false, true);
        QVERIFY(c.tab().SaveBenefitInfo());
        // The waiver row itself must be gone, not merely zeroed.
        QCOMPARE(c.rows.count("CedingCaseBenefit", "CedingCaseBenefitID = ?", {wp}), 0);
        QCOMPARE(c.rows.chain(wp), QStringLiteral("0/0/0"));
        QCOMPARE(c.rows.chain(base), QStringLiteral("2/2/2"));
        QCOMPARE(c.rows.chain(adb), QStringLiteral("2/2/2"));
        // Four matches the two contacts times the two benefits left.
        QCOMPARE(c.rows.count("Response"), 4);
    }

    // A save locks the case and the applicant once, in that order, however many rows it writes.
    void saveLocksTheCaseOnce_data() { test::AddEngineRows(); }
    void saveLocksTheCaseOnce() {
        QFETCH(QString, engine);
        BenefitCase c(engine);
        c.tab().LoadBenefitTabDefaults();
        c.tab().txttotalreinsuranceamt->setValue(Amount("400000"));
        c.tab().txtwpamt->setValue(Amount("50000"));
        c.tab().txtadbamt->setValue(Amount("25000"));
        // The recorder watches the shared connection from here on, so the setup writes above are
        // not counted.
        test::LockRecorder locks(data::dbConn());
        c.amountsEntered(true, true, true);
        QVERIFY(c.tab().SaveBenefitInfo());
        // The second save clears the waiver. It then deletes a row while updating the other two,
        // and must still take the same two locks.
        c.tab().txtwpamt->setValue(Currency());
        c.amountsEntered(true, false, true);
        QVERIFY(c.tab().SaveBenefitInfo());
        // The waiver row was deleted, so only the base and kAccidentalDeath rows remain.
        QCOMPARE(c.rows.count("CedingCaseBenefit", "CaseID = ?", {c.caseId}), 2);
        const QStringList once = {QStringLiteral("case %1").arg(c.caseId),
                                  QStringLiteral("applicant %1 of %2").arg(c.applicantId).arg(c.caseId)};
        // One transaction per save. Each locks the case first and the applicant second, and
        // neither lock is repeated per row.
        QCOMPARE(locks.transactions, (QList<QStringList>{once, once}));
    }

    // A failed write stops the save, reported: what came before it stays, nothing after it is done.
    void failedWriteStopsTheSave_data() { test::AddEngineRows(); }
    void failedWriteStopsTheSave() {
        QFETCH(QString, engine);
        BenefitCase c(engine);
        // A base row already exists, so saving it is an update and not the INSERT that is forced
        // to fail.
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("400000"));
        const qint64 adb = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kAccidentalDeath, Amount("25000"));
        c.tab().LoadBenefitTabDefaults();
        c.tab().txtUserDefNum2->setText(QStringLiteral("7"));
        // Only INSERTs into CedingCaseBenefit fail. The waiver has no row, so writing it is the
        // first write to hit the failure.
        test::ForceFailureOn(c, "CedingCaseBenefit", "INSERT");
        // Total and waiver are entered; kAccidentalDeath is not. With the flag down a finished
        // save would remove that row, so it is a step after the failure.
        c.amountsEntered(true, true, false);
        QVERIFY(!c.tab().SaveBenefitInfo());
        QCOMPARE(c.script.messages(), QStringList{"Failure to update benefit information for this applicant"});
        QCOMPARE(c.script.seen().first().icon, prompt::Icon::Critical);
        // The base update came before the failure and stays committed with the 7 typed above.
        QCOMPARE(c.benefitValue("UserDefNumber", benefit::kTotalReinsurance).toInt(), 7);
        // The kAccidentalDeath row survives, which shows that nothing after the failed insert ran.
        QCOMPARE(c.rows.count("CedingCaseBenefit", "CedingCaseBenefitID = ?", {adb}), 1);
    }

    // Two rates of one factor: the one chosen is stored, and shown again on loading.
    void ratesOfOneFactor_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<qint64>("rateId");
        for (const QString& e : test::Engines()) {
            // The combo shows "Factor : TableDesc". These texts expect rate 3 of the fixture to
            // carry factor 50 and "Table 2/B".
            test::EngineRow(e, "the first of the factor") << "50 : Table 2/B" << qint64(3);
            test::EngineRow(e, "the second of the factor") << "50 : Table 2/B joint" << qint64(40000);
        }
    }
    void ratesOfOneFactor() {
        QFETCH(QString, engine);
        QFETCH(QString, chosen);
        QFETCH(qint64, rateId);
        BenefitCase c(engine);
        c.connection().execute("INSERT INTO Rate (RateID, TableDesc, Factor) VALUES (40000, 'Table 2/B joint', 50)");
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("400000"));
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        // The selection is made through SetComboValue, the same path the window itself uses.
        QVERIFY(c.window.SetComboValue(c.tab().cboCedingRating, chosen));
        c.amountsEntered(true, false, false);
        QVERIFY(c.tab().SaveBenefitInfo());
        QCOMPARE(c.benefitValue("CedingCoRateID", benefit::kTotalReinsurance).toLongLong(), rateId);

        // ClearBenefitInfo must empty the rating list, so the reload that follows shows the stored
        // choice and not a leftover selection.
        c.tab().ClearBenefitInfo();
        QCOMPARE(c.tab().cboCedingRating->count(), 0);
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        // After the reload the combo must show the stored rate's own text, not the other rate of
        // the same factor.
        QCOMPARE(c.tab().cboCedingRating->currentText(), chosen);
        QVERIFY(c.script.seen().isEmpty());
    }

    // The applicant shown: name, user fields, rating, comments and the move buttons.
    void loadShowsTheApplicant_data() { test::AddEngineRows(); }
    void loadShowsTheApplicant() {
        QFETCH(QString, engine);
        BenefitCase c(engine);
        // The two extra applicants are added with false as their last argument. Only the second
        // gets a benefit row.
        const qint64 second = c.rows.addApplicant(c.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        const qint64 third = c.rows.addApplicant(c.caseId, QStringLiteral("Okafor"), QStringLiteral("Cy"), false);
        c.connection().execute("UPDATE Applicant SET MiddleName = 'Q' WHERE ApplicantID = ?", {second});
        c.connection().execute("UPDATE CedingCase SET InternalComments = 'Needs APS' WHERE CaseID = ?", {c.caseId});
        const qint64 base = c.rows.addBenefit(c.caseId, second, benefit::kTotalReinsurance, Amount("100000"));
        c.connection().execute("UPDATE CedingCaseBenefit SET UserDefText = 'note', UserDefNumber = 2.5, CedingCoRateID = 5 "
                               "WHERE CedingCaseBenefitID = ?",
                               {base});
        // The last argument opens the window on row 1 of the three ids, which is the second
        // applicant.
        c.open(c.caseId, {c.applicantId, second, third}, 1);
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        // The name is shown as first, middle and last: "Ben" + "Q" + "Okafor" gives "Ben Q
        // Okafor".
        QCOMPARE(c.tab().txtApplicantName->text(), QStringLiteral("Ben Q Okafor"));
        QCOMPARE(c.tab().txtUserDefText2->text(), QStringLiteral("note"));
        QCOMPARE(c.tab().txtUserDefNum2->text(), QStringLiteral("2.5"));
        QCOMPARE(c.tab().cboCedingRating->currentText(), QStringLiteral("100 : Table 4/D"));
        QCOMPARE(c.tab().txtInternalCedingComments->toPlainText(), QStringLiteral("Needs APS"));
        // Row 1 of three has a neighbour on each side, so both move buttons are enabled.
        QVERIFY(c.tab().cmdMoveNext1->isEnabled());
        QVERIFY(c.tab().cmdMovePrevious1->isEnabled());
        QVERIFY(c.script.seen().isEmpty());

        // A rating whose rate is gone: the message, and the rest loads.
        c.connection().execute("DELETE FROM Rate WHERE RateID = 5");
        // The rate row is gone but the benefit still refers to rate 5. Loading must report that
        // with a Critical prompt and go on to the comments.
        c.tab().ClearBenefitInfo();
        c.tab().LoadBenefitTabApplicant();
        QCOMPARE(c.script.messages(), QStringList{"Failure to return Ceding Company Rating."});
        QCOMPARE(c.script.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(c.tab().txtInternalCedingComments->toPlainText(), QStringLiteral("Needs APS"));

        // An applicant without benefit rows: "0 : n/a", and one alone has no move.
        c.open(c.caseId, {third});
        // The window is now open on the third applicant alone. This applicant has no benefit rows,
        // so the rating falls back to "0 : n/a".
        c.tab().ClearBenefitInfo();
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        QCOMPARE(c.tab().cboCedingRating->currentText(), QStringLiteral("0 : n/a"));
        // A single applicant has no neighbour, so both move buttons are disabled.
        QVERIFY(!c.tab().cmdMoveNext1->isEnabled());
        QVERIFY(!c.tab().cmdMovePrevious1->isEnabled());
    }

    // Every applicant's base amount against the stored face amount; the selection stays.
    void reinsuranceAmountsOfEveryApplicant_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("secondBase");  // "" for no base row at all
        QTest::addColumn<QString>("message");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "both correct") << "500000" << "";
            // The second applicant gets a waiver row instead, so only the base benefit is missing.
            test::EngineRow(e, "no base row counts as missing")
                << "" << "One of your applicants requires a Total Reinsurance amount.";
            test::EngineRow(e, "a base amount of 0") << "0" << "One of your applicants requires a Total Reinsurance amount.";
            // 500,000.01 is one cent above the 500,000 face amount that BenefitCase stores.
            test::EngineRow(e, "one cent above the face amount")
                << "500000.01" << "One of your applicants has a Total Reinsurance amount greater than the Total Face amount.";
        }
    }
    void reinsuranceAmountsOfEveryApplicant() {
        QFETCH(QString, engine);
        QFETCH(QString, secondBase);
        QFETCH(QString, message);
        BenefitCase c(engine);
        const qint64 second = c.rows.addApplicant(c.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        // The first applicant's 250,000 is always valid. Only the second applicant decides the
        // outcome.
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("250000"));
        if (!secondBase.isEmpty()) {
            c.rows.addBenefit(c.caseId, second, benefit::kTotalReinsurance, *Currency::parse(secondBase));
        } else {
            c.rows.addBenefit(c.caseId, second, benefit::kWaiverOfPremium, Amount("1000"));
        }
        // The window is left on row 1 so the test can check that validating every applicant does
        // not move the selection.
        c.open(c.caseId, {c.applicantId, second}, 1);
        // The flags start opposite to what a failure sets. The checks below then show the check
        // raising the first and clearing the second only when a message is shown.
        c.window.caseState().mblnValidationFailed = false;
        c.window.caseState().mblnApplicantSaved = true;
        c.tab().ValidateReinsuranceAmounts();
        QCOMPARE(c.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(c.window.caseState().mblnValidationFailed, !message.isEmpty());
        QCOMPARE(c.window.caseState().mblnApplicantSaved, message.isEmpty());
        // The validation walks every applicant, yet the selected row must still be 1 when it
        // returns.
        QCOMPARE(c.window.caseState().lstAllIDsRow, 1);
    }

    // The checks of the typed amounts. They need a currency box that keeps what is set in it.
    void amountChecks_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");  // "" passes
        // A zero total fails with its own message, before any comparison with the face amount.
        QTest::newRow("$0.00") << "0" << "Please ensure you have the correct Total Reinsurance amount.";
        QTest::newRow("equal to the face amount") << "500000" << "";
        QTest::newRow("one cent more") << "500000.01" << "Total Reinsurance amount cannot be larger than Total Face amount.";
    }
    void amountChecks() {
        QFETCH(QString, total);
        QFETCH(QString, message);
        // No case is opened here. The face amount comes straight from the window's box, not from a
        // stored case.
        test::CaseWindowDatabase db(test::Engines().first());
        cases::BenefitTab& tab = db.window.benefitTab();
        db.window.txtTotalFaceAmt->setValue(Amount("500000"));
        tab.txttotalreinsuranceamt->setValue(*Currency::parse(total));
        // Only the waiver box gets an amount. The kAccidentalDeath box stays empty, so its flag
        // must come out false.
        tab.txtwpamt->setValue(Amount("1"));
        tab.ValidateBenefitTab();
        QCOMPARE(db.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(db.window.caseState().mblnValidationFailed, !message.isEmpty());
        QCOMPARE(tab.mblnWPAmtEntered, true);
        QCOMPARE(tab.mblnADBAmtEntered, false);
        // CheckBenefitTab runs after ValidateBenefitTab on the same boxes.
        tab.CheckBenefitTab();
        // The count covers both calls, so the test allows no prompt beyond the one already seen.
        QCOMPARE(db.script.seen().size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(db.window.caseState().mblnValidationFailed, !message.isEmpty());
    }

    // 300,000 + 200,000 on 500,000: whether the case closes hangs on the other benefits.
    void placing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("waiverPlaced");  // "" for no waiver benefit
        QTest::addColumn<bool>("baseOver");        // a third contact places one cent more on the base
        QTest::addColumn<QString>("message");      // "" when the case stays as it is
        const QString closed = QStringLiteral("\r\nCase is now CLOSED.");
        const QString placed = QStringLiteral("Case has been placed.") + closed;
        for (const QString& e : test::Engines()) {
            // The base is placed exactly at 300,000 + 200,000 = 500,000, but the waiver row with 0
            // placed keeps the case open.
            test::EngineRow(e, "waiver of 50,000 unplaced") << "0" << false << "";
            // The base is one cent over, but the waiver at 49,999.99 is one cent short of 50,000,
            // so the case stays as it is.
            test::EngineRow(e, "waiver one cent short") << "49999.99" << true << "";
            test::EngineRow(e, "both placed exactly") << "50000" << false << placed;
            // The base is exact and the waiver is over. One exact benefit is enough for the plain
            // "placed" message, not the "exceeds" one.
            test::EngineRow(e, "one exact, one over") << "60000" << false << placed;
            test::EngineRow(e, "base alone, exactly") << "" << false << placed;
            // Both benefits are over: the base at 500,000.01 and the waiver at 50,000.01. Only
            // this row expects the "exceeds" wording.
            test::EngineRow(e, "every benefit over")
                << "50000.01" << true << QStringLiteral("Placed Amount Exceeds Reinsurance Amount") + closed;
        }
    }
    void placing() {
        QFETCH(QString, engine);
        QFETCH(QString, waiverPlaced);
        QFETCH(bool, baseOver);
        QFETCH(QString, message);
        BenefitCase c(engine);
        // The base equals the face amount that BenefitCase stores.
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("500000"));
        Place(c, c.caseId, base, {{1, Amount("300000")}, {3, Amount("200000")}});
        // Contact 5 adds 0.01 on a third placed row, making 500,000.01 in all.
        if (baseOver) Place(c, c.caseId, base, {{5, Amount("0.01")}});
        if (!waiverPlaced.isEmpty()) {
            const qint64 wp = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("50000"));
            Place(c, c.caseId, wp, {{1, *Currency::parse(waiverPlaced)}});
        }
        // "Declined" is shown first so the test can see whether placing changes the combo to
        // "Placed" or leaves it.
        ShowStatus(c.window, QStringLiteral("Declined"));
        // PlaceCase reads the benefits from the database, not from the tab's boxes.
        cases::PlaceCase(c.window.caseState(), c.window);
        QCOMPARE(c.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        const QString status = c.rows.scalar("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {c.caseId}).toString();
        const int manual = c.rows.scalar("SELECT ManualCedingStatusCode FROM CedingCase WHERE CaseID = ?", {c.caseId}).toInt();
        if (message.isEmpty()) {
            QCOMPARE(status, schema::case_status::kIncomplete);
            QCOMPARE(c.window.cboStatus->currentText(), QStringLiteral("Declined"));
            return;
        }
        QCOMPARE(c.script.seen().first().icon, prompt::Icon::Exclamation);
        QCOMPARE(status, schema::case_status::kClosed);
        // Besides the closed status, the manual status code must equal the one that
        // data::GetCedingStatusCode gives for kPlaced.
        QCOMPARE(manual, data::GetCedingStatusCode(schema::ceding_status::kPlaced).toInt());
        // The two counts are equal only if every Response of the case was set to CASE_CLOSED.
        QCOMPARE(c.rows.count("Response", "CaseID = ? AND StatusCode = 'CASE_CLOSED'", {c.caseId}),
                 c.rows.count("Response", "CaseID = ?", {c.caseId}));
        QCOMPARE(c.window.cboStatus->currentText(), schema::ceding_status::kPlaced);
        // "Placed" was selected as code selects: its click took the flag and ran no status rule.
        QVERIFY(!c.window.mblnClick);
    }

    void placingLeavesTheseCasesAlone_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("benefits");
        for (const QString& e : test::Engines()) {
            // The placed amount of 200 is over the base of 100, but the combo already shows
            // "Placed", so nothing may change.
            test::EngineRow(e, "already shown as placed") << "Placed" << true;
            // With no benefit rows, a shown "Open" status must not lead to placing.
            test::EngineRow(e, "no benefit rows") << "Open" << false;
        }
    }
    void placingLeavesTheseCasesAlone() {
        QFETCH(QString, engine);
        QFETCH(QString, shown);
        QFETCH(bool, benefits);
        BenefitCase c(engine);
        if (benefits) {
            const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("100"));
            Place(c, c.caseId, base, {{1, Amount("200")}});
        }
        ShowStatus(c.window, shown);
        // The snapshot is taken after ShowStatus, so only what PlaceCase does is compared.
        const QStringList before = c.snapshot();
        cases::PlaceCase(c.window.caseState(), c.window);
        QVERIFY(c.script.seen().isEmpty());
        QCOMPARE(c.snapshot(), before);
    }

    // A reporter's writing handlers, called directly, change nothing.
    void readOnlyUserWritesNothing_data() { test::AddEngineRows(); }
    void readOnlyUserWritesNothing() {
        QFETCH(QString, engine);
        // kReporter access. Everything below calls the writing handlers directly, as if their
        // controls had been reached.
        BenefitCase c(engine, schema::access::kReporter);
        const qint64 second = c.rows.addApplicant(c.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("500000"));
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("500"));
        Place(c, c.caseId, base, {{1, Amount("500000")}});
        c.open(c.caseId, {c.applicantId, second});
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        // A changed number is typed in, so a save that wrote anything would show up in the
        // snapshot.
        c.tab().txtUserDefNum2->setText(QStringLiteral("9"));
        c.amountsEntered(true, false, false);
        const QStringList before = c.snapshot();

        // The save is refused, and the return value says so.
        QVERIFY(!c.tab().SaveBenefitInfo());
        // Moving between applicants is still allowed and writes nothing. The selection goes to row
        // 1, the second applicant, and back.
        c.tab().cmdMoveNext1->click();
        QCOMPARE(c.window.caseState().lstAllIDsRow, 1);
        QCOMPARE(c.window.mlngApplicantID(), second);
        c.tab().cmdMovePrevious1->click();
        QCOMPARE(c.window.mlngApplicantID(), c.applicantId);
        // A status chosen through the combo must not be saved for this user either.
        QVERIFY(c.window.SetComboValue(c.window.cboStatus, QStringLiteral("Open")));
        cases::PlaceCase(c.window.caseState(), c.window);
        QCOMPARE(c.snapshot(), before);
        QVERIFY(c.script.seen().isEmpty());
    }

    // Amounts pasted whole into the base amount, in the C locale and in one whose decimal mark is
    // the comma, are saved exactly; one whose comma separates no thousands is refused whole and the
    // amount shown before is saved. Last: the window stays shown.
    void pastedAmountsSaved_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("saved");
        // Each pair is the pasted text and the amount expected in the database. 300000 means the
        // paste was refused and the loaded base amount was kept.
        const QList<QPair<const char*, const char*>> texts = {
            {"1,250,000", "1250000"}, {"$400,000.00", "400000"}, {"400000", "400000"},
            {"250000,50", "300000"},  {"1,25", "300000"},          {"12,5", "300000"},
            {",100", "300000"},       {"1,,000", "300000"},        {"1,000,00", "300000"},
        };
        // Both locales expect the same results, so a comma always has to be a thousands separator
        // in groups of three.
        for (const char* locale : {"C", "de_DE"}) {
            for (const auto& [pasted, saved] : texts) QTest::addRow("%s %s", locale, pasted) << locale << pasted << saved;
        }
    }
    void pastedAmountsSaved() {
        QFETCH(QString, locale);
        QFETCH(QString, pasted);
        QFETCH(QString, saved);
        // The default locale is switched only for the life of this object, and the earlier default
        // comes back when the test ends.
        const test::ScopedDefaultLocale useLocale(locale);
        BenefitCase c(QStringLiteral("sqlite"));
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("300000"));
        // The window is shown and made active because Qt gives keyboard focus only to widgets in
        // the active window.
        c.window.show();
        c.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.window));
        c.open(c.caseId, {c.applicantId});
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        auto* box = c.tab().txttotalreinsuranceamt;
        // Lets the loads queued by opening the case finish before the box takes focus.
        QTest::qWait(0);
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // The plain number comes once the focus is announced, before the user can paste.
        QCoreApplication::processEvents();
        // Selecting everything first makes the paste replace the whole shown amount rather than
        // insert into it.
        box->selectAll();
        QApplication::clipboard()->setText(pasted);
        box->paste();
        // Moving focus away is what commits the pasted text to the box's value before the save
        // reads it.
        c.tab().txtUserDefText2->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!box->hasFocus());
        c.amountsEntered(true, false, false);
        QVERIFY(c.tab().SaveBenefitInfo());
        // The comparison is between Currency values, so "1250000" and 1,250,000.00 compare equal.
        QCOMPARE(Currency::fromVariant(c.benefitValue("ReinsuranceAmt", benefit::kTotalReinsurance)),
                 Amount(qPrintable(saved)));
    }

    // The internal comments are stored as pasted: a no-break space stays one, a tab and line
    // breaks stay, U+0000 goes; the same bytes on both engines.
    void pastedCommentStoredAsTyped_data() { test::AddEngineRows(); }
    void pastedCommentStoredAsTyped() {
        QFETCH(QString, engine);
        BenefitCase c(engine);
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("300000"));
        c.window.show();
        c.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.window));
        c.open(c.caseId, {c.applicantId});
        // The flag is raised only for the tab switch and lowered right after it.
        c.window.mblnIgnoreTabClick = true;
        c.window.CaseTabs->setCurrentIndex(cases::kBenefitTab);
        c.window.mblnIgnoreTabClick = false;
        c.tab().LoadBenefitTabDefaults();
        c.tab().LoadBenefitTabApplicant();
        c.tab().txtInternalCedingComments->clear();
        // The text ends in U+0000 and uses "\r\n" as its line break. It goes in by paste, not
        // setPlainText.
        QVERIFY(test::PasteInto(c.tab().txtInternalCedingComments, "Dr.\u00a0Okafor:\tAPS\u00a0to follow\r\nsoon" + QString(QChar(0))));
        c.amountsEntered(true, false, false);
        QVERIFY(c.tab().SaveBenefitInfo());
        // The stored bytes must equal the UTF-8 of the expected text, in which "\r\n" has become
        // "\n", the no-break spaces remain and the trailing U+0000 is gone.
        QCOMPARE(test::StoredBytes(c.connection(), "CedingCase", "InternalComments", "CaseID = ?", {c.caseId}).toHex(' '),
                 QString::fromUtf8("Dr.\u00a0Okafor:\tAPS\u00a0to follow\nsoon").toUtf8().toHex(' '));
    }
};

// QTEST_MAIN creates the QApplication that the clipboard and focus tests need, and then runs every
// private slot.
QTEST_MAIN(TestCasesBenefit)
#include "tst_cases_benefit.moc"
