/*
 * Tests the data readers behind a case's reinsurance response grid, and runs each test once per
 * database engine. Each test builds a fresh program database, fills it with case, applicant,
 * benefit and request rows through the fixture, and adjusts rows with direct SQL where a case
 * needs it. It then calls one reader and checks its rows, column order or return value. The tests
 * cover the benefit-by-contact list, the response rows of one benefit, the engine-dependent
 * statement text, rate text, first-response state and the two code lists. A last test drops a
 * table to show how each reader fails.
 */
#include <QtTest>
#include <functional>

#include "console/data/Database.h"
#include "console/data/Responses.h"
#include "platform/core/Error.h"
#include "shared/SqlValues.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

// Turns whole currency units into a Currency by scaling them with kScale, so Amount(500000) is
// fromUnits(500000 * kScale).
db::Currency Amount(qint64 whole) { return db::Currency::fromUnits(whole * db::Currency::kScale); }

// Lowercases every field name so column lists compare the same whichever case the engine reports
// names in.
QStringList LowerNames(const db::Recordset& rs) {
    QStringList names;
    for (const QString& n : rs.fieldNames()) names << n.toLower();
    return names;
}

// Case "APP-100": applicant A with benefits 4 and 6, applicant B with benefit 4. A's benefit 4 is
// requested from contacts 5, 1, 3, 4 and 6 in that order (reinsurers 3, 1, 2, 2 and 3). Contact 1
// has a full reply, contact 3 a status that names no row, contact 5 none; contact 4's placed row
// and contact 6's response row are missing. A's benefit 6 and B's benefit 4 go to contact 1 only.
struct ResponseCase {
    qint64 caseId = 0;
    qint64 applicantA = 0;
    qint64 benefitA4 = 0;
    // Filled for contacts 5, 1, 3, 4 and 6; operator[] on a contact not in that list would insert
    // a zero key.
    QMap<int, qint64> request;  // contact -> request on A's benefit 4
};

ResponseCase MakeResponseCase(test::ProgramDatabase& t) {
    test::CaseFixture& f = t.rows;
    ResponseCase c;
    c.caseId = f.addCase("APP-100");
    c.applicantA = f.addApplicant(c.caseId, "Alpha", "Ann");
    const qint64 applicantB = f.addApplicant(c.caseId, "Beta", "Ben", false);
    c.benefitA4 = f.addBenefit(c.caseId, c.applicantA, 4, Amount(500000));
    const qint64 benefitA6 = f.addBenefit(c.caseId, c.applicantA, 6, Amount(100000));
    const qint64 benefitB4 = f.addBenefit(c.caseId, applicantB, 4, Amount(300000));
    // Each addRequest also creates the request's response and placed rows, since the statements
    // below update or delete them rather than insert them.
    for (int contact : {5, 1, 3, 4, 6}) c.request[contact] = f.addRequest(c.benefitA4, c.caseId, contact);
    f.addRequest(benefitA6, c.caseId, 1);
    f.addRequest(benefitB4, c.caseId, 1);

    auto& db = t.connection();
    // Only contact 1's response gets values and a first response date; contact 5's response stays
    // untouched, so it has no status.
    db.execute(
        "UPDATE Response SET ReinsurerStatusCode = 2, ApprovedReinsuranceAmt = ?, FinalRateID = 3, "
        "FinalFlatExtraCode = 2, FinalFlatExtraTime = '5', FinalFlatExtraAmt = 2.5, InitialRateID = 2, "
        "InitialFlatExtraCode = 1, InitialFlatExtraTime = '3', InitialFlatExtraAmt = 1.5, UserDefNumber = 7, "
        "UserDefText = 'note', ReinsurerComments = 'ok', FirstResponseDate = ? WHERE RequestID = ?",
        {QVariant::fromValue(Amount(250000)), QDateTime(QDate(2026, 3, 5), QTime(0, 0)), c.request[1]});
    // The placed amount is set on A's benefit 4 only, so the first response row can read it back
    // as 100000 units.
    db.execute("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ? AND ContactID = 1",
               {QVariant::fromValue(Amount(100000)), c.benefitA4});
    db.execute("UPDATE Request SET SubmittedDate = ? WHERE RequestID = ?",
               {QDateTime(QDate(2026, 3, 4), QTime(10, 0)), c.request[1]});
    // Status 99 is used because the status lookup has no matching row, so the reader must still
    // return the response with an empty status.
    db.execute("UPDATE Response SET ReinsurerStatusCode = 99 WHERE RequestID = ?", {c.request[3]});
    // Removing these two rows makes contacts 4 and 6 drop out of the response list, which shows
    // that both a placed row and a response row are required.
    db.execute("DELETE FROM Placed WHERE CedingCaseBenefitID = ? AND ContactID = 4", {c.benefitA4});
    db.execute("DELETE FROM Response WHERE RequestID = ?", {c.request[6]});
    return c;
}

