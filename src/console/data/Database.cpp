#include "console/data/Database.h"

#include "platform/db/DbError.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

QString FormatSQLDate(const QDateTime& value) { return shared::FormatSQLDate(value, dbConn().provider()); }

bool EndsTheCommand(const Error& error) {
    if (dynamic_cast<const db::ConnectionLost*>(&error) || db::IsTransactionConflict(error)) return true;
    // A crossing an inner level met dooms the transaction around it, whatever failed after it.
    return dbConn().inTransaction() && dbConn().transactionConflicted();
}

}  // namespace vantrel::data
