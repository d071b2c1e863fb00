/*
 * Fills each report template from a small test database under every engine, lays it out, writes it
 * to PDF and reads the page text back. Each test turns a report name and its criteria into a
 * prepared run, expects no message from that step, and loads the template the run names. It then
 * gives the report the run's comments and the recordset opened from the run's statement, and lays
 * it out. The checks cover three things: title, comments, headings and rows in page order;
 * reinsurer groups holding their own requests; and page breaks that do not depend on the order in
 * which the rows are stored.
 */
#include <QtTest>

#include "fixtures/report/ReportFixture.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "reports/ReportRun.h"
#include "reports/ReportWorld.h"

using namespace vantrel;
using test::ReportWorld;

// Every report as it comes out on paper: filled from the small world, written to PDF and read back.
// With VANTREL_REPORT_PAGES set, the PDF files are kept in that folder to be looked at.
class TestReportsPages : public QObject {
    Q_OBJECT
private slots:
    // Set before any test runs, since every test resolves its template by name through
    // ReportTemplatePath.
    void initTestCase() { reports::SetReportTemplateFolder(QStringLiteral(VANTREL_REPORT_TEMPLATES)); }

    // Each report gets one row for each engine that test::Engines gives, so the same expected
    // texts must hold on every engine.
    void eachReportPrintsItsTitleCommentsHeadingsRowsAndTotals_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("reinsurer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("comments");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QStringList>("texts");  // rows and totals, in their order on the page
        // Expected comments of the Between reports end with this. The test body passes the from
        // date with a one-digit month, so the report must write its criteria in its own two-digit
        // form.
        const QString between = " between 02/28/2027 and 03/31/2027";
        // The plain and Between forms of a report share a heading list. The byReinsurer list is
        // shared by three reports.
        const QStringList sent{"Contract Number", "Case Started", "Ceding Company", "Request Sent", "Status", "Reinsurer"};
        const QStringList open{"Contract Number", "Case Entered", "Last Delivered", "Reinsurer"};
        const QStringList placed{"Case", "Contract No", "Reinsurer", "Delivered", "Placed", "Amount"};
        const QStringList byReinsurer{"Application", "Surname", "Entered", "Reinsurer", "Submitted", "Status",
                                      "Date of Birth", "User Defined"};
        const QStringList check{"Date of Birth", "First Name", "Last Name", "Submitted", "Policy Number", "Reinsurer",
                                "Contact First Name", "Contact Last Name"};
        const QStringList reply{"Contact", "Submitted", "Last Response", "Contract Number", "Reply Days"};
        const QStringList best{"Table", "Factor", "Requested Cases"};
        // Texts are matched as a subsequence. Each row lists only sample rows and totals, not
        // every row on the page.
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "AllCasesWithSentStatus")
                << "AllCasesWithSentStatus" << "" << "All Cases With Sent Status" << "All cases sent to reinsurers" << sent
                << QStringList{"APP-100 03/10/2027", "APP-400 01/15/2027", "Sent requests: 5"};
            test::EngineRow(e, "AllCasesWithSentStatusBetween")
                << "AllCasesWithSentStatusBetween" << "" << "All Cases With Sent Status" << "Cases sent" + between << sent
                << QStringList{"APP-100 03/10/2027", "O'Hara Re", "Sent requests: 3"};
            test::EngineRow(e, "AllOpenCases") << "AllOpenCases" << "" << "All Open Cases" << "All cases not closed" << open
                                               << QStringList{"APP-200 02/27/2027", "Open requests: 3"};
            test::EngineRow(e, "AllOpenCasesBetween")
                << "AllOpenCasesBetween" << "" << "All Open Cases" << "Cases started" + between << open
                << QStringList{"APP-300 03/31/2027 Brightwater Reinsurance", "Open requests: 1"};
            test::EngineRow(e, "AllPlacedCases")
                << "AllPlacedCases" << "" << "All Placed Cases" << "All amounts placed on closed cases" << placed
                << QStringList{"300,000.00", "100,000.00", "Total placed 600,000.00"};
            test::EngineRow(e, "AllPlacedCasesBetween")
                << "AllPlacedCasesBetween" << "" << "All Placed Cases" << "Cases placed" + between << placed
                << QStringList{"03/31/2027 300,000.00", "Total placed 500,000.00"};
            // These reports take a reinsurer criterion, and its name appears in both the title and
            // the comments. The other reports pass an empty reinsurer.
            test::EngineRow(e, "CasesByReinsurer")
                << "CasesByReinsurer" << "Northgate Re" << "Cases for Reinsurer - Northgate Re" << "Northgate Re"
                << byReinsurer << QStringList{"APP-100 Ames 03/10/2027 Northgate Re 03/01/2027 REQUEST_SENT 01/01/1970",
                                              "Requests: 3"};
            test::EngineRow(e, "CasesByReinsurerBetween")
                << "CasesByReinsurerBetween" << "O'Hara Re" << "Cases for Reinsurer - O'Hara Re"
                << "O'Hara Re entered" + between << byReinsurer << QStringList{"APP-200 Baker", "Requests: 3"};
            // Group headers are checked in order with one sample row under each, so rows filed
            // under the wrong header fail.
            test::EngineRow(e, "QueuedAndPending")
                << "QueuedAndPending" << "" << "Cases by Reinsurer" << "Requests queued or pending, all reinsurers"
                << byReinsurer
                << QStringList{"Reinsurer: Brightwater Reinsurance", "APP-300 Cole", "Reinsurer: O'Hara Re", "APP-200 Baker",
                               "Requests: 4"};
            test::EngineRow(e, "ResponseCheck")
                << "ResponseCheck" << "" << "Response Check" << "Replies received, first response date not entered" << check
                << QStringList{"Halvorsen Life Re Priya Samplesen", "Replies to enter: 5"};
            // Each group's header, a sample row and that group's average must follow one another,
            // with the average over all reinsurers last.
            test::EngineRow(e, "ReplyTime")
                << "ReplyTime" << "" << "Average Reply Time" << "Days from submission to the last response, by reinsurer"
                << reply
                << QStringList{"Reinsurer: Northgate Re", "Fairlamb 03/02/2027 03/06/2027 APP-100 4.0",
                               "Average reply time in days 6.0", "Reinsurer: O'Hara Re", "Average reply time in days 1.5",
                               "Average reply time in days, all reinsurers 4.9"};
            test::EngineRow(e, "BestOffers") << "BestOffers" << "Northgate Re" << "Summary of Best Offers" << "Northgate Re"
                                             << best << QStringList{"Table 2/B 50 1", "Requested cases 3"};
            test::EngineRow(e, "BestOffersBetween")
                << "BestOffersBetween" << "Northgate Re" << "Summary of Best Offers"
                << "Northgate Re with last response" + between << best << QStringList{"Table 1/A 25 1", "Requested cases 2"};
        }
    }
    // Builds the report as a user's run would and exports it to a single PDF page. It then walks
    // the page text: the page must open with the title and comments, and each heading and text
    // must be found after the end of the one before, so both presence and order are checked.
    void eachReportPrintsItsTitleCommentsHeadingsRowsAndTotals() {
        QFETCH(QString, engine);
        QFETCH(QString, report);
        QFETCH(QString, reinsurer);
        QFETCH(QString, title);
        QFETCH(QString, comments);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, texts);
        ReportWorld w(engine);
        const reports::PreparedRun run =
            reports::PrepareRun(report, {"2/28/2027", "03/31/2027", reinsurer, "<All Contacts>"});
        // A non-empty message fails the row before any template is opened.
        QCOMPARE(run.message, QString());
        auto filled = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
        // comments is optional on a run and is dereferenced only when set.
        if (run.comments) filled->setReportComments(*run.comments);
        filled->setDataSource(reports::OpenReport(w.connection(), run.statement));
        // Checked before layout, so a template field that the statement lacks fails here with its
        // cause, not later as a missing text.
        QVERIFY(filled->missingFields().isEmpty());

        QTemporaryDir dir;
        const QString kept = qEnvironmentVariable("VANTREL_REPORT_PAGES");
        // With the variable unset, the PDF goes into a temporary folder that is removed when the
        // test ends. The name joins report and engine so that kept files of different rows don't
        // overwrite each other.
        const QString path = QDir(kept.isEmpty() ? dir.path() : kept).filePath(report + "-" + engine + ".pdf");
        report::ReportLayout layout(filled);
        QString error;
        // exportPdf signals failure by its return value and fills error, which becomes the failure
        // message.
        QVERIFY2(layout.exportPdf(path, &error), qPrintable(error));
        const QStringList pages = test::PdfPageTexts(path);
        // The test data fits on one page. A second page could split a group between pages, and the
        // order walk below would then be checked across a break.
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        // Title and comments are expected joined by single spaces in the extracted text; on
        // failure only the first 200 characters are shown.
        QVERIFY2(page.startsWith(title + " " + comments + " "), qPrintable(page.left(200)));
        // The search starts after the comments, so a heading can't match inside the title. For
        // example, the heading Reinsurer would otherwise be found in the title Cases for
        // Reinsurer.
        qsizetype at = page.indexOf(comments) + comments.size();
        for (const QString& text : headings + texts) {
            // Searching from at and then moving past each match enforces the order; an earlier
            // copy of a text doesn't count.
            const qsizetype found = page.indexOf(text, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" after %2 in: %3").arg(text).arg(at).arg(page)));
            at = found + text.size();
        }
    }

    // The reports of the cases-by-reinsurer template name each reinsurer once, above its own
    // requests; the title names a reinsurer only when the report is of one.
    void eachReinsurerIsNamedAboveItsOwnRequests_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("reinsurer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("named");  // the reinsurers, in their order on the page
        QTest::addColumn<QList<int>>("requests");  // of each
        for (const QString& e : test::Engines()) {
            // The first row has no reinsurer criterion and lists two reinsurers with two requests
            // each. The other two rows are limited to one reinsurer with three requests.
            test::EngineRow(e, "QueuedAndPending over two reinsurers")
                << "QueuedAndPending" << "" << "Cases by Reinsurer" << QStringList{"Brightwater Reinsurance", "O'Hara Re"}
                << QList<int>{2, 2};
            test::EngineRow(e, "CasesByReinsurer of one")
                << "CasesByReinsurer" << "Northgate Re" << "Cases for Reinsurer - Northgate Re" << QStringList{"Northgate Re"}
                << QList<int>{3};
            test::EngineRow(e, "CasesByReinsurerBetween of one")
                << "CasesByReinsurerBetween" << "O'Hara Re" << "Cases for Reinsurer - O'Hara Re" << QStringList{"O'Hara Re"}
                << QList<int>{3};
        }
    }
    void eachReinsurerIsNamedAboveItsOwnRequests() {
        QFETCH(QString, engine);
        QFETCH(QString, report);
        QFETCH(QString, reinsurer);
        QFETCH(QString, title);
        QFETCH(QStringList, named);
        QFETCH(QList<int>, requests);
        ReportWorld w(engine);
        // The contact criterion is empty here rather than <All Contacts>, and the run must still
        // prepare without a message.
        const reports::PreparedRun run = reports::PrepareRun(report, {"2/28/2027", "03/31/2027", reinsurer, ""});
        QCOMPARE(run.message, QString());
        auto filled = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
        if (run.comments) filled->setReportComments(*run.comments);
        filled->setDataSource(reports::OpenReport(w.connection(), run.statement));
        QTemporaryDir dir;
        report::ReportLayout layout(filled);
        QVERIFY(layout.exportPdf(dir.filePath("r.pdf")));
        // value(0) gives an empty string when there is no page, so the startsWith check below
        // fails with the page shown instead of crashing.
        const QString page = test::PdfPageTexts(dir.filePath("r.pdf")).value(0);
        QVERIFY2(page.startsWith(title + " "), qPrintable(page));
        // Each reinsurer's part of the page: from its name above its requests to the next one's,
        // the last to the report's total. Each request shows its reinsurer in its row.
        QCOMPARE(page.count("Reinsurer: "), named.size());
        // The label of the report's total marks where the last group ends; if it is missing, end
        // is -1 and the from < to check fails.
        const qsizetype end = page.indexOf("Requests: ");
        for (int i = 0; i < named.size(); ++i) {
            const qsizetype from = page.indexOf("Reinsurer: " + named.at(i));
            // A part runs from this reinsurer's header to the next header, or to the total for the
            // last one. A missing header gives -1, and headers out of order give from >= to;
            // either fails the check.
            const qsizetype to = i + 1 < named.size() ? page.indexOf("Reinsurer: " + named.at(i + 1)) : end;
            QVERIFY2(from >= 0 && from < to, qPrintable(named.at(i) + " in " + page));
            const QString part = page.mid(from, to - from);
            // The name is counted once in the header and once in each request row, for example 1 +
            // 3 = 4 for a reinsurer with three requests.
            QCOMPARE(part.count(named.at(i)), 1 + requests.at(i));
            for (const QString& other : named) {
                // No other reinsurer's name may appear in this part, so a request printed under
                // the wrong header fails.
                if (other != named.at(i)) QVERIFY2(!part.contains(other), qPrintable(other + " in the part of " + part));
            }
        }
    }

    // A case's requests tie on a report's order (one company, one application number, one reinsurer
    // and status). The same rows stored again in another order (an update moves a PostgreSQL row to
    // the end of its table) come out in the same order and break into the same pages.
    void theSameRowsGiveTheSamePages_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("report");
        for (const QString& e : test::Engines()) {
            // Reports whose order can tie on the requests of one case.
            for (const char* name : {"AllCasesWithSentStatus", "AllCasesWithSentStatusBetween", "QueuedAndPending"}) {
                test::EngineRow(e, name) << QString::fromLatin1(name);
            }
        }
    }
    // Adds one case with 150 requests spread over six new reinsurers, enough for several pages. It
    // lays the report out, rewrites half of the case's requests without changing them, lays it out
    // again, and compares row order and page breaks.
    void theSameRowsGiveTheSamePages() {
        QFETCH(QString, engine);
        QFETCH(QString, report);
        ReportWorld w(engine);
        auto& c = w.connection();
        QVector<qint64> contacts;
        // Names of very different lengths, so that a reordering of rows is likely to show as
        // different page breaks and not only as different text.
        for (const char* name : {"Ash Re", "Brightwell Mutual Reassurance Company of the North Atlantic", "Corrie Re",
                                 "Dunmore Life and Health Reinsurance Corporation", "Eyre Re",
                                 "Fenwick Continental Life Reassurance Society Limited, Branch Office of Leith"}) {
            const qint64 reinsurer = c.insertReturningKey(
                "INSERT INTO Reinsurer (Name, UserDefText, Active, ExtranetComplete, ExtranetPolling) VALUES (?, '', 1, 0, 0)",
                {QString::fromLatin1(name)}, "ReinsurerID");
            // One contact per new reinsurer; contacts holds them in the order of this list.
            contacts << c.insertReturningKey(
                "INSERT INTO ReinsurerContact (ReinsurerID, FirstName, MiddleName, LastName, ReceiveMethodID, Active) "
                "VALUES (?, 'Tia', '', 'Tied', 1, 1)",
                {reinsurer}, "ReinsurerContactID");
        }
        const qint64 tied = w.rows.addCase("APP-900", "CASE_OPEN");
        const QDateTime entered(QDate(2027, 3, 15), QTime(9, 0));
        // The entered time falls inside the from and to criteria, so the Between report includes
        // the case too.
        c.execute("UPDATE CedingCase SET EnteredDate = ? WHERE CaseID = ?", {entered, tied});
        const qint64 benefit = w.rows.addBenefit(tied, w.rows.addApplicant(tied, "Li", "Lu"), 4,
                                                 db::Currency::fromUnits(250000LL * 10000));
        w.rows.addApplicant(tied, "Montgomery-Featherstonehaugh Wolstenholme-Cholmondeley", "Max", false);
        for (int i = 0; i < 150; ++i) {
            const bool pending = i % 4 == 3;
            // i * 5 % 6 visits the contacts in the order 0, 5, 4, 3, 2, 1 and then repeats, so
            // consecutive requests go to different reinsurers. Every fourth request (i = 3, 7, 11,
            // ...) is pending.
            const qint64 request = w.rows.addRequest(benefit, tied, contacts.at(i * 5 % contacts.size()),
                                                     pending ? "REQUEST_PENDING" : "REQUEST_SENT", pending ? 0 : 1);
            // Times step by a minute per request. Pending requests get a null submitted date.
            c.execute("UPDATE Request SET RequestDate = ?, SubmittedDate = ? WHERE RequestID = ?",
                      {entered.addSecs(3600 + i * 60), pending ? QVariant() : QVariant(entered.addSecs(7200 + i * 60)),
                       request});
        }
        // The reinsurer criterion is empty, so the run covers every reinsurer, the six new ones
        // included.
        const reports::PreparedRun run = reports::PrepareRun(report, {"2/28/2027", "03/31/2027", "", "<All Contacts>"});
        QCOMPARE(run.message, QString());
        // Builds a fresh report and layout on each call. It records the recordset's rows as text
        // through order, and returns the rowsLaidOut value read after each page that ensurePage
        // can produce.
        auto pages = [&](QStringList* order) {
            auto filled = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
            const db::Recordset rs = reports::OpenReport(c, run.statement);
            *order = test::RowTexts(rs, rs.fieldNames());
            filled->setDataSource(rs);
            report::ReportLayout layout(filled);
            QVector<qsizetype> breaks;
            // The loop stops at the first page index that ensurePage refuses.
            for (int page = 0; layout.ensurePage(page); ++page) breaks << layout.rowsLaidOut();
            return breaks;
        };
        QStringList firstOrder, secondOrder;
        const QVector<qsizetype> first = pages(&firstOrder);
        // More than two pages, so there are at least two breaks that could move.
        QVERIFY2(first.size() > 2, qPrintable(QString::number(first.size())));
        // Changes no value, only how the even-numbered requests of the case are stored, so the
        // report reads the same rows a second time.
        c.execute("UPDATE Request SET StatusCode = StatusCode WHERE CaseID = ? AND RequestID % 2 = 0", {tied});
        const QVector<qsizetype> second = pages(&secondOrder);
        // Row order is compared before the breaks, so a failure shows the reordered rows first.
        QCOMPARE(secondOrder, firstOrder);
        QCOMPARE(second, first);
    }
};

QTEST_MAIN(TestReportsPages)
#include "tst_reports_pages.moc"
