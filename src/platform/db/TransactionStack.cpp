#include "platform/db/Connection.h"

#include <algorithm>

#include "platform/core/OpenTransactions.h"
#include "platform/db/DbError.h"

namespace vantrel::db {

// The outermost level is the engine's transaction; inner levels are savepoints, so an inner
// change that fails is undone alone and the outer one goes on. On PostgreSQL a level sends
// nothing of its own: its BEGIN or SAVEPOINT goes with its first statement, its RELEASE and the
// COMMIT with what comes next, and a level that sent nothing ends without a word.
void Connection::begin() {
    requireOpen();
    if (depth_ == 0) {
        conflict_.clear();
        rowLocks_.clear();
        // Nothing owed by a transaction before it: one whose session was lost ended without it.
        owed_ = {};
        if (defers()) {
            owed_.beginPending = true;
        } else {
            // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
            // failing on a lock upgrade.
            const QString sql = dialect_ == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                            : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED");
            asCommand(sql, [&] { runRaw(sql); });
        }
        ++OpenTransactionCount();
    } else if (defers()) {
        owed_.savepoints.push_back(false);
    } else {
        const QString sql = QStringLiteral("SAVEPOINT vantrel_%1").arg(depth_);
        asCommand(sql, [&] { runRaw(sql); });
    }
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) return;
    if (!defers()) {
        --depth_;
        // A released savepoint's locks belong to the level around it.
        for (int& level : rowLocks_) level = std::min(level, depth_);
        if (depth_ == 0) rowLocks_.clear();
        if (depth_ == 0) --OpenTransactionCount();
        runRaw(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
        return;
    }
    if (depth_ > 1) {
        --depth_;
        for (int& level : rowLocks_) level = std::min(level, depth_);
        if (owed_.savepoints.back()) queueRaw(QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
        owed_.savepoints.pop_back();
        return;
    }
    const bool sentNothing = owed_.beginPending;
    try {
        // Still inside while it goes: a conflict it meets is the transaction's.
        if (!sentNothing) {
            // The server would end an aborted transaction's COMMIT as a ROLLBACK without a word: a
            // failure caught inside it, with no savepoint to undo it alone, undid the whole.
            // A ROLLBACK TO SAVEPOINT still queued undoes the failure before the COMMIT arrives.
            const bool undoQueued = std::any_of(owed_.queued.begin(), owed_.queued.end(), [](const Queued& item) {
                return item.raw && item.sql.startsWith(QLatin1String("ROLLBACK TO SAVEPOINT"));
            });
            if (transactionAborted() && !undoQueued) {
                if (owed_.abortedBy) throw *owed_.abortedBy;
                throw DbError(Error::kGenericFailure, QStringLiteral("The change failed and was not saved."));
            }
            queueRaw(QStringLiteral("COMMIT"));
            sendFlight({});
        }
    } catch (const DbError&) {
        // What failed with it left the server's transaction aborted, unless the session went too.
        const bool open = !owed_.beginPending && !owed_.beginQueued;
        depth_ = 0;
        owed_ = {};
        rowLocks_.clear();
        --OpenTransactionCount();
        if (open && isOpen() && !sessionLost() && transactionOpenOnServer()) {
            try {
                runRaw(QStringLiteral("ROLLBACK"));
            } catch (const DbError&) {
            }
        }
        throw;
    }
    depth_ = 0;
    owed_ = {};
    rowLocks_.clear();
    --OpenTransactionCount();
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    --depth_;
    // The engine lets go of the rows locked inside what is rolled back.
    rowLocks_.removeIf([this](QHash<QString, int>::iterator lock) { return lock.value() > depth_; });
    if (depth_ == 0) --OpenTransactionCount();
    if (defers()) {
        if (depth_ == 0) {
            // A transaction whose BEGIN never left has nothing on the server to roll back.
            const bool sent = !owed_.beginPending && !owed_.beginQueued;
            owed_ = {};
            if (!sent || !isOpen() || sessionLost()) return;
            runRaw(QStringLiteral("ROLLBACK"));
            return;
        }
        const bool owed = owed_.savepoints.back();
        owed_.savepoints.pop_back();
        if (!owed) return;
        // What waits was queued inside the level, from its SAVEPOINT on when that waits too.
        const QString savepoint = QStringLiteral("SAVEPOINT vantrel_%1").arg(depth_);
        auto& queued = owed_.queued;
        const auto mark = std::find_if(queued.begin(), queued.end(), [&](const Queued& q) { return q.raw && q.sql == savepoint; });
        const bool savepointSent = mark == queued.end();
        queued.erase(savepointSent ? queued.begin() : mark, queued.end());
        if (!savepointSent || !isOpen() || sessionLost()) return;
        owed_.abortedBy.reset();
        queueRaw(QStringLiteral("ROLLBACK TO SAVEPOINT vantrel_%1").arg(depth_));
        queueRaw(QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
        return;
    }
    // A level begun while its statements were deferred owes nothing more once the session is gone.
    if (depth_ == 0) owed_ = {};
    else if (!owed_.savepoints.empty()) owed_.savepoints.pop_back();
    // A session that ended took its transaction with it.
    if (!isOpen() || sessionLost()) return;
    if (depth_ == 0) {
        runRaw(QStringLiteral("ROLLBACK"));
    } else {
        runRaw(QStringLiteral("ROLLBACK TO SAVEPOINT vantrel_%1").arg(depth_));
        runRaw(QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
    }
}

void Connection::heldRowLock(const QString& row) {
    if (depth_ > 0 && !rowLocks_.contains(row)) rowLocks_.insert(row, depth_);
}

void Connection::forgetRowLocks(const QString& prefix) {
    rowLocks_.removeIf([&prefix](QHash<QString, int>::iterator lock) { return lock.key().startsWith(prefix); });
}

}  // namespace vantrel::db
