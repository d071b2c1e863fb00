#pragma once

#include <QString>
#include <optional>

#include "platform/db/Recordset.h"

namespace vantrel::admin::data {

// The reinsurer contacts, their search and the state query of the administration program.

inline const QString kGetStatesError = QStringLiteral("Error getting all states.  Error Number ");
inline const QString kGetReinsurerContactsError = QStringLiteral("Error in Getting Reinsurer Contacts.  Error Number ");
inline const QString kInsertContactError = QStringLiteral("Error inserting Reinsurance Company.  Error Number ");
inline const QString kUpdateContactError = QStringLiteral("Error updating Reinsurance contact.  Error Number ");
inline const QString kDeleteContactError = QStringLiteral("Error in deleting reinsurer contact.  Error Number: ");
inline const QString kDeleteContactErrorDescription = QStringLiteral(" Error Description: ");
inline const QString kContactHasPendingRequests =
    QStringLiteral("The contact cannot be deleted at this time.  There are still requests waiting to be sent.");
inline const QString kContactDeleted = QStringLiteral("The Reinsurer Contact was deleted.");

// What a contact save writes. NetworkFaxAddress and WinzipPassword are always written empty.
struct ContactValues {
    qint64 reinsurerId = 0;
    QString address1, address2, city, state, zipCode, fax, email, phone;
    qint64 receiveMethodId = 0;
    QString firstName, middleName, lastName, reportEmail, certPath;
    int sendReports = 0;
};

// Every StateRef row by name; none after an error, which is shown.
inline const QString kStatesRead =
    QStringLiteral("SELECT State_Code, Country_Code, Abbreviation, Name FROM StateRef ORDER BY Name, State_Code");
std::optional<db::Recordset> GetStates();
// Every column of the active contacts of active reinsurers; none after an error, which is shown.
std::optional<db::Recordset> GetReinsurerContacts();
// A new active contact.
bool InsertReinsurerContact(const ContactValues& values);
// The contact's columns and, in the same transaction, its requests and placed amounts follow it to
// its reinsurer: the response grid matches placed rows by reinsurer and contact.
bool UpdateReinsurerContact(const ContactValues& values, qint64 contactId);
// Deactivates the contact and takes it out of every plan's default contacts, in one transaction;
// refused while any of its requests is not sent. Shows the outcome; true when deactivated.
bool DeleteReinsurerContact(qint64 contactId);

// The TextValue of the first FaxDialOutNumber row; none for no row or a Null value.
std::optional<QString> ReadFaxDialOutNumber();

// The active contacts of active reinsurers whose names begin with the texts given (LIKE patterns:
// wildcards typed act as wildcards), and those of reinsurers whose name begins so. Errors reach the
// caller.
db::Recordset SearchContactsByName(const QString& firstName, const QString& lastName);
db::Recordset SearchContactsByCompany(const QString& company);
// Every column of one contact, active or not; empty when there is none.
db::Recordset ReadContact(qint64 contactId);

// The database error display: one box per engine entry of the connection's last failed statement
// (context, ": ", the number, then description, source, SQL state and native error, each on a line
// of its own; no icon, the program title); with none, one critical box of the context, the number
// and the description under the product name. It never fails.
void ShowDatabaseError(const QString& context, int number, const QString& description);

}  // namespace vantrel::admin::data
