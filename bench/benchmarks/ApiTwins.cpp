/*
 * Runs SQL straight through libsqlite3 or libpq, the engine chosen by ApiTwin::open from the
 * connection string's provider. Each twin prepares a statement on its first run and keeps it under
 * its SQL text for the life of the twin. It binds the values and adds every value of every row
 * into the shared g_sink, so the compiler cannot drop the reads. runAndHold also keeps the rows
 * until the next run or the destructor. send serves replay: raw statements go through the engine's
 * one-shot execute call (on PostgreSQL also those without values), the rest through the prepared
 * path.
 */
#include "benchmarks/ApiTwins.h"

#include <QDir>
#include <QHash>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/db/ConnectionString.h"
#include "platform/db/TextFold.h"

namespace vantrel::bench {

namespace {

// What the reads add up to, so that no read can be left out by the compiler.
volatile quint64 g_sink = 0;

// The detail is trimmed because libpq's messages end in a newline; ("PQprepare", "syntax error\n")
// gives "PQprepare: syntax error".
std::runtime_error failure(const QString& what, const char* detail) {
    return std::runtime_error(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(detail).trimmed()).toStdString());
}

// Only these four integer types are bound as 64-bit integers; every other type except Double and
// QByteArray reaches bind's text branch.
bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

class SqliteTwin final : public ApiTwin {
public:
    // Opens read-write without SQLITE_OPEN_CREATE, so the file must already exist. sqlite3_open_v2
    // can hand back a handle even when it fails, and the message is copied into the exception
    // before sqlite3_close frees the handle that holds it.
    explicit SqliteTwin(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const std::runtime_error e = failure(QStringLiteral("sqlite3_open_v2"), sqlite3_errmsg(db_));
            sqlite3_close(db_);
            throw e;
        }
        // The product's connection writes beside this one.
        sqlite3_busy_timeout(db_, 15000);
        // The searches' statements fold letter case through the function the product registers.
        db::RegisterTextFold(db_);
    }
    // Every cached statement is finalized before sqlite3_close, which will not close a connection
    // that still has unfinalized statements.
    ~SqliteTwin() override {
        release();
        for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
        sqlite3_close(db_);
    }

    qint64 run(const QString& sql, const QVariantList& params) override { return execute(sql, params, false); }
    // SQLite hands rows over one at a time and has no whole result of its own to hold; the rows are
    // held as its whole-result interface (sqlite3_get_table, which binds no values) holds them: an
    // array of a pointer a cell, each value as text in a block of SQLite's allocator of its own.
    qint64 runAndHold(const QString& sql, const QVariantList& params) override { return execute(sql, params, true); }

private:
    // Raw statements run through sqlite3_exec with no callback, so any rows they return are not
    // read; the rest take execute's prepared, bound path.
    void send(const SentStatement& s) override {
        if (!s.raw) {
            execute(s.sql, s.values, false);
        } else if (sqlite3_exec(db_, s.sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            throw failure(s.sql, sqlite3_errmsg(db_));
        }
    }

    // sqlite3_free ignores the nullptr held for NULL cells; shrinking the vector gives back its
    // capacity too, so nothing of the last held result stays allocated.
    void release() {
        for (char* cell : held_) sqlite3_free(cell);
        held_.clear();
        held_.shrink_to_fit();
    }

    // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // which is needed because bytes and text are destroyed at the end of their branch, before the
    // statement is stepped.
    void bind(sqlite3_stmt* s, const QVariantList& params) {
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params.at(i);
            if (v.isNull()) {
                sqlite3_bind_null(s, i + 1);
            } else if (isWholeNumber(v)) {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(s, i + 1, v.toDouble());
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = v.toByteArray();
                sqlite3_bind_blob(s, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray text = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
    }

    // Integers count as they are, floats truncated, NULL as 1, and text and blobs as their address
    // plus length, which fetches each value without walking its bytes. A row (7, NULL, 2.9) adds 7
    // + 1 + 2 = 10.
    static quint64 readRow(sqlite3_stmt* s, int columns) {
        quint64 sum = 0;
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                sum += static_cast<quint64>(sqlite3_column_int64(s, c));
                break;
            case SQLITE_FLOAT:
                sum += static_cast<quint64>(sqlite3_column_double(s, c));
                break;
            case SQLITE_NULL:
                ++sum;
                break;
            case SQLITE_BLOB:
                sum += reinterpret_cast<quintptr>(sqlite3_column_blob(s, c)) + sqlite3_column_bytes(s, c);
                break;
            default:
                sum += reinterpret_cast<quintptr>(sqlite3_column_text(s, c)) + sqlite3_column_bytes(s, c);
            }
        }
        return sum;
    }

    // Copies each cell as text with its terminating zero (size + 1 bytes) into a block from
    // sqlite3_malloc; a NULL cell is held as nullptr. sqlite3_column_text is called before
    // sqlite3_column_bytes, so the length is that of the text form. Cells go row after row, with
    // no header row.
    void hold(sqlite3_stmt* s, int columns) {
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(s, c);
            char* copy = nullptr;
            if (text) {
                const int size = sqlite3_column_bytes(s, c);
                copy = static_cast<char*>(sqlite3_malloc(size + 1));
                if (!copy) throw std::bad_alloc();
                std::memcpy(copy, text, static_cast<std::size_t>(size) + 1);
            }
            held_.push_back(copy);
        }
    }

