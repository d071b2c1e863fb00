// The programs through a pgbouncer in transaction mode, as a team's shared server often runs them:
// a pooler of the test's own with one server connection per database (two where told), in front
// of a server of the test's own, so that the programs' statements take turns on one server session. Each
// program gets exactly its own results; the programs' opening and the set-up tool work through it;
// the case window works through it while another program uses the server connection between the
// window's statements; a pool with no free connection is told as such.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "console/data/Database.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"
#include "shared/SchemaUpgrade.h"
#include "support/OwnServers.h"
#include "console/cases/CaseFlow.h"

using namespace vantrel;
using test::OwnPooler;
using test::OwnServer;

namespace {

// Another program: a process of its own (pooler_peer) with a connection of its own.
class Peer {
public:
    Peer() {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VANTREL_POOLER_PEER), QStringList());
    }
    ~Peer() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000)) process_.kill();
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Its answer to one request; {"error": ...} also when it gave none.
    QJsonObject ask(const QJsonObject& request) {
        process_.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(180000))
                return {{QStringLiteral("error"), QStringLiteral("the peer gave no answer")}};
        }
        return QJsonDocument::fromJson(process_.readLine()).object();
    }
    // "" once opened, else why not.
    QString open(const QString& connectionString, bool asProgram) {
        return ask({{QStringLiteral("open"), connectionString}, {QStringLiteral("program"), asProgram}})
            .value(QLatin1String("error"))
            .toString();
    }

private:
    QProcess process_;
};

struct Step {
    bool execute;
    QString sql;
    QStringList params;
};

QJsonObject request(const QList<Step>& steps, bool transaction = false) {
    QJsonArray array;
    for (const Step& s : steps) {
        array << QJsonObject{{QStringLiteral("execute"), s.execute},
                             {QStringLiteral("sql"), s.sql},
                             {QStringLiteral("params"), QJsonArray::fromStringList(s.params)}};
    }
    return {{QStringLiteral("steps"), array}, {QStringLiteral("transaction"), transaction}};
}

// What a request gave: its results, or "error: " and the error.
QStringList outcome(const QJsonObject& reply) {
    if (reply.contains(QLatin1String("error")))
        return {QStringLiteral("error: ") + reply.value(QLatin1String("error")).toString()};
    QStringList results;
    for (const QJsonValue& v : reply.value(QLatin1String("results")).toArray()) results << v.toString();
    return results;
}

// The ways two programs' statements meet on one server connection.
enum class Meeting { SameText, NumberedAlike, PastTheCache, InTransactions };

// More distinct statements than a connection keeps prepared (128).
constexpr int kPastTheCache = 2 * 128 + 20;

// The statements of program k's i-th turn, and what they must give it: each result names the
// program and the turn. Through query() or, with execute, through execute() and a plain read.
struct Turn {
    QList<Step> steps;
    bool transaction = false;
    QStringList expected;
};

Turn turnOf(Meeting meeting, bool execute, int k, int i) {
    const QString value = QStringLiteral("p%1t%2").arg(k).arg(i);
    const QString id = QString::number(k + 1);
    QString tag;
    switch (meeting) {
        case Meeting::SameText:
            break;
        case Meeting::NumberedAlike:  // each program's own few texts, used again
            tag = QStringLiteral("/%1/%2").arg(k).arg(i % 3);
            break;
        case Meeting::PastTheCache:
            tag = QStringLiteral("/%1/%2").arg(k).arg(i);
            break;
        case Meeting::InTransactions:
            tag = QStringLiteral("/t%1").arg(i % 2);
            break;
    }
    const QString update =
        QStringLiteral("UPDATE PooledValue SET Note = CAST(? AS text) || '%1' WHERE Id = CAST(? AS integer)").arg(tag);
    const QString plainRead = QStringLiteral("SELECT Note FROM PooledValue WHERE Id = %1").arg(id);
    Turn t;
    t.transaction = meeting == Meeting::InTransactions;
    if (!execute && !t.transaction) {
        t.steps = {{false, QStringLiteral("SELECT CAST(? AS text) || '%1'").arg(tag), {value}}};
        t.expected = {value + tag};
    } else if (!execute) {
        t.steps = {{false, update + QStringLiteral(" RETURNING Note"), {value, id}},
                   {false,
                    QStringLiteral("SELECT Note || CAST(? AS text) FROM PooledValue WHERE Id = CAST(? AS integer)"),
                    {QStringLiteral("!"), id}}};
        t.expected = {value + tag, value + tag + u'!'};
    } else if (!t.transaction) {
        t.steps = {{true, update, {value, id}}, {false, plainRead, {}}};
        t.expected = {QStringLiteral("1"), value + tag};
    } else {
        t.steps = {
            {true, update, {value, id}},
            {true,
             QStringLiteral("UPDATE PooledValue SET Note = Note || CAST(? AS text) WHERE Id = CAST(? AS integer)"),
             {QStringLiteral("!"), id}},
            {false, plainRead, {}}};
        t.expected = {QStringLiteral("1"), QStringLiteral("1"), value + tag + u'!'};
    }
    return t;
}

