#pragma once

#include "admin/AdminTab.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The Extranets tab: per active reinsurer, the site and account the sender service uploads to and
// the account the response service polls. The chooser carries each reinsurer's key, so a save
// touches that reinsurer alone, whatever other rows share its name.
class ExtranetsTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kPasswordsDiffer = QStringLiteral("The passwords do not match, please retype.");
    inline static const QString kSaveErrorContext = QStringLiteral("Error saving the extranet settings.  Error Number: ");

    explicit ExtranetsTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void PopulateExtranetCompanyCombo();
    void cboExtranetCoName_Click();
    void btnSaveExtranet_Click();
    void btnExtranetCancel_Click();

    QGroupBox* fraExtranets;
    QComboBox* cboExtranetCoName;
    QGroupBox* fraExtranet;
    QLineEdit* txtExtranetAddress;
    QLineEdit* txtExtranetPath;
    QLineEdit* txtExtranetUserName;
    QLineEdit* txtExtranetPassword;
    QLineEdit* txtExtranetPassword2;
    QCheckBox* chkExtranetPolling;
    QLineEdit* txtExtranetResponsePath;
    QLineEdit* txtExtranetResponseUsername;
    QLineEdit* txtExtranetResponsePassword;
    QPushButton* btnExtranetCancel;
    QPushButton* btnSaveExtranet;

private:
    QList<QWidget*> boxes() const;
    void setEditing(bool editing);
    // Writes the changed settings; false when nothing could be written (the failure shown).
    bool saveSettings(qint64 reinsurerId);
};

}  // namespace vantrel::admin
