#pragma once

#include <QString>
#include <optional>

namespace vantrel::shared {

// An active ceding contact as sign-in finds it: the users of all three programs.
struct SignInUser {
    QString UserName;  // as the database holds it
    qint64 ContactID = 0;
    int AccessLevel = 0;
};

// The first active contact of that user name, for a name the operating system vouches for.
// Throws when the contact's access level is empty.
std::optional<SignInUser> FindUser(const QString& userName);
// The same for a name typed or passed on the command line: found only with that contact's
// password. A contact without a password is never found this way; an unknown name costs as much
// time as a wrong password, so the answer does not tell whether the name exists.
std::optional<SignInUser> FindUserWithPassword(const QString& userName, const QString& password);

}  // namespace vantrel::shared
