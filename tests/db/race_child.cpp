// One of several programs that act on one database at the same moment. It opens the database of a
// folder as the programs do and says "ready"; then each line of its input is one operation, done at
// once (the test writes the line to every program together), answered by one line: what the
// operation returned, then the texts of the message boxes it showed.
//   contacts CASE CONTACT...  leaving the Contacts tab: a request for every benefit and contact
//   submit CASE CONTACT...    the same, then the case submitted and its send jobs queued
//   applicant CASE            the Applicant tab's new applicant with its base benefit
//   user NAME                 the Users tab's save of a new user
//   plan NAME                 the Dynamic Settings tab's save of a new plan
//   receive NAME              the receive method of a new extranet, as the Contacts tab adds it
// The case window, driven as a user drives it (answered by the tab shown, or what it did):
//   case-open                 the program's start as its main menu does it, then the case window
//   case-new NUMBER FILE      New App, the header and an applicant with FILE to send, then Benefit
//   case-benefits             the base and waiver amounts, then Contacts
//   case-contacts             the ceding contacts, then Response: the requests
//   case-submit               back to Contacts and Submit
//   case-place CASE           the case loaded, every benefit placed on the Response tab, then My Cases
//   isolation                 the session's default isolation, and a transaction's
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "admin/CedingCompanyTab.h"
#include "admin/PlansTab.h"
#include "admin/UsersTab.h"
#include "admin/data/Reinsurers.h"
#include "admin/frmAdminSettings.h"
#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/InputFilters.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Applicants.h"
#include "console/data/BaseBenefits.h"
#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/Requests.h"
#include "console/data/Submission.h"
#include "console/startup/Main.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ComboClick.h"
#include "shared/ProgramFolder.h"
#include "support/FakeCaseWindow.h"

using namespace vantrel;

namespace {

QString createRequests(const data::CaseState& c, const QStringList& contacts) {
    for (db::Recordset benefits = data::GetCaseBenefitIDs(c); !benefits.eof(); benefits.moveNext()) {
        for (const QString& contact : contacts) {
            if (!data::CreatePendingRequest(c, benefits.value(0).toLongLong(), contact.toLongLong())) return QStringLiteral("failed");
        }
    }
    return QStringLiteral("ok");
}

QString addApplicant(data::CaseState& c) {
    data::ApplicantFields a;
    a.FirstName = QStringLiteral("Ada");
    a.Surname = QStringLiteral("Racer");
    a.NationalIdentifier = QStringLiteral("123-45-6789");
    a.BirthStateCode = QStringLiteral("CA");
    a.BirthCountryCode = QStringLiteral("USA");
    a.PlanName = QStringLiteral("Sample Term 20");
    const int result = data::InsertApplicant(c, a);
    if (result == data::kApplicantDuplicate) return QStringLiteral("duplicate");
    if (result != data::kApplicantInserted) return QStringLiteral("failed");
    data::AddMissingBaseBenefits(c, {c.mlngApplicantID}, db::Currency::fromUnits(100000LL * 10000));
    return QStringLiteral("inserted");
}

db::Currency dollars(qint64 amount) { return db::Currency::fromUnits(amount * db::Currency::kScale); }

// The case window of a program started as its main menu starts it, for the user it signed in.
class CaseWindowUser {
public:
    explicit CaseWindowUser(prompt::ScriptedPrompter& script) : script_(script) {}

