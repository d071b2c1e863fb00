#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The proxy part of the Dynamic Settings tab: server, user name and password the services use to
// reach the extranets. The password is shown masked only.
class ProxySettingsTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kSaved = QStringLiteral("The proxy settings have been saved.");
    inline static const QString kSaveError = QStringLiteral("Error saving the proxy settings.  Error Number: ");

    explicit ProxySettingsTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadProxySettings();
    void SaveProxySettings();
    void cmdSaveProxy_Click();

    QGroupBox* fraProxySettings;
    QLineEdit* txtProxy[3];
    QPushButton* cmdSaveProxy;
};

}  // namespace vantrel::admin
