// The commands of the case window that act on a whole case: Get App with its chooser, Submit,
// Change App #, Delete App and the case search of the File menu.

#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <utility>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/BusyCursor.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/cases/dialogs/frmChgAppNum.h"
#include "console/data/Applicants.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/ReadTogether.h"
#include "console/data/ReferenceLists.h"
#include "console/data/Requests.h"
#include "console/data/Submission.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/prompt/Prompts.h"
#include "shared/InCommand.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {

using prompt::Answer;
using prompt::Buttons;
using prompt::Icon;

const QString kFirstSaveQuestion = QStringLiteral("Would you first like to save the information on this tab?");
const QString kNotFound = QStringLiteral("This Application Number does not exist.");
const QString kLoadFirst = QStringLiteral("You must load an existing case first.");
const QString kTaken = QStringLiteral(
    "The application number you are trying to change to is already taken.  Please try a different number.");
const QString kSubmitNoCase = QStringLiteral("You must first create or search for a case before submitting.");
const QString kClosedCase = QStringLiteral("A closed case can not be submitted to a Reinsurer");
const QString kMissingInfo = QStringLiteral(
    "This case is missing information.  Please tab through the Applicant, Benefit and Contacts tabs to determine what "
    "information is missing.");
const QString kMissingBenefitsOrContacts =
    QStringLiteral("This case is missing required information on the Benefits or Contacts tabs.");
const QString kNothingToQueue = QStringLiteral(
    "There are no pending requests for submission.  Either no contacts were selected or the case has been transmitted "
    "to all checked contacts.");

const QString kInactiveLeftOut =
    QStringLiteral("These requests were not sent because their reinsurer is no longer active:\r\n\r\n");

QString title() { return shared::ProgramTitle(); }
void say(const QString& text, Icon icon) { prompt::MsgBox(text, title(), icon, Buttons::Ok); }

}  // namespace

// Get App

void CaseMgt::ClearShownTab(int tab) {
    if (tab == kApplicantTab) {
        applicant_->ClearApplicantTab();
        ClearCaseHeader();
    } else if (tab == kBenefitTab) {
        benefit_->ClearBenefitInfo();
    } else if (tab == kContactsTab) {
        contacts_->ClearContactsTab();
    }
}

void CaseMgt::ShowApplicantTab() {
    mblnIgnoreTabClick = false;
    CaseTabs->setCurrentIndex(kApplicantTab);
}

void CaseMgt::cmdGet_Click() {
    ApplicantTab::PlansReadOnce plans(*applicant_);
    try {
        const QString previous = plngCaseID();
        const QString typed = txtApplicationNum->text().trimmed();
        // The number's read, the Plans list and the search in one round trip.
        const std::optional<data::GetAppRows> read = data::ReadTogether([&] { return data::ReadForGetApp(previous, typed); });
        if (read) applicant_->PlansRead(read->plans);
        const QString prefix = read ? read->prefix : data::GetChangedApplicationNumber(previous, typed);
        std::optional<db::Recordset> found;
        if (read) found = read->found;
        if (IsNoCaseLoaded()) {
            applicant_->ClearApplicantTab();
            ClearCaseHeader();
            GetCaseByApplicationNumber(prefix, previous, found);
            return;
        }
        const int tab = CaseTabs->currentIndex();
        // A reader saves nothing, so is asked nothing.
        const Answer answer =
            data::IsReadOnlyUser() ? Answer::No : prompt::MsgBox(kFirstSaveQuestion, title(), Icon::None, Buttons::YesNoCancel);
        if (answer != Answer::Yes && answer != Answer::No) return;
        if (answer == Answer::Yes && tab <= kContactsTab) {
            BusyCursor busy;
            // A save that stops keeps the tab with what was typed.
            if (!SaveShownTab(tab, &busy)) return;
            if (tab == kApplicantTab) ClearCaseHeader();
            // The search is read after the save, as the user saw it.
            found.reset();
        } else {
            ClearShownTab(tab);
        }
        if (answer == Answer::Yes && tab == kContactsTab) {
            SelectTabQuietly(kApplicantTab);
        } else {
            // Entering the tab leaves the case shown unread: Get reads it only when it does not replace it.
            getReplacesCase_ = true;
            const auto entered = qScopeGuard([this] { getReplacesCase_ = false; });
            ShowApplicantTab();
        }
        GetCaseByApplicationNumber(prefix, previous, found);
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error clicking the Get button"), e);
    }
}

