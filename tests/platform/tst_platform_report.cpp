/*
 * Tests the report pipeline from XML template to PDF. ReportTemplate reads and validates a
 * template, Report binds it to a db::Recordset and formats each cell through Format, and
 * ReportLayout breaks rows into pages on demand, renders them as images, prints them or exports
 * them as PDF. Most cases export into the test's temporary folder and read each page's text back
 * through the fixture helpers. Others load the PDF with QPdfDocument to check where each character
 * landed. The helpers build small templates, long record sets and the widest values a template's
 * own fields can hold.
 */
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include "fixtures/report/ReportFixture.h"
#include "platform/core/Error.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

using namespace vantrel;
using report::Format;
using report::Report;
using report::ReportLayout;
using report::ReportTemplate;

namespace {

// A template of the given fields, columns and groups, for the cases the fixture does not show.
QString templateText(const QString& fields, const QString& rest) {
    // Both placeholders are filled in a single arg() call, so a "%" inside fields cannot be
    // mistaken for a placeholder of rest.
    return QStringLiteral("<report><title>T</title><fields>%1</fields>%2</report>").arg(fields, rest);
}

// The fixture's template bound to the fixture's rows.
std::shared_ptr<Report> fixtureReport() {
    auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
    report->setDataSource(test::PlacedCases());
    return report;
}

// Many rows in a few long groups, each row with its own contract number.
db::Recordset manyRows(int count, int groups) {
    // Nine cells a row, in the order of the column names below, all placed into one flat vector.
    QVector<QVariant> cells;
    for (int i = 0; i < count; ++i) {
        // Contract numbers are zero-padded to six digits, so no number is a substring of another
        // and each can be counted on the pages. The group is i * groups / count, so with 400 rows
        // and 2 groups, rows 0 to 199 fall in Group 0 and rows 200 to 399 in Group 1, each run
        // unbroken. Every amount is 1.25 and every comment is null.
        cells << i << QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0')) << QStringLiteral("Group %1").arg(i * groups / count)
              << QStringLiteral("2026-01-01") << QStringLiteral("2026-01-02") << QStringLiteral("1.25")
              << QStringLiteral("Contact") << QVariant() << QStringLiteral("U");
    }
    // Name is given twice; the second one is the column that the template's contact field, its
    // second occurrence of Name, binds to.
    return db::Recordset::fromCells({"CaseID", "ContractNo", "Name", "DateDelivered", "PlacedDate", "Amount", "Name",
                                     "Comments", "Underwriter"},
                                    cells);
}

// Whether a text is printed on a PDF's first page, every character of it (spaces and line breaks
// aside) in order and inside left..right (points): empty when it is, else what is wrong. The last
// printing counts (a report's title also heads its first page).
QString printedInside(QPdfDocument& pdf, const QString& value, double left, double right) {
    // flat is the page text without whitespace or line separators, and where holds each kept
    // character's index in the original text. A match in flat can then be mapped back to the
    // character boxes the PDF reports.
    const QString text = pdf.getAllText(0).text();
    QString flat;
    QVector<int> where;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace() || text.at(i).category() == QChar::Separator_Line) continue;
        flat += text.at(i);
        where << i;
    }
    QString plain = value;
    // Only spaces are dropped from the value, to match the whitespace dropped from the page, so a
    // value that was broken across lines still matches.
    plain.remove(u' ');
    const int first = flat.lastIndexOf(plain);
    // A miss returns the whole page text, so the failure shows what was printed instead.
    if (first < 0) return value + QStringLiteral(" is not printed whole: ") + text;
    for (int k = 0; k < plain.size(); ++k) {
        // Each character's box comes from a one-character selection at its original index. Half a
        // point of slack on each side allows for rounding: in a room of 36 to 99, a box ending at
        // 99.4 passes and one ending at 99.6 fails.
        const QRectF box = pdf.getSelectionAtIndex(0, where.at(first + k), 1).boundingRectangle();
        if (box.left() < left - 0.5 || box.right() > right + 0.5) {
            return QStringLiteral("%1 of \"%2\" at %3..%4, its room %5..%6")
                .arg(plain.at(k)).arg(value).arg(box.left()).arg(box.right()).arg(left).arg(right);
        }
    }
    return QString();
}

// Exports the whole layout to the named file in the folder and returns each page's text. A failed
// export only logs a warning, so the caller's checks on the pages report the failure.
QStringList exported(ReportLayout& layout, const QTemporaryDir& dir, const QString& name = QStringLiteral("r.pdf")) {
    const QString path = dir.filePath(name);
    QString error;
    if (!layout.exportPdf(path, &error)) qWarning() << error;
    return test::PdfPageTexts(path);
}


// The k-th of a run of names no two alike, of words with apostrophes joined by hyphens, as
// reinsurers and applicants are named ("D'Arbecin-O'Bearcin L'Ciarbecin").
QString hyphenatedName(int k) {
    static const QStringList heads{"D'", "O'", "L'", "N'"};
    static const QStringList syllables{"ar", "be", "ci", "do", "el", "gu", "ha", "io", "ju", "ke", "lo", "mu"};
    const auto word = [&](int n) {
        QString w = syllables.at(n % 12) + syllables.at(n / 12 % 12) + syllables.at(n / 144 % 12) + QStringLiteral("n");
        w[0] = w.at(0).toUpper();
        return heads.at(n % 4) + w;
    };
    return word(3 * k) + QStringLiteral("-") + word(3 * k + 1) + QStringLiteral(" ") + word(3 * k + 2);
}

