#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/RunTransaction.h"
#include "platform/db/SqlScript.h"
#include "support/TestDatabase.h"

using namespace vantrel;
using db::Currency;

class TestPlatformDb : public QObject {
    Q_OBJECT

    // A SQLite file with one table of its own, written without the code under test.
    static bool createPlainDatabase(const QString& path) {
        bool made = false;
        {
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "plain-fixture");
            raw.setDatabaseName(path);
            made = raw.open() && QSqlQuery(raw).exec("CREATE TABLE t (x INTEGER)");
            raw.close();
        }
        QSqlDatabase::removeDatabase("plain-fixture");
        return made;
    }


private slots:
    void connectionString_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("keys ignore case") << "provider=sqlite; DATA SOURCE=a.db;" << "Data Source" << "a.db";
        QTest::newRow("blanks around") << "  Provider = PostgreSQL ;Server= db1 ;" << "server" << "db1";
        QTest::newRow("quoted semicolon") << "Provider=PostgreSQL; Password=\"p;w\"\"x\"; User ID=u;" << "password"
                                          << "p;w\"x";
        QTest::newRow("single quoted") << "Password='it''s'; Server=s" << "password" << "it's";
        QTest::newRow("last pair without ;") << "Provider=SQLite; Data Source=x.db" << "data source" << "x.db";
        QTest::newRow("missing key") << "Provider=SQLite;" << "port" << "";
    }
    void connectionString() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(db::ConnectionString::parse(text).value(key), value);
    }

    void providerIsUpperCasedAsWritten() {
        QCOMPARE(db::ConnectionString::parse(" provider = sqlite ; x=1").provider(), QStringLiteral("SQLITE"));
    }

    void passwordIsHiddenAndPutBack_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Provider=PostgreSQL; User ID=u; Password=abc; Port=5"
                               << "Provider=PostgreSQL; User ID=u; Password=********; Port=5";
        QTest::newRow("quoted with ;") << "Password=\"a;b\"; Server=s" << "Password=********; Server=s";
        QTest::newRow("last, no ;") << "Server=s; pwd=xyz" << "Server=s; pwd=********";
        QTest::newRow("none") << "Provider=SQLite; Data Source=a.db;" << "Provider=SQLite; Data Source=a.db;";
    }
    void passwordIsHiddenAndPutBack() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(db::ConnectionString::hidePassword(stored), shown);
        QCOMPARE(db::ConnectionString::restorePassword(shown, stored), stored);
        // A password typed anew replaces the old one.
        const QString typed = QString(shown).replace("********", "new");
        QCOMPARE(db::ConnectionString::restorePassword(typed, stored), typed);
    }

    void currencyParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("units");
        QTest::newRow("plain") << "1234.5" << true << 12345000LL;
        QTest::newRow("negative") << "-0.25" << true << -2500LL;
        QTest::newRow("grouping") << "1,500.00" << true << 15000000LL;
        QTest::newRow("rounds half up") << "1.23455" << true << 12346LL;
        QTest::newRow("large exact") << "123456789012.3456" << true << 1234567890123456LL;
        QTest::newRow("word") << "abc" << false << 0LL;
        QTest::newRow("two points") << "1.2.3" << false << 0LL;
        QTest::newRow("empty") << "" << false << 0LL;
        QTest::newRow("sign only") << "-" << false << 0LL;
    }
    void currencyParse() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qlonglong, units);
        const auto c = Currency::parse(text);
        QCOMPARE(c.has_value(), valid);
        if (valid) QCOMPARE(static_cast<qlonglong>(c->units()), units);
    }

    void currencyArithmeticIsExact() {
        Currency sum;
        for (int i = 0; i < 10; ++i) sum += *Currency::parse("0.1");
        QCOMPARE(sum, *Currency::parse("1"));
        QCOMPARE(Currency::fromDouble(0.1 + 0.2), *Currency::parse("0.3"));
        QCOMPARE(Currency::parse("-1234.5")->toString(), QStringLiteral("-1234.5000"));
        QCOMPARE(Currency::parse("1500")->toPlainString(), QStringLiteral("1500"));
        QCOMPARE(Currency::fromVariant(QVariant(QStringLiteral("250000.0000"))), *Currency::parse("250000"));
        QCOMPARE(Currency::fromVariant(QVariant()), Currency());
    }

    void scriptSplitting() {
        const QStringList parts = db::SplitSqlScript(QStringLiteral(
            "-- a comment; with a semicolon\nCREATE TABLE a (x TEXT);\nINSERT INTO a VALUES ('x;y');"
            "\nINSERT INTO a VALUES ('it''s');  \n  -- trailing\n"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(1), QStringLiteral("INSERT INTO a VALUES ('x;y')"));
        QCOMPARE(parts.at(2), QStringLiteral("INSERT INTO a VALUES ('it''s')"));
    }

    void openFailsWithoutCreatingAnything_data() {
        QTest::addColumn<QString>("connection");
        QTest::newRow("missing sqlite file") << "Provider=SQLite; Data Source=Database/None.db;";
        QTest::newRow("no data source") << "Provider=SQLite;";
        QTest::newRow("a folder") << "Provider=SQLite; Data Source=.;";
        QTest::newRow("not a database") << "Provider=SQLite; Data Source=notes.txt;";
        QTest::newRow("access file") << "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=C:\\Vantrel.mdb;";
        QTest::newRow("sql server") << "Provider=SQLOLEDB; Data Source=srv; Initial Catalog=Vantrel;";
        QTest::newRow("oracle") << "Provider=MSDAORA; Data Source=orcl;";
        QTest::newRow("unknown provider") << "Provider=Foo; Data Source=x;";
        QTest::newRow("empty") << "";
        QTest::newRow("unreachable server")
            << "Provider=PostgreSQL; Server=127.0.0.1; Port=1; Database=vantrel; User ID=u; Password=p;";
    }
    void openFailsWithoutCreatingAnything() {
        QFETCH(QString, connection);
        QTemporaryDir dir;
        QFile notes(dir.filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("This is not a database, just some text that is long enough to be read as a header.\n");
        notes.close();
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        db::Connection c;
        try {
            c.open(connection, dir.path());
            QFAIL("open should have failed");
        } catch (const db::DbError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        QVERIFY(!c.isOpen());
        QCOMPARE(c.state(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.query("SELECT 1"));
    }

    // A string that cannot be used as written is refused by name before anything is opened: a
    // mistyped security option must never be ignored.
    void connectionStringsAreReadStrictly_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("named");  // what the message must name
        const QString pg = QStringLiteral("Provider=PostgreSQL; Server=127.0.0.1; Database=v; User ID=u; Password=p; ");
        const QString lite = QStringLiteral("Provider=SQLite; Data Source=a.db; ");
        QTest::newRow("unknown key, PostgreSQL") << pg + "Frobnicate=1;" << "\"Frobnicate\"";
        QTest::newRow("unknown key, SQLite") << lite + "Password=x;" << "\"Password\"";
        QTest::newRow("a server key on SQLite") << lite + "SSL Mode=require;" << "\"SSL Mode\"";
        QTest::newRow("mistyped TLS key") << pg + "SSLMode=verify-full;" << "\"SSLMode\"";
        QTest::newRow("Port no number") << pg + "Port=5432x;" << "Port \"5432x\"";
        QTest::newRow("Port out of range") << pg + "Port=70000;" << "Port \"70000\"";
        QTest::newRow("Port negative") << pg + "Port=-1;" << "Port \"-1\"";
        QTest::newRow("unknown SSL Mode") << pg + "SSL Mode=strict;" << "SSL Mode \"strict\"";
        QTest::newRow("key twice, other values") << pg + "port=5432; PORT=5433;" << "\"PORT\"";
        QTest::newRow("Data Source twice") << lite + "data source=b.db;" << "\"data source\"";
        QTest::newRow("no pair") << pg + "verify-full;" << "\"verify-full\"";
        QTest::newRow("text after a quote") << pg + "SSL Mode=\"require\"x;" << "\"x\"";
        // A quote never closed would carry the keys after it into the value.
        QTest::newRow("unclosed quote, Data Source") << "Provider=SQLite; Data Source='a.db; " << "\"Data Source\" opens a quote";
        QTest::newRow("unclosed quote, Password") << "Provider=PostgreSQL; Server=127.0.0.1; User ID=u; Password='PW; Database=v;"
                                                  << "\"Password\" opens a quote";
        QTest::newRow("unclosed quote, Provider") << "Provider=\"SQLite; Data Source=a.db;" << "\"Provider\" opens a quote";
        QTest::newRow("missing root cert") << pg + "SSL Mode=verify-full; SSL Root Cert=none.crt;"
                                           << "SSL Root Cert names the file \"none.crt\"";
        QTest::newRow("missing client cert") << pg + "SSL Cert=none.crt; SSL Key=key.pem;"
                                             << "SSL Cert names the file \"none.crt\"";
        QTest::newRow("key without cert") << pg + "SSL Key=key.pem;" << "SSL Key without its SSL Cert";
        QTest::newRow("a folder as root cert") << pg + "SSL Root Cert=.;" << "SSL Root Cert names the file \".\"";
        QTest::newRow("Connect Timeout no number") << pg + "Connect Timeout=5s;" << "Connect Timeout \"5s\"";
        QTest::newRow("Connect Timeout zero") << pg + "Connect Timeout=0;" << "Connect Timeout \"0\"";
        QTest::newRow("Connect Timeout on SQLite") << lite + "Connect Timeout=5;" << "\"Connect Timeout\"";
    }
    void connectionStringsAreReadStrictly() {
        QFETCH(QString, connection);
        QFETCH(QString, named);
        QTemporaryDir dir;
        // A database that would open, so that only the string's form can fail.
        QVERIFY(createPlainDatabase(dir.filePath("a.db")));
        QFile key(dir.filePath("key.pem"));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.close();
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        db::Connection c;
        try {
            c.open(connection, dir.path());
            QFAIL("the string should have been refused");
        } catch (const db::BadConnectionString& e) {
            QVERIFY2(e.description().contains(named), qPrintable(e.description()));
        }
        QVERIFY(!c.isOpen());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // What the strict reading lets through: any letter case, a key repeated with its own value,
    // blanks and empty pieces, a relative certificate path from the base folder.
    void wellFormedStringsPassTheReading_data() {
        QTest::addColumn<QString>("connection");
        QTest::newRow("SQLite") << "provider=sqlite; DATA SOURCE=a.db;;  ;";
        QTest::newRow("SQLite, key repeated alike") << "Provider=SQLite; Data Source=a.db; data source=a.db;";
        QTest::newRow("PostgreSQL, every key")
            << "Provider=PostgreSQL; Server=127.0.0.1; Port=1; Database=v; User ID=u; Password=p; "
               "SSL Mode=VERIFY-FULL; SSL Root Cert=certs/ca.crt; SSL Cert=certs/c.crt; SSL Key=certs/c.key;";
        QTest::newRow("PostgreSQL, each mode")
            << "Provider=PostgreSQL; Server=127.0.0.1; Port=1; SSL Mode=disable; ssl mode=disable;";
        QTest::newRow("PostgreSQL, a longer connect timeout") << "Provider=PostgreSQL; Server=127.0.0.1; Port=1; connect timeout=30;";
    }
    void wellFormedStringsPassTheReading() {
        QFETCH(QString, connection);
        QTemporaryDir dir;
        QVERIFY(createPlainDatabase(dir.filePath("a.db")));
        QVERIFY(QDir(dir.path()).mkdir("certs"));
        for (const char* name : {"certs/ca.crt", "certs/c.crt", "certs/c.key"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        db::Connection c;
        try {
            c.open(connection, dir.path());
        } catch (const db::BadConnectionString& e) {
            QFAIL(qPrintable(e.description()));
        } catch (const db::DbError&) {
            // Nothing listens on port 1: the reading passed and the opening itself failed.
        }
    }

    void hostileTextRoundTrips_data() { test::AddEngineRows(); }
    void hostileTextRoundTrips() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        const QStringList texts = {
            QStringLiteral("O'Brien"),         QStringLiteral("50% of_all"),       QStringLiteral("Łódź Ünïcødé 東京"),
            QStringLiteral("</Cases><FILE>&amp;"), QStringLiteral("\"quoted\" \\ back"), QStringLiteral("line\nbreak\ttab"),
            QString(5000, QLatin1Char('x')),   QStringLiteral("'; DROP TABLE Applicant; --"),
        };
        for (const QString& s : texts) {
            const qint64 id = c.insertReturningKey(
                "INSERT INTO Applicant (CaseID, Surname, FirstName) VALUES (?, ?, ?)", {1, s, QStringLiteral("F")},
                "ApplicantID");
            const db::Recordset rs = c.query("SELECT Surname FROM Applicant WHERE ApplicantID = ?", {id});
            QCOMPARE(rs.recordCount(), 1);
            QCOMPARE(rs.value("Surname").toString(), s);
            QCOMPARE(c.query("SELECT ApplicantID FROM Applicant WHERE Surname = ?", {s}).recordCount(), 1);
        }
        QCOMPARE(c.query("SELECT count(*) AS n FROM Applicant").value("n").toInt(), texts.size());
    }

    void amountsAndDatesAreExact_data() { test::AddEngineRows(); }
    void amountsAndDatesAreExact() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        const Currency big = *Currency::parse("98765432109.8765");
        const Currency tenth = *Currency::parse("0.1");
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9));
        c.execute("INSERT INTO CedingCase (ApplicationID, TotalFaceAmt, EnteredDate) VALUES (?, ?, ?)",
                  {"A1", QVariant::fromValue(big), when});
        for (int i = 0; i < 3; ++i) {
            c.execute("INSERT INTO CedingCase (ApplicationID, TotalFaceAmt) VALUES (?, ?)", {"T", QVariant::fromValue(tenth)});
        }
        db::Recordset rs = c.query("SELECT TotalFaceAmt, EnteredDate FROM CedingCase WHERE ApplicationID = ?", {"A1"});
        QCOMPARE(Currency::fromVariant(rs.value("TotalFaceAmt")), big);
        QCOMPARE(db::Recordset::toDateTime(rs.value("EnteredDate")), test::Wall(when));
        rs = c.query("SELECT SUM(TotalFaceAmt) AS s FROM CedingCase WHERE ApplicationID = ?", {"T"});
        QCOMPARE(Currency::fromVariant(rs.value("s")), *Currency::parse("0.3"));
        rs = c.query("SELECT count(*) AS n FROM CedingCase WHERE EnteredDate = ?", {when});
        QCOMPARE(rs.value("n").toInt(), 1);
    }

    void textComparesWithoutCase_data() { test::AddEngineRows(); }
    void textComparesWithoutCase() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        c.execute("INSERT INTO Applicant (CaseID, Surname, FirstName) VALUES (1, ?, 'Ann')", {"O'Brien"});
        QCOMPARE(c.query("SELECT ApplicantID FROM Applicant WHERE Surname = ?", {"o'BRIEN"}).recordCount(), 1);
        db::Recordset rs = c.query("SELECT Surname FROM Applicant WHERE Surname LIKE ?", {"o'b%"});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value("SURNAME").toString(), QStringLiteral("O'Brien"));
        QCOMPARE(rs.value("surname").toString(), QStringLiteral("O'Brien"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, rs.value("NoSuchField"));
    }

    void failedChangeRollsBack_data() { test::AddEngineRows(); }
    void failedChangeRollsBack() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        try {
            db::Transaction outer(c);
            c.execute("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"ROLLED"});
            {
                db::Transaction inner(c);
                c.execute("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"ROLLED"});
                inner.commit();
            }
            c.execute("INSERT INTO NoSuchTable (x) VALUES (?)", {1});
            outer.commit();
            QFAIL("the bad statement should have thrown");
        } catch (const db::DbError& e) {
            QVERIFY(!e.description().isEmpty());
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.query("SELECT CaseID FROM CedingCase WHERE ApplicationID = ?", {"ROLLED"}).recordCount(), 0);
        // The connection stays usable after the rollback.
        c.execute("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"KEPT"});
        QCOMPARE(c.query("SELECT CaseID FROM CedingCase WHERE ApplicationID = ?", {"KEPT"}).recordCount(), 1);
    }

    // The connection keeps the engine's entries of the last failed statement, through the rollback
    // that follows, until the next statement; a statement writing a secret reports the primary
    // message alone, never the row.
    void errorEntriesOfTheLastFailure_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("constraintState");
        for (const QString& e : test::Engines()) {
            const bool pg = e == QLatin1String("postgresql");
            QTest::newRow(qPrintable(e)) << e << (pg ? "PostgreSQL" : "SQLite") << (pg ? "23505" : "23000");
        }
    }
    void errorEntriesOfTheLastFailure() {
        QFETCH(QString, engine);
        QFETCH(QString, source);
        QFETCH(QString, constraintState);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        QVERIFY(c.errors().isEmpty());
        try {
            db::Transaction change(c);
            c.execute("INSERT INTO ReceiveMethod (ReceiveMethodID, ReceiveMethod) VALUES (?, ?)", {1, "Twice"});
            change.commit();
            QFAIL("a second row of id 1 should be refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.entries().size(), 1);
            const db::DbErrorEntry& entry = e.entries().first();
            QCOMPARE(entry.source, source);
            QCOMPARE(entry.sqlState, constraintState);
            QCOMPARE(entry.nativeError, e.number());
            QCOMPARE(entry.description, e.description());
            QVERIFY(!entry.description.isEmpty());
        }
        // The rollback left them in place.
        QCOMPARE(c.errors().size(), 1);
        QCOMPARE(c.errors().first().sqlState, constraintState);
        c.query("SELECT 1");
        QVERIFY(c.errors().isEmpty());

        const QString secret = QStringLiteral("S3cret-Pw");
        const QString insertSecret = QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES (?, ?)");
        try {
            db::Connection::PrimaryMessageOnly quiet(c);
            c.execute(insertSecret, {QVariant(), secret});
            QFAIL("a row without a key should be refused");
        } catch (const db::DbError& e) {
            QVERIFY2(!e.description().contains(secret), qPrintable(e.description()));
            QVERIFY(!e.description().isEmpty());
            QCOMPARE(c.errors().size(), 1);
            QVERIFY(!c.errors().first().description.contains(secret));
        }
        if (engine == QLatin1String("postgresql")) {
            // Without the guard this engine's detail names the row: the guard is what keeps it out.
            try {
                c.execute(insertSecret, {QVariant(), secret});
                QFAIL("a row without a key should be refused");
            } catch (const db::DbError& e) {
                QVERIFY(e.description().contains(secret));
            }
        }
        // A failure before any statement runs has no entries.
        c.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.query("SELECT 1"));
        QVERIFY(c.errors().isEmpty());
    }

    // An inner change that fails is undone alone; the outer change goes on and commits.
    void innerFailureIsUndoneAlone_data() { test::AddEngineRows(); }
    void innerFailureIsUndoneAlone() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        {
            db::Transaction outer(c);
            c.execute("INSERT INTO CedingCase (ApplicationID) VALUES ('OUTER')");
            try {
                db::Transaction inner(c);
                c.execute("INSERT INTO CedingCase (ApplicationID) VALUES ('INNER')");
                c.execute("INSERT INTO NoSuchTable (x) VALUES (1)");
                inner.commit();
            } catch (const db::DbError&) {
            }
            c.execute("INSERT INTO CedingCase (ApplicationID) VALUES ('AFTER')");
            outer.commit();
        }
        QStringList kept;
        for (db::Recordset rs = c.query("SELECT ApplicationID FROM CedingCase ORDER BY CaseID"); !rs.eof(); rs.moveNext()) {
            kept << rs.value(0).toString();
        }
        QCOMPARE(kept, QStringList({"OUTER", "AFTER"}));
    }

    // A change the server ends as a deadlock or a serialization failure runs again whole, also
    // when an inner level caught the failure; one that crosses others at every attempt ends with
    // one refusal in the system's words, numbered by its state.
    void crossedChangesRunAgain_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("crossings");
        QTest::addColumn<bool>("caughtInside");
        QTest::newRow("deadlock once") << "40P01" << 1 << false;
        QTest::newRow("serialization failure twice") << "40001" << 2 << false;
        QTest::newRow("deadlock caught by an inner level") << "40P01" << 1 << true;
        QTest::newRow("deadlock at every attempt") << "40P01" << db::kTransactionAttempts << false;
        QTest::newRow("caught at every attempt") << "40001" << db::kTransactionAttempts << true;
    }
    void crossedChangesRunAgain() {
        QFETCH(QString, state);
        QFETCH(int, crossings);
        QFETCH(bool, caughtInside);
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        test::TestDatabase t(QStringLiteral("postgresql"));
        auto& c = t.connection();
        // What the server says when it ends a statement that crossed another transaction.
        const auto cross = [&] {
            c.execute(QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'deadlock detected: Process 1 waits for ShareLock' USING ERRCODE = '%1'; END $$")
                          .arg(state));
        };
        int runs = 0;
        QString refusal;
        try {
            db::RunTransaction(c, [&] {
                ++runs;
                c.execute("INSERT INTO CedingCase (ApplicationID) VALUES ('RUN')");
                if (runs > crossings) return;
                if (!caughtInside) {
                    cross();
                    return;
                }
                try {
                    db::RunTransaction(c, cross);
                } catch (const db::DbError&) {
                }
                c.execute("INSERT INTO CedingCase (ApplicationID) VALUES ('AFTER')");
            });
        } catch (const db::DbError& e) {
            refusal = e.description();
            QCOMPARE(e.number(), db::StateNumber(state));
            QVERIFY(db::IsTransactionConflict(e));
        }
        const bool gaveUp = crossings >= db::kTransactionAttempts;
        QCOMPARE(runs, gaveUp ? db::kTransactionAttempts : crossings + 1);
        QCOMPARE(refusal, gaveUp ? db::kConflictRefusal : QString());
        QCOMPARE(c.query("SELECT count(*) FROM CedingCase WHERE ApplicationID = 'RUN'").value(0).toInt(), gaveUp ? 0 : 1);
        QCOMPARE(c.query("SELECT count(*) FROM CedingCase WHERE ApplicationID = 'AFTER'").value(0).toInt(), 0);
        QVERIFY(!c.inTransaction());
    }

    // A state with letters is numbered by its five characters, so failures are told apart.
    void statesWithLettersHaveNumbersOfTheirOwn() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        test::TestDatabase t(QStringLiteral("postgresql"));
        QSet<int> numbers;
        for (const char* sql : {"SELECT * FROM NoSuchTable", "SELECT NoSuchColumn FROM CedingCase", "SELECT CAST('x' AS integer)"}) {
            try {
                t.connection().query(QLatin1String(sql));
                QFAIL("the statement should fail");
            } catch (const db::DbError& e) {
                QCOMPARE(e.number(), db::StateNumber(e.entries().value(0).sqlState));
                QVERIFY(e.number() != Error::kGenericFailure);
                numbers << e.number();
            }
        }
        QCOMPARE(numbers.size(), 3);  // 42P01, 42703, 22P02
        QVERIFY(db::StateNumber("40P01") != db::StateNumber("40001"));
    }

    // A statement text of several statements, run as it stands, fails as its failing statement
    // does, wherever that stands in the text; what the text did before it is not stored.
    void rawTextFailsAtItsFailingStatement_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("first") << "INSERT INTO NoSuchTable VALUES (1); INSERT INTO RawMarks VALUES (1)";
        QTest::newRow("later") << "INSERT INTO RawMarks VALUES (1); INSERT INTO NoSuchTable VALUES (1)";
    }
    void rawTextFailsAtItsFailingStatement() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        QFETCH(QString, text);
        test::TestDatabase t(QStringLiteral("postgresql"));
        t.connection().executeRaw(QStringLiteral("CREATE TABLE RawMarks (Mark integer)"));
        try {
            t.connection().executeRaw(text);
            QFAIL("the text should fail");
        } catch (const db::DbError& e) {
            QCOMPARE(e.entries().value(0).sqlState, QStringLiteral("42P01"));
        }
        QCOMPARE(t.connection().query(QStringLiteral("SELECT COUNT(*) FROM RawMarks")).value(0).toInt(), 0);
    }

    // An observer is told every statement as it is sent, with its values as they are bound, and the
    // transaction control as it stands; nothing once it is taken off.
    void observerIsToldWhatIsSent_data() { test::AddEngineRows(); }
    void observerIsToldWhatIsSent() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        struct Seen : db::StatementObserver {
            QStringList lines;
            void sent(const QString& sql, const QVariantList& values, bool raw) override {
                QStringList shown;
                for (const QVariant& v : values) shown << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                lines << QStringLiteral("%1%2 [%3]").arg(raw ? "raw " : "", sql, shown.join(", "));
            }
        } seen;
        c.setObserver(&seen);
        {
            db::Transaction outer(c);
            c.execute("INSERT INTO CedingCase (ApplicationID, TotalFaceAmt, EnteredDate) VALUES (?, ?, ?)",
                      {"OBS", QVariant::fromValue(*Currency::parse("12.5")), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))});
            db::Transaction inner(c);
            c.query("SELECT CaseID FROM CedingCase WHERE ApplicationID = ?", {"OBS"});
            inner.commit();
            outer.commit();
        }
        c.setObserver(nullptr);
        c.query("SELECT count(*) FROM CedingCase");
        const QString amount = engine == QLatin1String("sqlite") ? "12.5" : "12.5000";
        QCOMPARE(seen.lines,
                 QStringList({engine == QLatin1String("sqlite") ? "raw BEGIN IMMEDIATE []" : "raw BEGIN ISOLATION LEVEL READ COMMITTED []",
                              "INSERT INTO CedingCase (ApplicationID, TotalFaceAmt, EnteredDate) VALUES (?, ?, ?) [OBS, " +
                                  amount + ", 2026-03-04 05:06:07]",
                              "raw SAVEPOINT vantrel_1 []", "SELECT CaseID FROM CedingCase WHERE ApplicationID = ? [OBS]",
                              "raw RELEASE SAVEPOINT vantrel_1 []", "raw COMMIT []"}));
    }

    void generatedKeysAreNeverReused_data() { test::AddEngineRows(); }
    void generatedKeysAreNeverReused() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        const qint64 first = c.insertReturningKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"K1"}, "CaseID");
        const qint64 second = c.insertReturningKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"K2"}, "CaseID");
        QVERIFY(second > first);
        QCOMPARE(c.execute("DELETE FROM CedingCase WHERE CaseID = ?", {second}), 1);
        const qint64 third = c.insertReturningKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {"K3"}, "CaseID");
        QVERIFY(third > second);
        const db::Recordset update = c.query("UPDATE CedingCase SET ApplicationID = ? WHERE CaseID = ?", {"K1b", first});
        QVERIFY(!update.isOpen());
        QCOMPARE(update.recordCount(), 0);
        QCOMPARE(c.query("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?", {first}).value(0).toString(),
                 QStringLiteral("K1b"));
    }

    // Two programs (here two threads with a connection each) writing one SQLite file at once.
    void twoWritersShareOneSQLiteFile() {
        test::TestDatabase t(QStringLiteral("sqlite"));
        t.connection().close();
        std::atomic<int> failures{0};
        QString firstError;
        std::mutex errorLock;
        auto writer = [&](const QString& tag) {
            db::Connection c;
            try {
                c.open(t.connectionString(), t.folder());
                for (int i = 0; i < 150; ++i) {
                    if (i % 2 == 0) {
                        db::Transaction tx(c);
                        const qint64 id = c.insertReturningKey("INSERT INTO CedingCase (ApplicationID) VALUES (?)",
                                                               {tag}, "CaseID");
                        c.execute("INSERT INTO XMLSendQueue (ID, ContactID, SendStatus) VALUES (?, 1, 'Pending')", {id});
                        tx.commit();
                    } else {
                        c.execute("INSERT INTO CedingCase (ApplicationID) VALUES (?)", {tag});
                        c.query("SELECT count(*) FROM CedingCase");
                    }
                }
            } catch (const db::DbError& e) {
                ++failures;
                std::lock_guard<std::mutex> lock(errorLock);
                if (firstError.isEmpty()) firstError = e.description();
            }
        };
        std::thread a(writer, QStringLiteral("A"));
        std::thread b(writer, QStringLiteral("B"));
        a.join();
        b.join();
        QVERIFY2(failures == 0, qPrintable(firstError));
        db::Connection check;
        check.open(t.connectionString(), t.folder());
        QCOMPARE(check.query("SELECT count(*) FROM CedingCase").value(0).toInt(), 300);
        QCOMPARE(check.query("SELECT count(*) FROM XMLSendQueue").value(0).toInt(), 150);
    }

    // A file that is not a database of this system is refused before anything is written to it.
    void foreignFilesAreRefusedUntouched_data() {
        QTest::addColumn<QByteArray>("raw");      // the file's bytes, when no statements make it
        QTest::addColumn<QStringList>("tables");  // tables of a SQLite file made for the case
        QTest::addColumn<bool>("wal");
        QTest::addColumn<QString>("reason");      // "" when it opens
        QTest::newRow("empty file") << QByteArray() << QStringList() << false << "it is empty.";
        QTest::newRow("text file") << QByteArray(200, 'x') << QStringList() << false << "it is not a SQLite database file.";
        QTest::newRow("another program's") << QByteArray() << QStringList{"notes"} << false
                                           << "it holds none of the Vantrel tables.";
        QTest::newRow("another program's, shared") << QByteArray() << QStringList{"notes"} << true
                                                   << "it holds none of the Vantrel tables.";
        QTest::newRow("one missing") << QByteArray() << QStringList{"configinfo", "LABELS"} << false
                                     << "the table CedingCase is missing.";
        QTest::newRow("two missing") << QByteArray() << QStringList{"ConfigInfo"} << false
                                     << "the tables CedingCase, Labels are missing.";
        QTest::newRow("all there") << QByteArray() << QStringList{"configinfo", "Labels", "CEDINGCASE"} << false << "";
    }
    void foreignFilesAreRefusedUntouched() {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, tables);
        QFETCH(bool, wal);
        QFETCH(QString, reason);
        const QStringList required{"ConfigInfo", "CedingCase", "Labels"};
        QTemporaryDir dir;
        // Placeholders in the name stay as they are in the message.
        const QString path = dir.filePath("other %1 %2.db");
        const QString connection = QStringLiteral("Provider=SQLite; Data Source=other %1 %2.db;");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(raw);
        }
        if (!tables.isEmpty()) {
            db::Connection maker;
            maker.open(connection, dir.path());
            for (const QString& table : tables) maker.executeRaw(QStringLiteral("CREATE TABLE %1 (x TEXT)").arg(table));
            if (!wal) maker.executeRaw("PRAGMA journal_mode=DELETE");
        }
        const auto checksum = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                                  : QByteArray();
        };
        const QByteArray before = checksum();
        const QStringList entries = QDir(dir.path()).entryList(QDir::Files);
        db::Connection c;
        if (reason.isEmpty()) {
            c.open(connection, dir.path(), required);
            QCOMPARE(c.query("PRAGMA journal_mode").value(0).toString(), QStringLiteral("wal"));
            return;
        }
        try {
            c.open(connection, dir.path(), required);
            QFAIL("the file should have been refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.description(), "The file " + path + " is not a Vantrel database: " + reason);
        }
        QCOMPARE(c.state(), 0);
        QCOMPARE(checksum(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), entries);
    }

    // Switching a file to shared use waits for another program that is writing it, instead of
    // failing at once with "database is locked".
    void firstOpeningWaitsForAWriter() {
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.db");
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        const QString connection = QStringLiteral("Provider=SQLite; Data Source=shared.db;");
        {
            db::Connection maker;
            maker.open(connection, dir.path());
            maker.executeRaw("CREATE TABLE t (x INTEGER)");
            maker.executeRaw("PRAGMA journal_mode=DELETE");
        }
        std::atomic<bool> writing{false};
        std::thread writer([&] {
            {
                QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
                other.setDatabaseName(path);
                other.open();
                QSqlQuery q(other);
                q.exec("BEGIN IMMEDIATE");
                q.exec("INSERT INTO t VALUES (1)");
                writing = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                q.exec("COMMIT");
            }
            QSqlDatabase::removeDatabase("other-program");
        });
        while (!writing) std::this_thread::yield();
        db::Connection c;
        QString error;
        try {
            c.open(connection, dir.path());
        } catch (const db::DbError& e) {
            error = e.description();
        }
        writer.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Statements wait for other programs' locks as long as the switch did.
        QCOMPARE(c.query("PRAGMA busy_timeout").value(0).toInt(), 15000);
        QCOMPARE(c.query("PRAGMA journal_mode").value(0).toString(), QStringLiteral("wal"));
        QCOMPARE(c.query("SELECT count(*) FROM t").value(0).toInt(), 1);
    }

    // A SQLite file renamed or removed under an open connection: every way of writing through it is
    // refused with a message naming the file, the file gets nothing, and reads go on. Renamed back,
    // it is written again.
    void writesIntoAMovedFileAreRefused_data() {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("removed");
        for (const char* writer : {"statement", "insert with its key", "transaction", "inner transaction", "restore"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, renamed").arg(writer))) << QString::fromLatin1(writer) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, removed").arg(writer))) << QString::fromLatin1(writer) << true;
        }
    }
    void writesIntoAMovedFileAreRefused() {
        QFETCH(QString, writer);
        QFETCH(bool, removed);
        test::TestDatabase t(QStringLiteral("sqlite"));
        db::Connection& c = t.connection();
        const QString path = c.databaseFile();
        const QString source = QDir(t.folder()).filePath(QStringLiteral("source.db"));
        QVERIFY(c.backupTo(source));
        const QString insert = QStringLiteral("INSERT INTO CedingCase (ApplicationID) VALUES ('MOVED')");
        const QStringList companions = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
        for (const QString& companion : companions) {
            if (!QFile::exists(path + companion)) continue;
            QVERIFY(removed ? QFile::remove(path + companion) : QFile::rename(path + companion, path + ".moved" + companion));
        }
        try {
            if (writer == "statement") c.execute(insert);
            if (writer == "insert with its key") {
                c.insertReturningKey(QStringLiteral("INSERT INTO CedingCase (ApplicationID) VALUES (?)"), {"MOVED"},
                                     QStringLiteral("CaseID"));
            }
            if (writer == "transaction") db::RunTransaction(c, [&] { c.execute(insert); });
            if (writer == "inner transaction") db::RunTransaction(c, [&] { db::RunTransaction(c, [&] { c.execute(insert); }); });
            if (writer == "restore") c.restoreFrom(source);
            QFAIL("the write should have been refused");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), 1032);
            QCOMPARE(e.description(), QStringLiteral("The database file %1 was moved or deleted after the program opened "
                                                     "it, so this change was not saved.")
                                          .arg(path));
            QCOMPARE(c.errors().value(0).description, e.description());
        }
        QVERIFY(!c.inTransaction());
        QCOMPARE(c.query("SELECT count(*) FROM CedingCase WHERE ApplicationID = 'MOVED'").value(0).toInt(), 0);
        if (removed) return;
        for (const QString& companion : companions) {
            if (QFile::exists(path + ".moved" + companion)) QVERIFY(QFile::rename(path + ".moved" + companion, path + companion));
        }
        c.execute(insert);
        QCOMPARE(c.query("SELECT count(*) FROM CedingCase WHERE ApplicationID = 'MOVED'").value(0).toInt(), 1);
        QCOMPARE(c.query("PRAGMA integrity_check").value(0).toString(), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestPlatformDb)
#include "tst_platform_db.moc"
