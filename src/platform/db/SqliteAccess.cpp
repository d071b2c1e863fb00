// Why a SQLite file cannot be used by this user, told before anything is typed: the engine itself
// opens a file it may not write read-only without a word, and names a folder that cannot be
// entered as a file that does not exist.
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <sys/statvfs.h>

#include "platform/core/FileAccess.h"
#include "platform/db/ConnectionParts.h"

namespace vantrel::db {

namespace {

// Less room than this is a full disk to the engine: its shared-memory file alone grows by 32 KiB.
constexpr unsigned long long kFullBelowBytes = 1024 * 1024;

}  // namespace

QString sqliteUnreachable(const QString& path) { return CannotReadReason(path, QStringLiteral("The database file")); }

QString sqliteUnwritable(sqlite3* db, const QString& path) {
    if (db && sqlite3_db_readonly(db, "main") == 1) {
        return QStringLiteral("The database file %1 can be read but not written by your user account, so nothing can be "
                              "saved in it. %2")
            .arg(path, kAskForAccess);
    }
    // The engine keeps its working files beside the database, and makes them anew when they are gone.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !MayAccess(companion, W_OK)) {
            return QStringLiteral("The database's working file %1 cannot be written by your user account, so the database "
                                  "cannot be used. %2")
                .arg(companion, kAskForAccess);
        }
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!MayAccess(folder, W_OK | X_OK)) {
        return QStringLiteral("The folder %1 cannot be written by your user account, and the database %2 keeps its working "
                              "files there, so it cannot be used. %3")
            .arg(folder, QFileInfo(path).fileName(), kAskForAccess);
    }
    return QString();
}

QString sqliteDiskProblem(int code, const QString& path) {
    const int primary = code & 0xff;
    if (primary != SQLITE_FULL && primary != SQLITE_IOERR) return QString();
    struct statvfs fs {};
    const bool measured = ::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) == 0;
    const bool full = primary == SQLITE_FULL ||
                      (measured && static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kFullBelowBytes);
    if (full) {
        return QStringLiteral("The disk that holds the database file %1 is full, so the database cannot be opened. Please "
                              "make room on it, then start the program again.")
            .arg(path);
    }
    return QStringLiteral("The database file %1 could not be read: the disk it is on reported an error.").arg(path);
}

}  // namespace vantrel::db
