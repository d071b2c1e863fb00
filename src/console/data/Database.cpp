#include "console/data/Database.h"

#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

db::Connection& dbConn() {
    // Never destroyed: the driver registry it would unregister from may be gone at exit.
    static auto* connection = new db::Connection();
    return *connection;
}

namespace {
QString& lastOpenError() {
    static QString text;
    return text;
}
QString& lastRefusal() {
    static QString text;
    return text;
}
}  // namespace

bool EnsureConnectionOpen() {
    if (dbConn().state() != 0) return true;
    try {
        // Read anew at every opening, so a string changed meanwhile takes effect now.
        // A database without the system's tables is refused before anything is written to it.
        dbConn().open(shared::GetConnectionString(), shared::ProgramFolder(), schema::AllTables());
        lastOpenError().clear();
        lastRefusal().clear();
        return true;
    } catch (const db::ForeignDatabase& e) {
        lastOpenError() = lastRefusal() = e.description();
        return false;
    } catch (const db::DbError& e) {
        lastOpenError() = e.description();
        lastRefusal().clear();
        return false;
    }
}

QString ConnectionOpenError() { return lastOpenError(); }
QString ConnectionRefusal() { return lastRefusal(); }

db::Recordset OpenRecordset(const QString& sql, const QVariantList& params) {
    EnsureConnectionOpen();
    return dbConn().query(sql, params);
}

void ExecuteSQL(const QString& sql, const QVariantList& params) {
    EnsureConnectionOpen();
    dbConn().execute(sql, params);
}

qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn) {
    EnsureConnectionOpen();
    return dbConn().insertReturningKey(sql, params, keyColumn);
}

QString FormatSQLDate(const QDateTime& value) { return shared::FormatSQLDate(value, dbConn().provider()); }

}  // namespace vantrel::data
