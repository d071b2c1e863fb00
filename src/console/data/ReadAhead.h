#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// Reads a user action is about to make one after another, with no write between them, sent to a
// server across a network in one flight before the first of them.

// While one lives, ReadAhead keeps what it read; when it ends, whatever was not taken is dropped,
// so no read outlives the action that sent it.
class ReadAheadScope {
public:
    ReadAheadScope();
    ~ReadAheadScope();
    ReadAheadScope(const ReadAheadScope&) = delete;
    ReadAheadScope& operator=(const ReadAheadScope&) = delete;
};

// On PostgreSQL, outside a transaction and inside a scope: sends the reads together now and keeps
// their rows. A flight that fails keeps nothing: each read then goes on its own and meets its
// failure where it would have met it. Elsewhere it does nothing (SQLite reads as it always has).
void ReadAhead(const std::vector<db::Statement>& reads);

// The rows kept for this statement with these values, once. A read inside a transaction, which must
// see the transaction's own writes, forgets everything kept, as a write does (ForgetReadAhead).
std::optional<db::Recordset> TakeReadAhead(const QString& sql, const QVariantList& params);
void ForgetReadAhead();

}  // namespace vantrel::data
