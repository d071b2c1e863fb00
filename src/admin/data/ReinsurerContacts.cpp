/*
 * Reinsurer contacts for the administration program: listing, insert, update, deactivation,
 * searches by name or company, the states list and the fax dial-out number. The list and write
 * calls run through trapped, which shows an Error and yields an empty optional or false, so
 * callers see failure as a value. The searches and ReadContact let errors reach the caller.
 * columnValues feeds both the insert and the update, so the two statements must keep its column
 * order. ShowDatabaseError reports engine detail read from the connection.
 */
#include "admin/data/ReinsurerContacts.h"

#include "admin/data/Reinsurers.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/db/TextFold.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::admin::data {

namespace {

// Runs work and wraps its result. An Error is shown through ShowProcedureError as a critical box
// under the product name and gives nullopt. Exceptions of other types pass through.
template <typename Work>
auto trapped(const QString& first, const QString& second, Work work) -> std::optional<decltype(work())> {
    try {
        return work();
    } catch (const Error& e) {
        ShowProcedureError(first, second, e);
        return std::nullopt;
    }
}

// An empty text is stored as an empty text, never as Null.
QVariant text(const QString& value) { return value.isNull() ? QStringLiteral("") : value; }

// The values in the order of the columns ReinsurerID ... SendReports of both statements below;
// the network fax address and the Winzip password always empty.
QVariantList columnValues(const ContactValues& v) {
    // Eighteen values by position. They match the insert's eighteen placeholders before its
    // literal Active 1 and the update's eighteen SET placeholders. A new column has to be added
    // here and in both statements at the same place.
    return {v.reinsurerId,       text(v.address1),  text(v.address2),   text(v.city),     text(v.state),
            text(v.zipCode),     text(v.fax),       text(v.email),      text(v.phone),    v.receiveMethodId,
            QStringLiteral(""),  text(v.firstName), text(v.middleName), text(v.lastName), text(v.reportEmail),
            text(v.certPath),    QStringLiteral(""), v.sendReports};
}

// The text ends in "AND " so callers append their own conditions; both searches keep only active
// contacts of active reinsurers.
const QString kContactSelect = QStringLiteral(
    "SELECT c.ReinsurerContactID, c.FirstName, c.LastName, r.Name FROM ReinsurerContact c "
    "JOIN Reinsurer r ON r.ReinsurerID = c.ReinsurerID WHERE c.Active = 1 AND r.Active = 1 AND ");

// The typed text followed by any characters, letter case folded; wildcards typed stay wildcards and
// a backslash is itself, on both engines.
db::Condition beginsLike(const QString& column, const QString& typed) {
    // The connection is opened first because the condition built below depends on its dialect.
    shared::EnsureConnectionOpen();
    // Example: typed "Sm" becomes the pattern "Sm%", which matches "Smith" and "smythe" alike. An
    // empty text leaves only "%".
    return db::FoldedLike(dbConn().dialect(), column, db::LikeEscaped(typed, /*keepWildcards=*/true) + QLatin1Char('%'));
}

}  // namespace

std::optional<db::Recordset> GetStates() {
    // A failure is shown with kGetStatesError and kErrorDescription.
    return trapped(kGetStatesError, kErrorDescription, [] {
        return OpenRecordset(kStatesRead);
    });
}

std::optional<db::Recordset> GetReinsurerContacts() {
    return trapped(kGetReinsurerContactsError, kErrorDescription, [] {
        // The join drops active contacts whose reinsurer has been deactivated.
        return OpenRecordset(QStringLiteral("SELECT c.* FROM ReinsurerContact c JOIN Reinsurer r ON r.ReinsurerID = c.ReinsurerID "
                                            "WHERE c.Active = 1 AND r.Active = 1 ORDER BY c.ReinsurerContactID"));
    });
}

