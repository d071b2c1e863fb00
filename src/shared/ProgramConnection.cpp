#include "shared/ProgramConnection.h"

#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"

namespace vantrel::shared {

namespace {

struct OpenFailure {
    QString error;    // why the last opening failed
    QString refusal;  // the same when the database was refused as not this system's
};

OpenFailure& lastFailure() {
    static OpenFailure failure;
    return failure;
}

}  // namespace

db::Connection& dbConn() {
    // Never destroyed: the driver registry it would unregister from may be gone at exit.
    static auto* connection = new db::Connection();
    return *connection;
}

bool EnsureConnectionOpen() {
    if (dbConn().state() != 0) return true;
    OpenFailure& failure = lastFailure();
    try {
        // Read anew at every opening, so a string changed meanwhile takes effect now.
        dbConn().open(GetConnectionString(), ProgramFolder(), schema::AllTables());
        failure = {};
        return true;
    } catch (const db::ForeignDatabase& e) {
        failure = {e.description(), e.description()};
        return false;
    } catch (const db::DbError& e) {
        failure = {e.description(), QString()};
        return false;
    }
}

QString ConnectionOpenError() { return lastFailure().error; }

QString ConnectionRefusal() { return lastFailure().refusal; }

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

}  // namespace vantrel::shared
