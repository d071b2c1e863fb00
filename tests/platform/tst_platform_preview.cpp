#include <QApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <memory>
#include <utility>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include "support/Controls.h"
#include "platform/os/Clock.h"
#include "platform/os/DesktopOpener.h"
#include "platform/preview/DocumentFile.h"
#include "platform/preview/DocumentPreview.h"
#include "platform/preview/ImageView.h"
#include "platform/preview/NoNewProcesses.h"
#include "platform/preview/PdfPages.h"
#include "platform/preview/RenderProtocol.h"
#include "support/PdfFixtures.h"
#include "support/PictureFixtures.h"
#include "support/PreviewChecks.h"

using namespace vantrel;
using preview::DocumentPreview;
using View = DocumentPreview::View;
using os::Runnable;

Q_DECLARE_METATYPE(View)
Q_DECLARE_METATYPE(Runnable)

namespace {

// Under the address sanitizer the process's growth is not the window's: its quarantine keeps freed
// blocks and its shadow grows with every block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGrowthIsTheWindows = false;
#else
constexpr bool kGrowthIsTheWindows = true;
#endif

// Long enough for any sound document on a loaded machine, short enough to keep the tests quick.
constexpr int kTestTimeLimitMs = 4000;
// How long a test waits for what a time limit brings.
constexpr int kWaitMs = 30000;

QString shownTexts(const DocumentPreview& preview) {
    QString shown;
    for (const QLabel* label : preview.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&preview)) shown += label->text() + u'\n';
    }
    return shown;
}

// How long the window's thread was held at most while a document was shown and drawn.
qint64 longestHold(DocumentPreview& preview, const QString& file) {
    test::LoopGaps gaps;
    QTest::qWait(20);
    preview.showDocument(file);
    if (!QTest::qWaitFor([&] { return preview.settled(); }, kWaitMs)) return -1;
    QTest::qWait(100);  // and painted
    return gaps.longest();
}

