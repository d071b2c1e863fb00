/*
 * Tests the report window that frmReport::Instance hands out. They check its caption and first
 * size for each program, and what ShowReport does when a report arrives. They also check Tab stops
 * and Escape, how the viewer fills the window, and that a closed window comes back fresh. While a
 * window is open, frmReport::Current and Instance give back that one window, so the tests share
 * it. cleanup closes it after every test function so that the next one starts with no window.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "fixtures/report/ReportFixture.h"
#include "platform/report/ReportViewer.h"
#include "shared/Geometry.h"
#include "shared/frmReport.h"

using namespace vantrel;
using report::Report;
using shared::frmReport;
using shared::Twips;

namespace {

// Each call builds a fresh report from the placed-cases template and data. The comments text tells
// two runs apart when the viewer's shown report is checked.
std::shared_ptr<Report> placedCases(const QString& comments) {
    auto report = Report::fromTemplateFile(test::PlacedCasesTemplate());
    report->setDataSource(test::PlacedCases());
    report->setReportComments(comments);
    return report;
}

// Closes the open window and lets it go, as the user's close does.
void closeWindow() {
    if (frmReport* w = frmReport::Current()) w->close();
    // A closed window may only be queued for deletion. Flushing deferred deletes makes sure
    // Current reports no window before the check and before the next test asks Instance for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!frmReport::Current());
}

}  // namespace

class TestSharedFrmReport : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { closeWindow(); }

    void eachProgramHasItsCaptionAndFirstSize_data() {
        QTest::addColumn<int>("program");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        // Expected sizes are given in twips and converted by Twips, so they follow the same
        // conversion the window itself uses.
        QTest::newRow("main program") << int(frmReport::Program::Console) << "Print Response"
                                      << QSize(Twips(4680), Twips(3195));
        QTest::newRow("reports program") << int(frmReport::Program::Reports) << "Vantrel Console Report"
                                         << QSize(Twips(13245), Twips(8580));
    }
    void eachProgramHasItsCaptionAndFirstSize() {
        QFETCH(int, program);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        frmReport* w = frmReport::Instance(static_cast<frmReport::Program>(program));
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->size(), size);
        QCOMPARE(w->CRViewer1->objectName(), QStringLiteral("CRViewer1"));
        QCOMPARE(w->CRViewer1->geometry(), w->rect());
        // Asking for the Reports program while the Console window is open still yields that same
        // window, not a second one.
        QCOMPARE(frmReport::Instance(frmReport::Program::Reports), w);  // one window for the program
    }

    // Each program's window opens showing every command of the tool bar and a page's width, as far
    // as the screen allows; a later report keeps the size the user gave the window.
    void opensShowingAPageAndItsCommands_data() {
        QTest::addColumn<int>("program");
        QTest::newRow("main program") << int(frmReport::Program::Console);
        QTest::newRow("reports program") << int(frmReport::Program::Reports);
    }
    void opensShowingAPageAndItsCommands() {
        QFETCH(int, program);
        frmReport* w = frmReport::Instance(static_cast<frmReport::Program>(program));
        w->ShowReport(placedCases(QString()));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Lets queued layout and resize work finish before the tool bar and viewport sizes are
        // read.
        QApplication::processEvents();
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("tbrViewer"));
        QVERIFY(bar);
        report::ReportViewer* v = w->CRViewer1;
        for (QWidget* command : std::initializer_list<QWidget*>{v->cmdFirstPage, v->cmdPreviousPage, v->txtPage, v->cmdNextPage,
                                                                v->cmdLastPage, v->cboZoom, v->cmdPrint, v->cmdExport}) {
            QVERIFY2(command->isVisible() && bar->rect().contains(command->geometry()), qPrintable(command->objectName()));
        }
        // The screen allowance is 90% of the available size. For example, a 1920x1080 area gives
        // 1728x972, so the viewport must be at least min(page width, 1688) wide and min(page
        // height, 892) tall.
        const QSize screen = QGuiApplication::primaryScreen()->availableSize() * 0.9;
        const QSize page = v->findChild<QWidget*>(QStringLiteral("picPage"))->size();
        QVERIFY2(v->scrPage->viewport()->width() >= std::min(page.width(), screen.width() - 40),
                 qPrintable(QStringLiteral("%1 px of a page %2 px wide").arg(v->scrPage->viewport()->width()).arg(page.width())));
        QVERIFY(v->scrPage->viewport()->height() >= std::min(page.height(), screen.height() - 80));
        // The user's size must survive a second ShowReport, unlike the first opening, which sized
        // the window to the page.
        w->resize(500, 400);
        w->ShowReport(placedCases(QStringLiteral("again")));
        QCOMPARE(w->size(), QSize(500, 400));
    }

    void aLaterReportReplacesTheOneShownInTheSameWindow() {
        frmReport* w = frmReport::Instance(frmReport::Program::Reports);
        const auto first = placedCases(QStringLiteral("First run"));
        const auto second = placedCases(QStringLiteral("Second run"));
        w->ShowReport(first);
        QVERIFY(w->isVisible());
        QCOMPARE(w->CRViewer1->reportSource(), first);
        // Zoom and page are moved away from their defaults so the checks below can see that the
        // second report resets them.
        w->CRViewer1->setZoom(50);
        w->CRViewer1->showLastPage();

        frmReport* again = frmReport::Instance(frmReport::Program::Reports);
        again->ShowReport(second);
        QCOMPARE(again, w);
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) windows += qobject_cast<frmReport*>(top) ? 1 : 0;
        QCOMPARE(windows, 1);
        QCOMPARE(w->CRViewer1->reportSource(), second);
        QCOMPARE(w->CRViewer1->reportLayout()->report().reportComments(), QStringLiteral("Second run"));
        // A replaced report starts again at 100% zoom on page 1.
        QCOMPARE(w->CRViewer1->zoom(), 100);
        QCOMPARE(w->CRViewer1->currentPage(), 1);
        // Once ShowReport has replaced it, only this test's own pointer still holds the first
        // report.
        QVERIFY(first.use_count() == 1);  // the window lets the first report go
    }

    // Tab goes round the viewer's commands and the page, and nothing else: the area the page
    // scrolls in and the viewer itself are no stops of their own; the viewer's focus goes to the
    // page. Escape closes the window from each stop.
    void keyboardStopsAndEscape() {
        frmReport* w = frmReport::Instance(frmReport::Program::Reports);
        w->ShowReport(placedCases(QString()));
        QVERIFY(QTest::qWaitForWindowActive(w));
        report::ReportViewer* v = w->CRViewer1;
        QWidget* page = v->findChild<QWidget*>(QStringLiteral("picPage"));
        // Focus given to the viewer itself must land on the page widget.
        v->setFocus();
        QCOMPARE(QApplication::focusWidget(), page);
        QStringList stops;
        // Twelve presses bound the round, so a Tab order that never comes back to the page fails
        // instead of looping forever.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* at = QApplication::focusWidget();
            QVERIFY(at);
            if (at == page) break;
            stops << at->objectName();
        }
        QCOMPARE(QApplication::focusWidget(), page);
        // The stops must be non-empty and must include the page-number box and the zoom chooser,
        // but neither the scroll area nor the viewer.
        QVERIFY2(!stops.contains(QStringLiteral("scrPage")) && !stops.contains(QStringLiteral("CRViewer1")) && !stops.isEmpty(),
                 qPrintable(stops.join(u' ')));
        QVERIFY2(stops.contains(QStringLiteral("txtPage")) && stops.contains(QStringLiteral("cboZoom")), qPrintable(stops.join(u' ')));
        // The page is checked first, then each stop met. Because Escape closes and deletes the
        // window, every pass opens a new one and finds the control again by name.
        for (const QString& stop : QStringList{QStringLiteral("picPage")} + stops) {
            frmReport* shown = frmReport::Instance(frmReport::Program::Reports);
            shown->ShowReport(placedCases(QString()));
            QVERIFY(QTest::qWaitForWindowActive(shown));
            auto* control = shown->findChild<QWidget*>(stop);
            QVERIFY2(control, qPrintable(stop));
            control->setFocus();
            QCOMPARE(QApplication::focusWidget(), control);
            QTest::keyClick(control, Qt::Key_Escape);
            QVERIFY2(!shown->isVisible(), qPrintable(stop));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!frmReport::Current());
        }
    }

    void theViewerFillsTheWindowDownToNothing() {
        frmReport* w = frmReport::Instance(frmReport::Program::Console);
        w->ShowReport(placedCases(QString()));
        // Down to 0x0, the viewer stays at the origin and matches the window's size exactly.
        for (const QSize& size : {QSize(900, 700), QSize(40, 12), QSize(0, 0)}) {
            w->resize(size);
            QCOMPARE(w->CRViewer1->pos(), QPoint(0, 0));
            QCOMPARE(w->CRViewer1->size(), w->size());
        }
    }

    void showingAgainAfterCloseMakesANewWindowOfTheFirstSize() {
        frmReport* w = frmReport::Instance(frmReport::Program::Console);
        w->ShowReport(placedCases(QString()));
        // The resize gives the window a size different from its first one, so the next window can
        // be seen to start over.
        w->resize(500, 500);
        closeWindow();
        frmReport* fresh = frmReport::Instance(frmReport::Program::Console);
        // After a close, a new window takes the first size in twips again rather than the 500x500
        // given before, and it has no report source.
        QCOMPARE(fresh->size(), QSize(Twips(4680), Twips(3195)));
        QVERIFY(!fresh->CRViewer1->reportSource());
    }
};

QTEST_MAIN(TestSharedFrmReport)
#include "tst_shared_frmreport.moc"
