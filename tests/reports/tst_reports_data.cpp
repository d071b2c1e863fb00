/*
 * Data-driven Qt tests cover the report queries, the chooser lists, date-box parsing, month
 * arithmetic and SQL date literals. Each report case names a statement from a static
 * name-to-factory table, runs it against a seeded ReportWorld for one engine, and renders the
 * requested columns of every row as text. That text is compared with the expected rows, after
 * sorting both sides unless the case says order matters. One slot checks that caller-supplied
 * names travel only as bound parameters, and the remaining slots check pure functions against
 * fixed inputs and outputs.
 */
#include <QtTest>
#include <functional>

#include "reports/ReportWorld.h"
#include "reports/data/ReportDates.h"
#include "reports/data/ReportStatements.h"

using namespace vantrel;
using namespace vantrel::reports;
using test::ReportWorld;

namespace {

// One range feeds every "between" statement and the binding test. The row comments below imply
// that it opens at midnight on 2027-02-28, since APP-200, entered at 23:30 the day before, falls
// outside it.
const DateRange kRange{ReportWorld::rangeStart(), ReportWorld::rangeEnd()};

// Each report's statement by a name the table below can carry.
const QMap<QString, std::function<Statement(db::Dialect)>>& statements() {
    // Built once on first call and shared by every row. Each factory takes the connection's
    // dialect, but only ResponseCheck uses it. A row's statement text must match a key here
    // exactly, because reportRows calls whatever value() returns for it.
    static const QMap<QString, std::function<Statement(db::Dialect)>> all{
        {"sent", [](db::Dialect) { return AllCasesWithSentStatus(); }},
        {"sent between", [](db::Dialect) { return AllCasesWithSentStatusBetween(kRange); }},
        {"open", [](db::Dialect) { return AllOpenCases(); }},
        {"open between", [](db::Dialect) { return AllOpenCasesBetween(kRange); }},
        {"placed", [](db::Dialect) { return AllPlacedCases(); }},
        {"placed between", [](db::Dialect) { return AllPlacedCasesBetween(kRange); }},
        {"by Northgate", [](db::Dialect) { return CasesByReinsurer("Northgate Re"); }},
        {"by O'Hara", [](db::Dialect) { return CasesByReinsurer("O'Hara Re"); }},
        {"by Northgate between", [](db::Dialect) { return CasesByReinsurerBetween("Northgate Re", kRange); }},
        {"by O'Hara between", [](db::Dialect) { return CasesByReinsurerBetween("O'Hara Re", kRange); }},
        {"by Brightwater between", [](db::Dialect) { return CasesByReinsurerBetween("Brightwater Reinsurance", kRange); }},
        {"queued", [](db::Dialect) { return QueuedAndPending(); }},
        {"check all", [](db::Dialect d) { return ResponseCheck("<All Contacts>", d); }},
        {"check o'neil", [](db::Dialect d) { return ResponseCheck("o'neil", d); }},
        {"check sample.admin", [](db::Dialect d) { return ResponseCheck("sample.admin", d); }},
        {"check nobody", [](db::Dialect d) { return ResponseCheck("nobody", d); }},
        {"reply time", [](db::Dialect) { return ReplyTime(); }},
        {"best Northgate", [](db::Dialect) { return BestOffers("Northgate Re"); }},
        {"best O'Hara", [](db::Dialect) { return BestOffers("O'Hara Re"); }},
        {"best Northgate between", [](db::Dialect) { return BestOffersBetween("Northgate Re", kRange); }},
    };
    return all;
}

}  // namespace