void CaseMgt::LoadApplicantLeftToGet() {
    if (!std::exchange(applicantLeftToGet_, false)) return;
    if (applicant_->LoadApplicant()) NoteApplicantRead();
    ApplyReadOnlyMode();
}

void CaseMgt::GetCaseByApplicationNumber(const QString& prefix, const QString& previousCase, std::optional<db::Recordset> searched) {
    try {
        db::Recordset found = searched ? *searched : data::FindCasesByApplicationNumber(prefix);
        qint64 chosen = 0;
        // A case found alone replaces the case shown at once; a chooser or a message is shown over it.
        if (found.recordCount() == 1) applicantLeftToGet_ = false;
        else LoadApplicantLeftToGet();
        if (found.recordCount() == 1) {
            chosen = found.value(QStringLiteral("CaseID")).toLongLong();
        } else if (found.recordCount() > 1) {
            SearchAppNum chooser(this);
            chooser.LoadList(found);
            if (prompt::ShowModal(&chooser) == QDialog::Accepted) chosen = chooser.mlSelectedCaseID;
        } else {
            say(kNotFound, Icon::Critical);
        }
        SelectTabQuietly(kApplicantTab);
        if (chosen > 0) {
            LoadFoundCase(chosen);
            return;
        }
        ReturnToCase(previousCase);
        if (found.recordCount() == 0) {
            // The number typed is to be typed again.
            txtApplicationNum->selectAll();
            txtApplicationNum->setFocus();
        }
    } catch (const Error& e) {
        LoadApplicantLeftToGet();
        shared::ShowError(QStringLiteral("Error getting the application number"), e);
    }
}

void CaseMgt::ClearCaseFields() {
    applicant_->ClearApplicantTab();
    ClearCaseHeader();
    benefit_->ClearBenefitInfo();
    contacts_->ClearContactsTab();
}

// Every tab and the header cleared, then the case read into them.
void CaseMgt::LoadFoundCase(qint64 caseId) {
    ClearCaseFields();
    InitCaseWindow();
    // The case is the window's once it is read (ReceiveCaseID).
    ReceiveCaseID(caseId);
}

// No case was chosen: the window goes back to the case it had, read again, or to a fresh case;
// never stays bound to a case whose fields were cleared.
void CaseMgt::ReturnToCase(const QString& previousCase) {
    if (!previousCase.trimmed().isEmpty() && !data::GetApplicationNumber(previousCase).isEmpty()) {
        LoadFoundCase(previousCase.trimmed().toLongLong());
        return;
    }
    ShowFreshCase();
}

void CaseMgt::ShowFreshCase() {
    state_.Reset();
    ClearCaseFields();
    SelectTabQuietly(kApplicantTab);
    InitCaseWindow();
}

// Submit