    // release comes first, so a plain run also frees what an earlier runAndHold kept. A write
    // returns no rows and counts 0.
    qint64 execute(const QString& sql, const QVariantList& params, bool holding) {
        release();
        sqlite3_stmt* s = statement(sql);
        bind(s, params);
        const int columns = sqlite3_column_count(s);
        quint64 sum = 0;
        qint64 rows = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++rows;
            if (holding) {
                hold(s, columns);
            } else {
                sum += readRow(s, columns);
            }
        }
        // The statement is reset and its bindings cleared before any throw, so the cached
        // statement can be stepped again on its next run even after a failed one.
        const bool done = rc == SQLITE_DONE;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (!done) throw failure(QStringLiteral("sqlite3_step"), sqlite3_errmsg(db_));
        g_sink = g_sink + sum;
        return rows;
    }

    // QHash::value gives nullptr when the SQL text is absent, and only then is it prepared. A
    // failed prepare caches nothing.
    sqlite3_stmt* statement(const QString& sql) {
        sqlite3_stmt* s = statements_.value(sql);
        if (s) return s;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &s, nullptr) != SQLITE_OK) {
            throw failure(QStringLiteral("sqlite3_prepare_v2"), sqlite3_errmsg(db_));
        }
        statements_.insert(sql, s);
        return s;
    }

    // Each twin opens its own connection; the product's connection is a different one.
    sqlite3* db_ = nullptr;
    // Prepared statements keyed by SQL text, finalized by the destructor.
    QHash<QString, sqlite3_stmt*> statements_;
    // Cells copied by hold, owned here and freed by release.
    std::vector<char*> held_;
};

// "?" placeholders become "$1", "$2", ...; quoted text and quoted names are left alone.
QByteArray numberedPlaceholders(const QString& sql, int& count) {
    // Works on the UTF-8 bytes: quotes and '?' are ASCII, and every byte of a multi-byte UTF-8
    // character is 0x80 or above, so none is mistaken for them. "a = ? AND b = '?'" gives "a = $1
    // AND b = '?'" with count 1.
    QByteArray out;
    char quote = 0;
    count = 0;
    for (const char ch : sql.toUtf8()) {
        if (quote) {
            if (ch == quote) quote = 0;  // a doubled quote closes and opens again
        } else if (ch == '\'' || ch == '"') {
            quote = ch;
        } else if (ch == '?') {
            out += '$' + QByteArray::number(++count);
            continue;
        }
        out += ch;
    }
    return out;
}

