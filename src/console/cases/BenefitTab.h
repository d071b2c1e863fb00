#pragma once

#include <QWidget>

class QGroupBox;

namespace vantrel::cases {

class CaseMgt;

// The Benefit tab: the current applicant's benefit amounts, rates and the internal comments.
class BenefitTab : public QWidget {
    Q_OBJECT
public:
    BenefitTab(CaseMgt& window, QWidget* parent);

    // Checks with messages / without; the outcome is the window's mblnValidationFailed.
    void ValidateBenefitTab();
    void CheckBenefitTab();
    // False when the save stopped (a reported failure, the user-defined number check).
    bool SaveBenefitInfo();
    void ClearBenefitInfo();
    void ValidateReinsuranceAmounts();
    void LoadBenefitTabDefaults();
    void LoadBenefitTabApplicant();

    QGroupBox* fraBenefit1 = nullptr;
    QGroupBox* fraBenefit2 = nullptr;
    QGroupBox* fraBenefit3 = nullptr;

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
