/*
 * Reinsurer records, their extranet settings and their receive methods for the administration
 * program. Listing and write calls go through trapped, which shows an Error and yields none or
 * false. ReadReinsurer, UpdateExtranet and InsertReceiveMethod let errors reach the caller.
 * UpdateExtranet builds its SET list from column names the caller gives, but only names on a fixed
 * list get in; values always travel as parameters. ShowProcedureError, defined here, is also what
 * the contacts code uses to show its errors.
 */
#include "admin/data/Reinsurers.h"

#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Schema.h"

namespace vantrel::admin::data {

namespace {

// The columns an extranet save may set: only these names ever enter the statement.
bool isExtranetColumn(const QString& column) {
    // The static list is built once, on the first call.
    static const QStringList columns = {extranet::kPassword, extranet::kSubmitPath,    extranet::kAddress,
                                        extranet::kUsername, extranet::kPollPath,      extranet::kPollUsername,
                                        extranet::kPollPassword, extranet::kPolling,   extranet::kComplete};
    return columns.contains(column);
}

// Works like the contacts trapped, except the second message part is always kErrorDescription and
// plain chooses the box style.
template <typename Work>
auto trapped(const QString& first, Work work, bool plain = false) -> std::optional<decltype(work())> {
    try {
        return work();
    } catch (const Error& e) {
        ShowProcedureError(first, kErrorDescription, e, plain);
        return std::nullopt;
    }
}

}  // namespace

void ShowProcedureError(const QString& first, const QString& second, const Error& error, bool plain) {
    // The parts are joined with no added separators. Example: first, the number 5, second and the
    // description follow one another exactly as given.
    const QString text = first + QString::number(error.number()) + second + error.description();
    // A plain box carries the program title and no icon; otherwise it is a critical box under the
    // product name. UpdateReinsurer is the only plain caller here.
    if (plain) {
        prompt::MsgBox(text, kProgramTitle);
    } else {
        prompt::MsgBox(text, kProductName, prompt::Icon::Critical);
    }
}

std::optional<db::Recordset> GetReinsurerByID(qint64 reinsurerId) {
    return trapped(kGetReinsurerByIdError, [&] {
        return OpenRecordset(QStringLiteral("SELECT * FROM Reinsurer WHERE ReinsurerID = ? AND Active = 1"), {reinsurerId});
    });
}

std::optional<db::Recordset> GetActiveReinsurers() {
    return trapped(kGetActiveReinsurersError, [] {
        return OpenRecordset(kActiveReinsurersRead);
    });
}

bool InsertReinsurer(const QString& name, const QString& userText) {
    return trapped(kInsertReinsurerError, [&] {
               // A new reinsurer starts active, with its extranet neither complete nor polling.
               ExecuteSQL(QStringLiteral("INSERT INTO Reinsurer (Name, UserDefText, Active, ExtranetComplete, ExtranetPolling) "
                                         "VALUES (?, ?, 1, 0, 0)"),
                          {name, userText.isNull() ? QStringLiteral("") : userText});
               return true;
           })
        .value_or(false);
}

bool UpdateReinsurer(const QString& oldName, const QString& name, const QString& userText, qint64 reinsurerId) {
    return trapped(
               kUpdateReinsurerError,
               [&] {
                   InTransaction([&] {
                       // An extranet's receive method is named after its reinsurer plus the
                       // extranet suffix, and the rename keeps them in step. Example: "Acme"
                       // becoming "Acme Re" renames "Acme" plus the suffix to "Acme Re" plus the
                       // suffix. With no such row, nothing changes.
                       ExecuteSQL(QStringLiteral("UPDATE ReceiveMethod SET ReceiveMethod = ? WHERE ReceiveMethod = ?"),
                                  {name + schema::receive_method::kExtranetSuffix, oldName + schema::receive_method::kExtranetSuffix});
                       ExecuteSQL(QStringLiteral("UPDATE Reinsurer SET Name = ?, UserDefText = ? WHERE ReinsurerID = ?"),
                                  {name, userText.isNull() ? QStringLiteral("") : userText, reinsurerId});
                   });
                   return true;
               },
               /*plain=*/true)
        .value_or(false);
}

bool DeleteReinsurer(qint64 reinsurerId) {
    return trapped(kDeleteReinsurerError, [&] {
               InTransaction([&] {
                   // The reinsurer and all its contacts are deactivated together; their rows stay.
                   ExecuteSQL(QStringLiteral("UPDATE Reinsurer SET Active = 0 WHERE ReinsurerID = ?"), {reinsurerId});
                   ExecuteSQL(QStringLiteral("UPDATE ReinsurerContact SET Active = 0 WHERE ReinsurerID = ?"), {reinsurerId});
               });
               return true;
           })
        .value_or(false);
}

db::Recordset ReadAllReinsurers() { return OpenRecordset(kAllReinsurersRead); }

db::Recordset ReadReinsurer(qint64 reinsurerId) {
    return OpenRecordset(QStringLiteral("SELECT * FROM Reinsurer WHERE ReinsurerID = ?"), {reinsurerId});
}

qint64 UpdateExtranet(qint64 reinsurerId, const QVector<ColumnValue>& assignments) {
    QStringList sets;
    QVariantList params;
    for (const ColumnValue& a : assignments) {
        // An unknown name throws before any statement runs, so a partial list is never written.
        if (!isExtranetColumn(a.column)) throw Error(error_number::kItemNotFound, QStringLiteral("Not an extranet column: ") + a.column);
        sets << a.column + QStringLiteral(" = ?");
        // A null of any type is bound as a plain null QVariant.
        params << (a.value.isNull() ? QVariant() : a.value);
    }
    // With no assignments it returns 0 without opening the connection.
    if (sets.isEmpty()) return 0;
    params << reinsurerId;
    shared::EnsureConnectionOpen();
    // The object lives until the function returns, so it covers the Execute below.
    const db::Connection::PrimaryMessageOnly quiet(dbConn());
    // Example: two assignments give "UPDATE Reinsurer SET a = ?, b = ? WHERE ReinsurerID = ?" with
    // three parameters, the key last.
    return Execute(QStringLiteral("UPDATE Reinsurer SET %1 WHERE ReinsurerID = ?").arg(sets.join(QStringLiteral(", "))), params);
}

db::Recordset ReadConfigRows() {
    return OpenRecordset(kConfigRowsRead);
}

db::Recordset ReadCompleteExtranets() {
    return OpenRecordset(
        kCompleteExtranetsRead);
}

db::Recordset ReadReceiveMethods() {
    return OpenRecordset(kReceiveMethodsRead);
}

qint64 InsertReceiveMethod(const QString& name) {
    return InTransaction([&] {
        // Two programs adding the same extranet take turns (SQLite's write lock, PostgreSQL's table
        // lock against other writers): the second takes the first's row, and no key is given twice.
        if (dbConn().dialect() == db::Dialect::PostgreSQL) ExecuteSQL(QStringLiteral("LOCK TABLE ReceiveMethod IN EXCLUSIVE MODE"));
        for (db::Recordset rs = OpenRecordset(QStringLiteral("SELECT ReceiveMethodID, ReceiveMethod FROM ReceiveMethod "
                                                             "WHERE ReceiveMethod = ? ORDER BY ReceiveMethodID"),
                                              {name});
             !rs.eof(); rs.moveNext()) {
            // The exact, case-sensitive comparison here decides; a row that the database matched
            // with a different letter case is not reused, and a new row is added.
            if (rs.value(1).toString() == name) return rs.value(0).toLongLong();
        }
        // Example: keys 1, 2 and 5 give 6; an empty table gives 1.
        const qint64 id =
            OpenRecordset(QStringLiteral("SELECT COALESCE(MAX(ReceiveMethodID), 0) + 1 FROM ReceiveMethod")).value(0).toLongLong();
        ExecuteSQL(QStringLiteral("INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES (?, ?)"), {id, name});
        return id;
    });
}

}  // namespace vantrel::admin::data
