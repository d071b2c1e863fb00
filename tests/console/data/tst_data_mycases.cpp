/*
 * Tests the My Cases queue lists. LoadMyCasesRows lists submission-queue rows and LoadRepliesRows
 * lists reply-queue rows, both filtered by QueueListQuery's contact, access level and view-all
 * flag. Submissions are also ordered by the Sort label and direction. Every test builds the same
 * three cases with their contacts, requests and queue rows, then compares one column of the
 * returned record set through test::ColumnValues.
 */
#include <QtTest>

#include "console/data/Database.h"
#include "console/data/MyCases.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
using data::QueueListQuery;

class TestDataMyCases : public QObject {
    Q_OBJECT

    // Three cases: A (underwriter 2, three benefits to contact 5, failed; one sent request to
    // contact 3), B (administrator 3, pending to contact 1), C (neither, sent to contact 6).
    struct World : test::ProgramDatabase {
        // The face amounts differ, to give a sort order, and C's amount is set to null below.
        explicit World(const QString& engine) : ProgramDatabase(engine) {
            auto& c = connection();
            const qint64 a = rows.addCase("APP-A", "CASE_OPEN", db::Currency::fromUnits(3000000));
            const qint64 b = rows.addCase("APP-B", "CASE_OPEN", db::Currency::fromUnits(1000000));
            const qint64 cc = rows.addCase("APP-C", "CASE_OPEN", db::Currency::fromUnits(2000000));
            c.execute("UPDATE CedingCase SET CedingUWContactID = 2, CedingAdminContactID = 1 WHERE CaseID = ?", {a});
            c.execute("UPDATE CedingCase SET CedingUWContactID = 1, CedingAdminContactID = 3 WHERE CaseID = ?", {b});
            c.execute("UPDATE CedingCase SET CedingUWContactID = 1, CedingAdminContactID = 1, TotalFaceAmt = NULL WHERE CaseID = ?", {cc});
            const qint64 applicant = rows.addApplicant(a, "Lee", "Ann");
            // Case A gets three benefits, each with a failed request to contact 5, but one
            // send-queue row per contact. That gives four submission rows in all.
            for (int benefit : {4, 6, 7}) rows.addRequest(rows.addBenefit(a, applicant, benefit, db::Currency()), a, 5, "REQUEST_FAILED", 1);
            rows.addRequest(rows.addBenefit(a, rows.addApplicant(a, "Lee", "Bob"), 4, db::Currency()), a, 3, "REQUEST_SENT", 1);
            rows.addRequest(rows.addBenefit(b, rows.addApplicant(b, "Ng", "Al"), 4, db::Currency()), b, 1, "REQUEST_PENDING", 0);
            rows.addRequest(rows.addBenefit(cc, rows.addApplicant(cc, "Oh", "Bo"), 4, db::Currency()), cc, 6, "REQUEST_SENT", 1);
            rows.addSendQueueRow(a, 5, "Failed");
            rows.addSendQueueRow(a, 3, "Sent");
            rows.addSendQueueRow(b, 1, "Pending");
            rows.addSendQueueRow(cc, 6, "Sent");
            // Only contact 5's queue row gets an error message and a stop time, so sorting on
            // these columns has one distinct row.
            c.execute("UPDATE XMLSendQueue SET ErrorMessage = 'no route', TimeStop = '2026-03-01 10:00:00' WHERE ContactID = 5");
            rows.addResponseQueueRow(a, 5, "Recieved");
            rows.addResponseQueueRow(b, 1, "Sending");
            rows.addResponseQueueRow(cc, 6, "Pending");
            // Kept as text to compare with the record set's first column.
            caseA = QString::number(a);
        }
        QString caseA;
    };

private slots:
    void submissions_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("viewAll");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("direction");
        QTest::addColumn<int>("column");  // of the record set: 1 contact, 2 number, 3 reinsurer, 5 status
        QTest::addColumn<QStringList>("expected");
        for (const QString& e : test::Engines()) {
            // The design order: status ascending, whatever the direction label says.
            test::EngineRow(e, "status order") << 1 << true << "6" << "0" << 5 << QStringList{"Failed", "Pending", "Sent", "Sent"};
            test::EngineRow(e, "reinsurer ascending")
                << 1 << true << "2" << "1" << 3
                << QStringList{"Brightwater Reinsurance", "Brightwater Reinsurance", "Halvorsen Life Re", "Northgate Re"};
            // Label "4" orders by face amount from highest to lowest, with case C's null amount
            // last.
            test::EngineRow(e, "face amount descending") << 2 << true << "4" << "0" << 2 << QStringList{"APP-A", "APP-A", "APP-B", "APP-C"};
            // Without view-all, only failed and pending rows remain.
            test::EngineRow(e, "failed and pending only") << 1 << false << "3" << "1" << 2 << QStringList{"APP-A", "APP-B"};
            // Level 3 sees the cases where contact 2 is underwriter or administrator.
            test::EngineRow(e, "own cases") << 3 << true << "6" << "0" << 5 << QStringList{"Failed", "Sent"};
            // Level 4 without view-all leaves only A's failed row, whose contact column reads 5.
            test::EngineRow(e, "own cases, failed only") << 4 << false << "6" << "0" << 1 << QStringList{"5"};
        }
    }
    void submissions() {
        QFETCH(QString, engine);
        QFETCH(int, level);
        QFETCH(bool, viewAll);
        QFETCH(QString, sort);
        QFETCH(QString, direction);
        QFETCH(int, column);
        QFETCH(QStringList, expected);
        World w(engine);
        QueueListQuery q;
        q.ContactID = 2;
        q.AccessLevel = level;
        q.ViewAll = viewAll;
        q.Sort = sort;
        q.SortDirection = direction;
        const db::Recordset rs = data::LoadMyCasesRows(q);
        // The record set has eight columns whatever the filters.
        QCOMPARE(rs.fieldCount(), 8);
        QCOMPARE(test::ColumnValues(rs, column), expected);
    }

    void submissionRowsCarryTheirValues_data() { test::AddEngineRows(); }
    void submissionRowsCarryTheirValues() {
        QFETCH(QString, engine);
        World w(engine);
        QueueListQuery q;
        q.Sort = "7";  // ErrorMessage descending: the only error first
        db::Recordset rs = data::LoadMyCasesRows(q);
        QCOMPARE(rs.value(0).toString(), w.caseA);
        QCOMPARE(rs.value(1).toInt(), 5);
        QCOMPARE(db::Currency::fromVariant(rs.value(4)), db::Currency::fromUnits(3000000));
        QCOMPARE(rs.value(5).toString(), QStringLiteral("Failed"));
        QCOMPARE(rs.value(6).toString(), QStringLiteral("no route"));
        // The stop time is read back as UTC.
        QCOMPARE(db::Recordset::toDateTime(rs.value(7)), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        // No order for the id columns or an unknown label; every row still comes.
        for (const char* label : {"0", "1", "x", ""}) {
            q.Sort = QString::fromLatin1(label);
            QCOMPARE(data::LoadMyCasesRows(q).recordCount(), 4);
            // QueueListStatement returns the SQL text; these labels add no ORDER BY, yet all four
            // rows still come back.
            QVERIFY(!data::QueueListStatement(data::QueueList::Submissions, q).contains("ORDER BY"));
        }
    }

    void replies_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("viewAll");
        QTest::addColumn<QStringList>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "everything") << true << QStringList{"Pending", "Recieved", "Sending"};
            // Without view-all, the received reply is left out.
            test::EngineRow(e, "not yet received") << false << QStringList{"Pending", "Sending"};
        }
    }
    void replies() {
        QFETCH(QString, engine);
        QFETCH(bool, viewAll);
        QFETCH(QStringList, expected);
        World w(engine);
        QueueListQuery q;
        q.ViewAll = viewAll;
        QCOMPARE(test::ColumnValues(data::LoadRepliesRows(q), 5), expected);
        q.AccessLevel = 3;
        q.ContactID = 3;
        // Level 3 with contact 3 sees only case B, where contact 3 is administrator.
        QCOMPARE(test::ColumnValues(data::LoadRepliesRows(q), 5), QStringList{"Sending"});
    }
};

// Supplies main without a GUI application; the moc include is needed for the Q_OBJECT class in
// this .cpp.
QTEST_GUILESS_MAIN(TestDataMyCases)
#include "tst_data_mycases.moc"
