#include "platform/db/Connection.h"

#include <QAtomicInteger>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtGlobal>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QThread>
#include <libpq-fe.h>
#include <sqlite3.h>

#include "platform/core/OpenTransactions.h"
#include "platform/db/ConnectionParts.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/TextFold.h"

namespace vantrel::db {

namespace {

QString nextConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("vantrel-connection-%1").arg(++counter);
}

// The tables the database holds, read without writing anything. On PostgreSQL from the catalog,
// which lists tables whatever the user's rights on them: a missing right is the engine's to report.
Statement tableNamesRead(Dialect dialect) {
    return {dialect == Dialect::SQLite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")
                                       : QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                                                        "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                                        "WHERE c.relkind IN ('r', 'p', 'v') "
                                                        "AND n.nspname = ANY (current_schemas(false))"),
            {}};
}

Recordset tableNames(Connection& connection) { return connection.query(tableNamesRead(connection.dialect()).sql); }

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

}  // namespace

QString notOurs(const QString& database, const QString& reason) {
    return QStringLiteral("%1 is not a Vantrel database: %2").arg(database, reason);
}

void refuse(const QString& database, const QString& reason) {
    throw ForeignDatabase(kCannotOpen, notOurs(database, reason));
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

Connection::Connection() : name_(nextConnectionName()) { settleTimeZone(); }

Connection::~Connection() { close(); }

void Connection::open(const QString& connectionString, const QString& baseFolder, const QStringList& requiredTables) {
    open(connectionString, baseFolder, requiredTables, {});
}

std::vector<Recordset> Connection::open(const QString& connectionString, const QString& baseFolder,
                                        const QStringList& requiredTables, const OpeningReads& alongside) {
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    if (cs.unclosedQuote()) badString(cs.problem({}, {}));
    const QString provider = cs.provider();
    Dialect dialect = Dialect::None;
    if (provider == QLatin1String("SQLITE")) {
        dialect = Dialect::SQLite;
    } else if (provider == QLatin1String("POSTGRESQL")) {
        dialect = Dialect::PostgreSQL;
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
    const QList<QPair<QByteArray, QByteArray>> postgresStart =
        dialect == Dialect::PostgreSQL ? postgresParameters(cs, baseFolder) : QList<QPair<QByteArray, QByteArray>>();
    const QString driver = QStringLiteral("QSQLITE");
    if (dialect == Dialect::SQLite && !QSqlDatabase::isDriverAvailable(driver)) {
        throw DbError(kProviderNotFound, QStringLiteral("The database driver %1 is not installed.").arg(driver));
    }

    QString database;  // the database as the messages name it
    QString sqlitePath;
    if (dialect == Dialect::PostgreSQL) {
        database = QStringLiteral("The database %1 on %2")
                       .arg(cs.value(QStringLiteral("database")), cs.value(QStringLiteral("server")));
        // Straight through the client library: the session's settings go with its start-up and
        // its parameters come back with the log-in, so opening asks the server nothing more.
        postgresStart_ = postgresStart;
        QString text;
        PGconn* pg = connectPostgres(text);
        if (!pg) {
            postgresStart_.clear();
            if (isNoFreeConnection(text)) throw NoFreeConnection(kNoFreeConnectionNumber, kNoFreeConnectionText);
            // The server's or the client library's own reason (authentication, TLS) is for the user.
            throw OpenRefused(kCannotOpen, QStringLiteral("Unable to open the database: %1").arg(withoutSeverity(text).trimmed()));
        }
        adoptSession(pg);
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        const auto giveUp = [&](const QString& why, bool foreign = false) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            if (foreign) throw ForeignDatabase(kCannotOpen, why);
            throw DbError(kCannotOpen, why);
        };
        const QString source = cs.value(QStringLiteral("data source"));
        if (source.trimmed().isEmpty()) giveUp(QStringLiteral("The connection string names no Data Source."));
        const QString path = QDir(baseFolder).absoluteFilePath(source.trimmed());
        // Opening must never create an empty database in place of a missing one.
        const QFileInfo file(path);
        if (const QString why = sqliteUnreachable(path); !why.isEmpty()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw OpenFailureToTell(kCannotOpen, why);
        }
        if (!file.isFile()) giveUp(QStringLiteral("The database file %1 does not exist.").arg(path));
        sqlitePath = path;
        database = QStringLiteral("The file %1").arg(path);
        if (!requiredTables.isEmpty() && file.size() == 0) giveUp(notOurs(database, QStringLiteral("it is empty.")), true);
        db.setDatabaseName(path);
        // The driver sets this timeout as soon as the file is open, before any statement.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
            const QString why = QStringLiteral("Unable to open the database: %1").arg(withoutSeverity(text).trimmed());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw DbError(kCannotOpen, why);
        }
    }
    provider_ = provider;
    dialect_ = dialect;
    std::vector<Recordset> results;
    try {
        // Told before anything is typed, not at the first save.
        if (dialect == Dialect::SQLite) {
            if (const QString why = sqliteUnwritable(sqliteHandle(name_), sqlitePath); !why.isEmpty()) {
                throw OpenFailureToTell(kCannotOpen, why);
            }
        }
        // Nothing is written before the tables are known to be there.
        Recordset tables;
        std::vector<Statement> reads = alongside ? alongside(*this) : std::vector<Statement>();
        try {
            if (dialect == Dialect::PostgreSQL && !reads.empty()) {
                // The catalog reads answer whatever the database holds: they travel with the tables'.
                reads.insert(reads.begin(), tableNamesRead(dialect));
                try {
                    results = queryAll(reads);
                    tables = std::move(results.front());
                    results.erase(results.begin());
                } catch (const ConnectionLost&) {
                    throw;
                } catch (const DbError&) {
                    // Which of them failed is told as each alone tells it.
                    reads.erase(reads.begin());
                    results.clear();
                    tables = tableNames(*this);
                }
            } else {
                tables = tableNames(*this);
            }
        } catch (const ConnectionLost& e) {
            // A pooler lets the program log in and then finds no server connection for it, or ends
            // the session before its first statement is answered.
            throw NoFreeConnection(kNoFreeConnectionNumber,
                                   e.number() == kNoFreeConnectionNumber ? kNoFreeConnectionText : kEndedAtOpeningText);
        } catch (const DbError& e) {
            if (dialect == Dialect::SQLite && (e.number() & 0xff) == SQLITE_NOTADB) {
                refuse(database, QStringLiteral("it is not a SQLite database file."));
            }
            if (dialect == Dialect::SQLite) {
                if (const QString why = sqliteDiskProblem(e.number(), sqlitePath); !why.isEmpty()) throw OpenFailureToTell(kCannotOpen, why);
            }
            throw DbError(kCannotOpen, QStringLiteral("Unable to open the database: %1").arg(e.description()));
        }
        requireTables(tables, requiredTables, database);
        if (dialect == Dialect::SQLite) {
            if (!RegisterTextFold(sqliteHandle(name_))) {
                throw DbError(kCannotOpen, QStringLiteral("Unable to open the database: the letter-case folding could not be set up."));
            }
            refuseWritesToMovedFile();
            try {
                useWriteAheadLog(*this);
            } catch (const DbError& e) {
                if (const QString why = sqliteDiskProblem(e.number(), sqlitePath); !why.isEmpty()) throw OpenFailureToTell(kCannotOpen, why);
                throw DbError(kCannotOpen, QStringLiteral("Unable to open the database: %1").arg(e.description()));
            }
        }
        if (!reads.empty() && results.empty()) results = queryAll(reads);
    } catch (const DbError&) {
        close();
        throw;
    }
    return results;
}

