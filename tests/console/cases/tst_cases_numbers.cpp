#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "CaseFlow.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "platform/report/Report.h"
#include "shared/frmReport.h"
#include "support/Controls.h"

using namespace vantrel;
using namespace vantrel::test::flow;
namespace benefit = schema::benefit;

namespace {

// Every digit a double holds, written independently of the program's own conversion.
QString Exact(double value) { return QString::number(value, 'g', 17); }
QString Exact(const QVariant& value) { return value.isNull() ? QStringLiteral("null") : Exact(value.toDouble()); }

// The stored numbers of the table: as the boxes show them and as a report prints them.
void AddNumberRows() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("printed");
    for (const QString& e : test::Engines()) {
        test::EngineRow(e, "1234567") << 1234567.0 << "1234567" << "1,234,567";
        test::EngineRow(e, "12345678.25") << 12345678.25 << "12345678.25" << "12,345,678.25";
        test::EngineRow(e, "0.1234567") << 0.1234567 << "0.1234567" << "0.1234567";
        test::EngineRow(e, "999999999.99") << 999999999.99 << "999999999.99" << "999,999,999.99";
        test::EngineRow(e, "seventeen digits") << 0.1 + 0.2 << "0.30000000000000004" << "0.30000000000000004";
        test::EngineRow(e, "sixteen whole digits") << 1234567890123456.0 << "1234567890123456" << "1,234,567,890,123,456";
        test::EngineRow(e, "2 to the 53rd") << 9007199254740992.0 << "9007199254740992" << "9,007,199,254,740,992";
        test::EngineRow(e, "negative") << -12345.678 << "-12345.678" << "-12,345.678";
        test::EngineRow(e, "small") << 0.000001 << "0.000001" << "0.000001";
    }
}

// A stored case of one applicant, every benefit row holding the number, each row offered to one
// contact when asked, its answer holding the number in each number column; loaded as Get App loads it.
struct NumberCase : Flow {
    NumberCase(const QString& engine, double number, const QString& status, const QList<int>& benefits, bool answered)
        : Flow(engine) {
        caseId = db.rows.addCase(QStringLiteral("NUM-1"), status, dollars(500000));
        applicantId = db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ?, NationalIdentifier = '123-45-6789', "
                                               "BirthCountryCode = 'USA', BirthStateCode = 'NY', ProductPlan = "
                                               "(SELECT PlanID FROM Plans WHERE PlanDefault = 1) WHERE ApplicantID = ?"),
                                {QDate(1968, 4, 12), applicantId});
        const QMap<int, qint64> amounts = {{benefit::kTotalReinsurance, 400000},
                                           {benefit::kWaiverOfPremium, 50000},
                                           {benefit::kAccidentalDeath, 25000}};
        for (const int b : benefits) {
            const qint64 id = db.rows.addBenefit(caseId, applicantId, b, dollars(amounts.value(b)));
            if (b == benefit::kTotalReinsurance) baseId = id;
            if (answered) requests << db.rows.addRequest(id, caseId, kMara, QStringLiteral("REQUEST_SENT"), 1);
        }
        db.connection().execute(QStringLiteral("UPDATE CedingCaseBenefit SET UserDefNumber = ? WHERE CaseID = ?"),
                                {number, caseId});
        // Every column answered, as a reinsurer's reply fills them.
        db.connection().execute(
            QStringLiteral("UPDATE Response SET ReinsurerStatusCode = 2, StatusCode = 'Recieved', ApprovedReinsuranceAmt = ?, "
                           "FinalRateID = 3, FinalFlatExtraCode = 2, FinalFlatExtraTime = '5 yrs', FinalFlatExtraAmt = ?, "
                           "InitialRateID = 2, InitialFlatExtraCode = 1, InitialFlatExtraTime = '3', InitialFlatExtraAmt = ?, "
                           "UserDefNumber = ?, UserDefText = 'note', ReinsurerComments = 'Standard', FirstResponseDate = ?, "
                           "LastResponseDate = ? WHERE CaseID = ?"),
            {QVariant::fromValue(dollars(250000)), number, number, number, QDateTime(QDate(2026, 3, 5), QTime()),
             QDateTime(QDate(2026, 3, 9), QTime()), caseId});
        // The Response tab's report template where the program finds it.
        QDir(db.folder()).mkpath(QStringLiteral("Reports"));
        QFile::copy(QStringLiteral(VANTREL_CASES_SOURCE "/templates/rptResponseQuery.xml"),
                    cases::ResponseTab::ResponseReportTemplatePath());
        qint64 id = caseId;
        w.ReceiveCaseID(id);
    }
    ~NumberCase() {
        if (shared::frmReport* viewer = shared::frmReport::Current()) delete viewer;
    }
    QVariant benefitNumber(int benefitRefId) {
        return db.rows.scalar(QStringLiteral("SELECT UserDefNumber FROM CedingCaseBenefit WHERE ApplicantID = ? AND BenefitRefID = ?"),
                              {applicantId, benefitRefId});
    }
    QStringList responseRow(qint64 requestId) {
        db::Recordset rs = db.connection().query(QStringLiteral("SELECT * FROM Response WHERE RequestID = ?"), {requestId});
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) {
            const QVariant v = rs.value(f);
            cells << (v.typeId() == QMetaType::Double ? Exact(v) : v.toString());
        }
        return cells;
    }
    QString messages() { return script.messages().join(QStringLiteral(" / ")); }
    QList<qint64> requests;
};

}  // namespace

