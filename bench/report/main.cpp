// Time to the first page and peak memory of a report over a generated record set of many rows.
// See README.md, "Report engine".
//
//   VantrelBenchReport [--rows 1000000] [--stop data|first|all|pdf] [--repeat 5] [--measure-every-row 1]
//                      [--page-text 1]
//
// --stop data builds the record set only: the baseline for the peak memory of the other stops.
// first lays out and draws page 1; all lays out every page and draws the last; pdf writes the whole
// report to a PDF file in the temporary folder. --measure-every-row 1 lays out as the engine did before
// it remembered the heights of the wrapped values it had measured: every value measured again.
// --page-text 1 also collects the first page's text, as the viewer does for a screen reader.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/report/Layout.h"
#include "platform/report/Report.h"

using namespace vantrel;

namespace {

long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {  // a /proc file has no size: read it whole
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The placed-cases rows: fifty reinsurers of 20,000 rows each at a million rows, and every row's
// wrapped column (the comments) filled, as the largest report's are, from a few dozen texts of one
// to four lines.
db::Recordset generate(qsizetype rows) {
    const QStringList fields{"CaseID", "ContractNo", "Name", "DateDelivered", "PlacedDate",
                             "Amount", "Name", "Comments", "Underwriter"};
    QVector<QString> reinsurers, contacts, comments;
    for (int i = 0; i < 50; ++i) reinsurers << QStringLiteral("Reinsurer %1 Re").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 200; ++i) contacts << QStringLiteral("Contact %1").arg(i);
    const QStringList phrases{QStringLiteral("Standard rates"), QStringLiteral("flat extra of 2.50 per thousand for five years"),
                              QStringLiteral("reviewed after the second medical report"),
                              QStringLiteral("accepted the base at table 2 after the attending physician's statement"),
                              QStringLiteral("aviation exclusion"), QStringLiteral("declined the waiver benefit")};
    for (int i = 0; i < 36; ++i) {
        QString text = phrases.at(i % phrases.size());
        for (int more = 0; more < i / 9; ++more) text += QStringLiteral("; ") + phrases.at((i + more + 1) % phrases.size());
        comments << text + QStringLiteral(" (%1)").arg(i);
    }
    const QString underwriter = QStringLiteral("Dana Whitlow");
    // Written without a zone: a local time would look the zone up for every row.
    const QDateTime start(QDate(2020, 1, 1), QTime(9, 0), Qt::UTC);
    const QString iso = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    QVector<QVariant> cells;
    cells.reserve(rows * fields.size());
    for (qsizetype r = 0; r < rows; ++r) {
        const qint64 group = r * 50 / rows;
        const QDateTime delivered = start.addSecs(r * 97);
        cells << QVariant(static_cast<qlonglong>(r + 1)) << QVariant(QStringLiteral("AC-%1").arg(r + 1, 7, 10, QLatin1Char('0')))
              << QVariant(reinsurers.at(group)) << QVariant(delivered.toString(iso))
              << QVariant(delivered.addSecs(3600 * (r % 240)).toString(iso))
              << QVariant(QStringLiteral("%1.%2").arg(1000 + r % 900000).arg(r % 100, 2, 10, QLatin1Char('0')))
              << QVariant(contacts.at(r % 200)) << QVariant(comments.at(r * 7 % comments.size())) << QVariant(underwriter);
    }
    return db::Recordset::fromCells(fields, std::move(cells));
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.at(v.size() / 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qsizetype rows = 1000000;
    QString stop = QStringLiteral("first");
    int repeat = 5;
    bool measureEveryRow = false;
    bool pageText = false;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--rows")) rows = args.at(i + 1).toLongLong();
        else if (args.at(i) == QLatin1String("--stop")) stop = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--repeat")) repeat = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == QLatin1String("--measure-every-row")) measureEveryRow = args.at(i + 1).toInt() != 0;
        else if (args.at(i) == QLatin1String("--page-text")) pageText = args.at(i + 1).toInt() != 0;
    }

    QElapsedTimer clock;
    clock.start();
    const db::Recordset records = generate(rows);
    std::printf("record set of %lld rows built in %.0f ms; peak resident memory %.1f MB\n",
                static_cast<long long>(records.recordCount()), double(clock.elapsed()), peakKilobytes() / 1024.0);
    if (stop == QLatin1String("data")) return 0;

    auto report = std::make_shared<report::Report>(report::ReportTemplate::fromFile(QStringLiteral(VANTREL_REPORT_TEMPLATE)));
    report->setDataSource(records);

    // Time to the first page: from the filled report to page 1 drawn as the viewer draws it at 100 per cent.
    std::vector<double> first;
    for (int i = 0; i < repeat; ++i) {
        clock.restart();
        report::ReportLayout layout(report);
        layout.setRememberHeights(!measureEveryRow);
        const QImage page = layout.renderPage(0, 96);
        const QString text = pageText ? layout.pageText(0) : QString();
        first.push_back(clock.nsecsElapsed() / 1e6);
        if (page.isNull() || (pageText && text.isEmpty())) return 1;
    }
    std::printf("first page: median %.2f ms of %d (min %.2f, max %.2f); peak resident memory %.1f MB\n", median(first),
                repeat, *std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()),
                peakKilobytes() / 1024.0);
    if (stop == QLatin1String("first")) return 0;

    report::ReportLayout layout(report);
    layout.setRememberHeights(!measureEveryRow);
    clock.restart();
    layout.layoutAll();
    const double all = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QImage last = layout.renderPage(layout.pageCount() - 1, 96);
    std::printf("all %d pages laid out in %.0f ms (%.1f us a page), last page drawn in %.2f ms; peak resident memory %.1f MB\n",
                layout.pageCount(), all, all * 1000 / layout.pageCount(), clock.nsecsElapsed() / 1e6,
                peakKilobytes() / 1024.0);
    if (stop == QLatin1String("all") || last.isNull()) return last.isNull() ? 1 : 0;

    const QString path = QDir::temp().filePath(QStringLiteral("vantrel-bench-report.pdf"));
    clock.restart();
    if (!layout.exportPdf(path)) return 1;
    std::printf("PDF of %d pages written in %.0f ms (%.1f MB); peak resident memory %.1f MB\n", layout.pageCount(),
                double(clock.elapsed()), QFile(path).size() / 1048576.0, peakKilobytes() / 1024.0);
    QFile::remove(path);
    return 0;
}
