#pragma once

#include <QString>

namespace vantrel::admin {

class frmAdminSettings;

inline const QString kSettingsRefused =
    QStringLiteral("You must have administrative rights to change the settings.  Settings NOT saved.");

// Every handler that writes asks first: only an administrator changes settings. Otherwise the
// refusal is shown and the handler writes nothing.
bool MayChangeSettings(frmAdminSettings& window);

}  // namespace vantrel::admin
