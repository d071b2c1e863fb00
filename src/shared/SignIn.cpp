#include "shared/SignIn.h"

#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"
#include "shared/Password.h"
#include "shared/ProgramConnection.h"

namespace vantrel::shared {

namespace {


const QString kUserQuery = QStringLiteral(
    "SELECT Username, CedingContactID, AccessLevel, PasswordHash FROM CedingContact "
    "WHERE Username = ? AND Active = 1 ORDER BY CedingContactID");

// Checked against when no contact or no hash is found, so that the answer takes as long
// whether or not the name exists. Fixed rather than made on first use, which would make the
// first such answer of a process the slow one. Made with HashPassword's cost settings from
// random bytes that were thrown away; its result is never used.
const QString kDecoyHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$RS9nydBvx5WID0Ox6EHj6g$YR+ygCMW5vQTevGJiqm1cp4uJXxxX/ghZfGLWyGemNc");

SignInUser userOf(const db::Recordset& rs) {
    const QVariant level = rs.value("AccessLevel");
    if (level.isNull()) throw Error(error_number::kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return {rs.value("Username").toString(), rs.value("CedingContactID").toLongLong(), level.toInt()};
}

}  // namespace

std::optional<SignInUser> FindUser(const QString& userName) {
    const db::Recordset rs = OpenRecordset(kUserQuery, {userName});
    if (rs.isEmpty()) return std::nullopt;
    return userOf(rs);
}

std::optional<SignInUser> FindUserWithPassword(const QString& userName, const QString& password) {
    const db::Recordset rs = OpenRecordset(kUserQuery, {userName});
    const QString hash = rs.isEmpty() ? QString() : rs.value("PasswordHash").toString();
    if (hash.isEmpty()) {
        VerifyPassword(password, kDecoyHash);
        return std::nullopt;
    }
    if (!VerifyPassword(password, hash)) return std::nullopt;
    return userOf(rs);
}

}  // namespace vantrel::shared
