#pragma once

#include "admin/AdminTab.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The Reinsurers tab: choose an active reinsurer, rename it or change its text, add one, or make
// one inactive with all its contacts.
class ReinsurersTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kNameMissing = QStringLiteral("Please enter a company name first.");
    inline static const QString kDeleted = QStringLiteral("The reinsurer has been made inactive.");
    inline static const QString kNotDeleted = QStringLiteral("The reinsurer could not be made inactive.");

    explicit ReinsurersTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    // Refills this tab's chooser and the contact tab's reinsurer list, leaving neither chosen.
    void PopulateReinsurerCombos();
    void SaveReinsurer();

    void cboReinsCompany_Click();
    void cmdReinsCoClear_Click();
    void cmdReinsCoSave_Click();
    void cmdReinsCoDelete_Click();
    void cmdReinsCoCancel_Click();
    void txtReinsCoName_Change();

    QGroupBox* fraReinsurers;
    QComboBox* cboReinsCompany;
    QPushButton* cmdReinsCoClear;
    QGroupBox* fraReinsurer;
    QLineEdit* txtReinsCoName;
    QLineEdit* txtReinsCoUserDef;
    QPushButton* cmdReinsCoSave;
    QPushButton* cmdReinsCoDelete;
    QPushButton* cmdReinsCoCancel;

private:
    enum class State { Idle, EditingExisting, EditingNew };
    void setState(State state);
    void clearChooser();
    void refreshExtranetChooser();
};

}  // namespace vantrel::admin
