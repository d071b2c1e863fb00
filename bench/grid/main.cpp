// The administrator's whole Submissions list read alone, and read and shown in the grid, on a
// database made by VantrelBenchGenerate. See bench/README.md.
//
//   VantrelBenchGrid --connection "Provider=SQLite; Data Source=/tmp/vantrel-bench-1.db;" [benchmark flags]
//   VantrelBenchGrid --connection "..." --refresh-twin [--rounds N]    REFRESH on the My Cases tab against
//                                                  the engine-only twin of its statement, in paired rounds
//   VantrelBenchGrid --connection "..." --refresh-memory [--rounds N]  the peak resident memory REFRESH
//                                                  adds, against the client library holding the same rows
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QPushButton>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchmarks/ApiTwins.h"

#include "benchmarks/PeakMemory.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/MyCasesTab.h"
#include "console/data/User.h"
#include "console/data/Database.h"
#include "console/data/MyCases.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"

using namespace vantrel;
using bench::peakKilobytes;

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
// The case window on the My Cases tab of an administrator with View Sent ticked, shown. The tab is
// entered as an underwriter of no cases, so that entering it (which reads its list) holds no rows:
// the lists are read by REFRESH alone.
cases::MyCasesTab& myCasesTab() {
    cases::CaseMgt& window = cases::CaseMgt::instance();
    if (!window.isVisible()) {
        data::CurrentUser().AccessLevel = 3;
        data::CurrentUser().ContactID = -1;
        window.show();
        for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        window.CaseTabs->setCurrentIndex(cases::kMyCasesTab);
        window.myCasesTab().chkViewSent->setChecked(true);
    }
    data::CurrentUser().AccessLevel = 1;
    data::CurrentUser().ContactID = 1;
    return window.myCasesTab();
}

// A click on the Submissions list's REFRESH, until its last row is shown and painted: what the
// user waits for. Returns the rows shown.
int refresh(cases::MyCasesTab& tab) {
    tab.cmdSubmissionsRefresh->click();
    tab.dtMyCases->bandView(0)->scrollToBottom();
    tab.dtMyCases->repaint();
    return tab.dtMyCases->model()->rowCount();
}

void BM_MyCasesTabRefresh(benchmark::State& state) {
    cases::MyCasesTab& tab = myCasesTab();
    for (auto _ : state) state.counters["rows"] = refresh(tab);
}

double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// REFRESH against the engine-only twin of the statement it runs (the same statement and values
// through libsqlite3 or libpq, every value read), paired in each round, which side goes first
// alternating, after a warm-up of both.
int refreshTwin(const QString& connection, int rounds) {
    const std::unique_ptr<bench::ApiTwin> twin = bench::ApiTwin::open(connection, QDir::currentPath());
    const data::QueueListQuery q = everySubmission();
    const QString sql = data::QueueListStatement(data::QueueList::Submissions, q);
    const QVariantList params = data::QueueListParameters(data::QueueList::Submissions, q);
    cases::MyCasesTab& tab = myCasesTab();
    const int rows = refresh(tab);
    if (twin->run(sql, params) != rows) {
        std::fprintf(stderr, "REFRESH showed %d rows, the twin read another number\n", rows);
        return 1;
    }
    std::vector<double> ours, theirs, ratios;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            clock.start();
            if ((side == 0) == (r % 2 == 0)) {
                refresh(tab);
                ours.push_back(clock.nsecsElapsed() / 1e6);
            } else {
                twin->run(sql, params);
                theirs.push_back(clock.nsecsElapsed() / 1e6);
            }
        }
        ratios.push_back(ours.back() / theirs.back());
        std::printf("round %d: REFRESH %.0f ms, twin %.0f ms, ratio %.2f\n", r + 1, ours.back(), theirs.back(), ratios.back());
        std::fflush(stdout);
    }
    std::printf("REFRESH of %d rows: %.0f ms, engine twin %.0f ms, ratio of the medians %.2f (rounds %.2f-%.2f, median %.2f)\n",
                rows, medianOf(ours), medianOf(theirs), medianOf(ours) / medianOf(theirs),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                medianOf(ratios));
    return 0;
}

