// What the document preview costs the user: PDFs, pictures and TIFF pages shown through the render
// process, each against an in-process twin that draws the same page. See README.md, "Document preview".
//
//   VantrelBenchPreview [--repeat 7] [--limit 10000] [--only pdf|pictures|pages|ahead|hostile]
//
// pdf: three generated PDFs (3 pages, 100,000 pages, a page tree that holds itself, which only the
// time limit, --limit ms, ends), each shown --repeat times in a fresh preview: time from
// showDocument() to the first page drawn (or the message), the longest hold of the window's event
// loop, the render process's memory; the twin opens and draws the first page in this process.
// pictures: large pictures and a TIFF of 20,000 pages in the case window's preview size; the twin
// reads the same page at the same size in this process, as the render process does.
// pages: pages 2 to 20 of a PDF in a 1600 by 1000 window, against the twin drawing the same pages.
// ahead: the first page of a plain PDF in a preview whose render process was started ahead, to the
// page in the window and to it painted; the twin draws it as the render process does and paints it.
// hostile: files that would take a reader gigabytes (a progressive JPEG declaring a huge size, a PNG
// of many compressed text chunks, a TIFF page in one huge tile), beside an ordinary photo: the
// render program run on each from a small process of its own (its high-water mark, the time from the
// request to its answer; killed past 3 GB or at 30 s), and the same file in the case window's
// preview (the time to what is shown, the longest hold of the loop), unless the process was killed.
// The paired measures run in rounds, the twin first in every other round.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <tuple>
#include <vector>

#include "platform/preview/DocumentPreview.h"
#include "platform/preview/ImageView.h"
#include "platform/preview/PdfPages.h"
#include "platform/preview/PictureFile.h"
#include "support/PdfFixtures.h"
#include "support/PictureFixtures.h"
#include "support/PreviewChecks.h"
#include "support/RenderProcessRun.h"

using namespace vantrel;
using preview::DocumentPreview;

