// A PostgreSQL session that the server ends under the program, as a team's server does: idle
// timeouts, sessions ended by the administrator, a default isolation other than the programs', a
// server with no free connection. What a command then writes (all or nothing), what it is told, and
// that the next command works on a session opened anew.
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/RunTransaction.h"
#include "support/TestDatabase.h"

using namespace vantrel;

namespace {

// The session's process on the server, ended from another session, waited for until it has gone
// (its last words and the end of the stream are then on the program's socket).
void endSession(db::Connection& killer, db::Connection& victim) {
    const QVariant pid = victim.query(QStringLiteral("SELECT pg_backend_pid()")).value(0);
    killer.query(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    for (int i = 0; i < 500; ++i) {
        if (killer.query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid}).isEmpty()) return;
        QThread::msleep(10);
    }
    QFAIL("the session did not end");
}

QString databaseOf(const test::TestDatabase& db) {
    return db::ConnectionString::parse(db.connectionString()).value(QStringLiteral("database")).trimmed();
}

// Everything the user could be shown of a failure, in one text.
QString told(const db::DbError& e) {
    QString all = QString::number(e.number()) + u' ' + e.description();
    for (const db::DbErrorEntry& entry : e.entries()) all += u' ' + entry.description;
    return all;
}

void verifyPlain(const db::DbError& e) {
    const QString text = told(e);
    for (const char* words : {"FATAL", "3709", "Operation is not allowed", "terminating connection", "server closed"}) {
        QVERIFY2(!text.contains(QLatin1String(words)), qPrintable(text));
    }
}

qint64 count(db::Connection& c, const QString& where = QStringLiteral("1 = 1")) {
    return c.query(QStringLiteral("SELECT COUNT(*) FROM Marks WHERE ") + where).value(0).toLongLong();
}

}  // namespace

class TestPlatformDbSession : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> db_;

