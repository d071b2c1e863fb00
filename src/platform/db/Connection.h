#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

class QSqlQuery;
class QSqlError;
struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace vantrel::db {

enum class Dialect { None, SQLite, PostgreSQL };

// A statement with its values, one of several sent together.
struct Statement {
    QString sql;
    QVariantList params;
};

// Told, between the steps of a copy of a SQLite database, how far it has come.
class CopyProgress {
public:
    virtual ~CopyProgress() = default;
    // Returns false to stop the copy, where it may still stop.
    virtual bool copied(qint64 pages, qint64 total) = 0;
    // Another program wrote to the source meanwhile: the copy goes on from its first page again.
    virtual void startedAgain() {}
    // The copy begins to write a database in place: from here on it is not stopped.
    virtual void writing() {}
};

// Told of each statement a connection sends, with its values as they are bound: the benchmarks
// replay what an operation sent straight through the engine's own client library.
class StatementObserver {
public:
    virtual ~StatementObserver() = default;
    // raw: sent as it stands, without preparing it (transaction control, scripts).
    virtual void sent(const QString& sql, const QVariantList& boundValues, bool raw) = 0;
};

// One database connection opened from a "Key=Value;" connection string:
//   Provider=SQLite; Data Source=(file);                 relative paths resolve against the base folder
//   Provider=PostgreSQL; Server=; Port=; Database=; User ID=; Password=;
// Values always enter statements as bound parameters ("?" placeholders). Errors are thrown as DbError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection; throws DbError when it cannot. Never creates a database file.
    // With requiredTables, a database that lacks any of them is refused before anything is
    // written to it (a SQLite file stays byte for byte as it was).
    void open(const QString& connectionString, const QString& baseFolder, const QStringList& requiredTables = {});
    // Reads made once the engine is known, that need no answer of the opening's own.
    using OpeningReads = std::function<std::vector<Statement>(const Connection&)>;
    // Opens as above, then runs alongside's reads and returns their results in order: on PostgreSQL
    // in the flight of the opening's own read, on SQLite once the database is open. A failure of one
    // of them is thrown as query would throw it, after the opening's own refusals.
    std::vector<Recordset> open(const QString& connectionString, const QString& baseFolder, const QStringList& requiredTables,
                                const OpeningReads& alongside);
    void close();
    // Opened and not closed since. A PostgreSQL session the server ended meanwhile still counts as
    // open: the next command outside a transaction opens it again, once, before it runs; inside a
    // transaction every statement throws ConnectionLost until the outermost level rolls back.
    bool isOpen() const;
    int state() const { return isOpen() ? 1 : 0; }  // 0 closed, 1 open

    // The Provider value of the string the connection was opened with, trimmed and upper-cased.
    QString provider() const { return provider_; }
    Dialect dialect() const { return dialect_; }

    // Runs a statement and returns every row, detached. A statement without a result set gives
    // a closed, empty record set.
    Recordset query(const QString& sql, const QVariantList& params = {});
    // Runs a statement; returns the number of rows it touched (-1 when the engine does not say).
    qint64 execute(const QString& sql, const QVariantList& params = {});
    // Runs an INSERT and returns the generated key that the insert itself reports.
    qint64 insertReturningKey(const QString& insertSql, const QVariantList& params, const QString& keyColumn);
    // Runs statements that need no answer of each other, sent together (PostgreSQL: in one flight;
    // SQLite: one after another, as query runs them), and returns their results in order. The first
    // that fails throws what query would have thrown for it, and those after it have no effect.
    // Outside a transaction they are one command of their own.
    std::vector<Recordset> queryAll(const std::vector<Statement>& statements);
    // A write whose result nobody reads. Inside a transaction on PostgreSQL it is queued and sent
    // with the next statement that needs an answer, or with the COMMIT; its failure is thrown from
    // there, as execute would have thrown it. Otherwise it runs at once, as execute.
    void executeLater(const QString& sql, const QVariantList& params = {});
    // Runs a statement text as it stands, without preparing it (schema scripts).
    void executeRaw(const QString& sql);

    // Transactions nest: the outermost is the engine's transaction, inner ones are savepoints.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    // Whether the server ended a statement of the open transaction as a deadlock or a
    // serialization failure, also one an inner level caught: the transaction must run again whole.
    bool transactionConflicted() const { return !conflict_.isEmpty(); }
    // The engine's entries of that statement.
    const QVector<DbErrorEntry>& conflictErrors() const { return conflict_; }

    // Rows the open transaction has locked, by a name the caller gives each: the engine holds such a
    // lock until the transaction ends or the savepoint it was taken in is rolled back, and so does
    // this list, so that a row need not be locked twice in one transaction. Outside a transaction
    // nothing is held.
    bool holdsRowLock(const QString& row) const { return depth_ > 0 && rowLocks_.contains(row); }
    void heldRowLock(const QString& row);
    // The held rows whose names begin so, once the transaction itself deleted them.
    void forgetRowLocks(const QString& prefix);

    // nullptr: none (the default).
    void setObserver(StatementObserver* observer) { observer_ = observer; }

    // The engine's error entries of the most recent statement that failed; emptied when the next
    // statement starts (a rollback after the failure keeps them). Empty after a failure that came
    // before any statement ran, such as a closed connection.
    const QVector<DbErrorEntry>& errors() const { return errors_; }

    // While one lives, a statement that fails reports only the engine's primary message, in the
    // error and in errors(): the detail some engines add quotes the row, which may hold a password.
    class PrimaryMessageOnly {
    public:
        explicit PrimaryMessageOnly(Connection& connection) : connection_(connection) { ++connection_.primaryOnly_; }
        ~PrimaryMessageOnly() { --connection_.primaryOnly_; }
        PrimaryMessageOnly(const PrimaryMessageOnly&) = delete;
        PrimaryMessageOnly& operator=(const PrimaryMessageOnly&) = delete;

    private:
        Connection& connection_;
    };

    // What an engine reports of a failure.
    struct Failure {
        int number;
        QString description;  // the whole text
        QString primary;      // the primary message alone
        QString sqlState;
    };
    // SQLite only (DbError otherwise). The database file the connection has open.
    QString databaseFile() const;
    // Writes a consistent copy of the database as it stands at one moment, while other connections
    // go on writing, into a new file that then takes the target's name in one step: an existing
    // target is replaced whole or not at all. The copy is a file of its own (no write-ahead log).
    // With progress, the copy goes step by step; false when progress stopped it (nothing is left).
    bool backupTo(const QString& targetPath, CopyProgress* progress = nullptr);
    // Replaces the whole database with the one in sourcePath (opened read-only), as one write
    // through this connection: other connections read the new rows from their next statement on
    // and go on writing. A failure changes nothing. Once begun it is not stopped.
    void restoreFrom(const QString& sourcePath, CopyProgress* progress = nullptr);

private:
    QSqlQuery& prepared(const QString& sql);
    QSqlQuery& run(const QString& sql, const QVariantList& params, std::unique_ptr<QSqlQuery>& holder);
    QVariant bindable(const QVariant& value) const;
    [[noreturn]] void fail(const QSqlError& error) const;
    [[noreturn]] void fail(const Failure& failure) const;
    void runRaw(const QString& sql);
    void requireOpen() const;
    // The server session. PostgreSQL's can end under the program (a restart, a termination, an idle
    // timeout); SQLite's never does.
    bool sessionLost() const;
    // Also what the server sent while the program was idle: the reason it ended the session.
    bool serverEndedSession();
    // Throws ConnectionLost when the session cannot be opened again.
    void reopenSession();
    // Hears what the server says outside a statement: its last words before it ends the session.
    void watchSession();
    // Opens a server session from the kept start-up parameters: the session, or nullptr with the
    // client library's words in why.
    pg_conn* connectPostgres(QString& why);
    // Takes the session opened: what it reports of itself instead of being asked.
    void adoptSession(pg_conn* pg);
    bool serverEnding_ = false;
    // Runs work, which sends sql: outside a transaction as a command of its own, on a session opened
    // again first when the server ended it, and once more when the server ended it before or while
    // the statement ran without committing it, or ended it as a conflict; inside one, as a
    // statement of the open transaction, never on another session.
    void asCommand(const QString& sql, const std::function<void()>& work);
    // SQLite: every commit of the connection is refused once its file is no longer the one at the
    // path it opened (SqliteMoved.cpp).
    void refuseWritesToMovedFile();
    void requireUnmoved() const;
    void tellObserver(const QString& sql, const QVariantList& params, bool raw) const;

    QString name_;
    QString provider_;
    Dialect dialect_ = Dialect::None;
    int depth_ = 0;
    QHash<QString, int> rowLocks_;  // row -> the transaction level that locked it
    int primaryOnly_ = 0;
    mutable QVector<DbErrorEntry> conflict_;
    StatementObserver* observer_ = nullptr;
    mutable QVector<DbErrorEntry> errors_;
    sqlite3* watchedSqlite_ = nullptr;
    mutable bool sqliteFileMoved_ = false;  // the last commit was refused for it
    QHash<QString, std::shared_ptr<QSqlQuery>> statements_;
    QHash<QString, sqlite3_stmt*> sqliteStatements_;
    Recordset querySqlite(sqlite3* db, const QString& sql, const QVariantList& params);
    Recordset queryOnce(const QString& sql, const QVariantList& params);
    void finalizeSqliteStatements();
    pg_conn* pg_ = nullptr;
    QList<QPair<QByteArray, QByteArray>> postgresStart_;  // the start-up keywords and values, for a reopen
    bool dateStyleOwed_ = false;  // the server's DateStyle is not ISO: SET goes with the next flight
    QHash<QString, QByteArray> postgresTexts_;  // statement text to the text with numbered placeholders
    // With affected, the number of rows a statement without result rows touched.
    Recordset queryPostgres(pg_conn* pg, const QString& sql, const QVariantList& params, qint64* affected = nullptr);
    // Sends a statement without reading its results; extended: through the extended protocol
    // even without values, as a pipeline needs. False when it could not be sent.
    bool sendPostgres(pg_conn* pg, const QString& sql, const QVariantList& params, bool extended);

    // PostgreSQL through the client library: transaction control travels with the statements, and
    // writes whose results nobody reads wait for the next statement that needs an answer.
    bool defers() const;
    struct Queued {
        QString sql;
        QVariantList params;
        bool raw = false;          // transaction control
        bool primaryOnly = false;  // queued while a PrimaryMessageOnly lived
    };
    struct Owed {
        std::vector<Queued> queued;
        bool beginPending = false;  // the transaction has sent nothing: BEGIN goes with its first statement
        bool beginQueued = false;   // BEGIN waits in queued: the next flight is the transaction's first
        std::vector<bool> savepoints;  // each inner level's: whether its SAVEPOINT was queued or sent
        std::optional<DbError> abortedBy;  // the failure that left the server's transaction aborted
    } owed_;
    // Queues what the open levels owe before a statement of theirs: BEGIN, and each SAVEPOINT.
    void owe();
    void queueRaw(const QString& sql);
    // Puts the session's settings that its start-up could not carry, when any are owed, outside a
    // transaction: as the first items of a flight.
    void oweSettings(std::vector<Queued>& items);
    // Sends what is queued and the statements in one flight; their results in order (affected: the
    // rows the last touched). Outside a transaction, and as a transaction's first flight, a command
    // of its own (asCommand); inside one, part of it.
    std::vector<Recordset> sendFlight(const std::vector<Statement>& statements, qint64* affected = nullptr);
    std::vector<Recordset> flight(const std::vector<Statement>& statements, qint64* affected);
    // The server holds a transaction of the session open, also one a failure aborted.
    bool transactionOpenOnServer() const;
    bool transactionAborted() const;
    const QByteArray& postgresText(const QString& sql);
};