// A list reader's answer; a failure must also leave the caller's record set empty.
QString Answer(bool found, const db::Recordset& rs) {
    // Returns "true" on success; on failure it reports whether the caller's set was cleared or
    // still holds the stale row the caller put in.
    if (found) return QStringLiteral("true");
    return rs.isEmpty() ? QStringLiteral("false") : QStringLiteral("false, stale rows kept");
}

// Turns an Error thrown by the call into the text "error" so a throwing reader can be compared
// like any other answer; other exception types still escape.
QString Outcome(const std::function<QString()>& call) {
    try {
        return call();
    } catch (const Error&) {
        return QStringLiteral("error");
    }
}

}  // namespace

class TestDataResponses : public QObject {
    Q_OBJECT
private slots:
    // AddEngineRows supplies the engine column, so this test runs once per configured engine.
    void benefitsMeetEveryContactOfTheCase_data() { test::AddEngineRows(); }
    // Every benefit of the case is paired with every distinct contact requested anywhere in the
    // case: three benefits times contacts 1, 3 and 5 give nine rows.
    void benefitsMeetEveryContactOfTheCase() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        test::CaseFixture& f = t.rows;
        const qint64 caseId = f.addCase("APP-100");
        const qint64 a = f.addApplicant(caseId, "Alpha", "Ann");
        const qint64 b = f.addApplicant(caseId, "Beta", "Ben", false);
        // Inserted out of order, so key order of the benefit rows is not what sorts the list.
        f.addBenefit(caseId, b, 4, Amount(300000));
        const qint64 a6 = f.addBenefit(caseId, a, 6, Amount(100000));
        const qint64 a4 = f.addBenefit(caseId, a, 4, Amount(500000));
        for (int contact : {5, 1, 3}) f.addRequest(a4, caseId, contact);
        // Contact 1 is already requested on benefit 4, so this request adds no new contact and the
        // row count stays at nine.
        f.addRequest(a6, caseId, 1);  // a second request of contact 1 adds no row
        const qint64 other = f.addCase("APP-200");
        // The other case's request to contact 2 checks that contacts of other cases never join in:
        // no row carries contact 2.
        f.addRequest(f.addBenefit(other, f.addApplicant(other, "Gamma", "Gil"), 4, Amount(1)), other, 2);

