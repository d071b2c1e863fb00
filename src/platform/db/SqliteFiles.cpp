#include "platform/db/Connection.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

#include "platform/db/ConnectionParts.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteLook.h"

namespace vantrel::db {

namespace {

// The first columns of every row of a statement, column by column.
QVector<QStringList> readRows(sqlite3* db, const char* sql, int width) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    QVector<QStringList> values(width);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < width; ++c) values[c] << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw DbError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    return values;
}

// A SQLite file opened read-only for one piece of work, closed when it goes. A file only looked at
// is opened immutable while it is at rest (no log of a writer beside it), so that nothing is
// written beside it; one in use, or one to be copied while others may write to it, is read as its
// writers share it, through the files they keep.
class ReadOnlySqlite {
public:
    enum Use { Look, ShareWithWriters };
    explicit ReadOnlySqlite(const QString& path, Use use = Look) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const bool inUse = use == ShareWithWriters || QFileInfo::exists(absolute + QStringLiteral("-wal")) ||
                           QFileInfo::exists(absolute + QStringLiteral("-journal"));
        const QByteArray name = inUse ? QFile::encodeName(absolute)
                                      : "file:" + QUrl::toPercentEncoding(absolute, "/") + "?immutable=1";
        const int rc = sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
            sqlite3_close(db_);
            throw DbError(kCannotOpen, QStringLiteral("Unable to open the database %1: %2").arg(path, why));
        }
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    }
    ~ReadOnlySqlite() { sqlite3_close(db_); }
    ReadOnlySqlite(const ReadOnlySqlite&) = delete;
    ReadOnlySqlite& operator=(const ReadOnlySqlite&) = delete;
    sqlite3* get() const { return db_; }

    // The first column of every row of a statement.
    QStringList column(const char* sql) const { return rows(sql, 1).value(0); }
    // The first columns of every row, column by column.
    QVector<QStringList> rows(const char* sql, int width) const { return readRows(db_, sql, width); }

private:
    sqlite3* db_ = nullptr;
};

[[noreturn]] void failOn(sqlite3* db, const QString& what) {
    throw DbError(sqlite3_extended_errcode(db), QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))));
}

constexpr int kPagesPerStep = 256;

// Copies every page of the source into a database. In one step of SQLite's backup, which reads the
// source in one read transaction and writes the destination in one write transaction; or, with
// progress, a few pages at a time, telling progress between the steps. A source whose readers do
// not hold writers back (a write-ahead log) is read in one read transaction across the steps, so
// the copy is of one moment; any other source is read step by step, and a write of another program
// between two steps starts the copy again, until it has started again often enough: then it too is
// read through to the end in one read transaction. False when progress stopped the copy (the
// destination's write undone).
bool copyPages(sqlite3* destination, sqlite3* source, const QString& what, CopyProgress* progress = nullptr) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) failOn(destination, what);
    if (!progress) {
        const int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE) failOn(destination, what);
        return true;
    }
    bool reading = false;
    const auto holdSource = [&] {
        if (reading || sqlite3_exec(source, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) return;
        reading = true;
    };
    const auto end = [&](bool whole) {
        const int rc = sqlite3_backup_finish(backup);
        if (reading) sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        if (whole && rc != SQLITE_OK) failOn(destination, what);
    };
    if (readRows(source, "PRAGMA journal_mode", 1).value(0).value(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        holdSource();
    }
    constexpr int kRestartsBeforeHolding = 3;
    int restarts = 0;
    int before = -1;
    QDeadlineTimer busy(kBusyTimeoutMs);
    for (;;) {
        const int rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_DONE) break;
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            // The destination's lock is not waited for by the engine here.
            if (busy.hasExpired()) {
                end(false);
                failOn(destination, what);
            }
            QThread::msleep(5);
            continue;
        }
        if (rc != SQLITE_OK) {
            const QString why = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errstr(rc)));
            end(false);
            throw DbError(rc, why);
        }
        busy.setRemainingTime(kBusyTimeoutMs);
        const int remaining = sqlite3_backup_remaining(backup);
        const int total = sqlite3_backup_pagecount(backup);
        if (before >= 0 && remaining > before) {
            progress->startedAgain();
            if (++restarts >= kRestartsBeforeHolding) holdSource();
        }
        before = remaining;
        if (!progress->copied(total - remaining, total)) {
            end(false);
            return false;
        }
    }
    const int total = sqlite3_backup_pagecount(backup);
    end(true);
    progress->copied(total, total);
    return true;
}

