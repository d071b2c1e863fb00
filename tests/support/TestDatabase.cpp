/*
 * Gives each data test a fresh database, on SQLite in a temporary folder or on a PostgreSQL server
 * named by VANTREL_TEST_PG, and removes it when the TestDatabase goes. PostgreSQL databases get
 * random names and are dropped by name. While a SetUpOnce lives, the file-level flag and the
 * originals list are shared: the first TestDatabase for a set of options creates and sets up an
 * original, and later ones with equal options copy it as a template. The SetUpOnce destructor
 * drops those originals.
 */
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>
#include <QtTest>

#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"

namespace vantrel::test {

// An unset or empty variable leaves PostgreSQL out of Engines().
QString PostgresAdminConnectionString() { return qEnvironmentVariable("VANTREL_TEST_PG"); }

QStringList Engines() {
    QStringList engines{QStringLiteral("sqlite")};
    if (!PostgresAdminConnectionString().isEmpty()) engines << QStringLiteral("postgresql");
    return engines;
}

void AddEngineRows() {
    QTest::addColumn<QString>("engine");
    for (const QString& e : Engines()) QTest::newRow(qPrintable(e)) << e;
}

QTestData& EngineRow(const QString& engine, const char* name) {
    // For example, engine "sqlite" and name "blank" give the row "sqlite/blank".
    return QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(name))) << engine;
}

void ReplaceSetting(db::Connection& connection, const QString& key, const char* column, const QVariant& value) {
    // Deleting first leaves at most one row for the key afterwards, and none when the value is
    // invalid.
    connection.execute(QStringLiteral("DELETE FROM ConfigInfo WHERE ConfigKey = ?"), {key});
    if (!value.isValid()) return;
    // The column name is spliced into the SQL text; only the key and the value are bound.
    connection.execute(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, %1) VALUES (?, ?)").arg(QLatin1String(column)),
                       {key, value});
}

dbsetup::Options TestDatabase::sampleOptions() {
    dbsetup::Options options;
    options.adminUser = QStringLiteral("test.admin");
    options.sampleData = true;
    return options;
}

namespace {

// The databases set up once while a SetUpOnce lives, by the options they were set up with.
struct Original {
    dbsetup::Options options;
    QString name;
    QString admin;  // the server it is on
};
bool setUpOnce = false;
QList<Original>& originals() {
    static QList<Original> databases;
    return databases;
}
// Options match only when all four of these fields are equal; any other field is ignored.
bool sameOptions(const dbsetup::Options& a, const dbsetup::Options& b) {
    return a.adminUser == b.adminUser && a.adminPassword == b.adminPassword && a.sampleData == b.sampleData &&
           a.isoCountriesFile == b.isoCountriesFile;
}

void dropDatabase(const QString& adminString, const QString& name) {
    try {
        db::Connection server;
        server.open(adminString, QString());
        // WITH (FORCE) ends sessions still on the database. Every failure here is swallowed, so
        // the destructors that call this never throw.
        server.executeRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (...) {
    }
}

}  // namespace

QString PostgresDatabaseString(const QString& adminString, const QString& database) {
    const db::ConnectionString cs = db::ConnectionString::parse(adminString);
    // Only server, port, user id and password carry over from the administrator's string.
    return QStringLiteral("Provider=PostgreSQL; Server=%1; Port=%2; Database=%3; User ID=%4; Password=%5;")
        .arg(cs.value(QStringLiteral("server")), cs.value(QStringLiteral("port")), database,
             cs.value(QStringLiteral("user id")), cs.value(QStringLiteral("password")));
}

QString CreatePostgresDatabase(const QString& adminString) {
    // "vt_" plus the first 16 of the UUID's 32 hex digits, lower-case, which gives a 19-character
    // name.
    const QString name = QStringLiteral("vt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16).toLower());
    db::Connection server;
    server.open(adminString, QString());
    // Letter case folds as on SQLite whatever the server's own locale.
    server.executeRaw(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LC_CTYPE 'C'").arg(name));
    return name;
}

TestDatabase::TestDatabase(const QString& engine, const dbsetup::Options& options)
    : TestDatabase(engine, PostgresAdminConnectionString(), options) {}

TestDatabase::TestDatabase(const QString& engine, const QString& postgresAdmin, const dbsetup::Options& options)
    : engine_(engine), connection_(std::make_unique<db::Connection>()) {
    if (engine == QLatin1String("postgresql")) {
        pgAdmin_ = postgresAdmin;
        // A copy of the database set up first with these options, while a SetUpOnce lives.
        QString setUp;
        if (setUpOnce) {
            for (const Original& d : std::as_const(originals())) {
                if (sameOptions(d.options, options)) setUp = d.name;
            }
            // The first database with these options. Its setup connection closes at the end of
            // this block, since PostgreSQL will not copy a template that still has sessions.
            if (setUp.isEmpty()) {
                setUp = CreatePostgresDatabase(pgAdmin_);
                originals().append({options, setUp, pgAdmin_});
                db::Connection first;
                first.open(PostgresDatabaseString(pgAdmin_, setUp), QString());
                dbsetup::SetUpDatabase(first, options);
            }
        }
        if (setUp.isEmpty()) {
            pgDatabase_ = CreatePostgresDatabase(pgAdmin_);
        } else {
            pgDatabase_ = QStringLiteral("vt_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16).toLower());
            db::Connection server;
            server.open(pgAdmin_, QString());
            server.executeRaw(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(pgDatabase_, setUp));
        }
        connectionString_ = PostgresDatabaseString(pgAdmin_, pgDatabase_);
        connection_->open(connectionString_, QString());
        // A copy already holds the schema and rows, so only a database created empty is set up
        // here.
        if (setUp.isEmpty()) dbsetup::SetUpDatabase(*connection_, options);
    } else {
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("Database/Vantrel.db"));
        dbsetup::CreateSQLiteDatabase(path, options);
        connectionString_ = QStringLiteral("Provider=SQLite; Data Source=Database/Vantrel.db;");
        // The SQLite string is relative, so it resolves against the temporary folder passed as the
        // base.
        connection_->open(connectionString_, dir_.path());
    }
}

TestDatabase::~TestDatabase() {
    // The program's own connection may be on this database too.
    data::dbConn().close();
    connection_->close();
    if (!pgDatabase_.isEmpty()) dropDatabase(pgAdmin_, pgDatabase_);
}

SetUpOnce::SetUpOnce() { setUpOnce = true; }

SetUpOnce::~SetUpOnce() {
    // The flag is cleared first, so a TestDatabase made afterwards creates its own database
    // instead of copying a dropped original.
    setUpOnce = false;
    for (const Original& d : std::as_const(originals())) dropDatabase(d.admin, d.name);
    originals().clear();
}

}  // namespace vantrel::test
