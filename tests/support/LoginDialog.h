#pragma once

#include <QPushButton>

#include "platform/prompt/ScriptedPrompter.h"
#include "shared/frmLogin.h"

namespace vantrel::test {

// Leaves the next login dialog with Cancel.
inline prompt::ScriptedPrompter::DialogScript CancelLogin() {
    return [](QObject* d) {
        auto* dialog = qobject_cast<shared::frmLogin*>(d);
        if (!dialog) return 0;
        dialog->cmdCancel->click();
        return dialog->result();
    };
}

}  // namespace vantrel::test