// Rows for every field a template reads, from its own column names: the largest amounts and
// counts (and a larger amount than NUMERIC(19,4) columns usually hold), late dates, and long names.
// Two rows to a group.
db::Recordset largestValues(const ReportTemplate& t, int rows) {
    // Amounts are given as text, so they reach the formatter without passing through a double, and
    // counts are 64-bit integers that include the largest 32-bit int. Row r takes entry r % 6 of
    // each list, so twelve rows use each value twice.
    static const QStringList amounts{"999999999.99", "60000000", "6543210.98", "12345678901234.5678", "-999999999.99",
                                     "10000000.01"};
    static const QVector<qlonglong> counts{999999999, 2147483647, 60000000, 1, 1234567890, 42};
    static const QStringList dates{"2026-12-31 23:59:59", "2026-09-30 08:00:00", "2026-10-28 17:30:00",
                                   "2026-11-11 11:11:11", "2026-12-01 00:00:00", "2026-08-08 08:08:08"};
    QStringList names;
    QVector<const report::Field*> of;
    // Formula fields are skipped because they have no column of their own. names and of stay
    // parallel, with one entry per remaining field in template order.
    for (const report::Field& f : t.fields) {
        if (f.isFormula()) continue;
        names << f.column;
        of << &f;
    }
    QVector<QVariant> cells;
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < of.size(); ++i) {
            const report::Format& format = of.at(i)->format;
            // True for the column of the first group's field. Its text is name 1000 + r / 2, so
            // rows 0 and 1 share a group, rows 2 and 3 share the next, and so on.
            const bool grouped = !t.groups.isEmpty() && t.fields.at(t.groups.first().field).column == names.at(i);
            switch (format.kind) {
            case Format::Kind::Currency:
            case Format::Kind::Number:
                cells << amounts.at(r % amounts.size());
                break;
            case Format::Kind::Integer:
                cells << counts.at(r % counts.size());
                break;
            case Format::Kind::Date:
            case Format::Kind::DateTime:
                cells << dates.at(r % dates.size());
                break;
            case Format::Kind::Text:
                // Any other text cell takes name r * of.size() + i, a separate number for each row
                // and column.
                cells << hyphenatedName(grouped ? 1000 + r / 2 : r * of.size() + i);
                break;
            }
        }
    }
    return db::Recordset::fromCells(names, std::move(cells));
}

}  // namespace

