#include "console/startup/User.h"

#include "console/data/Database.h"
#include "platform/core/Error.h"
#include "shared/Password.h"

namespace vantrel::startup {

namespace {

constexpr int kInvalidUseOfNull = 94;

const QString kUserQuery = QStringLiteral(
    "SELECT Username, CedingContactID, AccessLevel, PasswordHash FROM CedingContact "
    "WHERE Username = ? AND Active = 1 ORDER BY CedingContactID");

void fill(User& user, const db::Recordset& rs) {
    const QVariant level = rs.value("AccessLevel");
    if (level.isNull()) throw Error(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    user.ContactID = rs.value("CedingContactID").toLongLong();
    user.UserName = rs.value("Username").toString();
    user.AccessLevel = level.toInt();
}

// Checked against when no contact or no hash is found, so that the answer takes as long
// whether or not the name exists. Fixed rather than made on first use, which would make the
// first such answer of a process the slow one. Made with HashPassword's cost settings from
// random bytes that were thrown away; its result is never used.
const QString kDecoyHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$RS9nydBvx5WID0Ox6EHj6g$YR+ygCMW5vQTevGJiqm1cp4uJXxxX/ghZfGLWyGemNc");

}  // namespace

User& CurrentUser() {
    static User user;
    return user;
}

bool User::GetUserInfo(const QString& sUserName) {
    const db::Recordset rs = data::OpenRecordset(kUserQuery, {sUserName});
    if (rs.isEmpty()) return false;
    fill(*this, rs);
    return true;
}

bool User::GetUserInfoWithPassword(const QString& sUserName, const QString& sPassword) {
    const db::Recordset rs = data::OpenRecordset(kUserQuery, {sUserName});
    const QString hash = rs.isEmpty() ? QString() : rs.value("PasswordHash").toString();
    if (hash.isEmpty()) {
        shared::VerifyPassword(sPassword, kDecoyHash);
        return false;
    }
    if (!shared::VerifyPassword(sPassword, hash)) return false;
    fill(*this, rs);
    return true;
}

}  // namespace vantrel::startup
