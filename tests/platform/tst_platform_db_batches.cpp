/*
 * Counts the network round trips the connection makes to PostgreSQL and checks that batched
 * statements answer and fail as they would alone. Counted opens a connection through a relay that
 * sits between the client and the server named by the admin connection string, then resets its
 * counters so only the test's traffic counts. Tests queue writes with executeLater, send groups
 * with queryAll and nest RunTransaction, then compare trip counts, rows left, and errors thrown
 * against a reference failure taken from execute alone. Tests with an engine column run on each
 * configured engine; the trip-counting ones skip without PostgreSQL.
 */
#include <QtTest>
#include <chrono>
#include <functional>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/RunTransaction.h"
#include "support/RoundTripProxy.h"
#include "support/TestDatabase.h"

using namespace vantrel;
using namespace std::chrono_literals;

namespace {

// Binds one ApplicationID; each test tags its rows with a prefix so casesNamed can count them with
// LIKE.
const QString kInsertCase = QStringLiteral("INSERT INTO CedingCase (ApplicationID) VALUES (?)");
const QString kCasesNamed = QStringLiteral("SELECT COUNT(*) FROM CedingCase WHERE ApplicationID LIKE ?");
// A row of id 1 is delivered: a second one is refused.
const QString kDuplicateMethod = QStringLiteral("INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES (1, 'Twice')");

// The parts of a DbError that the tests compare between a failure and its reference; lost records
// whether it was a ConnectionLost.
struct Thrown {
    int number = 0;
    QString description;
    QString sqlState;
    bool lost = false;
};

template <typename Work>
std::optional<Thrown> failureOf(Work&& work) {
    // Only DbError and its subclasses are caught; any other exception escapes to the test.
    try {
        work();
    } catch (const db::DbError& e) {
        return Thrown{e.number(), e.description(), e.entries().value(0).sqlState, dynamic_cast<const db::ConnectionLost*>(&e) != nullptr};
    }
    // nullopt means the work did not throw; callers QVERIFY on the result.
    return std::nullopt;
}

qint64 casesNamed(db::Connection& c, const QString& pattern) { return c.query(kCasesNamed, {pattern}).value(0).toLongLong(); }

// The server the tests' PostgreSQL string names.
std::pair<QString, int> postgresServer() {
    // Parses the test's admin PostgreSQL string and returns its server and port, trimmed; a
    // missing or non-numeric port becomes 0 through toInt.
    const auto cs = db::ConnectionString::parse(test::PostgresAdminConnectionString());
    return {cs.value(QStringLiteral("server")).trimmed(), cs.value(QStringLiteral("port")).trimmed().toInt()};
}

}  // namespace

// A connection of its own to a fresh PostgreSQL database through a counting relay.
struct Counted {
    // Members are built in declaration order, database then proxy, before the constructor body
    // opens through both; the connection is destroyed first.
    test::TestDatabase database{QStringLiteral("postgresql")};
    test::RoundTripProxy proxy{postgresServer().first, postgresServer().second};
    db::Connection connection;
    Counted() {
        // The relay rewrites the database's string so the connection goes through it.
        connection.open(proxy.connectionString(database.connectionString()), database.folder());
        // Resetting after the open keeps the login's trips out of the count.
        proxy.reset();
    }
};

