#pragma once

#include <QString>
#include <optional>

#include "shared/SignIn.h"

namespace vantrel::data {

// The main program's current user, filled once at start-up; the menu and the case window read it.
class User {
public:
    QString UserName;  // as the database holds it
    int AccessLevel = 0;
    qint64 ContactID = 0;

    // Looks the name up among the active ceding contacts and fills the user; for the name the
    // operating system vouches for.
    bool GetUserInfo(const QString& sUserName);
    // The same for a name typed or passed on the command line: admitted only with that contact's
    // password. A contact without a password cannot be admitted this way.
    bool GetUserInfoWithPassword(const QString& sUserName, const QString& sPassword);
    // Takes a contact that sign-in found; false for none. Throws when its access level is empty.
    bool Fill(const std::optional<shared::SignInUser>& found);
};

User& CurrentUser();

// The current user may read cases only: the one check of the read-only level, wherever a handler
// that writes or a control that edits asks it.
bool IsReadOnlyUser();

}  // namespace vantrel::data
