#include <libpq-fe.h>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionParts.h"
#include "platform/db/DbError.h"

namespace vantrel::db {

namespace {

bool isRead(const QString& sql) { return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive); }

// Leaves pipeline mode however a flight ends, with every result of it read, so that the next
// statement finds the connection idle.
class Pipeline {
public:
    explicit Pipeline(PGconn* pg) : pg_(pg) {}
    ~Pipeline() {
        if (PQpipelineStatus(pg_) == PQ_PIPELINE_OFF) return;
        for (int nulls = 0; PQstatus(pg_) != CONNECTION_BAD && nulls < 2;) {
            PGresult* result = PQgetResult(pg_);
            if (!result) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (synced) break;
        }
        PQexitPipelineMode(pg_);
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

private:
    PGconn* pg_;
};

}  // namespace

bool Connection::defers() const { return dialect_ == Dialect::PostgreSQL; }

bool Connection::transactionAborted() const { return pg_ && PQtransactionStatus(pg_) == PQTRANS_INERROR; }

bool Connection::transactionOpenOnServer() const {
    if (!pg_) return false;
    const PGTransactionStatusType status = PQtransactionStatus(pg_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

void Connection::owe() {
    if (depth_ == 0) return;
    if (owed_.beginPending) {
        owed_.beginPending = false;
        owed_.beginQueued = true;
        // The rules and their locks are built for read committed, whatever the server's default; a
        // setting of the session would not follow a pooler's next transaction to its server session.
        queueRaw(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    }
    for (std::size_t level = 0; level < owed_.savepoints.size(); ++level) {
        if (owed_.savepoints[level]) continue;
        owed_.savepoints[level] = true;
        queueRaw(QStringLiteral("SAVEPOINT vantrel_%1").arg(level + 1));
    }
}

void Connection::queueRaw(const QString& sql) { owed_.queued.push_back({sql, {}, true, primaryOnly_ > 0}); }

std::vector<Recordset> Connection::queryAll(const std::vector<Statement>& statements) {
    if (statements.empty()) return {};
    if (!defers()) {
        std::vector<Recordset> results;
        results.reserve(statements.size());
        for (const Statement& statement : statements) results.push_back(query(statement.sql, statement.params));
        return results;
    }
    return sendFlight(statements);
}

void Connection::executeLater(const QString& sql, const QVariantList& params) {
    if (depth_ == 0 || !defers()) {
        execute(sql, params);
        return;
    }
    requireOpen();
    owe();
    owed_.queued.push_back({sql, params, false, primaryOnly_ > 0});
}

std::vector<Recordset> Connection::sendFlight(const std::vector<Statement>& statements, qint64* affected) {
    std::vector<Recordset> results;
    if (depth_ > 0 && !owed_.beginPending && !owed_.beginQueued) {
        errors_.clear();
        requireOpen();
        // Never on another session: what the transaction wrote ended with the one it began on.
        if (sessionLost()) throw ConnectionLost(kConnectionLostNumber, kConnectionLostText);
        return flight(statements, affected);
    }
    // Whether it may be sent again on a new session: as its first statement that writes, or as
    // BEGIN for a transaction's first flight (unless it commits too).
    QString command = statements.empty() ? QString() : statements.front().sql;
    for (const Statement& statement : statements) {
        if (!isRead(statement.sql)) {
            command = statement.sql;
            break;
        }
    }
    if (depth_ > 0) {
        const bool commits = statements.empty() && !owed_.queued.empty() && owed_.queued.back().sql == QLatin1String("COMMIT");
        command = commits ? QStringLiteral("COMMIT") : QStringLiteral("BEGIN");
    }
    const Owed before = owed_;
    asCommand(command, [&] {
        owed_ = before;
        results = flight(statements, affected);
    });
    return results;
}

std::vector<Recordset> Connection::flight(const std::vector<Statement>& statements, qint64* affected) {
    PGconn* pg = pg_;
    owe();
    std::vector<Queued> items = std::move(owed_.queued);
    owed_.queued.clear();
    owed_.beginQueued = false;
    if (!transactionOpenOnServer()) oweSettings(items);
    const std::size_t firstStatement = items.size();
    for (const Statement& statement : statements) items.push_back({statement.sql, statement.params, false, primaryOnly_ > 0});
    std::vector<Recordset> results;
    if (items.empty()) return results;
    if (observer_) {
        for (const Queued& item : items) tellObserver(item.sql, item.params, item.raw);
    }
    if (items.size() == 1) {
        results.push_back(queryPostgres(pg, items.front().sql, items.front().params, affected));
        return results;
    }

    std::optional<QSqlError> failure;
    std::size_t failed = 0;
    {
        while (PGresult* left = PQgetResult(pg)) PQclear(left);
        if (!PQenterPipelineMode(pg)) fail(postgresError(pg, nullptr));
        const Pipeline pipeline(pg);
        for (const Queued& item : items) {
            if (!sendPostgres(pg, item.sql, item.params, true)) fail(postgresError(pg, nullptr));
        }
        if (!PQpipelineSync(pg)) fail(postgresError(pg, nullptr));
        results.reserve(statements.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool answers = i >= firstStatement;
            if (answers) PQsetSingleRowMode(pg);
            std::optional<QSqlError> error;
            qint64 touched = -1;
            Recordset rs = readPostgres(pg, &touched, error);
            if (error && !failure) {
                failure = error;
                failed = i;
            }
            if (answers) {
                results.push_back(std::move(rs));
                if (affected && i + 1 == items.size()) *affected = touched;
            }
            if (PQstatus(pg) == CONNECTION_BAD) {
                // The statements that did not answer failed with the connection; once the last has
                // answered, the loss is the next command's to find.
                if (!failure && i + 1 < items.size()) {
                    failure = postgresError(pg, nullptr);
                    failed = i + 1;
                }
                break;
            }
        }
    }
    if (failure) {
        // A level whose SAVEPOINT the server skipped after the failure has none to roll back to.
        for (std::size_t i = failed + 1; i < items.size(); ++i) {
            static const QString savepoint = QStringLiteral("SAVEPOINT vantrel_");
            if (!items[i].raw || !items[i].sql.startsWith(savepoint)) continue;
            const std::size_t level = items[i].sql.mid(savepoint.size()).toULongLong() - 1;
            if (level < owed_.savepoints.size()) owed_.savepoints[level] = false;
        }
        // The failing statement's own words, as it would have been told alone.
        const int primaryOnly = primaryOnly_;
        primaryOnly_ = items[failed].primaryOnly ? 1 : 0;
        try {
            fail(*failure);
        } catch (const DbError& e) {
            primaryOnly_ = primaryOnly;
            if (depth_ > 0) owed_.abortedBy = e;
            throw;
        }
    }
    return results;
}

}  // namespace vantrel::db