// One fresh process's part of the memory figures: the window shown and the twin connected every
// time, then none, one REFRESH, two (the second replacing the first's list), or the client library
// holding the same rows; prints the peak resident size in kB.
int refreshProbe(const QString& connection, const QString& variant) {
    const std::unique_ptr<bench::ApiTwin> twin = bench::ApiTwin::open(connection, QDir::currentPath());
    cases::MyCasesTab& tab = myCasesTab();
    const data::QueueListQuery q = everySubmission();
    if (variant == QLatin1String("refresh") || variant == QLatin1String("refresh-twice")) {
        refresh(tab);
        if (variant == QLatin1String("refresh-twice")) refresh(tab);
    } else if (variant == QLatin1String("twin")) {
        twin->runAndHold(data::QueueListStatement(data::QueueList::Submissions, q),
                         data::QueueListParameters(data::QueueList::Submissions, q));
    } else if (variant != QLatin1String("none")) {
        return 2;
    }
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

// What REFRESH adds to the peak resident memory (VmHWM), against what the client library holds for
// the same rows: each variant's peak less that of a process that only started, in fresh processes
// taken in turn, medians over the rounds.
int refreshMemory(const QString& connection, int rounds) {
    const QStringList variants{"none", "refresh", "refresh-twice", "twin"};
    std::vector<std::vector<double>> peaks(variants.size());
    for (int r = 0; r < rounds; ++r) {
        for (int v = 0; v < variants.size(); ++v) {
            QProcess probe;
            probe.start(QCoreApplication::applicationFilePath(), {"--connection", connection, "--refresh-probe", variants.at(v)});
            if (!probe.waitForFinished(-1) || probe.exitCode() != 0) {
                std::fprintf(stderr, "probe %s failed: %s\n", qUtf8Printable(variants.at(v)), probe.readAllStandardError().constData());
                return 1;
            }
            peaks[v].push_back(probe.readAllStandardOutput().trimmed().toDouble() / 1024);
        }
    }
    auto added = [&](int v) {
        std::vector<double> d;
        for (int r = 0; r < rounds; ++r) d.push_back(peaks[v][r] - peaks[0][r]);
        return d;
    };
    std::printf("peak of the process without a list: %.1f MB (median of %d)\n", medianOf(peaks[0]), rounds);
    for (int v = 1; v < variants.size(); ++v) {
        const std::vector<double> d = added(v);
        std::printf("%-14s adds %.1f MB (%.1f-%.1f)\n", qUtf8Printable(variants.at(v)), medianOf(d),
                    *std::min_element(d.begin(), d.end()), *std::max_element(d.begin(), d.end()));
    }
    const double twinAdded = medianOf(added(3));
    std::printf("ratio to the client library: one REFRESH %.2f, two %.2f\n", medianOf(added(1)) / twinAdded,
                medianOf(added(2)) / twinAdded);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QString connection, probe;
    bool twin = false, refreshPeaks = false;
    int rounds = 5;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--connection") && i + 1 < argc) {
            connection = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--refresh-twin")) {
            twin = true;
        } else if (!std::strcmp(argv[i], "--refresh-memory")) {
            refreshPeaks = true;
        } else if (!std::strcmp(argv[i], "--refresh-probe") && i + 1 < argc) {
            probe = QString::fromLatin1(argv[++i]);
        } else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    if (connection.isEmpty()) {
        std::fprintf(stderr, "usage: VantrelBenchGrid --connection \"Provider=...;\" [--refresh-twin | --refresh-memory] [--rounds N] "
                             "[benchmark flags]\n");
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
        if (twin) return refreshTwin(connection, rounds);
        if (refreshPeaks) return refreshMemory(connection, rounds);
        if (!probe.isEmpty()) return refreshProbe(connection, probe);
    } catch (const Error& e) {
        std::fprintf(stderr, "VantrelBenchGrid: %s\n", qUtf8Printable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VantrelBenchGrid: %s\n", e.what());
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
