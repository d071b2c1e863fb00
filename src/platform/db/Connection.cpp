#include "platform/db/Connection.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtGlobal>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <charconv>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

#include "platform/core/OpenTransactions.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteLook.h"

namespace vantrel::db {

namespace {

constexpr int kProviderNotFound = 3706;
constexpr int kCannotOpen = 3709;
constexpr int kStatementCacheLimit = 128;
constexpr int kBusyTimeoutMs = 15000;

QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("vantrel-connection-%1").arg(++counter);
}

bool isWindowsOnlyProvider(const QString& provider) {
    return provider.startsWith(QLatin1String("MICROSOFT.JET")) || provider.startsWith(QLatin1String("MICROSOFT.ACE")) ||
           provider.contains(QLatin1String("SQLOLEDB")) || provider.contains(QLatin1String("MSDAORA")) ||
           provider.startsWith(QLatin1String("SQLNCLI")) || provider.startsWith(QLatin1String("MSOLEDBSQL"));
}

QString notOurs(const QString& database, const QString& reason) {
    return QStringLiteral("%1 is not a Vantrel database: %2").arg(database, reason);
}

[[noreturn]] void refuse(const QString& database, const QString& reason) {
    throw ForeignDatabase(kCannotOpen, notOurs(database, reason));
}

// What each provider reads from its string; any other key is refused rather than ignored, so that a
// mistyped security option never goes unnoticed.
const QStringList kSQLiteKeys{QStringLiteral("provider"), QStringLiteral("data source")};
const QStringList kPostgreSQLKeys{QStringLiteral("provider"),     QStringLiteral("server"),
                                  QStringLiteral("port"),         QStringLiteral("database"),
                                  QStringLiteral("user id"),      QStringLiteral("password"),
                                  QStringLiteral("ssl mode"),     QStringLiteral("ssl root cert"),
                                  QStringLiteral("ssl cert"),     QStringLiteral("ssl key")};
const QStringList kSslModes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

[[noreturn]] void badString(const QString& why) { throw BadConnectionString(kCannotOpen, why); }

// A value for the client library's own "key=value" list, in its quotes.
QString libpqValue(const QString& value) {
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The PostgreSQL driver's connect options from the string's TLS keys, each checked first. The
// driver turns every ';' of its options into a blank, so a file name holding one cannot be handed on.
QString postgresOptions(const ConnectionString& cs, const QString& baseFolder) {
    QStringList options{QStringLiteral("connect_timeout=5")};
    const QString port = cs.value(QStringLiteral("port")).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            badString(QStringLiteral("The connection string's Port \"%1\" is not a port number (1 to 65535).").arg(port));
        }
    }
    if (cs.has(QStringLiteral("ssl mode"))) {
        const QString mode = cs.value(QStringLiteral("ssl mode")).trimmed().toLower();
        if (!kSslModes.contains(mode)) {
            badString(QStringLiteral("The connection string's SSL Mode \"%1\" is not one of %2.")
                          .arg(cs.value(QStringLiteral("ssl mode")).trimmed(), kSslModes.join(QStringLiteral(", "))));
        }
        options << QStringLiteral("sslmode=") + mode;
    }
    const struct {
        const char* key;
        const char* name;
        const char* option;
    } files[] = {{"ssl root cert", "SSL Root Cert", "sslrootcert"},
                 {"ssl cert", "SSL Cert", "sslcert"},
                 {"ssl key", "SSL Key", "sslkey"}};
    for (const auto& f : files) {
        const QString key = QLatin1String(f.key);
        if (!cs.has(key)) continue;
        const QString written = cs.value(key).trimmed();
        // The client library passes over a certificate file it cannot find; a named one must be there.
        const QString path = QDir(baseFolder).absoluteFilePath(written);
        const QFileInfo info(path);
        if (written.isEmpty() || !info.isFile() || !info.isReadable()) {
            badString(QStringLiteral("The connection string's %1 names the file \"%2\", which cannot be read.")
                          .arg(QLatin1String(f.name), written));
        }
        if (path.contains(QLatin1Char(';'))) {
            badString(QStringLiteral("The connection string's %1 names a file whose name holds \";\"; move or "
                                     "rename the file.")
                          .arg(QLatin1String(f.name)));
        }
        options << QLatin1String(f.option) + QLatin1Char('=') + libpqValue(path);
    }
    if (cs.has(QStringLiteral("ssl key")) && !cs.has(QStringLiteral("ssl cert"))) {
        badString(QStringLiteral("The connection string names an SSL Key without its SSL Cert."));
    }
    return options.join(QLatin1Char(';'));
}