// Checks how statements are grouped into round trips and how a failure inside a group is reported.
class TestPlatformDbBatches : public QObject {
    Q_OBJECT

private slots:
    // A change's writes whose results nobody reads travel with its BEGIN and COMMIT, however many,
    // also from inner levels; levels that write nothing cost nothing.
    void writesTravelWithTheCommit_data() {
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("levels");  // inner levels around each write
        QTest::addColumn<bool>("emptyLevels");
        // Expected trips through the relay for the whole change.
        QTest::addColumn<qint64>("trips");
        QTest::newRow("one write") << 1 << 0 << false << qint64(1);
        QTest::newRow("40 writes") << 40 << 0 << false << qint64(1);
        QTest::newRow("40 writes in inner levels") << 40 << 2 << false << qint64(1);
        QTest::newRow("inner levels that write nothing") << 3 << 0 << true << qint64(1);
        // With nothing written even BEGIN and COMMIT are never sent, so no trip at all.
        QTest::newRow("nothing") << 0 << 0 << true << qint64(0);
    }
    void writesTravelWithTheCommit() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        QFETCH(int, writes);
        QFETCH(int, levels);
        QFETCH(bool, emptyLevels);
        QFETCH(qint64, trips);
        Counted counted;
        auto& c = counted.connection;
        // The outer level; the nested RunTransaction calls inside it are the inner levels.
        db::RunTransaction(c, [&] {
            if (emptyLevels) {
                db::RunTransaction(c, [&] { db::RunTransaction(c, [] {}); });
            }
            for (int i = 0; i < writes; ++i) {
                // Each depth wraps the next in RunTransaction until depth 0 queues the insert, so
                // with levels 2 every write sits three levels deep, counting the outer one.
                std::function<void(int)> nested = [&](int depth) {
                    if (depth == 0) return c.executeLater(kInsertCase, {QStringLiteral("W-%1").arg(i)});
                    db::RunTransaction(c, [&] { nested(depth - 1); });
                };
                nested(levels);
            }
            if (emptyLevels) db::RunTransaction(c, [] {});
        });
        // For example, 40 writes each two levels deep still cost one trip.
        QCOMPARE(counted.proxy.roundTrips(), trips);
        // Counted through the helper's own connection, not the relay, so the check adds no counted
        // trips and sees only committed rows.
        QCOMPARE(casesNamed(counted.database.connection(), "W-%"), writes);
    }

    // Reads that need no answer of each other take one round trip together; a transaction's BEGIN
    // goes with its first.
    void readsTravelTogether_data() {
        QTest::addColumn<bool>("inside");
        QTest::addColumn<qint64>("trips");
        QTest::newRow("outside a transaction") << false << qint64(1);
        QTest::newRow("inside, with BEGIN and COMMIT") << true << qint64(2);
    }
    void readsTravelTogether() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        QFETCH(bool, inside);
        QFETCH(qint64, trips);
        Counted counted;
        auto& c = counted.connection;
        std::vector<db::Statement> reads;
        // Twelve reads, each binding its index, none needing another's answer.
        for (int i = 0; i < 12; ++i) reads.push_back({QStringLiteral("SELECT ? AS n"), {i}});
        std::vector<db::Recordset> results;
        if (inside) {
            // Two trips here: the reads together with BEGIN, then the COMMIT.
            db::RunTransaction(c, [&] { results = c.queryAll(reads); });
        } else {
            results = c.queryAll(reads);
        }
        QCOMPARE(counted.proxy.roundTrips(), trips);
        QCOMPARE(results.size(), reads.size());
        // Results come back in the order the reads were given.
        for (int i = 0; i < 12; ++i) QCOMPARE(results[i].value(0).toInt(), i);
    }

    // A write sent with the COMMIT that fails there is told as execute tells it, and nothing of
    // the change is left; the server's transaction is rolled back.
    void failureInTheCommitsFlight_data() {
        QTest::addColumn<int>("failing");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("last") << 4;
    }
    void failureInTheCommitsFlight() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        QFETCH(int, failing);
        Counted counted;
        auto& c = counted.connection;
        // The reference: the duplicate insert run alone, outside any transaction.
        const std::optional<Thrown> alone = failureOf([&] { c.execute(kDuplicateMethod); });
        QVERIFY(alone);
        // So the reference's own trips are not counted.
        counted.proxy.reset();
        const std::optional<Thrown> thrown = failureOf([&] {
            db::RunTransaction(c, [&] {
                for (int i = 0; i < 5; ++i) {
                    // The duplicate stands at position failing among five writes; the rest are
                    // tagged F-.
                    if (i == failing) c.executeLater(kDuplicateMethod);
                    else c.executeLater(kInsertCase, {QStringLiteral("F-%1").arg(i)});
                }
            });
        });
        QVERIFY(thrown);
        QCOMPARE(thrown->number, alone->number);
        QCOMPARE(thrown->description, alone->description);
        QCOMPARE(thrown->sqlState, alone->sqlState);
        // The flight, then the ROLLBACK of what it left aborted.
        QCOMPARE(counted.proxy.roundTrips(), 2);
        QVERIFY(!c.inTransaction());
        // Neither the relayed connection nor the helper's sees any F- row.
        QCOMPARE(casesNamed(c, "F-%"), 0);
        QCOMPARE(casesNamed(counted.database.connection(), "F-%"), 0);
        // The session is in no transaction: a write now stands on its own.
        c.execute(kInsertCase, {"F-AFTER"});
        QCOMPARE(casesNamed(counted.database.connection(), "F-AFTER"), 1);
    }

    // Each statement of a batch answers as it would alone, in order, later ones seeing what earlier
    // ones wrote; one without a result set gives a closed, empty record set.
    void batchAnswersAsQueriesDo_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("inside");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "outside a transaction") << false;
            test::EngineRow(e, "inside a transaction") << true;
        }
    }
    void batchAnswersAsQueriesDo() {
        QFETCH(QString, engine);
        QFETCH(bool, inside);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        std::optional<db::Transaction> change;
        if (inside) change.emplace(c);
        // An insert with no result set, a count that must see that insert, a select matching
        // nothing, and a plain read.
        const std::vector<db::Recordset> results = c.queryAll({
            {kInsertCase, {"BATCH-1"}},
            {kCasesNamed, {"BATCH-%"}},
            {QStringLiteral("SELECT ?, ? WHERE 1 = 0"), {1, "none"}},
            {QStringLiteral("SELECT ReceiveMethod FROM ReceiveMethod WHERE ReceiveMethodID = ?"), {1}},
        });
        if (change) change->commit();
        QCOMPARE(results.size(), size_t(4));
        // A statement without a result set gives a closed record set.
        QVERIFY(!results[0].isOpen());
        // The count sees the insert made just before it in the same batch.
        QCOMPARE(results[1].value(0).toLongLong(), 1);
        // A select matching nothing is still open, with its two columns and no rows.
        QVERIFY(results[2].isOpen());
        QCOMPARE(results[2].recordCount(), 0);
        QCOMPARE(results[2].fieldCount(), 2);
        const db::Recordset alone = c.query(QStringLiteral("SELECT ReceiveMethod FROM ReceiveMethod WHERE ReceiveMethodID = ?"), {1});
        QCOMPARE(results[3].recordCount(), 1);
        // The field is looked up by its lower-case name and must equal the same read run alone.
        QCOMPARE(results[3].value(QStringLiteral("receivemethod")), alone.value(0));
        QCOMPARE(casesNamed(c, "BATCH-%"), 1);
        // An empty batch gives an empty vector.
        QVERIFY(c.queryAll({}).empty());
    }

    // The first statement that fails throws what it throws alone; the ones after it have no effect,
    // and inside a transaction nothing of it is left.
    void batchFailureIsTheFailingStatements_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("failing");
        QTest::addColumn<bool>("inside");
        for (const QString& e : test::Engines()) {
            for (const bool inside : {false, true}) {
                const char* where = inside ? "inside" : "outside";
                test::EngineRow(e, qPrintable(QStringLiteral("first, %1").arg(where))) << 0 << inside;
                test::EngineRow(e, qPrintable(QStringLiteral("middle, %1").arg(where))) << 2 << inside;
                test::EngineRow(e, qPrintable(QStringLiteral("last, %1").arg(where))) << 4 << inside;
            }
        }
    }
    void batchFailureIsTheFailingStatements() {
        QFETCH(QString, engine);
        QFETCH(int, failing);
        QFETCH(bool, inside);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        const std::optional<Thrown> alone = failureOf([&] { c.execute(kDuplicateMethod); });
        QVERIFY(alone);
        std::vector<db::Statement> batch;
        for (int i = 0; i < 5; ++i) {
            if (i == failing) {
                batch.push_back({kDuplicateMethod, {}});
            } else {
                // Statements before the failing one are tagged BEFORE and those after it AFTER;
                // with failing 2 that is BEFORE-0, BEFORE-1, the duplicate, AFTER-3, AFTER-4.
                batch.push_back({kInsertCase, {QStringLiteral("%1-%2").arg(i < failing ? "BEFORE" : "AFTER").arg(i)}});
            }
        }
        const std::optional<Thrown> thrown = failureOf([&] {
            // The cast discards the results, so both paths of the lambda return void.
            if (!inside) return static_cast<void>(c.queryAll(batch));
            db::RunTransaction(c, [&] {
                // An insert in the same transaction ahead of the batch, which must be undone too.
                c.execute(kInsertCase, {"BEFORE-BATCH"});
                c.queryAll(batch);
            });
        });
        QVERIFY(thrown);
        QCOMPARE(thrown->number, alone->number);
        QCOMPARE(thrown->description, alone->description);
        QCOMPARE(thrown->sqlState, alone->sqlState);
        QVERIFY(!c.inTransaction());
        // Outside a transaction the BEFORE rows are not checked; only the AFTER rows must be
        // missing.
        QCOMPARE(casesNamed(c, "AFTER-%"), 0);
        // 'BEFORE%' matches BEFORE-BATCH as well as each BEFORE-i.
        if (inside) QCOMPARE(casesNamed(c, "BEFORE%"), 0);
        // The connection goes on.
        QCOMPARE(c.query("SELECT 7").value(0).toInt(), 7);
    }

    // A write queued for later fails where it is sent with what execute would have thrown, and the
    // whole change is undone.
    void laterWriteFailsAsExecuteWould_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("next");
        for (const QString& e : test::Engines()) {
            // The "commit" row does nothing more inside the change, so the queued failure comes
            // out at the COMMIT.
            for (const char* next : {"query", "execute", "insert", "batch", "later write", "commit"}) test::EngineRow(e, next) << next;
        }
    }
    void laterWriteFailsAsExecuteWould() {
        QFETCH(QString, engine);
        QFETCH(QString, next);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        const std::optional<Thrown> alone = failureOf([&] { c.execute(kDuplicateMethod); });
        QVERIFY(alone);
        const std::optional<Thrown> thrown = failureOf([&] {
            db::RunTransaction(c, [&] {
                // Three queued writes with the middle one failing; the step chosen by next is what
                // sends them.
                c.executeLater(kInsertCase, {"LATER-1"});
                c.executeLater(kDuplicateMethod);
                c.executeLater(kInsertCase, {"LATER-2"});
                if (next == QLatin1String("query")) c.query("SELECT 1");
                if (next == QLatin1String("execute")) c.execute(kInsertCase, {"LATER-3"});
                if (next == QLatin1String("insert")) c.insertReturningKey(kInsertCase, {"LATER-3"}, "CaseID");
                if (next == QLatin1String("batch")) c.queryAll({{"SELECT 1", {}}, {kInsertCase, {"LATER-3"}}});
                if (next == QLatin1String("later write")) c.executeLater(kInsertCase, {"LATER-3"});
            });
        });
        QVERIFY(thrown);
        QCOMPARE(thrown->number, alone->number);
        QCOMPARE(thrown->description, alone->description);
        // The reference's number and description match; no transaction stays open, and LATER-1,
        // queued before the failure, is gone.
        QVERIFY(!c.inTransaction());
        QCOMPARE(casesNamed(c, "LATER-%"), 0);

        // Written later, committed: all of it is there, in order.
        db::RunTransaction(c, [&] {
            for (int i = 1; i <= 3; ++i) c.executeLater(kInsertCase, {QStringLiteral("KEPT-%1").arg(i)});
        });
        // Ordering by CaseID compares the queue's order with the order the rows were given keys.
        const db::Recordset kept = c.query("SELECT ApplicationID FROM CedingCase WHERE ApplicationID LIKE 'KEPT-%' ORDER BY CaseID");
        QStringList order;
        for (qsizetype row = 0; row < kept.recordCount(); ++row) order << kept.at(row, 0).toString();
        QCOMPARE(order, (QStringList{"KEPT-1", "KEPT-2", "KEPT-3"}));
        // Outside a transaction it is a statement of its own, run at once.
        c.executeLater(kInsertCase, {"AT-ONCE"});
        QCOMPARE(casesNamed(c, "AT-ONCE"), 1);
        // Outside a transaction a failing later write throws at once.
        QVERIFY(failureOf([&] { c.executeLater(kDuplicateMethod); }));
    }

    // The relay counts a client's flights, whatever its delay.
    void proxyCountsFlights() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
        test::TestDatabase t(QStringLiteral("postgresql"));
        const auto [host, port] = postgresServer();
        test::RoundTripProxy proxy(host, port);
        // The relay's failure text is shown if it could not listen.
        QVERIFY2(proxy.listening(), qPrintable(proxy.failure()));
        db::Connection c;
        c.open(proxy.connectionString(t.connectionString()), t.folder());
        // Exactly one client connection has come through the relay.
        QCOMPARE(proxy.connections(), 1);
        // The login alone takes more than one trip.
        QVERIFY(proxy.roundTrips() > 1);
        // The count must hold with and without an added delay on the relay.
        for (const auto delay : {0ms, 5ms}) {
            proxy.setDelay(delay);
            proxy.reset();
            QCOMPARE(c.query("SELECT 1").value(0).toInt(), 1);
            // A lone query is one trip, and each of the next two queries with a bound value costs
            // one more, three in all.
            QCOMPARE(proxy.roundTrips(), 1);
            c.query("SELECT ?", {2});
            c.query("SELECT ?", {3});
            QCOMPARE(proxy.roundTrips(), 3);
            // After reset no new connection is counted; the one already open is not counted again.
            QCOMPARE(proxy.connections(), 0);
        }
    }

    // The relay's string keeps the other keys in their order, drops Server and Port in any case
    // and wherever they stand, and appends its own server and port, even when no port was given.
    void proxyStringNamesTheProxy_data() {
        QTest::addColumn<QString>("through");
        QTest::addColumn<QString>("expected");
        QTest::newRow("server and port") << "Provider=PostgreSQL; Server=db.example; Port=5433; Database=d; User ID=u;"
                                         << "Provider=PostgreSQL; Database=d; User ID=u; Server=127.0.0.1; Port=%1;";
        QTest::newRow("first, any case") << "server=db; PORT=1; Provider=PostgreSQL" << "Provider=PostgreSQL; Server=127.0.0.1; Port=%1;";
        QTest::newRow("no port") << "Provider=PostgreSQL; Server=db" << "Provider=PostgreSQL; Server=127.0.0.1; Port=%1;";
    }
    void proxyStringNamesTheProxy() {
        QFETCH(QString, through);
        QFETCH(QString, expected);
        // Port 1 upstream is never dialled here; only the listening side and the rewritten string
        // are used.
        test::RoundTripProxy proxy(QStringLiteral("127.0.0.1"), 1);
        QVERIFY(proxy.listening());
        const QString text = proxy.connectionString(through);
        QCOMPARE(text, expected.arg(proxy.port()));
        // The rewritten string must pass the PostgreSQL key check with no problem reported.
        QVERIFY(db::ConnectionString::parse(text).problem(db::kPostgreSQLKeys, "PostgreSQL").isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPlatformDbBatches)
#include "tst_platform_db_batches.moc"
