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
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "admin/CedingCompanyTab.h"
#include "admin/PlansTab.h"
#include "admin/UsersTab.h"
#include "admin/data/Reinsurers.h"
#include "admin/frmAdminSettings.h"
#include "console/data/Applicants.h"
#include "console/data/BaseBenefits.h"
#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/Requests.h"
#include "console/data/Submission.h"
#include "platform/core/Error.h"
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