namespace {

int g_limit = DocumentPreview::kTimeLimitMs;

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
double lowest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double highest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

double msSince(const QElapsedTimer& clock) { return clock.nsecsElapsed() / 1e6; }

long residentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {  // a /proc file has no size: read it whole
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Runs the event loop as the program does until what is shown has come: QTest's waiting sleeps
// between its passes, which would add to every step.
bool waitSettled(DocumentPreview& preview) {
    if (preview.settled()) return true;
    QEventLoop loop;
    const auto check = [&] {
        if (preview.settled()) loop.quit();
    };
    QObject::connect(&preview, &DocumentPreview::viewChanged, &loop, check, Qt::QueuedConnection);
    QObject::connect(&preview, &DocumentPreview::pdfPageDrawn, &loop, check, Qt::QueuedConnection);
    QObject::connect(&preview, &DocumentPreview::imagePageShown, &loop, check, Qt::QueuedConnection);
    QTimer::singleShot(g_limit + 60000, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

// The render process started ahead is there, and has had the time to open what it opens first.
void waitForSpare() {
    if (!QTest::qWaitFor([] { return DocumentPreview::spareRenderProcess() != 0; }, 5000)) {
        std::fprintf(stderr, "no render process was started ahead\n");
    }
    QTest::qWait(400);
}

bool waitDrawn(DocumentPreview& preview, int page) {
    if (preview.pdfPages()->drawnPages().contains(page)) return true;
    QEventLoop loop;
    QObject::connect(&preview, &DocumentPreview::pdfPageDrawn, &loop, [&](int drawn) {
        if (drawn == page) loop.quit();
    });
    QTimer::singleShot(g_limit + 60000, &loop, [&] { loop.exit(1); });
    return loop.exec() == 0;
}

// A fresh preview of this size, shown, with its render process started ahead and warm.
std::unique_ptr<DocumentPreview> newPreview(QSize size) {
    auto preview = std::make_unique<DocumentPreview>();
    preview->setTimeLimit(g_limit);
    preview->setRenderProgram(QStringLiteral(VANTREL_PREVIEW_RENDER));
    preview->resize(size);
    preview->show();
    if (!QTest::qWaitForWindowExposed(preview.get())) return nullptr;
    waitForSpare();
    return preview;
}

// The time from showDocument() to what is shown, in a preview that has its next render process
// started ahead and warm; the window's longest hold meanwhile into held.
double timedShow(DocumentPreview& preview, const QString& file, double& held) {
    preview.clear();
    waitForSpare();
    test::LoopGaps gaps;
    QElapsedTimer clock;
    clock.start();
    preview.showDocument(file);
    if (!waitSettled(preview)) return -1.0;
    const double took = msSince(clock);
    held = double(gaps.longest());
    return took;
}

// --- pdf: the first page of three documents ---

Figures showInPreview(const QString& file, int repeat) {
    Figures figures;
    for (int i = 0; i < repeat; ++i) {
        const auto preview = newPreview(QSize(800, 1000));
        if (!preview) return figures;
        test::LoopGaps gaps;
        QElapsedTimer clock;
        double opened = 0;
        QObject::connect(preview.get(), &DocumentPreview::viewChanged, [&](DocumentPreview::View view) {
            if (view != DocumentPreview::View::Opening) opened = msSince(clock);
        });
        clock.start();
        preview->showDocument(file);
        if (!waitSettled(*preview)) {
            std::fprintf(stderr, "%s never settled\n", qPrintable(file));
            return figures;
        }
        figures.firstPage.push_back(msSince(clock));
        figures.opened.push_back(opened);
        figures.held.push_back(double(gaps.longest()));
        const QList<qint64> processes = test::DocumentProcesses();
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
        times.push_back(msSince(clock));
    }
    return times;
}

void benchPdf(const QTemporaryDir& dir, int repeat) {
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
        if (!test::WriteBytes(file, document.bytes)) return;
        const Figures f = showInPreview(file, document.inProcess ? repeat : 1);
        if (f.firstPage.empty()) return;
        std::printf("%-30s %9.1f ms %9.1f ms %9.1f ms %9.1f ms %11.0f ms %13ld kB\n", document.name, median(f.opened),
                    median(f.firstPage), lowest(f.firstPage), highest(f.firstPage), median(f.held), f.renderKilobytes);
        if (document.inProcess) {
            const std::vector<double> in = openInProcess(file, repeat);
            std::printf("%-30s %12s %9.1f ms %9.1f ms %9.1f ms   (in this process, holding it)\n", "", "", median(in),
                        lowest(in), highest(in));
        }
    }
}

// --- paired rounds ---

struct Pair {
    std::vector<double> preview, twin, held;
};

// Rounds of the preview's measure and the twin's, the twin first in every other round.
Pair pairedRounds(int rounds, const std::function<double(double& held)>& inPreview, const std::function<double()>& twin) {
    Pair pair;
    for (int round = 0; round < rounds; ++round) {
        double held = 0;
        if (round % 2) pair.twin.push_back(twin());
        pair.preview.push_back(inPreview(held));
        if (!(round % 2)) pair.twin.push_back(twin());
        pair.held.push_back(held);
    }
    return pair;
}

void printPair(const char* what, const Pair& pair) {
    std::vector<double> ratios;
    for (size_t i = 0; i < pair.preview.size() && i < pair.twin.size(); ++i) ratios.push_back(pair.preview[i] / qMax(1e-6, pair.twin[i]));
    std::printf("%-52s %8.1f ms (%.1f-%.1f) %8.1f ms (%.1f-%.1f)  %5.2fx (%.2f-%.2f) %7.0f ms\n", what, median(pair.preview),
                lowest(pair.preview), highest(pair.preview), median(pair.twin), lowest(pair.twin), highest(pair.twin),
                median(pair.preview) / qMax(1e-6, median(pair.twin)), lowest(ratios), highest(ratios), highest(pair.held));
}

void printPairHeader() {
    std::printf("%-52s %24s %24s %22s %10s\n", "", "preview (range)", "in-process twin (range)", "ratio (rounds)",
                "loop held");
}

// --- pictures ---

// The width of the picture page shown: the twin reads its page at that width.
int shownWidth(DocumentPreview& preview) {
    const auto* view = preview.findChild<preview::ImageView*>(QStringLiteral("imageView"));
    return view ? view->picture().width() : 0;
}

// The size of the case window's preview (5595 by 3330 twips).
constexpr QSize kPictureView(373, 222);

void benchPictures(const QTemporaryDir& dir, int rounds) {
    struct Picture {
        const char* name;
        QString file;
    };
    std::vector<Picture> pictures;
    const auto drawn = [&](const char* name, const QString& fileName, QSize size, const char* format, bool progressive) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(250, 250, 245));
        {
            QPainter painter(&image);
            // Lines of "text" and a photo-like block, so that the file is of a usual size.
            painter.setPen(QPen(Qt::black, qMax(2, size.width() / 1000)));
            for (int y = size.height() / 20; y < size.height() * 9 / 10; y += qMax(8, size.height() / 90)) {
                painter.drawLine(size.width() / 12, y, size.width() * 11 / 12, y);
            }
            QLinearGradient gradient(0, 0, size.width(), size.height());
            gradient.setColorAt(0, QColor(20, 90, 160));
            gradient.setColorAt(1, QColor(200, 120, 40));
            painter.fillRect(QRect(size.width() / 2, size.height() / 8, size.width() / 3, size.height() / 4), gradient);
        }
        const QString file = dir.filePath(fileName);
        QImageWriter writer(file, format);
        writer.setProgressiveScanWrite(progressive);
        if (writer.write(image)) pictures.push_back({name, file});
    };
    drawn("letter scan 5100x6600 JPEG", "scan.jpg", QSize(5100, 6600), "jpeg", false);
    drawn("48-megapixel photo 8000x6000 JPEG", "photo.jpg", QSize(8000, 6000), "jpeg", false);
    const QString paeth = dir.filePath(QStringLiteral("paeth.png"));
    if (test::WriteLargePng(paeth, {.width = 5790, .height = 5790, .rest = qRgb(0, 139, 139), .paeth = true})) pictures.push_back({"5790x5790 PNG, every row Paeth", paeth});
    drawn("progressive 5790x5790 JPEG", "progressive.jpg", QSize(5790, 5790), "jpeg", true);
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    if (test::WriteLargePng(bomb, {.width = 5600, .height = 5600, .rest = qRgb(0, 139, 139)})) pictures.push_back({"5600x5600 PNG (125 MB whole)", bomb});
    drawn("ordinary 5600x5600 JPEG", "ordinary.jpg", QSize(5600, 5600), "jpeg", false);
    // Read a band at a time: an interlaced PNG, one of 16 bits a sample, a TIFF page in strips and in tiles.
    const QString interlaced = dir.filePath(QStringLiteral("interlaced.png"));
    if (test::WriteLargePng(interlaced, {.width = 6000, .height = 4000, .rest = qRgba(0, 139, 139, 255), .top = qRgba(200, 40, 40, 128),
                                         .topRows = 800, .alpha = true, .interlaced = true})) {
        pictures.push_back({"interlaced 6000x4000 RGBA PNG", interlaced});
    }
    const QString deep = dir.filePath(QStringLiteral("deep.png"));
    if (test::WriteLargePng(deep, {.width = 11700, .height = 11700, .rest = qRgb(200, 40, 40), .top = qRgb(30, 30, 160),
                                   .topRows = 2340, .depth = 16})) {
        pictures.push_back({"11700x11700 PNG, 16 bits a sample", deep});
    }
    for (const auto& [name, file, layout] : {std::tuple{"12000x9000 TIFF page in strips", "strips.tif", test::TiffLayout::Strips},
                                             std::tuple{"12000x9000 TIFF page in one strip", "one-strip.tif", test::TiffLayout::OneStrip},
                                             std::tuple{"12000x9000 TIFF page in tiles", "tiles.tif", test::TiffLayout::Tiles}}) {
        const QString tiff = dir.filePath(QLatin1String(file));
        if (test::WriteLargeTiff(tiff, 12000, 9000, qRgb(30, 30, 160), 1800, qRgb(200, 40, 40), layout)) pictures.push_back({name, tiff});
    }

    printPairHeader();
    for (const Picture& picture : pictures) {
        const auto preview = newPreview(kPictureView);
        if (!preview) return;
        int width = 0;
        qint64 peak = 0;
        const Pair pair = pairedRounds(
            rounds,
            [&](double& held) {
                const double took = timedShow(*preview, picture.file, held);
                width = shownWidth(*preview);
                peak = qMax(peak, test::DocumentProcessPeakMemory());
                return took;
            },
            [&] {
                QElapsedTimer clock;
                clock.start();
                preview::PictureFile file;
                if (!file.open(picture.file)) return -1.0;
                const QImage page = file.readPage(0, qMax(1, width));
                QPixmap::fromImage(page);
                return msSince(clock);
            });
        const qint64 bytes = QFileInfo(picture.file).size();
        // With the most memory the render process took (its high-water mark) in any round.
        printPair(qPrintable(QStringLiteral("%1 (%2 KB), %3 MB").arg(QLatin1String(picture.name)).arg(bytes / 1024).arg(peak >> 20)),
                  pair);
    }

    // A TIFF of 20,000 small pages: opening it, each Next, and its last page.
    const QString tiff = dir.filePath(QStringLiteral("pages.tif"));
    constexpr int kPages = 20000;
    if (!test::WriteManyPageTiff(tiff, kPages)) return;
    const auto preview = newPreview(kPictureView);
    if (!preview) return;
    preview::PictureFile twinFile;
    const auto timedTurn = [&](int page, double& held) {
        test::LoopGaps gaps;
        QElapsedTimer clock;
        clock.start();
        preview->showImagePage(page);
        if (!waitSettled(*preview)) return -1.0;
        held = double(gaps.longest());
        return msSince(clock);
    };
    printPair("TIFF of 20,000 pages: open",
              pairedRounds(
                  rounds,
                  [&](double& held) { return timedShow(*preview, tiff, held); },
                  [&] {
                      QElapsedTimer clock;
                      clock.start();
                      twinFile = preview::PictureFile();
                      twinFile.open(tiff);
                      twinFile.readPage(0, kPictureView.width());
                      return msSince(clock);
                  }));
    int next = 0;
    int twinNext = 0;
    printPair("TIFF of 20,000 pages: Next",
              pairedRounds(
                  rounds, [&](double& held) { return timedTurn(++next, held); },
                  [&] {
                      QElapsedTimer clock;
                      clock.start();
                      twinFile.readPage(++twinNext, kPictureView.width());
                      return msSince(clock);
                  }));
    printPair("TIFF of 20,000 pages: the last page",
              pairedRounds(
                  rounds,
                  [&](double& held) {
                      double ignored = 0;
                      timedTurn(1, ignored);
                      return timedTurn(kPages - 1, held);
                  },
                  [&] {
                      QElapsedTimer clock;
                      clock.start();
                      twinFile.readPage(kPages - 1, kPictureView.width());
                      return msSince(clock);
                  }));
}

// --- pages: a large window ---

void benchLargeWindowPages(const QTemporaryDir& dir, int rounds) {
    const QString file = dir.filePath(QStringLiteral("twenty.pdf"));
    if (!test::WriteBytes(file, test::PdfOfPages(20))) return;
    QPdfDocument twin;
    twin.load(file);
    printPairHeader();
    const auto preview = newPreview(QSize(1600, 1000));
    if (!preview) return;
    int width = 0;
    const Pair pair = pairedRounds(
        rounds,
        [&](double& held) {
            preview->clear();
            waitForSpare();
            preview->showDocument(file);
            if (!waitSettled(*preview)) return -1.0;
            preview::PdfPagesView* view = preview->pdfPages();
            width = view->viewport()->width() - 16;
            test::LoopGaps gaps;
            QElapsedTimer clock;
            clock.start();
            for (int page = 1; page < 20; ++page) {
                view->scrollToPage(page);
                if (!waitDrawn(*preview, page)) return -1.0;
            }
            held = double(gaps.longest());
            return msSince(clock) / 19;
        },
        [&] {
            QElapsedTimer clock;
            clock.start();
            for (int page = 1; page < 20; ++page) {
                const QSizeF points = twin.pagePointSize(page);
                QImage picture = twin.render(page, preview::FitPicture(points, width));
                preview::OnWhitePaper(picture);
            }
            return msSince(clock) / 19;
        });
    printPair("a page of 2-20, window 1600x1000", pair);
}

// --- ahead: the first page with the process started ahead ---

// The twin's page, painted as the preview paints its pages: on the view's dark ground, at the margin.
class TwinPage final : public QWidget {
public:
    QImage page;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(8, 8, page);
    }
};

