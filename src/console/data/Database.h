#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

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
using shared::InTransaction;
using shared::OpenRecordsets;

// shared::OpenRecordset, answered first from what the action read ahead (ReadAhead.h).
db::Recordset OpenRecordset(const QString& sql, const QVariantList& params = {});
db::Recordset OpenRecordset(const db::Statement& statement);
// The shared writes; each first forgets what was read ahead, so that a read after it finds what it wrote.
void ExecuteSQL(const QString& sql, const QVariantList& params = {});
void ExecuteSQLLater(const QString& sql, const QVariantList& params = {});
qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn);

// The date literal of the connection's provider.
QString FormatSQLDate(const QDateTime& value);

// A failure that ends the whole command, not one step of it that the command may pass over: the
// connection was lost (the server rolled back what the command began), or the change crossed
// another one and is to run again from its start.
bool EndsTheCommand(const Error& error);

// Runs a command whose writes, on a server across a network, first go with its commit:
// command(true) queues them. When the database refuses one of them, the command was undone whole,
// and it runs once more as command(false), each write sent at once, so that the refusal is told as
// that write tells it; queued() says whether the first run had queued one. With holdMessages, what
// the first run had to say goes with it. SQLite runs command(false) alone.
void RunWithWritesLater(const std::function<void(bool later)>& command, const std::function<bool()>& queued,
                        bool holdMessages);

}  // namespace vantrel::data
