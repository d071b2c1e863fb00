#include "platform/db/Connection.h"

#include <algorithm>

#include "platform/core/OpenTransactions.h"

namespace vantrel::db {

// The outermost level is the engine's transaction; inner levels are savepoints, so an inner
// change that fails is undone alone and the outer one goes on.
void Connection::begin() {
    requireOpen();
    if (depth_ == 0) {
        // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
        // failing on a lock upgrade. PostgreSQL's level is stated each time: the rules and their
        // locks are built for read committed, whatever the server's default, and a setting of the
        // session would not follow a pooler's next transaction to its server session.
        conflict_.clear();
        rowLocks_.clear();
        const QString sql = dialect_ == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                        : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED");
        asCommand(sql, [&] { runRaw(sql); });
        ++OpenTransactionCount();
    } else {
        const QString sql = QStringLiteral("SAVEPOINT vantrel_%1").arg(depth_);
        asCommand(sql, [&] { runRaw(sql); });
    }
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) return;
    --depth_;
    // A released savepoint's locks belong to the level around it.
    for (int& level : rowLocks_) level = std::min(level, depth_);
    if (depth_ == 0) rowLocks_.clear();
    if (depth_ == 0) --OpenTransactionCount();
    runRaw(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    --depth_;
    // The engine lets go of the rows locked inside what is rolled back.
    rowLocks_.removeIf([this](QHash<QString, int>::iterator lock) { return lock.value() > depth_; });
    if (depth_ == 0) --OpenTransactionCount();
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