// Each round gives two figures on each side: the page's pixels in the window, and the page painted.
void benchAhead(const QTemporaryDir& dir, int rounds) {
    const QString file = dir.filePath(QStringLiteral("plain.pdf"));
    if (!test::WriteBytes(file, test::PdfOfPages(3))) return;
    // The twin keeps its memory from page to page, as the render process does.
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    printPairHeader();
    const auto preview = newPreview(QSize(800, 1000));
    if (!preview) return;
    preview::PdfPagesView* view = preview->pdfPages();

    // The preview: from showDocument() to its first page in the window (the render process's
    // answer read, the page's memory mapped), then painted.
    const auto inPreview = [&](double& drawn, double& painted, double& held) {
        preview->clear();
        waitForSpare();
        drawn = painted = -1;
        QEventLoop loop;
        QElapsedTimer clock;
        QObject::connect(preview.get(), &DocumentPreview::pdfPageDrawn, &loop, [&](int page) {
            if (page != 0 || drawn >= 0) return;
            drawn = msSince(clock);
            view->viewport()->repaint();
            painted = msSince(clock);
            loop.quit();
        });
        QObject::connect(preview.get(), &DocumentPreview::viewChanged, &loop, [&](DocumentPreview::View shown) {
            if (shown == DocumentPreview::View::File || shown == DocumentPreview::View::Message) loop.exit(1);
        });
        QTimer::singleShot(g_limit + 60000, &loop, [&] { loop.exit(1); });
        test::LoopGaps gaps;
        clock.start();
        preview->showDocument(file);
        loop.exec();
        held = double(gaps.longest());
    };
    // The twin: the same file opened and its first page drawn at the same width the way the render
    // process draws it (the engine's picture laid on white in one pass into memory drawn in
    // before), then painted in a widget as large as the preview's pages.
    TwinPage twinPage;
    twinPage.setBackgroundRole(QPalette::Dark);
    twinPage.setAutoFillBackground(true);
    const auto inTwin = [&](double& drawn, double& painted) {
        waitForSpare();  // the machine as the preview finds it
        QElapsedTimer clock;
        clock.start();
        QPdfDocument pdf;
        pdf.load(file);
        const QSize size = preview::FitPicture(pdf.pagePointSize(0), qMax(1, view->viewport()->width() - 16));
        if (twinPage.page.size() != size) twinPage.page = QImage(size, QImage::Format_RGB32);
        const QImage picture = pdf.render(0, size);
        QPainter painter(&twinPage.page);
        painter.fillRect(twinPage.page.rect(), Qt::white);
        painter.drawImage(0, 0, picture);
        painter.end();
        drawn = msSince(clock);
        twinPage.repaint();
        painted = msSince(clock);
    };

    // A round of each, untimed: the preview lays out, the twin's widget is shown at its size.
    double drawn = 0, painted = 0, held = 0;
    inPreview(drawn, painted, held);
    twinPage.resize(view->viewport()->size());
    twinPage.show();
    if (!QTest::qWaitForWindowExposed(&twinPage)) return;
    inTwin(drawn, painted);

    Pair inWindow, shown;
    for (int round = 0; round < rounds; ++round) {
        double twinDrawn = 0, twinPainted = 0;
        if (round % 2) inTwin(twinDrawn, twinPainted);
        inPreview(drawn, painted, held);
        if (!(round % 2)) inTwin(twinDrawn, twinPainted);
        if (drawn < 0) {
            std::fprintf(stderr, "the first page never came\n");
            return;
        }
        inWindow.preview.push_back(drawn);
        inWindow.twin.push_back(twinDrawn);
        inWindow.held.push_back(held);
        shown.preview.push_back(painted);
        shown.twin.push_back(twinPainted);
        shown.held.push_back(held);
    }
    printPair("first page, started ahead: in the window", inWindow);
    printPair("first page, started ahead: painted", shown);
}

