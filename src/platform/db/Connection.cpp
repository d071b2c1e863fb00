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
#include <sqlite3.h>

#include "platform/db/ConnectionString.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"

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
void requireTables(const Recordset& tables, const QStringList& required, const QString& database) {
    QSet<QString> present;
    for (qsizetype row = 0; row < tables.recordCount(); ++row) present.insert(tables.at(row, 0).toString().toLower());
    QStringList missing;
    for (const QString& table : required) {
        if (!present.contains(table.toLower())) missing << table;
    }
    if (missing.isEmpty()) return;
    if (missing.size() == required.size()) refuse(database, QStringLiteral("it holds none of the Vantrel tables."));
    if (missing.size() == 1) refuse(database, QStringLiteral("the table %1 is missing.").arg(missing.first()));
    refuse(database, QStringLiteral("the tables %1 are missing.").arg(missing.join(QStringLiteral(", "))));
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

}  // namespace

Connection::Connection() : name_(nextConnectionName()) {}

Connection::~Connection() { close(); }

void Connection::open(const QString& connectionString, const QString& baseFolder, const QStringList& requiredTables) {
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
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
            db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        }
        if (!db.open()) {
            const QSqlError error = db.lastError();
            const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
            giveUp(QStringLiteral("Unable to open the database: %1").arg(text.trimmed()));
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
    statements_.clear();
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
    if (!numeric && !error.nativeErrorCode().isEmpty()) text += QStringLiteral(" (%1)").arg(error.nativeErrorCode());
    throw DbError(numeric ? number : Error::kGenericFailure, text);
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

QVariant columnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                          sqlite3_column_bytes(statement, column)));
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
            throw DbError(sqlite3_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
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
        if (rc != SQLITE_OK) throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int i = 0; i < columns; ++i) names << QString::fromUtf8(sqlite3_column_name(statement, i));
    QVector<QVariant> cells;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) cells.append(columnValue(statement, i));
    }
    if (rc != SQLITE_DONE) throw DbError(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    // A statement without a result set gives a closed, empty record set, as through the driver.
    return columns == 0 ? Recordset() : Recordset::fromCells(std::move(names), std::move(cells));
}

Recordset Connection::query(const QString& sql, const QVariantList& params) {
    if (dialect_ == Dialect::SQLite) {
        requireOpen();
        if (sqlite3* db = sqliteHandle(name_)) return querySqlite(db, sql, params);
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
        QVector<QVariant> cells;
        while (q.next()) {
            for (int i = 0; i < columns; ++i) cells.append(q.value(i));
        }
        if (q.lastError().isValid()) {
            const QSqlError error = q.lastError();
            q.finish();
            fail(error);
        }
        rs = Recordset::fromCells(std::move(names), std::move(cells));
    }
    // Releases the statement so that SQLite holds no read lock between calls.
    q.finish();
    return rs;
}

qint64 Connection::execute(const QString& sql, const QVariantList& params) {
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
    requireOpen();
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
        executeRaw(dialect_ == Dialect::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        executeRaw(QStringLiteral("SAVEPOINT vantrel_%1").arg(depth_));
    }
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) return;
    --depth_;
    executeRaw(depth_ == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    --depth_;
    if (!isOpen()) return;
    if (depth_ == 0) {
        executeRaw(QStringLiteral("ROLLBACK"));
    } else {
        executeRaw(QStringLiteral("ROLLBACK TO SAVEPOINT vantrel_%1").arg(depth_));
        executeRaw(QStringLiteral("RELEASE SAVEPOINT vantrel_%1").arg(depth_));
    }
}

}  // namespace vantrel::db