// Checks a SQLite file without writing to it or beside it: a SQLite header, a passing integrity
// check and the required tables (compared without regard to case). Throws ForeignDatabase saying
// why the file is refused.
void checkSqliteFile(const QString& path, const QStringList& requiredTables);
// A consistent copy of a SQLite file, opened read-only, written as Connection::backupTo writes.
bool copySqliteFile(const QString& sourcePath, const QString& targetPath, CopyProgress* progress = nullptr);
// The name of the one piece a copy onto targetPath writes before it takes the target's name.
QString copyPieceName(const QString& targetPath);

// What a SQLite database holds, as the programs read it.
struct SqliteLayout {
    QString encoding;  // "UTF-8", "UTF-16le" or "UTF-16be"
    int pageSize = 0;
    QHash<QString, QString> kinds;         // lower-cased name of each table, view, trigger and index: its kind
    QHash<QString, QString> names;         // lower-cased name: the name as stored
    QHash<QString, QStringList> columns;   // lower-cased table name: its columns
};
// Read from a file without writing to it or beside it.
SqliteLayout readSqliteLayout(const QString& path);
// Of a database made in memory by a schema script.
SqliteLayout sqliteLayoutOfScript(const QString& script);
// Rewrites a SQLite file that nothing else holds with pages of another size.
void setSqlitePageSize(const QString& path, int pageSize);

// Rolls back unless committed; for changes of several statements that must not half-happen.
class Transaction {
public:
    explicit Transaction(Connection& connection) : connection_(connection) { connection_.begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                connection_.rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        done_ = true;
        connection_.commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace vantrel::db