// The tables the database holds, read without writing anything. On PostgreSQL from the catalog,
// which lists tables whatever the user's rights on them: a missing right is the engine's to report.
Recordset tableNames(Connection& connection) {
    return connection.query(connection.dialect() == Dialect::SQLite
                                ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")
                                : QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                                 "WHERE c.relkind IN ('r', 'p', 'v') "
                                                 "AND n.nspname = ANY (current_schemas(false))"));
}

// Table names compare without regard to case, as the engines compare them.
void requireTables(const QStringList& tables, const QStringList& required, const QString& database) {
    QSet<QString> present;
    for (const QString& table : tables) present.insert(table.toLower());
    QStringList missing;
    for (const QString& table : required) {
        if (!present.contains(table.toLower())) missing << table;
    }
    if (missing.isEmpty()) return;
    if (missing.size() == required.size()) refuse(database, QStringLiteral("it holds none of the Vantrel tables."));
    if (missing.size() == 1) refuse(database, QStringLiteral("the table %1 is missing.").arg(missing.first()));
    refuse(database, QStringLiteral("the tables %1 are missing.").arg(missing.join(QStringLiteral(", "))));
}

void requireTables(const Recordset& tables, const QStringList& required, const QString& database) {
    QStringList names;
    for (qsizetype row = 0; row < tables.recordCount(); ++row) names << tables.at(row, 0).toString();
    requireTables(names, required, database);
}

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

// Lets readers and writers of the other programs share the file. Once one program has switched
// it, the others find it switched. The switch itself gives up at once with "database is locked"
// when another program holds the file, without waiting through the busy timeout: so the waiting
// is done here, up to the same time.
void useWriteAheadLog(Connection& connection) {
    const QString mode = connection.query(QStringLiteral("PRAGMA journal_mode")).value(0).toString();
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) return;
    const QDeadlineTimer deadline(kBusyTimeoutMs);
    for (unsigned long pause = 1;; pause = qMin(pause * 2, 50UL)) {
        try {
            connection.query(QStringLiteral("PRAGMA journal_mode=WAL"));
            return;
        } catch (const DbError& e) {
            if ((e.number() & 0xff) != SQLITE_BUSY || deadline.hasExpired()) throw;
        }
        QThread::msleep(pause);
    }
}

// The machine's time zone, settled once before the first connection: with TZ unset the C library
// reads the zone file again for every local date-time Qt makes, and a record set makes one for each
// timestamp it hands out. ":/etc/localtime" names the same file, read once.
void settleTimeZone() {
    static const bool settled = [] {
        if (qEnvironmentVariableIsSet("TZ")) return false;
        qputenv("TZ", ":/etc/localtime");
        return true;
    }();
    Q_UNUSED(settled);
}

// The first line of an engine's message without its severity word: PostgreSQL's detail lines
// ("Failing row contains ...") quote the values of the row.
QString primaryMessage(const QString& text) {
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (line.startsWith(QLatin1String(severity))) return line.mid(static_cast<qsizetype>(qstrlen(severity))).trimmed();
    }
    return line;
}

// SQLite has no states of its own: a refused constraint is the standard's integrity violation,
// anything else a general error.
QString sqliteState(int code) { return (code & 0xff) == SQLITE_CONSTRAINT ? QStringLiteral("23000") : QStringLiteral("HY000"); }

Connection::Failure sqliteFailure(sqlite3* db, int code) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    return {code, text, text, sqliteState(code)};
}

}  // namespace

bool IsUniqueViolation(const Error& error) {
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    if (!dbError) return false;
    constexpr int kSqliteUnique = 2067, kSqlitePrimaryKey = 1555;
    for (const DbErrorEntry& entry : dbError->entries()) {
        if (entry.sqlState == QLatin1String("23505")) return true;
        if (entry.source == QLatin1String("SQLite") && entry.sqlState == QLatin1String("23000") &&
            (entry.nativeError == kSqliteUnique || entry.nativeError == kSqlitePrimaryKey ||
             entry.description.contains(QLatin1String("UNIQUE constraint failed")))) {
            return true;
        }
    }
    return false;
}

