#pragma once

#include <QWidget>
#include <vector>

#include "platform/db/Connection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel::data {
struct CaseState;
}

namespace vantrel::cases {

class CaseHost;
class CurrencyBox;
struct TabArea;

// The Benefit tab: the current applicant's benefit amounts, rates and the internal comments.
class BenefitTab : public QWidget {
    Q_OBJECT
public:
    BenefitTab(data::CaseState& state, CaseHost& host, QWidget* parent);

    // Checks with messages / without; true when the tab passed (also the case's mblnValidationFailed).
    bool ValidateBenefitTab();
    bool CheckBenefitTab();
    // False when the save stopped (a reported failure, the user-defined number check).
    bool SaveBenefitInfo();
    void ClearBenefitInfo();
    // Every applicant's total reinsurance amount; true when they pass.
    bool ValidateReinsuranceAmounts();
    void LoadBenefitTabDefaults();
    void LoadBenefitTabApplicant();
    // The reads LoadBenefitTabDefaults and LoadBenefitTabApplicant make, in their order, and those
    // of ValidateReinsuranceAmounts: for sending them ahead together (data::ReadAhead).
    std::vector<db::Statement> LoadReads() const;
    std::vector<db::Statement> ReinsuranceAmountReads() const;
    void cmdMoveNext1_Click();
    void cmdMovePrevious1_Click();

    // Places the tab's controls in the room the window gives it.
    void LayOut(const TabArea& area);

    // The captions the Labels table may change: lblBenefit_0 to lblBenefit_5.
    QLabel* lblBenefit[6] = {};
    QGroupBox* fraBenefit1 = nullptr;
    QGroupBox* fraBenefit2 = nullptr;
    QGroupBox* fraBenefit3 = nullptr;
    QLineEdit* txtApplicantName = nullptr;
    QPushButton* cmdMovePrevious1 = nullptr;
    QPushButton* cmdMoveNext1 = nullptr;
    CurrencyBox* txttotalreinsuranceamt = nullptr;
    CurrencyBox* txtwpamt = nullptr;
    CurrencyBox* txtadbamt = nullptr;
    // Entries show the factor and the table; each entry's data is its RateID.
    QComboBox* cboCedingRating = nullptr;
    QLineEdit* txtUserDefText2 = nullptr;
    QLineEdit* txtUserDefNum2 = nullptr;
    QPlainTextEdit* txtInternalCedingComments = nullptr;

    // Which amounts the last check found entered; the save writes those and drops the others.
    bool mblnTotalAmtEntered = false;
    bool mblnWPAmtEntered = false;
    bool mblnADBAmtEntered = false;

private:
    // 0 passes, 1 no total reinsurance amount, 2 above the face amount; sets the amount flags.
    int checkAmounts();
    void fillRatingList();
    void selectRating(qint64 rateId);
    void setMoveButtons();
    void moveApplicant(int step, const QString& errorContext);

    data::CaseState& state_;
    CaseHost& host_;
};

}  // namespace vantrel::cases