// Asks the peer a statement of the other program's between the program's own statements: only
// outside the program's transactions, which hold the one server connection until they end.
class Interleaver : public db::StatementObserver {
public:
    Interleaver(Peer& peer, const db::Connection& watched) : peer_(peer), watched_(watched) {}
    void sent(const QString&, const QVariantList&, bool raw) override {
        if (raw || watched_.inTransaction()) return;
        // A few statements of its own, used again.
        const QString value = QStringLiteral("peer%1").arg(++turns);
        const QString tag = QStringLiteral("/peer%1").arg(turns % 4);
        const QStringList got =
            outcome(peer_.ask(request({{false, QStringLiteral("SELECT CAST(? AS text) || '%1'").arg(tag), {value}}})));
        if (got != QStringList{value + tag}) wrong << got.join(u' ');
    }
    int turns = 0;
    QStringList wrong;

private:
    Peer& peer_;
    const db::Connection& watched_;
};

// A program folder of the test's, whose config.xml names this connection string; when it goes the
// program has its own folder again.
struct ProgramFolderNaming {
    explicit ProgramFolderNaming(const QString& connectionString) {
        shared::dbConn().close();
        shared::SetProgramFolder(dir.path());
        shared::EnsureConfigFile();
        shared::SaveConnectionString(connectionString);
    }
    ~ProgramFolderNaming() {
        shared::dbConn().close();
        shared::SetProgramFolder(QString());
    }
    QTemporaryDir dir;
};

// A test's body; an error it throws fails the test with its description.
template <typename Body>
void failingOnError(Body&& body) {
    try {
        body();
    } catch (const Error& e) {
        QFAIL(qPrintable(QStringLiteral("threw: %1 %2").arg(e.number()).arg(e.description())));
    }
}

// Runs the set-up tool; its exit code and what it wrote.
std::pair<int, QString> runSetUp(const QStringList& arguments) {
    QProcess setup;
    setup.start(QStringLiteral(VANTREL_DB_SETUP), arguments);
    if (!setup.waitForFinished(180000)) return {-1, QStringLiteral("did not finish")};
    return {setup.exitCode(), QString::fromUtf8(setup.readAllStandardOutput() + setup.readAllStandardError())};
}

// The administrators of a database, read over a plain connection of the server's.
QStringList administrators(const QString& connectionString) {
    db::Connection c;
    c.open(connectionString, QString());
    return test::ColumnValues(
        c.query(QStringLiteral("SELECT Username FROM CedingContact WHERE AccessLevel = 1 ORDER BY Username")), 0);
}

}  // namespace

class TestPlatformDbPooler : public QObject {
    Q_OBJECT

    OwnServer server_;
    OwnPooler pooler_;
    std::unique_ptr<test::TestDatabase> db_;  // a program database on the server
    QByteArray runServer_;