bool InsertReinsurerContact(const ContactValues& values) {
    return trapped(kInsertContactError, kErrorDescription, [&] {
               // Active is written as the literal 1, so every new contact starts active.
               ExecuteSQL(QStringLiteral("INSERT INTO ReinsurerContact (ReinsurerID, Address1, Address2, City, State, ZipCode, Fax, "
                                         "Email, Phone, ReceiveMethodID, NetworkFaxAddress, FirstName, MiddleName, LastName, "
                                         "ReportEmailAddress, CertPath, WinzipPassword, SendReports, Active) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                          columnValues(values));
               // This is reached only when the insert did not throw; an Error becomes false
               // through value_or.
               return true;
           })
        .value_or(false);
}

bool UpdateReinsurerContact(const ContactValues& values, qint64 contactId) {
    return trapped(kUpdateContactError, kErrorDescription, [&] {
               // The contact row and the Request and Placed rows that point at it are updated in
               // one transaction.
               InTransaction([&] {
                   QVariantList params = columnValues(values);
                   // The key goes last, for the WHERE placeholder after the eighteen SET values.
                   params << contactId;
                   ExecuteSQL(QStringLiteral("UPDATE ReinsurerContact SET ReinsurerID = ?, Address1 = ?, Address2 = ?, City = ?, "
                                             "State = ?, ZipCode = ?, Fax = ?, Email = ?, Phone = ?, ReceiveMethodID = ?, "
                                             "NetworkFaxAddress = ?, FirstName = ?, MiddleName = ?, LastName = ?, "
                                             "ReportEmailAddress = ?, CertPath = ?, WinzipPassword = ?, SendReports = ? "
                                             "WHERE ReinsurerContactID = ?"),
                              params);
                   // These run even when the reinsurer did not change; the rows are then set to
                   // the value they already hold.
                   ExecuteSQL(QStringLiteral("UPDATE Request SET ReinsurerID = ? WHERE ContactID = ?"), {values.reinsurerId, contactId});
                   ExecuteSQL(QStringLiteral("UPDATE Placed SET ReinsurerID = ? WHERE ContactID = ?"), {values.reinsurerId, contactId});
               });
               return true;
           })
        .value_or(false);
}

bool DeleteReinsurerContact(qint64 contactId) {
    const std::optional<bool> done = trapped(kDeleteContactError, kDeleteContactErrorDescription, [&] {
        return InTransaction([&] {
            // The count runs inside the transaction, so the check and the deactivation work on the
            // same data.
            const int waiting = OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Request WHERE ContactID = ? AND StatusCode <> ?"),
                                              {contactId, schema::request_status::kSent})
                                    .value(0)
                                    .toInt();
            // Returning before any write leaves the contact and its plan links unchanged.
            if (waiting > 0) return false;
            // The row stays with Active 0, so ReadContact still finds it.
            ExecuteSQL(QStringLiteral("UPDATE ReinsurerContact SET Active = 0 WHERE ReinsurerContactID = ?"), {contactId});
            ExecuteSQL(QStringLiteral("DELETE FROM PlanContacts WHERE ContactID = ?"), {contactId});
            return true;
        });
    });
    // trapped has already shown the Error, so no second box appears.
    if (!done) return false;
    // Example: done holding true shows kContactDeleted; false shows kContactHasPendingRequests.
    prompt::MsgBox(*done ? kContactDeleted : kContactHasPendingRequests, kProductName, prompt::Icon::Information);
    return *done;
}

std::optional<QString> ReadFaxDialOutNumber() {
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT TextValue FROM ConfigInfo WHERE ConfigKey = ? ORDER BY ConfigInfoID"), {schema::config_key::kFaxDialOutNumber});
    // An empty but non-Null TextValue is returned as an empty string, not as none.
    if (rs.isEmpty() || rs.value(0).isNull()) return std::nullopt;
    return rs.value(0).toString();
}

db::Recordset SearchContactsByName(const QString& firstName, const QString& lastName) {
    const db::Condition first = beginsLike(QStringLiteral("c.FirstName"), firstName);
    const db::Condition last = beginsLike(QStringLiteral("c.LastName"), lastName);
    // The parameter lists are joined in the same order as the SQL pieces, so the first-name
    // placeholders come before the last-name ones.
    return OpenRecordset(kContactSelect + first.sql + QStringLiteral(" AND ") + last.sql + QStringLiteral(" ORDER BY c.ReinsurerContactID"),
                         first.params + last.params);
}

db::Recordset SearchContactsByCompany(const QString& company) {
    const db::Condition name = beginsLike(QStringLiteral("r.Name"), company);
    return OpenRecordset(kContactSelect + name.sql + QStringLiteral(" ORDER BY c.ReinsurerContactID"), name.params);
}

db::Recordset ReadContact(qint64 contactId) {
    return OpenRecordset(QStringLiteral("SELECT * FROM ReinsurerContact WHERE ReinsurerContactID = ?"), {contactId});
}

void ShowDatabaseError(const QString& context, int number, const QString& description) {
    // The whole body is guarded, so a failure while reading the entries or showing a box is
    // swallowed.
    try {
        const QVector<db::DbErrorEntry> entries = dbConn().errors();
        // With no engine entries, the caller's number and description are shown instead.
        if (entries.isEmpty()) {
            prompt::MsgBox(context + QStringLiteral(": ") + QString::number(number) + QStringLiteral("\r\n") + description, kProductName,
                           prompt::Icon::Critical);
            return;
        }
        // Each engine entry gets its own box, under kProgramTitle and without an icon.
        for (const db::DbErrorEntry& entry : entries) {
            prompt::MsgBox(QStringLiteral("%1: %2\r\nDescription: %3\r\nSource: %4\r\nSQL State: %5\r\nNative Error: %6")
                               .arg(context, QString::number(entry.nativeError), entry.description, entry.source, entry.sqlState,
                                    QString::number(entry.nativeError)),
                           kProgramTitle);
        }
    } catch (...) {
        // The display of an error never becomes one.
    }
}

}  // namespace vantrel::admin::data
