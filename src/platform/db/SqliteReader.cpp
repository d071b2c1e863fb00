/*
 * Runs queries on SQLite straight through its C interface instead of the Qt driver. sqliteHandle
 * takes the sqlite3 pointer out of a named QSqlDatabase. querySqlite keeps one prepared statement
 * per SQL text in sqliteStatements_, binds the parameters, steps through every row and passes each
 * cell to addSqliteCell, which picks the Recordset::Builder call by the cell's storage class.
 * SQLite errors become a Connection::Failure built from SQLite's own message and are passed to
 * fail.
 */
#include "platform/db/Connection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

#include "platform/db/ConnectionParts.h"

namespace vantrel::db {

// SQLite's statements read straight through its own interface: the generic driver's per-value
// layers cost as much as the engine itself on a list of many rows.
sqlite3* sqliteHandle(const QString& connectionName) {
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    // The driver's handle is used only when its type name says it holds a sqlite3 pointer; a
    // handle of any other type gives null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {

Connection::Failure sqliteFailure(sqlite3* db, int code) {
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    return {code, text, text, sqliteState(code)};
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
        // sqlite3_column_blob returns null for a zero-length blob, so the empty value is added
        // directly instead of being read.
        return rows.add(QVariant(QByteArray()));  // an empty blob
    case SQLITE_NULL:
        return rows.addNull(QMetaType::fromType<QString>());
    default:
        // Only SQLITE_TEXT remains once the other four storage classes are handled.
        if (const unsigned char* text = sqlite3_column_text(statement, column)) {
            return rows.addUtf8(reinterpret_cast<const char*>(text), sqlite3_column_bytes(statement, column));
        }
        return rows.add(QVariant(QString()));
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
        // A full cache is emptied all at once, with no per-entry eviction. None of the cached
        // statements is mid-use, because every call resets its statement before it returns.
        if (sqliteStatements_.size() >= kStatementCacheLimit) finalizeSqliteStatements();
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK) {
            // sqlite3_finalize does nothing on a null pointer, so this line is harmless whether or
            // not prepare left a statement.
            sqlite3_finalize(statement);
            fail(sqliteFailure(db, sqlite3_errcode(db)));
        }
        sqliteStatements_.insert(sql, statement);
    }
    // Always back to a clean statement, so no read lock outlives the call.
    struct Reset {
        sqlite3_stmt* s;
        // Runs on every exit from querySqlite, whether by return or by exception.
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params.at(i));
        int rc;
        if (v.isNull()) {
            // SQLite numbers its parameters from 1, so the list index i binds slot i + 1.
            rc = sqlite3_bind_null(statement, i + 1);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt ||
                   v.typeId() == QMetaType::Short) {
            rc = sqlite3_bind_int64(statement, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(statement, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local QByteArray is
            // destroyed before the statement steps.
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
    // Every row is read into the builder before the function returns, so no cursor stays open for
    // the caller.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) addSqliteCell(rows, statement, i);
    }
    // Any code other than SQLITE_DONE after the last row is an error, and it is reported with its
    // extended code.
    if (rc != SQLITE_DONE) fail(sqliteFailure(db, sqlite3_extended_errcode(db)));
    // A statement without a result set gives a closed, empty record set, as through the driver.
    return columns == 0 ? Recordset() : rows.finish();
}

}  // namespace vantrel::db