class PostgresTwin final : public ApiTwin {
public:
    // An empty port is passed as nullptr so libpq uses its default. client_encoding UTF8 matches
    // the UTF-8 bytes that execute sends. The last argument 0 keeps dbname from being read as a
    // connection string of its own.
    explicit PostgresTwin(const db::ConnectionString& cs) {
        const QByteArray host = cs.value(QStringLiteral("server")).toUtf8();
        const QByteArray port = cs.value(QStringLiteral("port")).toUtf8();
        const QByteArray name = cs.value(QStringLiteral("database")).toUtf8();
        const QByteArray user = cs.value(QStringLiteral("user id")).toUtf8();
        const QByteArray password = cs.value(QStringLiteral("password")).toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
        const char* values[] = {host.constData(), port.isEmpty() ? nullptr : port.constData(), name.constData(),
                                user.constData(), password.constData(), "UTF8", nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        // PQconnectdbParams returns a connection object even on failure; its message is copied
        // before PQfinish frees it.
        if (PQstatus(conn_) != CONNECTION_OK) {
            const std::runtime_error e = failure(QStringLiteral("PQconnectdbParams"), PQerrorMessage(conn_));
            PQfinish(conn_);
            throw e;
        }
    }
    ~PostgresTwin() override {
        PQclear(held_);
        PQfinish(conn_);
    }

    qint64 run(const QString& sql, const QVariantList& params) override { return execute(sql, params, false); }
    qint64 runAndHold(const QString& sql, const QVariantList& params) override { return execute(sql, params, true); }

private:
    // Raw statements and statements without values go through PQexec as plain text, and any rows
    // they return are still read. The exception is built before PQclear because its message lives
    // in r, and it is thrown only when the status is neither rows nor command done.
    void send(const SentStatement& s) override {
        if (!s.raw && !s.values.isEmpty()) {
            execute(s.sql, s.values, false);
            return;
        }
        PGresult* r = PQexec(conn_, s.sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_TUPLES_OK) g_sink = g_sink + readResult(r);
        const std::runtime_error e = failure(s.sql, PQresultErrorMessage(r));
        PQclear(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) throw e;
    }

    // Every result here is in text format, so each value counts as its address plus length and a
    // NULL as 1, as readRow counts SQLite's text.
    static quint64 readResult(const PGresult* r) {
        quint64 sum = 0;
        const int rows = PQntuples(r), columns = PQnfields(r);
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < columns; ++c) {
                sum += PQgetisnull(r, row, c) ? 1 : reinterpret_cast<quintptr>(PQgetvalue(r, row, c)) + PQgetlength(r, row, c);
            }
        }
        return sum;
    }

    // Every value as text, bytes as bytes; a statement without rows (a write) counts none.
    qint64 execute(const QString& sql, const QVariantList& params, bool holding) {
        PQclear(held_);
        held_ = nullptr;
        const QByteArray name = statement(sql, static_cast<int>(params.size()));
        const int n = static_cast<int>(params.size());
        // Values go as text, and byte arrays in binary format (1). A null value keeps its nullptr,
        // which libpq sends as SQL NULL. data keeps each byte array alive until PQexecPrepared has
        // sent it. (42, "Smith") goes as "42" and "Smith", and the server converts each to its
        // parameter's type.
        std::vector<QByteArray> data(n);
        std::vector<const char*> values(n, nullptr);
        std::vector<int> lengths(n, 0), formats(n, 0);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = params.at(i);
            if (v.isNull()) continue;
            const bool bytes = v.typeId() == QMetaType::QByteArray;
            data[i] = bytes ? v.toByteArray() : v.toString().toUtf8();
            values[i] = data[i].constData();
            lengths[i] = static_cast<int>(data[i].size());
            formats[i] = bytes ? 1 : 0;
        }
        // The final 0 asks for every result column in text format.
        PGresult* r = PQexecPrepared(conn_, name.constData(), n, values.data(), lengths.data(), formats.data(), 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::runtime_error e = failure(QStringLiteral("PQexecPrepared"), PQresultErrorMessage(r));
            PQclear(r);
            throw e;
        }
        const int rows = PQntuples(r);
        g_sink = g_sink + readResult(r);
        // A held result stays in held_ until the next execute or the destructor clears it.
        if (holding) {
            held_ = r;
        } else {
            PQclear(r);
        }
        return rows;
    }

    // The name is twin_N, where N is the cache's size plus one; the cache only grows, so names
    // never repeat on this connection. The placeholder count is checked only on the first
    // preparation of a text. No parameter types are given, so the server infers them.
    QByteArray statement(const QString& sql, int parameters) {
        QByteArray name = statements_.value(sql);
        if (!name.isEmpty()) return name;
        int n = 0;
        const QByteArray text = numberedPlaceholders(sql, n);
        if (n != parameters) throw std::runtime_error("placeholders and parameters differ in number: " + sql.toStdString());
        name = "twin_" + QByteArray::number(statements_.size() + 1);
        PGresult* r = PQprepare(conn_, name.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::runtime_error e = failure(QStringLiteral("PQprepare"), PQresultErrorMessage(r));
        PQclear(r);
        if (!ok) throw e;
        statements_.insert(sql, name);
        return name;
    }

    PGconn* conn_ = nullptr;
    PGresult* held_ = nullptr;
    // SQL text mapped to the name it was prepared under on this connection.
    QHash<QString, QByteArray> statements_;
};

}  // namespace

// A SQLite data source is resolved against baseFolder, which leaves an absolute path as it is;
// PostgreSQL takes its entries from the parsed string; any other provider throws.
std::unique_ptr<ApiTwin> ApiTwin::open(const QString& connectionString, const QString& baseFolder) {
    const db::ConnectionString cs = db::ConnectionString::parse(connectionString);
    if (cs.provider() == QLatin1String("SQLITE")) {
        return std::make_unique<SqliteTwin>(QDir(baseFolder).absoluteFilePath(cs.value(QStringLiteral("data source")).trimmed()));
    }
    if (cs.provider() == QLatin1String("POSTGRESQL")) return std::make_unique<PostgresTwin>(cs);
    throw std::runtime_error("the connection string names neither SQLite nor PostgreSQL");
}

}  // namespace vantrel::bench
