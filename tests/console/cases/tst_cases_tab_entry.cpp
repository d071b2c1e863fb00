// The tab entered when another is left shows the case as the leave stored it: its reads, sent
// together after the leave's save, see that save.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "CaseFlow.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/controls/CurrencyBox.h"
#include "platform/grid/DataGrid.h"

using namespace vantrel;
using namespace vantrel::test::flow;

class TestCasesTabEntry : public QObject {
    Q_OBJECT
private slots:
    // The Benefit tab after the Applicant tab: the name just saved, the benefit's rating and the
    // case's comments as stored.
    void benefitTabAfterTheApplicantTab_data() { test::AddEngineRows(); }
    void benefitTabAfterTheApplicantTab() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase();
        const qint64 rateId = f.db.rows.scalar(QStringLiteral("SELECT MAX(RateID) FROM Rate")).toLongLong();
        f.db.connection().execute(QStringLiteral("UPDATE CedingCaseBenefit SET CedingCoRateID = ? WHERE CedingCaseBenefitID = ?"),
                                  {rateId, f.baseId});
        f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET InternalComments = 'Needs APS' WHERE CaseID = ?"), {f.caseId});
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        f.applicant().txtMiddleName->setText(QStringLiteral("Q"));

        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.benefit().txtApplicantName->text(), QStringLiteral("Adaeze Q Okafor"));
        QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), dollars(500000));
        QCOMPARE(f.benefit().cboCedingRating->currentData().toLongLong(), rateId);
        QCOMPARE(f.benefit().txtInternalCedingComments->toPlainText(), QStringLiteral("Needs APS"));
    }

    // Leaving the Benefit tab checks every applicant's amount against the face amount the leave
    // just saved with the header: lowered below another applicant's amount, the user stays.
    void reinsuranceCheckSeesTheSavedFaceAmount_data() { test::AddEngineRows(); }
    void reinsuranceCheckSeesTheSavedFaceAmount() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase();
        const qint64 second = f.db.rows.addApplicant(f.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        f.db.rows.addBenefit(f.caseId, second, schema::benefit::kTotalReinsurance, dollars(300000));
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        f.w.txtTotalFaceAmt->setValue(dollars(200000));
        f.benefit().txttotalreinsuranceamt->setValue(dollars(100000));

        f.script.answer(prompt::Answer::Ok);
        f.clickTab(cases::kContactsTab);
        QCOMPARE(f.script.messages(),
                 QStringList{"One of your applicants has a Total Reinsurance amount greater than the Total Face amount."});
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND TotalFaceAmt = ?", {f.caseId, QVariant::fromValue(dollars(200000))}), 1);
    }

    // The Contacts tab after the Benefit tab, for a case whose contacts were saved: its company,
    // administrator and underwriter by the keys the case holds, its comments, the contacts it went to.
    void contactsTabAfterTheBenefitTab_data() { test::AddEngineRows(); }
    void contactsTabAfterTheBenefitTab() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase();
        const qint64 company =
            f.db.rows.scalar(QStringLiteral("SELECT MAX(CedingCompanyID) FROM CedingCompany WHERE Active = 1")).toLongLong();
        const qint64 underwriter =
            f.db.rows.scalar(QStringLiteral("SELECT CedingContactID FROM CedingContact WHERE FirstName = 'Una'")).toLongLong();
        f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET CedingCompanyID = ?, CedingAdminContactID = ?, "
                                                 "CedingUWContactID = ?, PublicComments = 'All of it' WHERE CaseID = ?"),
                                  {company, data::CurrentUser().ContactID, underwriter, f.caseId});
        f.db.rows.addRequest(f.baseId, f.caseId, kJune, QStringLiteral("REQUEST_SENT"), 1);
        f.clickTab(cases::kBenefitTab);

        f.clickTab(cases::kContactsTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kContactsTab));
        cases::ContactsTab& c = f.contacts();
        const QString companyName =
            f.db.rows.scalar(QStringLiteral("SELECT Name FROM CedingCompany WHERE CedingCompanyID = ?"), {company}).toString();
        QCOMPARE(c.cboCedingCo->currentText(), companyName.trimmed());
        const QString admin =
            f.db.rows.scalar(QStringLiteral("SELECT FirstName || ' ' || LastName FROM CedingContact WHERE CedingContactID = ?"),
                             {data::CurrentUser().ContactID})
                .toString();
        QCOMPARE(c.cboAdmin->currentText(), admin);
        QCOMPARE(c.cboUnder->currentText(), kUnderwriter);
        QCOMPARE(c.txtAllReinsurerComments->toPlainText(), QStringLiteral("All of it"));
        // The case's own contact, not its plan's.
        const grid::GridModel* grid = c.dtReinsurers->model();
        QCOMPARE(grid->cellValue(f.contactRow(kJune), cases::ContactsTab::kSendToCol).toInt(), 1);
        QCOMPARE(grid->cellValue(f.contactRow(kMara), cases::ContactsTab::kSendToCol).toInt(), 0);
    }
};

QTEST_MAIN(TestCasesTabEntry)
#include "tst_cases_tab_entry.moc"