private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("VANTREL_TEST_PG")) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        db_ = std::make_unique<test::TestDatabase>(QStringLiteral("postgresql"));
        db_->connection().executeRaw(QStringLiteral("CREATE TABLE Marks (Mark integer NOT NULL)"));
    }
    void cleanup() { db_.reset(); }

    // Ended inside a transaction: the statement that meets the end and every later one of the same
    // transaction fail alike, in plain words, on no other session; nothing of it is stored; the
    // next command outside it runs on a session opened anew.
    void lostInsideATransactionWritesNothing() {
        db::Connection program;
        program.open(db_->connectionString(), QString());
        const QVariant firstSession = program.query(QStringLiteral("SELECT pg_backend_pid()")).value(0);
        int lost = 0;
        try {
            db::RunTransaction(program, [&] {
                program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {1});
                endSession(db_->connection(), program);
                for (int mark = 2; mark <= 3; ++mark) {
                    try {
                        program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {mark});
                    } catch (const db::ConnectionLost& e) {
                        ++lost;
                        QCOMPARE(e.number(), db::kConnectionLostNumber);
                        QCOMPARE(e.description(), db::kConnectionLostText);
                        verifyPlain(e);
                    }
                }
                QVERIFY(program.inTransaction());
            });
            QFAIL("the commit of a transaction whose session ended should fail");
        } catch (const db::ConnectionLost& e) {
            verifyPlain(e);
        }
        QCOMPARE(lost, 2);
        QVERIFY(!program.inTransaction());
        QCOMPARE(count(db_->connection()), 0);

        // The next command: on a new session, at once.
        program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {4});
        QVERIFY(program.query(QStringLiteral("SELECT pg_backend_pid()")).value(0) != firstSession);
        QCOMPARE(count(db_->connection()), 1);
        QCOMPARE(count(db_->connection(), QStringLiteral("Mark = 4")), 1);
    }

    // A session the server ended while the program was idle: the first command after the pause
    // works, once, whether it is a read, a write on its own or a transaction, and writes once.
    void firstCommandAfterAnEndedSessionWorks_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("command");
        for (const char* how : {"terminated", "idle timeout"}) {
            for (const char* command : {"read", "write", "transaction"}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(how, command))) << how << command;
            }
        }
    }
    void firstCommandAfterAnEndedSessionWorks() {
        QFETCH(QString, how);
        QFETCH(QString, command);
        const bool idle = how == QLatin1String("idle timeout");
        if (idle) {
            db_->connection().executeRaw(
                QStringLiteral("ALTER DATABASE %1 SET idle_session_timeout = '300ms'").arg(databaseOf(*db_)));
        }
        db::Connection program;
        program.open(db_->connectionString(), QString());
        program.query(QStringLiteral("SELECT 1"));
        if (idle) {
            // Past the timeout, and until the server has ended the session.
            QThread::msleep(600);
            QTRY_VERIFY_WITH_TIMEOUT(
                db_->connection()
                    .query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"),
                           {databaseOf(*db_)})
                    .isEmpty(),
                10000);
        } else {
            endSession(db_->connection(), program);
        }
        try {
            if (command == QLatin1String("read")) {
                QCOMPARE(program.query(QStringLiteral("SELECT COUNT(*) FROM Marks")).value(0).toInt(), 0);
            } else if (command == QLatin1String("write")) {
                QCOMPARE(program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {7}), 1);
            } else {
                db::RunTransaction(program, [&] {
                    program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {7});
                    program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {8});
                });
            }
        } catch (const db::DbError& e) {
            QFAIL(qPrintable(told(e)));
        }
        QCOMPARE(count(db_->connection()), command == QLatin1String("read") ? 0 : command == QLatin1String("write") ? 1 : 2);
    }

    // The programs' transactions run at read committed whatever the server's default; a statement
    // of its own that the server ends as a serialization failure runs again.
    void transactionsRunAtReadCommittedOnASerializableServer() {
        db_->connection().executeRaw(
            QStringLiteral("ALTER DATABASE %1 SET default_transaction_isolation = 'serializable'").arg(databaseOf(*db_)));
        db::Connection program;
        program.open(db_->connectionString(), QString());
        QCOMPARE(program.query(QStringLiteral("SHOW transaction_isolation")).value(0).toString(), QStringLiteral("serializable"));
        const QString inside = db::RunTransaction(
            program, [&] { return program.query(QStringLiteral("SHOW transaction_isolation")).value(0).toString(); });
        QCOMPARE(inside, QStringLiteral("read committed"));

        // Another session updates the row the program's statement on its own is about to update, and
        // commits while the statement waits for it: at serializable the server ends the statement,
        // and the statement runs again on what is stored.
        program.execute(QStringLiteral("INSERT INTO Marks (Mark) VALUES (?)"), {2});
        const QVariant programPid = program.query(QStringLiteral("SELECT pg_backend_pid()")).value(0);
        const QString connection = db_->connectionString();
        QSemaphore updated;
        QString otherFailure;
        std::unique_ptr<QThread> other(QThread::create([&] {
            try {
                db::Connection c;
                c.open(connection, QString());
                c.executeRaw(QStringLiteral("BEGIN"));
                c.execute(QStringLiteral("UPDATE Marks SET Mark = 20 WHERE Mark = 2"));
                updated.release();
                for (int i = 0; i < 3000; ++i) {
                    if (!c.query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"),
                                 {programPid})
                             .isEmpty()) {
                        break;
                    }
                    QThread::msleep(5);
                }
                c.executeRaw(QStringLiteral("COMMIT"));
            } catch (const db::DbError& e) {
                otherFailure = e.description();
                updated.release();
            }
        }));
        other->start();
        updated.acquire();
        try {
            QCOMPARE(program.execute(QStringLiteral("UPDATE Marks SET Mark = Mark + 100 WHERE Mark IN (2, 20)")), 1);
        } catch (const db::DbError& e) {
            other->wait();
            QFAIL(qPrintable(told(e)));
        }
        other->wait();
        QVERIFY2(otherFailure.isEmpty(), qPrintable(otherFailure));
        QCOMPARE(count(db_->connection(), QStringLiteral("Mark = 120")), 1);
    }

    // A database whose dates the server writes in another style than ISO, and its bytes in the
    // escape form: the program's dates, times and bytes read as on any other server, a date bound
    // as a value is stored as meant, also on the session opened anew after the server ended one and
    // inside a transaction begun first on it.
    void valuesReadAlikeWhateverTheServersOutputStyles() {
        db_->connection().executeRaw(QStringLiteral("ALTER DATABASE %1 SET DateStyle = 'SQL, DMY'").arg(databaseOf(*db_)));
        db_->connection().executeRaw(QStringLiteral("ALTER DATABASE %1 SET bytea_output = 'escape'").arg(databaseOf(*db_)));
        db_->connection().executeRaw(QStringLiteral("CREATE TABLE Days (Day timestamp(0) NOT NULL)"));
        const QDateTime summer(QDate(2026, 7, 3), QTime(14, 30, 5));
        const QByteArray bytes("\0\x01\\'\xff ok", 8);
        db::Connection program;
        program.open(db_->connectionString(), QString());
        db::Connection killer;
        killer.open(db_->connectionString(), QString());
        const QString read = QStringLiteral("SELECT Day, CAST(Day AS date), CAST(Day AS text) FROM Days");
        for (const bool afterTheEnd : {false, true}) {
            if (afterTheEnd) endSession(killer, program);
            db::RunTransaction(program, [&] {
                program.execute(QStringLiteral("DELETE FROM Days"));
                program.executeLater(QStringLiteral("INSERT INTO Days (Day) VALUES (?)"), {summer});
            });
            const db::Recordset rs = program.query(read);
            QCOMPARE(rs.at(0, 0).toDateTime().date(), summer.date());
            QCOMPARE(rs.at(0, 0).toDateTime().time(), summer.time());
            QCOMPARE(rs.at(0, 1).toDate(), summer.date());
            QCOMPARE(rs.at(0, 2).toString(), QStringLiteral("2026-07-03 14:30:05"));
            QCOMPARE(program.query(QStringLiteral("SELECT CAST(? AS bytea)"), {bytes}).value(0).toByteArray(), bytes);
        }
        // The session's own styles are still the database's, which the server writes its values in.
        QCOMPARE(program.query(QStringLiteral("SELECT string_agg(reset_val, ' / ' ORDER BY lower(name)) FROM pg_settings "
                                              "WHERE name IN ('DateStyle', 'bytea_output')"))
                     .value(0)
                     .toString(),
                 QStringLiteral("escape / SQL, DMY"));
    }

    // A server with no free connection is told as such, in plain words.
    // (A role's limit, as a server's max_connections refuses alike: superusers pass the limits.)
    void aFullServerIsToldAsSuch() {
        const QString role = QStringLiteral("vantrel_limited_%1").arg(QRandomGenerator::global()->generate());
        db_->connection().executeRaw(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'limited' CONNECTION LIMIT 2").arg(role));
        auto drop = qScopeGuard([&] {
            db_->connection().query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ?"), {role});
            QTRY_VERIFY(db_->connection().query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE usename = ?"), {role}).isEmpty());
            db_->connection().executeRaw(QStringLiteral("DROP ROLE %1").arg(role));
        });
        db::ConnectionString cs = db::ConnectionString::parse(db_->connectionString());
        const QString limited = QStringLiteral("Provider=PostgreSQL; Server=%1; Port=%2; Database=%3; User ID=%4; Password=limited;")
                                    .arg(cs.value(QStringLiteral("server")), cs.value(QStringLiteral("port")),
                                         cs.value(QStringLiteral("database")), role);
        std::vector<std::unique_ptr<db::Connection>> held;
        for (int i = 0; i < 2; ++i) {
            held.push_back(std::make_unique<db::Connection>());
            held.back()->open(limited, QString());
        }
        db::Connection program;
        try {
            program.open(limited, QString());
            QFAIL("a third session should be refused");
        } catch (const db::NoFreeConnection& e) {
            QCOMPARE(e.description(), db::kNoFreeConnectionText);
            verifyPlain(e);
        }
        held.clear();
    }
};

QTEST_MAIN(TestPlatformDbSession)
#include "tst_platform_db_session.moc"
