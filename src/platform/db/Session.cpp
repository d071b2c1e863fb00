#include <libpq-fe.h>
#include <poll.h>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionParts.h"
#include "platform/db/DbError.h"
#include "platform/db/RunTransaction.h"

namespace vantrel::db {

namespace {

// Whether a statement the server did not finish may be sent again on a new session: the server said
// it ended the session (57P0x: a shutdown, a termination, an idle timeout), so the statement's own
// transaction was rolled back; or the statement writes nothing whichever way it ended.
bool mayRunAgain(const QString& sql, const ConnectionLost& lost) {
    // A pool still full would keep it waiting as long again.
    if (lost.number() == kNoFreeConnectionNumber) return false;
    for (const DbErrorEntry& entry : lost.entries()) {
        if (entry.sqlState.startsWith(QLatin1String("57P"))) return true;
    }
    const QString start = sql.trimmed();
    return start.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           start.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
}

// The server's messages outside a statement. One of severity FATAL is its last before it ends the
// session; the others (notices) are nobody's business here, and the client library would print them.
void heardFromServer(void* ending, const PGresult* message) {
    const char* severity = PQresultErrorField(message, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0)) *static_cast<bool*>(ending) = true;
}

}  // namespace

void Connection::watchSession() {
    serverEnding_ = false;
    if (pg_) PQsetNoticeReceiver(pg_, heardFromServer, &serverEnding_);
}

PGconn* Connection::connectPostgres(QString& why) {
    std::vector<const char*> keywords, values;
    for (const auto& [keyword, value] : postgresStart_) {
        keywords.push_back(keyword.constData());
        values.push_back(value.constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* pg = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (!pg) {
        why = QStringLiteral("out of memory");
        return nullptr;
    }
    if (PQstatus(pg) != CONNECTION_OK) {
        why = QString::fromUtf8(PQerrorMessage(pg));
        PQfinish(pg);
        return nullptr;
    }
    return pg;
}

void Connection::adoptSession(PGconn* pg) {
    if (pg_) PQfinish(pg_);
    pg_ = pg;
    // The server reports its DateStyle with the log-in; values are read in the ISO form alone.
    const char* dateStyle = PQparameterStatus(pg, "DateStyle");
    dateStyleOwed_ = !dateStyle || qstrncmp(dateStyle, "ISO", 3) != 0;
    watchSession();
}

void Connection::oweSettings(std::vector<Queued>& items) {
    if (!dateStyleOwed_) return;
    dateStyleOwed_ = false;
    items.insert(items.begin(), Queued{QStringLiteral("SET DateStyle = 'ISO'"), {}, true, false});
}

bool Connection::sessionLost() const {
    if (dialect_ != Dialect::PostgreSQL) return false;
    return !pg_ || PQstatus(pg_) == CONNECTION_BAD;
}

bool Connection::serverEndedSession() {
    if (dialect_ != Dialect::PostgreSQL) return false;
    PGconn* pg = pg_;
    if (!pg || PQstatus(pg) == CONNECTION_BAD) return true;
    // An idle session has nothing to read unless the server has gone: its last words ("terminating
    // connection ...") and the end of the stream wait on the socket. Reading them costs no round trip.
    for (int reads = 0; reads < 4; ++reads) {
        pollfd socket{PQsocket(pg), POLLIN, 0};
        if (socket.fd < 0) return true;
        if (poll(&socket, 1, 0) <= 0) return false;
        if (!PQconsumeInput(pg)) return true;
        // Parses what was read: the server's last words reach heardFromServer.
        PQisBusy(pg);
        if (PQstatus(pg) == CONNECTION_BAD || serverEnding_) return true;
        while (PGnotify* note = PQnotifies(pg)) PQfreemem(note);
    }
    return PQstatus(pg) == CONNECTION_BAD || serverEnding_;
}

void Connection::reopenSession() {
    // The old session goes first: a server's or a pooler's limit counts it while it lives.
    PQfinish(pg_);
    pg_ = nullptr;
    QString text;
    PGconn* pg = connectPostgres(text);
    if (!pg) {
        // Still open, without a session: the next command outside a transaction tries again.
        if (isNoFreeConnection(text)) throw ConnectionLost(kNoFreeConnectionNumber, kNoFreeConnectionText);
        throw ConnectionLost(kConnectionLostNumber, kConnectionLostText);
    }
    adoptSession(pg);
}

void Connection::asCommand(const QString& sql, const std::function<void()>& work) {
    errors_.clear();
    requireOpen();
    // A transaction's first flight is a command of its own: nothing of the transaction is on the
    // server before it.
    if (depth_ > 0 && !owed_.beginPending && !owed_.beginQueued) {
        // Never on another session: what the transaction wrote ended with the one it began on.
        if (sessionLost()) throw ConnectionLost(kConnectionLostNumber, kConnectionLostText);
        work();
        return;
    }
    bool reopened = false;
    if (serverEndedSession()) {
        reopenSession();
        reopened = true;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const ConnectionLost& lost) {
            if (reopened || !mayRunAgain(sql, lost)) throw;
            reopenSession();
            reopened = true;
        } catch (const DbError& e) {
            // On its own the statement is its own transaction, which the server rolled back whole.
            // A transaction's conflict is run again whole, by whoever runs the transaction.
            if (!IsTransactionConflict(e) || depth_ > 0) throw;
            if (attempt >= kTransactionAttempts) {
                // The server's own report names its processes and the rows it waited on.
                QVector<DbErrorEntry> entries = e.entries();
                for (DbErrorEntry& entry : entries) entry.description = kConflictRefusal;
                errors_ = entries;
                throw DbError(e.number(), kConflictRefusal, entries);
            }
            PauseBeforeAttempt(attempt);
        }
    }
}

}  // namespace vantrel::db
