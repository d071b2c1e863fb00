/*
 * Only a user whose access level is administrator may change settings; anyone else sees the
 * refusal as a critical message.
 */
#include "admin/SettingsRights.h"

#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::admin {

bool MayChangeSettings(frmAdminSettings& window) {
    if (window.CurrentUser().AccessLevel() == schema::access::kAdministrator) return true;
    prompt::MsgBox(kSettingsRefused, data::kProductName, prompt::Icon::Critical);
    return false;
}

}  // namespace vantrel::admin
