#include "platform/db/Connection.h"

#include <sqlite3.h>

#include "platform/db/ConnectionParts.h"

namespace vantrel::db {

namespace {

bool hasMoved(sqlite3* db) {
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

}  // namespace

Connection::Failure movedFileFailure(sqlite3* db) {
    const QString text = QStringLiteral("The database file %1 was moved or deleted after the program opened it, so "
                                        "this change was not saved.")
                             .arg(QString::fromUtf8(sqlite3_db_filename(db, "main")));
    return {SQLITE_READONLY_DBMOVED, text, text, sqliteState(SQLITE_READONLY_DBMOVED)};
}

// In write-ahead-log mode SQLite goes on writing into a file renamed or unlinked under it, which is
// then lost or no longer the database the programs open. Each commit, of a transaction or of a
// single statement, first asks whether the file is still the one at its path (one stat); when it
// is not, SQLite turns the commit into a rollback.
void Connection::refuseWritesToMovedFile() {
    watchedSqlite_ = sqliteHandle(name_);
    sqliteFileMoved_ = false;
    if (!watchedSqlite_) return;
    sqlite3_commit_hook(
        watchedSqlite_,
        [](void* self) -> int {
            auto* connection = static_cast<Connection*>(self);
            connection->sqliteFileMoved_ = hasMoved(connection->watchedSqlite_);
            return connection->sqliteFileMoved_ ? 1 : 0;
        },
        this);
}

void Connection::requireUnmoved() const {
    if (watchedSqlite_ && hasMoved(watchedSqlite_)) fail(movedFileFailure(watchedSqlite_));
}

}  // namespace vantrel::db
