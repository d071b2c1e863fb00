#include <QComboBox>
#include <QtTest>
#include <functional>
#include <memory>

#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/db/ConnectionString.h"
#include "platform/os/Clock.h"
#include "platform/os/LogonName.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/report/Report.h"
#include "reports/ReportRun.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "shared/ConfigFile.h"
#include "shared/frmReport.h"
#include "support/OwnServers.h"
#include "support/ProgramDatabase.h"
#include "support/RoundTripProxy.h"

using namespace vantrel;

namespace {

// The most round trips a program's start or one report run may take, the connection's own
// handshake included: a server across a network makes each one a wait.
constexpr qint64 kMostRoundTrips = 16;

const QString kPostgreSQL = QStringLiteral("postgresql");

// The program folder's config.xml names the relay in front of the database's server (the one the
// test databases are made on); with caFile, over TLS verified against it.
std::unique_ptr<test::RoundTripProxy> relayFor(test::ProgramDatabase& database, const QString& caFile) {
    const auto cs = db::ConnectionString::parse(test::PostgresAdminConnectionString());
    auto proxy = std::make_unique<test::RoundTripProxy>(cs.value(QStringLiteral("server")).trimmed(),
                                                        cs.value(QStringLiteral("port")).trimmed().toInt());
    const QString relayed = proxy->connectionString(database.connectionString());
    if (proxy->listening()) {
        shared::SaveConnectionString(caFile.isEmpty() ? relayed : test::VerifiedTlsString(relayed, caFile), database.folder());
    }
    return proxy;
}

QStringList itemsOf(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; list && i < list->count(); ++i) texts << list->itemText(i);
    return texts;
}

}  // namespace

// Each on a plain connection and over TLS verified in full with the password's SCRAM exchange.
class TestStartRoundTrips : public QObject {
    Q_OBJECT

    test::OwnServer tlsServer_;

    static void connections() {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("TLS verify-full, SCRAM") << true;
    }
    // The server the test databases are made on, and the authority to verify it by ("" for plain).
    QString caFile(bool tls) const { return tls ? tlsServer_.caFile() : QString(); }
    QString adminString(bool tls) const { return tls ? tlsServer_.adminString() : test::PostgresAdminConnectionString(); }

private slots:
    void initTestCase() {
        if (test::Engines().contains(kPostgreSQL)) QVERIFY(tlsServer_.start({}, true));
    }
    void init() {
        if (!test::Engines().contains(kPostgreSQL)) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
    }
    void cleanup() {
        if (shared::frmReport* viewer = shared::frmReport::Current()) viewer->close();
    }

    // The settings window opened by its administrator: the connection, the user, every tab's lists
    // and settings.
    void administrationStart_data() { connections(); }
    void administrationStart() {
        QFETCH(bool, tls);
        const test::DatabasesOn onServer(adminString(tls));
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        options.adminUser = os::LogonUserName();
        test::ProgramDatabase database(kPostgreSQL, test::ProgramDatabase::Config::NamesTheDatabase, options);
        test::ReplaceSetting(database.connection(), "LoginScreenEnabled", "LongValue", 0);
        const auto proxy = relayFor(database, caFile(tls));
        QVERIFY2(proxy->listening(), qPrintable(proxy->failure()));
        os::PdfFilePrinters noPrinter{QString()};
        os::ScopedPrinters printers{noPrinter};
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter(script);

        admin::frmAdminSettings window;
        window.setCommandLine(QString());
        proxy->reset();
        window.Form_Load();
        const qint64 trips = proxy->roundTrips();
        qInfo("administration start: %lld round trips", trips);
        QVERIFY(!window.quitRequested());
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(u'\n')));
        QCOMPARE(proxy->connections(), 1);
        // What the start read still reaches the tabs.
        QVERIFY(itemsOf(window.findChild<QComboBox*>(QStringLiteral("cboReinsCompany"))).size() > 1);
        QVERIFY(itemsOf(window.findChild<QComboBox*>(QStringLiteral("cboPlanNames"))).size() > 2);
        QVERIFY2(trips <= kMostRoundTrips, qPrintable(QString::number(trips)));
        admin::data::CloseDatabase();
    }

    // The reports window's start (its two lists) and then one run of the first report, which opens
    // a connection of its own.
    void reportsStartAndRun_data() { connections(); }
    void reportsStartAndRun() {
        QFETCH(bool, tls);
        const test::DatabasesOn onServer(adminString(tls));
        reports::SetReportTemplateFolder(QStringLiteral(VANTREL_REPORT_TEMPLATES));
        os::FixedClock clock{QDateTime(QDate(2027, 3, 31), QTime(10, 0))};
        os::ScopedClock useClock{clock};
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter(script);
        test::ReportWorld world(kPostgreSQL);
        const auto proxy = relayFor(world, caFile(tls));
        QVERIFY2(proxy->listening(), qPrintable(proxy->failure()));

        reports::frmMain window;
        window.setQuitAction([] {});
        proxy->reset();
        window.Form_Load();
        const qint64 start = proxy->roundTrips();
        qInfo("reports start: %lld round trips", start);
        QCOMPARE(proxy->connections(), 1);
        QCOMPARE(itemsOf(window.findChild<QComboBox*>(QStringLiteral("cmbReinsurers"))).size(), 5);
        QCOMPARE(itemsOf(window.findChild<QComboBox*>(QStringLiteral("cmbCedingContacts"))).size(), 6);
        window.show();
        QCOMPARE(window.GetSelectedReport(), QStringLiteral("AllCasesWithSentStatus"));

        proxy->reset();
        window.cmdRunReport_Click();
        const qint64 run = proxy->roundTrips();
        qInfo("one report run: %lld round trips", run);
        QVERIFY2(script.seen().isEmpty(), qPrintable(script.messages().join(u'\n')));
        QCOMPARE(proxy->connections(), 1);
        QVERIFY(window.lastReport());
        QVERIFY(window.lastReport()->dataSource().recordCount() > 0);
        QVERIFY2(start <= kMostRoundTrips, qPrintable(QString::number(start)));
        QVERIFY2(run <= kMostRoundTrips, qPrintable(QString::number(run)));
    }
};

QTEST_MAIN(TestStartRoundTrips)
#include "tst_start_round_trips.moc"
