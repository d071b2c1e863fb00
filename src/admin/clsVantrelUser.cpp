/*
 * Holds the signed-in administration user's name, contact key and access level, filled by take
 * from a sign-in lookup at start-up or on refresh. Each user-changing write first calls
 * isAdministrator. That call rereads the user's current level from the database rather than
 * trusting the held one, and shows the refusal when the check fails. RequireAdministratorNow makes
 * the same check by throwing, for use inside a transaction. Database errors pass to the caller,
 * except in UserList, which shows them and returns nothing.
 */
#include "admin/clsVantrelUser.h"

#include "admin/data/Users.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Identify.h"
#include "shared/Schema.h"

namespace vantrel::admin {

// Copies a found user into the session; when nothing was found, the held name, contact and level
// stay as they were and false is returned.
bool clsVantrelUser::take(const std::optional<shared::SignInUser>& found) {
    if (!found) return false;
    m_UserName = found->UserName;
    m_ContactID = found->ContactID;
    // An empty level admits to nothing, as a level outside 1 to 4 does.
    m_AccessLevel = found->AccessLevel.value_or(0);
    return true;
}

bool clsVantrelUser::LookUpUser(const QString& name, db::Connection& dbConn) { return take(shared::FindUser(dbConn, name)); }

bool clsVantrelUser::IsAdministratorNow(db::Connection& dbConn) const {
    return data::CurrentAccessLevel(dbConn, m_ContactID, m_UserName) == schema::access::kAdministrator;
}

bool clsVantrelUser::isAdministrator(const QString& refusal, db::Connection& dbConn) const {
    if (IsAdministratorNow(dbConn)) return true;
    prompt::MsgBox(refusal, data::kProductName, prompt::Icon::Critical);
    return false;
}

std::optional<db::Recordset> clsVantrelUser::UserList(db::Connection& dbConn) {
    try {
        return data::ReadUserList(dbConn);
    } catch (const Error& e) {
        // The fixed prefix, then the error number, then the description on its own line.
        prompt::MsgBox(kUserListError + QString::number(e.number()) + QStringLiteral("\r\n") + e.description(),
                       data::kProductName, prompt::Icon::Critical);
        return std::nullopt;
    }
}

bool clsVantrelUser::SaveUser(qint64 lCedingContactId, int lAccessLevel, db::Connection& dbConn) {
    // The check comes before the write, so a refused save changes nothing.
    if (!isAdministrator(kSaveRefused, dbConn)) return false;
    data::WriteAccessLevel(dbConn, lCedingContactId, lAccessLevel);
    return true;
}

bool clsVantrelUser::SetContactUser(const QString& sUserName, qint64 lCedingContactId, db::Connection& dbConn) {
    if (!isAdministrator(kAddRefused, dbConn)) return false;
    data::WriteContactUserName(dbConn, lCedingContactId, sUserName);
    return true;
}

bool clsVantrelUser::RemoveUser(const QString& sUserName, db::Connection& dbConn) {
    if (!isAdministrator(kRemoveRefused, dbConn)) return false;
    data::DeactivateUserName(dbConn, sUserName);
    return true;
}

bool clsVantrelUser::RefreshUserInfo(db::Connection& dbConn) { return LookUpUser(m_UserName, dbConn); }

void clsVantrelUser::FollowOwnRow(db::Connection& dbConn) {
    const std::optional<data::OwnRow> row = data::ReadActiveContact(dbConn, m_ContactID);
    // With no active row for the held contact, the held name and level are left unchanged.
    if (!row) return;
    m_UserName = row->userName;
    m_AccessLevel = row->accessLevel;
}

void clsVantrelUser::RequireAdministratorNow(const QString& refusal, db::Connection& dbConn) const {
    if (!IsAdministratorNow(dbConn)) throw data::WriteRefused(refusal);
}

bool clsVantrelUser::GetUser(db::Connection& dbConn, const QString& commandLine, QWidget* dialogParent) {
    const shared::Identification who =
        shared::IdentifyUser(dbConn, m_UserName.trimmed(), commandLine, dialogParent, /*emptyNameEnds=*/true);
    return take(who.user);
}

}  // namespace vantrel::admin
