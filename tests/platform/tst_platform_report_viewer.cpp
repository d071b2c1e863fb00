/*
 * Drives the report viewer widget the way a user would: paging, zoom, what a screen reader gets,
 * layout that goes on in the background, printing, PDF export and resizing. Each test builds its
 * own ReportViewer, gives it a report from longReport through show(), and then works its controls,
 * which it finds by object name through test::Control. A ScriptedPrompter in scope answers the
 * dialogs and message boxes in the order they were queued, and records every prompt it saw. A
 * PdfFilePrinters in scope turns printing into a PDF file that the test can read back.
 */
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "support/Controls.h"
#include "support/Spoken.h"
#include "fixtures/report/ReportFixture.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/report/ReportViewer.h"

using namespace vantrel;
using prompt::ScriptedPrompter;
using report::Report;
using report::ReportViewer;

namespace {

// The fixture's rows over and over, in three long groups: a report of many pages.
std::shared_ptr<Report> longReport(int copies) {
    // Each copy repeats every fixture row. Field 2 becomes "Re " plus c*3/copies in integer
    // division, so the rows split into groups 0, 1 and 2. With copies = 40, copies 0..13 give 0,
    // 14..26 give 1 and 27..39 give 2. With copies = 1 there is only group 0.
    const db::Recordset one = test::PlacedCases();
    QVector<QVariant> cells;
    for (int c = 0; c < copies; ++c) {
        for (qsizetype r = 0; r < one.recordCount(); ++r) {
            for (int f = 0; f < one.fieldCount(); ++f) cells << (f == 2 ? QVariant(QStringLiteral("Re %1").arg(c * 3 / copies)) : one.at(r, f));
        }
    }
    // The layout comes from the fixture template, and the data is replaced by the repeated cells,
    // kept in the fixture's field order.
    auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
    report->setDataSource(db::Recordset::fromCells(one.fieldNames(), cells));
    return report;
}


// The page image's size is the widget size of picPage, so it follows the zoom.
QSize pageImageSize(ReportViewer& viewer) { return test::Control<QWidget>(viewer, "picPage")->size(); }

}  // namespace

class TestPlatformReportViewer : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // The zoom and source are set before viewReport, so the first page shown is laid out at 100%.
    void show(ReportViewer& viewer, std::shared_ptr<Report> report) {
        viewer.setZoom(100);
        viewer.setReportSource(std::move(report));
        viewer.viewReport();
    }

