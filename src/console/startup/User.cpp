/*
 * Keeps one process-wide User, made on the first call to CurrentUser, and fills it from the shared
 * sign-in lookup, by name alone or by name and password.
 */
#include "console/startup/User.h"

#include "shared/SignIn.h"

namespace vantrel::startup {

namespace {

// With no match the user keeps its earlier fields and false is returned.
bool fill(User& user, const std::optional<shared::SignInUser>& found) {
    if (!found) return false;
    user.UserName = found->UserName;
    user.ContactID = found->ContactID;
    user.AccessLevel = found->AccessLevel;
    return true;
}

}  // namespace

User& CurrentUser() {
    static User user;
    return user;
}

bool User::GetUserInfo(const QString& sUserName) { return fill(*this, shared::FindUser(sUserName)); }

bool User::GetUserInfoWithPassword(const QString& sUserName, const QString& sPassword) {
    return fill(*this, shared::FindUserWithPassword(sUserName, sPassword));
}

}  // namespace vantrel::startup
