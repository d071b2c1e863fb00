/*
 * Declares the Reinsurer Contacts tab's message texts, the checks on a chosen receive method, the
 * click and change handlers, and the controls they read and write. Only the three-state editing
 * mode, its setter and two widget-list helpers are private.
 */
#pragma once

#include "admin/AdminTab.h"
#include "platform/db/Recordset.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The Reinsurer Contacts tab: the people at reinsurers who receive requests, with the receive
// methods offered to them and the check that a chosen method has what it needs.
class ReinsurerContactsTab : public AdminTab {
    Q_OBJECT
public:
    // Each text is an inline static member, so every translation unit that includes this header
    // shares one QString for it.
    inline static const QString kEmailIncomplete =
        QStringLiteral("Please enter an email address and a certificate before using the Email receive method.");
    inline static const QString kPaperIncomplete =
        QStringLiteral("Please enter an Address, City, State, and Zipcode before using Paper as a receive method.");
    inline static const QString kExtranetMismatch = QStringLiteral("Reinsurer Extranet Selected must match the Reinsurer Name.");
    // This context text ends in "Error Number: " with a trailing space, ready for a number to
    // follow it.
    inline static const QString kReceiveMethodsContext = QStringLiteral("Error filling the receive methods.  Error Number: ");
    // File-dialog filters use Qt's "description (*.pattern)" form; the certificate filter accepts
    // both .cer and .crt files.
    inline static const QString kCertificateFilter = QStringLiteral("X.509 Certificate (*.cer *.crt)");
    inline static const QString kAllFilesFilter = QStringLiteral("All Files (*)");

    explicit ReinsurerContactsTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void PopulateReceiveMethodCombo();
    bool ValidateReceiveMethod();
    bool IsEmailMethodComplete() const;
    bool IsPaperAddressComplete() const;
    bool ExtranetMatchesReinsurer() const;
    void UpdateContactSaveButton();
    void ClearReinsContactFields();
    void SaveReinsurerContact();
    void HandleContactCertificate(const QString& certificatePath);
    // Writes a contact's row into the controls; a Null column leaves its control as it was.
    void LoadContactFields(const db::Recordset& contact);

    void cmdReinsClear_Click();
    void cmdReinsSearch_Click();
    void cmdReinsSave_Click();
    void cmdReinsDelete_Click();
    void cmdContactCancel_Click();
    void cmdCert_Click();
    void cboReceiveMethod_Click();
    void txtReinsContactID_Change();

    QGroupBox* fraReinsContact2;
    QComboBox* cboReinsuranceCompany;
    QLineEdit* txtReinsFirstName;
    QLineEdit* txtReinsMiddleName;
    QLineEdit* txtReinsLastName;
    QLineEdit* txtReinsPhone;
    QLineEdit* txtreinsfax;
    QLineEdit* txtReinsEmail;
    QLineEdit* txtReinsAddress1;
    QLineEdit* txtReinsAddress2;
    QLineEdit* txtReinsCity;
    QComboBox* cboReinsState;
    QLineEdit* txtReinsZipCode;
    QComboBox* cboReceiveMethod;
    QLineEdit* txtReinsCertPath;
    QPushButton* cmdCert;
    QLineEdit* txtReinsUserDef;
    QCheckBox* chkRecieveReports;
    QLineEdit* txtReinsContactID;
    QPushButton* cmdReinsSearch;
    QPushButton* cmdReinsSave;
    QPushButton* cmdReinsDelete;
    QPushButton* cmdReinsClear;
    QPushButton* cmdContactCancel;

private:
    // setState takes one of these three modes. fields returns general widgets, while textBoxes is
    // limited by its type to line edits.
    enum class State { ReadOnly, EditingNew, EditingFound };
    void setState(State state);
    QList<QWidget*> fields() const;
    QList<QLineEdit*> textBoxes() const;
};

}  // namespace vantrel::admin