// --- hostile: files that would take a reader gigabytes ---

void benchHostile(const QTemporaryDir& dir, int rounds) {
    struct File {
        const char* name;
        QString file;
    };
    std::vector<File> files;
    const auto bytes = [&](const char* name, const char* fileName, const QByteArray& content) {
        const QString file = dir.filePath(QLatin1String(fileName));
        if (test::WriteBytes(file, content)) files.push_back({name, file});
    };
    const QString ordinary = dir.filePath(QStringLiteral("hostile-ordinary.jpg"));
    if (test::WriteOrdinaryPhoto(ordinary, false)) files.push_back({"ordinary 6000x4000 JPEG", ordinary});
    bytes("progressive JPEG 65,500x65,500, grey", "huge-progressive.jpg", test::ProgressiveJpegOfSize(65500, 65500, true));
    bytes("progressive JPEG 20,000x20,000, colour", "large-progressive.jpg", test::ProgressiveJpegOfSize(20000, 20000, false));
    const QString texts = dir.filePath(QStringLiteral("texts.png"));
    if (test::WritePngWithTextChunks(texts, 300)) files.push_back({"64x64 PNG, 300 compressed text chunks", texts});
    const QString tile = dir.filePath(QStringLiteral("one-tile.tif"));
    if (test::WriteOneTileTiff(tile, 16384, qRgb(30, 120, 200))) files.push_back({"TIFF, one deflated 16384x16384 tile", tile});

    constexpr qint64 kCeiling = qint64(3) << 30;
    std::printf("%-40s %9s %22s %10s %30s %10s %s\n", "file", "size", "render process: answer", "at most", "in the preview: shown", "loop held",
                "answer");
    for (const File& file : files) {
        std::vector<double> answered;
        qint64 peak = 0;
        bool killed = false;
        QByteArray answer;
        for (int round = 0; round < rounds && !killed; ++round) {
            const test::RenderRun run = test::RunRenderProcess(QStringLiteral(VANTREL_PEAK_OF_CHILD), QStringLiteral(VANTREL_PREVIEW_RENDER),
                                                               "picture", file.file, kPictureView.width(), kCeiling);
            killed = run.killed;
            peak = qMax(peak, run.peakBytes);
            answer = !killed ? run.answer() : run.peakBytes > kCeiling ? QByteArray("killed past 3 GB") : QByteArray("killed at 30 s");
            if (!killed) answered.push_back(run.ms);
        }
        std::vector<double> shown;
        std::vector<double> held;
        QString view;
        if (!killed) {
            const auto preview = newPreview(kPictureView);
            if (!preview) return;
            for (int round = 0; round < rounds; ++round) {
                double hold = 0;
                shown.push_back(timedShow(*preview, file.file, hold));
                held.push_back(hold);
            }
            view = QVariant::fromValue(preview->view()).toString();
        }
        const qint64 length = QFileInfo(file.file).size();
        const QString size = length < 10240 ? QStringLiteral("%1 B").arg(length) : QStringLiteral("%1 KB").arg(length / 1024);
        const QString inPreview = killed ? QStringLiteral("not tried")
                                         : QStringLiteral("%1 ms (%2-%3) %4").arg(median(shown), 0, 'f', 1).arg(lowest(shown), 0, 'f', 1).arg(highest(shown), 0, 'f', 1).arg(view);
        std::printf("%-40s %9s %13.1f ms %9lld MB %30s %7.0f ms %s\n", file.name, qPrintable(size), killed ? -1.0 : median(answered),
                    peak >> 20, qPrintable(inPreview), highest(held), answer.constData());
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int repeat = 7;
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--repeat")) repeat = qMax(1, args[i + 1].toInt());
        if (args[i] == QLatin1String("--limit")) g_limit = qMax(100, args[i + 1].toInt());
        if (args[i] == QLatin1String("--only")) only = args[i + 1];
    }
    QTemporaryDir dir;
    if (only.isEmpty() || only == QLatin1String("pdf")) benchPdf(dir, repeat);
    if (only.isEmpty() || only == QLatin1String("ahead")) benchAhead(dir, repeat);
    if (only.isEmpty() || only == QLatin1String("pages")) benchLargeWindowPages(dir, repeat);
    if (only.isEmpty() || only == QLatin1String("pictures")) benchPictures(dir, repeat);
    if (only.isEmpty() || only == QLatin1String("hostile")) benchHostile(dir, qMin(repeat, 3));
    return 0;
}
