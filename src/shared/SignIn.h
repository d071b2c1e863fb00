#pragma once

#include <QString>
#include <optional>

namespace vantrel::db {
class Connection;
}

namespace vantrel::shared {

// An active ceding contact as sign-in finds it: the users of all three programs.
struct SignInUser {
    QString UserName;  // as the database holds it
    qint64 ContactID = 0;
    std::optional<int> AccessLevel;  // none when the row holds no level
};

// The first active contact of that user name (by CedingContactID), for a name the operating
// system vouches for.
std::optional<SignInUser> FindUser(db::Connection& connection, const QString& userName);
// The same for a name typed or passed on the command line: found only with that contact's
// password. A contact without a password is never found this way; an unknown name costs as much
// time as a wrong password, so the answer does not tell whether the name exists.
std::optional<SignInUser> FindUserWithPassword(db::Connection& connection, const QString& userName,
                                               const QString& password);

// True when the user name may come from the command line or the login dialog. Inserts the
// setting, switched on, when the database has none.
bool IsLoginScreenEnabled(db::Connection& connection);

}  // namespace vantrel::shared
