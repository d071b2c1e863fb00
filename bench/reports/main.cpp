// The reports program's statements on a generated database: each against its API twin (the same
// statement through libsqlite3 or libpq, every value read), the time until a report's first page is
// drawn, and what the largest report adds to the peak resident memory. Run by hand: bench/README.md.
//
//   VantrelBenchReports --connection "..." [--rounds N]
//   VantrelBenchReports --connection "..." --memory REPORT [--rounds N]
//   VantrelBenchReports --connection "..." --whole REPORT [--rounds N]   first page and every page laid
//                                                    out, each against the statement's engine twin
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "benchmarks/ApiTwins.h"
#include "benchmarks/PeakMemory.h"
#include "platform/db/Connection.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "reports/ReportRun.h"

using namespace vantrel;

namespace {

const QStringList kReports{"AllCasesWithSentStatus", "AllCasesWithSentStatusBetween", "AllOpenCases",
                           "AllOpenCasesBetween", "AllPlacedCases", "AllPlacedCasesBetween", "CasesByReinsurer",
                           "CasesByReinsurerBetween", "QueuedAndPending", "ResponseCheck", "ReplyTime", "BestOffers",
                           "BestOffersBetween"};

// A year of the generated cases, the first generated reinsurer, every ceding administrator.
const reports::ReportFilters kFilters{"01/01/2018", "12/31/2018", "Aldermoor Re", "<All Contacts>"};

reports::PreparedRun prepared(const QString& name) {
    reports::PreparedRun run = reports::PrepareRun(name, kFilters);
    if (!run.message.isEmpty()) qFatal("%s: %s", qPrintable(name), qPrintable(run.message));
    return run;
}

// The twin binds a date as the product does: ISO text at midnight.
QVariantList twinParams(const QVariantList& params) {
    QVariantList out;
    for (const QVariant& v : params) {
        out << (v.typeId() == QMetaType::QDate ? QVariant(v.toDate().toString("yyyy-MM-dd 00:00:00")) : v);
    }
    return out;
}

double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? v.at(n / 2) : (v.at(n / 2 - 1) + v.at(n / 2)) / 2;
}

double ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// From the statement to the first page drawn, as the viewer shows it.
double firstPage(db::Connection& c, const reports::PreparedRun& run) {
    QElapsedTimer t;
    t.start();
    auto report = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
    report->setDataSource(reports::OpenReport(c, run.statement));
    report::ReportLayout layout(report);
    const QImage page = layout.renderPage(0, 96);
    if (page.isNull()) qFatal("no first page");
    return ms(t);
}

int compare(const QString& connection, int rounds) {
    db::Connection c;
    c.open(connection, QDir::currentPath());
    auto twin = bench::ApiTwin::open(connection, QDir::currentPath());
    std::printf("%-32s %9s %12s %12s %7s %8s %14s %7s\n", "report", "rows", "ours ms", "twin ms", "ratio", "range",
                "first page ms", "/ twin");
    for (const QString& name : kReports) {
        const reports::PreparedRun run = prepared(name);
        const QVariantList params = twinParams(run.statement.params);
        qint64 rows = reports::OpenReport(c, run.statement).recordCount();  // warm-up of both
        twin->run(run.statement.sql, params);
        QVector<double> ours, theirs, ratios, pages;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            double a = 0, b = 0;
            for (int side = 0; side < 2; ++side) {
                const bool oursFirst = r % 2 == 0;
                t.start();
                if ((side == 0) == oursFirst) {
                    rows = reports::OpenReport(c, run.statement).recordCount();
                    a = ms(t);
                } else {
                    twin->run(run.statement.sql, params);
                    b = ms(t);
                }
            }
            ours << a;
            theirs << b;
            ratios << a / b;
            pages << firstPage(c, run);
        }
        std::printf("%-32s %9lld %12.2f %12.2f %7.2f %4.2f-%4.2f %14.1f %7.2f\n", qPrintable(name),
                    static_cast<long long>(rows), median(ours), median(theirs), median(ours) / median(theirs),
                    *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()),
                    median(pages), median(pages) / median(theirs));
        std::fflush(stdout);
    }
    return 0;
}

