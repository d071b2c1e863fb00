/*
 * Fills an empty database with this system's tables and first rows, or builds a new SQLite file
 * that way. SetUpDatabase first runs two checks that only read: no table of the system may exist
 * yet, and a PostgreSQL database must fold case under LC_CTYPE C or POSIX. Then, under one
 * transaction committed only at the end, it runs the schema and reference scripts, loads the
 * countries, adds the administrator and, if asked, the sample script. CreateSQLiteDatabase wraps
 * this in a temporary file that is renamed into place.
 */
#include "setup/DatabaseSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlScript.h"
#include "platform/os/LogonName.h"
#include "shared/Password.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"

namespace vantrel::dbsetup {

namespace {

// Inserts one CountryRef row for each entry of the JSON's "3166-1" array: an entry with alpha_3
// "FRA", alpha_2 "FR" and name "France" becomes the row (FRA, FR, France).
void loadCountries(db::Connection& connection, const QString& isoFile) {
    QFile file(isoFile);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(Error::kGenericFailure,
                    QStringLiteral("The country list %1 cannot be read (package iso-codes).").arg(isoFile));
    }
    // Text that is not JSON, a top level that is not an object, or a missing key all give an empty
    // array here, so the check below reports each of them as holding no countries.
    const QJsonArray countries = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    if (countries.isEmpty()) {
        throw Error(Error::kGenericFailure, QStringLiteral("The country list %1 holds no countries.").arg(isoFile));
    }
    for (const QJsonValue& value : countries) {
        const QJsonObject c = value.toObject();
        // The short everyday name where the standard's formal one is long ("Bolivia").
        const QString name = c.contains(QStringLiteral("common_name")) ? c.value(QStringLiteral("common_name")).toString()
                                                                       : c.value(QStringLiteral("name")).toString();
        connection.execute(QStringLiteral("INSERT INTO CountryRef (CountryCode, Abbreviation, Name) VALUES (?, ?, ?)"),
                           {c.value(QStringLiteral("alpha_3")).toString(), c.value(QStringLiteral("alpha_2")).toString(),
                            name});
    }
}

void addAdministrator(db::Connection& connection, const Options& options) {
    // An empty admin name falls back to the logon name of this process; if that is empty too,
    // set-up stops before this row is inserted.
    const QString user = options.adminUser.isEmpty() ? os::LogonUserName() : options.adminUser;
    if (user.isEmpty()) throw Error(Error::kGenericFailure, QStringLiteral("No administrator user name is known."));
    // Without a password a null of string type is bound, never the hash of empty text.
    const QVariant hash = options.adminPassword.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                                          : QVariant(shared::HashPassword(options.adminPassword));
    connection.execute(QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, "
                                      "Active, PasswordHash) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("Administrator"), user, QStringLiteral("Administrator"), user, 1, 1, hash});
}

// Text columns fold letter case by the database's LC_CTYPE whatever their collation, and only C
// folds A to Z alone, as SQLite does: under a Turkish one "I" lowers to a dotless "ı", and a name
// typed in the other case would match nothing.
void requireAsciiCaseFolding(db::Connection& connection) {
    if (connection.dialect() != db::Dialect::PostgreSQL) return;
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT datname, datctype FROM pg_database WHERE datname = current_database()"));
    // When no row matches, ctype is left empty, which is neither C nor POSIX, so it reaches the
    // refusal below.
    const QString ctype = rs.isEmpty() ? QString() : rs.value(1).toString();
    if (ctype == QLatin1String("C") || ctype == QLatin1String("POSIX")) {
        // The searches fold every cased letter through ICU's root locale, whatever LC_CTYPE says.
        shared::RequireIcuCollation(connection);
        return;
    }
    throw Error(Error::kGenericFailure,
                QStringLiteral("The database %1 folds letter case under LC_CTYPE %2, so names would not match in "
                               "another case as they do on SQLite. Set up a database created with LC_CTYPE 'C': "
                               "CREATE DATABASE %1 TEMPLATE template0 LC_CTYPE 'C' (its LC_COLLATE may stay as it is).")
                    .arg(rs.isEmpty() ? QString() : rs.value(0).toString(), ctype));
}

// Set-up makes every table itself: a database holding any of them already is left alone, and the
// administrator is told so in words rather than by the first CREATE TABLE that fails.
void requireNoTables(db::Connection& connection) {
    const bool postgres = connection.dialect() == db::Dialect::PostgreSQL;
    // The PostgreSQL query lists plain tables, partitioned tables and views in the search-path
    // schemas, with the database's name beside each for the message. The SQLite query lists tables
    // and views.
    const db::Recordset rs = connection.query(
        postgres ? QStringLiteral("SELECT c.relname, current_database() FROM pg_catalog.pg_class c "
                                  "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE c.relkind IN ('r', 'p', 'v') AND n.nspname = ANY (current_schemas(false))")
                 : QStringLiteral("SELECT name, 'main' FROM sqlite_master WHERE type IN ('table', 'view')"));
    QSet<QString> present;
    // Both sides are compared in lower case, so a table stored under a name in another case still
    // counts as one of this system's.
    for (qsizetype row = 0; row < rs.recordCount(); ++row) present.insert(rs.at(row, 0).toString().toLower());
    QStringList ours;
    for (const QString& table : schema::AllTables()) {
        if (present.contains(table.toLower())) ours << table;
    }
    // Tables that are not this system's are ignored, so a database holding only other tables
    // passes.
    if (ours.isEmpty()) return;
    const QString database = postgres ? QStringLiteral("The database %1").arg(rs.at(0, 1).toString()) : QStringLiteral("The database");
    // If every table is present, the database was set up before, and the message points to
    // --if-missing. If only some are present, the found ones are listed: 3 found gives "holds 3 of
    // this system's N tables (A, B, C)".
    if (ours.size() == schema::AllTables().size()) {
        throw Error(Error::kGenericFailure,
                    QStringLiteral("%1 is already set up: it holds this system's tables. Nothing was changed. A database "
                                   "of an earlier layout is brought up to date by --if-missing, run as the role that "
                                   "owns its tables.")
                        .arg(database));
    }
    throw Error(Error::kGenericFailure,
                QStringLiteral("%1 holds %2 of this system's %3 tables (%4), so it is neither empty nor set up. Nothing "
                               "was changed. Set up an empty database.")
                    .arg(database)
                    .arg(ours.size())
                    .arg(schema::AllTables().size())
                    .arg(ours.join(QStringLiteral(", "))));
}

}  // namespace

void SetUpDatabase(db::Connection& connection, const Options& options) {
    // Both checks run before the transaction opens, so a refused database is left exactly as it
    // was.
    requireNoTables(connection);
    requireAsciiCaseFolding(connection);
    db::Transaction transaction(connection);
    db::RunSqlScript(connection, SchemaScript(connection));
    db::RunSqlScript(connection, ReferenceScript());
    loadCountries(connection, options.isoCountriesFile);
    addAdministrator(connection, options);
    if (options.sampleData) db::RunSqlScript(connection, SampleScript());
    transaction.commit();
}

void CreateSQLiteDatabase(const QString& path, const Options& options) {
    const QFileInfo info(path);
    if (info.exists()) {
        throw Error(Error::kGenericFailure, QStringLiteral("%1 exists already; it is left as it is.").arg(path));
    }
    if (!QDir().mkpath(info.absolutePath())) {
        throw Error(Error::kGenericFailure, QStringLiteral("The folder %1 cannot be made.").arg(info.absolutePath()));
    }
    // Built beside the target and moved into place whole, so a failed set-up leaves nothing.
    const QString building = path + QStringLiteral(".building");
    QFile::remove(building);
    {
        // Creating the empty file first turns a folder without write access into an error in
        // words. The inner scope closes the handle before SQLite opens the file.
        QFile file(building);
        if (!file.open(QIODevice::WriteOnly)) {
            throw Error(Error::kGenericFailure, QStringLiteral("%1 cannot be written.").arg(building));
        }
    }
    try {
        db::Connection connection;
        connection.open(QStringLiteral("Provider=SQLite; Data Source=") + db::ConnectionString::quote(building) +
                            QStringLiteral(";"),
                        QString());
        SetUpDatabase(connection, options);
        // A single file, so that it can be copied and restored as one.
        connection.executeRaw(QStringLiteral("PRAGMA journal_mode=DELETE"));
        connection.close();
    } catch (...) {
        // The -wal and -shm files are removed too, in case write-ahead logging had started before
        // the failure. The error is then rethrown unchanged.
        QFile::remove(building);
        QFile::remove(building + QStringLiteral("-wal"));
        QFile::remove(building + QStringLiteral("-shm"));
        throw;
    }
    // QFile::rename does not replace an existing file, so a target that appeared during set-up
    // makes this fail, and the built file is discarded.
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        throw Error(Error::kGenericFailure, QStringLiteral("%1 cannot be put in place.").arg(path));
    }
}

// Only whether anything changed is passed on; the upgrade's notes on what is not enforced are
// dropped here, whereas the command-line tool prints them.
bool UpgradeDatabase(db::Connection& connection) { return shared::UpgradeSchema(connection).changed; }

}  // namespace vantrel::dbsetup
