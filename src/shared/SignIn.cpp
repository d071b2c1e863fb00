#include "shared/SignIn.h"

#include "platform/db/Connection.h"
#include "platform/db/TextFold.h"
#include "shared/Password.h"
#include "shared/Schema.h"

namespace vantrel::shared {

namespace {

// The active user of the typed name, letter case folded. Should two active users' names differ
// only by case (the engines' unique index tells only A to Z apart), the one spelt as typed.
db::Recordset activeUser(db::Connection& connection, const QString& userName) {
    const db::Condition name = db::FoldedEquals(connection.dialect(), QStringLiteral("Username"), userName);
    db::Recordset rs = connection.query(QStringLiteral("SELECT Username, CedingContactID, AccessLevel, PasswordHash FROM CedingContact "
                                                       "WHERE ") +
                                            name.sql + QStringLiteral(" AND Active = 1 ORDER BY CedingContactID"),
                                        name.params);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        if (rs.value("Username").toString() == userName) return rs;
    }
    rs.moveFirst();
    return rs;
}

// Checked against when no contact or no hash is found, so that the answer takes as long
// whether or not the name exists. Fixed rather than made on first use, which would make the
// first such answer of a process the slow one. Made with HashPassword's cost settings from
// random bytes that were thrown away; its result is never used.
const QString kDecoyHash =
    QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$RS9nydBvx5WID0Ox6EHj6g$YR+ygCMW5vQTevGJiqm1cp4uJXxxX/ghZfGLWyGemNc");

SignInUser userOf(const db::Recordset& rs) {
    const QVariant level = rs.value("AccessLevel");
    return {rs.value("Username").toString(), rs.value("CedingContactID").toLongLong(),
            level.isNull() ? std::nullopt : std::optional<int>(level.toInt())};
}

db::Recordset loginScreenSetting(db::Connection& connection) {
    return connection.query(QStringLiteral("SELECT * FROM ConfigInfo WHERE ConfigKey = ? ORDER BY ConfigInfoID"),
                            {schema::config_key::kLoginScreenEnabled});
}

// Programs starting at once may all find the row missing: the insert adds it only where none is,
// and no other program's insert can come between its test and its write.
void insertMissingLoginScreenSetting(db::Connection& connection) {
    db::Transaction transaction(connection);
    if (connection.dialect() == db::Dialect::PostgreSQL) {
        // Readers go on; a second inserter waits for this transaction's end.
        connection.execute(QStringLiteral("LOCK TABLE ConfigInfo IN SHARE ROW EXCLUSIVE MODE"));
    }
    connection.execute(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, LongValue) SELECT ?, ? "
                                      "WHERE NOT EXISTS (SELECT 1 FROM ConfigInfo WHERE ConfigKey = ?)"),
                       {schema::config_key::kLoginScreenEnabled, 1, schema::config_key::kLoginScreenEnabled});
    transaction.commit();
}

}  // namespace

std::optional<SignInUser> FindUser(db::Connection& connection, const QString& userName) {
    const db::Recordset rs = activeUser(connection, userName);
    if (rs.isEmpty()) return std::nullopt;
    return userOf(rs);
}

std::optional<SignInUser> FindUserWithPassword(db::Connection& connection, const QString& userName,
                                               const QString& password) {
    const db::Recordset rs = activeUser(connection, userName);
    const QString hash = rs.isEmpty() ? QString() : rs.value("PasswordHash").toString();
    if (hash.isEmpty()) {
        VerifyPassword(password, kDecoyHash);
        return std::nullopt;
    }
    if (!VerifyPassword(password, hash)) return std::nullopt;
    return userOf(rs);
}

bool IsLoginScreenEnabled(db::Connection& connection) {
    db::Recordset rs = loginScreenSetting(connection);
    if (rs.isEmpty()) {
        insertMissingLoginScreenSetting(connection);
        // The row now there decides, whichever program inserted it.
        rs = loginScreenSetting(connection);
        if (rs.isEmpty()) return true;
    }
    const QVariant value = rs.value("LongValue");
    return !value.isNull() && value.toLongLong() > 0;
}

}  // namespace vantrel::shared