// What the user of the viewer waits for, against the engine twin of the report's statement, paired
// in each round (which side goes first alternating): from the statement to the first page drawn at
// 100 per cent, and on to every page laid out (the viewer's "of N"). Both from one run of the report.
int whole(const QString& connection, const QString& name, int rounds) {
    db::Connection c;
    c.open(connection, QDir::currentPath());
    auto twin = bench::ApiTwin::open(connection, QDir::currentPath());
    const reports::PreparedRun run = prepared(name);
    const QVariantList params = twinParams(run.statement.params);
    twin->run(run.statement.sql, params);  // warm-up of both
    reports::OpenReport(c, run.statement);
    QVector<double> first, all, theirs, firstRatios, allRatios;
    qsizetype rows = 0;
    int pages = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            QElapsedTimer t;
            t.start();
            if ((side == 0) == (r % 2 == 0)) {
                auto report = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
                if (run.comments) report->setReportComments(*run.comments);
                report->setDataSource(reports::OpenReport(c, run.statement));
                report::ReportLayout layout(report);
                if (layout.renderPage(0, 96).isNull()) qFatal("no first page");
                first << ms(t);
                layout.layoutAll();
                all << ms(t);
                rows = layout.rowCount();
                pages = layout.pageCount();
            } else {
                twin->run(run.statement.sql, params);
                theirs << ms(t);
            }
        }
        firstRatios << first.last() / theirs.last();
        allRatios << all.last() / theirs.last();
        std::printf("round %d: twin %.0f ms, first page %.0f ms (%.2f), all %d pages %.0f ms (%.2f)\n", r + 1,
                    theirs.last(), first.last(), firstRatios.last(), pages, all.last(), allRatios.last());
        std::fflush(stdout);
    }
    const auto range = [](const QVector<double>& v) {
        return QStringLiteral("%1-%2").arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2).arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2);
    };
    std::printf("%s, %lld rows, %d pages: engine twin %.0f ms; first page %.0f ms, ratio %.2f (rounds %s); "
                "every page %.0f ms, ratio %.2f (rounds %s)\n",
                qPrintable(name), static_cast<long long>(rows), pages, median(theirs), median(first),
                median(first) / median(theirs), qPrintable(range(firstRatios)), median(all), median(all) / median(theirs),
                qPrintable(range(allRatios)));
    return 0;
}

// One fresh process: connect, then (unless "none") run the report and draw its first page, and
// print the peak resident size in kilobytes.
int probe(const QString& connection, const QString& name) {
    db::Connection c;
    c.open(connection, QDir::currentPath());
    // Both runs read a template, so that the difference is the report's rows and its page.
    auto baseline = report::Report::fromTemplateFile(reports::ReportTemplatePath("AllCasesWithSentStatus"));
    std::shared_ptr<report::Report> held;
    if (name != QLatin1String("none")) {
        const reports::PreparedRun run = prepared(name);
        held = report::Report::fromTemplateFile(reports::ReportTemplatePath(run.templateName));
        held->setDataSource(reports::OpenReport(c, run.statement));
        report::ReportLayout layout(held);
        layout.renderPage(0, 96);
    }
    std::printf("%ld\n", bench::peakKilobytes());
    return 0;
}

int memory(const QString& connection, const QString& name, int rounds) {
    auto run = [&](const QString& what) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--connection", connection, "--memory-probe", what});
        p.waitForFinished(-1);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble() / 1024.0;
    };
    QVector<double> base, with, diff;
    for (int r = 0; r < rounds; ++r) {
        base << run("none");
        with << run(name);
        diff << with.last() - base.last();
    }
    std::printf("%s: peak without the report %.1f MB, with it %.1f MB, added %.1f MB (%.1f-%.1f)\n", qPrintable(name),
                median(base), median(with), median(diff), *std::min_element(diff.begin(), diff.end()),
                *std::max_element(diff.begin(), diff.end()));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    reports::SetReportTemplateFolder(QStringLiteral(VANTREL_REPORT_TEMPLATES));
    QString connection, memoryOf, probeOf, wholeOf;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--connection")) connection = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--memory")) memoryOf = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--memory-probe")) probeOf = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--whole")) wholeOf = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (connection.isEmpty()) {
        std::fprintf(stderr, "usage: VantrelBenchReports --connection \"Provider=...;\" [--rounds N] [--memory REPORT | --whole REPORT]\n");
        return 2;
    }
    try {
        if (!probeOf.isEmpty()) return probe(connection, probeOf);
        if (!memoryOf.isEmpty()) return memory(connection, memoryOf, rounds);
        if (!wholeOf.isEmpty()) return whole(connection, wholeOf, rounds);
        return compare(connection, rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