QString pieceName(const QString& targetPath) {
    const QFileInfo target(targetPath);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
}

// Puts a file's pages on the disk on a thread of its own, telling progress meanwhile.
void syncFile(const QString& path, const QString& what, CopyProgress* progress) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw DbError(error_number::kPathAccessError, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
    std::atomic<bool> done{false};
    int rc = 0;
    int error = 0;
    std::thread syncer([&] {
        rc = ::fsync(fd);
        error = errno;
        done = true;
    });
    while (!done) {
        progress->copied(1, 1);
        QThread::msleep(10);
    }
    syncer.join();
    ::close(fd);
    if (rc != 0) throw DbError(error_number::kPathAccessError, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))));
}

// Writes the copy to a file beside the target that takes the target's name only once it is whole.
// The piece has one name for each target, so a copy cut short leaves one piece, which the next
// copy onto that target replaces.
bool backupInto(sqlite3* source, const QString& targetPath, CopyProgress* progress) {
    const QFileInfo target(targetPath);
    const QString what = QStringLiteral("Unable to write the copy %1").arg(target.filePath());
    const QString piece = pieceName(targetPath);
    removeWithCompanions(piece);
    {
        QFile part(piece);
        if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            throw DbError(error_number::kPathAccessError, QStringLiteral("%1: %2").arg(what, part.errorString()));
        }
    }
    struct Piece {
        QString path;
        bool kept = false;
        ~Piece() {
            if (!kept) removeWithCompanions(path);
        }
    } cleanup{piece};
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(piece).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = copy ? QString::fromUtf8(sqlite3_errmsg(copy)) : QStringLiteral("out of memory");
        sqlite3_close(copy);
        throw DbError(error_number::kPathAccessError, QStringLiteral("%1: %2").arg(what, why));
    }
    try {
        // A piece that is not whole is thrown away: it needs no journal of its own. Step by step,
        // it goes to the disk once whole, while the steps' caller goes on answering.
        if (sqlite3_exec(copy, "PRAGMA journal_mode=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) failOn(copy, what);
        if (progress && sqlite3_exec(copy, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK) failOn(copy, what);
        if (!copyPages(copy, source, what, progress)) {
            sqlite3_close(copy);
            return false;
        }
        // The pages carry the source's write-ahead-log mark; the copy is to stand alone.
        if (sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) failOn(copy, what);
    } catch (...) {
        sqlite3_close(copy);
        throw;
    }
    sqlite3_close(copy);
    if (progress) syncFile(piece, what, progress);
    if (::rename(QFile::encodeName(piece).constData(), QFile::encodeName(target.filePath()).constData()) != 0) {
        throw DbError(error_number::kPathAccessError, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno))));
    }
    cleanup.kept = true;
    return true;
}

SqliteLayout layoutOf(sqlite3* db) {
    SqliteLayout layout;
    layout.encoding = readRows(db, "PRAGMA encoding", 1).value(0).value(0);
    layout.pageSize = readRows(db, "PRAGMA page_size", 1).value(0).value(0).toInt();
    const QVector<QStringList> objects = readRows(db, "SELECT name, type FROM sqlite_master", 2);
    for (qsizetype i = 0; i < objects[0].size(); ++i) {
        const QString key = objects[0][i].toLower();
        layout.kinds.insert(key, objects[1][i]);
        layout.names.insert(key, objects[0][i]);
        if (objects[1][i] != QLatin1String("table")) continue;
        // The name enters the pragma as a bound value of its table-valued form.
        sqlite3_stmt* statement = nullptr;
        QStringList columns;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?)", -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray table = objects[0][i].toUtf8();
            sqlite3_bind_text(statement, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        layout.columns.insert(key, columns);
    }
    return layout;
}

}  // namespace

QString Connection::databaseFile() const {
    requireOpen();
    sqlite3* db = dialect_ == Dialect::SQLite ? sqliteHandle(name_) : nullptr;
    if (!db) throw DbError(kProviderNotFound, QStringLiteral("Only a SQLite database is a file."));
    return QString::fromUtf8(sqlite3_db_filename(db, "main"));
}

