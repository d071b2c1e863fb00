/*
 * Declares the users tab: the texts it shows, its load, fill, save and delete methods, the event
 * handlers the constructor connects, and the widgets they share, all created by the constructor.
 * The hidden txtCedingContactID and txtCedingType carry the loaded contact between
 * LoadCedingContact, the save and the delete. The private State decides which controls enter
 * opens.
 */
#pragma once

#include <QString>
#include <optional>

#include "admin/AdminTab.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel::admin {

namespace data {
struct CedingContactFields;
}

// The "Vantrel Users" tab: the ceding contacts, who are the users of the three programs, with
// their role, access level and password; new contacts, and the guarded delete.
class UsersTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kLevelsCaption = QStringLiteral("Access Levels:  ");
    // The four level descriptions that the constructor places down the right side of the page,
    // numbered 1 to 4 in their own text.
    inline static const QString kAdminLevel = QStringLiteral(
        "1--Administrator--User can add or modify facultative cases, enter reinsurer responses, add, change, or delete reinsurer "
        "or ceding companies and contacts.  The user can also preview and print reports and enter the information for the "
        "delivery methods via the Administrative Services button.");
    inline static const QString kCaseAdminLevel = QStringLiteral(
        "2--Case Administrator--User can add, modify and review all the information concerning any case that is in the system.  "
        "They may send any case queued by any user, but may only send one case at a time.");
    inline static const QString kCaseManagerLevel = QStringLiteral(
        "3--Case Manager--User can add, modify and review all the information concerning any case that is in the system.  The "
        "user can only send cases where they are the administrator.");
    inline static const QString kReporterLevel = QStringLiteral(
        "4--Reporter--User can review all the information concerning any case that is in the system.  The user can also "
        "preview and print reports.");

    inline static const QString kNameAndLevelMissing =
        QStringLiteral("Username and access level must be entered before the user can be saved.");
    inline static const QString kFieldsMissing =
        QStringLiteral("Please enter a first and last name and an email addresss before saving a contact.");
    inline static const QString kPasswordsDiffer = QStringLiteral("The passwords do not match, please retype.");
    inline static const QString kRoleHasCases =
        QStringLiteral("The contact's cases must be reassigned before changing the type. Contact NOT saved.");
    // %1 is filled with the username, both for a refusal inside the save and for a name that
    // another administrator wrote first.
    inline static const QString kUserNameTaken =
        QStringLiteral("The username '%1' belongs to another active contact. Contact NOT saved.");
    inline static const QString kOnlyContact = QStringLiteral("The contact cannot be deleted because it is the only contact.");
    inline static const QString kDeleted = QStringLiteral("The Ceding Contact has been deleted.");
    inline static const QString kNotDeleted = QStringLiteral("The Ceding Contact could not be deleted.");
    // Shown when the contact holds open cases and no other contact of its role exists, which is
    // always so for a contact without a role.
    inline static const QString kNobodyToTakeCases =
        QStringLiteral("The Ceding Contact holds open cases, and no other active contact of the same type can take them "
                       "over.  The contact was not deleted.");
    // Shown when LoadCedingContact finds no row for the chosen id.
    inline static const QString kNotFound = QStringLiteral("Unable to locate user.");

    explicit UsersTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadAccessLevel();
    void PopulateCedingDefaultCombo();
    void ClearCedingContactFields();
    void LoadCedingContact(qint64 contactId);
    // Both return false when nothing was saved: missing fields, a refusal or an error, each
    // already reported in a box. A password of nullopt keeps the stored one.
    bool SaveCedingContactFromForm();
    bool SaveCedingContact(const data::CedingContactFields& fields, int accessLevel, const std::optional<QString>& password);
    // Deletes only a contact with no open cases; otherwise it hands the contact to the reassign
    // dialog or refuses.
    void DeleteCedingContactFromForm();

    void cmbCedingContact_Change();
    void cmdClearUsername_Click();
    void cmdCancelUser_Click();
    void cmdSaveAccessLevel_Click();
    void cmdDeleteUser_Click();
    void txtCedingFirstName_Change();

    QLabel* lblLevelDescr;
    QLabel* lblAdminLevel;
    QLabel* Label8;
    QLabel* lblReviewer;
    QLabel* lblReporter;
    QGroupBox* fraAccessLevel;
    QComboBox* cmbCedingContact;
    QPushButton* cmdClearUsername;
    QGroupBox* fraCedingContact;
    QLineEdit* txtLevelUsername;
    QLineEdit* txtUserPassword;
    QLineEdit* txtUserPasswordConfirm;
    QLineEdit* txtCedingFirstName;
    QLineEdit* txtCedingLastName;
    QLineEdit* txtCedingEmail;
    QLineEdit* txtCedingPhone;
    QLineEdit* txtCedingFax;
    QComboBox* cboCedingDefault;
    QComboBox* cmbAccessLevel;
    QGroupBox* fraType;
    QRadioButton* optAdmin;
    QRadioButton* optUW;
    // Hidden boxes: the loaded contact's id, empty for a new contact, and its role as stored. The
    // role-change and delete checks go by this stored role.
    QLineEdit* txtCedingContactID;
    QLineEdit* txtCedingType;
    QPushButton* cmdSaveAccessLevel;
    QPushButton* cmdDeleteUser;
    QPushButton* cmdCancelUser;

private:
    // View allows only choosing or starting a contact; Edit is a loaded contact that can be
    // deleted; New is a new form that cannot be deleted.
    enum class State { View, Edit, New };
    void enter(State state);
    void setRole(QRadioButton* on);
    QVector<QWidget*> boxes() const;
};

}  // namespace vantrel::admin