bool IsTransactionConflict(const Error& error) {
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    if (!dbError) return false;
    return std::any_of(dbError->entries().cbegin(), dbError->entries().cend(), [](const DbErrorEntry& entry) {
        return entry.sqlState == QLatin1String("40P01") || entry.sqlState == QLatin1String("40001");
    });
}

int StateNumber(const QString& sqlState) {
    bool digits = false;
    const int plain = sqlState.toInt(&digits);
    if (digits) return plain;
    int number = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(sqlState.size(), 5); ++i) {
        number |= ((sqlState.at(i).unicode() - '0') & 0x3F) << (6 * i);
    }
    return number;
}

Connection::Connection() : name_(nextConnectionName()) { settleTimeZone(); }

Connection::~Connection() { close(); }

void Connection::open(const QString& connectionString, const QString& baseFolder, const QStringList& requiredTables) {
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.unclosedQuote()) badString(cs.problem({}, {}));
    const QString provider = cs.provider();
    Dialect dialect = Dialect::None;
    QString driver;
    if (provider == QLatin1String("SQLITE")) {
        dialect = Dialect::SQLite;
        driver = QStringLiteral("QSQLITE");
    } else if (provider == QLatin1String("POSTGRESQL")) {
        dialect = Dialect::PostgreSQL;
        driver = QStringLiteral("QPSQL");
    } else if (provider.isEmpty()) {
        throw DbError(kProviderNotFound, QStringLiteral("The connection string names no provider."));
    } else if (isWindowsOnlyProvider(provider)) {
        throw DbError(kProviderNotFound,
                      QStringLiteral("The provider %1 exists only on Windows; use Provider=SQLite or "
                                     "Provider=PostgreSQL.")
                          .arg(cs.value(QStringLiteral("provider")).trimmed()));
    } else {
        throw DbError(kProviderNotFound, QStringLiteral("Provider cannot be found: %1.")
                                             .arg(cs.value(QStringLiteral("provider")).trimmed()));
    }
    // The string's form is checked before anything is opened.
    const QString problem = cs.problem(dialect == Dialect::SQLite ? kSQLiteKeys : kPostgreSQLKeys,
                                       dialect == Dialect::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"));
    if (!problem.isEmpty()) badString(problem);
    const QString postgresConnectOptions = dialect == Dialect::PostgreSQL ? postgresOptions(cs, baseFolder) : QString();
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw DbError(kProviderNotFound, QStringLiteral("The database driver %1 is not installed.").arg(driver));
    }

    QString database;  // the database as the messages name it
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        const auto giveUp = [&](const QString& why, bool foreign = false) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            if (foreign) throw ForeignDatabase(kCannotOpen, why);
            throw DbError(kCannotOpen, why);
        };
        if (dialect == Dialect::SQLite) {
            const QString source = cs.value(QStringLiteral("data source"));
            if (source.trimmed().isEmpty()) giveUp(QStringLiteral("The connection string names no Data Source."));
            const QString path = QDir(baseFolder).absoluteFilePath(source.trimmed());
            // Opening must never create an empty database in place of a missing one.
            const QFileInfo file(path);
            if (!file.isFile()) giveUp(QStringLiteral("The database file %1 does not exist.").arg(path));
            database = QStringLiteral("The file %1").arg(path);
            if (!requiredTables.isEmpty() && file.size() == 0) giveUp(notOurs(database, QStringLiteral("it is empty.")), true);
            db.setDatabaseName(path);
            // The driver sets this timeout as soon as the file is open, before any statement.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        } else {
            database = QStringLiteral("The database %1 on %2")
                           .arg(cs.value(QStringLiteral("database")), cs.value(QStringLiteral("server")));
            db.setHostName(cs.value(QStringLiteral("server")));
            const QString port = cs.value(QStringLiteral("port"));
            if (!port.isEmpty()) db.setPort(port.toInt());
            db.setDatabaseName(cs.value(QStringLiteral("database")));
            db.setUserName(cs.value(QStringLiteral("user id")));
            db.setPassword(cs.value(QStringLiteral("password")));
            db.setConnectOptions(postgresConnectOptions);
        }
        if (!db.open()) {
            const QSqlError error = db.lastError();
            const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
            const QString why = QStringLiteral("Unable to open the database: %1").arg(text.trimmed());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            // The server's or the client library's own reason (authentication, TLS) is for the user.
            if (dialect == Dialect::PostgreSQL) throw OpenRefused(kCannotOpen, why);
            throw DbError(kCannotOpen, why);
        }
    }
    provider_ = provider;
    dialect_ = dialect;
    try {
        // Nothing is written before the tables are known to be there.
        Recordset tables;
        try {
            tables = tableNames(*this);
        } catch (const DbError& e) {
            if (dialect == Dialect::SQLite && (e.number() & 0xff) == SQLITE_NOTADB) {
                refuse(database, QStringLiteral("it is not a SQLite database file."));
            }
            throw DbError(kCannotOpen, QStringLiteral("Unable to open the database: %1").arg(e.description()));
        }
        requireTables(tables, requiredTables, database);
        if (dialect == Dialect::SQLite) {
            try {
                useWriteAheadLog(*this);
            } catch (const DbError& e) {
                throw DbError(kCannotOpen, QStringLiteral("Unable to open the database: %1").arg(e.description()));
            }
        }
    } catch (const DbError&) {
        close();
        throw;
    }
}

