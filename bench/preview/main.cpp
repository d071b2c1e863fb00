// Time to the first page of a PDF in the document preview, and what its render process costs.
// See README.md, "Document preview".
//
//   VantrelBenchPreview [--repeat 7] [--limit 10000]
//
// Three generated documents: a plain one of 3 pages, one of 100,000 pages, and one whose page tree
// holds itself (which only the time limit, --limit ms, ends). Each is shown --repeat times in a fresh
// preview; the time runs from showDocument() to the first page drawn in the view (or, for the last,
// the message on the screen), with the window's event loop running; the longest time the loop was
// held is measured with it. For comparison, the plain and the long document are also opened and their
// first page drawn in this process with the PDF engine, as the preview did before.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/preview/DocumentPreview.h"
#include "platform/preview/PdfPages.h"
#include "support/PdfFixtures.h"
#include "support/PreviewChecks.h"

using namespace vantrel;
using preview::DocumentPreview;

namespace {

struct Figures {
    std::vector<double> opened;     // ms: the render process has said how many pages
    std::vector<double> firstPage;  // ms
    std::vector<double> held;       // ms
    long renderKilobytes = 0;       // the render process's resident memory once the first page is drawn
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long residentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {  // a /proc file has no size: read it whole
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

Figures showInPreview(const QString& file, int repeat, int limitMs) {
    Figures figures;
    for (int i = 0; i < repeat; ++i) {
        DocumentPreview preview;
        preview.setTimeLimit(limitMs);
        preview.setRenderProgram(QStringLiteral(VANTREL_PREVIEW_RENDER));
        preview.resize(800, 1000);
        preview.show();
        if (!QTest::qWaitForWindowExposed(&preview)) return figures;
        test::LoopGaps gaps;
        QElapsedTimer clock;
        double opened = 0;
        QObject::connect(&preview, &DocumentPreview::viewChanged, [&](DocumentPreview::View view) {
            if (view != DocumentPreview::View::Opening) opened = clock.nsecsElapsed() / 1e6;
        });
        clock.start();
        preview.showDocument(file);
        if (!QTest::qWaitFor([&] { return preview.settled(); }, limitMs + 60000)) {
            std::fprintf(stderr, "%s never settled\n", qPrintable(file));
            return figures;
        }
        figures.firstPage.push_back(clock.nsecsElapsed() / 1e6);
        figures.opened.push_back(opened);
        figures.held.push_back(double(gaps.longest()));
        const QList<qint64> processes = test::RenderProcesses();
        if (!processes.isEmpty()) figures.renderKilobytes = residentKilobytes(processes.constFirst());
    }
    return figures;
}

std::vector<double> openInProcess(const QString& file, int repeat) {
    std::vector<double> times;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer clock;
        clock.start();
        QPdfDocument pdf;
        pdf.load(file);
        const QSizeF points = pdf.pagePointSize(0);
        pdf.render(0, QSize(784, int(784 * points.height() / points.width())));
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int repeat = 7;
    int limit = DocumentPreview::kTimeLimitMs;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--repeat")) repeat = qMax(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--limit")) limit = qMax(100, args[i + 1].toInt());
    }
    QTemporaryDir dir;
    struct Document {
        const char* name;
        QByteArray bytes;
        bool inProcess;
    };
    const std::vector<Document> documents{{"plain, 3 pages", test::PdfOfPages(3), true},
                                          {"100,000 pages", test::PdfOfPages(100000), true},
                                          {"page tree that holds itself", test::PdfWithSelfHoldingPageTree(), false}};
    std::printf("%-30s %12s %12s %12s %12s %14s %16s\n", "document", "opened", "first page", "min", "max", "loop held",
                "render process");
    for (const Document& document : documents) {
        const QString file = dir.filePath(QString::fromLatin1(document.name).replace(u' ', u'-') + QStringLiteral(".pdf"));
        if (!test::WriteBytes(file, document.bytes)) return 1;
        const Figures f = showInPreview(file, document.inProcess ? repeat : 1, limit);
        if (f.firstPage.empty()) return 1;
        std::printf("%-30s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %11.0f ms %13ld kB\n", document.name, median(f.opened),
                    median(f.firstPage),
                    *std::min_element(f.firstPage.begin(), f.firstPage.end()),
                    *std::max_element(f.firstPage.begin(), f.firstPage.end()), median(f.held), f.renderKilobytes);
        if (document.inProcess) {
            const std::vector<double> in = openInProcess(file, repeat);
            std::printf("%-30s %12s %9.1f ms %9.1f ms %9.1f ms   (in this process, holding it)\n", "", "", median(in),
                        *std::min_element(in.begin(), in.end()), *std::max_element(in.begin(), in.end()));
        }
    }
    return 0;
}
