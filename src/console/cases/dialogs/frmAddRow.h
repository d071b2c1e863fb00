#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vantrel::data {
struct CaseState;
}

namespace vantrel::cases {

class CaseHost;

// "Add Row to Response Grid": adds a waiver-of-premium or accidental-death amount to one applicant
// of a submitted case, offered at once as sent to every contact of the case. Built afresh for each
// opening.
class frmAddRow : public QDialog {
    Q_OBJECT
public:
    // Over the window (its parent), for the case shown.
    frmAddRow(const data::CaseState& state, CaseHost& host, QWidget& window);

    // Fills the dialog; false when there is nothing to add (after its message): the dialog is then
    // not to be shown.
    bool Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdMovePrevious1_Click();
    void cmdMoveNext1_Click();

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* txtApplicantName = nullptr;
    QPushButton* cmdMovePrevious1 = nullptr;
    QPushButton* cmdMoveNext1 = nullptr;
    QLineEdit* txttotalreinsuranceamt = nullptr;
    QLineEdit* txtwpamt = nullptr;
    QLineEdit* txtadbamt = nullptr;
    QLineEdit* txtUserDefText2 = nullptr;
    QLineEdit* txtUserDefNum2 = nullptr;
    QListWidget* lstAllIDs = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* Label1 = nullptr;
    // The Benefit tab's captions: 0 to 4 its lblBenefit_1 to _5, 5 its lblBenefit_0 ("Name:").
    QLabel* lblAddBenefit[6] = {};

    bool mblnNothingToAdd = false;
    // Set by Previous and Next: OK then leaves the dialog open.
    bool mblnNavigated = false;

private:
    void ShowApplicant();
    void ShowApplicantName();
    void SetMoveButtons();
    void LoadApplicantBenefits(qint64 applicantId);
    void Move(int step, const QString& errorContext);
    qint64 SelectedApplicant() const;

    const data::CaseState& state_;
    CaseHost& host_;
};

}  // namespace vantrel::cases