void Connection::close() {
    finalizeSqliteStatements();
    postgresStatements_.clear();  // they end with the server session
    statements_.clear();
    if (depth_ > 0) --OpenTransactionCount();
    depth_ = 0;
    if (QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    dialect_ = Dialect::None;
}

bool Connection::isOpen() const {
    if (!QSqlDatabase::contains(name_)) return false;
    return QSqlDatabase::database(name_, false).isOpen();
}

void Connection::requireOpen() const {
    if (!isOpen()) throw DbError(kCannotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
}

[[noreturn]] void Connection::fail(const QSqlError& error) const {
    bool numeric = false;
    const int number = error.nativeErrorCode().toInt(&numeric);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    const QString primary = primaryMessage(text);
    const QString state = dialect_ == Dialect::PostgreSQL ? error.nativeErrorCode() : sqliteState(number);
    if (!numeric && !error.nativeErrorCode().isEmpty()) text += QStringLiteral(" (%1)").arg(error.nativeErrorCode());
    // A state with letters gets a number of its own, so that one failure is told from another.
    const int shown = numeric ? number : error.nativeErrorCode().isEmpty() ? Error::kGenericFailure : StateNumber(error.nativeErrorCode());
    fail(Failure{shown, text, primary, state});
}

[[noreturn]] void Connection::fail(const Failure& failure) const {
    const QString description = primaryOnly_ > 0 ? failure.primary : failure.description;
    DbErrorEntry entry;
    entry.description = description;
    entry.source = dialect_ == Dialect::SQLite ? QStringLiteral("SQLite")
                   : dialect_ == Dialect::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                     : QStringLiteral("Qt SQL");
    entry.sqlState = failure.sqlState;
    entry.nativeError = failure.number;
    errors_ = {entry};
    if (depth_ > 0 && (failure.sqlState == QLatin1String("40P01") || failure.sqlState == QLatin1String("40001"))) conflict_ = errors_;
    throw DbError(failure.number, description, errors_);
}

QVariant Connection::bindable(const QVariant& value) const {
    if (!value.isValid()) return QVariant(QMetaType::fromType<QString>());
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = value.value<Currency>();
        // SQLite keeps amounts as numbers that read back exactly to four decimals;
        // PostgreSQL's NUMERIC takes the exact decimal text.
        if (dialect_ == Dialect::SQLite) {
            if (c.units() % Currency::kScale == 0) return QVariant(static_cast<qlonglong>(c.units() / Currency::kScale));
            return QVariant(c.toDouble());
        }
        return QVariant(c.toString());
    }
    if (value.isNull()) return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QDate:
        return QVariant(value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    case QMetaType::Bool:
        return QVariant(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

QSqlQuery& Connection::prepared(const QString& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return **it;
    if (statements_.size() >= kStatementCacheLimit) statements_.clear();
    auto q = std::make_shared<QSqlQuery>(QSqlDatabase::database(name_, false));
    q->setForwardOnly(true);
    q->setNumericalPrecisionPolicy(dialect_ == Dialect::PostgreSQL ? QSql::HighPrecision : QSql::LowPrecisionDouble);
    if (!q->prepare(sql)) {
        const QSqlError error = q->lastError();
        fail(error);
    }
    statements_.insert(sql, q);
    return *q;
}

QSqlQuery& Connection::run(const QString& sql, const QVariantList& params, std::unique_ptr<QSqlQuery>& holder) {
    requireOpen();
    if (params.isEmpty()) {
        holder = std::make_unique<QSqlQuery>(QSqlDatabase::database(name_, false));
        holder->setForwardOnly(true);
        holder->setNumericalPrecisionPolicy(dialect_ == Dialect::PostgreSQL ? QSql::HighPrecision
                                                                            : QSql::LowPrecisionDouble);
        if (!holder->exec(sql)) fail(holder->lastError());
        return *holder;
    }
    QSqlQuery& q = prepared(sql);
    for (int i = 0; i < params.size(); ++i) q.bindValue(i, bindable(params.at(i)));
    if (!q.exec()) {
        // The prepared statement stays valid: what failed was this execution (a constraint, a lock).
        const QSqlError error = q.lastError();
        q.finish();
        fail(error);
    }
    return q;
}

namespace {

// SQLite's statements read straight through its own interface: the generic driver's per-value
// layers cost as much as the engine itself on a list of many rows.
sqlite3* sqliteHandle(const QString& connectionName) {
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

void addSqliteCell(Recordset::Builder& rows, sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return rows.addLongLong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return rows.addDouble(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        if (const void* blob = sqlite3_column_blob(statement, column)) {
            return rows.addBytes(static_cast<const char*>(blob), sqlite3_column_bytes(statement, column));
        }
        return rows.add(QVariant(QByteArray()));  // an empty blob
    case SQLITE_NULL:
        return rows.addNull(QMetaType::fromType<QString>());
    default:
        if (const unsigned char* text = sqlite3_column_text(statement, column)) {
            return rows.addUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column));
        }
        return rows.add(QVariant(QString()));
    }
}

// PostgreSQL's statements are read straight through libpq on the driver's own connection too: the
// driver makes each timestamp a date-time through a time-zone lookup as it reads the row, and in
// single-row mode as it is used here, no whole result is ever held beside the record set.
PGconn* postgresHandle(const QString& connectionName) {
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    // The driver declares the handle under libpq's typedef; Qt names the type by the struct.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)) {
        return nullptr;
    }
    return *static_cast<PGconn* const*>(handle.constData());
}

// The error as the driver reports it, so that callers see the same number and text.
QSqlError postgresError(PGconn* pg, const PGresult* result) {
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg));
    QString code;
    if (result) {
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        text += QLatin1Char('(') + code + QLatin1Char(')');
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
}

// "?" placeholders become "$1", "$2", ...; quoted text, quoted names and comments are left alone.
QByteArray numberedPlaceholders(const QString& sql) {
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int count = 0;
    char quote = 0;
    bool lineComment = false, blockComment = false;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char ch = in.at(i);
        const char next = i + 1 < in.size() ? in.at(i + 1) : '\0';
        if (quote) {
            if (ch == quote) quote = 0;  // a doubled quote closes and opens again
        } else if (lineComment) {
            lineComment = ch != '\n';
        } else if (blockComment) {
            if (ch == '*' && next == '/') {
                blockComment = false;
                out += ch;
                ++i;
                out += next;
                continue;
            }
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '-' && next == '-') {
            lineComment = true;
        } else if (ch == '/' && next == '*') {
            blockComment = true;
            out += ch;
            ++i;
            out += next;
            continue;
        } else if (ch == '?') {
            out += '$' + QByteArray::number(++count);
            continue;
        }
        out += ch;
    }
    return out;
}

// How each column type is read, and the type its nulls have: the types the Qt driver gives, so that
// callers see the same values whichever path read them.
struct PostgresColumn {
    enum Read { Bool, Int, LongLong, Text, Double, Date, Time, Timestamp, Bytes } read;
    QMetaType nullType;
};

PostgresColumn postgresColumn(Oid type) {
    using C = PostgresColumn;
    switch (type) {
    case 16:  // bool
        return {C::Bool, QMetaType::fromType<bool>()};
    case 20:  // int8
        return {C::LongLong, QMetaType::fromType<qlonglong>()};
    case 21:  // int2
    case 23:  // int4
    case 24:  // regproc
    case 28:  // xid
    case 29:  // cid
    case 2278:
        return {C::Int, QMetaType::fromType<int>()};
    case 1700:  // numeric, as its exact text
        return {C::Text, QMetaType::fromType<double>()};
    case 700:  // float4
    case 701:  // float8
        return {C::Double, QMetaType::fromType<double>()};
    case 702:
    case 703:
    case 1082:  // date
        return {C::Date, QMetaType::fromType<QDate>()};
    case 1083:  // time
    case 1266:  // timetz
        return {C::Time, QMetaType::fromType<QTime>()};
    case 1114:  // timestamp
    case 1184:  // timestamptz
        return {C::Timestamp, QMetaType::fromType<QDateTime>()};
    case 17:  // bytea
        return {C::Bytes, QMetaType::fromType<QByteArray>()};
    default:
        return {C::Text, QMetaType::fromType<QString>()};
    }
}

// "YYYY-MM-DD HH:MM:SS", as a timestamp(0) column prints, kept as a local date and time without a
// time-zone lookup; false for any other form.
bool addLocalTimestamp(Recordset::Builder& rows, const char* text, int size) {
    if (size != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
        return false;
    }
    int part[6];
    const int at[6] = {0, 5, 8, 11, 14, 17};
    for (int k = 0; k < 6; ++k) {
        const char* end = text + at[k] + (k == 0 ? 4 : 2);
        const auto [stop, ec] = std::from_chars(text + at[k], end, part[k]);
        if (ec != std::errc() || stop != end) return false;
    }
    const QDate date(part[0], part[1], part[2]);
    if (!date.isValid() || part[3] > 23 || part[4] > 59 || part[5] > 59) return false;
    rows.addLocalDateTime(date.toJulianDay(), ((part[3] * 60 + part[4]) * 60 + part[5]) * 1000);
    return true;
}

void addPostgresCell(Recordset::Builder& rows, const PostgresColumn& column, const char* text, int size) {
    switch (column.read) {
    case PostgresColumn::Bool:
        return rows.addBool(text[0] == 't');
    case PostgresColumn::Int:
        return rows.addInt(static_cast<int>(std::strtol(text, nullptr, 10)));
    case PostgresColumn::LongLong:
        // Negative values as qlonglong, the others as qulonglong, as the driver gives them.
        if (text[0] == '-') {
            qlonglong value = 0;
            std::from_chars(text, text + size, value);
            return rows.addLongLong(value);
        } else {
            qulonglong value = 0;
            std::from_chars(text, text + size, value);
            return rows.addULongLong(value);
        }
    case PostgresColumn::Text:
        return rows.addUtf8(text, size);
    case PostgresColumn::Double: {
        bool ok = false;
        double value = QByteArray::fromRawData(text, size).toDouble(&ok);
        if (!ok) {
            if (qstricmp(text, "NaN") == 0) {
                value = qQNaN();
            } else if (qstricmp(text, "Infinity") == 0) {
                value = qInf();
            } else if (qstricmp(text, "-Infinity") == 0) {
                value = -qInf();
            } else {
                return rows.add(QVariant());
            }
        }
        return rows.addDouble(value);
    }
    case PostgresColumn::Date:
        return rows.add(QVariant(QDate::fromString(QString::fromLatin1(text, size), Qt::ISODate)));
    case PostgresColumn::Time:
        return rows.add(QVariant(QTime::fromString(QString::fromLatin1(text, size), Qt::ISODate)));
    case PostgresColumn::Timestamp:
        if (addLocalTimestamp(rows, text, size)) return;
        return rows.add(QVariant(QDateTime::fromString(QString::fromLatin1(text, size), Qt::ISODate).toLocalTime()));
    case PostgresColumn::Bytes: {
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        if (!bytes) throw std::bad_alloc();
        rows.addBytes(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        PQfreemem(bytes);
        return;
    }
    }
}

}  // namespace

void Connection::finalizeSqliteStatements() {
    for (sqlite3_stmt* statement : std::as_const(sqliteStatements_)) sqlite3_finalize(statement);
    sqliteStatements_.clear();
}

Recordset Connection::querySqlite(sqlite3* db, const QString& sql, const QVariantList& params) {
    sqlite3_stmt* statement = sqliteStatements_.value(sql);
    if (!statement) {
        if (sqliteStatements_.size() >= kStatementCacheLimit) finalizeSqliteStatements();
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            fail(sqliteFailure(db, sqlite3_errcode(db)));
        }
        sqliteStatements_.insert(sql, statement);
    }
    // Always back to a clean statement, so no read lock outlives the call.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params.at(i));
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::Short) {
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(statement, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        } else {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(sqliteFailure(db, rc));
    }
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int i = 0; i < columns; ++i) names << QString::fromUtf8(sqlite3_column_name(statement, i));
    Recordset::Builder rows(std::move(names));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) addSqliteCell(rows, statement, i);
    }
    if (rc != SQLITE_DONE) fail(sqliteFailure(db, sqlite3_extended_errcode(db)));
    // A statement without a result set gives a closed, empty record set, as through the driver.
    return columns == 0 ? Recordset() : rows.finish();
}

