/*
 * Declares the ceding company tab: its notice texts, its controls, its public load and save
 * helpers and handlers, and the private State that enter uses to enable them.
 */
#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

namespace data {
struct CedingCompanyFields;
}

// The "Ceding Company" tab: the active companies, one company's address and identity edited,
// new companies added, and companies deleted (deactivated), through the reassignment of their
// contacts when they are any contact's default company.
class CedingCompanyTab : public AdminTab {
    Q_OBJECT
public:
    // Shown by cmdSave_Click when the name is empty; the identity is checked only after the name.
    inline static const QString kNameMissing = QStringLiteral("Please enter the company name before saving.");
    inline static const QString kIdentityMissing = QStringLiteral("Please enter a valid Identity before saving.");
    // Shown when the database holds at most one company, inactive ones included.
    inline static const QString kOnlyCompany = QStringLiteral("The company cannot be deleted because it is the only one.");
    inline static const QString kDeleted = QStringLiteral("The Ceding Company has been deleted");
    inline static const QString kNotDeleted = QStringLiteral("The Ceding Company could not be deleted");

    explicit CedingCompanyTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void ClearCedingCompanyFields();
    void PopulateCedingCompanyCombo();
    void LoadCedingCompany(qint64 companyId);
    // Catches Error itself and reports failure or success to the user, so cmdSave_Click goes
    // straight on to refresh.
    void SaveCedingCompany(qint64 companyId, const data::CedingCompanyFields& fields);

    void cboCedingCompany_Click();
    void cmdCedingCoClear_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void txtName_Change();

    QGroupBox* fraCedingCo1;
    QComboBox* cboCedingCompany;
    QPushButton* cmdCedingCoClear;
    QGroupBox* fraCompany;
    QLineEdit* txtName;
    QLineEdit* txtAddress1;
    QLineEdit* txtAddress2;
    QLineEdit* txtCity;
    QComboBox* cboCedingCoState;
    QLineEdit* txtZipCode;
    QLineEdit* txtCedingCoMIB;
    QLineEdit* txtIdentity;
    QLineEdit* txtCedingReportEmailAddress;
    QPushButton* cmdCancel;
    QPushButton* cmdSave;
    QPushButton* cmdDelete;

private:
    // Which part of the page can be used: Idle for choosing, Editing for a chosen company, Adding
    // for a new one.
    enum class State { Idle, Editing, Adding };
    void enter(State state);
    void refresh();
    void refreshUsersCompanies();
    // The nine form inputs, the state combo included, in display order.
    QVector<QWidget*> inputs() const;
};

}  // namespace vantrel::admin
