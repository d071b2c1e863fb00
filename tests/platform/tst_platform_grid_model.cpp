/*
 * Tests GridModel, a Qt item model whose top-level rows can each own a numbered child band of
 * rows. It covers tree consistency, reading cells from a shared record set, program and user
 * writes, layout files, and the text shown for values. The helpers in the anonymous namespace
 * build layouts and a two-row record set, and each slot builds its own model. Band 0 holds the
 * top-level rows, and child bands are numbered from 1. setCurrentBand returns the band that was
 * current, and row and column calls such as addRow, removeRow and setColumnCount act on whichever
 * band is current, so callers switch in and then restore.
 */
#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/grid/GridLayout.h"
#include "platform/grid/GridModel.h"

using namespace vantrel;
using namespace vantrel::grid;

namespace {

// The macro must expand to a string literal, because it is joined to "/grid/" by literal
// concatenation at compile time.
QString fixture(const QString& name) { return QStringLiteral(VANTREL_FIXTURES_DIR "/grid/") + name; }

// Each column gets its name and the title "<name> title". Other GridColumn fields keep their
// defaults.
GridLayout columns(const QStringList& names) {
    GridLayout layout;
    for (const QString& name : names) {
        GridColumn c;
        c.name = name;
        c.title = name + " title";
        layout.columns << c;
    }
    return layout;
}

// The Submissions list's columns as its window builds them.
GridLayout myCasesLayout() {
    // Eight columns, indexed 0 to 7. Only column 4 (a number) and column 5 (a date-time, shown
    // like 03/05/2026 2:07:09 pm, as the displayTexts rows check) differ from the defaults.
    GridLayout layout = columns({"CaseID", "ContactID", "Reinsurer", "ApplicationID", "Total Face Amt", "Request Date",
                                 "Case Status", "Last Error"});
    layout.columns[4].kind = CellKind::Number;
    layout.columns[5].kind = CellKind::DateTime;
    layout.columns[5].format = QStringLiteral("MM/DD/YYYY h:mm:ss p\\m");
    return layout;
}

// The first list names eight fields, and the second fills them row by row, so sixteen values give
// two rows. Row 1 has a null TotalFaceAmt and TimeStop but a non-null ErrorMessage, and the field
// order differs from the layout's column order.
db::Recordset queueRows() {
    return db::Recordset::fromCells(
        {"CaseID", "ContactID", "ApplicationID", "Name", "TotalFaceAmt", "SendStatus", "ErrorMessage", "TimeStop"},
        {qlonglong(7), qlonglong(21), "A-100", "North Re", "250000", "Failed", QVariant(), "2026-03-05 14:07:09",
         qlonglong(8), qlonglong(22), "A-101", "South Re", QVariant(), "Pending", "timeout", QVariant()});
}

// Entry i names the field that layout column i reads, so column 2 (Reinsurer) reads Name and
// column 5 (Request Date) reads TimeStop. It has eight entries, one per column of myCasesLayout.
const QStringList kQueueFields{"CaseID", "ContactID", "Name", "ApplicationID", "TotalFaceAmt", "TimeStop", "SendStatus", "ErrorMessage"};

}  // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// with the same name without that suffix.
class TestPlatformGridModel : public QObject {
    Q_OBJECT
private slots:
    // The tester checks the tree after every change: rows, child bands, removals, columns, resets.
    void treeStaysConsistentThroughEveryChange() {
        GridModel model;
        // The tester watches every signal the model emits and fails the test as soon as the tree
        // it reports stops matching what rowCount, index and parent return.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumnCount(3);
        for (int i = 0; i < 4; ++i) model.addRow({i, QStringLiteral("top %1").arg(i), i * 10});
        QVector<int> bands;
        for (int row : {0, 2, 3}) {
            // Rows 0, 2 and 3 get a band and row 1 does not. The band's layout from this file has
            // five columns, as the check on columnCount below shows.
            QCOMPARE(model.loadChildBandLayout(row, fixture("child-band.dte"), {}).source, LayoutSource::File);
            bands << model.childBand(row);
            // While the band is current, addRow fills the band rather than the top level. Passing
            // `before` back restores band 0 for the next pass of the loop.
            const int before = model.setCurrentBand(bands.last());
            QCOMPARE(before, 0);
            QCOMPARE(model.columnCount(), 5);
            model.addRow({"North Re", "Accepted", 1000});
            model.addRow({"South Re", "Declined", 0});
            model.setCurrentBand(before);
        }
        QCOMPARE(model.childBand(1), -1);
        // Every band gets its own number, and none of them is 0, which is the top level.
        QVERIFY(bands[0] != bands[1] && bands[1] != bands[2] && bands[0] > 0);

        // A child band's rows are the children of its band row, under the row that owns it.
        const QModelIndex bandRow = model.bandRowIndex(bands[1]);
        QVERIFY(GridModel::isBandRow(bandRow));
        // The band row hangs under column 0 of its owner row (row 2 of band 0), and the band's own
        // rows are that row's children.
        QCOMPARE(bandRow.parent(), model.cellIndex(0, 2, 0));
        QCOMPARE(model.rowCount(bandRow), 2);
        QCOMPARE(model.columnCount(bandRow), 5);
        QCOMPARE(model.cellIndex(bands[1], 1, 0).data().toString(), QStringLiteral("South Re"));

        // Removing a row drops its band and moves the later owners up.
        model.removeRow(0);
        QVERIFY(!model.hasBand(bands[0]));
        QCOMPARE(model.childBand(1), bands[1]);
        QCOMPARE(model.ownerRow(bands[1]), 1);
        QCOMPARE(model.ownerRow(bands[2]), 2);
        QCOMPARE(model.cellValue(1, 1).toString(), QStringLiteral("top 2"));

        // A current band that is dropped gives way to the band above it.
        model.setCurrentBand(bands[2]);
        model.setCurrentBand(0);
        // Cutting band 0 to two rows removes owner row 2, which takes bands[2] with it.
        model.setRowCount(2);
        QVERIFY(!model.hasBand(bands[2]));
        model.setCurrentBand(bands[1]);
        // Growing a band adds empty rows, so new row 3 holds a null value.
        model.setRowCount(4);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.cellValue(3, 0), QVariant());
        model.setColumnCount(2);
        model.setCurrentBand(0);
        // Row 1 of band 0 owns bands[1]. Band 0 is current here and stays current after that owner
        // row and its band are removed.
        model.removeRow(1);
        QCOMPARE(model.currentBand(), 0);

