#pragma once

// PostgreSQL servers and pgbouncers of a test's own on loopback, started and ended by the test
// (scripts/postgres-test-server.sh, scripts/pgbouncer-test.sh): the run's server is shared with the
// tests running beside it, so a test that stops a server or needs special settings has its own.
// The test target defines VANTREL_SOURCE_DIR, where the scripts are found.
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

#include "support/TestDatabase.h"

#ifndef VANTREL_SOURCE_DIR
#error "a test using OwnServers.h defines VANTREL_SOURCE_DIR"
#endif

namespace vantrel::test {

// Runs one of the scripts; its output, "" with its complaint shown when it failed.
inline QString RunTestScript(const char* script, const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("bash"),
            QStringList{QStringLiteral(VANTREL_SOURCE_DIR "/scripts/") + QLatin1String(script)} + arguments);
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
        qWarning("%s %s: %s", script, qPrintable(arguments.value(0)), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The user vantrel_test's connection string to a database on loopback.
inline QString LoopbackString(const QString& port, const QString& database, const QString& password) {
    return QStringLiteral(
               "Provider=PostgreSQL; Server=127.0.0.1; Port=%1; Database=%2; User ID=vantrel_test; Password=%3;")
        .arg(port, database, password);
}

// A PostgreSQL server of the test's own, which the test may stop and start.
class OwnServer {
public:
    OwnServer() = default;
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;
    ~OwnServer() { stop(); }

    // settings: server settings "name=value" (idle_session_timeout=2s), each as "-c name=value".
    // withTls: it offers TLS with a certificate for localhost from the authority in caFile().
    bool start(const QStringList& settings = {}, bool withTls = false) {
        QStringList arguments{QStringLiteral("start")};
        if (withTls) arguments << QStringLiteral("--tls");
        for (const QString& s : settings) arguments << QStringLiteral("--set") << s;
        const QStringList parts = RunTestScript("postgres-test-server.sh", arguments).trimmed().split(QLatin1Char(' '));
        if (parts.size() != 3) return false;
        dir_ = parts.at(0);
        port_ = parts.at(1);
        password_ = parts.at(2);
        admin_ = databaseString(QStringLiteral("postgres"));
        return true;
    }
    // As a crash stops it: the sessions end without a word to their clients.
    void halt() { RunTestScript("postgres-test-server.sh", {QStringLiteral("halt"), dir_}); }
    void resume() { RunTestScript("postgres-test-server.sh", {QStringLiteral("resume"), dir_}); }
    void stop() {
        if (!dir_.isEmpty()) RunTestScript("postgres-test-server.sh", {QStringLiteral("stop"), dir_});
        dir_.clear();
    }

    // Its database "postgres", where databases are made.
    const QString& adminString() const { return admin_; }
    QString databaseString(const QString& database) const { return LoopbackString(port_, database, password_); }
    const QString& port() const { return port_; }
    const QString& password() const { return password_; }
    const QString& dir() const { return dir_; }
    QString caFile() const { return dir_ + QStringLiteral("/tls/ca.crt"); }

    // A new database with this system's tables and delivered rows, dropped when it goes.
    std::unique_ptr<TestDatabase> makeDatabase(const dbsetup::Options& options = TestDatabase::sampleOptions()) const {
        return std::make_unique<TestDatabase>(QStringLiteral("postgresql"), admin_, options);
    }
    // A new empty database, as set-up finds one; its name.
    QString emptyDatabase() const { return CreatePostgresDatabase(admin_); }

private:
    QString dir_, port_, password_, admin_;
};

// While it lives, the test databases are made on another server than the run's.
class DatabasesOn {
public:
    explicit DatabasesOn(const QString& adminString) : previous_(qgetenv("VANTREL_TEST_PG")) {
        qputenv("VANTREL_TEST_PG", adminString.toUtf8());
    }
    ~DatabasesOn() { qputenv("VANTREL_TEST_PG", previous_); }
    DatabasesOn(const DatabasesOn&) = delete;
    DatabasesOn& operator=(const DatabasesOn&) = delete;

private:
    QByteArray previous_;
};

// A connection string through a relay on loopback (Server=127.0.0.1) made to demand TLS verify-full
// against the authority in caFile: the certificate names localhost.
inline QString VerifiedTlsString(const QString& throughRelay, const QString& caFile) {
    QString text = throughRelay;
    text.replace(QStringLiteral("Server=127.0.0.1;"), QStringLiteral("Server=localhost;"));
    return text + QStringLiteral(" SSL Mode=verify-full; SSL Root Cert=\"%1\";").arg(caFile);
}

// A pgbouncer of the test's own in front of an OwnServer, for its user vantrel_test, passing every
// database name through.
class OwnPooler {
public:
    struct Settings {
        QString mode = QStringLiteral("transaction");  // or "session"
        int poolSize = 1;                              // server connections per database
        int maxClientConn = 0;                         // 0: the script's default
        int queryWaitTimeout = 0;                      // seconds; 0: the script's default
    };

    OwnPooler() = default;
    OwnPooler(const OwnPooler&) = delete;
    OwnPooler& operator=(const OwnPooler&) = delete;
    ~OwnPooler() { stop(); }

    bool start(const OwnServer& server, const Settings& settings) {
        stop();
        QStringList arguments{QStringLiteral("start"), server.port(), server.password()};
        arguments << QStringLiteral("--mode") << settings.mode;
        arguments << QStringLiteral("--pool-size") << QString::number(settings.poolSize);
        if (settings.maxClientConn > 0) {
            arguments << QStringLiteral("--max-client-conn") << QString::number(settings.maxClientConn);
        }
        if (settings.queryWaitTimeout > 0) {
            arguments << QStringLiteral("--query-wait-timeout") << QString::number(settings.queryWaitTimeout);
        }
        const QStringList parts = RunTestScript("pgbouncer-test.sh", arguments).trimmed().split(QLatin1Char(' '));
        if (parts.size() != 2) return false;
        dir_ = parts.at(0);
        port_ = parts.at(1);
        password_ = server.password();
        return true;
    }
    void stop() {
        if (!dir_.isEmpty()) RunTestScript("pgbouncer-test.sh", {QStringLiteral("stop"), dir_});
        dir_.clear();
    }

    // A program's connection string to the database through the pooler.
    QString connectionString(const QString& database = QStringLiteral("postgres")) const {
        return LoopbackString(port_, database, password_);
    }
    // What it logged, for a failure's message.
    QString log() const {
        QFile file(dir_ + QStringLiteral("/pgbouncer.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString dir_, port_, password_;
};

}  // namespace vantrel::test