QByteArray Connection::postgresStatement(pg_conn* pg, const QString& sql) {
    const auto it = postgresStatements_.constFind(sql);
    if (it != postgresStatements_.constEnd()) return *it;
    if (postgresStatements_.size() >= kStatementCacheLimit) {
        for (const QByteArray& name : std::as_const(postgresStatements_)) PQclear(PQexec(pg, "DEALLOCATE " + name));
        postgresStatements_.clear();
    }
    const QByteArray name = "vantrel_statement_" + QByteArray::number(++postgresStatementCount_);
    PGresult* result = PQprepare(pg, name.constData(), numberedPlaceholders(sql).constData(), 0, nullptr);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        const QSqlError error = postgresError(pg, result);
        PQclear(result);
        fail(error);
    }
    PQclear(result);
    postgresStatements_.insert(sql, name);
    return name;
}

Recordset Connection::queryPostgres(pg_conn* pg, const QString& sql, const QVariantList& params) {
    // A statement run through the driver leaves its end on the connection until the next one: the
    // driver drops it before it sends, and so does this.
    while (PGresult* left = PQgetResult(pg)) PQclear(left);
    int sent;
    if (params.isEmpty()) {
        sent = PQsendQuery(pg, sql.toUtf8().constData());
    } else {
        const QByteArray name = postgresStatement(pg, sql);
        std::vector<QByteArray> data(params.size());
        std::vector<const char*> values(params.size());
        std::vector<int> lengths(params.size()), formats(params.size());
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant v = bindable(params.at(i));
            if (v.isNull()) continue;
            const bool bytes = v.typeId() == QMetaType::QByteArray;
            data[i] = bytes ? v.toByteArray() : v.toString().toUtf8();
            values[i] = data[i].constData();
            lengths[i] = static_cast<int>(data[i].size());
            formats[i] = bytes ? 1 : 0;
        }
        sent = PQsendQueryPrepared(pg, name.constData(), static_cast<int>(params.size()), values.data(), lengths.data(),
                                   formats.data(), 0);
    }
    if (!sent) fail(postgresError(pg, nullptr));
    PQsetSingleRowMode(pg);

    // Only the first statement's result counts, as through the driver; the rest are read and dropped.
    std::optional<Recordset::Builder> rows;
    std::vector<PostgresColumn> columns;
    Recordset rs;
    std::optional<QSqlError> error;
    bool first = true;
    while (PGresult* result = PQgetResult(pg)) {
        try {
            const ExecStatusType status = PQresultStatus(result);
            if (!first) {
            } else if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
                if (!rows) {
                    QStringList names;
                    for (int c = 0; c < PQnfields(result); ++c) {
                        names << QString::fromUtf8(PQfname(result, c));
                        columns.push_back(postgresColumn(PQftype(result, c)));
                    }
                    rows.emplace(std::move(names));
                }
                const int count = PQntuples(result);
                const int width = static_cast<int>(columns.size());
                for (int row = 0; row < count; ++row) {
                    for (int c = 0; c < width; ++c) {
                        if (PQgetisnull(result, row, c)) {
                            rows->addNull(columns[c].nullType);
                        } else {
                            addPostgresCell(*rows, columns[c], PQgetvalue(result, row, c), PQgetlength(result, row, c));
                        }
                    }
                }
                if (status == PGRES_TUPLES_OK) {
                    rs = rows->finish();
                    first = false;
                }
            } else {
                if (status != PGRES_COMMAND_OK) error = postgresError(pg, result);
                first = false;
            }
        } catch (...) {
            PQclear(result);
            while (PGresult* rest = PQgetResult(pg)) PQclear(rest);
            throw;
        }
        PQclear(result);
    }
    if (error) fail(*error);
    return rs;
}