// Each report case runs once for every engine, so the same expected rows must hold on each
// database the world can be built on.
class TestReportsData : public QObject {
    Q_OBJECT
private slots:
    // ordered: the rows must come in this order; otherwise they are compared as a set.
    void reportRows_data() {
        // Every data row below supplies these five values in this order through the stream
        // operators.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QStringList>("expected");
        // A ":date" or ":money" suffix changes how the column is rendered. Dates appear as
        // "yyyy-MM-dd hh:mm:ss" and amounts with four decimals, and an empty value leaves nothing
        // between the " | " separators.
        const QStringList sent{"ContractNumber", "CaseStarted:date", "CedingCompany", "RequestSent:date", "StatusCode",
                               "ReinsuranceName"};
        // Every sent request in the world belongs to this one ceding company.
        const QString co = "Sample Mutual Life Insurance Company";
        const QStringList open{"ContractNumber", "CaseEntered:date", "LastDateDelivered:date", "Reinsurer"};
        const QStringList placed{"CaseID", "ContractNo", "Reinsurer", "DateDelivered:date", "PlacedDate:date", "Amount:money"};
        const QStringList byReinsurer{"ApplicationID", "Surname", "EnteredDate:date", "Name", "SubmittedDate:date",
                                      "StatusCode", "DOB:date", "UserDefText"};
        const QStringList check{"DOB:date", "AppFirstName", "AppLastName", "SubmittedDate:date", "PolicyNumber",
                                "Reinsurer", "ResFirstName", "ResLastName"};
        // Every applicant shown in these reports has this same date of birth.
        const QString dob = "1970-01-01 00:00:00";
        // EngineRow starts a row for engine e; the streamed values then fill statement, columns,
        // ordered and expected.
        for (const QString& e : test::Engines()) {
            // APP-100 appears three times because it has three sent requests. The ordered flag
            // makes this row the only check here that the sent report sorts by company, then
            // contract number.
            test::EngineRow(e, "all sent: one row per sent request, by company and number")
                << "sent" << QStringList{"ContractNumber"} << true
                << QStringList{"APP-100", "APP-100", "APP-100", "APP-200", "APP-400"};
            test::EngineRow(e, "all sent, every column")
                << "sent" << sent << false
                << QStringList{"APP-100 | 2027-03-10 09:00:00 | " + co + " | 2027-03-01 10:00:00 | REQUEST_SENT | Northgate Re",
                               "APP-100 | 2027-03-10 09:00:00 | " + co + " | 2027-03-02 10:00:00 | REQUEST_SENT | Northgate Re",
                               "APP-100 | 2027-03-10 09:00:00 | " + co + " | 2027-03-03 10:00:00 | REQUEST_SENT | O'Hara Re",
                               "APP-200 | 2027-02-27 23:30:00 | " + co + " | 2027-03-01 09:00:00 | REQUEST_SENT | Halvorsen Life Re",
                               "APP-400 | 2027-01-15 08:00:00 | " + co + " | 2027-01-16 12:00:00 | REQUEST_SENT | Northgate Re"};
            // APP-200 was entered half an hour before the range starts.
            test::EngineRow(e, "sent by entered date") << "sent between" << QStringList{"ContractNumber", "ReinsuranceName"}
                                                       << false
                                                       << QStringList{"APP-100 | Northgate Re", "APP-100 | Northgate Re",
                                                                      "APP-100 | O'Hara Re"};
            // APP-300's two requests to Brightwater make one distinct row.
            test::EngineRow(e, "open cases, distinct")
                << "open" << open << false
                << QStringList{"APP-200 | 2027-02-27 23:30:00 | 2027-03-01 09:00:00 | Halvorsen Life Re",
                               "APP-200 | 2027-02-27 23:30:00 |  | O'Hara Re",
                               "APP-300 | 2027-03-31 15:00:00 |  | Brightwater Reinsurance"};
            // The entered timestamp 2027-03-31 15:00 still counts, so the range end covers the
            // whole last day rather than stopping at its midnight.
            test::EngineRow(e, "open cases entered on the end day")
                << "open between" << open << false
                << QStringList{"APP-300 | 2027-03-31 15:00:00 |  | Brightwater Reinsurance"};
            // Each contact's own placed amount, once: not both amounts against both requests.
            test::EngineRow(e, "placed amounts once per contact")
                << "placed" << placed.mid(1) << false
                << QStringList{"APP-100 | Northgate Re | 2027-03-01 10:00:00 | 2027-03-31 15:00:00 | 300000.0000",
                               "APP-100 | Northgate Re | 2027-03-02 10:00:00 | 2027-03-20 12:00:00 | 200000.0000",
                               "APP-400 | Northgate Re | 2027-01-16 12:00:00 | 2027-02-27 23:59:59 | 100000.0000"};
            // APP-400 was placed at 2027-02-27 23:59:59, one second before the range opens, so
            // only the two APP-100 placements remain.
            test::EngineRow(e, "placed during the end day is in, the day before the start is out")
                << "placed between" << QStringList{"ContractNo", "PlacedDate:date", "Amount:money"} << false
                << QStringList{"APP-100 | 2027-03-31 15:00:00 | 300000.0000", "APP-100 | 2027-03-20 12:00:00 | 200000.0000"};
            // UserDefText is empty for every row, which is why each expected string ends in " | ".
            test::EngineRow(e, "by reinsurer, every column")
                << "by Northgate" << byReinsurer << false
                << QStringList{"APP-100 | Ames | 2027-03-10 09:00:00 | Northgate Re | 2027-03-01 10:00:00 | REQUEST_SENT | " + dob + " | ",
                               "APP-100 | Ames | 2027-03-10 09:00:00 | Northgate Re | 2027-03-02 10:00:00 | REQUEST_SENT | " + dob + " | ",
                               "APP-400 | Dunn | 2027-01-15 08:00:00 | Northgate Re | 2027-01-16 12:00:00 | REQUEST_SENT | " + dob + " | "};
            // One row per applicant and request; sent before pending.
            test::EngineRow(e, "a name with a quote, by status descending")
                << "by O'Hara" << QStringList{"ApplicationID", "Surname", "StatusCode"} << true
                << QStringList{"APP-100 | Ames | REQUEST_SENT", "APP-200 | Baker | REQUEST_PENDING", "APP-200 | Baker | REQUEST_PENDING"};
            // APP-400's Northgate request of 2027-01-16 lies before the range, leaving the two
            // March requests of APP-100.
            test::EngineRow(e, "by reinsurer and request date")
                << "by Northgate between" << QStringList{"ApplicationID", "SubmittedDate:date"} << false
                << QStringList{"APP-100 | 2027-03-01 10:00:00", "APP-100 | 2027-03-02 10:00:00"};
            // The O'Hara requests, including the one at 15:00 on the end day, all fall within the
            // range.
            test::EngineRow(e, "requested at 15:00 on the end day is in")
                << "by O'Hara between" << QStringList{"ApplicationID", "StatusCode"} << false
                << QStringList{"APP-100 | REQUEST_SENT", "APP-200 | REQUEST_PENDING", "APP-200 | REQUEST_PENDING"};
            // An empty expected list asserts that the query returns no rows at all, not just that
            // it returns none that match.
            test::EngineRow(e, "requested at midnight after the end day is out")
                << "by Brightwater between" << QStringList{"ApplicationID"} << false << QStringList{};
            // Brightwater sorts before O'Hara by name, and failed requests are listed alongside
            // pending ones.
            test::EngineRow(e, "queued and pending over every reinsurer, by reinsurer")
                << "queued" << QStringList{"ApplicationID", "Surname", "Name", "StatusCode"} << true
                << QStringList{"APP-300 | Cole | Brightwater Reinsurance | REQUEST_FAILED",
                               "APP-300 | Cole | Brightwater Reinsurance | REQUEST_FAILED",
                               "APP-200 | Baker | O'Hara Re | REQUEST_PENDING",
                               "APP-200 | Baker | O'Hara Re | REQUEST_PENDING"};
            // Both spellings of a received reply; a reply with its first response date is done.
            const QStringList baker{
                dob + " | Ben | Baker | 2027-03-01 09:00:00 | APP-200 | Halvorsen Life Re | Priya | Samplesen",
                dob + " | Bea | Baker | 2027-03-01 09:00:00 | APP-200 | Halvorsen Life Re | Priya | Samplesen",
                dob + " | Ben | Baker |  | APP-200 | O'Hara Re | Orla | O'Hara",
                dob + " | Bea | Baker |  | APP-200 | O'Hara Re | Orla | O'Hara"};
            // APP-300 has no submitted date shown, so that field renders empty between its
            // separators.
            const QString cole = dob + " | Cara | Cole |  | APP-300 | Brightwater Reinsurance | Leo | Mockridge";
            // "<All Contacts>" drops the contact filter, so both Baker applicants on both
            // reinsurers appear along with the Cole row.
            test::EngineRow(e, "response check, every administrator") << "check all" << check << false << baker + QStringList{cole};
            // The lowercase name with an apostrophe must match as a bound value, giving exactly
            // the Baker rows.
            test::EngineRow(e, "response check, a user name with a quote") << "check o'neil" << check << false << baker;
            test::EngineRow(e, "response check, another administrator") << "check sample.admin" << check << false
                                                                          << QStringList{cole};
            // An unknown contact gives an empty result rather than an error.
            test::EngineRow(e, "response check, nobody of that name") << "check nobody" << check << false << QStringList{};
            // The order is reinsurer, then request date within a reinsurer: for Northgate, 01-16
            // comes before 03-01, which comes before 03-02, whatever the contact name.
            test::EngineRow(e, "reply time, by reinsurer")
                << "reply time"
                << QStringList{"Reinsurer", "ReinsuranceContact", "SubmittedDate:date", "LastResponseDate:date", "ContractNumber"}
                << true
                << QStringList{"Northgate Re | Testwood | 2027-01-16 12:00:00 | 2027-01-20 12:00:00 | APP-400",
                               "Northgate Re | Testwood | 2027-03-01 10:00:00 | 2027-03-11 10:00:00 | APP-100",
                               "Northgate Re | Fairlamb | 2027-03-02 10:00:00 | 2027-03-06 10:00:00 | APP-100",
                               "O'Hara Re | O'Hara | 2027-03-03 10:00:00 | 2027-03-04 22:00:00 | APP-100"};
            // Each placement counted against its own contact's request only.
            const QStringList best{"TableDescription", "RateFactor", "PlacedReinsuranceAmt:money", "RequestedCases"};
            // RequestedCases is 1 for each placement. A join that paired both amounts with both
            // APP-100 requests would show 2 and duplicate the amounts.
            test::EngineRow(e, "best offers by final rate")
                << "best Northgate" << best << false
                << QStringList{"Table 1/A | 25 | 300000.0000 | 1", "Table 1/A | 25 | 200000.0000 | 1",
                               "Table 2/B | 50 | 100000.0000 | 1"};
            // O'Hara has an offer but nothing placed, so the amount column reads 0.0000 rather
            // than vanishing.
            test::EngineRow(e, "best offers, a name with a quote") << "best O'Hara" << best << false
                                                                   << QStringList{"Table 2/B | 50 | 0.0000 | 1"};
            // Filtering by last response date removes the APP-400 offer, whose reply came on
            // 2027-01-20, before the range.
            test::EngineRow(e, "best offers by last response date")
                << "best Northgate between" << best << false
                << QStringList{"Table 1/A | 25 | 300000.0000 | 1", "Table 1/A | 25 | 200000.0000 | 1"};
        }
    }
    // Runs one case: it builds the world for the engine, makes the statement for that connection's
    // dialect, opens it and renders the listed columns.
    void reportRows() {
        QFETCH(QString, engine);
        QFETCH(QString, statement);
        QFETCH(QStringList, columns);
        QFETCH(bool, ordered);
        QFETCH(QStringList, expected);
        ReportWorld w(engine);
        // The statement's name is looked up in the table and called with the connection's dialect,
        // because ResponseCheck builds different SQL for SQLite and PostgreSQL.
        QStringList rows = test::RowTexts(OpenReport(w.connection(), statements().value(statement)(w.connection().dialect())), columns);
        // Unordered cases sort both lists as plain strings, so duplicates still count: two
        // identical rows must appear exactly twice.
        if (!ordered) {
            rows.sort();
            expected.sort();
        }
        QCOMPARE(rows, expected);
    }

