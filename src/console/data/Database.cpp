#include "console/data/Database.h"

#include "platform/db/DbError.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

std::vector<db::Recordset> OpenRecordsets(const std::vector<Statement>& statements) {
    std::vector<db::Recordset> results;
    results.reserve(statements.size());
    for (const Statement& s : statements) results.push_back(OpenRecordset(s.sql, s.params));
    return results;
}

void ExecuteSQLLater(const QString& sql, const QVariantList& params) { ExecuteSQL(sql, params); }

QString FormatSQLDate(const QDateTime& value) { return shared::FormatSQLDate(value, dbConn().provider()); }

bool EndsTheCommand(const Error& error) {
    if (dynamic_cast<const db::ConnectionLost*>(&error) || db::IsTransactionConflict(error)) return true;
    // A crossing an inner level met dooms the transaction around it, whatever failed after it.
    return dbConn().inTransaction() && dbConn().transactionConflicted();
}

}  // namespace vantrel::data
