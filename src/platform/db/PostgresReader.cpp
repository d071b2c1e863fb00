#include "platform/db/Connection.h"

#include <QSqlError>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <new>
#include <optional>
#include <vector>

#include "platform/db/ConnectionParts.h"

namespace vantrel::db {

// The error with the server's state after its text, as callers have always been told it.
QSqlError postgresError(PGconn* pg, const PGresult* result) {
    QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(pg));
    QString code;
    if (result) {
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
        text += QLatin1Char('(') + code + QLatin1Char(')');
    }
    return QSqlError(QStringLiteral("QPSQL: Unable to create query"), text, QSqlError::StatementError, code);
}

namespace {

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

// How each column type is read, and the type its nulls have: the types Qt's own driver gives, so
// that callers see the values they have always seen.
struct PostgresColumn {
    enum Read { Bool, Int, LongLong, Text, Double, Date, Time, Timestamp, ZonedTimestamp, Bytes } read;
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
        return {C::Timestamp, QMetaType::fromType<QDateTime>()};
    case 1184:  // timestamptz
        return {C::ZonedTimestamp, QMetaType::fromType<QDateTime>()};
    case 17:  // bytea
        return {C::Bytes, QMetaType::fromType<QByteArray>()};
    default:
        return {C::Text, QMetaType::fromType<QString>()};
    }
}

// "YYYY-MM-DD HH:MM:SS", as a timestamp(0) column prints, kept as the wall time it is; false for
// any other form.
bool addWallTimestamp(Recordset::Builder& rows, const char* text, int size) {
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
    rows.addWallDateTime(date.toJulianDay(), ((part[3] * 60 + part[4]) * 60 + part[5]) * 1000);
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
    case PostgresColumn::Timestamp: {
        if (addWallTimestamp(rows, text, size)) return;
        // Other forms (fractions of a second) also as their wall time; what Qt cannot hold
        // (infinity, years BC) stays an invalid date-time.
        const QDateTime wall = QDateTime::fromString(QString::fromLatin1(text, size) + QLatin1Char('Z'), Qt::ISODate);
        return rows.add(QVariant(wall.isValid() ? wall : QDateTime()));
    }
    case PostgresColumn::ZonedTimestamp:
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

const QByteArray& Connection::postgresText(const QString& sql) {
    const auto it = postgresTexts_.constFind(sql);
    if (it != postgresTexts_.constEnd()) return *it;
    if (postgresTexts_.size() >= kStatementCacheLimit) postgresTexts_.clear();
    return *postgresTexts_.insert(sql, numberedPlaceholders(sql));
}

bool Connection::sendPostgres(pg_conn* pg, const QString& sql, const QVariantList& params, bool extended) {
    if (params.isEmpty() && !extended) return PQsendQuery(pg, sql.toUtf8().constData());
    // Unnamed: parsed with its values in one message, so no statement name outlives it on the
    // server session. A pooler in transaction mode hands the next statement to another session,
    // where a name prepared here would be missing or another program's.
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
    const QByteArray text = params.isEmpty() ? sql.toUtf8() : postgresText(sql);
    return PQsendQueryParams(pg, text.constData(), static_cast<int>(params.size()), nullptr, values.data(), lengths.data(),
                             formats.data(), 0);
}

Recordset Connection::queryPostgres(pg_conn* pg, const QString& sql, const QVariantList& params, qint64* affected) {
    if (!pg) throw ConnectionLost(kConnectionLostNumber, kConnectionLostText);
    // Nothing of an earlier statement is left to read before this one is sent.
    while (PGresult* left = PQgetResult(pg)) PQclear(left);
    if (!sendPostgres(pg, sql, params, false)) fail(postgresError(pg, nullptr));
    PQsetSingleRowMode(pg);
    std::optional<QSqlError> error;
    Recordset rs = readPostgres(pg, affected, error);
    if (error) fail(*error);
    return rs;
}

// Only the first statement's rows count; the rest are read and dropped, but not a failure of theirs.
// A statement a pipeline skipped after an earlier one failed has neither rows nor an error.
Recordset readPostgres(pg_conn* pg, qint64* affected, std::optional<QSqlError>& error) {
    std::optional<Recordset::Builder> rows;
    std::vector<PostgresColumn> columns;
    Recordset rs;
    bool first = true;
    while (PGresult* result = PQgetResult(pg)) {
        try {
            const ExecStatusType status = PQresultStatus(result);
            const bool failed = status == PGRES_FATAL_ERROR || status == PGRES_NONFATAL_ERROR || status == PGRES_BAD_RESPONSE;
            if (status == PGRES_PIPELINE_ABORTED) {
            } else if (!first) {
                // A text of several statements stops at the one that fails: that failure is the text's.
                if (failed && !error) error = postgresError(pg, result);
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
                if (status != PGRES_COMMAND_OK) {
                    if (!error) error = postgresError(pg, result);
                } else if (affected) {
                    const char* tuples = PQcmdTuples(result);
                    *affected = *tuples ? std::strtoll(tuples, nullptr, 10) : -1;
                }
                first = false;
            }
        } catch (...) {
            PQclear(result);
            while (PGresult* rest = PQgetResult(pg)) PQclear(rest);
            throw;
        }
        PQclear(result);
        // A lost connection gives no end of the statement's results to wait for.
        if (PQstatus(pg) == CONNECTION_BAD) break;
    }
    return rs;
}

}  // namespace vantrel::db
