#pragma once

#include <QString>
#include <optional>

#include "platform/db/Recordset.h"

namespace vantrel::db {
class Connection;
}

namespace vantrel::admin::data {

// The users of all three programs are the ceding contacts. Errors reach the caller.

// Username, FirstName, LastName and AccessLevel of every contact, active or not, by user name.
db::Recordset ReadUserList(db::Connection& connection);
// Sets the access level of one contact, by its key.
void WriteAccessLevel(db::Connection& connection, qint64 cedingContactId, int accessLevel);
// Sets the user name of one contact, by its key.
void WriteContactUserName(db::Connection& connection, qint64 cedingContactId, const QString& userName);
// Makes every contact of that user name inactive.
void DeactivateUserName(db::Connection& connection, const QString& userName);
// The level the signed-in user's own row gives now: the active contact of that key that still
// bears that user name. None when the row is gone, inactive, renamed or holds no level. Inside a
// transaction the row cannot change until it ends: PostgreSQL locks it; SQLite's writing
// transaction keeps every other writer out already.
std::optional<int> CurrentAccessLevel(db::Connection& connection, qint64 cedingContactId, const QString& userName);
// The user name and level of one contact as stored now, while it is active; none otherwise.
struct OwnRow {
    QString userName;
    int accessLevel = 0;  // 0 for an empty level
};
std::optional<OwnRow> ReadActiveContact(db::Connection& connection, qint64 cedingContactId);

}  // namespace vantrel::admin::data