void Connection::tellObserver(const QString& sql, const QVariantList& params, bool raw) const {
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound << bindable(v);
    observer_->sent(sql, bound, raw);
}

Recordset Connection::query(const QString& sql, const QVariantList& params) {
    errors_.clear();
    if (observer_) tellObserver(sql, params, false);
    if (dialect_ == Dialect::SQLite) {
        requireOpen();
        if (sqlite3* db = sqliteHandle(name_)) return querySqlite(db, sql, params);
    } else if (dialect_ == Dialect::PostgreSQL) {
        requireOpen();
        if (PGconn* pg = postgresHandle(name_)) return queryPostgres(pg, sql, params);
    }
    std::unique_ptr<QSqlQuery> holder;
    QSqlQuery& q = run(sql, params, holder);
    Recordset rs;
    if (q.isSelect()) {
        const QSqlRecord record = q.record();
        QStringList names;
        names.reserve(record.count());
        for (int i = 0; i < record.count(); ++i) names << record.fieldName(i);
        const int columns = static_cast<int>(names.size());
        Recordset::Builder rows(std::move(names));
        while (q.next()) {
            for (int i = 0; i < columns; ++i) rows.add(q.value(i));
        }
        if (q.lastError().isValid()) {
            const QSqlError error = q.lastError();
            q.finish();
            fail(error);
        }
        rs = rows.finish();
    }
    // Releases the statement so that SQLite holds no read lock between calls.
    q.finish();
    return rs;
}