void CaseMgt::cmdSubmit_Click(int /*Index*/) {
    if (data::IsReadOnlyUser()) return;
    BusyCursor busy;
    try {
        if (IsNoCaseLoaded()) {
            busy.restore();
            say(kSubmitNoCase, Icon::Information);
            return;
        }
        if (data::IsCaseClosed(state_)) {
            busy.restore();
            say(kClosedCase, Icon::Information);
            return;
        }
        const auto failed = [&](const char* text) {
            busy.restore();
            say(QString::fromLatin1(text), Icon::Information);
        };
        switch (CaseTabs->currentIndex()) {
        case kApplicantTab:
            applicant_->CheckApplicantTab();
            if (state_.mblnValidationFailed) return failed("The Applicant tab is missing required information.");
            if (!applicant_->SaveCase()) return;
            applicant_->ClearApplicantTab();
            if (!UpdateCedeCase()) return ShowUpdateFailure(&busy);
            break;
        case kBenefitTab:
            benefit_->CheckBenefitTab();
            if (state_.mblnValidationFailed) return failed("The Benefit tab is missing required information.");
            if (!benefit_->SaveBenefitInfo()) return;
            benefit_->ClearBenefitInfo();
            break;
        case kContactsTab:
            // A tab whose filling failed holds nothing of the user's to check or save: what is
            // stored decides below.
            if (!contacts_->IsLoaded()) break;
            contacts_->CheckContactsTab();
            if (state_.mblnValidationFailed) return failed("The Contacts tab is missing required information.");
            if (!contacts_->SaveContactsTab()) return;
            contacts_->ClearContactsTab();
            break;
        default:
            break;
        }
        if (!state_.mblnApplicantSaved || !state_.mblnContactsValid) {
            if (state_.mblnContactsValid) {
                busy.restore();
                say(kMissingInfo, Icon::Information);
                return;
            }
            contacts_->ClearContactsTab();
            contacts_->LoadContactsTabDefaults();
            contacts_->LoadContactsTab();
            contacts_->CheckContactsTab();
            contacts_->ClearContactsTab();
            if (!state_.mblnApplicantSaved || !state_.mblnContactsValid) {
                busy.restore();
                say(kMissingBenefitsOrContacts, Icon::Information);
                SelectTabQuietly(kBenefitTab);
                benefit_->ClearBenefitInfo();
                benefit_->LoadBenefitTabDefaults();
                benefit_->LoadBenefitTabApplicant();
                return;
            }
        }
        const QString caseId = plngCaseID();
        bool submitted = false;
        bool pending = false;
        QStringList leftOut;
        db::Recordset plans;
        try {
            // What sending has to say is shown once the submission is stored or undone: no box
            // waits for the user while the submission holds the database. A lost connection undoes
            // it whole and is told once, below.
            shared::InCommand([&] {
                // The case first, as every change of a case takes it; it is marked sent after its
                // jobs are written, and not at all when every job it had to queue failed.
                data::SendOptions options;
                options.lockCase = true;
                options.submitChecks = true;
                // The Plans list the fresh form shows once the case is sent, and the code of the
                // status a sent case shows.
                options.alsoRead = {data::PlansRead(), data::CedingStatusCodeStatement(schema::ceding_status::kOpen)};
                const data::SendOutcome sent = data::SendCase(caseId, QString(), options);
                if (sent.caseGone) throw CaseGone{};
                submitted = sent.anyQueued || sent.unqueued.isEmpty();
                if (submitted) {
                    data::KnownStatusCodes known;
                    known.note(schema::ceding_status::kOpen, sent.alsoRead.at(1));
                    data::MarkCaseSubmitted(state_, *this, sent.unqueued);
                }
                pending = sent.pendingLeft;
                leftOut = sent.inactiveLeftOut;
                plans = sent.alsoRead.front();
            });
        } catch (const Error&) {
            ShowCaseAsStored();
            throw;
        }
        // Told once the submission is written, so that no box waits inside it. A case with nothing
        // left to queue is still marked submitted.
        busy.restore();
        if (!pending) say(kNothingToQueue, Icon::Critical);
        if (!leftOut.isEmpty()) say(kInactiveLeftOut + leftOut.join(QStringLiteral("\r\n")), Icon::Exclamation);
        if (submitted) {
            ResetAfterSubmit(plans);
        } else {
            // Nothing was sent: the case stays, its tab shown as stored, to be submitted again.
            EnterTab(CaseTabs->currentIndex(), busy);
        }
    } catch (const CaseGone&) {
        busy.restore();
        CaseNoLongerExists();
    } catch (const Error& e) {
        busy.restore();
        shared::ShowError(QStringLiteral("Error Submitting Case"), e);
    }
}

void CaseMgt::ShowCaseAsStored() {
    // Read again quietly: the user is told why the submission failed, and a second failure to
    // read would say nothing more.
    prompt::MessageHold quiet;
    LoadCaseSpecificInfo();
    if (CaseTabs->currentIndex() == kContactsTab && !contacts_->IsLoaded()) {
        contacts_->LoadContactsTabDefaults();
        contacts_->LoadContactsTab();
    }
    quiet.discard();
}

