#pragma once

#include <QString>
#include <type_traits>
#include <utility>

#include "platform/db/Connection.h"

namespace vantrel::db {

// What a user is told when a change crossed other users' changes more often than it is run again.
inline const QString kConflictRefusal =
    QStringLiteral("Other users were changing the same records at this moment, so this change could not be made.  "
                   "Nothing was saved; please try again.");

// How often a change the server ended as a deadlock or serialization failure is run.
inline constexpr int kTransactionAttempts = 5;

// Waits a little, longer with each attempt and not alike for two programs, before a change runs again.
void PauseBeforeAttempt(int attempt);
// The failure of a change that still crossed others at its last attempt, in the system's words.
[[noreturn]] void ThrowConflictRefusal(const Connection& connection);

// Runs work as one transaction on the connection: it commits when work returns and rolls back when
// work throws. Nested calls become savepoints. The outermost call runs work again from its start
// when the server ended any statement of it as a deadlock or serialization failure, also one an
// inner level caught, so the user hears of a crossing only when it persists; work must therefore
// leave nothing behind it but what its transaction writes. Returns what work returns.
template <typename Work>
decltype(auto) RunTransaction(Connection& connection, Work&& work) {
    const bool outermost = !connection.inTransaction();
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(connection);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                if (outermost && connection.transactionConflicted()) ThrowConflictRefusal(connection);
                transaction.commit();
                return;
            } else {
                decltype(auto) result = work();
                if (outermost && connection.transactionConflicted()) ThrowConflictRefusal(connection);
                transaction.commit();
                return result;
            }
        } catch (...) {
            // Inner levels leave the crossing to the outermost, which alone can run the whole again.
            if (!outermost || !connection.transactionConflicted()) throw;
            if (attempt >= kTransactionAttempts) ThrowConflictRefusal(connection);
        }
        PauseBeforeAttempt(attempt);
    }
}

}  // namespace vantrel::db
