#pragma once

#include <QString>
#include <QStringList>

namespace vantrel::db {

class Connection;

// Splits a script into statements at semicolons outside quotes and "--" comments.
QStringList SplitSqlScript(const QString& script);
// Runs each statement of a script in order; throws DbError naming the statement that failed.
void RunSqlScript(Connection& connection, const QString& script);

}  // namespace vantrel::db