void CaseMgt::ResetAfterSubmit(const db::Recordset& plans) {
    const ApplicantTab::PlansReadOnce once(*applicant_, plans);
    state_.Reset();
    ClearCaseFields();
    applicant_->lvImpairments->clearSelection();
    SelectTabQuietly(kApplicantTab);
    applicant_->documents().ShowBlankPage();
    InitCaseForm();
    cmdGet->setEnabled(true);
    SetTabControlsEnabled(kContactsTab, false);
    SetTabControlsEnabled(kApplicantTab, true);
}

// Change App # and Delete App

void CaseMgt::cmdChangeAppNum_Click() {
    if (data::IsReadOnlyUser()) return;
    try {
        if (IsNoCaseLoaded()) {
            prompt::MsgBox(kLoadFirst, QStringLiteral("Change App # Error"), Icon::Exclamation, Buttons::Ok);
            return;
        }
        frmChgAppNum dialog(this);
        dialog.txtOldAppNum->setText(txtApplicationNum->text());
        if (prompt::ShowModal(&dialog) != QDialog::Accepted) return;
        const QString number = dialog.NewApplicationNumber();
        if (data::ApplicationNumberExists(number)) {
            prompt::MsgBox(kTaken, QStringLiteral("Change App # Error"), Icon::Exclamation, Buttons::Ok);
            return;
        }
        // The box shows the new number only once it is stored.
        data::UpdateApplicationNumber(plngCaseID(), number);
        txtApplicationNum->setText(number);
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error changing application number!"), e);
    }
}

void CaseMgt::cmdDeleteApp_Click() {
    if (data::IsReadOnlyUser()) return;
    try {
        if (IsNoCaseLoaded()) {
            prompt::MsgBox(kLoadFirst, QStringLiteral("Delete App Error"), Icon::Exclamation, Buttons::Ok);
            return;
        }
        const QString question = QStringLiteral("Are you sure you want to delete case \n%1 and all of its related data?")
                                     .arg(txtApplicationNum->text());
        if (prompt::MsgBox(question, QStringLiteral("Delete App"), Icon::Information, Buttons::YesNo) != Answer::Yes) return;
        BusyCursor busy;
        data::DeleteCase(plngCaseID());
        state_.Reset();
        ClearCaseFields();
        // The Applicant tab entered without a case gives a fresh form; when it already shows, the
        // fresh form is given here.
        if (CaseTabs->currentIndex() == kApplicantTab) InitCaseWindow();
        else ShowApplicantTab();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error deleting application!"), e);
    }
}

// The case search of the File menu

qint64 CaseMgt::ShowCaseSearch() {
    SearchCase search(this);
    prompt::ShowModal(&search);
    return search.mbCanceled ? 0 : search.mlSelectedCaseID;
}

void CaseMgt::mnuSearch_Click() {
    try {
        const qint64 chosen = ShowCaseSearch();
        if (chosen <= 0) return;
        const int tab = CaseTabs->currentIndex();
        if (!txtApplicationNum->text().isEmpty() && !data::IsReadOnlyUser() && !IsNoCaseLoaded()) {
            const Answer answer = prompt::MsgBox(kFirstSaveQuestion, title(), Icon::None, Buttons::YesNoCancel);
            if (answer != Answer::Yes && answer != Answer::No) return;
            // A save that stops keeps the tab with what was typed, and the case shown.
            if (answer == Answer::Yes && tab <= kContactsTab && !SaveShownTab(tab, nullptr)) return;
        }
        // The case found is shown from the Applicant tab, every tab cleared of the case before;
        // the Response grid too, which no tab change empties here.
        SelectTabQuietly(kApplicantTab);
        mblnIgnoreTabClick = false;
        response_->DataTable->model()->clear();
        cmdGet->setEnabled(true);
        LoadFoundCase(chosen);
        ApplyReadOnlyMode();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in Search"), e);
    }
}

}  // namespace vantrel::cases
