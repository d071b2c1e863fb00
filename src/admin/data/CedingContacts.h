#pragma once

#include <QString>
#include <optional>

#include "platform/db/Recordset.h"

namespace vantrel::admin::data {

// The ceding contacts, who are the users of all three programs, and the moving of their open
// cases. Errors reach the caller.

// The values the users tab saves, trimmed.
struct CedingContactFields {
    qint64 DefaultCedingCompanyID = 0;
    QString UserType, FirstName, LastName, Email, Phone, Fax, Username;
};

// CedingContactID, LastName, FirstName, UserName of the active contacts, by last and first name.
inline const QString kActiveCedingContactsRead = QStringLiteral(
    "SELECT CedingContactID, LastName, FirstName, UserName FROM CedingContact "
    "WHERE Active = 1 ORDER BY LastName ASC, FirstName ASC, CedingContactID");
db::Recordset GetActiveCedingContacts();
// Every column of one contact but its password hash, active or not.
db::Recordset GetCedingContactByID(qint64 contactId);
// Every column but the password hash of the active contacts of a role.
db::Recordset GetCedingContactsByType(const QString& userType);
// The contacts of that user name, active or not, as the database compares names: the first
// active one and the first deleted one (by key).
struct UserNameHolders {
    std::optional<qint64> active;
    std::optional<qint64> deleted;
};
UserNameHolders FindCedingContactByUsername(const QString& userName);
// The first active contact other than contactId that holds the user name; none when contactId is an
// active contact saved under exactly the name it has (a pair an earlier release made is not made anew).
std::optional<qint64> OtherActiveContactWithUsername(const QString& userName, qint64 contactId);

// The new contact's key; its access level and password are written apart.
qint64 InsertCedingContact(const CedingContactFields& fields);
// Rewrites the contact and makes it active; false when no row has that key.
bool UpdateCedingContact(qint64 contactId, const CedingContactFields& fields);
// Stores the salted hash of the contact's password.
void WritePasswordHash(qint64 contactId, const QString& hash);
// Leaves the contact without a password: it cannot sign in by typed name until one is set.
void ClearPasswordHash(qint64 contactId);
void DeleteCedingContact(qint64 contactId);

// The case column that ties a contact of that role to its cases.
QString CaseColumnOfRole(const QString& userType);
// CaseID and StatusCode of the cases not closed that the contact holds in that role.
db::Recordset GetOpenCasesOfContact(qint64 contactId, const QString& userType);
// The CaseID of those cases, read inside the transaction that moves them and locked by it on
// PostgreSQL (in the order of their keys, as every writer of cases locks them), so they stay the
// contact's until it ends. Only inside a transaction.
QList<qint64> LockOpenCasesOfContact(qint64 contactId, const QString& userType);
// Whether the contact holds a case not closed in either role.
bool HoldsOpenCases(qint64 contactId);
// Every column but the password hash of the active contacts of the role other than this one.
db::Recordset GetOtherContactsOfType(const QString& userType, qint64 contactId);
// Hands one case the old contact holds in that role to the new contact.
void ReassignCase(qint64 oldContactId, qint64 newContactId, const QString& userType, qint64 caseId);

}  // namespace vantrel::admin::data
