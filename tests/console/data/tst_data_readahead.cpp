// Reads sent ahead of the reads that take them: each answered once, as it was when it was sent, and
// only while the scope that wanted it lives; anything else still goes to the database.
#include <QtTest>

#include "console/data/Database.h"
#include "console/data/ReadAhead.h"
#include "platform/db/DbError.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

db::Statement NumberOf(qint64 caseId) {
    return {QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {caseId}};
}

QString Read(const db::Statement& statement) { return data::OpenRecordset(statement).value(0).toString(); }

// The case's number changed by another program.
void Renumber(test::ProgramDatabase& t, qint64 caseId, const QString& number) {
    t.connection().execute(QStringLiteral("UPDATE CedingCase SET ApplicationID = ? WHERE CaseID = ?"), {number, caseId});
}

}  // namespace

class TestDataReadAhead : public QObject {
    Q_OBJECT
private slots:
    // On PostgreSQL the first read is answered with the rows sent ahead, the next from the database;
    // SQLite reads as it always has. What no read took is gone with its scope.
    void answeredOnceInsideItsScope_data() { test::AddEngineRows(); }
    void answeredOnceInsideItsScope() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        const qint64 id = t.rows.addCase(QStringLiteral("RA-1"));
        const bool ahead = engine == QLatin1String("postgresql");
        {
            const data::ReadAheadScope scope;
            data::ReadAhead({NumberOf(id)});
            Renumber(t, id, QStringLiteral("RA-2"));
            QCOMPARE(Read(NumberOf(id)), ahead ? QStringLiteral("RA-1") : QStringLiteral("RA-2"));
            QCOMPARE(Read(NumberOf(id)), QStringLiteral("RA-2"));
            data::ReadAhead({NumberOf(id)});
        }
        Renumber(t, id, QStringLiteral("RA-3"));
        QCOMPARE(Read(NumberOf(id)), QStringLiteral("RA-3"));
    }

    // Reads that must not be answered from what was sent ahead: they see the database as it is now.
    void readsTheDatabaseItself_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("only PostgreSQL reads ahead (VANTREL_TEST_PG)");
        for (const char* kind : {"other values", "inside a transaction", "after a write", "outside any scope", "a failed flight"}) {
            test::EngineRow(QStringLiteral("postgresql"), kind) << QString::fromLatin1(kind);
        }
    }
    void readsTheDatabaseItself() {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        test::ProgramDatabase t(engine);
        const qint64 id = t.rows.addCase(QStringLiteral("RA-1"));
        const qint64 other = t.rows.addCase(QStringLiteral("RA-OTHER"));
        const db::Statement missing{QStringLiteral("SELECT Nothing FROM NoSuchTable WHERE CaseID = ?"), {id}};
        std::optional<data::ReadAheadScope> scope;
        if (kind != QLatin1String("outside any scope")) scope.emplace();

        if (kind == QLatin1String("other values")) {
            data::ReadAhead({NumberOf(id)});
            QCOMPARE(Read(NumberOf(other)), QStringLiteral("RA-OTHER"));
            return;
        }
        data::ReadAhead(kind == QLatin1String("a failed flight") ? std::vector<db::Statement>{NumberOf(id), missing}
                                                               : std::vector<db::Statement>{NumberOf(id)});
        if (kind == QLatin1String("inside a transaction")) {
            db::Transaction transaction(data::dbConn());
            data::dbConn().execute(QStringLiteral("UPDATE CedingCase SET ApplicationID = 'RA-OWN' WHERE CaseID = ?"), {id});
            QCOMPARE(Read(NumberOf(id)), QStringLiteral("RA-OWN"));
            return;
        }
        if (kind == QLatin1String("after a write")) {
            data::ExecuteSQL(QStringLiteral("UPDATE CedingCase SET ApplicationID = 'RA-OWN' WHERE CaseID = ?"), {id});
            QCOMPARE(Read(NumberOf(id)), QStringLiteral("RA-OWN"));
            return;
        }
        Renumber(t, id, QStringLiteral("RA-2"));
        QCOMPARE(Read(NumberOf(id)), QStringLiteral("RA-2"));
        // The failure is met by the read that makes it.
        if (kind == QLatin1String("a failed flight")) QVERIFY_THROWS_EXCEPTION(db::DbError, data::OpenRecordset(missing));
    }
};

QTEST_MAIN(TestDataReadAhead)
#include "tst_data_readahead.moc"