void Connection::close() {
    finalizeSqliteStatements();
    statements_.clear();
    if (depth_ > 0) --OpenTransactionCount();
    depth_ = 0;
    owed_ = {};
    rowLocks_.clear();
    if (pg_) {
        PQfinish(pg_);
        pg_ = nullptr;
    }
    postgresStart_.clear();
    dateStyleOwed_ = false;
    postgresTexts_.clear();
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
    // Between a lost session and the next opened, without one.
    if (dialect_ == Dialect::PostgreSQL) return !postgresStart_.isEmpty();
    return dialect_ != Dialect::None && QSqlDatabase::contains(name_);
}

void Connection::requireOpen() const {
    if (!isOpen()) throw DbError(kCannotOpen, QStringLiteral("Operation is not allowed when the object is closed."));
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
    case QMetaType::QDateTime: {
        // Its own date and time, never through a zone: a local time the zone skipped is still the
        // wall time meant. No date is no value.
        const QDateTime when = value.toDateTime();
        if (!when.date().isValid() || !when.time().isValid()) return QVariant(QMetaType::fromType<QString>());
        return QVariant(when.date().toString(QStringLiteral("yyyy-MM-dd ")) + when.time().toString(QStringLiteral("HH:mm:ss")));
    }
    case QMetaType::QDate: {
        const QDate day = value.toDate();
        if (!day.isValid()) return QVariant(QMetaType::fromType<QString>());
        return QVariant(day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    }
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

void Connection::tellObserver(const QString& sql, const QVariantList& params, bool raw) const {
    QVariantList bound;
    bound.reserve(params.size());
    for (const QVariant& v : params) bound << bindable(v);
    observer_->sent(sql, bound, raw);
}

Recordset Connection::query(const QString& sql, const QVariantList& params) {
    if (defers()) return std::move(sendFlight({{sql, params}}).front());
    Recordset rs;
    asCommand(sql, [&] { rs = queryOnce(sql, params); });
    return rs;
}

Recordset Connection::queryOnce(const QString& sql, const QVariantList& params) {
    errors_.clear();
    if (observer_) tellObserver(sql, params, false);
    if (dialect_ == Dialect::SQLite) {
        if (sqlite3* db = sqliteHandle(name_)) return querySqlite(db, sql, params);
    } else if (dialect_ == Dialect::PostgreSQL) {
        return queryPostgres(pg_, sql, params);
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
    qint64 affected = -1;
    if (defers()) {
        sendFlight({{sql, params}}, &affected);
        return affected;
    }
    asCommand(sql, [&] {
        errors_.clear();
        if (observer_) tellObserver(sql, params, false);
        if (dialect_ == Dialect::PostgreSQL) {
            queryPostgres(pg_, sql, params, &affected);
            return;
        }
        std::unique_ptr<QSqlQuery> holder;
        QSqlQuery& q = run(sql, params, holder);
        affected = q.numRowsAffected();
        q.finish();
    });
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
    // What waits to be sent goes first, and with it the transaction's BEGIN and savepoints.
    if (depth_ > 0 && defers()) sendFlight({});
    asCommand(sql, [&] {
        errors_.clear();
        runRaw(sql);
    });
}

void Connection::runRaw(const QString& sql) {
    requireOpen();
    if (observer_) tellObserver(sql, {}, true);
    if (dialect_ == Dialect::PostgreSQL) {
        if (dateStyleOwed_ && !transactionOpenOnServer()) {
            std::vector<Queued> settings;
            oweSettings(settings);
            for (const Queued& setting : settings) queryPostgres(pg_, setting.sql, {});
        }
        queryPostgres(pg_, sql, {});
        return;
    }
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.exec(sql)) fail(q.lastError());
}

}  // namespace vantrel::db
