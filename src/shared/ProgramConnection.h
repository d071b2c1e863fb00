#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RunTransaction.h"

namespace vantrel::shared {

// The program's one connection; created closed, opened by EnsureConnectionOpen. Each of the three
// programs has its own, made by this same code.
db::Connection& dbConn();

// Opens the connection with the string config.xml holds now, unless it is open already.
// False when it cannot be opened; the error itself is not shown. A database that lacks this
// system's tables is refused before anything is written to it.
bool EnsureConnectionOpen();
// Opens the connection with this string, closing it first when it is open. False when it cannot
// be opened; the error is kept as EnsureConnectionOpen keeps it.
bool OpenConnection(const QString& connectionString);
// Why the last opening by EnsureConnectionOpen failed; "" once it has opened.
QString ConnectionOpenError();
// The message of the last opening when the user must be told why before correcting the string: the
// database is not one of this system's, the string is not usable as written, or the server refused
// (authentication, TLS); "" otherwise.
QString ConnectionRefusal();

// The prompt of the input box that asks for a connection string.
QString ConnectionPromptText();
// The two forms of a connection string under their headings, a line each, as the prompts show them.
QStringList ConnectionStringExamples();
// Asks for a connection string after an opening failed: a refused database is named first, then the
// input box offers the current string with its passwords hidden. The answer with the hidden
// passwords put back; "" when the user gives none.
QString AskConnectionString(const QString& current, const QString& title);

// Runs a query and returns its rows detached from the connection. Errors reach the caller.
db::Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
// Runs queries that need no answer of each other, sent together; their rows in order
// (db::Connection::queryAll). Errors reach the caller.
std::vector<db::Recordset> OpenRecordsets(const std::vector<db::Statement>& statements);
// Carries out a statement. Errors reach the caller.
void ExecuteSQL(const QString& sql, const QVariantList& params = {});
// A write whose result nobody reads: inside a transaction it may travel with the next statement
// or the commit, which then throws its failure (db::Connection::executeLater).
void ExecuteSQLLater(const QString& sql, const QVariantList& params = {});
// Inserts a row and returns the key the insert itself generated.
qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn);

// Runs work as one transaction of the program's connection: it commits when work returns and
// rolls back when work throws, so a change of several statements never half-happens. Nested
// calls become savepoints; the outermost runs again when the server ends it as a deadlock or a
// serialization failure (db::RunTransaction). Returns what work returns.
template <typename Work>
decltype(auto) InTransaction(Work&& work) {
    EnsureConnectionOpen();
    return db::RunTransaction(dbConn(), std::forward<Work>(work));
}

}  // namespace vantrel::shared