        model.loadRecordset(queueRows(), kQueueFields);
        model.setLayout(myCasesLayout());
        model.setCellValue(1, 2, "written");
        // clear empties the rows and drops every band but keeps the eight layout columns, as the
        // checks below show.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 8);
        QVERIFY(!model.hasBand(bands[1]));
        model.addRow();
        QCOMPARE(model.loadChildBandLayout(0, fixture("child-band.dte"), {}).source, LayoutSource::File);
        // After clear, the next band is numbered 1 again.
        QCOMPARE(model.childBand(0), 1);  // numbering starts again after emptying
    }

    // Cells come from the record set itself, each column from its named field, and the grid lets
    // go of the record set when it is emptied.
    void recordsetRowsAreReadInPlace() {
        GridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLayout(myCasesLayout());
        // The record set is passed as a shared pointer, so use_count shows whether the model still
        // holds on to it.
        auto rows = std::make_shared<const db::Recordset>(queueRows());
        model.loadRecordset(rows, kQueueFields);
        // A count of two means the model keeps its own reference while its rows are in use.
        QCOMPARE(rows.use_count(), 2);
        QCOMPARE(model.rowCount(), 2);
        struct Cell {
            int row, column;
            QVariant value;
            QString shown;
        };
        // Column 4 is a number, so the text "250000" reads as qlonglong 250000 and a null reads as
        // 0. Column 5 keeps its stored text as the value but shows it formatted. Column 8 and row
        // 2 are out of range and read as null.
        const Cell cells[] = {
            {0, 0, qlonglong(7), "7"},
            {0, 2, "North Re", "North Re"},
            {0, 3, "A-100", "A-100"},
            {0, 4, qlonglong(250000), "250000"},
            {1, 4, 0, "0"},  // no face amount reads as 0
            {0, 5, "2026-03-05 14:07:09", "03/05/2026 2:07:09 pm"},
            {1, 5, QVariant(), ""},
            {0, 6, "Failed", "Failed"},
            {1, 7, "timeout", "timeout"},
            {0, 8, QVariant(), ""},  // past the last column
            {2, 0, QVariant(), ""},  // past the last row
        };
        for (const Cell& c : cells) {
            QCOMPARE(model.cellValue(c.row, c.column), c.value);
            // data() with the default role gives the shown text for the cell in band 0.
            QCOMPARE(model.cellIndex(0, c.row, c.column).data().toString(), c.shown);
        }
        // A written cell belongs to its row alone; the record set is not changed.
        QVERIFY(model.setCellValue(1, 6, "Sent"));
        QCOMPARE(model.cellValue(1, 6).toString(), QStringLiteral("Sent"));
        QCOMPARE(model.cellValue(1, 7).toString(), QStringLiteral("timeout"));
        QCOMPARE(rows->at(1, 5).toString(), QStringLiteral("Pending"));
        // A second load appends.
        model.loadRecordset(queueRows(), kQueueFields);
        QCOMPARE(model.rowCount(), 4);
        // Loading again appends rows, so the second record of the second load lands at row 3.
        QCOMPARE(model.cellValue(3, 0), QVariant(qlonglong(8)));
        model.clear();
        // After clear, only the local pointer is left.
        QCOMPARE(rows.use_count(), 1);
    }

    void cellWritesAndAddresses() {
        GridModel model;
        model.setColumnCount(5);
        QSignalSpy added(&model, &GridModel::rowAdded);
        QSignalSpy edited(&model, &GridModel::cellEdited);
        // A row keeps every value it is given, also beyond the band's columns.
        const int row = model.addRow({1, 2, 3, 4, 5, "BenefitID", "ApplicantID", 8, 9, 10});
        QCOMPARE(row, 0);
        // rowAdded carries the index of the new row.
        QCOMPARE(added.takeFirst(), QVariantList{0});
        QCOMPARE(model.cellValue(0, 5).toString(), QStringLiteral("BenefitID"));
        QCOMPARE(model.cellValue(0, 9), QVariant(10));
        // Column 5 holds a value but lies beyond the band's five columns, so the write is refused.
        // Row 3 does not exist either.
        QVERIFY(!model.setCellValue(0, 5, "x"));  // only shown columns are written
        QVERIFY(!model.setCellValue(3, 0, "x"));
        QCOMPARE(model.rowCount(), 1);
        // A row index that is out of range leaves the rows as they were.
        model.removeRow(7);
        QCOMPARE(model.rowCount(), 1);
        // Asking for an unknown band returns 0 and leaves band 0 current.
        QCOMPARE(model.setCurrentBand(42), 0);
        QCOMPARE(model.currentBand(), 0);
        // Program writes are not user edits.
        QVERIFY(model.setCellValue(0, 1, "two"));
        // setCellValue changes the value without emitting cellEdited.
        QVERIFY(edited.isEmpty());

        model.addDropDownEntry(2, "TD");
        model.addDropDownEntry(2, "PD");
        model.addDropDownEntry(2, "TD");
        // A repeated entry is ignored, and the first-added order is kept.
        QCOMPARE(model.dropDownEntries(2), (QStringList{"TD", "PD"}));

        model.setRowColor(0, QColor(0, 255, 255));
        model.setRowHeight(0, 31);
        QCOMPARE(model.rowColor(0), QColor(0, 255, 255));
        QCOMPARE(model.rowHeight(0), 31);
        // The row colour is given as the BackgroundRole of every cell in the row, column 3
        // included.
        QCOMPARE(model.cellIndex(0, 0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
        QVERIFY(!model.hasUniformRows(0));
        // A height of 0 goes back to the default height, and the band counts as uniform again.
        model.setRowHeight(0, 0);
        QCOMPARE(model.rowHeight(0), model.defaultRowHeight());
        QVERIFY(model.hasUniformRows(0));
    }

    // Edits through a view: edit mode 2 refuses them, and a tick keeps the kind of value it replaces.
    void userEditsRespectTheColumns() {
        GridModel model;
        model.setColumnCount(4);
        model.setColumnKind(1, CellKind::CheckBox);
        model.setColumnKind(2, CellKind::CheckBox);
        model.setColumnEditMode(3, kEditModeReadOnly);
        model.addRow({"a", 0, false, "fixed"});
        QSignalSpy edited(&model, &GridModel::cellEdited);
        // Ticking column 1, which held the int 0, stores the int 1. Ticking column 2, which held
        // false, stores true. Each of the three setData calls emits one cellEdited.
        QVERIFY(model.setData(model.cellIndex(0, 0, 1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.cellIndex(0, 0, 2), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.cellValue(0, 1), QVariant(1));
        QCOMPARE(model.cellValue(0, 2), QVariant(true));
        QVERIFY(model.setData(model.cellIndex(0, 0, 0), "b"));
        QCOMPARE(edited.size(), 3);
        // All three arguments are zero for the text edit in column 0 of row 0.
        QCOMPARE(edited.last(), (QVariantList{0, 0, 0}));

        // A read-only column drops ItemIsEditable and refuses setData.
        QVERIFY(!(model.flags(model.cellIndex(0, 0, 3)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.cellIndex(0, 0, 3), "changed"));
        model.setColumnEditMode(1, kEditModeReadOnly);
        // Changing a column's edit mode later also stops tick changes, and no further signal is
        // emitted.
        QVERIFY(!model.setData(model.cellIndex(0, 0, 1), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.cellValue(0, 3).toString(), QStringLiteral("fixed"));
        QCOMPARE(model.cellValue(0, 1), QVariant(1));
        QCOMPARE(edited.size(), 3);
    }

    void layoutFiles_data() {
        // A leading '@' means the named file under the grid directory is used as it is. Any other
        // non-empty text is written to a temporary file.
        QTest::addColumn<QString>("text");  // empty: no file
        QTest::addColumn<int>("source");
        QTest::newRow("missing") << QString() << int(LayoutSource::Missing);
        QTest::newRow("corrupt") << QStringLiteral("@corrupt.dte") << int(LayoutSource::Unreadable);
        // Valid JSON without the vantrelGridLayout marker is refused.
        QTest::newRow("other json") << QStringLiteral("{\"columns\": []}") << int(LayoutSource::Unreadable);
        // This file loads as a child band's layout, but not as the layout of this list.
        QTest::newRow("other list") << QStringLiteral("@child-band.dte") << int(LayoutSource::Unreadable);
        // Two entries for column 0 make the file unreadable even though it carries the marker.
        QTest::newRow("repeated column")
            << QStringLiteral("{\"vantrelGridLayout\": 1, \"columns\": [{\"column\": 0, \"name\": \"a\", \"width\": 10},"
                              "{\"column\": 0, \"name\": \"b\", \"width\": 10}]}")
            << int(LayoutSource::Unreadable);
        QTest::newRow("negative width")
            << QStringLiteral("{\"vantrelGridLayout\": 1, \"columns\": [{\"column\": 0, \"name\": \"a\", \"width\": -5},"
                              "{\"column\": 1, \"name\": \"b\", \"width\": 10}]}")
            << int(LayoutSource::Unreadable);
    }

    // A file that is not a layout of this list gives the built-in layout, never an error.
    void layoutFiles() {
        QFETCH(QString, text);
        QFETCH(int, source);
        QTemporaryDir dir;
        // When the text is empty, this path is never written, which gives the Missing case.
        QString path = dir.filePath("dtMyCases.dte");
        if (text.startsWith('@')) {
            path = fixture(text.mid(1));
        } else if (!text.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        GridModel model;
        const GridLayout builtIn = myCasesLayout();
        const LayoutLoad load = model.loadLayout(path, builtIn);
        QCOMPARE(int(load.source), source);
        // Every row expects a problem text, and the model falls back to the built-in layout passed
        // in.
        QVERIFY(!load.problem.isEmpty());
        QCOMPARE(model.layout(), builtIn);
    }

    void layoutSavedAndReadBackEqual() {
        QTemporaryDir dir;
        const QString path = dir.filePath("dtReplies.dte");
        GridModel model;
        GridLayout layout = myCasesLayout();
        // Each change touches a different field, so the comparison after reading back checks that
        // each field is saved.
        layout.columns[1].hidden = true;
        layout.columns[2].width = 2400;
        layout.columns[7].title = QString();
        layout.columns[0].editMode = kEditModeReadOnly;
        layout.columns[3].entries = QStringList{"dropped"};
        layout.order = {3, 2, 0, 1, 7, 6, 5, 4};
        model.setLayout(layout);
        QVERIFY(model.saveLayout(path));
        // An empty title is saved as empty, and columnTitle falls back to the column's name.
        QCOMPARE(model.columnTitle(7), QStringLiteral("Last Error"));  // no title: the name

        GridModel other;
        const LayoutLoad load = other.loadLayout(path, myCasesLayout());
        QCOMPARE(load.source, LayoutSource::File);
        layout.columns[3].entries.clear();  // drop-down entries come from the database, not the file
        // Every field except the drop-down entries survives a save and load unchanged.
        QCOMPARE(other.layout(), layout);
        QCOMPARE(other.layout().displayOrder(), (QVector<int>{3, 2, 0, 1, 7, 6, 5, 4}));
        // A folder that cannot be written keeps the old file and says so.
        QVERIFY(!model.saveLayout(dir.filePath("no/such/folder/dtReplies.dte")));
    }

    void displayTexts_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        // QTest data columns hold the kinds as ints, and displayTexts turns them back into
        // CellKind.
        const int date = int(CellKind::DateTime), number = int(CellKind::Number), text = int(CellKind::Text);
        const QString grid = QStringLiteral("MM/DD/YYYY h:mm:ss p\\m");
        QTest::newRow("afternoon") << QVariant("2026-03-05 14:07:09") << date << grid << "03/05/2026 2:07:09 pm";
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2026, 12, 31), QTime(0, 5, 0))) << date << grid
                                  << "12/31/2026 12:05:00 am";
        QTest::newRow("noon") << QVariant("2026-01-02 12:00:00") << date << grid << "01/02/2026 12:00:00 pm";
        // HH gives a 24-hour clock, and YY gives two digits of the year.
        QTest::newRow("24-hour") << QVariant("2026-01-02 18:30:00") << date << "DD.MM.YY HH:mm" << "02.01.26 18:30";
        QTest::newRow("null date") << QVariant() << date << grid << "";
        // A value that is not a date shows as it is, while a null shows as nothing.
        QTest::newRow("not a date") << QVariant("soon") << date << grid << "soon";
        // Numeric text shows without its trailing zero. A null, a typed null and text that is not
        // a number all show as 0.
        QTest::newRow("text number") << QVariant("1500.50") << number << "" << "1500.5";
        QTest::newRow("null number") << QVariant() << number << "" << "0";
        QTest::newRow("null of a numeric column") << QVariant(QMetaType::fromType<double>()) << number << "" << "0";
        QTest::newRow("not a number") << QVariant("n/a") << number << "" << "0";
        QTest::newRow("text") << QVariant(" as stored ") << text << "" << " as stored ";
        // A stored date-time as the engines read it back (its wall time in UTC) shows that wall time
        // alone, as a local one always showed.
        const QVariant stored(QDateTime(QDate(2026, 3, 8), QTime(2, 30), Qt::UTC));
        // The UTC wall time 02:30 is shown as it is, with no shift to the local zone.
        QTest::newRow("stored date-time") << stored << date << grid << "03/08/2026 2:30:00 am";
        // With no format, a date-time shows in ISO form with milliseconds, in both date and text
        // columns.
        QTest::newRow("stored date-time, no format") << stored << date << "" << "2026-03-08T02:30:00.000";
        QTest::newRow("stored date-time in a text column") << stored << text << "" << "2026-03-08T02:30:00.000";
        // Numbers with every digit they hold, without an exponent.
        QTest::newRow("number 12345678.25") << QVariant(12345678.25) << number << "" << "12345678.25";
        // 0.1 + 0.2 is not exactly 0.3 as a double, so the shortest text that reads back to the
        // same double has 17 significant digits.
        QTest::newRow("number of 17 digits") << QVariant(0.1 + 0.2) << number << "" << "0.30000000000000004";
        QTest::newRow("number of 16 whole digits") << QVariant(1234567890123456.0) << number << "" << "1234567890123456";
        // Numeric text with more digits than a double holds keeps all of them and is not rounded.
        QTest::newRow("engine decimal beyond a double") << QVariant("999999999999999.9999") << number << ""
                                                        << "999999999999999.9999";
        QTest::newRow("number in a text column") << QVariant(1234567890123456.0) << text << "" << "1234567890123456";
        // Small values show as plain decimals, not as 1e-06.
        QTest::newRow("small number in a text column") << QVariant(0.000001) << text << "" << "0.000001";
    }

    void displayTexts() {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        // DisplayText is the free function that the model's cells also rely on, as the formatted
        // cells in recordsetRowsAreReadInPlace show.
        QCOMPARE(DisplayText(value, CellKind(kind), format), shown);
    }

    void ticks() {
        // Any nonzero number counts as ticked, including -1 and 2.5, and so do true and the texts
        // "1" and "True".
        for (const QVariant& v : {QVariant(1), QVariant(-1), QVariant(true), QVariant("1"), QVariant("True"), QVariant(2.5)}) {
            QVERIFY2(IsTicked(v), qPrintable(v.toString()));
        }
        // Null, zero, false, the empty text, "0" and "False" all count as unticked.
        for (const QVariant& v : {QVariant(), QVariant(0), QVariant(false), QVariant(""), QVariant("0"), QVariant("False")}) {
            QVERIFY2(!IsTicked(v), qPrintable(v.toString()));
        }
    }
};

// The runner starts a QCoreApplication without a GUI. The .moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPlatformGridModel)
#include "tst_platform_grid_model.moc"
