#include "console/cases/ApplicantTab.h"

#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
ApplicantTab::ApplicantTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    fraAppInfo[0] = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraAppInfo_0"), {5880, 375, 3495, 5775});
    fraAppInfo[1] = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraAppInfo_1"), {120, 3870, 5655, 2295});
    optPrimary = shared::MakeControl<QRadioButton>(fraAppInfo[0], QStringLiteral("optPrimary"), {120, 240, 1200, 255}, QStringLiteral("Primary"));
    lstAllIDs = shared::MakeControl<QListWidget>(this, QStringLiteral("lstAllIDs"), {0, 0, 0, 0});
    lstAllIDs->hide();
}

void ApplicantTab::ValidateApplicantTab() {}
void ApplicantTab::CheckApplicantTab() {}
bool ApplicantTab::SaveCase() { return false; }
void ApplicantTab::ReceiveCaseID(qint64& lCaseID) { (void)lCaseID; }
void ApplicantTab::LoadApplicant() {}
void ApplicantTab::LoadApplicantImpairments() {}
void ApplicantTab::ClearApplicantTab() {}
void ApplicantTab::PopulateProductPlanCombo() {}

}  // namespace vantrel::cases
