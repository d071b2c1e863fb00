#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "platform/db/Recordset.h"

namespace vantrel {
class Error;
}

namespace vantrel::admin::data {

// The reinsurers, their extranet settings and the receive methods. The procedures named as the
// window calls them trap their own errors, show their message and return their failure value; the
// others let errors reach the caller.

inline const QString kGetReinsurerByIdError = QStringLiteral("Error getting Reinsurance Company by ID.  Error Number ");
inline const QString kGetActiveReinsurersError = QStringLiteral("Error in getting Reinsurance Company.  Error Number ");
inline const QString kInsertReinsurerError = QStringLiteral("Error in Insert Reinsurance Company.  Error Number ");
inline const QString kUpdateReinsurerError = QStringLiteral("Error updating Reinsurance Company.  Error Number ");
inline const QString kDeleteReinsurerError = QStringLiteral("Error in Delete Reinsurance Company.  Error Number ");
inline const QString kErrorDescription = QStringLiteral(" Error Description ");

// The box of a data procedure: first text, the number, second text and the description; the
// critical icon under the product name, or (plain) no icon under the program title.
void ShowProcedureError(const QString& first, const QString& second, const Error& error, bool plain = false);

// Every column of the active reinsurer with that id; none after an error, which is shown.
std::optional<db::Recordset> GetReinsurerByID(qint64 reinsurerId);
// ReinsurerID and Name of every active reinsurer, by key; none after an error, which is shown.
// The lists the settings window's start reads (with the settings), sent together.
inline const QString kActiveReinsurersRead =
    QStringLiteral("SELECT ReinsurerID, Name FROM Reinsurer WHERE Active = 1 ORDER BY ReinsurerID");
inline const QString kAllReinsurersRead = QStringLiteral("SELECT * FROM Reinsurer ORDER BY ReinsurerID");
inline const QString kCompleteExtranetsRead =
    QStringLiteral("SELECT ReinsurerID, Name FROM Reinsurer WHERE ExtranetComplete = 1 AND Active = 1 ORDER BY ReinsurerID");
inline const QString kReceiveMethodsRead =
    QStringLiteral("SELECT ReceiveMethodID, ReceiveMethod FROM ReceiveMethod ORDER BY ReceiveMethodID");
std::optional<db::Recordset> GetActiveReinsurers();
// A new active reinsurer without an extranet.
bool InsertReinsurer(const QString& name, const QString& userText);
// Name and user text of one reinsurer, and in the same transaction the extranet receive method
// named after its old name takes the new one; nothing changes when either fails.
bool UpdateReinsurer(const QString& oldName, const QString& name, const QString& userText, qint64 reinsurerId);
// The reinsurer and all its contacts made inactive together.
bool DeleteReinsurer(qint64 reinsurerId);

// The extranet columns of the Reinsurer table, in the order the save assigns them.
namespace extranet {
inline const QString kPassword = QStringLiteral("ExtranetPassword");
inline const QString kSubmitPath = QStringLiteral("ExtranetSubmitPath");
inline const QString kAddress = QStringLiteral("ExtranetAddress");
inline const QString kUsername = QStringLiteral("ExtranetUsername");
inline const QString kPollPath = QStringLiteral("ExtranetPollPath");
inline const QString kPollUsername = QStringLiteral("ExtranetPollUsername");
inline const QString kPollPassword = QStringLiteral("ExtranetPollPassword");
inline const QString kPolling = QStringLiteral("ExtranetPolling");
inline const QString kComplete = QStringLiteral("ExtranetComplete");
}  // namespace extranet

struct ColumnValue {
    QString column;  // one of the extranet columns above
    QVariant value;  // a null QVariant stores NULL
};

// Every reinsurer row, by key, for the extranet chooser.
db::Recordset ReadAllReinsurers();
// Every column of the reinsurer with that key, active or not; empty when there is none.
db::Recordset ReadReinsurer(qint64 reinsurerId);
// Sets the extranet columns of one reinsurer; the number of rows written. A failure reports the
// engine's primary message alone: the row holds the passwords.
qint64 UpdateExtranet(qint64 reinsurerId, const QVector<ColumnValue>& assignments);

// Every ConfigInfo row in the order the rows were added.
db::Recordset ReadConfigRows();
// ReinsurerID and Name of the active reinsurers with a complete extranet, by key.
db::Recordset ReadCompleteExtranets();
// Every receive method, by id.
db::Recordset ReadReceiveMethods();
// Adds a receive method under the next free id (the largest plus one), read and inserted in one
// transaction; the id inserted, or the id of the row of that exact name another program added meanwhile.
qint64 InsertReceiveMethod(const QString& name);

}  // namespace vantrel::admin::data
