#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "platform/db/Connection.h"
#include "setup/DatabaseSetup.h"

namespace vantrel::test {

// The engines a data test runs on: "sqlite" always, "postgresql" when VANTREL_TEST_PG holds a
// connection string to a server on which the test may create databases.
QStringList Engines();
QString PostgresAdminConnectionString();
// Adds the column "engine" with one row per engine to a Qt Test data table.
void AddEngineRows();
// A data row of a table whose first column is "engine", named after the engine and the case.
QTestData& EngineRow(const QString& engine, const char* name);

// A local date and time as a record set reads it back once stored: its wall time, in Qt::UTC.
inline QDateTime Wall(const QDateTime& local) { return QDateTime(local.date(), local.time(), Qt::UTC); }

// The administrator's connection string with another database in it.
QString PostgresDatabaseString(const QString& adminString, const QString& database);
// A new empty database on that server, whose letter case folds as on SQLite; returns its name.
QString CreatePostgresDatabase(const QString& adminString);

// A settings row as a test wants it in place of the delivered one: the key's rows removed and,
// unless the value is invalid, one row with the value in the column ("TextValue" or "LongValue").
void ReplaceSetting(db::Connection& connection, const QString& key, const char* column, const QVariant& value = {});

// While one lives, each fresh PostgreSQL database is a copy (CREATE DATABASE ... TEMPLATE) of one
// set up once with the same options, for tests that make a database for each of many tries.
class SetUpOnce {
public:
    SetUpOnce();
    ~SetUpOnce();
    SetUpOnce(const SetUpOnce&) = delete;
    SetUpOnce& operator=(const SetUpOnce&) = delete;
};

// A fresh database with the schema and delivered rows, removed again when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(const QString& engine, const dbsetup::Options& options = sampleOptions());
    // On PostgreSQL made on the server this administrator's connection string reaches.
    TestDatabase(const QString& engine, const QString& postgresAdmin, const dbsetup::Options& options = sampleOptions());
    ~TestDatabase();

    static dbsetup::Options sampleOptions();

    // A connection string to the database: for SQLite relative to folder().
    const QString& connectionString() const { return connectionString_; }
    // A temporary folder standing for the program's folder (config.xml, Database/Vantrel.db).
    QString folder() const { return dir_.path(); }
    const QString& engine() const { return engine_; }
    // PostgreSQL: its name on the server.
    const QString& postgresDatabase() const { return pgDatabase_; }
    // A connection of the test's own, open.
    db::Connection& connection() { return *connection_; }

private:
    QString engine_;
    QTemporaryDir dir_;
    QString connectionString_;
    QString pgAdmin_;
    QString pgDatabase_;
    std::unique_ptr<db::Connection> connection_;
};

}  // namespace vantrel::test
