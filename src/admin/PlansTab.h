/*
 * Declares the plans frame of the Dynamic Settings tab as an AdminTab. It holds a combo of plan
 * names and an edit frame with the plan name, a default-plan check box, a default contacts list
 * and a plan id box. Save, Delete and Cancel buttons sit beside it, along with the message texts
 * its handlers show.
 */
#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace vantrel::admin {

// The plans frame of the "Dynamic Settings" tab: product plans, the default plan for new cases,
// and each plan's default reinsurer contacts.
class PlansTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kNewEntry = QStringLiteral("<New>");
    inline static const QString kSaved = QStringLiteral("The plan has been saved.");
    inline static const QString kDeleted = QStringLiteral("The plan has been deleted.");
    inline static const QString kNotDeleted = QStringLiteral("The plan could not be deleted.");
    inline static const QString kNameMissing = QStringLiteral("Please enter the plan name before saving.");
    // The %1 placeholder takes the plan name that is already in use.
    inline static const QString kNameTaken = QStringLiteral("A plan named '%1' already exists.  Please enter another name.");

    explicit PlansTab(frmAdminSettings& window);
    // Overrides AdminTab's hook; the returned steps are what load this frame.
    QVector<LoadStep> LoadSteps() override;

    void LoadPlanNames();
    void LoadPlanContacts();
    void LoadDefaultContacts(const QString& planName);

    void cboPlanNames_Click();
    void cmdPlanSave_Click();
    void cmdPlanDelete_Click();
    void cmdPlanCancel_Click();
    void markEdited();  // txtPlanName_Change, chkPlanDefault_Click, lvDefaultContacts_Click

    QGroupBox* fraDefaultPlans;
    QComboBox* cboPlanNames;
    QGroupBox* fraPlan;
    QLineEdit* txtPlanName;
    QCheckBox* chkPlanDefault;
    QTreeWidget* lvDefaultContacts;
    QLineEdit* txtPlanID;
    QPushButton* cmdPlanCancel;
    QPushButton* cmdPlanSave;
    QPushButton* cmdPlanDelete;

private:
    void toNoPlan();
};

}  // namespace vantrel::admin
