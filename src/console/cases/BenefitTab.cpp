#include "console/cases/BenefitTab.h"

#include <QGroupBox>

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
BenefitTab::BenefitTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    fraBenefit1 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit1"), {120, 120, 9150, 1000}, QStringLiteral("Applicant"));
    fraBenefit2 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit2"), {120, 1200, 9150, 1500}, QStringLiteral("Benefit Information"));
    fraBenefit3 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit3"), {120, 2800, 9150, 2700}, QStringLiteral("Internal Ceding Company Comments for Entire Case"));
}

void BenefitTab::ValidateBenefitTab() {}
void BenefitTab::CheckBenefitTab() {}
bool BenefitTab::SaveBenefitInfo() { return false; }
void BenefitTab::ClearBenefitInfo() {}
void BenefitTab::ValidateReinsuranceAmounts() {}
void BenefitTab::LoadBenefitTabDefaults() {}
void BenefitTab::LoadBenefitTabApplicant() {}

}  // namespace vantrel::cases
