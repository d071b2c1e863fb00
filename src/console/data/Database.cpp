#include "console/data/Database.h"

#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

db::Connection& dbConn() {
    // Never destroyed: the driver registry it would unregister from may be gone at exit.
    static auto* connection = new db::Connection();
    return *connection;
}

bool EnsureConnectionOpen() {
    if (dbConn().state() != 0) return true;
    try {
        // Read anew at every opening, so a string changed meanwhile takes effect now.
        dbConn().open(shared::GetConnectionString(), shared::ProgramFolder());
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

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
