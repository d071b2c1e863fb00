// TLS to a PostgreSQL server: a server of the test's own offers TLS with a certificate for
// localhost from an authority made for it; the throwaway server of the test run offers none.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "support/TestDatabase.h"

using namespace vantrel;

namespace {

struct Server {
    QString dir, port, password;
};

QString script() { return QStringLiteral(VANTREL_SOURCE_DIR "/scripts/postgres-test-server.sh"); }

QString pgString(const QString& server, const QString& port, const QString& password, const QString& database,
                 const QString& extra) {
    return QStringLiteral("Provider=PostgreSQL; Server=%1; Port=%2; Database=%3; User ID=vantrel_test; Password=%4; %5")
        .arg(server, port, database, password, extra);
}

// The tables of a database, read over a plain connection of its own.
QStringList tablesOf(const QString& connectionString) {
    db::Connection c;
    c.open(connectionString, QString());
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public'"));
    QStringList names;
    for (qsizetype i = 0; i < rs.recordCount(); ++i) names << rs.at(i, 0).toString();
    return names;
}

}  // namespace

class TestPlatformDbTls : public QObject {
    Q_OBJECT

    Server tls_;
    QString database_ = QStringLiteral("vt_tls_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12).toLower());
    QString ca_, otherCa_;

    QString tlsString(const QString& server, const QString& extra) const {
        return pgString(server, tls_.port, tls_.password, database_, extra);
    }
    // The same database over a connection without TLS demands, for looking at it.
    QString plainString() const { return tlsString(QStringLiteral("127.0.0.1"), QString()); }
    // A database of the test's own on the run's server, which offers no TLS.
    QString plainServerString(const QString& extra) const {
        const db::ConnectionString admin = db::ConnectionString::parse(test::PostgresAdminConnectionString());
        return pgString(admin.value("server"), admin.value("port"), admin.value("password"), database_, extra);
    }

private slots:
    void initTestCase() {
        if (test::PostgresAdminConnectionString().isEmpty()) QSKIP("No PostgreSQL server named by VANTREL_TEST_PG.");
        QProcess start;
        start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), QStringLiteral("--tls")});
        QVERIFY(start.waitForFinished(180000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
        const QStringList parts = QString::fromUtf8(start.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        tls_ = {parts.at(0), parts.at(1), parts.at(2)};
        ca_ = tls_.dir + QStringLiteral("/tls/ca.crt");
        otherCa_ = tls_.dir + QStringLiteral("/tls/other-ca.crt");
        for (const QString& admin : {tlsString(QStringLiteral("127.0.0.1"), QString()).replace(database_, "postgres"),
                                     test::PostgresAdminConnectionString()}) {
            db::Connection server;
            server.open(admin, QString());
            server.executeRaw(QStringLiteral("CREATE DATABASE %1").arg(database_));
        }
    }

    void cleanupTestCase() {
        if (!tls_.dir.isEmpty()) QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), tls_.dir});
        try {
            db::Connection server;
            server.open(test::PostgresAdminConnectionString(), QString());
            server.executeRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
        } catch (...) {
        }
    }

    // verify-full with the authority that signed the server's certificate: the session is encrypted.
    // A relative certificate path is taken from the programs' folder.
    void verifiedConnectionIsEncrypted_data() {
        QTest::addColumn<QString>("rootCert");
        QTest::newRow("absolute path") << ca_;
        QTest::newRow("relative to the folder") << "certs/ca.crt";
        QTest::newRow("in a folder whose name holds ;") << "certs;2026/ca.crt";
    }
    void verifiedConnectionIsEncrypted() {
        QFETCH(QString, rootCert);
        QTemporaryDir folder;
        const QString copied = QFileInfo(rootCert).isRelative() ? rootCert : QStringLiteral("certs/ca.crt");
        QVERIFY(QDir(folder.path()).mkpath(QFileInfo(copied).path()));
        QVERIFY(QFile::copy(ca_, folder.filePath(copied)));
        db::Connection c;
        c.open(tlsString(QStringLiteral("localhost"), "SSL Mode=Verify-Full; SSL Root Cert=" +
                                                          db::ConnectionString::quote(rootCert) + ";"),
               folder.path());
        const db::Recordset rs = c.query(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        QCOMPARE(rs.value(0).toBool(), true);
    }

    // What the server or the client library says of a TLS failure is the message of the failed open,
    // in the programs and in the set-up tool alike, and nothing is written.
    void refusedTlsWritesNothing_data() {
        QTest::addColumn<bool>("tlsServer");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("said");
        QTest::newRow("another authority")
            << true << "localhost" << "SSL Mode=verify-full; SSL Root Cert=" + otherCa_ + ";" << "certificate verify failed";
        QTest::newRow("host name does not match")
            << true << "127.0.0.1" << "SSL Mode=verify-full; SSL Root Cert=" + ca_ + ";" << "does not match host name";
        QTest::newRow("server without TLS") << false << "" << "SSL Mode=require;" << "server does not support SSL";
    }
    void refusedTlsWritesNothing() {
        QFETCH(bool, tlsServer);
        QFETCH(QString, server);
        QFETCH(QString, extra);
        QFETCH(QString, said);
        const QString demanding = tlsServer ? tlsString(server, extra) : plainServerString(extra);
        const QString looking = tlsServer ? plainString() : plainServerString(QString());
        db::Connection c;
        try {
            c.open(demanding, QString());
            QFAIL("the connection should have been refused");
        } catch (const db::OpenRefused& e) {
            QVERIFY2(e.description().contains(said), qPrintable(e.description()));
        }
        QVERIFY(!c.isOpen());

        QProcess setup;
        setup.start(QStringLiteral(VANTREL_DB_SETUP), {"--connection", demanding, "--admin", "dana"});
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), 1);
        const QString error = QString::fromUtf8(setup.readAllStandardError());
        QVERIFY2(error.contains(said), qPrintable(error));
        QCOMPARE(tablesOf(looking), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPlatformDbTls)
#include "tst_platform_db_tls.moc"