// The temporary folder lives as long as the test object, so all slots export into it, and a file
// written under a name already used replaces the earlier one.
class TestPlatformReport : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void readsEveryElementOfTheTemplate() {
        const ReportTemplate t = ReportTemplate::fromFile(test::PlacedCasesTemplate());
        QCOMPARE(t.name, QStringLiteral("PlacedCases"));
        QCOMPARE(t.title, QStringLiteral("Placed Cases"));
        QCOMPARE(t.comments, QStringLiteral("All placed cases"));
        QVERIFY(t.landscape);
        QCOMPARE(t.fieldNames(), QStringList({"CaseID", "ContractNo", "RE.Name", "DateDelivered", "PlacedDate", "Amount",
                                               "ReplyDays", "RC.Name", "Comments", "Underwriter"}));
        // Field lookup ignores case, so "rc.name" finds the field that reads the second Name
        // column of a row.
        const report::Field& contact = t.fields.at(t.fieldIndex(QStringLiteral("rc.name")));
        QCOMPARE(contact.column, QStringLiteral("Name"));
        QCOMPARE(contact.occurrence, 2);
        QCOMPARE(t.fields.at(t.fieldIndex(QStringLiteral("Amount"))).align, report::Align::Right);
        QCOMPARE(t.fields.at(t.fieldIndex(QStringLiteral("ReplyDays"))).formulaTo, QStringLiteral("PlacedDate"));
        // headerFields holds field indexes, here only the one for Underwriter.
        QCOMPARE(t.headerFields, QVector<int>{t.fieldIndex(QStringLiteral("Underwriter"))});
        QCOMPARE(t.groups.size(), 1);
        QCOMPARE(t.groups.first().heading, QStringLiteral("Reinsurer"));
        QCOMPARE(t.groups.first().totals.size(), 2);
        QCOMPARE(t.columns.size(), 8);
        QVERIFY(t.columns.last().wrap);
        QCOMPARE(t.totals.size(), 4);
        QCOMPARE(t.totals.at(2).function, report::Total::Function::Maximum);
    }

    void refusesABrokenTemplateSayingWhereAndWhy_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // f declares a text field A and a number field N, and c gives a single column of A; each
        // row below breaks one rule on top of them.
        const QString f = QStringLiteral(R"(<field name="A"/><field name="N" format="number"/>)");
        const QString c = QStringLiteral(R"(<columns><column field="A"/></columns>)");
        // The text stops after <fields> on its third line, so the parser's error is placed there.
        QTest::newRow("not well-formed") << QStringLiteral("<report>\n<title>T</title>\n<fields>") << "line 3";
        QTest::newRow("not a report") << QStringLiteral("<grid/>") << "not a report template";
        QTest::newRow("unknown element") << templateText(f, c + "\n<colums/>") << "line 2: unknown element <colums>";
        QTest::newRow("unknown field") << templateText(f, R"(<columns><column field="B"/></columns>)")
                                       << "\"B\" is not a field";
        // Field names are compared without case, so "a" clashes with "A".
        QTest::newRow("field twice") << templateText(f + R"(<field name="a"/>)", c) << "named twice";
        QTest::newRow("unknown format") << templateText(R"(<field name="A" format="money"/>)", c)
                                        << "unknown format \"money\"";
        // A sum over the text field A is refused, whereas one over N would be accepted.
        QTest::newRow("sum of text") << templateText(f, c + R"(<totals><total field="A" function="sum"/></totals>)")
                                     << "needs a number";
        QTest::newRow("unknown function") << templateText(f, c + R"(<totals><total field="N" function="median"/></totals>)")
                                          << "unknown total function";
        QTest::newRow("bad formula") << templateText(R"x(<field name="A" formula="hours(X, Y)"/>)x", c) << "unknown formula";
        QTest::newRow("no columns") << templateText(f, QString()) << "no columns";
        QTest::newRow("group of no field") << templateText(f, c + R"(<groups><group field="Z"/></groups>)")
                                           << "\"Z\" is not a field";
        // A section given twice is reported at the line of its second copy.
        QTest::newRow("section twice") << templateText(f, c + "\n" + c) << "line 2: <columns> is given twice";
        QTest::newRow("page size") << templateText(f, c + R"(<page size="B5"/>)") << "unknown page size";
    }
    // Every error must start with the template's name and "line", then carry the row's reason.
    // Reading a file that does not exist also throws Error.
    void refusesABrokenTemplateSayingWhereAndWhy() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            ReportTemplate::fromText(text, QStringLiteral("broken.xml"));
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.description().startsWith(QStringLiteral("Report template broken.xml, line ")),
                     qPrintable(e.description()));
            QVERIFY2(e.description().contains(message), qPrintable(e.description()));
        }
        QVERIFY_THROWS_EXCEPTION(Error, ReportTemplate::fromFile(dir_.filePath(QStringLiteral("missing.xml"))));
    }

    void writesValuesTheSameOnEveryMachine_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // Every format must give the same text on any machine's locale: month/day/year dates, a
        // 12-hour clock, commas between groups of digits and a point before the decimals.
        QTest::newRow("date from text") << "date" << QVariant("2026-03-05 14:07:09") << "03/05/2026";
        QTest::newRow("date from date time") << "date" << QVariant(QDateTime(QDate(2026, 12, 1), QTime(1, 2))) << "12/01/2026";
        QTest::newRow("date from date") << "date" << QVariant(QDate(2026, 7, 4)) << "07/04/2026";
        QTest::newRow("date with fraction") << "date" << QVariant("2026-03-05T14:07:09.123") << "03/05/2026";
        // A date that cannot exist, or text that is not a date, is shown as it was given rather
        // than guessed or blanked; a null is shown empty.
        QTest::newRow("impossible date") << "date" << QVariant("2026-02-30") << "2026-02-30";
        QTest::newRow("date null") << "date" << QVariant() << "";
        QTest::newRow("not a date") << "date" << QVariant("soon") << "soon";
        QTest::newRow("date time") << "datetime" << QVariant("2026-03-05 14:07:09") << "03/05/2026 02:07:09 PM";
        QTest::newRow("date pattern") << "date:yyyy" << QVariant("2026-03-05") << "2026";
        // Currency rounds the decimal text half away from zero at two places: 1234567.885 gives
        // .89, and -0.005 gives -0.01 rather than -0.00.
        QTest::newRow("currency rounds half away") << "currency" << QVariant("1234567.885") << "1,234,567.89";
        QTest::newRow("currency negative") << "currency" << QVariant("-0.005") << "-0.01";
        // The double 0.1 shows as 0.10, so it is rounded to two places rather than printed with
        // its binary digits.
        QTest::newRow("currency from double") << "currency" << QVariant(0.1) << "0.10";
        QTest::newRow("currency empty") << "currency" << QVariant("") << "";
        // The number after the colon is the count of decimals, so number:1 turns 2.26 into 2.3.
        QTest::newRow("number") << "number:1" << QVariant(2.26) << "2.3";
        QTest::newRow("integer") << "integer" << QVariant(1234567) << "1,234,567";
        QTest::newRow("text") << "text" << QVariant(42) << "42";
        // A number without declared decimals shows every digit it holds, grouped.
        QTest::newRow("number 1234567") << "number" << QVariant(1234567.0) << "1,234,567";
        QTest::newRow("number 12345678.25") << "number" << QVariant(12345678.25) << "12,345,678.25";
        QTest::newRow("number 0.1234567") << "number" << QVariant(0.1234567) << "0.1234567";
        QTest::newRow("number 999999999.99") << "number" << QVariant(999999999.99) << "999,999,999.99";
        // 0.1 + 0.2 as a double needs 17 significant digits to be read back exactly, and all of
        // them are shown.
        QTest::newRow("number of 17 digits") << "number" << QVariant(0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("negative number") << "number" << QVariant(-1234.5) << "-1,234.5";
        // Values given as text keep digits a double would lose: 2^53 + 1, as text or as a
        // qlonglong, is printed exactly.
        QTest::newRow("number from engine text") << "number" << QVariant("999999999999999.9999") << "999,999,999,999,999.9999";
        QTest::newRow("integer beyond a double") << "integer" << QVariant(qlonglong(9007199254740993)) << "9,007,199,254,740,993";
        QTest::newRow("integer from engine text") << "integer" << QVariant("9007199254740993") << "9,007,199,254,740,993";
        // The text format writes a double without an exponent and without grouping, whether it is
        // large or small.
        QTest::newRow("text of a number") << "text" << QVariant(1234567890123456.0) << "1234567890123456";
        QTest::newRow("text of a small number") << "text" << QVariant(0.000001) << "0.000001";
    }
    void writesValuesTheSameOnEveryMachine() {
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        Format f;
        // parse() fills f from the spec and fails on a spec it does not know; write() then formats
        // the value.
        QVERIFY(Format::parse(format, f));
        QCOMPARE(f.write(value), text);
    }

    // The fixture's record set as its report shows it: every heading, field, group and total.
    void showsEveryFieldHeadingGroupAndTotal() {
        ReportLayout layout(fixtureReport());
        const QStringList pages = exported(layout, dir_);
        // The six fixture rows fit on a single page.
        QCOMPARE(pages.size(), 1);
        const QString page = pages.first();
        const QStringList expected{
            // title, comments, header field and page footer
            "Placed Cases", "All placed cases", "Underwriter: Dana Whitlow", "Page 1",
            // headings
            "Case", "Contract No", "Contact", "Delivered", "Placed", "Days to Place", "Placed Amount", "Reinsurer Comments",
            // fields of the rows: the second "Name" is the contact's
            "101", "AC-1001", "Ann Arbor", "03/02/2026", "03/05/2026", "3.5", "0.10", "flat extra of 2.50", "BC-2001",
            "Bea Stone", "1,234,567.89", "10.0", "-0.01", "250,000.00", "Refund", "GC-3001", "Gil Moss", "75,000.50",
            // groups with their totals, exact to the cent
            "Reinsurer: Alpha Re", "Reinsurer: Beta Re", "Reinsurer: Gamma Re", "Placed with reinsurer", "0.30",
            "1,484,567.88", "Cases with reinsurer",
            // the report's totals
            "Total placed", "1,559,568.68", "Average days to place", "5.2", "Last placed", "Cases: 6"};
        for (const QString& text : expected) QVERIFY2(page.contains(text), qPrintable(text + " missing from:\n" + page));
        // The reinsurer is a group, not a column: its name shows once for each group only.
        QCOMPARE(page.count(QStringLiteral("Beta Re")), 1);
        // Groups in the order of the rows, each total after its group's rows.
        QVERIFY(page.indexOf("Reinsurer: Alpha Re") < page.indexOf("AC-1002"));
        // A group's total comes after its last row and before the next group's heading.
        QVERIFY(page.indexOf("AC-1002") < page.indexOf("0.30"));
        QVERIFY(page.indexOf("0.30") < page.indexOf("Reinsurer: Beta Re"));
        QVERIFY(page.indexOf("Reinsurer: Gamma Re") < page.indexOf("Total placed"));
    }

    void bindsFieldsByNameWhateverTheCaseAndShowsMissingOnesEmpty() {
        // The formula days(a, b) reads a and b, which are columns of the statement but not fields
        // of the template.
        const ReportTemplate t = ReportTemplate::fromText(templateText(
            R"x(<field name="App" column="ApplicationID"/><field name="PlacedCases"/><field name="Days" format="number:2" formula="days(a, b)"/>)x",
            R"(<columns><column field="App"/><column field="PlacedCases"/><column field="Days"/></columns>)"));
        auto report = std::make_shared<Report>(t);
        // Engines that report lower-case names, and a statement without the PlacedCases column.
        report->setDataSource(db::Recordset({"applicationid", "a", "b"},
                                            {{"X-1", "2026-01-01", "2026-01-03 12:00:00"}, {"X-2", "2026-01-01", QVariant()}}));
        // missingFields lists fields that have no column, and their cells read empty rather than
        // failing.
        QCOMPARE(report->missingFields(), QStringList{QStringLiteral("PlacedCases")});
        QCOMPARE(report->text(0, 0), QStringLiteral("X-1"));
        QCOMPARE(report->text(0, 1), QString());
        // From the first day to noon of the third is 2.5 days, written with number:2 as "2.50";
        // when b is null the formula gives empty.
        QCOMPARE(report->text(0, 2), QStringLiteral("2.50"));
        QCOMPARE(report->text(1, 2), QString());
        // Binding again recomputes what is missing. With only ApplicationID present, a and b are
        // gone too, so Days is listed after PlacedCases.
        report->setDataSource(db::Recordset({"ApplicationID"}, {{"Y"}}));
        QCOMPARE(report->missingFields(), QStringList({"PlacedCases", "Days"}));
    }

    void reportCommentsReplaceTheTemplatesOwn() {
        auto report = fixtureReport();
        QCOMPARE(report->reportComments(), QStringLiteral("All placed cases"));
        // The new comment replaces the template's own in the layout, and the template's text no
        // longer appears at all.
        report->setReportComments(QStringLiteral("Cases placed between 01/01/2026 and 03/31/2026"));
        ReportLayout layout(report);
        const QString page = exported(layout, dir_).value(0);
        QVERIFY(page.contains(QStringLiteral("Cases placed between 01/01/2026 and 03/31/2026")));
        QVERIFY(!page.contains(QStringLiteral("All placed cases")));
    }

    // A title that names a field's value names it only where every row holds that value; over rows
    // of several values, or none, it reads the template's title for several, where one is given.
    void aTitleNamesAValueOnlyWhereEveryRowHoldsIt_data() {
        QTest::addColumn<QString>("several");  // null: the template gives none
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("title");
        const QString all = QStringLiteral("Cases of every reinsurer");
        QTest::newRow("one value") << all << QStringList{"Alpha Re", "Alpha Re"} << "Cases of Alpha Re";
        QTest::newRow("a second value last") << all << QStringList{"Alpha Re", "Alpha Re", "Beta Re"} << all;
        QTest::newRow("no rows") << all << QStringList{} << all;
        // Without a title for several values, rows holding two values still name the first row's
        // value.
        QTest::newRow("no title for several") << QString() << QStringList{"Alpha Re", "Beta Re"} << "Cases of Alpha Re";
    }
    void aTitleNamesAValueOnlyWhereEveryRowHoldsIt() {
        QFETCH(QString, several);
        QFETCH(QStringList, values);
        QFETCH(QString, title);
        // A null several leaves the attribute out of the title element; otherwise the title
        // carries several="..." with the given text.
        const QString attribute = several.isNull() ? QString() : QStringLiteral(" several=\"%1\"").arg(several);
        auto report = std::make_shared<Report>(ReportTemplate::fromText(
            QStringLiteral("<report><title field=\"R\"%1>Cases of </title><fields><field name=\"R\"/><field name=\"N\"/>"
                           "</fields><columns><column field=\"N\"/></columns></report>").arg(attribute)));
        QVector<QVariantList> rows;
        // Each row pairs the value with a numbered case C-0, C-1 and so on. Only N is a column, so
        // R shows only in the title.
        for (const QString& v : values) rows << QVariantList{v, QStringLiteral("C-%1").arg(rows.size())};
        report->setDataSource(db::Recordset({"R", "N"}, rows));
        ReportLayout layout(report);
        const QString page = exported(layout, dir_).value(0);
        // The page text must begin with the resolved title followed by a space.
        QVERIFY2(page.startsWith(title + u' '), qPrintable(page));
        QCOMPARE(page.count(title), 2);  // above the rows and in the page footer
    }

    void anEmptyResultIsAReportWithoutRows() {
        // Two kinds of empty: a record set with no columns at all, and one with the fixture's
        // columns but no rows.
        for (const db::Recordset& empty : {db::Recordset(), db::Recordset(test::PlacedCases().fieldNames(), {})}) {
            auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
            report->setDataSource(empty);
            ReportLayout layout(report);
            const QStringList pages = exported(layout, dir_);
            // Either kind gives one page with the column headings and a zero count, and no group
            // heading.
            QCOMPARE(pages.size(), 1);
            QVERIFY(pages.first().contains(QStringLiteral("Placed Amount")));
            QVERIFY(pages.first().contains(QStringLiteral("Cases: 0")));
            QVERIFY(!pages.first().contains(QStringLiteral("Reinsurer:")));
        }
    }

    // Page breaks lose and repeat no row; a group that runs on is named again, and its total
    // counts the rows of every page it ran over.
    void pagesCarryEveryRowOnceAndGroupsRunOn() {
        auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
        const int rows = 400;
        // Two groups of 200 rows. Each row's 1.25 makes each group's sum 250.00 and the report's
        // 500.00.
        report->setDataSource(manyRows(rows, 2));
        ReportLayout layout(report);
        const QStringList pages = exported(layout, dir_);
        QVERIFY(pages.size() > 4);
        // Exporting lays out every page, so the exported count must equal the layout's own count.
        QCOMPARE(pages.size(), layout.pageCount());
        const QString all = pages.join(QLatin1Char('\n'));
        for (int i = 0; i < rows; ++i) {
            const QString contract = QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
            // Each zero-padded number appears exactly once across all pages, so no row is dropped
            // or repeated at a page break.
            QVERIFY2(all.count(contract) == 1, qPrintable(contract));
        }
        // Group 0's 200 rows do not fit on page 1, so its heading is repeated on page 2 with
        // "(continued)".
        QVERIFY(pages.at(1).contains(QStringLiteral("Reinsurer: Group 0 (continued)")));
        QVERIFY(pages.at(1).contains(QStringLiteral("Placed Amount")));  // headings on every page
        // Every page footer carries its own page number.
        for (int i = 0; i < pages.size(); ++i) QVERIFY(pages.at(i).contains(QStringLiteral("Page %1").arg(i + 1)));
        QCOMPARE(all.count(QStringLiteral("250.00")), 2);  // 200 rows of 1.25 in each group
        QVERIFY(all.contains(QStringLiteral("500.00")));
        QVERIFY(all.contains(QStringLiteral("Cases: 400")));
    }

    // A page drawn on its own is the page drawn in order: each page starts from what is kept of it.
    void aPageDrawsTheSameAloneAsInOrder() {
        auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
        report->setDataSource(manyRows(300, 3));
        // Two layouts of one report: inOrder lays out its pages one after another, while alone is
        // first asked for page 3 and must lay out up to it by itself.
        ReportLayout inOrder(report), alone(report);
        QVector<QImage> pages;
        // ensurePage(i) lays out as far as page i and is false past the last page; renderPage
        // draws the page at the given dots per inch.
        for (int i = 0; inOrder.ensurePage(i); ++i) pages << inOrder.renderPage(i, 48);
        QVERIFY(pages.size() > 3);
        QCOMPARE(alone.renderPage(3, 48), pages.at(3));
        QCOMPARE(alone.renderPage(1, 48), pages.at(1));
        // Drawing a page again from inOrder gives the same image as the first time.
        QCOMPARE(inOrder.renderPage(3, 48), pages.at(3));
        report->setDataSource(db::Recordset());  // the layout keeps what it laid out
        // Once the record set is cleared, the already laid-out page must still render unchanged.
        QCOMPARE(inOrder.renderPage(3, 48), pages.at(3));
        // alone then finds no page past the last one, and its count matches the in-order count.
        QVERIFY(!alone.ensurePage(pages.size()));
        QCOMPARE(alone.pageCount(), pages.size());
    }

    // Wrapped values measured once per column break the pages exactly where measuring every row
    // breaks them: every row's comment filled from a few texts (as a report repeats a few dozen
    // names), and every row's its own (more than the layout remembers).
    void rememberedHeightsBreakPagesAsMeasuringEveryRow_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("distinct");  // 0: every row's comment is its own
        // 900 rows drawn from seven comments, and 5000 rows that each have their own comment.
        QTest::newRow("a few texts") << 900 << 7;
        QTest::newRow("every text its own") << 5000 << 0;
    }
    void rememberedHeightsBreakPagesAsMeasuringEveryRow() {
        QFETCH(int, rows);
        QFETCH(int, distinct);
        const QStringList texts{
            "Standard", "",
            "Standard rates; flat extra of 2.50 per thousand for five years",
            "Declined the second benefit; accepted the base at table 2 after the attending physician's statement "
            "and a second medical report, reviewed by the chief underwriter",
            "   ", "Rated table 4",
            "Accepted at standard rates once the blood profile came back; the flat extra for the aviation "
            "questionnaire was waived after the pilot's log showed fewer than fifty hours a year of private "
            "flying, all by day, in fixed-wing aircraft, with no ratings pending"};
        QVector<QVariant> cells;
        qsizetype filled = 0;
        for (int i = 0; i < rows; ++i) {
            // With distinct set to 7, row i takes text i * 3 % 7, which visits all seven because 3
            // and 7 share no factor. Otherwise each comment gets its row number appended, so no
            // two are equal.
            const QString comment = distinct ? texts.at(i * 3 % distinct)
                                             : texts.at(i % texts.size()) + QStringLiteral(" (%1)").arg(i);
            cells << i << QStringLiteral("N%1").arg(i) << QStringLiteral("Group %1").arg(i * 3 / rows)
                  << QStringLiteral("2026-01-01") << QStringLiteral("2026-01-02") << QStringLiteral("1.25")
                  << QStringLiteral("Contact") << comment << QStringLiteral("U");
            // Counts non-empty comments, the least number of texts the layout that measures every
            // row must measure.
            if (!comment.isEmpty()) ++filled;
        }
        auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
        report->setDataSource(db::Recordset::fromCells(test::PlacedCases().fieldNames(), cells));
        ReportLayout remembered(report), measured(report);
        // measured does not remember heights, so it measures each row's text again.
        measured.setRememberHeights(false);
        QVector<qsizetype> rememberedBreaks, measuredBreaks;
        // rowsLaidOut after each page is the running count of rows placed so far, so equal lists
        // mean equal page breaks.
        for (int page = 0; remembered.ensurePage(page); ++page) rememberedBreaks << remembered.rowsLaidOut();
        for (int page = 0; measured.ensurePage(page); ++page) measuredBreaks << measured.rowsLaidOut();
        QVERIFY(rememberedBreaks.size() > 10);
        QCOMPARE(rememberedBreaks, measuredBreaks);
        QCOMPARE(remembered.pageCount(), measured.pageCount());
        QVERIFY(measured.textMeasures() >= filled);
        // Seven texts give six measures, and 5000 comments that are all different give 5000.
        QCOMPARE(remembered.textMeasures(), distinct ? distinct - 1 : rows);  // "" is not measured
        // Every third page is rendered by both layouts, and the two images must be identical to
        // the pixel.
        for (int page = 0; page < remembered.pageCount(); page += 3) {
            QCOMPARE(remembered.renderPage(page, 36), measured.renderPage(page, 36));
        }
    }

    // The first page is there before the rest are laid out, and laying out goes on from where it stopped.
    void laysOutPagesOnlyAsTheyAreNeeded() {
        auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
        // 100000 rows in five groups. Rendering page 0 must not lay out the rest first.
        report->setDataSource(manyRows(100000, 5));
        ReportLayout layout(report);
        QVERIFY(!layout.renderPage(0, 72).isNull());
        QCOMPARE(layout.pageCount(), 1);
        QVERIFY(!layout.isComplete());
        // Fewer than 100 rows laid out shows that only about one page's worth was done.
        QVERIFY(layout.rowsLaidOut() < 100);
        // layoutFor(1) lays out at least up to page 1, and layoutAll() lays out the rest, after
        // which every row has been placed.
        layout.layoutFor(1);
        const int some = layout.pageCount();
        layout.layoutAll();
        QVERIFY(layout.isComplete());
        QVERIFY(layout.pageCount() > some);
        QCOMPARE(layout.rowsLaidOut(), 100000);
    }

    void printsOnAnyPagedDevice() {
        ReportLayout layout(fixtureReport());
        QString error;
        // Exporting to a folder that does not exist fails, and the error names the path.
        QVERIFY(!layout.exportPdf(QStringLiteral("/nonexistent-folder/x.pdf"), &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent-folder/x.pdf")));
        const QString path = dir_.filePath(QStringLiteral("range.pdf"));
        {
            // print() takes any paged device and a range of pages and returns the count printed.
            // The writer is in its own block, so it is gone before the file is read back.
            QPdfWriter writer(path);
            QCOMPARE(layout.print(writer, 0, 5), 1);  // a range past the end prints what there is
        }
        QCOMPARE(test::PdfPageTexts(path).size(), 1);
    }

    // A word longer than its column is broken inside the column, wrapping or not: every character
    // is printed, and none stands outside the column, on the viewer's pages as in the PDF.
    void aWordLongerThanItsColumnBreaksInsideIt() {
        const QString longName = QStringLiteral("O'Donnell-Smith-Featherstonehaugh");
        const QString longWord = QStringLiteral("Supercalifragilisticexpialidocious");
        const QString longCode = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        QString fields, columns;
        // Eight columns of equal width; C alone does not wrap and all the others do.
        for (const char* f : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
            fields += QStringLiteral("<field name=\"%1\" heading=\"%1\"/>").arg(QLatin1String(f));
            columns += QStringLiteral("<column field=\"%1\" width=\"1\"%2/>").arg(QLatin1String(f), f[0] == 'C' ? "" : " wrap=\"true\"");
        }
        auto report = std::make_shared<Report>(ReportTemplate::fromText(
            templateText(fields, QStringLiteral("<page size=\"Letter\" margin=\"36\" font-size=\"9\"/><columns>%1</columns>").arg(columns))));
        // One row: three values too long for their columns, NEXT in the fourth column as a
        // neighbour that must not be overrun, and the rest empty.
        report->setDataSource(db::Recordset({"A", "B", "C", "D", "E", "F", "G", "H"},
                                            {{longName, longWord, longCode, "NEXT", "", "", "", ""}}));
        ReportLayout layout(report);
        // The columns share the text width between the 36-point margins equally: on a Letter page
        // 612 points wide, each is (612 - 72) / 8 = 67.5 points.
        const double column = (layout.pageSize().width() - 2 * 36) / 8;  // points
        const QString path = dir_.filePath(QStringLiteral("long.pdf"));
        QVERIFY(layout.exportPdf(path));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
        // Column index spans from 36 + index * column to that plus one column width.
        const auto inColumn = [&](const QString& value, int index) {
            const double left = 36 + index * column;
            const QString wrong = printedInside(pdf, value, left, left + column);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        };
        inColumn(longName, 0);
        inColumn(longWord, 1);
        inColumn(longCode, 2);
        inColumn(QStringLiteral("NEXT"), 3);
        // On the viewer's page the long word takes several lines of its column, and nothing is
        // drawn across the gap to the next column.
        const QImage page = layout.renderPage(0, 96);
        // Turns points into pixels at 96 dots per inch, so 36 points is 48 pixels.
        const double dots = 96.0 / 72;
        // Scans pixel rows from the top margin down to half the page height. It returns the height
        // from the first to the last row that has a dark pixel (grey below 160) between the two
        // points given, or zero if there is none.
        const auto inked = [&](double fromPoints, double toPoints) {
            int top = -1, bottom = -1;
            for (int y = qRound(36 * dots); y < page.height() / 2; ++y) {
                for (int x = qRound(fromPoints * dots); x < qRound(toPoints * dots); ++x) {
                    if (qGray(page.pixel(x, y)) < 160) {
                        if (top < 0) top = y;
                        bottom = y;
                        break;
                    }
                }
            }
            return top < 0 ? 0 : bottom - top + 1;
        };
        const double wordLeft = 36 + column;
        // The height of one 9-point line, turned into pixels at 96 dots per inch using the page
        // image's logical DPI.
        const int lineHeight = QFontMetrics(QFont(QStringLiteral("Sans Serif"), 9)).height() * 96 / page.logicalDpiY();
        // Each edge of the second column is inset 3 points, so only ink drawn inside the column
        // counts. The long word must cover more than three lines.
        QVERIFY2(inked(wordLeft + 3, wordLeft + column - 3) > 3 * lineHeight,
                 qPrintable(QStringLiteral("the word's column is inked %1 px high").arg(inked(wordLeft + 3, wordLeft + column - 3))));
    }

    // Group headings, totals and the page footer break inside their room as rows do: a long name in
    // each is printed whole, every character inside its room, in the PDF.
    void headingsTotalsAndFooterBreakInsideTheirRoom() {
        // A group heading, a group total's label and the title, each made longer than the room it
        // has.
        const QString name = QStringLiteral("O'Donnell-Smith-Featherstonehaugh Mutual Reinsurance and Annuity Company");
        const QString groupName = name + QStringLiteral(" of the Northern and Western Territories, Underwriting Division");
        const QString label = QStringLiteral("Placed with ") + name;
        const QString title = QStringLiteral("Placements of every case with ") + name + QStringLiteral(" and its affiliates");
        auto report = std::make_shared<Report>(ReportTemplate::fromText(QStringLiteral(
            "<report><title>%1</title><fields><field name=\"G\"/><field name=\"A\" heading=\"Case\"/>"
            "<field name=\"N\" format=\"integer\"/></fields>"
            "<page size=\"Letter\" margin=\"36\" font-size=\"9\"/>"
            "<columns><column field=\"A\" width=\"1\"/><column field=\"N\" width=\"4\"/></columns>"
            "<groups><group field=\"G\" heading=\"Reinsurer\"><total field=\"N\" function=\"sum\" label=\"%2\"/></group></groups>"
            "</report>").arg(title.toHtmlEscaped(), label.toHtmlEscaped())));
        report->setDataSource(db::Recordset({"G", "A", "N"}, {{groupName, "C-1", 5}, {groupName, "C-2", 7}}));
        ReportLayout layout(report);
        const double width = layout.pageSize().width();
        // The two columns have widths 1 and 4, so the values start a fifth of the way across the
        // text width, and the total's label must stay to the left of them.
        const double valuesLeft = 36 + (width - 72) / 5;
        const QString path = dir_.filePath(QStringLiteral("bands.pdf"));
        QVERIFY(layout.exportPdf(path));
        QPdfDocument pdf;
        QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
        const struct {
            QString text;
            double left, right;  // its room, in points
        } cases[] = {
            {QStringLiteral("Reinsurer: ") + groupName, 36, width - 36},
            {label, 36, valuesLeft},
            {title, 36, 36 + (width - 72) * 0.75},
        };
        for (const auto& c : cases) {
            const QString wrong = printedInside(pdf, c.text, c.left, c.right);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
        // The page footer's number must be printed whole inside the margins.
        QVERIFY2(printedInside(pdf, QStringLiteral("Page 1"), 36, width - 36).isEmpty(), "no page number");
    }

    // Every template, filled with the largest values: each amount, count and date is printed whole
    // on one line, a total too, each word of a name is printed whole unless it alone is wider than
    // its column, and each heading word whole. Read back from the PDF as a person's PDF reader reads it.
    void numbersAndWordsArePrintedWhole_data() {
        QTest::addColumn<QString>("path");
        const QString reports = QStringLiteral(VANTREL_SOURCE_DIR "/src/reports/templates/");
        for (const char* name : {"AllCasesWithSentStatus", "AllOpenCases", "AllPlacedCases", "BestOffers", "CasesByReinsurer",
                                 "ReplyTime", "ResponseCheck"}) {
            // One row for each template file under the source tree's report folder, plus the cases
            // console's query template.
            QTest::newRow(name) << reports + QLatin1String(name) + QStringLiteral(".xml");
        }
        QTest::newRow("rptResponseQuery") << QStringLiteral(VANTREL_SOURCE_DIR "/src/console/cases/templates/rptResponseQuery.xml");
    }
    void numbersAndWordsArePrintedWhole() {
        QFETCH(QString, path);
        auto report = Report::fromTemplateFile(path);
        const ReportTemplate& t = report->reportTemplate();
        const int rows = 12;
        // Twelve rows of the widest values. Every field the template reads gets a column from
        // largestValues, so none may be missing.
        report->setDataSource(largestValues(t, rows));
        QVERIFY(report->missingFields().isEmpty());
        ReportLayout layout(report);
        // VANTREL_REPORT_PAGES names a folder that keeps the PDFs, to be looked at.
        const QString kept = qEnvironmentVariable("VANTREL_REPORT_PAGES");
        // The PDF is written to the folder the variable names, or to the temporary folder when it
        // is empty.
        const QString pdf = QDir(kept.isEmpty() ? dir_.path() : kept).filePath(t.name + QStringLiteral(".pdf"));
        QVERIFY(layout.exportPdf(pdf));
        // The PDF is read back as lines of text, the way a PDF reader lays them out; too few lines
        // means the reader produced nothing.
        const QStringList lines = test::PdfLines(pdf);
        QVERIFY2(lines.size() > rows, "pdftotext (poppler-utils) read nothing");
        const auto onOneLine = [&](const QString& text) {
            return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
        };
        // A 1×1 image at 720 dots per inch is a measuring device ten pixels to a point, and
        // hinting is off, so 0.1 times an advance width gives points.
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(720 / 0.0254));
        device.setDotsPerMeterY(qRound(720 / 0.0254));
        QFont font(QStringLiteral("Sans Serif"));
        font.setStyleHint(QFont::SansSerif);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setPointSizeF(t.fontSize);
        const QFontMetricsF metrics(font, &device);
        // Splits at runs of spaces and just after each hyphen, so "D'Arararn-O'Beararn L'Ciararn"
        // gives "D'Arararn-", "O'Beararn" and "L'Ciararn"; the trailing hyphen is chopped next.
        static const QRegularExpression wordEnds(QStringLiteral("[ ]+|(?<=-)"));
        int numbers = 0, words = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < t.columns.size(); ++c) {
                const int field = t.columns.at(c).field;
                const QString text = report->text(r, field);
                // Every amount, count or date must appear whole on a single line, or be empty.
                if (t.fields.at(field).format.kind != Format::Kind::Text) {
                    QVERIFY2(text.isEmpty() || onOneLine(text), qPrintable(text + QStringLiteral(" is broken:\n") + lines.join('\n')));
                    ++numbers;
                    continue;
                }
                for (QString word : text.split(wordEnds, Qt::SkipEmptyParts)) {
                    if (word.endsWith(u'-')) word.chop(1);
                    // A word wider than the column's text room less one point is allowed to break,
                    // so it is not checked.
                    if (metrics.horizontalAdvance(word) * 0.1 > layout.columnTextWidth(c) - 1) continue;
                    QVERIFY2(onOneLine(word), qPrintable(QStringLiteral("%1 of \"%2\" is broken in column %3 (%4 points)")
                                                             .arg(word, text).arg(c).arg(layout.columnTextWidth(c))));
                    ++words;
                }
            }
        }
        QVERIFY(numbers > 0 && words > 0);
        // A heading breaks between its words only, however narrow its column: the headings are
        // read back whole, one after another in the columns' order.
        QStringList headings;
        for (const report::Column& c : t.columns) headings << t.fields.at(c.field).heading;
        // The lines are joined and their whitespace collapsed, so the headings, in column order,
        // can be found as one run.
        const QString drawn = lines.join(u' ').simplified().normalized(QString::NormalizationForm_KC);  // ligatures as their letters
        QVERIFY2(drawn.contains(headings.join(u' ')),
                 qPrintable(QStringLiteral("headings \"%1\" in:\n%2").arg(headings.join(u'|'), lines.mid(0, 40).join(u'\n'))));
        // Sums of amounts, of each group and of the report, stand whole in bold.
        QStringList sums;
        // Sums with db::Currency rather than double and writes the sum as the field would, so the
        // text matches the printed total to the cent.
        const auto sumOf = [&](const report::Total& total, int from, int to) {
            const report::Format& format = t.fields.at(total.field).format;
            db::Currency sum;
            for (int r = from; r < to; ++r) sum += db::Currency::fromVariant(report->value(r, total.field));
            sums << format.write(sum.toString());
        };
        for (const report::Total& total : t.totals) {
            if (total.function == report::Total::Function::Sum && t.fields.at(total.field).format.kind == Format::Kind::Currency) {
                sumOf(total, 0, rows);
            }
        }
        for (const report::Group& g : t.groups) {
            for (const report::Total& total : g.totals) {
                if (total.function != report::Total::Function::Sum || t.fields.at(total.field).format.kind != Format::Kind::Currency) continue;
                // largestValues puts two rows in each group, so each pair of rows gets its own
                // group sum.
                for (int r = 0; r < rows; r += 2) sumOf(total, r, r + 2);
            }
        }
        for (const QString& sum : sums) QVERIFY2(onOneLine(sum), qPrintable(sum + QStringLiteral(" is broken:\n") + lines.join('\n')));
    }
};

// Creates the application object and runs every slot of the report tests in order.
QTEST_MAIN(TestPlatformReport)
#include "tst_platform_report.moc"