        test::FakeCaseWindow window;
        // The reader takes the case key from the window's text field, not from an argument.
        window.plngCaseID = QString::number(caseId);
        db::Recordset rs;
        QVERIFY(data::GetCaseBenefitReinsurerList(window, rs));
        // The grid captions its columns with these names.
        QCOMPARE(rs.fieldNames(), QStringList({"ApplicationID", "FirstName", "Surname", "Name", "ReinsuranceAmt",
                                               "BenefitID", "ApplicantID", "ReinsurerID", "CaseID", "ContactID"}));
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            rows << QStringLiteral("%1/%2/%3/%4")
                        .arg(rs.value("Surname").toString(), rs.value("BenefitID").toString(),
                             rs.value("ReinsurerID").toString(), rs.value("ContactID").toString());
        }
        // Rows sort by surname, then benefit, then reinsurer; contacts 1, 3 and 5 map to
        // reinsurers 1, 2 and 3 here, so reinsurer order and contact order agree.
        QCOMPARE(rows, QStringList({"Alpha/4/1/1", "Alpha/4/2/3", "Alpha/4/3/5", "Alpha/6/1/1", "Alpha/6/2/3",
                                    "Alpha/6/3/5", "Beta/4/1/1", "Beta/4/2/3", "Beta/4/3/5"}));
        // The first row is Alpha/4/1/1, whose amount is benefit A4's 500000 units and whose Name
        // is a fixed caption rather than a reinsurer name.
        rs.moveFirst();
        QCOMPARE(rs.value("ApplicationID").toString(), QStringLiteral("APP-100"));
        QCOMPARE(rs.value("FirstName").toString(), QStringLiteral("Ann"));
        QCOMPARE(rs.value("Name").toString(), QStringLiteral("Total Reinsurance Amount"));
        QCOMPARE(db::Currency::fromVariant(rs.value("ReinsuranceAmt")), Amount(500000));
        QCOMPARE(rs.value("ApplicantID").toLongLong(), a);
        QCOMPARE(rs.value("CaseID").toLongLong(), caseId);
    }

    // The three rows cover a blank case key, a real case with a benefit but no requests, and a key
    // that names no case.
    void benefitListFailsEmpty_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("caseText");  // "new" stands for a case without requests
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "no case loaded") << "";
            test::EngineRow(e, "case without requests") << "new";
            test::EngineRow(e, "no such case") << "999999";
        }
    }
    void benefitListFailsEmpty() {
        QFETCH(QString, engine);
        QFETCH(QString, caseText);
        test::ProgramDatabase t(engine);
        test::CaseFixture& f = t.rows;
        const qint64 caseId = f.addCase("APP-100");
        f.addBenefit(caseId, f.addApplicant(caseId, "Alpha", "Ann"), 4, Amount(500000));
        test::FakeCaseWindow window;
        window.plngCaseID = caseText == QLatin1String("new") ? QString::number(caseId) : caseText;
        // The record set starts with one stale row so the test can prove that a failed read clears
        // it.
        db::Recordset rs({"Stale"}, {{1}});
        QVERIFY(!data::GetCaseBenefitReinsurerList(window, rs));
        QVERIFY(rs.isEmpty());
    }

    void responsesOfOneBenefit_data() { test::AddEngineRows(); }
    // Checks the full column layout and first row of the responses for A's benefit 4, then the two
    // rows whose status and flat extra lookups find nothing.
    void responsesOfOneBenefit() {
        QFETCH(QString, engine);
        test::ProgramDatabase t(engine);
        const ResponseCase c = MakeResponseCase(t);
        db::Recordset rs;
        QVERIFY(data::GetResponsesForBenefit(rs, QString::number(c.applicantA), QString::number(c.caseId), "4"));
        // The grid takes the values by position.
        QCOMPARE(LowerNames(rs), QStringList({"name",
                                              "status",
                                              "approvedreinsuranceamt",
                                              "finalrateid",
                                              "finalflatextracode",
                                              "finalflatextratime",
                                              "finalflatextraamt",
                                              "placedreinsuranceamt",
                                              "initialrateid",
                                              "initialflatextracode",
                                              "initialflatextratime",
                                              "initialflatextraamt",
                                              "submitteddate",
                                              "userdefnumber",
                                              "userdeftext",
                                              "firstname",
                                              "lastname",
                                              "requestid",
                                              "cedingcasebenefitid",
                                              "reinsurercomments",
                                              "firstresponsedate"}));
        QStringList lastNames;
        // Column 16 is lastname; reading by position matches how the grid reads the set.
        for (; !rs.eof(); rs.moveNext()) lastNames << rs.value(16).toString();
        // By reinsurer; contact 4 lacks its placed row, contact 6 its response.
        QCOMPARE(lastNames, QStringList({"Testwood", "Samplesen", "Placeholder"}));

        // Row 0 is contact 1, the only response with values, so every column can be checked
        // against what MakeResponseCase wrote.
        rs.moveFirst();
        QCOMPARE(rs.value(0).toString(), QStringLiteral("Northgate Re"));
        QCOMPARE(rs.value(1).toString(), QStringLiteral("APPROVED"));
        QCOMPARE(db::Currency::fromVariant(rs.value(2)), Amount(250000));
        QCOMPARE(rs.value(3).toInt(), 3);
        // Columns 4 and 9 show abbreviations looked up from the flat extra codes 2 and 1 that were
        // stored, not the codes themselves.
        QCOMPARE(rs.value(4).toString(), QStringLiteral("PFE"));
        QCOMPARE(rs.value(5).toString(), QStringLiteral("5"));
        QCOMPARE(shared::NullToNumber(rs.value(6)), 2.5);
        QCOMPARE(db::Currency::fromVariant(rs.value(7)), Amount(100000));
        QCOMPARE(rs.value(8).toInt(), 2);
        QCOMPARE(rs.value(9).toString(), QStringLiteral("TFE"));
        QCOMPARE(rs.value(10).toString(), QStringLiteral("3"));
        QCOMPARE(shared::NullToNumber(rs.value(11)), 1.5);
        // The stored time had no zone; toDateTime reads it back as UTC, so the expected value
        // carries Qt::UTC.
        QCOMPARE(db::Recordset::toDateTime(rs.value(12)), QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
        QCOMPARE(shared::NullToNumber(rs.value(13)), 7.0);
        QCOMPARE(rs.value(14).toString(), QStringLiteral("note"));
        QCOMPARE(rs.value(15).toString(), QStringLiteral("Mara"));
        QCOMPARE(rs.value(17).toLongLong(), c.request[1]);
        QCOMPARE(rs.value(18).toLongLong(), c.benefitA4);
        QCOMPARE(rs.value(19).toString(), QStringLiteral("ok"));
        QCOMPARE(db::Recordset::toDateTime(rs.value(20)), QDateTime(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC));
        // A status code without a row, and no status at all, both show as empty.
        for (int row : {1, 2}) {
            rs.setPosition(row);
            // NullToString maps a null lookup to an empty string, so a missing join and an empty
            // value compare the same.
            for (int column : {1, 4, 9}) QCOMPARE(shared::NullToString(rs.value(column)), QString());
        }
    }

    void responsesByArguments_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("applicant");  // %A and %C stand for the case's applicant and case keys
        QTest::addColumn<QString>("caseText");
        QTest::addColumn<QString>("benefit");
        QTest::addColumn<int>("rows");
        for (const QString& e : test::Engines()) {
            // Blanks around all three keys are tolerated: trimmed, they still find contacts 1, 3
            // and 5.
            test::EngineRow(e, "padded keys") << " %A " << " %C " << " 4 " << 3;
            test::EngineRow(e, "benefit without requests") << "%A" << "%C" << "7" << 0;
            test::EngineRow(e, "blank applicant") << "" << "%C" << "4" << 0;
            test::EngineRow(e, "case that is not a number") << "%A" << "12abc" << "4" << 0;
        }
    }
    void responsesByArguments() {
        QFETCH(QString, engine);
        QFETCH(QString, applicant);
        QFETCH(QString, caseText);
        QFETCH(QString, benefit);
        QFETCH(int, rows);
        test::ProgramDatabase t(engine);
        const ResponseCase c = MakeResponseCase(t);
        // Replaces the %A and %C markers with this run's generated keys, because the keys differ
        // between databases.
        auto keys = [&c](QString s) {
            return s.replace("%A", QString::number(c.applicantA)).replace("%C", QString::number(c.caseId));
        };
        db::Recordset rs({"Stale"}, {{1}});
        // The return value must be true exactly when rows are expected, and a failed read must
        // also leave zero rows, dropping the stale one.
        QCOMPARE(data::GetResponsesForBenefit(rs, keys(applicant), keys(caseText), benefit), rows > 0);
        QCOMPARE(rs.recordCount(), rows);
    }

    // Jet is recognised by exactly "Microsoft" at characters 10 to 18 of the string.
    void flatExtraComparisonFollowsTheConnectionString_data() {
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<bool>("jet");
        QTest::newRow("jet") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Vantrel\\Vantrel.mdb;" << true;
        // "Provider=" is nine characters, so "Microsoft" alone already fills characters 10 to 18
        // and counts as Jet.
        QTest::newRow("maker alone") << "Provider=Microsoft" << true;
        QTest::newRow("sql server") << "Provider=SQLOLEDB;Data Source=server;Initial Catalog=Vantrel;" << false;
        QTest::newRow("oracle") << "Provider=MSDAORA;Data Source=vantrel;" << false;
        QTest::newRow("sqlite") << "Provider=SQLite; Data Source=Database/Vantrel.db;" << false;
        QTest::newRow("lower case") << "Provider=microsoft.jet.oledb.4.0;" << false;
        QTest::newRow("shifted by a blank") << " Provider=Microsoft.Jet.OLEDB.4.0;" << false;
        // Seventeen characters end before character 18, so the match fails.
        QTest::newRow("too short") << "Provider=Microsof" << false;
        QTest::newRow("empty") << "" << false;
    }
    void flatExtraComparisonFollowsTheConnectionString() {
        QFETCH(QString, connectionString);
        QFETCH(bool, jet);
        // Only the statement text is built here; no database is needed because the choice depends
        // on the connection string alone.
        const QString sql = data::ResponsesForBenefitStatement(connectionString);
        QCOMPARE(sql.contains("= int(R.FinalFlatExtraCode)"), jet);
        QCOMPARE(sql.contains("= int(R.InitialFlatExtraCode)"), jet);
        // Nothing else differs from the plain statement.
        QString plain = sql;
        // Undoing the int() wrapping must give exactly the non-Jet statement, which shows the Jet
        // form differs in those two comparisons only.
        plain.replace("int(R.FinalFlatExtraCode)", "R.FinalFlatExtraCode")
            .replace("int(R.InitialFlatExtraCode)", "R.InitialFlatExtraCode");
        QCOMPARE(plain, data::ResponsesForBenefitStatement(QStringLiteral("Provider=PostgreSQL;")));
        QVERIFY(plain.contains("F.FlatExtraCode = R.FinalFlatExtraCode"));
        QVERIFY(plain.contains("F.FlatExtraCode = R.InitialFlatExtraCode"));
    }

    void rateText_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rateId");
        QTest::addColumn<QString>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "factor and description") << "3" << "50 : Table 2/B";
            test::EngineRow(e, "factor 0") << "1" << "0 : n/a";
            test::EngineRow(e, "padded id") << " 3 " << "50 : Table 2/B";
            test::EngineRow(e, "empty description") << "18" << "10";
            test::EngineRow(e, "null description") << "19" << "20";
            test::EngineRow(e, "blank id") << "   " << "";
            test::EngineRow(e, "empty id") << "" << "";
            test::EngineRow(e, "no such rate") << "999" << "";
            test::EngineRow(e, "not a number") << "x3" << "";
        }
    }
    // Rate text is the factor, then " : " and the table description; an empty or null description
    // leaves the factor alone.
    void rateText() {
        QFETCH(QString, engine);
        QFETCH(QString, rateId);
        QFETCH(QString, expected);
        test::ProgramDatabase t(engine);
        // Adds rates 18 and 19 to cover an empty and a null description, which the fixture rates
        // do not.
        t.connection().execute("INSERT INTO Rate (RateID, TableDesc, Factor) VALUES (18, '', 10), (19, NULL, 20)");
        // Blank, missing and non-numeric ids all give an empty string rather than an error.
        QCOMPARE(data::FormatRateText(rateId), expected);
    }

    void firstResponseState_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("contact");  // 0: a request that does not exist
        QTest::addColumn<bool>("ownCase");
        QTest::addColumn<int>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "answered") << 1 << true << 1;
            test::EngineRow(e, "never answered") << 5 << true << 0;
            test::EngineRow(e, "no response row") << 6 << true << 2;
            test::EngineRow(e, "no such request") << 0 << true << 2;
            test::EngineRow(e, "request of another case") << 1 << false << 2;
        }
    }
    // Expected states are 1 for a response with a first response date, 0 for a response row
    // without one, and 2 when no response row matches the request and case.
    void firstResponseState() {
        QFETCH(QString, engine);
        QFETCH(int, contact);
        QFETCH(bool, ownCase);
        QFETCH(int, expected);
        test::ProgramDatabase t(engine);
        const ResponseCase c = MakeResponseCase(t);
        // Contact 0 uses a key 1000 past contact 1's request, which the fixture never creates.
        const qint64 request = contact == 0 ? c.request[1] + 1000 : c.request[contact];
        // caseId + 1 pairs contact 1's real request with a case it does not belong to, which must
        // also give 2.
        QCOMPARE(data::GetFirstResponseState(ownCase ? c.caseId : c.caseId + 1, request), expected);
    }

    void vocabulariesInCodeOrder_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("first");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "flat extras") << "flatExtras" << QStringList{"flatextracode", "description", "abbreviation"}
                                        << QStringList{"NONE", "TFE", "PFE"};
            test::EngineRow(e, "reinsurer statuses") << "statuses" << QStringList{"reinsurerstatuscode", "name"}
                                               << QStringList{"RECEIVED", "PROCESSING", "APPROVED"};
        }
    }
    void vocabulariesInCodeOrder() {
        QFETCH(QString, engine);
        QFETCH(QString, list);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, first);
        test::ProgramDatabase t(engine);
        // Added last, listed first.
        t.connection().execute(
            "INSERT INTO FlatExtraRef (FlatExtraCode, Description, Abbreviation) "
            "VALUES (0, 'No flat extra', 'NONE')");
        t.connection().execute("INSERT INTO ReinsurerStatusRef (ReinsurerStatusCode, Name) VALUES (0, 'RECEIVED')");
        db::Recordset rs =
            list == QLatin1String("flatExtras") ? data::GetFlatExtraCodes() : data::GetReinsurerStatuses();
        QCOMPARE(LowerNames(rs), columns);
        QStringList values;
        // Only the first few rows are read; the last column holds the abbreviation for flat extras
        // and the name for statuses.
        for (; !rs.eof() && values.size() < first.size(); rs.moveNext())
            values << rs.value(columns.size() - 1).toString();
        QCOMPARE(values, first);
    }

    // The same call before and after its table has gone: the readers of the grid give their
    // failure value, the vocabulary lists let the error through.
    void failures_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("healthy");
        QTest::addColumn<QString>("broken");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "benefit list") << "benefitList" << "Request" << "true" << "false";
            test::EngineRow(e, "responses") << "responses" << "Placed" << "true" << "false";
            test::EngineRow(e, "rate text") << "rateText" << "Rate" << "50 : Table 2/B" << "";
            test::EngineRow(e, "first response state") << "firstResponse" << "Response" << "1" << "2";
            // The healthy counts 10 and 9 are the fixture's number of code rows, and "error" comes
            // from Outcome catching the thrown Error.
            test::EngineRow(e, "flat extras") << "flatExtras" << "FlatExtraRef" << "10" << "error";
            test::EngineRow(e, "reinsurer statuses") << "statuses" << "ReinsurerStatusRef" << "9" << "error";
        }
    }
    void failures() {
        QFETCH(QString, engine);
        QFETCH(QString, service);
        QFETCH(QString, table);
        QFETCH(QString, healthy);
        QFETCH(QString, broken);
        test::ProgramDatabase t(engine);
        const ResponseCase c = MakeResponseCase(t);
        test::FakeCaseWindow window;
        window.plngCaseID = QString::number(c.caseId);
        // Each entry wraps one reader so the same call runs before and after the drop; lambdas
        // capture window and c by reference, and both outlive the calls.
        const QMap<QString, std::function<QString()>> services = {
            {"benefitList",
             [&window] {
                 // A fresh stale set per call lets Answer tell a cleared failure from one that
                 // kept old rows.
                 db::Recordset rs({"Stale"}, {{1}});
                 return Answer(data::GetCaseBenefitReinsurerList(window, rs), rs);
             }},
            {"responses",
             [&c] {
                 db::Recordset rs({"Stale"}, {{1}});
                 return Answer(
                     data::GetResponsesForBenefit(rs, QString::number(c.applicantA), QString::number(c.caseId), "4"),
                     rs);
             }},
            {"rateText", [] { return data::FormatRateText("3"); }},
            {"firstResponse", [&c] { return QString::number(data::GetFirstResponseState(c.caseId, c.request[1])); }},
            {"flatExtras", [] { return QString::number(data::GetFlatExtraCodes().recordCount()); }},
            {"statuses", [] { return QString::number(data::GetReinsurerStatuses().recordCount()); }},
        };
        const auto call = services.value(service);
        QCOMPARE(Outcome(call), healthy);
        // executeRaw runs the drop so the reader's next query meets a missing table.
        t.connection().executeRaw("DROP TABLE " + table);
        QCOMPARE(Outcome(call), broken);
    }
};

// Builds a main that starts a non-GUI application and runs every private slot; the .moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataResponses)
#include "tst_data_responses.moc"
