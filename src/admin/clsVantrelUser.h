#pragma once

#include <QString>
#include <optional>

#include "platform/db/Recordset.h"
#include "shared/SignIn.h"

class QWidget;

namespace vantrel::db {
class Connection;
}

namespace vantrel::admin {

// The person running the administration program, identified at start-up among the ceding
// contacts; it guards the writes that change users.
class clsVantrelUser {
public:
    inline static const QString kSaveRefused =
        QStringLiteral("You must have administrative rights to save users.  User NOT saved.");
    inline static const QString kAddRefused = QStringLiteral("You must have administrative rights to add users.  User NOT saved.");
    inline static const QString kRemoveRefused =
        QStringLiteral("You must have administrative rights to remove users.  User NOT removed.");
    inline static const QString kUserListError = QStringLiteral("Error Getting User List. ");

    QString UserName() const { return m_UserName; }
    // 0 until identified, and for a contact whose level is empty.
    int AccessLevel() const { return m_AccessLevel; }
    qint64 ContactID() const { return m_ContactID; }

    // Every contact, active or not, by user name; none after an error, which is shown.
    std::optional<db::Recordset> UserList(db::Connection& dbConn);
    // Sets the access level of the contact being saved, by its key; only for an administrator.
    // Database errors reach the caller.
    // The refusal of SaveUser, asked before the save begins: it is not shown while the save holds
    // the database.
    bool MaySaveUser(db::Connection& dbConn) const { return isAdministrator(kSaveRefused, dbConn); }
    bool SaveUser(qint64 lCedingContactId, int lAccessLevel, db::Connection& dbConn);
    bool SetContactUser(const QString& sUserName, qint64 lCedingContactId, db::Connection& dbConn);
    bool RemoveUser(const QString& sUserName, db::Connection& dbConn);
    // Looks the held user name up again, so a change to the user's own row is followed.
    bool RefreshUserInfo(db::Connection& dbConn);
    // After this session saved its own row: the session is that row, under the name just saved.
    // Only for the session's own saves; a rename by anyone else ends its rights.
    void FollowOwnRow(db::Connection& dbConn);
    // The rights check at the start of a writing transaction, before anything is written: throws
    // data::WriteRefused with the refusal, shown once the transaction has rolled back.
    void RequireAdministratorNow(const QString& refusal, db::Connection& dbConn) const;
    // The rights check of every write: the user's own row as it stands now, not the level held,
    // must make them an administrator. Database errors reach the caller.
    bool IsAdministratorNow(db::Connection& dbConn) const;
    // Identifies the user at start-up (the logon name, or a /u or typed name with its password).
    // Database errors reach the caller.
    bool GetUser(db::Connection& dbConn, const QString& commandLine, QWidget* dialogParent);

private:
    bool LookUpUser(const QString& name, db::Connection& dbConn);
    bool take(const std::optional<shared::SignInUser>& found);
    bool isAdministrator(const QString& refusal, db::Connection& dbConn) const;

    QString m_UserName;
    int m_AccessLevel = 0;
    qint64 m_ContactID = 0;
};

}  // namespace vantrel::admin
