/*
 * Plain parameterised statements on CedingContact through a connection the caller supplies;
 * nothing is caught, and none of them opens a transaction itself.
 */
#include "admin/data/Users.h"

#include "platform/db/Connection.h"

namespace vantrel::admin::data {

db::Recordset ReadUserList(db::Connection& connection) {
    return connection.query(
        QStringLiteral("SELECT Username, FirstName, LastName, AccessLevel FROM CedingContact ORDER BY Username"));
}

void WriteAccessLevel(db::Connection& connection, qint64 cedingContactId, int accessLevel) {
    connection.execute(QStringLiteral("UPDATE CedingContact SET AccessLevel = ? WHERE CedingContactID = ?"),
                       {accessLevel, cedingContactId});
}

void WriteContactUserName(db::Connection& connection, qint64 cedingContactId, const QString& userName) {
    connection.execute(QStringLiteral("UPDATE CedingContact SET Username = ? WHERE CedingContactID = ?"),
                       {userName, cedingContactId});
}

void DeactivateUserName(db::Connection& connection, const QString& userName) {
    // Matches by name, not key, so every row bearing that name, under any key, becomes inactive.
    connection.execute(QStringLiteral("UPDATE CedingContact SET Active = 0 WHERE Username = ?"), {userName});
}

std::optional<int> CurrentAccessLevel(db::Connection& connection, qint64 cedingContactId, const QString& userName) {
    // A demotion committed by another program while a write is under way waits for that write.
    const QString lock = connection.dialect() == db::Dialect::PostgreSQL ? QStringLiteral(" FOR SHARE") : QString();
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT AccessLevel FROM CedingContact WHERE CedingContactID = ? AND Username = ? AND Active = 1") + lock,
        {cedingContactId, userName});
    // A row holding a null level is treated the same as no row, so a contact without a level is
    // never given one.
    if (rs.isEmpty() || rs.value("AccessLevel").isNull()) return std::nullopt;
    return rs.value("AccessLevel").toInt();
}

std::optional<OwnRow> ReadActiveContact(db::Connection& connection, qint64 cedingContactId) {
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT Username, AccessLevel FROM CedingContact WHERE CedingContactID = ? AND Active = 1"), {cedingContactId});
    if (rs.isEmpty() || rs.value("Username").isNull()) return std::nullopt;
    // A null user name counts as no row; a null level becomes 0 rather than none.
    return OwnRow{rs.value("Username").toString(), rs.value("AccessLevel").isNull() ? 0 : rs.value("AccessLevel").toInt()};
}

}  // namespace vantrel::admin::data
