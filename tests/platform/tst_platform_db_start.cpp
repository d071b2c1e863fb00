#include <QtTest>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "support/ProgramDatabase.h"
#include "support/ProgramStart.h"
#include "support/RoundTripProxy.h"

using namespace vantrel;

namespace {

// Lists what the program sent, for whoever follows a count that grew.
class Listing final : public db::StatementObserver {
public:
    void sent(const QString& sql, const QVariantList&, bool) override { statements << sql; }
    QStringList statements;
};

}  // namespace

// A program's start through a relay that counts its round trips to the server, the connection's
// own handshake (TCP, and the server's sign-in) included.
class TestPlatformDbStart : public QObject {
    Q_OBJECT

private slots:
    void consoleReachesTheMenuInFewRoundTrips() {
        const QString admin = test::PostgresAdminConnectionString();
        if (admin.isEmpty()) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        test::ProgramDatabase db(QStringLiteral("postgresql"), test::ProgramDatabase::Config::NamesTheDatabase, options);
        const auto server = db::ConnectionString::parse(admin);
        test::RoundTripProxy proxy(server.value(QStringLiteral("server")).trimmed(), server.value(QStringLiteral("port")).toInt());
        QVERIFY2(proxy.listening(), qPrintable(proxy.failure()));
        shared::SaveConnectionString(proxy.connectionString(db.connectionString()));

        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        Listing listing;
        shared::dbConn().setObserver(&listing);
        const bool quit = test::StartProgram(QStringLiteral("console"));
        shared::dbConn().setObserver(nullptr);
        QVERIFY2(!quit, qPrintable(script.messages().join(u'\n')));
        QVERIFY2(script.messages().isEmpty(), qPrintable(script.messages().join(u'\n')));
        QCOMPARE(proxy.connections(), 1);
        const QString sent = listing.statements.join(QStringLiteral("\n"));
        qInfo("%lld round trips; sent:\n%s", proxy.roundTrips(), qPrintable(sent));
        QVERIFY2(proxy.roundTrips() <= 16, qPrintable(QStringLiteral("%1 round trips").arg(proxy.roundTrips())));
    }
};

QTEST_MAIN(TestPlatformDbStart)
#include "tst_platform_db_start.moc"