    // The program database through the pooler.
    QString pooled() const { return pooler_.connectionString(db_->postgresDatabase()); }
    bool startPooler(const OwnPooler::Settings& settings) {
        if (pooler_.start(server_, settings)) return true;
        qWarning("the pooler did not start");
        return false;
    }

private slots:
    void initTestCase() {
        if (test::PostgresAdminConnectionString().isEmpty()) QSKIP("No PostgreSQL server named by VANTREL_TEST_PG.");
        failingOnError([&] {
            QVERIFY(server_.start());
            // The window's database, like every other, on the test's own server.
            runServer_ = qgetenv("VANTREL_TEST_PG");
            qputenv("VANTREL_TEST_PG", server_.adminString().toUtf8());
            db_ = server_.makeDatabase();
            db_->connection().executeRaw(
                QStringLiteral("CREATE TABLE PooledValue (Id integer PRIMARY KEY, Note text)"));
            db_->connection().executeRaw(QStringLiteral("INSERT INTO PooledValue VALUES (1, ''), (2, '')"));
        });
    }
    void cleanupTestCase() {
        pooler_.stop();
        db_.reset();
        server_.stop();
        if (!runServer_.isEmpty()) qputenv("VANTREL_TEST_PG", runServer_);
    }
    // Each test meets server connections the pooler opened for it alone. A statement that waits
    // for the one connection gives up after a while rather than holding the run.
    void init() { QVERIFY(startPooler({QStringLiteral("transaction"), 1, 0, 20})); }
    void cleanup() {
        if (QTest::currentTestFailed())
            qWarning("pgbouncer's log, its end:\n%s", qPrintable(pooler_.log().right(3000)));
        shared::dbConn().close();
        pooler_.stop();
    }

    // The case window through the pooler, while another program uses the one server connection
    // between the window's statements: the window opens, the stored case loads, leaving the
    // Applicant tab saves what was typed, without a box; the other program gets its own results
    // throughout. It comes first, as in a program just started: the program's one connection
    // numbers its statements from its first in the process on.
    void caseWindowWhileAnotherProgramWorks() {
        failingOnError([&] {
            // The test's own rows go straight to the server; config.xml, and so every statement of
            // the program, through the pooler.
            Peer other;
            Interleaver interleaver(other, data::dbConn());
            auto detach = qScopeGuard([] { data::dbConn().setObserver(nullptr); });
            QString through, otherOpened;
            test::flow::Flow f(QStringLiteral("postgresql"), schema::access::kCaseAdministrator,
                               [&](test::flow::Flow& flow) {
                                   through = pooler_.connectionString(flow.db.postgresDatabase());
                                   shared::SaveConnectionString(through);
                                   otherOpened = other.open(through, false);
                                   data::dbConn().setObserver(&interleaver);
                               });
            QCOMPARE(otherOpened, QString());

            // Boxes shown, and why the program's connection did not open, if it did not.
            const auto boxes = [&f] {
                return (f.script.unexpected() + QStringList{shared::ConnectionOpenError()}).join(QStringLiteral(" / "));
            };
            f.storedCase();
            QVERIFY2(f.script.unexpected().isEmpty() && f.script.messages().isEmpty(), qPrintable(boxes()));
            QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Ada"));
            f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
            f.clickTab(cases::kBenefitTab);
            QVERIFY2(f.script.unexpected().isEmpty() && f.script.messages().isEmpty(), qPrintable(boxes()));
            QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
            QVERIFY(f.w.caseState().mblnApplicantSaved);
            QCOMPARE(shared::GetConnectionString(), through);
            QVERIFY(interleaver.turns > 0);
            QVERIFY2(interleaver.wrong.isEmpty(), qPrintable(interleaver.wrong.join(" / ")));
            QCOMPARE(test::ColumnValues(f.db.connection().query(QStringLiteral("SELECT FirstName FROM Applicant WHERE "
                                                                               "ApplicantID = ?"),
                                                                {f.applicantId}),
                                        0),
                     QStringList{"Adaeze"});
        });
    }

