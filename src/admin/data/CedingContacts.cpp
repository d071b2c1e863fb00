/*
 * Reads and writes CedingContact rows, the users of the programs, and hands their open cases to
 * other contacts. Reads list the columns of kContactColumns, so the password hash is not selected.
 * User-name lookups go through sameUserName, which builds a case-folded comparison in the
 * connection's SQL dialect. Deletion only clears Active. A case is open when its StatusCode is
 * null or differs from the closed code, and the case column a contact owns follows its role
 * through CaseColumnOfRole.
 */
#include "admin/data/CedingContacts.h"

#include "admin/data/mdlDatabase.h"
#include "platform/db/TextFold.h"
#include "shared/Schema.h"

namespace vantrel::admin::data {

namespace {
// The hash never leaves the database through these reads.
const QString kContactColumns = QStringLiteral(
    "CedingContactID, DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Phone, Fax, Username, AccessLevel, Active");

// The order matches the column lists of InsertCedingContact and UpdateCedingContact; the update
// appends the key for its WHERE.
QVariantList values(const CedingContactFields& f) {
    return {f.DefaultCedingCompanyID, f.UserType, f.FirstName, f.LastName, f.Email, f.Phone, f.Fax, f.Username};
}

// User names compare as sign-in compares them, every cased letter folded: a name that differs from
// an active user's only by case would sign in as that user.
db::Condition sameUserName(const QString& userName) {
    // The connection must be open before its dialect can be asked for.
    shared::EnsureConnectionOpen();
    return db::FoldedEquals(dbConn().dialect(), QStringLiteral("Username"), userName);
}
}  // namespace

db::Recordset GetActiveCedingContacts() {
    return OpenRecordset(kActiveCedingContactsRead);
}

db::Recordset GetCedingContactByID(qint64 contactId) {
    return OpenRecordset(QStringLiteral("SELECT %1 FROM CedingContact WHERE CedingContactID = ?").arg(kContactColumns), {contactId});
}

db::Recordset GetCedingContactsByType(const QString& userType) {
    return OpenRecordset(
        QStringLiteral("SELECT %1 FROM CedingContact WHERE UserType = ? AND Active = 1 ORDER BY CedingContactID").arg(kContactColumns),
        {userType});
}

UserNameHolders FindCedingContactByUsername(const QString& userName) {
    UserNameHolders holders;
    const db::Condition name = sameUserName(userName);
    for (db::Recordset rs = OpenRecordset(QStringLiteral("SELECT CedingContactID, Active FROM CedingContact WHERE ") + name.sql +
                                              QStringLiteral(" ORDER BY CedingContactID"),
                                          name.params);
         !rs.eof(); rs.moveNext()) {
        // Rows come in key order, so each slot keeps the lowest key of its kind; an Active other
        // than 1 counts as deleted.
        std::optional<qint64>& slot = rs.value("Active").toInt() == 1 ? holders.active : holders.deleted;
        if (!slot) slot = rs.value("CedingContactID").toLongLong();
    }
    return holders;
}

std::optional<qint64> OtherActiveContactWithUsername(const QString& userName, qint64 contactId) {
    // An active user saved under the very name it has makes no new pair: a twin an earlier release
    // let in does not keep its level, password or phone from being changed.
    const db::Recordset own =
        OpenRecordset(QStringLiteral("SELECT Username, Active FROM CedingContact WHERE CedingContactID = ?"), {contactId});
    // This comparison is exact, not folded, so a contact renamed only in case toward another
    // holder's name still goes on to the folded check below. For example, active contact 7 saved
    // again as 'jdoe' when it already is 'jdoe' returns none even if contact 9 holds 'JDoe'.
    if (!own.isEmpty() && own.value("Active").toInt() == 1 && own.value("Username").toString() == userName) return std::nullopt;
    const db::Condition name = sameUserName(userName);
    const db::Recordset rs = OpenRecordset(QStringLiteral("SELECT CedingContactID FROM CedingContact WHERE ") + name.sql +
                                               QStringLiteral(" AND Active = 1 AND CedingContactID <> ? ORDER BY CedingContactID"),
                                           name.params + QVariantList{contactId});
    // Otherwise the lowest-keyed other active holder is returned.
    if (rs.isEmpty()) return std::nullopt;
    return rs.value("CedingContactID").toLongLong();
}

qint64 InsertCedingContact(const CedingContactFields& fields) {
    return InsertAndGetKey(QStringLiteral("INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, "
                                          "Email, Phone, Fax, Username, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                           values(fields), QStringLiteral("CedingContactID"));
}

bool UpdateCedingContact(qint64 contactId, const CedingContactFields& fields) {
    QVariantList params = values(fields);
    params << contactId;
    // The update also reactivates a deleted contact; zero rows changed means the key matched
    // nothing.
    return Execute(QStringLiteral("UPDATE CedingContact SET DefaultCedingCompanyID = ?, UserType = ?, FirstName = ?, "
                                  "LastName = ?, Email = ?, Phone = ?, Fax = ?, Username = ?, Active = 1 "
                                  "WHERE CedingContactID = ?"),
                   params) > 0;
}

void WritePasswordHash(qint64 contactId, const QString& hash) {
    ExecuteSQL(QStringLiteral("UPDATE CedingContact SET PasswordHash = ? WHERE CedingContactID = ?"), {hash, contactId});
}

void ClearPasswordHash(qint64 contactId) {
    ExecuteSQL(QStringLiteral("UPDATE CedingContact SET PasswordHash = NULL WHERE CedingContactID = ?"), {contactId});
}

void DeleteCedingContact(qint64 contactId) {
    ExecuteSQL(QStringLiteral("UPDATE CedingContact SET Active = 0 WHERE CedingContactID = ?"), {contactId});
}

QString CaseColumnOfRole(const QString& userType) {
    // Any type other than the administrator one maps to the underwriter column, unlike
    // ReassignContactCases, which moves nothing for other types.
    return userType == schema::access::kUserTypeAdministrator ? QStringLiteral("CedingAdminContactID")
                                                              : QStringLiteral("CedingUWContactID");
}

// A case with no status counts as open; the IS NULL test is needed because NULL <> ? alone would
// not match it.
db::Recordset GetOpenCasesOfContact(qint64 contactId, const QString& userType) {
    return OpenRecordset(QStringLiteral("SELECT CaseID, StatusCode FROM CedingCase WHERE %1 = ? "
                                        "AND (StatusCode IS NULL OR StatusCode <> ?) ORDER BY CaseID")
                             .arg(CaseColumnOfRole(userType)),
                         {contactId, schema::case_status::kClosed});
}

QList<qint64> LockOpenCasesOfContact(qint64 contactId, const QString& userType) {
    // Row locks are taken only on PostgreSQL; on other engines the read takes no lock of its own.
    const QString lock = dbConn().dialect() == db::Dialect::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    QList<qint64> cases;
    for (db::Recordset rs = OpenRecordset(QStringLiteral("SELECT CaseID FROM CedingCase WHERE %1 = ? "
                                                         "AND (StatusCode IS NULL OR StatusCode <> ?) ORDER BY CaseID")
                                                  .arg(CaseColumnOfRole(userType)) +
                                              lock,
                                          {contactId, schema::case_status::kClosed});
         !rs.eof(); rs.moveNext()) {
        cases << rs.value(0).toLongLong();
    }
    return cases;
}

bool HoldsOpenCases(qint64 contactId) {
    // Both role columns are checked at once, so the contact's role need not be known.
    return !OpenRecordset(QStringLiteral("SELECT CaseID FROM CedingCase WHERE (CedingAdminContactID = ? OR CedingUWContactID = ?) "
                                         "AND (StatusCode IS NULL OR StatusCode <> ?)"),
                          {contactId, contactId, schema::case_status::kClosed})
                .isEmpty();
}

db::Recordset GetOtherContactsOfType(const QString& userType, qint64 contactId) {
    // Ordered for display by name, with the key breaking ties so the order is fixed.
    return OpenRecordset(QStringLiteral("SELECT %1 FROM CedingContact WHERE UserType = ? AND CedingContactID <> ? AND Active = 1 "
                                        "ORDER BY LastName, FirstName, CedingContactID")
                             .arg(kContactColumns),
                         {userType, contactId});
}

void ReassignCase(qint64 oldContactId, qint64 newContactId, const QString& userType, qint64 caseId) {
    // The old contact in the WHERE makes the call change nothing when the case has already moved
    // to someone else.
    ExecuteSQL(QStringLiteral("UPDATE CedingCase SET %1 = ? WHERE %1 = ? AND CaseID = ?").arg(CaseColumnOfRole(userType)),
               {newContactId, oldContactId, caseId});
}

}  // namespace vantrel::admin::data
