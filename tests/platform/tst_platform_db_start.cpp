/*
 * Starts the console program on a database created for the test, with the saved connection string
 * pointing at a counting relay, and checks that the start did not quit, showed no messages, used
 * one connection and stayed within a fixed number of round trips. A statement observer is attached
 * to the shared connection only for the start, so the statements it records can be printed next to
 * the count. The session is then asked whether it is encrypted, which must match the row's TLS
 * setting.
 */
#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "support/ProgramDatabase.h"
#include "support/OwnServers.h"
#include "support/ProgramStart.h"
#include "support/RoundTripProxy.h"

using namespace vantrel;

namespace {

// Lists what the program sent, for whoever follows a count that grew.
class Listing final : public db::StatementObserver {
public:
    // Only the statement text is kept; the parameters and the flag the observer is given are
    // ignored.
    void sent(const QString& sql, const QVariantList&, bool) override { statements << sql; }
    QStringList statements;
};

}  // namespace

// A program's start through a relay that counts its round trips to the server, the connection's
// own handshake (TCP, and the server's sign-in) included: on a plain connection, and over TLS
// verified in full with the password's SCRAM exchange, as a team's server across a network asks.
class TestPlatformDbStart : public QObject {
    Q_OBJECT

    test::OwnServer tlsServer_;

private slots:
    // Every row needs the run's PostgreSQL server, so without one the whole case is skipped before
    // the test's own TLS server is started.
    void initTestCase() {
        if (test::PostgresAdminConnectionString().isEmpty()) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        QVERIFY(tlsServer_.start({}, true));
    }

    void consoleReachesTheMenuInFewRoundTrips_data() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("TLS verify-full, SCRAM") << true;
    }
    void consoleReachesTheMenuInFewRoundTrips() {
        QFETCH(bool, tls);
        // With TLS the database is made on the test's own server, otherwise on the run's server;
        // the relay below forwards to whichever of the two is chosen.
        const QString admin = tls ? tlsServer_.adminString() : test::PostgresAdminConnectionString();
        const test::DatabasesOn onServer(admin);
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        test::ProgramDatabase db(QStringLiteral("postgresql"), test::ProgramDatabase::Config::NamesTheDatabase, options);
        const auto server = db::ConnectionString::parse(admin);
        // The relay listens in front of that server's host and port, and the program's connection
        // string is rewritten to reach the server only through it, so the handshake is counted
        // too.
        test::RoundTripProxy proxy(server.value(QStringLiteral("server")).trimmed(), server.value(QStringLiteral("port")).toInt());
        QVERIFY2(proxy.listening(), qPrintable(proxy.failure()));
        const QString relayed = proxy.connectionString(db.connectionString());
        // For the TLS row, VerifiedTlsString is given the relayed string and the server's
        // authority file before the string is saved for the program to read at its start.
        shared::SaveConnectionString(tls ? test::VerifiedTlsString(relayed, tlsServer_.caFile()) : relayed);

        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        Listing listing;
        // Set just before the start and cleared just after, so only the start's statements are
        // listed and the shared connection keeps no pointer to this local object.
        shared::dbConn().setObserver(&listing);
        const bool quit = test::StartProgram(QStringLiteral("console"));
        shared::dbConn().setObserver(nullptr);
        QVERIFY2(!quit, qPrintable(script.messages().join(u'\n')));
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.messages().join(u'\n')));
        // A single connection through the relay means the start opened no second session.
        QCOMPARE(proxy.connections(), 1);
        const QString sent = listing.statements.join(QStringLiteral("\n"));
        qInfo("%lld round trips; sent:\n%s", proxy.roundTrips(), qPrintable(sent));
        // A limit of 16 round trips; the line printed above shows which statements were sent when
        // it is exceeded.
        QVERIFY2(proxy.roundTrips() <= 16, qPrintable(QStringLiteral("%1 round trips").arg(proxy.roundTrips())));
        // This query also passes through the relay, but it runs after the count was checked, so it
        // cannot affect the limit.
        const db::Recordset session = shared::dbConn().query(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        QCOMPARE(session.value(0).toBool(), tls);
    }
};

QTEST_MAIN(TestPlatformDbStart)
#include "tst_platform_db_start.moc"