    // Two programs take turns on the one server connection: the same statement with other values,
    // other statements that each program's connection would number alike, more statements than a
    // connection keeps prepared, and transactions; through query() and through execute(). Each
    // program gets exactly its own results, and no error.
    void programsTakingTurnsGetTheirOwnResults_data() {
        QTest::addColumn<int>("meeting");
        QTest::addColumn<bool>("execute");
        const std::pair<const char*, Meeting> meetings[] = {{"same text", Meeting::SameText},
                                                            {"numbered alike", Meeting::NumberedAlike},
                                                            {"past the cache", Meeting::PastTheCache},
                                                            {"transactions", Meeting::InTransactions}};
        for (const auto& [name, meeting] : meetings) {
            for (const bool execute : {false, true}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), execute ? "execute" : "query")))
                    << int(meeting) << execute;
            }
        }
    }
    void programsTakingTurnsGetTheirOwnResults() {
        QFETCH(int, meeting);
        QFETCH(bool, execute);
        Peer programs[2];
        for (Peer& p : programs) QCOMPARE(p.open(pooled(), false), QString());
        const int turns = Meeting(meeting) == Meeting::PastTheCache ? kPastTheCache : 6;
        for (int i = 0; i < turns; ++i) {
            for (int k = 0; k < 2; ++k) {
                const Turn t = turnOf(Meeting(meeting), execute, k, i);
                const QStringList got = outcome(programs[k].ask(request(t.steps, t.transaction)));
                QVERIFY2(got == t.expected, qPrintable(QStringLiteral("program %1, turn %2: %3 instead of %4")
                                                           .arg(k + 1)
                                                           .arg(i)
                                                           .arg(got.join(u' '), t.expected.join(u' '))));
            }
        }
    }

    // Three programs take turns on the one server connection with batched commands: in a
    // transaction, writes queued to go with the next read and reads sent together; outside one,
    // reads sent together. A program whose batch fails (a duplicate key among its queued writes)
    // is told so and none of its transaction is stored, and the server connection it leaves is
    // clean for the next program's transaction.
    void batchedCommandsTakeTurns() {
        db_->connection().execute(QStringLiteral("INSERT INTO PooledValue VALUES (3, '') ON CONFLICT (Id) DO NOTHING"));
        Peer programs[3];
        for (Peer& p : programs) QCOMPARE(p.open(pooled(), false), QString());
        const QString note = QStringLiteral("SELECT Note FROM PooledValue WHERE Id = CAST(? AS integer)");
        const auto reads = [](const QList<std::pair<QString, QStringList>>& statements) {
            QJsonArray array;
            for (const auto& [sql, params] : statements) {
                array << QJsonObject{{QStringLiteral("sql"), sql}, {QStringLiteral("params"), QJsonArray::fromStringList(params)}};
            }
            return QJsonObject{{QStringLiteral("reads"), array}};
        };
        const auto later = [](const QString& sql, const QStringList& params) {
            return QJsonObject{{QStringLiteral("later"), true}, {QStringLiteral("sql"), sql},
                               {QStringLiteral("params"), QJsonArray::fromStringList(params)}};
        };
        const auto ask = [](Peer& program, const QJsonArray& steps, bool transaction) {
            return outcome(program.ask({{QStringLiteral("steps"), steps}, {QStringLiteral("transaction"), transaction}}));
        };
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 3; ++k) {
                const QString id = QString::number(k + 1);
                const QString value = QStringLiteral("p%1t%2").arg(k).arg(i);
                const bool failing = i == 2 && k == 1;
                QJsonArray steps{
                    later(QStringLiteral("UPDATE PooledValue SET Note = CAST(? AS text) WHERE Id = CAST(? AS integer)"), {value, id}),
                    later(QStringLiteral("UPDATE PooledValue SET Note = Note || '!' WHERE Id = CAST(? AS integer)"), {id})};
                if (failing) steps << later(QStringLiteral("INSERT INTO PooledValue VALUES (1, 'twice')"), {});
                steps << reads({{note, {id}}, {QStringLiteral("SELECT CAST(? AS text) || '/' || CAST(? AS text)"), {value, id}}});
                const QStringList got = ask(programs[k], steps, true);
                const QString previous = QStringLiteral("p%1t%2!").arg(k).arg(i - 1);
                if (failing) {
                    QVERIFY2(got.size() == 1 && got.first().contains(QLatin1String("duplicate key")), qPrintable(got.join(u' ')));
                } else {
                    QCOMPARE(got, (QStringList{QString(), QString(), value + u'!' + QStringLiteral(" / ") + value + u'/' + id}));
                }
                // Outside a transaction: the stored note, and a read of the program's own beside it.
                const QStringList stored = ask(programs[k], {reads({{note, {id}}, {QStringLiteral("SELECT CAST(? AS text)"), {value}}})}, false);
                QCOMPARE(stored, QStringList{(failing ? previous : value + u'!') + QStringLiteral(" / ") + value});
            }
        }
    }

    // A pool of two server connections, which the pooler hands out most recently freed first: while
    // a third program's transaction holds one, a program's statement runs on the other. Then one
    // program's statement meets another's prepared under the same name, or its own is not there.
    // Each program gets its own result.
    void statementsOnOtherServerConnections_data() {
        QTest::addColumn<QStringList>("turns");  // "1", "2": that program's statement; "hold", "free": the third's
        QTest::newRow("another program's statement of the same name")
            << QStringList{"1", "hold", "2", "free", "1", "2"};
        QTest::newRow("own statement on the other connection") << QStringList{"1", "hold", "1", "free", "1"};
    }
    void statementsOnOtherServerConnections() {
        QFETCH(QStringList, turns);
        QVERIFY(startPooler({QStringLiteral("transaction"), 2, 0, 20}));
        Peer programs[2], third;
        for (Peer& p : programs) QCOMPARE(p.open(pooled(), false), QString());
        QCOMPARE(third.open(pooled(), false), QString());
        for (int i = 0; i < turns.size(); ++i) {
            const QString& turn = turns.at(i);
            if (turn == QLatin1String("hold")) {
                QCOMPARE(outcome(third.ask({{QStringLiteral("begin"), true}})), QStringList());
                QCOMPARE(outcome(third.ask(request({{false, QStringLiteral("SELECT 1"), {}}}))), QStringList{"1"});
            } else if (turn == QLatin1String("free")) {
                QCOMPARE(outcome(third.ask({{QStringLiteral("commit"), true}})), QStringList());
            } else {
                const QString value = QStringLiteral("turn%1").arg(i);
                const QString tag = u'/' + turn;
                const QStringList got = outcome(programs[turn.toInt() - 1].ask(
                    request({{false, QStringLiteral("SELECT CAST(? AS text) || '%1'").arg(tag), {value}}})));
                QVERIFY2(got == QStringList{value + tag},
                         qPrintable(QStringLiteral("program %1, turn %2: %3").arg(turn).arg(i).arg(got.join(u' '))));
            }
        }
    }

    // Two programs open the program database through the pooler as the programs open it, both at
    // once, and then each reads with its own statements.
    void programsOpenTheDatabaseTogether() {
        failingOnError([&] {
            Peer other;
            db::Connection program;  // as a program just started has it
            shared::OpenProgramDatabase(program, pooled());
            QCOMPARE(other.open(pooled(), true), QString());
            const QString users =
                QStringLiteral("SELECT Username FROM CedingContact WHERE AccessLevel = ? ORDER BY Username");
            const QString country = QStringLiteral("SELECT Name FROM CountryRef WHERE CountryCode = ?");
            const QStringList admins = test::ColumnValues(db_->connection().query(users, {1}), 0);
            const QString usa = db_->connection().query(country, {QStringLiteral("USA")}).value(0).toString();
            QVERIFY(!admins.isEmpty() && !usa.isEmpty());
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(test::ColumnValues(program.query(users, {1}), 0), admins);
                QCOMPARE(outcome(other.ask(request({{false, country, {QStringLiteral("USA")}}}))), QStringList{usa});
            }
        });
    }

    // The set-up tool through the pooler: a new database set up and then upgraded, as an
    // installation's next run does; and the upgrade run while a program works on the database.
    void setUpToolThroughThePooler_data() {
        QTest::addColumn<bool>("whileAProgramWorks");
        QTest::newRow("set up, then the upgrade run") << false;
        QTest::newRow("upgrade run while a program works") << true;
    }
    void setUpToolThroughThePooler() {
        failingOnError([&] {
            QFETCH(bool, whileAProgramWorks);
            const QString database = whileAProgramWorks ? db_->postgresDatabase() : server_.emptyDatabase();
            const QString through = pooler_.connectionString(database);
            Peer program;
            const QString read = QStringLiteral("SELECT Name FROM CountryRef WHERE CountryCode = ?");
            if (whileAProgramWorks) {
                QCOMPARE(program.open(through, true), QString());
                QCOMPARE(outcome(program.ask(request({{false, read, {QStringLiteral("CAN")}}}))),
                         QStringList{"Canada"});
            } else {
                const auto [code, said] = runSetUp(
                    {QStringLiteral("--connection"), through, QStringLiteral("--admin"), QStringLiteral("dana")});
                QVERIFY2(code == 0, qPrintable(said));
                QVERIFY2(said.contains(QStringLiteral("Set up the database.")), qPrintable(said));
            }
            const auto [code, said] =
                runSetUp({QStringLiteral("--connection"), through, QStringLiteral("--if-missing")});
            QVERIFY2(code == 0, qPrintable(said));
            if (whileAProgramWorks) {
                QCOMPARE(outcome(program.ask(request({{false, read, {QStringLiteral("CAN")}}}))),
                         QStringList{"Canada"});
            } else {
                QCOMPARE(program.open(through, true), QString());
                QCOMPARE(administrators(server_.databaseString(database)), QStringList{"dana"});
            }
        });
    }

    // No server connection free for the program: another program's transaction holds the one
    // connection of a transaction pool, another program holds the one of a session pool, or the
    // pooler takes no more clients. What the program's statement or opening throws says so in
    // plain words; once the other program lets go, the program's next statement is served.
    void noFreeConnectionIsTold_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("maxClients");
        QTest::addColumn<bool>("opening");
        QTest::newRow("transaction pool held by a transaction") << "transaction" << 0 << false;
        QTest::newRow("session pool held by a program") << "session" << 0 << true;
        QTest::newRow("pooler at its most clients") << "transaction" << 1 << true;
    }
    void noFreeConnectionIsTold() {
        failingOnError([&] {
            QFETCH(QString, mode);
            QFETCH(int, maxClients);
            QFETCH(bool, opening);
            QVERIFY(startPooler({mode, 1, maxClients, 2}));
            const QString count = QStringLiteral("SELECT COUNT(*) FROM ConfigInfo");
            const QString stored = db_->connection().query(count).value(0).toString();
            // The program's connection opened again from config.xml, as the program opens it.
            ProgramFolderNaming folder(pooled());
            if (!opening) QVERIFY2(shared::EnsureConnectionOpen(), qPrintable(shared::ConnectionOpenError()));
            auto other = std::make_unique<Peer>();
            QCOMPARE(other->open(pooled(), false), QString());
            if (!opening) QCOMPARE(outcome(other->ask({{QStringLiteral("begin"), true}})), QStringList());
            QCOMPARE(outcome(other->ask(request({{false, count, {}}}))), QStringList{stored});

            db::Connection program;
            try {
                if (opening) {
                    shared::OpenProgramDatabase(program, pooled());
                } else {
                    shared::OpenRecordset(count);
                }
                QFAIL("no free connection, yet the program was served");
            } catch (const db::DbError& e) {
                const QString told = QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
                QVERIFY2(e.description().contains(QStringLiteral("no free connection"), Qt::CaseInsensitive),
                         qPrintable(told));
                for (const char* driverWords : {"FATAL", "query_wait_timeout", "3709", "max_client_conn"}) {
                    QVERIFY2(!e.description().contains(QLatin1String(driverWords), Qt::CaseInsensitive),
                             qPrintable(told));
                }
                if (opening) QVERIFY2(dynamic_cast<const db::NoFreeConnection*>(&e), qPrintable(told));
            }

            other.reset();  // the other program ends
            if (opening) {
                shared::OpenProgramDatabase(program, pooled());
                QCOMPARE(program.query(count).value(0).toString(), stored);
            } else {
                QCOMPARE(shared::OpenRecordset(count).value(0).toString(), stored);
            }
        });
    }
};

QTEST_MAIN(TestPlatformDbPooler)
#include "tst_platform_db_pooler.moc"