    // Only the engine column is needed, with one row per engine.
    void chooserLists_data() { test::AddEngineRows(); }
    // Both lists come straight from the world's data, and their exact contents and order are
    // compared.
    void chooserLists() {
        QFETCH(QString, engine);
        ReportWorld w(engine);
        // Inactive reinsurers too, in name order.
        QCOMPARE(LoadReinsurerList(w.connection()),
                 (QStringList{"Brightwater Reinsurance", "Halvorsen Life Re", "Northgate Re", "O'Hara Re", "Old Quay Re"}));
        // Trimmed, once each, blank names left out, inactive contacts in.
        QCOMPARE(LoadCedingContactList(w.connection()),
                 (QStringList{"<All Contacts>", "o'neil", "sample.admin", "sample.underwriter", "test.admin", "zed.retired"}));
    }

    // The name contains quotes and SQL keywords, so any text splicing would show up inside s.sql.
    void statementsBindEveryValue() {
        // Nothing typed or chosen reaches the statement text.
        const QString name = "x' OR '1'='1";
        // ResponseCheck is built for both dialects because it builds different SQL for each.
        for (const Statement& s : {CasesByReinsurer(name), ResponseCheck(name, db::Dialect::SQLite),
                                   ResponseCheck(name, db::Dialect::PostgreSQL), BestOffers(name),
                                   CasesByReinsurerBetween(name, kRange), BestOffersBetween(name, kRange)}) {
            // The name must not appear in the SQL text, only among the bound values.
            QVERIFY(!s.sql.contains(name));
            QVERIFY(s.params.contains(QVariant(name)));
            // Each '?' placeholder must have exactly one bound value; an extra or missing
            // parameter fails here.
            QCOMPARE(s.sql.count(QLatin1Char('?')), s.params.size());
        }
    }