private slots:
    // Before any report is shown, the viewer is at 100%, shows page 0 and cannot print.
    void showsTheFirstPageAtItsPrintedSize() {
        ReportViewer viewer;
        QCOMPARE(viewer.zoom(), 100);
        QCOMPARE(test::Control<QComboBox>(viewer, "cboZoom")->currentText(), QStringLiteral("100%"));
        QCOMPARE(viewer.currentPage(), 0);
        QVERIFY(!test::Control<QToolButton>(viewer, "cmdPrint")->isEnabled());
        show(viewer, longReport(1));
        QCOMPARE(viewer.currentPage(), 1);
        // Letter, landscape: 11 inches wide at the screen's resolution.
        const QSize atHundred = pageImageSize(viewer);
        // 792 points is 11 inches at 72 points per inch, scaled to the screen's DPI and rounded
        // up. At 96 DPI that is 1056 pixels.
        QCOMPARE(atHundred.width(), qCeil(792.0 * viewer.logicalDpiX() / 72.0));
        viewer.setZoom(200);
        QCOMPARE(test::Control<QComboBox>(viewer, "cboZoom")->currentText(), QStringLiteral("200%"));
        // Doubling is allowed one pixel of slack, because each width is rounded on its own.
        QVERIFY(qAbs(pageImageSize(viewer).width() - 2 * atHundred.width()) <= 1);
        QCOMPARE(viewer.currentPage(), 1);
        auto* zoom = test::Control<QComboBox>(viewer, "cboZoom");
        zoom->setCurrentIndex(zoom->findText(QStringLiteral("50%")));
        // setCurrentIndex does not emit activated, since Qt sends that signal only for user picks,
        // so the test emits it to reach the viewer's handler.
        emit zoom->activated(zoom->currentIndex());
        QCOMPARE(viewer.zoom(), 50);
    }

    // As a screen reader meets the viewer: each command named by what it does (the symbols on the
    // paging buttons are no names), the page box and zoom by their captions, and the page as
    // read-only text named by the page shown, whose text is what that page shows, row by row.
    void readByAScreenReader() {
        ReportViewer viewer;
        show(viewer, longReport(40));
        // The viewer goes to the end and then back, so page 1 is shown when pageCount is read
        // below.
        viewer.showLastPage();
        viewer.showFirstPage();
        const auto name = [&viewer](const char* control) {
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(test::Control<QWidget>(viewer, control));
            // A control with no accessible interface gives an empty name, so the comparison fails
            // instead of crashing.
            return i ? i->text(QAccessible::Name) : QString();
        };
        const int pages = viewer.pageCount();
        QVERIFY(pages > 2);
        // The same "of N" text is the page box's description and also ends the page's accessible
        // name.
        const QString of = QStringLiteral("of %1").arg(pages);
        QCOMPARE(name("cmdFirstPage"), QStringLiteral("First page"));
        QCOMPARE(name("cmdPreviousPage"), QStringLiteral("Previous page"));
        QCOMPARE(name("cmdNextPage"), QStringLiteral("Next page"));
        QCOMPARE(name("cmdLastPage"), QStringLiteral("Last page"));
        QCOMPARE(name("cmdPrint"), QStringLiteral("Print the report"));
        QCOMPARE(name("txtPage"), QStringLiteral("Page"));
        // txtPage and cboZoom are also reachable as public members of the viewer.
        QAccessibleInterface* pageBox = QAccessible::queryAccessibleInterface(viewer.txtPage);
        QCOMPARE(pageBox->text(QAccessible::Value), QStringLiteral("1"));
        QCOMPARE(test::SpokenText(viewer.txtPage), QStringLiteral("1"));
        QCOMPARE(pageBox->text(QAccessible::Description), of);
        QCOMPARE(name("cboZoom"), QStringLiteral("Zoom"));
        QCOMPARE(QAccessible::queryAccessibleInterface(viewer.cboZoom)->text(QAccessible::Value), QStringLiteral("100%"));

        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(test::Control<QWidget>(viewer, "picPage"));
        QVERIFY(page);
        // The page is EditableText, marked read-only, focusable and multi-line, so a reader can
        // move a cursor through it.
        QCOMPARE(page->role(), QAccessible::EditableText);
        QVERIFY(page->state().readOnly && page->state().focusable && page->state().multiLine);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page 1 ") + of);
        QAccessibleTextInterface* text = page->textInterface();
        QVERIFY(text);
        // The whole page text, split into lines, should give more than ten rows.
        const QStringList first = text->text(0, text->characterCount()).split(u'\n');
        QVERIFY2(first.size() > 10, qPrintable(first.join(u'|')));
        // A row's cells on one line, left to right, as the page prints them.
        QVERIFY2(!first.filter(QRegularExpression(QStringLiteral("^101 AC-1001 Ann Arbor 03/02/2026 03/05/2026 3.5 0.10 Standard rates"))).isEmpty(),
                 qPrintable(first.join(u'|')));
        // The footer "Page 1" is either a line of its own or the end of the last line.
        QVERIFY2(first.contains(QStringLiteral("Page 1")) || first.last().endsWith(QStringLiteral("Page 1")), qPrintable(first.join(u'|')));
        // No line is empty or has leading or trailing blanks.
        for (const QString& line : first) QVERIFY2(!line.isEmpty() && line == line.trimmed(), qPrintable(first.join(u'|')));
        // Reading goes on from where it was left.
        text->setCursorPosition(5);
        // A cursor placed at 5 stays there, and the first five characters match the start of the
        // first line.
        QCOMPARE(text->cursorPosition(), 5);
        QCOMPARE(text->text(0, 5), first.first().left(5));

        // The page's paging keys are the viewer's; its name and text follow the page shown.
        QTest::keyClick(test::Control<QWidget>(viewer, "picPage"), Qt::Key_PageDown);
        // PageDown sent to the page widget turns the viewer's page, and the same interface then
        // reports page 2.
        QCOMPARE(viewer.currentPage(), 2);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Page 2 ") + of);
        const QString second = text->text(0, text->characterCount());
        QVERIFY(second.contains(QStringLiteral("Page 2")));
        QVERIFY(!second.contains(QStringLiteral("Page 1")));
        QVERIFY(second != first.join(u'\n'));
    }

    void pagesThroughTheReportWhileTheRestIsLaidOut() {
        ReportViewer viewer;
        // With 2000 copies, layout is still running when show returns. The count label ends in '+'
        // while the total is unknown.
        show(viewer, longReport(2000));
        auto* next = test::Control<QToolButton>(viewer, "cmdNextPage");
        auto* previous = test::Control<QToolButton>(viewer, "cmdPreviousPage");
        auto* pageBox = test::Control<QLineEdit>(viewer, "txtPage");
        auto* count = test::Control<QLabel>(viewer, "lblPageCount");
        QCOMPARE(viewer.currentPage(), 1);
        QVERIFY(!viewer.isPageCountKnown());
        QVERIFY(count->text().endsWith(QLatin1Char('+')));
        QVERIFY(!previous->isEnabled());
        next->click();
        QCOMPARE(viewer.currentPage(), 2);
        QCOMPARE(pageBox->text(), QStringLiteral("2"));
        // Typing a number and pressing Return jumps to that page, even though it may not have been
        // counted yet.
        pageBox->setText(QStringLiteral("7"));
        QTest::keyClick(pageBox, Qt::Key_Return);
        QCOMPARE(viewer.currentPage(), 7);
        // PageUp sent to the viewer itself goes back one page.
        QTest::keyClick(&viewer, Qt::Key_PageUp);
        QCOMPARE(viewer.currentPage(), 6);
        // The background goes on until every page is counted.
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isPageCountKnown(), 20000);
        const int pages = viewer.pageCount();
        // The test waits until every page is counted, then checks that there are more than 100.
        QVERIFY(pages > 100);
        QCOMPARE(count->text(), QStringLiteral("of %1").arg(pages));
        test::Control<QToolButton>(viewer, "cmdLastPage")->click();
        QCOMPARE(viewer.currentPage(), pages);
        QVERIFY(!next->isEnabled());
        // Asking for a page past the end shows the last page.
        viewer.showPage(pages + 10);
        QCOMPARE(viewer.currentPage(), pages);
        test::Control<QToolButton>(viewer, "cmdFirstPage")->click();
        QCOMPARE(viewer.currentPage(), 1);
        QCOMPARE(pageBox->text(), QStringLiteral("1"));
    }

    // While pages are counted, the count shown changes a few times a second, not after every slice
    // of the background work; the last count shows as soon as it is known.
    void showsThePageCountAtASteadyPace() {
        ReportViewer viewer;
        auto* count = test::Control<QLabel>(viewer, "lblPageCount");
        QElapsedTimer clock;
        QVector<qint64> changes;
        int slices = 0;
        QString seen;
        // layoutProgress fires once per slice of background work. A change is recorded only when
        // the label's text differs from the text seen last.
        connect(&viewer, &ReportViewer::layoutProgress, this, [&] {
            ++slices;
            if (count->text() != seen) {
                seen = count->text();
                changes << clock.elapsed();
            }
        });
        clock.start();
        show(viewer, longReport(100000));
        // The text set while show ran is taken as the starting point, so it is not counted as a
        // change.
        seen = count->text();
        QTRY_VERIFY_WITH_TIMEOUT(viewer.isPageCountKnown(), 60000);
        QCOMPARE(count->text(), QStringLiteral("of %1").arg(viewer.pageCount()));
        QVERIFY2(slices >= 10, qPrintable(QStringLiteral("%1 slices").arg(slices)));
        QVERIFY(changes.size() >= 2);
        // The final interval is skipped, because the last count may appear sooner than 200 ms
        // after the one before. With five changes, the intervals 1-0, 2-1 and 3-2 are checked and
        // 4-3 is not.
        for (int i = 1; i + 1 < changes.size(); ++i) {
            QVERIFY2(changes.at(i) - changes.at(i - 1) >= 200,
                     qPrintable(QStringLiteral("the count changed %1 ms after the one before, %2 changes in %3 slices")
                                    .arg(changes.at(i) - changes.at(i - 1)).arg(changes.size()).arg(slices)));
        }
    }

    void printsThroughThePrinterServiceAsManyPagesAsItShows() {
        const QString path = dir_.filePath(QStringLiteral("printed.pdf"));
        // Printing goes into the PDF at path for as long as usePrinters is in scope.
        os::PdfFilePrinters printers(path);
        os::ScopedPrinters usePrinters(printers);
        ScriptedPrompter script;
        bool printDialog = false;
        // Only a QPrintDialog is accepted. Any other dialog is rejected and leaves printDialog
        // false.
        script.onDialog([&](QObject* d) {
            printDialog = qobject_cast<QPrintDialog*>(d) != nullptr;
            return printDialog ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        prompt::ScopedPrompter usePrompter(script);
        ReportViewer viewer;
        show(viewer, longReport(30));
        test::Control<QToolButton>(viewer, "cmdPrint")->click();
        QVERIFY(script.unexpected().isEmpty());
        QVERIFY(printDialog);
        QCOMPARE(printers.opened(), 1);
        // Printing lays out the whole report, so the page count is known once click returns.
        QVERIFY(viewer.isPageCountKnown());
        QVERIFY(viewer.pageCount() > 2);
        const QStringList printed = test::PdfPageTexts(path);
        // The PDF has exactly as many pages as the viewer counted, from the title on the first
        // page to the totals on the last.
        QCOMPARE(printed.size(), viewer.pageCount());
        QVERIFY(printed.first().contains(QStringLiteral("Placed Cases")));
        QVERIFY(printed.last().contains(QStringLiteral("Total placed")));
    }

    void withoutAPrinterSaysSoAndPrintsNothing() {
        // An empty path gives a printer service with no printers and no fonts.
        os::PdfFilePrinters none{QString()};
        os::ScopedPrinters usePrinters(none);
        QVERIFY(none.printerNames().isEmpty());
        QVERIFY(none.defaultPrinterFonts().isEmpty());
        ScriptedPrompter script;
        // Ok answers the single "no printer" message, and printReport returns false.
        script.answer(prompt::Answer::Ok);
        prompt::ScopedPrompter usePrompter(script);
        ReportViewer viewer;
        show(viewer, longReport(1));
        QVERIFY(!viewer.printReport());
        QCOMPARE(script.messages(), QStringList{QStringLiteral("There is no printer to print the report on.")});
        QVERIFY(script.unexpected().isEmpty());
    }

    void exportsTheWholeReportToTheChosenFile() {
        ScriptedPrompter script;
        const QString chosen = dir_.filePath(QStringLiteral("export"));  // the suffix is added
        // The queue holds one answer for each export call in order. First, "export" is written as
        // export.pdf. Second, the save is cancelled. Third, the replace question is answered No.
        // Fourth, the replace question is answered Yes.
        script.chooseFile(chosen).cancelFile().chooseFile(chosen).answer(prompt::Answer::No);
        script.chooseFile(chosen + QStringLiteral(".pdf")).answer(prompt::Answer::Yes);
        prompt::ScopedPrompter usePrompter(script);
        ReportViewer viewer;
        show(viewer, longReport(30));
        test::Control<QToolButton>(viewer, "cmdExport")->click();
        // The first prompt is the save dialog, and its filter is PDF.
        QCOMPARE(script.seen().first().kind, prompt::Kind::SaveFile);
        QCOMPARE(script.seen().first().defaultText, QStringLiteral("PDF files (*.pdf)"));
        const QStringList pages = test::PdfPageTexts(chosen + QStringLiteral(".pdf"));
        QCOMPARE(pages.size(), viewer.pageCount());
        // The closing count covers all 30 copies of the fixture's rows.
        QVERIFY(pages.last().contains(QStringLiteral("Cases: 180")));
        // Cancelled: nothing written, nothing said.
        QVERIFY(!viewer.exportReport());
        QVERIFY(script.messages().isEmpty());
        // An existing file is replaced only when the user says so.
        const QString file = chosen + QStringLiteral(".pdf");
        // The file is cut to 10 bytes, so a refused replacement shows as an unchanged size.
        QFile::resize(file, 10);
        QVERIFY(!viewer.exportReport());
        QCOMPARE(QFileInfo(file).size(), 10);
        QVERIFY(viewer.exportReport());
        QCOMPARE(test::PdfPageTexts(file).size(), viewer.pageCount());
        // The two messages are the two replace questions, one answered No and one Yes. Nothing is
        // left queued, and nothing unexpected was asked.
        QCOMPARE(script.messages().size(), 2);
        QVERIFY(script.messages().first().endsWith(QStringLiteral("already exists.\nDo you want to replace it?")));
        QCOMPARE(script.pending(), 0);
        QVERIFY(script.unexpected().isEmpty());
    }

    void fillsWhateverRoomItIsGivenDownToNothing() {
        QWidget window;
        // With a parent, setGeometry sets the size exactly, and sizes down to 0x0 are kept, so the
        // viewer imposes no minimum size.
        ReportViewer viewer(&window);
        show(viewer, longReport(1));
        for (const QSize& size : {QSize(600, 400), QSize(30, 10), QSize(0, 0)}) {
            viewer.setGeometry(QRect(QPoint(0, 0), size));
            QCOMPARE(viewer.size(), size);
        }
    }
};

QTEST_MAIN(TestPlatformReportViewer)
#include "tst_platform_report_viewer.moc"
