#pragma once

#include <QString>
#include <optional>

#include "shared/SignIn.h"

class QWidget;

namespace vantrel::shared {

// Shown from the second sign-in attempt on; it does not tell whether the name or the password was wrong.
inline const QString kLoginRetryMessage = QStringLiteral("The username or password is not correct.  Please try again.");
inline const QString kLoginPasswordMessage = QStringLiteral("Please enter the password for this user name.");

struct Identification {
    std::optional<SignInUser> user;  // none: not identified
    bool cancelled = false;          // the user left the login dialog with Cancel
};

// Who runs the program, as every program identifies its user. With the login screen off the logon
// name alone decides. With it on, the name already held, else the /u name, else the logon name; a
// name the operating system vouches for (the logon name, in any letter case) is looked up as it
// is, any other needs its password in the login dialog, three attempts at most. emptyNameEnds: OK
// with an empty name in the dialog ends the attempts. Database errors reach the caller.
Identification IdentifyUser(db::Connection& connection, const QString& heldName, const QString& commandLine,
                            QWidget* dialogParent, bool emptyNameEnds);

}  // namespace vantrel::shared
