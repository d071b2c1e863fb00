#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The program's one connection; created closed, opened by EnsureConnectionOpen.
db::Connection& dbConn();

// Opens the connection with the string config.xml holds now, unless it is open already.
// False when it cannot be opened; the error itself is not shown.
bool EnsureConnectionOpen();
// Why the last opening by EnsureConnectionOpen failed; "" once it has opened.
QString ConnectionOpenError();
// The message of the last opening refused because the database is not one of this system's; "" otherwise.
QString ConnectionRefusal();
// Runs a query and returns its rows detached from the connection. Errors reach the caller.
db::Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
// Carries out a statement. Errors reach the caller.
void ExecuteSQL(const QString& sql, const QVariantList& params = {});
// Inserts a row and returns the key the insert itself generated.
qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn);
// The date literal of the connection's provider.
QString FormatSQLDate(const QDateTime& value);

}  // namespace vantrel::data
