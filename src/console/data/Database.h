#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <vector>

#include "shared/ProgramConnection.h"

namespace vantrel {
class Error;
}

namespace vantrel::data {

// The main program's connection is the one every program makes the same way.
using shared::ConnectionOpenError;
using shared::ConnectionRefusal;
using shared::dbConn;
using shared::EnsureConnectionOpen;
using shared::ExecuteSQL;
using shared::InsertAndGetKey;
using shared::InTransaction;
using shared::OpenRecordset;

// A statement with its values, one of several sent together.
struct Statement {
    QString sql;
    QVariantList params;
};
// Queries that need no answer of each other, sent together; their rows in order. Errors reach the
// caller: the first that fails, those after it having no effect.
std::vector<db::Recordset> OpenRecordsets(const std::vector<Statement>& statements);
// A write whose result nobody reads: inside a transaction it may travel with the next statement
// or the commit, which then throws its failure.
void ExecuteSQLLater(const QString& sql, const QVariantList& params = {});

// The date literal of the connection's provider.
QString FormatSQLDate(const QDateTime& value);

// A failure that ends the whole command, not one step of it that the command may pass over: the
// connection was lost (the server rolled back what the command began), or the change crossed
// another one and is to run again from its start.
bool EndsTheCommand(const Error& error);

}  // namespace vantrel::data