class TestCasesNumbers : public QObject {
    Q_OBJECT
private slots:
    // The Benefit tab shows the stored number with every digit, and a save without a change writes
    // it back as it was: the base row exactly, the waiver and accidental-death rows as its whole
    // number (a half to the even neighbour), which for a whole number is the number itself.
    void benefitTabKeepsTheNumber_data() { AddNumberRows(); }
    void benefitTabKeepsTheNumber() {
        QFETCH(QString, engine);
        QFETCH(double, number);
        QFETCH(QString, shown);
        NumberCase c(engine, number, schema::case_status::kIncomplete,
                     {benefit::kTotalReinsurance, benefit::kWaiverOfPremium, benefit::kAccidentalDeath}, false);
        c.clickTab(cases::kBenefitTab);
        QCOMPARE(c.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(test::Control<QLineEdit>(c.w, "txtUserDefNum2")->text(), shown);
        c.clickTab(cases::kApplicantTab);
        QCOMPARE(c.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QVERIFY2(c.script.messages().isEmpty(), qPrintable(c.messages()));
        QCOMPARE(Exact(c.benefitNumber(benefit::kTotalReinsurance)), Exact(number));
        QCOMPARE(Exact(c.benefitNumber(benefit::kWaiverOfPremium)), Exact(std::nearbyint(number)));
        QCOMPARE(Exact(c.benefitNumber(benefit::kAccidentalDeath)), Exact(std::nearbyint(number)));
        QCOMPARE(db::Currency::fromVariant(c.db.rows.scalar("SELECT ReinsuranceAmt FROM CedingCaseBenefit WHERE BenefitRefID = ?",
                                                             {benefit::kWaiverOfPremium})),
                 dollars(50000));
    }

    // The Response tab: the grid's cells and the editor's boxes show the answer's numbers with every
    // digit, Save writes the answer back as it was, and the printed report shows every digit.
    void responseTabKeepsTheNumbers_data() { AddNumberRows(); }
    void responseTabKeepsTheNumbers() {
        QFETCH(QString, engine);
        QFETCH(double, number);
        QFETCH(QString, shown);
        QFETCH(QString, printed);
        NumberCase c(engine, number, schema::case_status::kOpen, {benefit::kTotalReinsurance}, true);
        c.clickTab(cases::kResponseTab);
        QCOMPARE(c.w.CaseTabs->currentIndex(), int(cases::kResponseTab));
        QVERIFY2(c.script.messages().isEmpty(), qPrintable(c.messages()));
        cases::ResponseTab& t = c.w.responseTab();
        grid::GridModel* m = t.DataTable->model();
        m->setCurrentBand(0);
        const int band = m->childBand(0);
        QVERIFY(band > 0);
        // Final and initial flat extra amounts, and the user-defined number.
        for (const int column : {6, 11, 13}) {
            QCOMPARE(m->data(m->cellIndex(band, 0, column), Qt::DisplayRole).toString(), shown);
        }
        m->setCurrentBand(band);
        t.DataTable_CellClick(0, 0);
        QCOMPARE(t.mlngResponseRequestID, c.requests.value(0));
        for (const char* box : {"txtFinalAmt", "txtInitialAmt", "txtResponseUserDefNum"}) {
            QCOMPARE(test::Control<QLineEdit>(c.w, QLatin1String(box))->text(), shown);
        }
        const QStringList before = c.responseRow(c.requests.value(0));
        QVERIFY(before.contains(Exact(number)));
        test::Control<QPushButton>(c.w, "cmdResponseSave")->click();
        QVERIFY2(c.script.messages().isEmpty(), qPrintable(c.messages()));
        QCOMPARE(c.responseRow(c.requests.value(0)), before);

        test::Control<QPushButton>(c.w, "cmdPrint")->click();
        QVERIFY2(c.script.messages().isEmpty(), qPrintable(c.messages()));
        const std::shared_ptr<report::Report> report = t.rptResponseQuery;
        QVERIFY(report);
        QCOMPARE(report->dataSource().recordCount(), 1);
        for (const char* field : {"FinalFlatExtraAmt", "InitialFlatExtraAmt", "UserDefNumber"}) {
            const int index = report->reportTemplate().fieldIndex(QLatin1String(field));
            QVERIFY(index >= 0);
            QCOMPARE(report->text(0, index), printed);
        }
    }

    // The add-benefit dialog shows the applicant's number with every digit; its OK adds the benefit
    // and leaves every benefit row of the applicant, the new one too, with the number as it was.
    void addBenefitDialogKeepsTheNumber_data() { AddNumberRows(); }
    void addBenefitDialogKeepsTheNumber() {
        QFETCH(QString, engine);
        QFETCH(double, number);
        QFETCH(QString, shown);
        NumberCase c(engine, number, schema::case_status::kOpen, {benefit::kTotalReinsurance}, true);
        c.clickTab(cases::kResponseTab);
        QCOMPARE(c.w.CaseTabs->currentIndex(), int(cases::kResponseTab));
        QString seen;
        int closedBy = -1;
        c.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<cases::frmAddRow*>(d);
            if (!dialog) return 0;
            seen = test::Control<QLineEdit>(*dialog, "txtUserDefNum2")->text();
            test::Control<QLineEdit>(*dialog, "txtwpamt")->setText(QStringLiteral("25000"));
            test::Control<QPushButton>(*dialog, "cmdOK")->click();
            closedBy = dialog->result();
            return closedBy;
        });
        test::Control<QPushButton>(c.w, "cmdAddRow")->click();
        QVERIFY2(c.script.unexpected().isEmpty(), qPrintable(c.script.unexpected().join('|')));
        QVERIFY2(c.script.messages().isEmpty(), qPrintable(c.messages()));
        QCOMPARE(seen, shown);
        QCOMPARE(closedBy, int(QDialog::Accepted));
        QCOMPARE(c.count("CedingCaseBenefit", "ApplicantID = ?", {c.applicantId}), 2);
        QCOMPARE(Exact(c.benefitNumber(benefit::kTotalReinsurance)), Exact(number));
        QCOMPARE(Exact(c.benefitNumber(benefit::kWaiverOfPremium)), Exact(number));
    }
};

QTEST_MAIN(TestCasesNumbers)
#include "tst_cases_numbers.moc"
