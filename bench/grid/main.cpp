// The administrator's whole Submissions list read alone, and read and shown in the grid, on a
// database made by VantrelBenchGenerate. See bench/README.md.
//
//   VantrelBenchGrid --connection "Provider=SQLite; Data Source=/tmp/vantrel-bench-1.db;" [benchmark flags]
//   VantrelBenchGrid --connection "..." --memory       growth of peak resident memory: record set, then grid
//   VantrelBenchGrid --connection "..." --peak read    the process's peak resident size after reading the list
//   VantrelBenchGrid --connection "..." --peak grid    the same after reading it and showing it in the grid
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchmarks/PeakMemory.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/MyCasesTab.h"
#include "console/startup/User.h"
#include "console/data/Database.h"
#include "console/data/MyCases.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"

using namespace vantrel;
using bench::peakKilobytes;
using bench::resetPeak;

namespace {

grid::DataGrid* g_grid = nullptr;

data::QueueListQuery everySubmission() {
    data::QueueListQuery q;
    q.AccessLevel = 1;
    q.ViewAll = true;
    return q;
}

// The Submissions list's columns and the field each one shows.
const QStringList kFields{"CaseID", "ContactID", "Name", "ApplicationID", "TotalFaceAmt", "TimeStop", "SendStatus", "ErrorMessage"};

grid::GridLayout submissionsLayout() {
    grid::GridLayout layout;
    for (const char* title : {"CaseID", "ContactID", "Reinsurer", "ApplicationID", "Total Face Amt", "Request Date",
                              "Case Status", "Last Error"}) {
        grid::GridColumn c;
        c.name = c.title = QString::fromLatin1(title);
        c.editMode = grid::kEditModeReadOnly;
        layout.columns << c;
    }
    layout.columns[4].kind = grid::CellKind::Number;
    layout.columns[5].kind = grid::CellKind::DateTime;
    layout.columns[5].format = QStringLiteral("MM/DD/YYYY h:mm:ss p\\m");
    return layout;
}

void scrollToEnd() {
    QTreeView* view = g_grid->bandView(0);
    view->scrollToBottom();
    g_grid->repaint();
}

void showRows(db::Recordset&& rows) {
    g_grid->setRedraw(false);
    g_grid->model()->loadRecordset(std::move(rows), kFields);
    g_grid->setRedraw(true);
    scrollToEnd();
}

// What a reload does: empty the list, read the rows into it, and show its end.
void reload() {
    g_grid->model()->clear();
    showRows(data::LoadMyCasesRows(everySubmission()));
}

void BM_GridSubmissionsRead(benchmark::State& state) {
    const data::QueueListQuery q = everySubmission();
    for (auto _ : state) state.counters["rows"] = data::LoadMyCasesRows(q).recordCount();
}

void BM_GridSubmissionsReadAndShow(benchmark::State& state) {
    for (auto _ : state) {
        reload();
        state.counters["rows"] = g_grid->model()->rowCount();
    }
}

// Top to end and back on the loaded list, each with a repaint.
void BM_GridScrollToEnd(benchmark::State& state) {
    reload();
    QTreeView* view = g_grid->bandView(0);
    for (auto _ : state) {
        view->scrollToTop();
        g_grid->repaint();
        scrollToEnd();
    }
    state.counters["rows"] = g_grid->model()->rowCount();
}

// The same list in the case window's My Cases tab, as an administrator sees it after REFRESH: the
// tab empties the list, keeps its layout, reads the rows, loads them and selects the first; then
// its end is shown.
void BM_MyCasesTabRefresh(benchmark::State& state) {
    cases::CaseMgt& window = cases::CaseMgt::instance();
    startup::CurrentUser().AccessLevel = 1;
    startup::CurrentUser().ContactID = 1;
    if (!window.isVisible()) {
        window.show();
        for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        window.CaseTabs->setCurrentIndex(cases::kMyCasesTab);
    }
    cases::MyCasesTab& tab = window.myCasesTab();
    tab.chkViewSent->setChecked(true);
    QTreeView* view = tab.dtMyCases->bandView(0);
    for (auto _ : state) {
        tab.cmdSubmissionsRefresh->click();
        view->scrollToBottom();
        tab.dtMyCases->repaint();
        state.counters["rows"] = tab.dtMyCases->model()->rowCount();
    }
}

void measureMemory() {
    data::LoadMyCasesRows(everySubmission());  // warms the connection and the statement cache
    resetPeak();
    const long start = peakKilobytes();
    db::Recordset rows = data::LoadMyCasesRows(everySubmission());
    const long read = peakKilobytes();
    const qsizetype count = rows.recordCount();
    resetPeak();
    const long before = peakKilobytes();
    showRows(std::move(rows));
    const long shown = peakKilobytes();
    std::printf("%lld rows: reading grew the peak resident memory by %.1f MB, showing them in the grid by %.1f MB more\n",
                static_cast<long long>(count), (read - start) / 1024.0, (shown - before) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    QString connection, peak;
    bool memory = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--connection") && i + 1 < argc) {
            connection = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--memory")) {
            memory = true;
        } else if (!std::strcmp(argv[i], "--peak") && i + 1 < argc) {
            peak = QString::fromLatin1(argv[++i]);
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    if (connection.isEmpty() || (!peak.isEmpty() && peak != "read" && peak != "grid")) {
        std::fprintf(stderr, "usage: VantrelBenchGrid --connection \"Provider=...;\" [--memory | --peak read|grid] [benchmark flags]\n");
        return 2;
    }
    QTemporaryDir folder;
    shared::SetProgramFolder(folder.path());
    shared::EnsureConfigFile();
    shared::SaveConnectionString(connection);
    grid::DataGrid grid;
    g_grid = &grid;
    grid.model()->setLayout(submissionsLayout());
    grid.resize(1000, 600);
    grid.show();
    // Painting starts once the window is exposed.
    for (int i = 0; i < 100 && !(grid.windowHandle() && grid.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    try {
        if (!data::EnsureConnectionOpen()) data::dbConn().open(connection, QDir::currentPath());
        if (memory) {
            measureMemory();
            return 0;
        }
        if (!peak.isEmpty()) {
            db::Recordset rows = data::LoadMyCasesRows(everySubmission());
            const qsizetype count = rows.recordCount();
            if (peak == "grid") showRows(std::move(rows));
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%s %lld rows: peak resident %.1f MB\n", qPrintable(peak), static_cast<long long>(count),
                        usage.ru_maxrss / 1024.0);
            return 0;
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "VantrelBenchGrid: %s\n", qUtf8Printable(e.description()));
        return 1;
    }
    benchmark::RegisterBenchmark("BM_GridSubmissionsRead", BM_GridSubmissionsRead)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridSubmissionsReadAndShow", BM_GridSubmissionsReadAndShow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GridScrollToEnd", BM_GridScrollToEnd)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MyCasesTabRefresh", BM_MyCasesTabRefresh)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
