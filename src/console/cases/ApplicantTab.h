#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace vantrel::cases {

class CaseMgt;

// The Applicant tab: the applicant fields, impairments, the case's documents with their preview.
class ApplicantTab : public QWidget {
    Q_OBJECT
public:
    ApplicantTab(CaseMgt& window, QWidget* parent);

    // Checks with messages; the outcome is the window's mblnValidationFailed.
    void ValidateApplicantTab();
    // The same checks without messages.
    void CheckApplicantTab();
    // Writes the tab (a new case, its applicant, impairments and documents) as one transaction.
    // False when the save stopped: the tab keeps what the user typed.
    bool SaveCase();
    void ReceiveCaseID(qint64& lCaseID);
    void LoadApplicant();
    void LoadApplicantImpairments();
    void ClearApplicantTab();
    void PopulateProductPlanCombo();

    // Controls the window and the other tabs read.
    QGroupBox* fraAppInfo[2] = {nullptr, nullptr};
    QRadioButton* optPrimary = nullptr;
    QListWidget* lstAllIDs = nullptr;

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
