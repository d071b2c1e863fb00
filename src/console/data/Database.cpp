/*
 * Wraps the shared database calls for the console. Reads are answered first from what was read
 * ahead, and each write first forgets that store. Failures are sorted into those that end the
 * whole command and those that allow one rerun with writes sent at once.
 */
#include "console/data/Database.h"

#include "console/data/ReadAhead.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompts.h"
#include "shared/SqlValues.h"

#include <optional>

namespace vantrel::data {

db::Recordset OpenRecordset(const QString& sql, const QVariantList& params) {
    // When TakeReadAhead holds rows for this exact SQL and parameters, they are returned and the
    // server is not asked.
    if (std::optional<db::Recordset> ahead = TakeReadAhead(sql, params)) return *ahead;
    return shared::OpenRecordset(sql, params);
}

db::Recordset OpenRecordset(const db::Statement& statement) { return OpenRecordset(statement.sql, statement.params); }

void ExecuteSQL(const QString& sql, const QVariantList& params) {
    ForgetReadAhead();
    shared::ExecuteSQL(sql, params);
}

void ExecuteSQLLater(const QString& sql, const QVariantList& params) {
    ForgetReadAhead();
    shared::ExecuteSQLLater(sql, params);
}

qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn) {
    ForgetReadAhead();
    return shared::InsertAndGetKey(sql, params, keyColumn);
}

QString FormatSQLDate(const QDateTime& value) { return shared::FormatSQLDate(value, dbConn().provider()); }

bool EndsTheCommand(const Error& error) {
    if (dynamic_cast<const db::ConnectionLost*>(&error) || db::IsTransactionConflict(error)) return true;
    // A crossing an inner level met dooms the transaction around it, whatever failed after it.
    return dbConn().inTransaction() && dbConn().transactionConflicted();
}

void RunWithWritesLater(const std::function<void(bool later)>& command, const std::function<bool()>& queued,
                        bool holdMessages) {
    // Only PostgreSQL queues writes until commit; any other dialect runs the command once, sending
    // each write at once.
    if (dbConn().dialect() != db::Dialect::PostgreSQL) {
        command(false);
        return;
    }
    {
        std::optional<prompt::MessageHold> hold;
        if (holdMessages) hold.emplace();
        try {
            command(true);
            return;
        } catch (const Error& e) {
            // A failure with nothing queued, or one that ends the command, is passed on. Otherwise
            // the first run's held messages are dropped and the command runs again.
            if (!queued() || EndsTheCommand(e)) throw;
            if (hold) hold->discard();
        }
    }
    command(false);
}

}  // namespace vantrel::data
