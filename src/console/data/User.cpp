/*
 * Keeps one process-wide current user. The two lookups first make sure the connection is open,
 * then pass what sign-in found to Fill, which copies it into the user.
 */
#include "console/data/User.h"

#include "console/data/Database.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"
#include "shared/Schema.h"

namespace vantrel::data {

User& CurrentUser() {
    // Created on first call, and the same object on every call after.
    static User user;
    return user;
}

bool IsReadOnlyUser() { return CurrentUser().AccessLevel == schema::access::kReporter; }

bool User::Fill(const std::optional<shared::SignInUser>& found) {
    if (!found) return false;
    // The throw comes before any field is assigned, so the user keeps its previous values.
    if (!found->AccessLevel) throw Error(error_number::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    UserName = found->UserName;
    ContactID = found->ContactID;
    AccessLevel = *found->AccessLevel;
    return true;
}

bool User::GetUserInfo(const QString& sUserName) {
    data::EnsureConnectionOpen();
    return Fill(shared::FindUser(data::dbConn(), sUserName));
}

bool User::GetUserInfoWithPassword(const QString& sUserName, const QString& sPassword) {
    data::EnsureConnectionOpen();
    return Fill(shared::FindUserWithPassword(data::dbConn(), sUserName, sPassword));
}

}  // namespace vantrel::data
