#pragma once

#include <QString>
#include <optional>

#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::shared {
class CountryStateLists;
}

namespace vantrel::cases {

// Thrown inside a tab's save when the case shown is no longer stored: the save's transaction is
// rolled back, so nothing of it is written.
struct CaseGone {};

// The index of each tab of CaseTabs.
enum CaseTab { kApplicantTab = 0, kBenefitTab = 1, kContactsTab = 2, kResponseTab = 3, kMyCasesTab = 4 };

// What a tab needs of the window it sits in, beside the case state: the header's values, the
// store check of a save and the notice when the case is gone. CaseMgt implements it; a tab knows
// neither the window nor the other tabs.
class CaseHost {
public:
    virtual bool IsNoCaseLoaded() const = 0;
    // The header.
    virtual QString ApplicationNumber() const = 0;
    // The number can no longer be typed over (an applicant of the case was moved past).
    virtual void LockApplicationNumber() = 0;
    virtual QString TotalFaceText() const = 0;
    virtual db::Currency TotalFaceAmount() const = 0;
    // The face amount refused by a check: emptied, and the user is put there.
    virtual void RejectTotalFaceAmount() = 0;
    virtual QString CaseStatusText() const = 0;
    // Shows a status without running the status rules (the combo swallows the click it raises).
    virtual void ShowCaseStatusQuietly(const QString& status) = 0;
    // Writes the header into the case row; false when that failed.
    virtual bool UpdateCedeCase() = 0;
    // Fills the header from the stored case; false when it could not be read (the failure is shown).
    virtual bool LoadCaseSpecificInfo() = 0;
    // The same from the case row and the name of its status, read already with others.
    virtual bool ShowCaseSpecificInfo(const db::Recordset& info, const db::Recordset& statusName) = 0;
    // The case could not be read whole: the window shows a fresh case, none loaded.
    virtual void CaseNotLoaded() = 0;
    // The caption of the Benefit tab's lblBenefit_index, as the Labels table may have changed it;
    // "" when it has none.
    virtual QString BenefitCaption(int index) const = 0;
    virtual shared::CountryStateLists& CountryLists() = 0;

    // Called first inside a tab save's transaction: the case shown, and the applicant written under
    // when one is given, are still stored (and held until the transaction ends); CaseGone otherwise.
    virtual void RequireStoredCase(std::optional<qint64> applicantId = std::nullopt) = 0;
    // After a save found the case deleted by another user: once the handler that found it has
    // ended, the user is told and the window is left with no case loaded.
    virtual void CaseNoLongerExists() = 0;

    // File > Search offered again (a tab's load ends whatever disabled it).
    virtual void EnableSearch() = 0;
    virtual int ShownTab() const = 0;
    // The tab protocol run again for the tab shown, as leaving it for itself (a refill after an add).
    virtual void RerunTabProtocol(int& previousTab) = 0;
    // A document of the Applicant tab was attached after the case's first sending.
    virtual bool HasDocumentAddedSinceSending() const = 0;
    // The Response tab's lists emptied, to be read again at its next entry.
    virtual void ClearResponseLists() = 0;

protected:
    ~CaseHost() = default;
};

}  // namespace vantrel::cases