    // The date box reads month/day/four-digit-year only. One-digit parts and surrounding blanks
    // are accepted, and an invalid QDate means the text must be rejected.
    void dateBoxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");  // invalid: not a date
        QTest::newRow("two-digit month and day") << "03/31/2027" << QDate(2027, 3, 31);
        QTest::newRow("one-digit month and day") << "3/1/2027" << QDate(2027, 3, 1);
        QTest::newRow("blanks around") << " 02/28/2027 " << QDate(2027, 2, 28);
        QTest::newRow("leap day") << "02/29/2028" << QDate(2028, 2, 29);
        QTest::newRow("no such day") << "02/30/2027" << QDate();
        QTest::newRow("no leap day") << "02/29/2027" << QDate();
        QTest::newRow("month 13") << "13/01/2027" << QDate();
        // 31 cannot be a month, so day-first text is rejected rather than swapped.
        QTest::newRow("day first is not read") << "31/03/2027" << QDate();
        QTest::newRow("ISO form") << "2027-03-31" << QDate();
        QTest::newRow("two-digit year") << "03/31/27" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("words") << "yesterday" << QDate();
    }
    // An accepted text must also survive a round trip through DateBoxText.
    void dateBoxes() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        const auto read = ReadDateBox(text);
        // value_or maps a rejected text to an invalid QDate, so one comparison covers both
        // outcomes.
        QCOMPARE(read.value_or(QDate()), expected);
        // Formatting the parsed date and reading it back must give the same date again.
        if (read) QCOMPARE(ReadDateBox(DateBoxText(*read)), read);
    }

    // The result is clamped to the last day of the earlier month when that month is shorter:
    // 2027-03-31 gives 2027-02-28, but 2028-03-31 gives 2028-02-29.
    void monthBefore_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("same day of the month") << QDate(2027, 5, 15) << QDate(2027, 4, 15);
        QTest::newRow("31 March gives the end of February") << QDate(2027, 3, 31) << QDate(2027, 2, 28);
        QTest::newRow("in a leap year") << QDate(2028, 3, 31) << QDate(2028, 2, 29);
        // January steps back into December of the previous year.
        QTest::newRow("across the year") << QDate(2027, 1, 31) << QDate(2026, 12, 31);
    }
    void monthBefore() {
        QFETCH(QDate, day);
        QFETCH(QDate, expected);
        QCOMPARE(MonthBefore(day), expected);
    }

    // The literal form is chosen from the connection string. With 2027-03-05, each provider
    // expects its own date form, and the SQL Server row expects 14:07:09 as 2:07:09 PM.
    void formatSqlDate_data() {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("expected");
        const QDateTime day(QDate(2027, 3, 5), QTime(0, 0));
        const QDateTime timed(QDate(2027, 3, 5), QTime(14, 7, 9));
        QTest::newRow("Oracle") << "Provider=MSDAORA.1;Data Source=x;" << day
                                << "to_date('3/5/2027', 'MM/DD/YYYY HH:MI:SS AM')";
        // The provider match ignores case, surrounding blanks and a missing version suffix.
        QTest::newRow("Oracle, any case, blanks around") << "  provider=msdaora;  " << day
                                                         << "to_date('3/5/2027', 'MM/DD/YYYY HH:MI:SS AM')";
        QTest::newRow("SQL Server") << "Provider=SQLOLEDB;Server=x;" << timed << "'3/5/2027 2:07:09 PM'";
        QTest::newRow("Jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb;" << day << "#3/5/2027#";
        // An empty connection string falls back to the #m/d/yyyy# form.
        QTest::newRow("no provider") << "" << day << "#3/5/2027#";
        // SQLite and PostgreSQL use ISO text. Only PostgreSQL keeps the time, as seen with the
        // timed value.
        QTest::newRow("SQLite") << "Provider=SQLite; Data Source=Database/Vantrel.db;" << day << "'2027-03-05'";
        QTest::newRow("PostgreSQL") << "Provider=PostgreSQL; Server=h; Database=d;" << timed << "'2027-03-05 14:07:09'";
        // The dialect comes from the string's text: a word anywhere in it decides.
        QTest::newRow("Oracle named in another key") << "Provider=SQLite; Data Source=/srv/msdaora.db;" << day
                                                     << "to_date('3/5/2027', 'MM/DD/YYYY HH:MI:SS AM')";
    }
    // The function takes the raw connection string, not a dialect, so the string's text alone
    // decides the format.
    void formatSqlDate() {
        QFETCH(QString, connection);
        QFETCH(QDateTime, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatSQLDate(value, connection), expected);
    }
};

// Generates main() to run every private slot in order, and the moc include is required because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestReportsData)
#include "tst_reports_data.moc"