// Waits for the preview to settle through the event loop itself, woken by what it waits for:
// QTest's waiting sleeps 10 ms between passes, longer than a page turn costs.
bool settledPromptly(const DocumentPreview& preview) {
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(1);
    while (!preview.settled()) {
        if (clock.elapsed() > kWaitMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The longest hold of an ordinary PDF and an ordinary picture: what a document that is no trouble costs.
qint64 ordinaryHold(DocumentPreview& preview, const QString& pdf, const QString& picture) {
    qint64 ordinary = 0;
    for (int round = 0; round < 2; ++round) {
        ordinary = qMax(ordinary, longestHold(preview, pdf));
        ordinary = qMax(ordinary, longestHold(preview, picture));
    }
    return ordinary;
}

// Within a few times what an ordinary document holds the window: never a fixed time, which load can break.
qint64 holdBound(qint64 ordinary) { return qMax<qint64>(150, 4 * ordinary); }

// While flipping is set, a name that is now a file, now a pipe whose reader is let go a second after
// it waits: a file on a share that hangs, swapped under whoever looks at it.
class FlippingName {
public:
    FlippingName(const QString& name, const QString& file, const QByteArray& fifo, bool flipping)
        : flipping(flipping), name_(QFile::encodeName(name)), file_(QFile::encodeName(file)), fifo_(fifo) {
        swapper_ = std::thread([this] {
            const QByteArray next = name_ + ".next";
            for (bool pipe = false; !stop_; pipe = !pipe) {
                if (!this->flipping) {
                    ::usleep(1000);
                    continue;
                }
                ::link(pipe ? fifo_.constData() : file_.constData(), next.constData());
                ::rename(next.constData(), name_.constData());
                ::usleep(100);
            }
        });
        share_ = std::thread([this] {
            while (!stop_) {
                for (int i = 0; i < 20 && !stop_; ++i) ::usleep(50'000);
                const int fd = ::open(fifo_.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
        });
    }
    ~FlippingName() {
        stop_ = true;
        swapper_.join();
        share_.join();
    }
    std::atomic<bool> flipping;

private:
    const QByteArray name_, file_, fifo_;
    std::atomic<bool> stop_ = false;
    std::thread swapper_, share_;
};

// The most of one render process's page memory mapped in this process, in bytes.
qint64 mappedPageMemory() {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    qint64 most = 0;
    bool pages = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {  // a /proc file has no size: read it whole
        // A mapping's first line starts with its address range; its figures follow, one a line.
        if (line.left(line.indexOf(' ')).contains('-')) pages = line.contains("memfd:VantrelPreviewPage");
        if (pages && line.startsWith("Rss:")) most = qMax(most, line.mid(4).trimmed().split(' ').first().toLongLong() * 1024);
    }
    return most;
}

// A stand-in for the render program, in this folder; empty when it cannot be written.
QString writeStandIn(const QTemporaryDir& here, const QByteArray& script) {
    const QString stand = here.filePath(QStringLiteral("VantrelPreviewRender"));
    if (!test::WriteBytes(stand, script) || !QFile::setPermissions(stand, QFile::ReadOwner | QFile::ExeOwner)) return {};
    return stand;
}

QByteArray zipBytes() { return QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(200, '\0') + "word/document.xml"; }

// The longest hold of the window's thread while pages 2 to 12 of a PDF are scrolled to one after
// another in a preview of this size, each as soon as the one before is drawn; -1 if a page never came.
qint64 pagingHold(const QString& file, QSize size) {
    DocumentPreview preview;
    preview.setTimeLimit(kWaitMs);
    preview.resize(size);
    preview.show();
    if (!QTest::qWaitForWindowExposed(&preview)) return -1;
    preview.showDocument(file);
    if (!QTest::qWaitFor([&] { return preview.settled(); }, kWaitMs)) return -1;
    preview::PdfPagesView* view = preview.pdfPages();
    test::LoopGaps gaps;
    for (int page = 1; page <= 11; ++page) {
        // Waited for by the event loop itself, as the program runs: QTest's waiting sleeps between passes.
        QEventLoop loop;
        QObject::connect(&preview, &DocumentPreview::pdfPageDrawn, &loop, [&](int drawn) {
            if (drawn == page) loop.quit();
        });
        QTimer::singleShot(kWaitMs, &loop, [&] { loop.exit(1); });
        view->scrollToPage(page);
        if (!view->drawnPages().contains(page) && loop.exec() != 0) return -1;
    }
    QTest::qWait(50);  // and painted
    return gaps.longest();
}

}  // namespace

class TestPlatformPreview : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes, bool executable = false) const {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(name));
        file.close();
        if (executable) file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return file.fileName();
    }

    void writePdf(const QString& name, int pages) const {
        QPdfWriter writer(path(name));
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) writer.newPage();
            painter.drawText(QPointF(200, 400), QStringLiteral("Page %1").arg(page));
        }
    }

    // Shows the preview, and what an ordinary PDF and an ordinary picture hold its window for; -1
    // when it is never shown.
    qint64 showOrdinary(DocumentPreview& preview) const {
        preview.setTimeLimit(kWaitMs);
        preview.resize(500, 400);
        preview.show();
        if (!QTest::qWaitForWindowExposed(&preview)) return -1;
        return ordinaryHold(preview, path(QStringLiteral("report.pdf")), path(QStringLiteral("photo.png")));
    }

    void writeImage(const QString& name, QSize size, const char* format) const {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(path(name), format)) qFatal("cannot write %s", qPrintable(name));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        writePdf(QStringLiteral("report.pdf"), 2);
        writePdf(QStringLiteral("letter.dat"), 1);
        writeImage(QStringLiteral("scan.tif"), QSize(64, 48), "tiff");
        writeImage(QStringLiteral("photo.png"), QSize(120, 80), "png");
        writeImage(QStringLiteral("picture.pdf"), QSize(30, 20), "png");
        write(QStringLiteral("notes.txt"), "Blood pressure 120/80\nCholesterol 5.2 mmol/l\n");
        write(QStringLiteral("readme.txt"), "Kept on a share that marks every file executable.\n", true);
        write(QStringLiteral("report.docx"), zipBytes());
        write(QStringLiteral("page.html"), "<html><body><script>alert(1)</script></body></html>");
        write(QStringLiteral("broken.pdf"), "%PDF-1.4\nnot a document at all\n");
        write(QStringLiteral("broken.png"), QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, '\x01'));
        QFile photo(path(QStringLiteral("photo.png")));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        const QByteArray photoBytes = photo.readAll();
        write(QStringLiteral("cut.png"), photoBytes.left(photoBytes.size() / 2));
        write(QStringLiteral("huge-nothing.png"), test::PngHeaderOnly(9'000'000) + photoBytes.right(12));
        QVERIFY(test::WriteLargeTiff(path(QStringLiteral("small-strips.tif")), 300, 200, qRgb(200, 30, 30), 100, qRgb(30, 30, 200),
                                     test::TiffLayout::Strips));
        QFile strips(path(QStringLiteral("small-strips.tif")));
        QVERIFY(strips.open(QIODevice::ReadOnly));
        write(QStringLiteral("strips-beyond.tif"), test::TiffWithTag(strips.readAll(), TIFFTAG_STRIPOFFSETS, 0x7fff0000));
        write(QStringLiteral("run.sh"), "#!/bin/sh\necho started\n");
        write(QStringLiteral("empty.txt"), QByteArray());
        write(QStringLiteral("launcher.desktop"), "[Desktop Entry]\nType=Application\nExec=xterm\n");
        QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
        QCOMPARE(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe"))).constData(), 0600), 0);
    }

    void showsEachKindOfFileOnItsPage_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("says");     // a text on the page shown
        QTest::addColumn<QSize>("pixmap");     // pictures: the size of the picture shown

        const QSize none;
        QTest::newRow("PDF") << "report.pdf" << View::Pdf << "pdfView" << "" << none;
        QTest::newRow("PDF by content") << "letter.dat" << View::Pdf << "pdfView" << "" << none;
        QTest::newRow("TIFF") << "scan.tif" << View::Image << "imagePage" << "" << QSize(64, 48);
        QTest::newRow("PNG") << "photo.png" << View::Image << "imagePage" << "" << QSize(120, 80);
        QTest::newRow("picture by content") << "picture.pdf" << View::Image << "imagePage" << "" << QSize(30, 20);
        QTest::newRow("text") << "notes.txt" << View::Text << "textPage" << "Cholesterol 5.2 mmol/l" << none;
        QTest::newRow("text with the executable bit")
            << "readme.txt" << View::Text << "textPage" << "marks every file executable" << none;
        QTest::newRow("office document")
            << "report.docx" << View::File << "filePage" << "This kind of file is not shown here. Open it with its program."
            << none;
        QTest::newRow("web page, not run")
            << "page.html" << View::File << "filePage" << "This kind of file is not shown here." << none;
        QTest::newRow("broken PDF") << "broken.pdf" << View::File << "filePage" << "This PDF cannot be shown here." << none;
        QTest::newRow("broken picture")
            << "broken.png" << View::File << "filePage" << "This document cannot be shown here. Open it with its program."
            << none;
        QTest::newRow("PNG cut in its data")
            << "cut.png" << View::File << "filePage" << "This document cannot be shown here. Open it with its program." << none;
        QTest::newRow("PNG of 9,000,000 a side and no data")
            << "huge-nothing.png" << View::File << "filePage" << "This document cannot be shown here. Open it with its program."
            << none;
        QTest::newRow("TIFF with its strips past its end")
            << "strips-beyond.tif" << View::File << "filePage" << "This document cannot be shown here. Open it with its program."
            << none;
        QTest::newRow("script") << "run.sh" << View::File << "filePage" << "It can start programs, so it is not opened."
                                << none;
        QTest::newRow("launcher") << "launcher.desktop" << View::File << "filePage"
                                  << "It can start programs, so it is not opened." << none;
        QTest::newRow("missing") << "gone.pdf" << View::Message << "messagePage" << "gone.pdf\" cannot be found." << none;
        QTest::newRow("folder") << "folder" << View::Message << "messagePage" << "folder\" is not a file." << none;
        QTest::newRow("pipe") << "pipe" << View::Message << "messagePage" << "pipe\" is not a file." << none;
        QTest::newRow("empty file") << "empty.txt" << View::Message << "messagePage" << "empty.txt\" is empty." << none;
    }

    void showsEachKindOfFileOnItsPage() {
        QFETCH(QString, name);
        QFETCH(View, view);
        QFETCH(QString, page);
        QFETCH(QString, says);
        QFETCH(QSize, pixmap);
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();

        preview.showDocument(path(name));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(preview.view(), view);
        QCOMPARE(test::Control<QStackedWidget>(preview, QStringLiteral("previewPages"))->currentWidget()->objectName(), page);
        QString shown = shownTexts(preview);
        shown += test::Control<QPlainTextEdit>(preview, QStringLiteral("textView"))->toPlainText();
        QVERIFY2(shown.contains(says), qPrintable(shown));
        if (pixmap.isValid()) {
            const auto* picture = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"));
            QCOMPARE(picture->picture().size(), pixmap);
            QCOMPARE(picture->shownSize(), pixmap);  // small pictures are not blown up
        }
        QVERIFY(opener.opened().isEmpty());  // nothing is handed on unasked
    }

    void pdfShowsEveryPageFromTheFirst() {
        writePdf(QStringLiteral("three.pdf"), 3);
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(path(QStringLiteral("three.pdf")));
        preview::PdfPagesView* view = test::Control<preview::PdfPagesView>(preview, QStringLiteral("pdfView"));
        QTRY_COMPARE_WITH_TIMEOUT(preview.view(), View::Pdf, kWaitMs);
        QCOMPARE(view->pageCount(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(view->drawnPages().contains(0), kWaitMs);
        view->scrollToPage(2);
        QCOMPARE(view->currentPage(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(view->drawnPages().contains(2), kWaitMs);

        preview.showDocument(path(QStringLiteral("report.pdf")));
        QTRY_COMPARE_WITH_TIMEOUT(preview.view(), View::Pdf, kWaitMs);
        QCOMPARE(view->pageCount(), 2);
        QCOMPARE(view->currentPage(), 0);

        preview.clear();
        QCOMPARE(preview.view(), View::Blank);
        QCOMPARE(view->pageCount(), 0);
    }

    // Pages are drawn as they come into view, and a drawn page is drawn like the document says.
    void pdfPagesAreDrawnAsTheyComeIntoView() {
        QVERIFY(test::WriteBytes(path(QStringLiteral("thousand.pdf")), test::PdfOfPages(1000)));
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(path(QStringLiteral("thousand.pdf")));
        preview::PdfPagesView* view = preview.pdfPages();
        QTRY_VERIFY_WITH_TIMEOUT(view->drawnPages().contains(0), kWaitMs);
        QCOMPARE(view->pageCount(), 1000);
        view->scrollToPage(700);
        QTRY_VERIFY_WITH_TIMEOUT(view->drawnPages().contains(700), kWaitMs);
        QTest::qWait(100);
        const QList<int> drawn = view->drawnPages();
        QVERIFY2(drawn.size() <= 4, qPrintable(QString::number(drawn.size())));
        // The page's blue block on white paper: the picture is the page.
        const QImage shot = view->viewport()->grab().toImage();
        const int x = shot.width() / 3;
        bool blue = false;
        bool white = false;
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            blue = blue || (c.blue() > 120 && c.red() < 40);
            white = white || (c.red() > 240 && c.green() > 240 && c.blue() > 240);
        }
        QVERIFY(blue);
        QVERIFY(white);
    }

    // Paging through a PDF in a large window holds the window's thread no longer than in a small one:
    // a page's pixels are shown where the render process drew them, not copied into new memory.
    void largeWindowPagesNeverHoldTheWindow() {
        const QString file = path(QStringLiteral("twenty.pdf"));
        QVERIFY(test::WriteBytes(file, test::PdfOfPages(20)));
        const qint64 small = pagingHold(file, QSize(400, 300));
        const qint64 large = pagingHold(file, QSize(1600, 1000));
        const qint64 smallAgain = pagingHold(file, QSize(400, 300));
        QVERIFY2(small >= 0 && large >= 0 && smallAgain >= 0, "a page never came");
        const qint64 ordinary = qMax(small, smallAgain);
        QVERIFY2(large <= qMax<qint64>(40, 4 * ordinary),
                 qPrintable(QStringLiteral("held %1 ms in a 1600 by 1000 window, %2 ms in a small one").arg(large).arg(ordinary)));
    }

    // Whatever a document holds, the window's thread is held no longer than by a plain document; the
    // document that cannot be shown in time says so, and the next one shows as ever.
    void hostileDocumentsNeverHoldTheWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("says");

        QVERIFY(test::WriteBytes(path(QStringLiteral("loop.pdf")), test::PdfWithSelfHoldingPageTree()));
        QVERIFY(test::WriteSparsePdf(path(QStringLiteral("hole.pdf")), qint64(2) << 30));
        QVERIFY(test::WriteBytes(path(QStringLiteral("hundred-thousand.pdf")), test::PdfOfPages(100000)));
        QVERIFY(test::WriteBytes(path(QStringLiteral("one-line.txt")), QByteArray(1 << 20, 'w')));
        QTest::newRow("page tree that holds itself") << "loop.pdf" << View::File << "This document cannot be shown here. Open it with its program.";
        QTest::newRow("2 GB hole after a PDF header") << "hole.pdf" << View::File << "cannot be shown here. Open it with its program.";
        QTest::newRow("100,000 pages") << "hundred-thousand.pdf" << View::Pdf << "";
        QTest::newRow("1 MB on one line") << "one-line.txt" << View::Text << "";
    }

    void hostileDocumentsNeverHoldTheWindow() {
        QFETCH(QString, name);
        QFETCH(View, view);
        QFETCH(QString, says);
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);
        {
            DocumentPreview preview;
            preview.setTimeLimit(kTestTimeLimitMs);
            preview.resize(500, 400);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            const qint64 plain = longestHold(preview, path(QStringLiteral("report.pdf")));
            QCOMPARE(preview.view(), View::Pdf);
            longestHold(preview, path(QStringLiteral("notes.txt")));

            const qint64 held = longestHold(preview, path(name));
            QVERIFY2(held >= 0, "the document never settled");
            const qint64 bound = qMax<qint64>(1000, 4 * plain);
            QVERIFY2(held < bound, qPrintable(QStringLiteral("held %1 ms, a plain PDF %2 ms").arg(held).arg(plain)));
            QCOMPARE(preview.view(), view);
            if (!says.isEmpty()) {
                QVERIFY2(shownTexts(preview).contains(says), qPrintable(shownTexts(preview)));
                QVERIFY(test::Control<QPushButton>(preview, QStringLiteral("cmdOpen"))->isEnabled());
            }
            if (view == View::Pdf) {
                preview::PdfPagesView* pages = preview.pdfPages();
                QCOMPARE(pages->pageCount(), 100000);
                pages->scrollToPage(99999);
                QTRY_VERIFY_WITH_TIMEOUT(pages->drawnPages().contains(99999), kWaitMs);
                QVERIFY(pages->drawnPages().size() <= 4);
            }
            if (view == View::Text) {
                QString shown = test::Control<QPlainTextEdit>(preview, QStringLiteral("textView"))->toPlainText();
                QCOMPARE(shown.remove(u'\n'), QString(1 << 20, u'w'));
            }

            QVERIFY(longestHold(preview, path(QStringLiteral("report.pdf"))) >= 0);
            QCOMPARE(preview.view(), View::Pdf);
            QCOMPARE(preview.pdfPages()->pageCount(), 2);
            QVERIFY(opener.opened().isEmpty());
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    // Pictures too large to read whole in the window are read scaled to the view in the render
    // process: shown, not refused, while the window answers as with an ordinary document; a PNG or a
    // TIFF page is read a band at a time, so that the process takes about the memory an ordinary
    // picture takes, however large it is.
    void largePicturesAreShownScaled_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QColor>("top");     // a tenth of the way down
        QTest::addColumn<QColor>("colour");  // at the picture's centre
        QTest::addColumn<bool>("banded");    // read a band at a time

        // 48 megapixels in one colour: about 150 KB on disk, 192 MB read whole.
        QVERIFY(test::WriteLargePng(path(QStringLiteral("photo-48mp.png")), {.width = 8000, .height = 6000, .rest = qRgb(0, 139, 139)}));
        // 16 bits a sample, 1.1 GB read whole: more than a picture may take.
        QVERIFY(test::WriteLargePng(path(QStringLiteral("deep.png")), {.width = 11700, .height = 11700, .rest = qRgb(200, 40, 40),
                                                                       .top = qRgb(30, 30, 160), .topRows = 2340, .depth = 16}));
        // Interlaced, half-transparent red over teal.
        QVERIFY(test::WriteLargePng(path(QStringLiteral("interlaced.png")),
                                    {.width = 6000, .height = 4000, .rest = qRgba(0, 139, 139, 255), .top = qRgba(200, 40, 40, 128),
                                     .topRows = 800, .alpha = true, .interlaced = true}));
        for (const auto& [file, layout] : {std::pair{"strips.tif", test::TiffLayout::Strips}, std::pair{"one-strip.tif", test::TiffLayout::OneStrip},
                                           std::pair{"tiles.tif", test::TiffLayout::Tiles}}) {
            QVERIFY(test::WriteLargeTiff(path(QLatin1String(file)), 12000, 9000, qRgb(30, 30, 160), 1800, qRgb(200, 40, 40), layout));
        }
        QImage photo(5000, 3500, QImage::Format_RGB32);
        photo.fill(QColor(200, 40, 40));
        {
            QPainter painter(&photo);
            painter.fillRect(0, 0, 5000, 1200, QColor(30, 30, 160));
        }
        QImageWriter writer(path(QStringLiteral("progressive.jpg")), "jpeg");
        writer.setProgressiveScanWrite(true);
        QVERIFY(writer.write(photo));
        const QColor teal(0, 139, 139);
        const QColor red(200, 40, 40);
        const QColor blue(30, 30, 160);
        QTest::newRow("48-megapixel PNG") << "photo-48mp.png" << QSize(8000, 6000) << teal << teal << true;
        QTest::newRow("PNG of 11700 by 11700, 16 bits a sample") << "deep.png" << QSize(11700, 11700) << blue << red << true;
        QTest::newRow("interlaced PNG, transparent in part")
            << "interlaced.png" << QSize(6000, 4000) << QColor(227, 147, 147) << teal << true;
        QTest::newRow("TIFF page of 12000 by 9000 in strips") << "strips.tif" << QSize(12000, 9000) << blue << red << true;
        QTest::newRow("TIFF page of 12000 by 9000 in one strip") << "one-strip.tif" << QSize(12000, 9000) << blue << red << true;
        QTest::newRow("TIFF page of 12000 by 9000 in tiles") << "tiles.tif" << QSize(12000, 9000) << blue << red << true;
        QTest::newRow("progressive JPEG") << "progressive.jpg" << QSize(5000, 3500) << blue << red << false;
    }

    void largePicturesAreShownScaled() {
        QFETCH(QString, name);
        QFETCH(QSize, natural);
        QFETCH(QColor, top);
        QFETCH(QColor, colour);
        QFETCH(bool, banded);
        DocumentPreview preview;
        const qint64 ordinary = showOrdinary(preview);
        QVERIFY(ordinary >= 0);
        const qint64 ordinaryMemory = test::DocumentProcessPeakMemory();
        QVERIFY(ordinaryMemory > 0);

        const qint64 held = longestHold(preview, path(name));
        QVERIFY2(held >= 0, "the picture never settled");
        QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, an ordinary document %2 ms").arg(held).arg(ordinary)));
        QCOMPARE(preview.view(), View::Image);
        const QImage shown = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"))->picture();
        const int viewWidth = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"))->viewport()->width();
        QVERIFY2(shown.width() <= viewWidth + 1 && shown.width() >= viewWidth - 20,
                 qPrintable(QStringLiteral("%1 wide in a view %2 wide").arg(shown.width()).arg(viewWidth)));
        QVERIFY(qAbs(qint64(shown.width()) * natural.height() - qint64(shown.height()) * natural.width()) <= natural.width());
        const QImage& image = shown;
        const auto near = [](QColor seen, QColor want) {
            return qAbs(seen.red() - want.red()) + qAbs(seen.green() - want.green()) + qAbs(seen.blue() - want.blue()) < 40;
        };
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        QVERIFY2(near(centre, colour), qPrintable(centre.name()));
        const QColor upper = image.pixelColor(image.width() / 2, image.height() / 10);
        QVERIFY2(near(upper, top), qPrintable(upper.name()));
        if (banded) {
            // Either may be served by a spare that took its first page's memory ahead, or by a
            // process started for it that did not.
            const qint64 memory = test::DocumentProcessPeakMemory();
            QVERIFY2(memory > 0 && memory < ordinaryMemory * 2 + preview::render::kWarmBytes,
                     qPrintable(QStringLiteral("the render process took %1 MB at most, with an ordinary picture %2 MB")
                                    .arg(memory >> 20).arg(ordinaryMemory >> 20)));
        }
    }

    // Any page of a TIFF of thousands costs what the second does, and what a page of a short one
    // does; the window answers meanwhile as with an ordinary document.
    void tiffPagesCostTheSameWhateverTheirNumber() {
        constexpr int kPages = 20000;
        QVERIFY(test::WriteManyPageTiff(path(QStringLiteral("many-pages.tif")), kPages));
        DocumentPreview preview;
        const qint64 ordinary = showOrdinary(preview);
        QVERIFY(ordinary >= 0);
        const auto* picture = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"));

        qint64 held = 0;
        // How long a turn to the page takes until it is shown; the window's longest hold meanwhile into held.
        const auto turn = [&](int page) -> qint64 {
            test::LoopGaps gaps;
            QElapsedTimer clock;
            clock.start();
            preview.showImagePage(page);
            if (!settledPromptly(preview)) return -1;
            const qint64 took = clock.nsecsElapsed();
            held = qMax(held, gaps.longest());
            return took;
        };
        const auto median = [](std::vector<qint64> times) {
            std::sort(times.begin(), times.end());
            return times[times.size() / 2];
        };

        preview.showDocument(QStringLiteral(VANTREL_FIXTURES_DIR "/preview/scan-3pages.tif"));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        std::vector<qint64> shortFile;
        for (int round = 0; round < 7; ++round) shortFile.push_back(turn(1 + round % 2));

        held = qMax(held, longestHold(preview, path(QStringLiteral("many-pages.tif"))));
        QCOMPARE(preview.view(), View::Image);
        QCOMPARE(preview.imagePageCount(), kPages);
        std::vector<qint64> second;
        std::vector<qint64> far;
        for (int round = 0; round < 7; ++round) {
            second.push_back(turn(1));
            QCOMPARE(picture->picture().width(), test::ManyPageTiffWidth(1));
            const int page = kPages - 1 - round * 37;
            far.push_back(turn(page));
            QCOMPARE(picture->picture().width(), test::ManyPageTiffWidth(page));
            QCOMPARE(test::Control<QLabel>(preview, QStringLiteral("imagePageNumber"))->text(),
                     QStringLiteral("Page %1 of %2").arg(page + 1).arg(kPages));
        }
        QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, an ordinary document %2 ms").arg(held).arg(ordinary)));
        const QString times = QStringLiteral("page %1: %2 ms, page 2: %3 ms, a page of a short file: %4 ms")
                                  .arg(kPages)
                                  .arg(median(far) / 1e6)
                                  .arg(median(second) / 1e6)
                                  .arg(median(shortFile) / 1e6);
        // Three times the other turn, with a floor: turns of a millisecond or less are all scheduling
        // noise, while walking the page list cost hundreds of milliseconds a turn.
        const auto within = [](qint64 turn, qint64 other) { return turn < qMax<qint64>(3 * other, 25'000'000); };
        QVERIFY2(within(median(far), median(second)), qPrintable(times));
        QVERIFY2(within(median(far), median(shortFile)), qPrintable(times));
    }

    // A render process is started ahead of the document that will need it - at most one, whatever
    // the previews - and draws that document; the next is started for the next document.
    void renderProcessIsStartedAhead() {
        {
            DocumentPreview preview;
            preview.resize(400, 300);
            preview.show();
            QTRY_VERIFY_WITH_TIMEOUT(DocumentPreview::spareRenderProcess() != 0, kWaitMs);
            const qint64 ahead = DocumentPreview::spareRenderProcess();
            QCOMPARE(test::RenderProcesses(), QList<qint64>{ahead});
            // Once it is warm, the memory its first page will be drawn in is mapped here too.
            QTRY_VERIFY2_WITH_TIMEOUT(mappedPageMemory() >= preview::render::kWarmBytes,
                                      qPrintable(QStringLiteral("%1 bytes mapped").arg(mappedPageMemory())), kWaitMs);
            {
                DocumentPreview other;
                QTest::qWait(50);
                QCOMPARE(test::RenderProcesses(), QList<qint64>{ahead});
            }
            QCOMPARE(DocumentPreview::spareRenderProcess(), ahead);

            preview.showDocument(path(QStringLiteral("report.pdf")));
            QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
            QCOMPARE(preview.view(), View::Pdf);
            QTRY_VERIFY_WITH_TIMEOUT(DocumentPreview::spareRenderProcess() != 0, kWaitMs);
            QVERIFY(DocumentPreview::spareRenderProcess() != ahead);
            QCOMPARE(test::DocumentProcesses(), QList<qint64>{ahead});

            // Never used for a second document.
            preview.showDocument(path(QStringLiteral("photo.png")));
            QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
            QCOMPARE(preview.view(), View::Image);
            QTRY_VERIFY_WITH_TIMEOUT(test::ProcessEnded(ahead), kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    // A render process is killed as one group, yet shares the window's scheduling group (the
    // kernel's group for a session): on a busy machine, alone in a group of its own, it was left
    // waiting behind the busy programs until its time limit, and the document was not shown.
    void renderProcessSharesTheWindowsTime() {
        const auto schedulingGroup = [](const QString& pid) {
            QFile group(QStringLiteral("/proc/%1/autogroup").arg(pid));
            return group.open(QIODevice::ReadOnly) ? group.readAll().split(' ').value(0) : QByteArray();
        };
        if (schedulingGroup(QStringLiteral("self")).isEmpty()) QSKIP("this kernel groups no sessions for its scheduler");
        DocumentPreview preview;
        preview.show();
        QTRY_VERIFY_WITH_TIMEOUT(DocumentPreview::spareRenderProcess() != 0, kWaitMs);
        const qint64 ahead = DocumentPreview::spareRenderProcess();
        QCOMPARE(schedulingGroup(QString::number(ahead)), schedulingGroup(QStringLiteral("self")));
        QCOMPARE(qint64(::getpgid(pid_t(ahead))), ahead);
    }

    // Fifty documents of every kind in a row, some left before they are shown, leave one process for
    // the document shown, one started ahead, and no descriptor behind.
    void manyDocumentsInARowLeaveNothingBehind() {
        DocumentPreview preview;
        preview.setTimeLimit(kTestTimeLimitMs);
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(path(QStringLiteral("report.pdf")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(DocumentPreview::spareRenderProcess() != 0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses().size(), 2, kWaitMs);
        const int descriptors = test::OpenDescriptors();

        const QStringList names{"photo.png", "scan.tif", "notes.txt", "broken.png", "broken.pdf", "report.pdf", "gone.pdf"};
        for (int i = 0; i < 50; ++i) {
            preview.showDocument(path(names[i % names.size()]));
            if (i % 3 != 2) QVERIFY2(QTest::qWaitFor([&] { return preview.settled(); }, kWaitMs), qPrintable(names[i % names.size()]));
        }
        preview.showDocument(path(QStringLiteral("report.pdf")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(preview.view(), View::Pdf);
        QTRY_COMPARE_WITH_TIMEOUT(test::DocumentProcesses().size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses().size(), 2, kWaitMs);
        // Each thread that reads documents holds its event dispatcher's descriptor, whatever it reads.
        QTRY_VERIFY2_WITH_TIMEOUT(test::OpenDescriptors() <= descriptors + preview::DocumentReader::kThreads,
                     qPrintable(QStringLiteral("%1 descriptors, %2 before").arg(test::OpenDescriptors()).arg(descriptors)), kWaitMs);
    }

    // A document's render process goes when another document is shown, when the preview goes, and
    // when the program goes.
    void renderProcessGoesWithItsDocument() {
        const QString loop = path(QStringLiteral("loop.pdf"));
        QVERIFY(test::WriteBytes(loop, test::PdfWithSelfHoldingPageTree()));
        {
            DocumentPreview preview;
            preview.setTimeLimit(10 * 60 * 1000);
            preview.show();
            preview.showDocument(loop);
            QCOMPARE(preview.view(), View::Opening);
            QVERIFY(shownTexts(preview).contains(QStringLiteral("Opening loop.pdf")));
            QTRY_COMPARE_WITH_TIMEOUT(test::DocumentProcesses().size(), 1, kWaitMs);
            const qint64 first = test::DocumentProcesses().constFirst();

            preview.showDocument(path(QStringLiteral("report.pdf")));
            QTRY_COMPARE_WITH_TIMEOUT(preview.view(), View::Pdf, kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(test::ProcessEnded(first), kWaitMs);
            preview.showDocument(path(QStringLiteral("notes.txt")));
            QTRY_COMPARE_WITH_TIMEOUT(test::DocumentProcesses(), QList<qint64>(), kWaitMs);
            QVERIFY(test::RenderProcesses().size() <= 1);

            preview.showDocument(loop);
            QTRY_COMPARE_WITH_TIMEOUT(test::DocumentProcesses().size(), 1, kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);

        // A program killed outright takes its render process with it.
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), loop});
        QVERIFY(holder.waitForStarted());
        // Its document's process (the one it started ahead, taken by the document once it was read).
        QList<qint64> held;
        QTRY_VERIFY_WITH_TIMEOUT(!(held = test::RenderProcesses(holder.processId())).isEmpty(), kWaitMs);
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished());
        const auto allEnded = [&] { return std::all_of(held.begin(), held.end(), test::ProcessEnded); };
        const bool ended = QTest::qWaitFor(allEnded, kWaitMs);
        for (const qint64 pid : held) {
            if (!test::ProcessEnded(pid)) ::kill(pid_t(pid), SIGKILL);
        }
        QVERIFY(ended);
    }

    // A render process that is missing, or says what no render process says, is a document not shown.
    // ...at once, not at the time limit.
    void renderProcessThatFailsShowsTheMessage_data() {
        QTest::addColumn<QByteArray>("program");  // a stand-in for the render process; empty: none
        QTest::addColumn<QString>("document");
        const QString pdf = QStringLiteral("report.pdf");
        QTest::newRow("missing") << QByteArray() << pdf;
        QTest::newRow("ends at once") << QByteArray("#!/bin/sh\nexit 0\n") << pdf;
        // Before it is asked: a process started ahead may say it at once.
        QTest::newRow("says too much") << QByteArray("#!/bin/sh\nhead -c 100000 /dev/zero\nsleep 60\n") << pdf;
        QTest::newRow("says a line before it is asked") << QByteArray("#!/bin/sh\necho hello\nsleep 60\n") << pdf;
        QTest::newRow("says it is ready twice") << QByteArray("#!/bin/sh\necho ready\necho ready\nsleep 60\n") << pdf;
        QTest::newRow("too many pixels")
            << QByteArray("#!/bin/sh\nread d\necho open 1 612 792\nread r\necho image 0 612 792 100 99999999\nsleep 60\n") << pdf;
        QTest::newRow("another page")
            << QByteArray("#!/bin/sh\nread d\necho open 5 612 792\nread r\necho image 3 612 792 10 10\nsleep 60\n") << pdf;
        QTest::newRow("a picture whose size rounds to nothing")
            << QByteArray("#!/bin/sh\nread d\necho open 1 0.001 0.001\nread r\necho image 0 0.001 0.001 1 1\nsleep 60\n")
            << QStringLiteral("photo.png");
    }

    void renderProcessThatFailsShowsTheMessage() {
        QFETCH(QByteArray, program);
        QFETCH(QString, document);
        QTemporaryDir here;
        const QString stand = program.isEmpty() ? here.filePath(QStringLiteral("VantrelPreviewRender")) : writeStandIn(here, program);
        QVERIFY(!stand.isEmpty());
        {
            DocumentPreview preview;
            preview.setRenderProgram(stand);
            preview.setTimeLimit(kWaitMs);
            preview.show();
            if (program.isEmpty()) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be started"));
            QTest::qWait(200);  // the one started ahead has had its say
            preview.showDocument(path(document));
            QTRY_COMPARE_WITH_TIMEOUT(preview.view(), View::File, kWaitMs / 3);
            QVERIFY(shownTexts(preview).contains(QStringLiteral("This document cannot be shown here.")));
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    // A picture of any shape takes no more of the window than an ordinary one: it is painted from
    // the picture the render process drew, scaled as it is painted, never copied at its shape.
    void longPicturesTakeNoMoreOfTheWindow_data() {
        QTest::addColumn<QString>("name");
        QVERIFY(test::WriteBitPng(path(QStringLiteral("tall.png")), 100, 4'000'000, 400'000));
        QVERIFY(test::WriteLargePng(path(QStringLiteral("strip.png")),
                                    {.width = 600, .height = 60000, .rest = qRgb(250, 250, 245), .top = qRgb(20, 20, 20), .topRows = 6000}));
        QTest::newRow("1-bit PNG of 100 by 4,000,000") << "tall.png";
        QTest::newRow("strip of 600 by 60,000") << "strip.png";
    }

    void longPicturesTakeNoMoreOfTheWindow() {
        if (!kGrowthIsTheWindows) QSKIP("memory growth is not the window's under the address sanitizer");
        QFETCH(QString, name);
        DocumentPreview preview;
        const qint64 ordinary = showOrdinary(preview);
        QVERIFY(ordinary >= 0);
        preview.resize(600, 500);
        QTest::qWait(50);
        const auto shown = [&](const QString& file, qint64& held) {
            preview.clear();
            QTest::qWait(50);
            test::MemoryGrowth memory;
            held = longestHold(preview, path(file));
            return memory.growth();
        };
        qint64 held = 0;
        qint64 ordinaryGrowth = 0;
        for (int round = 0; round < 2; ++round) ordinaryGrowth = qMax(ordinaryGrowth, shown(QStringLiteral("photo.png"), held));
        const qint64 growth = shown(name, held);
        QCOMPARE(preview.view(), View::Image);
        const qint64 bound = qMax<qint64>(32 << 20, 4 * ordinaryGrowth);
        QVERIFY2(growth < bound, qPrintable(QStringLiteral("the window grew %1 MB, with an ordinary picture %2 MB")
                                                .arg(growth >> 20).arg(ordinaryGrowth >> 20)));
        QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, an ordinary document %2 ms").arg(held).arg(ordinary)));
        // Its top is in view, dark, painted across the width it is shown at.
        auto* view = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"));
        const QImage seen = view->viewport()->grab().toImage();
        const int left = (view->viewport()->width() - view->shownSize().width()) / 2;
        for (const int x : {left + 2, view->viewport()->width() / 2, left + view->shownSize().width() - 3}) {
            const QColor c = seen.pixelColor(x, 10);
            QVERIFY2(c.red() < 60 && c.green() < 60, qPrintable(QStringLiteral("%1 at %2").arg(c.name()).arg(x)));
        }
        // Sharp: drawn as wide as it is shown, a band of it at a time, which follows the view.
        QCOMPARE(view->picture().width(), view->shownSize().width());
        QVERIFY(view->picture().height() < view->shownSize().height());
        view->scrollTo(view->shownSize().height());
        QTRY_VERIFY_WITH_TIMEOUT(view->coversView() && preview.settled(), kWaitMs);
        QTest::qWait(50);
        const QColor bottom = view->viewport()->grab().toImage().pixelColor(view->viewport()->width() / 2, view->viewport()->height() / 2);
        QVERIFY2(bottom.red() > 200 && bottom.green() > 200, qPrintable(bottom.name()));
    }

    // A spare render process that has died or stopped is ended, and the document is given to a
    // process of its own: it is shown as ever.
    void spareThatCannotAnswerIsReplaced_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("killed") << int(SIGKILL);
        QTest::newRow("stopped") << int(SIGSTOP);
    }

    void spareThatCannotAnswerIsReplaced() {
        QFETCH(int, signal);
        {
            DocumentPreview preview;
            preview.setTimeLimit(kWaitMs);
            preview.resize(600, 500);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            const auto timedShow = [&](const QString& name) -> qint64 {
                QElapsedTimer clock;
                clock.start();
                preview.showDocument(path(name));
                return settledPromptly(preview) ? clock.elapsed() : -1;
            };
            const auto warmSpare = [&] {
                return QTest::qWaitFor([] { return DocumentPreview::spareRenderProcess() != 0; }, kWaitMs) &&
                       QTest::qWaitFor([] { return mappedPageMemory() >= preview::render::kWarmBytes; }, kWaitMs);
            };
            QVERIFY(warmSpare());
            const qint64 ordinary = timedShow(QStringLiteral("report.pdf"));
            QCOMPARE(preview.view(), View::Pdf);
            preview.clear();
            QVERIFY(warmSpare());

            const qint64 spare = DocumentPreview::spareRenderProcess();
            // Just before the document is shown: the spare's process has not been reaped yet.
            QCOMPARE(::kill(pid_t(spare), signal), 0);
            // A stop takes effect when the process is next scheduled; on a loaded machine that can
            // come after the spare is taken, when it is still a sound spare that then never answers.
            if (signal == SIGSTOP) QTRY_COMPARE_WITH_TIMEOUT(test::ProcessState(spare), QByteArray("T"), kWaitMs);
            const qint64 took = timedShow(QStringLiteral("report.pdf"));
            QCOMPARE(preview.view(), View::Pdf);
            QVERIFY2(took >= 0 && took < qMax<qint64>(4 * ordinary, kWaitMs / 10),
                     qPrintable(QStringLiteral("shown after %1 ms, with a sound spare %2 ms").arg(took).arg(ordinary)));
            QTRY_VERIFY_WITH_TIMEOUT(test::ProcessEnded(spare), kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    // A render program that talks without end takes no more of the window than one line of it, and
    // holds its thread no longer than an ordinary document.
    void renderProgramThatTalksWithoutEndHoldsNothing_data() {
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("endless ready lines") << QByteArray("#!/bin/sh\nexec yes ready\n");
        QTest::newRow("text without a line break") << QByteArray("#!/bin/sh\nexec cat /dev/zero\n");
    }

    void renderProgramThatTalksWithoutEndHoldsNothing() {
        QFETCH(QByteArray, program);
        QTemporaryDir here;
        const QString stand = writeStandIn(here, program);
        QVERIFY(!stand.isEmpty());
        qint64 ordinary = 0;
        qint64 ordinaryGrowth = 0;
        {
            DocumentPreview preview;
            ordinary = showOrdinary(preview);
            QVERIFY(ordinary >= 0);
            test::MemoryGrowth memory;
            longestHold(preview, path(QStringLiteral("photo.png")));
            ordinaryGrowth = memory.growth();
        }
        {
            test::MemoryGrowth memory;
            DocumentPreview preview;
            preview.setRenderProgram(stand);
            preview.setTimeLimit(kWaitMs);
            preview.resize(600, 500);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            QTest::qWait(2000);  // the one started ahead talks
            QElapsedTimer clock;
            clock.start();
            const qint64 held = longestHold(preview, path(QStringLiteral("report.pdf")));
            QVERIFY2(held >= 0 && clock.elapsed() < kWaitMs / 3, "the document was not judged at once");
            QCOMPARE(preview.view(), View::File);
            QVERIFY(shownTexts(preview).contains(QStringLiteral("This document cannot be shown here.")));
            const qint64 growth = memory.growth();
            if (kGrowthIsTheWindows) {
                QVERIFY2(growth < qMax<qint64>(16 << 20, 4 * ordinaryGrowth),
                         qPrintable(QStringLiteral("the window grew %1 MB, with an ordinary picture %2 MB").arg(growth >> 20).arg(ordinaryGrowth >> 20)));
            }
            QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, an ordinary document %2 ms").arg(held).arg(ordinary)));
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    // A program that ends while its previews still read documents (Open pressed on one, others being
    // read or drawn) ends cleanly every time: through exit() with its windows shown, as the console
    // does, and with its windows gone first. Run many times, at several moments of the reads.
    void programEndsCleanlyWhileReading_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("runs");
        QTest::newRow("exit() with the windows shown") << QStringLiteral("exit") << 96;
        QTest::newRow("windows closed, then the application") << QStringLiteral("close") << 24;
    }
    void programEndsCleanlyWhileReading() {
        QFETCH(QString, how);
        QFETCH(int, runs);
        QTemporaryDir here;
        const QString large = here.filePath(QStringLiteral("large.txt"));
        QVERIFY(test::WriteBytes(large, QByteArray(8 << 20, 'a').replace(0, 1, "b\n")));
        const QString looping = here.filePath(QStringLiteral("looping.pdf"));
        QVERIFY(test::WriteBytes(looping, test::PdfWithSelfHoldingPageTree()));
        const QString sparse = here.filePath(QStringLiteral("sparse.pdf"));
        QVERIFY(test::WriteSparsePdf(sparse, qint64(1) << 32));
        QStringList documents{path(QStringLiteral("report.docx")), large, looping, path(QStringLiteral("pipe")), sparse,
                              path(QStringLiteral("photo.png"))};
        // Many quick reads besides, so that the end comes while some of them make sense of what they read.
        for (int i = 0; i < 12; ++i) {
            for (const char* name : {"notes.txt", "report.docx", "page.html", "run.sh"}) documents << path(QLatin1String(name));
        }
        // At once, as on a loaded machine, where the end most often comes in the middle of a read.
        constexpr int kAtOnce = 8;
        QStringList failures;
        for (int run = 0; run < runs; run += kAtOnce) {
            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = run; i < run + kAtOnce; ++i) {
                auto child = std::make_unique<QProcess>();
                child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child->start(QStringLiteral(VANTREL_PREVIEW_END_CHILD),
                             QStringList{how, QString::number((i % 4) * 150)} + documents);
                children.push_back(std::move(child));
            }
            for (const auto& child : children) {
                const bool ended = child->waitForFinished(kWaitMs);
                if (!ended) {
                    child->kill();
                    child->waitForFinished();
                    failures << QStringLiteral("held");
                } else if (child->exitStatus() != QProcess::NormalExit) {
                    failures << QStringLiteral("killed by a signal");
                } else if (child->exitCode() != 0) {
                    failures << QStringLiteral("ended with %1").arg(child->exitCode());
                }
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 of %2 runs: %3").arg(failures.size()).arg(runs).arg(failures.join(u','))));
    }

    // Whatever a render process starts ends with it: what stays in its group, and what leaves it for
    // a session of its own once its parent has gone.
    void renderProcessEndsWithAllItStarted() {
        QTemporaryDir here;
        const QByteArray inGroup = "3000." + QByteArray::number(::getpid()) + "1";
        const QByteArray ownSession = "3000." + QByteArray::number(::getpid()) + "2";
        const QString stand =
            writeStandIn(here, "#!/bin/sh\nsleep " + inGroup + " &\n(setsid sleep " + ownSession + " &)\nread d\nsleep 600\n");
        QVERIFY(!stand.isEmpty());
        {
            DocumentPreview preview;
            preview.setRenderProgram(stand);
            preview.setTimeLimit(kWaitMs);
            preview.show();
            preview.showDocument(path(QStringLiteral("report.pdf")));
            QTRY_VERIFY_WITH_TIMEOUT(!test::DocumentProcesses().isEmpty(), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!test::ProcessesNamedBy(inGroup).isEmpty() && !test::ProcessesNamedBy(ownSession).isEmpty(), kWaitMs);
            preview.showDocument(path(QStringLiteral("notes.txt")));
            QTRY_COMPARE_WITH_TIMEOUT(test::DocumentProcesses(), QList<qint64>(), kWaitMs);
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
        const bool ended = QTest::qWaitFor([&] { return test::ProcessesNamedBy(inGroup).isEmpty() && test::ProcessesNamedBy(ownSession).isEmpty(); }, kWaitMs);
        for (const QByteArray& word : {inGroup, ownSession}) {
            for (const qint64 pid : test::ProcessesNamedBy(word)) ::kill(pid_t(pid), SIGKILL);
        }
        QVERIFY(ended);
    }

    // A render program that keeps starting processes that leave for a session of their own, ended
    // while it does, many times: nothing it started is alive once its preview is gone.
    void renderProcessThatKeepsStartingLeavesNothing() {
        QTemporaryDir here;
        const QByteArray tag = "3000." + QByteArray::number(::getpid()) + "3";
        const QString stand = writeStandIn(here, "#!/bin/sh\nread d\ni=0\nwhile [ $i -lt 3000 ]; do (setsid sleep " + tag +
                                                     " &); i=$((i+1)); done\nsleep 600\n");
        QVERIFY(!stand.isEmpty());
        constexpr int kRuns = 12;
        int leftBehind = 0;
        for (int run = 0; run < kRuns; ++run) {
            {
                DocumentPreview preview;
                preview.setRenderProgram(stand);
                preview.setTimeLimit(kWaitMs);
                preview.show();
                preview.showDocument(path(QStringLiteral("report.pdf")));
                QTRY_VERIFY2_WITH_TIMEOUT(!test::ProcessesNamedBy(tag).isEmpty(), qPrintable(QStringLiteral("run %1 started nothing").arg(run)), kWaitMs);
                QTest::qWait(run % 4 * 5);
                preview.showDocument(path(QStringLiteral("notes.txt")));
            }
            QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
            // Killed processes are gone once their reaper has them.
            (void)QTest::qWaitFor([&] { return test::ProcessesNamedBy(tag).isEmpty(); }, 1000);
            const QList<qint64> left = test::ProcessesNamedBy(tag);
            if (!left.isEmpty()) ++leftBehind;
            for (const qint64 pid : left) ::kill(pid_t(pid), SIGKILL);
        }
        QVERIFY2(leftBehind == 0, qPrintable(QStringLiteral("processes left behind in %1 of %2 runs").arg(leftBehind).arg(kRuns)));
    }

    // The render process may make threads but starts no process: fork, vfork, a clone that is no
    // thread, posix_spawn and exec all fail once its filter is set, in a child of the test's own;
    // and the real render program has it set.
    void renderProcessStartsNoProcess() {
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            int wrong = 0;
            if (!preview::ForbidNewProcesses()) ::_exit(100);
            std::atomic<bool> ran = false;
            std::thread([&ran] { ran = true; }).join();
            if (!ran) wrong |= 1;
            const pid_t forked = ::fork();
            if (forked == 0) ::_exit(0);
            if (forked >= 0 || errno != EPERM) wrong |= 2;
            const long vforked = ::syscall(SYS_vfork);
            if (vforked == 0) ::_exit(0);
            if (vforked >= 0) wrong |= 4;
            const long cloned = ::syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
            if (cloned == 0) ::_exit(0);
            if (cloned >= 0) wrong |= 8;
            char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
            ::execve("/bin/true", arguments, environ);
            if (errno != EPERM) wrong |= 16;
            pid_t spawned = 0;
            if (::posix_spawn(&spawned, "/bin/true", nullptr, nullptr, arguments, environ) == 0) wrong |= 32;
            ::_exit(wrong);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status), "the filtered child was killed");
        QCOMPARE(WEXITSTATUS(status), 0);

        DocumentPreview preview;
        preview.show();
        // Set from the start of the render program: a spare is started ahead and soon has it.
        const auto statusOfSpare = [] {
            QFile status(QStringLiteral("/proc/%1/status").arg(DocumentPreview::spareRenderProcess()));
            return DocumentPreview::spareRenderProcess() > 0 && status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(statusOfSpare().contains("Seccomp:\t2"), kWaitMs);
        QVERIFY(statusOfSpare().contains("NoNewPrivs:\t1"));
    }

    // Opening a document and drawing its first page share one time limit: a PDF's page asked for
    // with it, and a picture's asked for once it is open.
    void openingAndTheFirstPageShareTheTimeLimit_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("opened");
        QTest::addColumn<QByteArray>("drawn");
        QTest::addColumn<int>("limit");  // ms: each step takes 2 s
        QTest::addColumn<View>("view");
        const QByteArray pdf = "open 1 612 792", pdfPage = "image 0 612 792 100 129";
        const QByteArray picture = "open 1 2000 2000", picturePage = "image 0 2000 2000 $w $w";
        QTest::newRow("PDF past the limit") << QStringLiteral("report.pdf") << pdf << pdfPage << 3000 << View::File;
        QTest::newRow("PDF within it") << QStringLiteral("report.pdf") << pdf << pdfPage << 6000 << View::Pdf;
        QTest::newRow("picture past the limit") << QStringLiteral("photo.png") << picture << picturePage << 3000 << View::File;
        QTest::newRow("picture within it") << QStringLiteral("photo.png") << picture << picturePage << 6000 << View::Image;
    }

    void openingAndTheFirstPageShareTheTimeLimit() {
        QFETCH(QString, file);
        QFETCH(QByteArray, opened);
        QFETCH(QByteArray, drawn);
        QFETCH(int, limit);
        QFETCH(View, view);
        QTemporaryDir here;
        const QString stand = writeStandIn(here, "#!/bin/sh\nread d\nsleep 2\necho " + opened +
                                                     "\nread r i w s\nsleep 2\necho \"" + drawn + "\"\nsleep 60\n");
        QVERIFY(!stand.isEmpty());
        DocumentPreview preview;
        preview.setRenderProgram(stand);
        preview.setTimeLimit(limit);
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(path(file));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(preview.view(), view);
    }

    // A file swapped for a pipe while it is looked at, on a share where each open of a pipe takes a
    // second, holds the window no longer than a plain text does.
    void fileSwappedForAPipeNeverHoldsTheWindow() {
        QTemporaryDir here;
        const QString text = write(QStringLiteral("swapped-text.txt"), "Blood pressure 120/80\n");
        const QByteArray fifo = QFile::encodeName(here.filePath(QStringLiteral("fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const QString shown = here.filePath(QStringLiteral("notes.txt"));
        QVERIFY(QFile::copy(text, shown));
        DocumentPreview preview;
        preview.setTimeLimit(kWaitMs);
        preview.resize(500, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        qint64 ordinary = 0;
        for (int round = 0; round < 4; ++round) ordinary = qMax(ordinary, longestHold(preview, path(QStringLiteral("notes.txt"))));

        qint64 held = 0;
        {
            const FlippingName flipping(shown, text, fifo, true);
            for (int round = 0; round < 30 && held >= 0; ++round) {
                const qint64 once = longestHold(preview, shown);
                held = once < 0 ? -1 : qMax(held, once);
            }
        }
        QVERIFY2(held >= 0, "the document never settled");
        QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, a plain text %2 ms").arg(held).arg(ordinary)));
    }

    // A PDF's first page is asked for with the document, at the width it will be shown, so that it
    // costs no round trip of its own; where that width was guessed wrong (one wide page needs no
    // scroll bar), the page is asked for again at the width shown.
    void firstPageIsAskedForWithTheDocument_data() {
        QTest::addColumn<QSize>("page");  // points
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("asked");  // times page 1 is asked for
        QTest::newRow("pages taller than the view") << QSize(612, 792) << 3 << QSize(400, 300) << 1;
        QTest::newRow("one wide page") << QSize(792, 612) << 1 << QSize(400, 600) << 2;
    }

    void firstPageIsAskedForWithTheDocument() {
        QFETCH(QSize, page);
        QFETCH(int, pages);
        QFETCH(QSize, size);
        QFETCH(int, asked);
        QTemporaryDir here;
        const QString log = here.filePath(QStringLiteral("requests"));
        // Notes whether a page was asked for already when the document was read, then answers every
        // page (its pixels are whatever the memory holds).
        const QByteArray w = QByteArray::number(page.width());
        const QByteArray h = QByteArray::number(page.height());
        const QString stand = writeStandIn(here, "#!/bin/bash\nread -r document\nif read -t 0; then echo with; else echo after; fi >> '" +
                                            QFile::encodeName(log) + "'\necho open " + QByteArray::number(pages) + ' ' + w + ' ' + h +
                                            "\nwhile read -r word index width slot; do\n  echo \"$index $width\" >> '" +
                                            QFile::encodeName(log) + "'\n  echo \"image $index " + w + ' ' + h +
                                            " $width $((width * " + h + " / " + w + "))\"\ndone\n");
        QVERIFY(!stand.isEmpty());
        {
            DocumentPreview preview;
            preview.setRenderProgram(stand);
            preview.setTimeLimit(kWaitMs);
            preview.resize(size);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            preview.showDocument(path(QStringLiteral("report.pdf")));
            QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
            QCOMPARE(preview.view(), View::Pdf);
            const QByteArray shown = "0 " + QByteArray::number(preview.pdfPages()->viewport()->width() - 16);
            const auto requests = [&] {
                QFile file(log);
                return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
            };
            QTRY_VERIFY_WITH_TIMEOUT(requests().contains(shown), kWaitMs);
            QTest::qWait(100);  // and nothing more of it
            const QList<QByteArray> lines = requests();
            QCOMPARE(lines.value(0), QByteArray("with"));
            QList<QByteArray> first;
            std::copy_if(lines.begin(), lines.end(), std::back_inserter(first), [](const QByteArray& line) { return line.startsWith("0 "); });
            QCOMPARE(first.size(), asked);
            QCOMPARE(first.last(), shown);
        }
        QTRY_COMPARE_WITH_TIMEOUT(test::RenderProcesses(), QList<qint64>(), kWaitMs);
    }

    void scannedPagesTurnOneAtATime() {
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        const auto* picture = test::Control<preview::ImageView>(preview, QStringLiteral("imageView"));
        QToolButton* previous = test::Control<QToolButton>(preview, QStringLiteral("imagePrevious"));
        QToolButton* next = test::Control<QToolButton>(preview, QStringLiteral("imageNext"));
        const QLabel* number = test::Control<QLabel>(preview, QStringLiteral("imagePageNumber"));

        preview.showDocument(QStringLiteral(VANTREL_FIXTURES_DIR "/preview/scan-3pages.tif"));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(preview.view(), View::Image);
        QVERIFY(test::Control<QWidget>(preview, QStringLiteral("imageBar"))->isVisible());
        QCOMPARE(preview.imagePageCount(), 3);
        QCOMPARE(number->text(), QStringLiteral("Page 1 of 3"));
        QCOMPARE(picture->picture().size(), QSize(40, 30));
        QVERIFY(!previous->isEnabled());

        const QList<QSize> sizes{QSize(50, 20), QSize(60, 10)};
        for (const QSize& size : sizes) {
            QTest::mouseClick(next, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
            QCOMPARE(picture->picture().size(), size);
        }
        QCOMPARE(number->text(), QStringLiteral("Page 3 of 3"));
        QVERIFY(!next->isEnabled());
        QTest::mouseClick(previous, Qt::LeftButton);
        QCOMPARE(preview.imagePage(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(picture->picture().size(), QSize(50, 20), kWaitMs);

        // A picture wider than the view is drawn at the view's width, in proportion.
        writeImage(QStringLiteral("wide.png"), QSize(2000, 1000), "png");
        preview.showDocument(path(QStringLiteral("wide.png")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QVERIFY(!test::Control<QWidget>(preview, QStringLiteral("imageBar"))->isVisible());
        const int viewWidth = picture->viewport()->width();
        QVERIFY2(picture->picture().width() <= viewWidth + 1 && picture->picture().width() >= viewWidth - 20,
                 qPrintable(QStringLiteral("%1 in %2").arg(picture->picture().width()).arg(viewWidth)));
        QVERIFY(qAbs(picture->picture().width() - 2 * picture->picture().height()) <= 2);
        QVERIFY(picture->shownSize().width() <= viewWidth);
        QVERIFY(qAbs(picture->shownSize().width() - 2 * picture->shownSize().height()) <= 1);

        // A wider view asks for it again, wider.
        const int before = picture->picture().width();
        preview.resize(800, 300);
        QTRY_VERIFY_WITH_TIMEOUT(picture->picture().width() > before + 300, kWaitMs);
    }

    void textIsReadInItsEncoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");

        const QString accented = QStringLiteral("Zoë Müller\n");
        QTest::newRow("UTF-8") << accented.toUtf8() << qint64(100) << accented << false;
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + accented.toUtf8() << qint64(100) << accented
                                         << false;
        QTest::newRow("UTF-16 little-endian")
            << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(accented.utf16()), accented.size() * 2)
            << qint64(100) << accented << false;
        QTest::newRow("Latin-1") << accented.toLatin1() << qint64(100) << accented << false;
        // Cut inside the two bytes of "ë": the half character is left out, not shown as a stray sign.
        QTest::newRow("cut at the limit") << accented.toUtf8() << qint64(3) << QStringLiteral("Zo") << true;
    }

    void textIsReadInItsEncoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, limit);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        const QString file = write(QStringLiteral("encoded.txt"), bytes);
        QCOMPARE(preview::ClassifyDocument(file).kind, preview::DocumentKind::Text);
        const std::optional<preview::DocumentText> read = preview::ReadDocumentText(file, limit);
        QVERIFY(read);
        QCOMPARE(read->text, text);
        QCOMPARE(read->cut, cut);
    }

    void longLinesAreShownInPieces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QString>("shown");

        QTest::newRow("short lines") << "ab\ncd\r\nef" << 2 << "ab\ncd\r\nef";
        QTest::newRow("a long line") << "abcdefg\nxy" << 3 << "abc\ndef\ng\nxy";
        QTest::newRow("after a line break") << "ab\r\nabcd" << 3 << "ab\r\nabc\nd";
        const QString clef = QString::fromUcs4(U"\U0001D11E");
        QTest::newRow("a character of two units") << "ab" + clef + "c" << 3 << "ab" + clef + "\nc";
    }

    void longLinesAreShownInPieces() {
        QFETCH(QString, text);
        QFETCH(int, longest);
        QFETCH(QString, shown);
        QCOMPARE(preview::BreakLongLines(text, longest), shown);
    }

    void longTextShowsItsBeginningAndSaysSo() {
        const QByteArray line(99, 'x');
        QByteArray bytes;
        while (bytes.size() <= DocumentPreview::kTextLimit) bytes += line + '\n';
        write(QStringLiteral("long.log"), bytes);
        DocumentPreview preview;
        preview.show();
        preview.showDocument(path(QStringLiteral("long.log")));
        QTRY_COMPARE_WITH_TIMEOUT(preview.view(), View::Text, kWaitMs);
        QCOMPARE(test::Control<QPlainTextEdit>(preview, QStringLiteral("textView"))->toPlainText().size(),
                 DocumentPreview::kTextLimit);
        QVERIFY(test::Control<QLabel>(preview, QStringLiteral("textNote"))->isVisible());

        preview.showDocument(path(QStringLiteral("notes.txt")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QVERIFY(!test::Control<QLabel>(preview, QStringLiteral("textNote"))->isVisible());
    }

    void runnableFilesNeverReachTheOpener_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<QString>("linkTo");  // the name is a link to this file
        QTest::addColumn<Runnable>("reason");

        QTest::newRow("shell script") << "run.sh" << QByteArray("#!/bin/sh\necho started\n") << false << ""
                                      << Runnable::RunnableName;
        QTest::newRow("launcher") << "launcher.desktop" << QByteArray("[Desktop Entry]\nExec=xterm\n") << false << ""
                                  << Runnable::RunnableName;
        QTest::newRow("name in capitals") << "Setup.PY" << QByteArray("print('hi')\n") << false << ""
                                          << Runnable::RunnableName;
        QTest::newRow("second ending") << "report.pdf.sh" << QByteArray("%PDF-1.4\n") << false << ""
                                       << Runnable::RunnableName;
        QTest::newRow("script without a name ending") << "install" << QByteArray("#!/usr/bin/python3\n") << false << ""
                                                      << Runnable::ScriptStart;
        QTest::newRow("script after a byte-order mark")
            << "steps.txt" << QByteArray("\xEF\xBB\xBF#!/bin/sh\nrm -rf ~\n") << false << "" << Runnable::ScriptStart;
        QTest::newRow("launcher named as text")
            << "notes.txt" << QByteArray("# saved\n\n[Desktop Entry]\nType=Application\nExec=sh -c id\n") << false << ""
            << Runnable::DesktopEntry;
        QTest::newRow("Linux program named as PDF")
            << "report.pdf" << QByteArray("\x7F" "ELF\x02\x01\x01", 7) + QByteArray(120, '\0') << false << ""
            << Runnable::ProgramHeader;
        QTest::newRow("Windows program named as document")
            << "letter.doc" << QByteArray("MZ\x90\x00\x03", 5) + QByteArray(120, '\0') << false << ""
            << Runnable::ProgramHeader;
        QTest::newRow("executable bit") << "data.docx" << zipBytes() << true << "" << Runnable::ExecutableBit;
        QTest::newRow("link to a launcher")
            << "guide.docx" << QByteArray("[Desktop Entry]\nExec=xterm\n") << false << "target.desktop"
            << Runnable::RunnableName;
    }

    void runnableFilesNeverReachTheOpener() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, executable);
        QFETCH(QString, linkTo);
        QFETCH(Runnable, reason);
        QTemporaryDir here;
        QString file = here.filePath(name);
        const QString written = linkTo.isEmpty() ? file : here.filePath(linkTo);
        {
            QFile out(written);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        if (executable) QVERIFY(QFile::setPermissions(written, QFile::permissions(written) | QFile::ExeOwner));
        if (!linkTo.isEmpty()) QVERIFY(QFile::link(written, file));
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);

        QCOMPARE(os::RunnableReason(file), reason);
        QVERIFY(!os::OpenWithDesktop(file));

        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(file);
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QVERIFY(preview.view() != View::Text);
        QPushButton* open = test::Control<QPushButton>(preview, QStringLiteral("cmdOpen"));
        if (preview.view() == View::File) {
            QVERIFY(open->isVisible());
            QVERIFY(!open->isEnabled());
            QVERIFY(test::Control<QLabel>(preview, QStringLiteral("fileNote"))->text().contains(QStringLiteral("not opened")));
        }
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(!preview.openDocument());
        QVERIFY(opener.opened().isEmpty());
    }

    void otherFilesOpenOnlyWhenAsked() {
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);
        QVERIFY(QFile::link(path(QStringLiteral("report.docx")), path(QStringLiteral("shortcut.docx"))));
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        QPushButton* open = test::Control<QPushButton>(preview, QStringLiteral("cmdOpen"));

        preview.showDocument(path(QStringLiteral("shortcut.docx")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(test::Control<QLabel>(preview, QStringLiteral("fileName"))->text(), QStringLiteral("shortcut.docx"));
        QVERIFY(opener.opened().isEmpty());
        QVERIFY(open->isEnabled());
        QTest::mouseClick(open, Qt::LeftButton);
        // The desktop is given the file itself, not the link.
        const QString real = QFileInfo(path(QStringLiteral("report.docx"))).canonicalFilePath();
        QTRY_COMPARE_WITH_TIMEOUT(opener.opened(), QStringList{real}, kWaitMs);

        QLabel* note = test::Control<QLabel>(preview, QStringLiteral("fileNote"));
        opener.setSucceeds(false);
        QVERIFY(preview.openDocument());
        QTRY_COMPARE_WITH_TIMEOUT(note->text(), QStringLiteral("No program on this desktop opens this file."), kWaitMs);
        QVERIFY(open->isEnabled());

        // Files shown inside the window are not handed on by the Open action.
        preview.showDocument(path(QStringLiteral("report.pdf")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QVERIFY(!preview.openDocument());
        QCOMPARE(opener.opened(), (QStringList{real, real}));
    }

    // Open looks at the file as it is when it is clicked, never on the window's thread: a file changed
    // into a script since it was shown is not handed on, and one changed into a pipe holds nothing.
    void openLooksAgainOffTheWindowsThread() {
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);
        const QString file = path(QStringLiteral("changes.docx"));
        QVERIFY(QFile::copy(path(QStringLiteral("report.docx")), file));
        DocumentPreview preview;
        preview.resize(400, 300);
        preview.show();
        preview.showDocument(file);
        QTRY_VERIFY_WITH_TIMEOUT(preview.settled(), kWaitMs);
        QCOMPARE(preview.view(), View::File);
        QLabel* note = test::Control<QLabel>(preview, QStringLiteral("fileNote"));

        {
            QFile script(file);
            QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
            script.write("#!/bin/sh\nrm -rf \"$HOME\"\n");
        }
        QVERIFY(preview.openDocument());
        QTRY_COMPARE_WITH_TIMEOUT(note->text(), QStringLiteral("It can start programs, so it is not opened."), kWaitMs);
        QVERIFY(opener.opened().isEmpty());
        QVERIFY(!test::Control<QPushButton>(preview, QStringLiteral("cmdOpen"))->isEnabled());

        QVERIFY(opener.opened().isEmpty());
    }

    // Open on a file whose name is now the file, now a pipe that is let go a second after it is
    // waited on (a share that hangs): the window's thread is held no longer than by an Open that
    // has nothing to wait for.
    void openNeverHoldsTheWindow() {
        os::RecordingDesktopOpener opener;
        os::ScopedDesktopOpener scope(opener);
        QTemporaryDir here;
        const QByteArray fifo = QFile::encodeName(here.filePath(QStringLiteral("fifo")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const QString original = path(QStringLiteral("report.docx"));
        const QString shown = here.filePath(QStringLiteral("letter.docx"));
        DocumentPreview preview;
        preview.setTimeLimit(kWaitMs);
        preview.resize(500, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QLabel* note = test::Control<QLabel>(preview, QStringLiteral("fileNote"));

        FlippingName name(shown, original, fifo, false);
        // The longest hold of one Open, the file shown first as it is.
        const auto openHold = [&](bool flip) -> qint64 {
            QFile::remove(shown);
            if (!QFile::link(original, shown)) return -1;
            preview.showDocument(shown);
            if (!QTest::qWaitFor([&] { return preview.settled(); }, kWaitMs) || preview.view() != View::File) return -1;
            const QString before = note->text();
            const qsizetype opened = opener.opened().size();
            name.flipping = flip;
            QTest::qWait(5);  // the name is changing by now
            test::LoopGaps gaps;
            // Clicked again and again, as a user who sees nothing happen would.
            bool started = true;
            for (int click = 0; click < 10 && started; ++click) started = preview.openDocument();
            const bool done = QTest::qWaitFor(
                [&] { return !started || opener.opened().size() > opened || note->text() != before; }, kWaitMs);
            name.flipping = false;
            QTest::qWait(20);
            return done ? gaps.longest() : -1;
        };
        qint64 ordinary = 0;
        for (int round = 0; round < 4; ++round) ordinary = qMax(ordinary, openHold(false));
        qint64 held = 0;
        for (int round = 0; round < 30 && held >= 0; ++round) {
            const qint64 once = openHold(true);
            held = once < 0 ? -1 : qMax(held, once);
        }
        QVERIFY2(ordinary >= 0 && held >= 0, "an Open never ended");
        QVERIFY2(held < holdBound(ordinary), qPrintable(QStringLiteral("held %1 ms, an ordinary Open %2 ms").arg(held).arg(ordinary)));
    }

    void seamsAreReplacedForAScope() {
        const QDateTime afternoon(QDate(2003, 5, 1), QTime(14, 15));
        os::FixedClock clock(afternoon);
        os::RecordingDesktopOpener opener;
        {
            os::ScopedClock clockScope(clock);
            os::ScopedDesktopOpener openerScope(opener);
            QCOMPARE(os::Now(), afternoon);
            clock.advance(10 * 3600);
            QCOMPARE(os::Today(), QDate(2003, 5, 2));
            QCOMPARE(&os::currentDesktopOpener(), &opener);
        }
        QVERIFY(os::Today() > QDate(2020, 1, 1));
        QVERIFY(&os::currentDesktopOpener() != &opener);
    }
};

// --hold <file> [time limit in ms]: a program that shows one document until it is killed.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if ((argc == 3 || argc == 4) && qstrcmp(argv[1], "--hold") == 0) {
        DocumentPreview preview;
        preview.setTimeLimit(argc == 4 ? atoi(argv[3]) : 10 * 60 * 1000);
        preview.resize(600, 700);
        preview.show();
        preview.showDocument(QString::fromLocal8Bit(argv[2]));
        return app.exec();
    }
    TestPlatformPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_platform_preview.moc"