    QString open() {
        menu_.setCommandLine(QString());
        menu_.setExitAction([] {});
        menu_.Form_Load();
        if (menu_.quitRequested()) return QStringLiteral("not started");
        menu_.picCaseManagement_Click();
        return QTest::qWaitForWindowExposed(&w()) ? QStringLiteral("ok") : QStringLiteral("not shown");
    }
    QString newCase(const QString& number, const QString& file) {
        w().cmdNewApp->click();
        w().txtApplicationNum->setText(number);
        w().txtTotalFaceAmt->setValue(dollars(500000));
        cases::ApplicantTab& a = w().applicantTab();
        a.txtFirstName->setText(QStringLiteral("Ada"));
        a.txtlastname->setText(QStringLiteral("Serial"));
        a.txtSSN->setText(QStringLiteral("123-45-6789"));
        cases::SetDateMask(a.txtDOB);
        a.txtDOB->setText(QStringLiteral("04/12/1968"));
        w().SetComboStateCode(a.cboBirthState, QStringLiteral("NY"));
        w().SetComboStateCode(a.cboResidenceState, QStringLiteral("NY"));
        script_.chooseFiles({file});
        a.documents().cmdBrowse->click();
        clickTab(cases::kBenefitTab);
        return QStringLiteral("case %1 %2").arg(w().plngCaseID(), shown());
    }
    QString benefits() {
        w().benefitTab().txttotalreinsuranceamt->setValue(dollars(400000));
        w().benefitTab().txtwpamt->setValue(dollars(50000));
        clickTab(cases::kContactsTab);
        return shown();
    }
    QString contacts() {
        cases::ContactsTab& c = w().contactsTab();
        // The signed-in administrator has no defaults of its own: the first company and administrator.
        if (c.cboCedingCo->currentIndex() < 0) c.cboCedingCo->setCurrentIndex(0);
        if (c.cboAdmin->currentIndex() < 0) c.cboAdmin->setCurrentIndex(0);
        w().SetComboValue(c.cboUnder, QStringLiteral("Una Writerton"));
        clickTab(cases::kResponseTab);
        return shown();
    }
    QString submit() {
        clickTab(cases::kContactsTab);
        w().contactsTab().cmdSubmit0->click();
        return w().IsNoCaseLoaded() ? QStringLiteral("submitted") : QStringLiteral("still shown ") + shown();
    }
    QString place(qint64 caseId) {
        w().ReceiveCaseID(caseId);
        clickTab(cases::kResponseTab);
        cases::ResponseTab& t = w().responseTab();
        grid::GridModel* m = t.DataTable->model();
        m->setCurrentBand(0);
        const int benefits = m->rowCount();
        // Each benefit placed in full with its first contact; every save fills the grid afresh.
        for (int top = 0; top < benefits; ++top) {
            m->setCurrentBand(0);
            const QString amount = m->cellValue(top, 4).toString();  // the benefit's reinsurance amount
            m->setCurrentBand(m->childBand(top));
            t.DataTable_CellClick(0, 0);
            t.txtPlacedAmt->setText(amount);
            t.cmdResponseSave_Click();
        }
        script_.answer(prompt::Answer::Ok);  // the case placed and closed
        clickTab(cases::kMyCasesTab);
        return QStringLiteral("%1 benefits %2").arg(benefits).arg(shown());
    }

private:
    cases::CaseMgt& w() { return cases::CaseMgt::instance(); }
    QString shown() { return QStringLiteral("on tab %1").arg(w().CaseTabs->currentIndex()); }
    // A click on a tab's caption, as the user moves.
    void clickTab(int tab) {
        QTabBar* bar = w().CaseTabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    prompt::ScriptedPrompter& script_;
    startup::Main menu_;
};

QString isolation() {
    const QString level = data::dbConn().query(QStringLiteral("SHOW default_transaction_isolation")).value(0).toString();
    const QString inTransaction = data::InTransaction(
        [] { return data::dbConn().query(QStringLiteral("SHOW transaction_isolation")).value(0).toString(); });
    return level + QStringLiteral(", in a transaction ") + inTransaction;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 64;
    shared::SetProgramFolder(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    if (!data::EnsureConnectionOpen()) {
        out << "not opened: " << data::ConnectionOpenError() << Qt::endl;
        return 1;
    }
    prompt::ScriptedPrompter script;  // every box is answered, and recorded
    prompt::ScopedPrompter scope(script);
    test::FakeCaseWindow caseWindow;
    std::unique_ptr<admin::frmAdminSettings> settings;
    const auto adminTab = [&]<typename Tab>(Tab*) -> Tab& {
        if (!settings) {
            settings = std::make_unique<admin::frmAdminSettings>(QVector<admin::TabFactory>{
                admin::MakeTab<admin::CedingCompanyTab>(), admin::MakeTab<admin::UsersTab>(), admin::MakeTab<admin::PlansTab>()});
            settings->setCommandLine(QString());
            settings->Form_Load();
        }
        return *settings->findChild<Tab*>();
    };
    std::unique_ptr<CaseWindowUser> user;
    out << "ready" << Qt::endl;

    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        const QStringList words = QString::fromUtf8(line).trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        const QString op = words.at(0);
        // The settings window made first: what its start says is no answer to the operation.
        if (op == QLatin1String("user")) adminTab(static_cast<admin::UsersTab*>(nullptr));
        if (op == QLatin1String("plan")) adminTab(static_cast<admin::PlansTab*>(nullptr));
        const qsizetype seen = script.messages().size();
        QString result;
        try {
            if (op == QLatin1String("contacts") || op == QLatin1String("submit")) {
                caseWindow.plngCaseID = words.value(1);
                result = createRequests(caseWindow, words.mid(2));
                if (result == QLatin1String("ok") && op == QLatin1String("submit")) {
                    const QString caseId = words.value(1);
                    // As the case window submits: the case locked first, marked after its jobs.
                    data::InTransaction([&] {
                        data::LockCase(data::dbConn(), data::CaseKey(caseWindow));
                        const data::SendOutcome sent = data::SendCase(caseId, QString());
                        if (sent.anyQueued || sent.unqueued.isEmpty()) data::MarkCaseSubmitted(caseWindow, caseWindow, sent.unqueued);
                    });
                }
            } else if (op == QLatin1String("applicant")) {
                caseWindow.plngCaseID = words.value(1);
                result = addApplicant(caseWindow);
            } else if (op == QLatin1String("user")) {
                admin::UsersTab& tab = adminTab(static_cast<admin::UsersTab*>(nullptr));
                tab.cmdClearUsername->click();
                tab.txtLevelUsername->setText(words.value(1));
                tab.txtCedingFirstName->setText(QStringLiteral("Rae"));
                tab.txtCedingLastName->setText(QStringLiteral("Concurrent"));
                tab.txtCedingEmail->setText(QStringLiteral("rae@example.test"));
                tab.cmbAccessLevel->setCurrentIndex(2);
                tab.optUW->setChecked(true);
                tab.cboCedingDefault->setCurrentIndex(0);
                tab.cmdSaveAccessLevel->click();
                result = QStringLiteral("done");
            } else if (op == QLatin1String("plan")) {
                admin::PlansTab& tab = adminTab(static_cast<admin::PlansTab*>(nullptr));
                tab.LoadPlanNames();
                shared::SelectComboIndex(tab.cboPlanNames, 0);
                shared::SelectComboIndex(tab.cboPlanNames, tab.cboPlanNames->findText(admin::PlansTab::kNewEntry));
                tab.txtPlanName->setText(words.mid(1).join(u' '));
                tab.cmdPlanSave->click();
                result = QStringLiteral("done");
            } else if (op == QLatin1String("case-open")) {
                user = std::make_unique<CaseWindowUser>(script);
                result = user->open();
            } else if (user && op == QLatin1String("case-new")) {
                result = user->newCase(words.value(1), words.value(2));
            } else if (user && op == QLatin1String("case-benefits")) {
                result = user->benefits();
            } else if (user && op == QLatin1String("case-contacts")) {
                result = user->contacts();
            } else if (user && op == QLatin1String("case-submit")) {
                result = user->submit();
            } else if (user && op == QLatin1String("case-place")) {
                result = user->place(words.value(1).toLongLong());
            } else if (op == QLatin1String("isolation")) {
                result = isolation();
            } else if (op == QLatin1String("receive")) {
                result = QString::number(admin::data::InsertReceiveMethod(words.mid(1).join(u' ')));
            } else {
                result = QStringLiteral("unknown");
            }
        } catch (const Error& e) {
            result = QStringLiteral("error ") + e.description();
        }
        const QStringList shown = script.messages().mid(seen);
        out << (QStringList{result} + shown).join(QStringLiteral(" | ")).replace(u'\n', u' ').replace(u'\r', u' ') << Qt::endl;
    }
    return 0;
}
