/*
 * Settles which database user the program runs as. Without the login screen, the held name, else
 * the operating system's logon name, is looked up with no password; with it, a held or logon name
 * found in the database is accepted as it is, and otherwise up to three login dialogs ask for a
 * name and password. An empty result means no user; the second member is true only when the dialog
 * was cancelled.
 */
#include "shared/Identify.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/prompt/Prompts.h"
#include "shared/UserNames.h"
#include "shared/frmLogin.h"

namespace vantrel::shared {

Identification IdentifyUser(db::Connection& connection, const QString& heldName, const QString& commandLine,
                            QWidget* dialogParent, bool emptyNameEnds) {
    QString name = heldName;
    const QString logon = GetWindowsUserName();
    if (!IsLoginScreenEnabled(connection)) {
        if (name.trimmed().isEmpty()) name = logon;
        if (name.trimmed().isEmpty()) return {};
        return {FindUser(connection, name)};
    }

    // A name from the command line is not vouched for by the operating system: it needs its password.
    QString typed;
    if (name.trimmed().isEmpty()) {
        const QString fromCommandLine = GetCommandLineUser(commandLine);
        // A command-line name equal to the logon name, in any letter case, counts as the logon
        // name and needs no password.
        if (!fromCommandLine.trimmed().isEmpty() && fromCommandLine.compare(logon, Qt::CaseInsensitive) != 0) {
            typed = fromCommandLine;
        } else {
            name = logon;
            if (name.trimmed().isEmpty()) return {};
        }
    }
    if (typed.isEmpty()) {
        if (auto found = FindUser(connection, name)) return {found};
    }

    for (int attempt = 1; attempt <= 3; ++attempt) {
        frmLogin dialog(dialogParent);
        if (attempt > 1) {
            dialog.lblMessage->setText(kLoginRetryMessage);
        } else if (!typed.isEmpty()) {
            dialog.txtUserName->setText(typed);
            dialog.lblMessage->setText(kLoginPasswordMessage);
        }
        prompt::ShowModal(&dialog);
        if (dialog.bLoginCancelled) return {std::nullopt, true};
        const QString entered = dialog.sUserName.trimmed();
        // Without emptyNameEnds, an empty name goes to the password check like any other and uses
        // up an attempt.
        if (entered.isEmpty() && emptyNameEnds) return {};
        if (auto found = FindUserWithPassword(connection, entered, dialog.sPassword)) return {found};
    }
    return {};
}

}  // namespace vantrel::shared