bool Connection::backupTo(const QString& targetPath, CopyProgress* progress) {
    requireOpen();
    sqlite3* db = dialect_ == Dialect::SQLite ? sqliteHandle(name_) : nullptr;
    if (!db) throw DbError(kProviderNotFound, QStringLiteral("Only a SQLite database can be copied this way."));
    if (!progress) return backupInto(db, targetPath, nullptr);
    // Step by step through a reader of its own, which keeps to one moment of the database while
    // this connection and others go on writing.
    const ReadOnlySqlite reader(QString::fromUtf8(sqlite3_db_filename(db, "main")), ReadOnlySqlite::ShareWithWriters);
    return backupInto(reader.get(), targetPath, progress);
}

void Connection::restoreFrom(const QString& sourcePath, CopyProgress* progress) {
    requireOpen();
    sqlite3* db = dialect_ == Dialect::SQLite ? sqliteHandle(name_) : nullptr;
    if (!db) throw DbError(kProviderNotFound, QStringLiteral("Only a SQLite database can be restored this way."));
    if (depth_ > 0) throw DbError(kCannotOpen, QStringLiteral("A database cannot be restored inside a transaction."));
    requireUnmoved();
    const ReadOnlySqlite source(sourcePath);
    // The tables change under every prepared statement.
    finalizeSqliteStatements();
    statements_.clear();
    // Once the first pages are written the copy goes to its end: stopping it half-way is not offered.
    struct ToTheEnd : CopyProgress {
        CopyProgress* told;
        explicit ToTheEnd(CopyProgress* p) : told(p) {}
        bool copied(qint64 pages, qint64 total) override {
            told->copied(pages, total);
            return true;
        }
        void startedAgain() override { told->startedAgain(); }
    } toTheEnd(progress);
    if (progress) progress->writing();
    copyPages(db, source.get(), QStringLiteral("Unable to restore %1").arg(sourcePath), progress ? &toTheEnd : nullptr);
}

void checkSqliteFile(const QString& path, const QStringList& requiredTables) {
    const QString database = QStringLiteral("The file %1").arg(path);
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        throw DbError(error_number::kFileNotFound, QStringLiteral("The file %1 cannot be read.").arg(path));
    }
    static const QByteArray kHeader("SQLite format 3\0", 16);
    if (file.read(kHeader.size()) != kHeader) refuse(database, QStringLiteral("it is not a SQLite database file."));
    file.close();
    const ReadOnlySqlite source(path);
    QStringList problems;
    try {
        problems = source.column("PRAGMA integrity_check");
    } catch (const DbError& e) {
        refuse(database, QStringLiteral("it is damaged (%1).").arg(e.description()));
    }
    if (problems != QStringList{QStringLiteral("ok")}) {
        refuse(database, QStringLiteral("it is damaged (%1).").arg(problems.value(0)));
    }
    requireTables(source.column("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"), requiredTables, database);
}

bool copySqliteFile(const QString& sourcePath, const QString& targetPath, CopyProgress* progress) {
    const ReadOnlySqlite source(sourcePath, ReadOnlySqlite::ShareWithWriters);
    return backupInto(source.get(), targetPath, progress);
}

bool copyLookedAtSqliteFile(const QString& sourcePath, const QString& targetPath, CopyProgress* progress) {
    const ReadOnlySqlite source(sourcePath, ReadOnlySqlite::Look);
    return backupInto(source.get(), targetPath, progress);
}

QString copyPieceName(const QString& targetPath) { return pieceName(targetPath); }

SqliteLayout readSqliteLayout(const QString& path) {
    const ReadOnlySqlite source(path);
    return layoutOf(source.get());
}

SqliteLayout sqliteLayoutOfScript(const QString& script) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw DbError(kCannotOpen, QStringLiteral("Unable to open a database in memory."));
    }
    char* message = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        throw DbError(Error::kGenericFailure, QStringLiteral("The schema script fails: %1").arg(why));
    }
    try {
        SqliteLayout layout = layoutOf(db);
        sqlite3_close(db);
        return layout;
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
}

void setSqlitePageSize(const QString& path, int pageSize) {
    sqlite3* db = nullptr;
    const QString what = QStringLiteral("Unable to rewrite %1 with pages of %2 bytes").arg(path).arg(pageSize);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw DbError(kCannotOpen, QStringLiteral("%1: %2").arg(what, why));
    }
    const QByteArray sql = "PRAGMA journal_mode=DELETE; PRAGMA page_size=" + QByteArray::number(pageSize) + "; VACUUM";
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DbError(rc, QStringLiteral("%1: %2").arg(what, why));
    }
    sqlite3_close(db);
}

}  // namespace vantrel::db
