/*
 * Keeps the results of batched reads for the user action that is running, in a module-level list
 * guarded by a nesting counter. A ReadAheadScope opens the window, ReadAhead fills the list,
 * TakeReadAhead hands each kept result out once, and ForgetReadAhead or the outermost scope's end
 * empties it.
 */
#include "console/data/ReadAhead.h"

#include "console/data/Database.h"
#include "platform/core/Error.h"

namespace vantrel::data {

namespace {

struct Kept {
    db::Statement statement;
    db::Recordset rows;
};

// The number of ReadAheadScope objects alive. Nested scopes share one list.
int scopes = 0;
std::vector<Kept> kept;

}  // namespace

ReadAheadScope::ReadAheadScope() {
    // Only the outermost scope starts with an empty list; inner scopes keep what is already there.
    if (scopes++ == 0) kept.clear();
}

ReadAheadScope::~ReadAheadScope() {
    if (--scopes == 0) kept.clear();
}

void ReadAhead(const std::vector<db::Statement>& reads) {
    if (scopes == 0 || reads.empty() || !EnsureConnectionOpen()) return;
    const db::Connection& connection = dbConn();
    if (connection.dialect() != db::Dialect::PostgreSQL || connection.inTransaction()) return;
    std::vector<db::Recordset> rows;
    try {
        rows = OpenRecordsets(reads);
    } catch (const Error&) {
        return;
    }
    // rows[i] is stored with reads[i], which relies on OpenRecordsets returning one recordset for
    // each statement, in order.
    for (std::size_t i = 0; i < reads.size(); ++i) kept.push_back({reads[i], rows[i]});
}

void ForgetReadAhead() { kept.clear(); }

std::optional<db::Recordset> TakeReadAhead(const QString& sql, const QVariantList& params) {
    if (kept.empty()) return std::nullopt;
    if (dbConn().inTransaction()) {
        kept.clear();
        return std::nullopt;
    }
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // A kept result is used only when both the text and the values match exactly. Identical
        // statements read twice are handed out in the order they were kept.
        if (it->statement.sql == sql && it->statement.params == params) {
            db::Recordset rows = it->rows;
            kept.erase(it);
            return rows;
        }
    }
    return std::nullopt;
}

}  // namespace vantrel::data