qint64 Connection::execute(const QString& sql, const QVariantList& params) {
    errors_.clear();
    if (observer_) tellObserver(sql, params, false);
    std::unique_ptr<QSqlQuery> holder;
    QSqlQuery& q = run(sql, params, holder);
    const qint64 affected = q.numRowsAffected();
    q.finish();
    return affected;
}

qint64 Connection::insertReturningKey(const QString& insertSql, const QVariantList& params, const QString& keyColumn) {
    Recordset rs = query(insertSql + QStringLiteral(" RETURNING ") + keyColumn, params);
    if (!rs.isOpen() || rs.isEmpty()) {
        throw DbError(Error::kGenericFailure, QStringLiteral("The insert reported no new key."));
    }
    return rs.at(0, 0).toLongLong();
}

void Connection::executeRaw(const QString& sql) {
    errors_.clear();
    runRaw(sql);
}

void Connection::runRaw(const QString& sql) {
    requireOpen();
    if (observer_) tellObserver(sql, {}, true);
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.exec(sql)) fail(q.lastError());
}

// The outermost level is the engine's transaction; inner levels are savepoints, so an inner
// change that fails is undone alone and the outer one goes on.
void Connection::begin() {
    requireOpen();
    if (depth_ == 0) {
        // IMMEDIATE takes the write lock at once, so two writers wait for each other instead of
        // failing on a lock upgrade.
        conflict_.clear();
        runRaw(dialect_ == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        ++OpenTransactionCount();
    } else {
        runRaw(QStringLiteral("SAVEPOINT vantrel_%1").arg(depth_));
    }
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) return;
    --depth_;
    if (depth_ == 0) --OpenTransactionCount();
    runRaw(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    --depth_;
    if (depth_ == 0) --OpenTransactionCount();
    if (!isOpen()) return;
    if (depth_ == 0) {
        runRaw(QStringLiteral("ROLLBACK"));
    } else {
        runRaw(QStringLiteral("ROLLBACK TO SAVEPOINT vantrel_%1").arg(depth_));
        runRaw(QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
    }
}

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
