/*
 * Tests the picture side of the preview: AreaScaler, which averages source rows into a smaller
 * picture; PictureFile, which opens PNG, TIFF, GIF and JPEG files and reads a page or a band of
 * rows at a requested width; and the separate render program, which runs under a memory limit.
 * Every test file is written into one temporary directory shared by all slots, and some files made
 * by a data function are read again later, such as sound.png by brokenPicturesAreRefused. Pictures
 * are checked quadrant by quadrant against expected colours, allowing a difference of one per
 * channel, and against what QImageReader makes of the same file laid on white. StandardError
 * points descriptor 2 at a temporary file for the length of a test, so that test can check that
 * nothing reached standard error.
 */
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <array>
#include <functional>
#include <unistd.h>

#include "platform/preview/AreaScaler.h"
#include "platform/preview/PictureFile.h"
#include "platform/preview/RenderProtocol.h"
#include "support/PdfFixtures.h"
#include "support/PictureFixtures.h"
#include "support/RenderProcessRun.h"

using namespace vantrel;
using Quadrants = QList<QRgb>;  // top left, top right, bottom left, bottom right

namespace {

// The samples of each quadrant, as the file's colour type has them.
using QuadrantSamples = std::array<std::array<quint16, 4>, 4>;

// Numbers the quadrants 0 to 3 in the order Quadrants lists them: the right half adds 1 and the
// lower half adds 2. For a width of 5 the right half starts at x = 2, so an odd middle column
// counts as right.
int quadrantOf(QSize size, int x, int y) { return (x >= size.width() / 2 ? 1 : 0) + (y >= size.height() / 2 ? 2 : 0); }

// Whether two colours are the same but for rounding.
bool near(QRgb a, QRgb b) {
    // Red, green and blue may each differ by at most 1, which absorbs rounding in scaling and
    // compositing; alpha is not compared at all.
    return qAbs(qRed(a) - qRed(b)) <= 1 && qAbs(qGreen(a) - qGreen(b)) <= 1 && qAbs(qBlue(a) - qBlue(b)) <= 1;
}

// Colours are compared through their #rrggbb names so that a failing QCOMPARE prints readable
// values; the name drops alpha.
QString named(QRgb colour) { return QColor(colour).name(); }

// What the image plugin makes of the file, read whole and laid on white: what the reader must show.
QImage readWhole(const QString& path) {
    QImageReader reader(path);
    // Auto-transform applies the file's orientation mark, so the plugin's image is turned the same
    // way PictureFile is expected to show it.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    // Lays the plugin's result on white in place, the background every expected colour in these
    // tests assumes for transparent pixels.
    preview::OnWhitePaper(image);
    return image;
}

// The first pixel of the picture that is not the colour of its quadrant, or an empty text.
QString wrongQuadrant(const QImage& image, const Quadrants& colours) {
    for (int y = 0; y < image.height(); ++y) {
        // Rows and columns next to a quadrant's edge mix two colours once scaled.
        if (qAbs(2 * y + 1 - image.height()) <= 2) continue;
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(2 * x + 1 - image.width()) <= 2) continue;
            // The quadrant is taken from the image's own size, so a scaled image is checked
            // against the same four colours as the whole one.
            const QRgb want = colours[quadrantOf(image.size(), x, y)];
            if (!near(image.pixel(x, y), want)) {
                // Returns at the first wrong pixel, giving its place, the image size and both
                // colours; only an empty result means every checked pixel matched.
                return QStringLiteral("(%1, %2) of %3x%4 is %5, not %6")
                    .arg(x).arg(y).arg(image.width()).arg(image.height()).arg(named(image.pixel(x, y)), named(want));
            }
        }
    }
    return {};
}

// What a hostile file makes the reader write on standard error, read from a file put in its place.
class StandardError {
public:
    // Flushes stdio first so that earlier buffered text does not land in the file. It then keeps a
    // duplicate of descriptor 2 and points 2 at the file, so anything written to standard error,
    // through stdio or straight to the descriptor, is caught until restore().
    StandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(2);
        ::dup2(file_.handle(), 2);
    }
    // Restoring in the destructor puts standard error back even when a test fails before written()
    // is called.
    ~StandardError() { restore(); }
    QByteArray written() {
        // Restores first, so the file holds everything flushed while it was redirected; a second
        // call finds saved_ at -1 and only reads the file again.
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore() {
        // A saved_ of -1 marks standard error as already restored, so the work below runs at most
        // once per object.
        if (saved_ < 0) return;
        // Flushes before switching back so that text still in stdio's buffer goes to the file
        // rather than to the real stream.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    // Collects whatever was written during the redirection; being a QTemporaryFile, it is removed
    // with the object.
    QTemporaryFile file_;
    // The duplicated original standard error descriptor while redirected, and -1 otherwise.
    int saved_ = -1;
};

}  // namespace

// QTEST_MAIN makes one instance, so dir_ and ordinaryMs_ last across every slot and data function
// of the run.
class TestPlatformPicture : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The render process's memory limit: what it has resident never goes past it.
    static constexpr qint64 kLimitBytes = qint64(preview::render::kMaxProcessMb) << 20;

    // The render program beside this test, on a document, its first page asked for 600 pixels wide;
    // killed past its limit.
    test::RenderRun runRender(const QByteArray& kind, const QString& file) const {
        // The last argument is kLimitBytes plus 64 << 20, that is 64 MiB more than the limit that
        // renderProcessStaysWithinItsLimit checks peakBytes against.
        return test::RunRenderProcess(QStringLiteral(VANTREL_PEAK_OF_CHILD),
                                      QCoreApplication::applicationDirPath() + QStringLiteral("/VantrelPreviewRender"), kind, file, 600,
                                      kLimitBytes + (64 << 20));
    }

    // A 6000 by 4000 photo-like JPEG, written once.
    QString ordinaryPhoto(bool progressive = false) const {
        const QString file = path(progressive ? QStringLiteral("photo-progressive.jpg") : QStringLiteral("photo.jpg"));
        // The file is written only if absent, so the plain and progressive photos are each made
        // once per run and shared by ordinaryMs and the data rows. A failed write ends the whole
        // run through qFatal.
        if (!QFile::exists(file) && !test::WriteOrdinaryPhoto(file, progressive)) qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    // The time to an ordinary photo's first page through the render program: the median of three.
    double ordinaryMs() {
        // Measured at most once per run; a positive ordinaryMs_ is the cached median.
        if (ordinaryMs_ > 0) return ordinaryMs_;
        std::vector<double> times;
        // Three separate runs of the render program on the plain photo, each timed by
        // RunRenderProcess.
        for (int i = 0; i < 3; ++i) times.push_back(runRender("picture", ordinaryPhoto()).ms);
        std::sort(times.begin(), times.end());
        // After sorting, times[1] is the middle value: runs of 310, 290 and 500 ms give 310, so a
        // single slow run does not set the bound.
        return ordinaryMs_ = times[1];
    }
    // 0 means not measured yet.
    double ordinaryMs_ = 0;

    // Every pixel takes its quadrant's samples. The lambda always copies four values, and rows
    // that brace fewer, such as {{{0}, {1}, ...}}, leave the rest zero.
    QString writePng(const QString& name, QSize size, int type, int depth, bool interlaced, const QuadrantSamples& samples,
                     const std::vector<QRgb>& palette = {}) const {
        const QString file = path(name);
        const bool written = test::WritePng(
            file, size.width(), size.height(), type, depth, interlaced,
            [&](int x, int y, quint16* out) { std::copy_n(samples[size_t(quadrantOf(size, x, y))].begin(), 4, out); },
            palette);
        // A failed write ends the run through qFatal, since no test data makes sense without its
        // file.
        if (!written) qFatal("cannot write %s", qPrintable(name));
        return file;
    }

    QString writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        // Writes the bytes exactly as given, for truncated, altered or hand-built files; a short
        // write ends the run. The full path comes back from QFile.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(name));
        return file.fileName();
    }

    // A TIFF page of this size in four quadrants, deflated, its samples as the kind has them.
    struct TiffKind {
        // PALETTE needs palette to be filled in, and SEPARATED also makes writeTiff set the CMYK
        // ink set.
        int photometric = PHOTOMETRIC_RGB;
        // 16 bits are stored as whole words in this machine's order; any other depth is
        // bit-packed, high bit first.
        int bits = 8;
        // Samples per pixel, counting the extra sample if there is one.
        int perPixel = 3;
        int extra = -1;  // what the last sample is (EXTRASAMPLE_...), if it is more than the colour
        // Written as the orientation tag; marks from LEFTTOP on swap the shown width and height.
        int orientation = ORIENTATION_TOPLEFT;
        // Tiles of 16 by 16 when true, otherwise strips of 7 rows.
        bool tiled = false;
        // Colour map entries; indexes past the end of the list repeat its last entry.
        std::vector<QRgb> palette = {};
        bool bigEndian = false;  // the file's numbers high byte first, whatever this machine's order
    };
    QString writeTiff(const QString& name, QSize size, const TiffKind& kind, const QuadrantSamples& samples) const {
        // The quadrant form, as in writePng: every pixel of a quadrant gets that quadrant's
        // samples.
        return writeTiff(name, size, kind, [&](int x, int y) { return samples[size_t(quadrantOf(size, x, y))]; });
    }
    // The same with each pixel's samples as sampleOf(x, y) gives them.
    QString writeTiff(const QString& name, QSize size, const TiffKind& kind,
                      const std::function<std::array<quint16, 4>(int, int)>& sampleOf) const {
        const QString file = path(name);
        // "wl" or "wb" picks the file's byte order, little-endian or big-endian. The page buffer
        // below is still built in this machine's order.
        TIFF* tiff = TIFFOpen(QFile::encodeName(file).constData(), kind.bigEndian ? "wb" : "wl");
        if (!tiff) qFatal("cannot write %s", qPrintable(name));
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(size.width()));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(size.height()));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.perPixel);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kind.photometric);
        // Contiguous: all the samples of a pixel lie together, as the page buffer packs them.
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, kind.orientation);
        // An extra sample is declared only when extra is set; otherwise a fourth sample goes
        // undeclared, as the "fourth sample not said" row needs.
        if (kind.extra >= 0) {
            const quint16 extra = quint16(kind.extra);
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        if (kind.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        std::vector<quint16> map[3];
        if (!kind.palette.empty()) {
            // The map has 2^bits entries per channel, so 16 at 4 bits; a four-colour palette fills
            // entries 0 to 3, and entries 4 to 15 repeat entry 3.
            for (int i = 0; i < (1 << kind.bits); ++i) {
                const QRgb colour = kind.palette[size_t(std::min<int>(i, int(kind.palette.size()) - 1))];
                // 16 bits an entry, the colour in the high byte
                map[0].push_back(quint16(qRed(colour) << 8 | 0x80));
                map[1].push_back(quint16(qGreen(colour) << 8 | 0x80));
                map[2].push_back(quint16(qBlue(colour) << 8 | 0x80));
            }
            TIFFSetField(tiff, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
        }
        // The whole page, packed as the depth has it: high bits first (across bytes for a sample
        // of more than 8), 16 bits in this machine's order.
        const size_t rowBytes = (size_t(size.width()) * size_t(kind.perPixel) * size_t(kind.bits) + 7) / 8;
        // Zero-filled, which the packing relies on, since it only ORs in 1 bits. Each row starts
        // on a byte: 67 pixels of one 12-bit sample make 804 bits, which round up to 101 bytes.
        std::vector<uchar> page(rowBytes * size_t(size.height()));
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = page.data() + rowBytes * size_t(y);
            for (int x = 0; x < size.width(); ++x) {
                const std::array<quint16, 4> pixel = sampleOf(x, y);
                for (int c = 0; c < kind.perPixel; ++c) {
                    const size_t at = size_t(x) * size_t(kind.perPixel) + size_t(c);
                    if (kind.bits == 16) {
                        // at counts samples, each two bytes wide; with 16 bits rowBytes is always
                        // even, so every row starts on a word.
                        reinterpret_cast<quint16*>(row)[at] = pixel[size_t(c)];
                        continue;
                    }
                    // Bit b from the top of the sample goes to bit at × bits + b of the row,
                    // counted from each byte's high bit. A 12-bit sample at index 1 takes bits 12
                    // to 23: the low nibble of byte 1 and all of byte 2.
                    for (int b = 0; b < kind.bits; ++b) {
                        const size_t bit = at * size_t(kind.bits) + size_t(b);
                        if ((pixel[size_t(c)] >> (kind.bits - 1 - b)) & 1) row[bit / 8] |= uchar(0x80 >> (bit % 8));
                    }
                }
            }
        }
        if (kind.tiled) {
            constexpr int kTile = 16;
            TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
            TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
            // Counts whole bytes per pixel; every tiled row in this file uses 8-bit samples, so
            // this is 4 for four samples.
            const size_t pixelBytes = size_t(kind.perPixel) * size_t(kind.bits) / 8;
            std::vector<uchar> tile(size_t(kTile) * kTile * pixelBytes);
            for (int y = 0; y < size.height(); y += kTile) {
                for (int x = 0; x < size.width(); x += kTile) {
                    // Copies each row of the tile from the page, stopping at the page's bottom; at
                    // the right edge only the columns inside the page are copied.
                    for (int r = 0; r < kTile && y + r < size.height(); ++r) {
                        const uchar* from = page.data() + rowBytes * size_t(y + r) + size_t(x) * pixelBytes;
                        std::copy_n(from, size_t(std::min(kTile, size.width() - x)) * pixelBytes, tile.begin() + std::ptrdiff_t(size_t(r) * kTile * pixelBytes));
                    }
                    // The tile is named by its top-left pixel; the depth and sample arguments are
                    // 0 for a flat, contiguous page.
                    TIFFWriteTile(tiff, tile.data(), quint32(x), quint32(y), 0, 0);
                }
            }
        } else {
            // Seven rows per strip, so a 48-row page takes seven strips, the last holding six
            // rows.
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 7);
            // Scanlines go out top to bottom, the order a strip layout needs.
            for (int y = 0; y < size.height(); ++y) TIFFWriteScanline(tiff, page.data() + rowBytes * size_t(y), quint32(y), 0);
        }
        // Closing writes out the directory; until then the file is not a readable TIFF.
        TIFFClose(tiff);
        return file;
    }

private slots:
    // Every slot writes into dir_, so nothing can run without it.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Each pixel of the result is the mean of what it covers, fractions of pixels counted in proportion.
    void scalingAveragesWhatEachPixelCovers() {
        // Three pixels into two: each takes one whole and half of the middle one.
        preview::AreaScaler across(QSize(3, 1), QSize(2, 1), true);
        // Four bytes a pixel; the expected values read the first three as red, green and blue, so
        // the middle pixel is red 90, green 30, blue 60.
        const uchar row[] = {0, 0, 0, 0, 90, 30, 60, 0, 180, 90, 240, 0};
        // A single-row picture; row 0 completes it.
        across.addRow(0, row);
        const QImage wide = across.result();
        QCOMPARE(wide.size(), QSize(2, 1));
        QCOMPARE(named(wide.pixel(0, 0)), named(qRgb(30, 10, 20)));    // (0 + 90 / 2) / 1.5
        QCOMPARE(named(wide.pixel(1, 0)), named(qRgb(150, 70, 180)));  // (90 / 2 + 180) / 1.5

        // Down as across, and the passes of an interlaced picture in any order come to the same.
        const uchar rows[3][4] = {{0, 0, 0, 0}, {90, 30, 60, 0}, {180, 90, 240, 0}};
        // inOrder false feeds the rows as 2, 0, 1, like the passes of an interlaced picture, and
        // the result must match the in-order one exactly.
        for (const bool inOrder : {true, false}) {
            preview::AreaScaler down(QSize(1, 3), QSize(1, 2), inOrder);
            for (const int y : inOrder ? std::vector<int>{0, 1, 2} : std::vector<int>{2, 0, 1}) down.addRow(y, rows[y]);
            const QImage tall = down.result();
            QCOMPARE(named(tall.pixel(0, 0)), named(qRgb(30, 10, 20)));
            QCOMPARE(named(tall.pixel(0, 1)), named(qRgb(150, 70, 180)));
        }

        // A row missing is no picture.
        preview::AreaScaler short_(QSize(1, 3), QSize(1, 2), true);
        short_.addRow(0, rows[0]);
        short_.addRow(1, rows[1]);
        // Only rows 0 and 1 of 3 were added, so result() gives a null image rather than averaging
        // what it has.
        QVERIFY(short_.result().isNull());
    }

    // A band of a long picture is the same rows as the picture drawn whole, made without the rest:
    // by the scaler, in order or by passes, and through a PNG read a band at a time.
    void aBandIsThoseRowsOfTheWholePicture_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("interlaced");
        // Each band is checked with the in-order and the out-of-order scaler, and through a plain
        // and an interlaced PNG.
        for (const bool interlaced : {false, true}) {
            const QByteArray passes = interlaced ? ", interlaced" : "";
            QTest::newRow("the first rows" + passes) << 0 << 40 << interlaced;
            QTest::newRow("rows in the middle" + passes) << 333 << 57 << interlaced;
            // 1460 + 40 = 1500, so this band ends on the target's last row.
            QTest::newRow("the last rows" + passes) << 1460 << 40 << interlaced;
        }
    }

    void aBandIsThoseRowsOfTheWholePicture() {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(bool, interlaced);
        const QSize source(40, 3000);
        // Exactly half each way: each target pixel covers a 2 by 2 block of source pixels.
        const QSize target(20, 1500);
        // Each channel varies with y, so a band that is one row off would produce different
        // pixels.
        const auto sample = [](int x, int y, quint16* pixel) {
            pixel[0] = quint16((x * 7 + y) % 256);
            pixel[1] = quint16((y * 3) % 256);
            pixel[2] = quint16((x * y) % 256);
        };
        // Four bytes a pixel, with the fourth left 0, the same layout as the rows in the first
        // test.
        std::vector<uchar> rows(size_t(source.width()) * size_t(source.height()) * 4);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                quint16 pixel[4] = {};
                sample(x, y, pixel);
                uchar* at = rows.data() + (size_t(y) * size_t(source.width()) + size_t(x)) * 4;
                for (int c = 0; c < 3; ++c) at[c] = uchar(pixel[c]);
            }
        }
        const auto scaled = [&](bool inOrder) {
            preview::AreaScaler scaler(source, target, inOrder);
            // Out of order means bottom first: y runs from 2999 down to 0, and each row is still
            // passed with its own index.
            for (int y = 0; y < source.height(); ++y) scaler.addRow(inOrder ? y : source.height() - 1 - y, rows.data() + size_t(inOrder ? y : source.height() - 1 - y) * size_t(source.width()) * 4);
            return scaler.result();
        };
        // Interlaced rows take the out-of-order path and plain rows the in-order one, matching how
        // each PNG is read below.
        const QImage whole = scaled(!interlaced);
        QCOMPARE(whole.size(), target);
        {
            // While the band object lives, a scaler's result is only target rows first to first +
            // count − 1, as the next check requires.
            const preview::AreaScaler::Band band(first, count);
            const QImage part = scaled(!interlaced);
            // The band must be identical to those rows cut from the whole result, not merely
            // close.
            QCOMPARE(part, whole.copy(0, first, target.width(), count));
        }
        // The band goes with its scope.
        QCOMPARE(scaled(!interlaced), whole);

        const QString file = path(QStringLiteral("long%1.png").arg(interlaced));
        QVERIFY(test::WritePng(file, source.width(), source.height(), PNG_COLOR_TYPE_RGB, 8, interlaced,
                               [&](int x, int y, quint16* pixel) { sample(x, y, pixel); }));
        preview::PictureFile picture;
        QVERIFY(picture.open(file));
        const QImage page = picture.readPage(0, target.width());
        QCOMPARE(page.size(), target);
        // top starts at a value no band can begin at, so the check below shows readBand really set
        // it.
        int top = -2;
        QSize natural;
        // readBand reports the page's natural size and the band's first row; its rows must equal
        // those of the whole page read at the same width.
        const QImage part = picture.readBand(0, target.width(), first, count, &natural, &top);
        QCOMPARE(top, first);
        QCOMPARE(natural, source);
        QCOMPARE(part, page.copy(0, first, target.width(), count));
    }

    // Every colour type and depth of PNG, interlaced or not, and a TIFF page stored turned, are
    // shown in their colours on white: whole as their image plugin reads them, and scaled.
    void picturesAreShownInTheirColours_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<Quadrants>("colours");  // on white
        // False only where the plugin itself reads the file differently; the plugin's image size
        // is checked on every row.
        QTest::addColumn<bool>("asPlugin");      // the image plugin reads it right too

        const QSize size(64, 48);
        QTest::newRow("RGB, 8 bits")
            << writePng("rgb8.png", size, PNG_COLOR_TYPE_RGB, 8, false, {{{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {250, 250, 10}}})
            << size << Quadrants{qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(250, 250, 10)} << true;
        QTest::newRow("RGB, 16 bits")
            << writePng("rgb16.png", size, PNG_COLOR_TYPE_RGB, 16, false,
                        {{{0xc8c8, 0x1e1e, 0x1e1e}, {0, 0xffff, 0}, {0x0101, 0x0202, 0xfefe}, {0x7f7f, 0x7f7f, 0x7f7f}}})
            << size << Quadrants{qRgb(200, 30, 30), qRgb(0, 255, 0), qRgb(1, 2, 254), qRgb(127, 127, 127)} << true;
        QTest::newRow("grey, 16 bits")
            << writePng("grey16.png", size, PNG_COLOR_TYPE_GRAY, 16, false, {{{0}, {0xffff}, {0x4040}, {0xa0a0}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(64, 64, 64), qRgb(160, 160, 160)} << true;
        QTest::newRow("grey, 1 bit")
            << writePng("grey1.png", size, PNG_COLOR_TYPE_GRAY, 1, false, {{{0}, {1}, {1}, {0}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)} << true;
        // Grey 0 at alpha 128 on white: 0 × 128 / 255 + 255 × 127 / 255 gives 127.
        QTest::newRow("grey and alpha, 8 bits")
            << writePng("grey-alpha.png", size, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{{0, 255}, {0, 0}, {0, 128}, {200, 255}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(127, 127, 127), qRgb(200, 200, 200)} << true;
        // Index 3 is black at alpha 128, which shows as grey 127 on white; the other quadrants use
        // opaque entries 0 to 2.
        QTest::newRow("palette, 4 bits, a colour half transparent")
            << writePng("palette4.png", size, PNG_COLOR_TYPE_PALETTE, 4, false, {{{3}, {0}, {1}, {2}}},
                        {qRgb(220, 20, 60), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgba(0, 0, 0, 128)})
            << size << Quadrants{qRgb(127, 127, 127), qRgb(220, 20, 60), qRgb(0, 128, 0), qRgb(0, 0, 255)} << true;
        // An odd size: the passes' last columns and rows are short.
        QTest::newRow("RGBA, 8 bits, interlaced, 61 by 45")
            << writePng("rgba-interlaced.png", QSize(61, 45), PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                        {{{255, 0, 0, 255}, {0, 0, 255, 64}, {0, 200, 0, 255}, {10, 20, 30, 0}}})
            << QSize(61, 45) << Quadrants{qRgb(255, 0, 0), qRgb(191, 191, 255), qRgb(0, 200, 0), qRgb(255, 255, 255)} << true;
        // Two-bit grey values 0 to 3 stretch to 0, 85, 170 and 255, in steps of 255 / 3; the odd
        // size again leaves short final passes.
        QTest::newRow("grey, 2 bits, interlaced")
            << writePng("grey2-interlaced.png", QSize(37, 29), PNG_COLOR_TYPE_GRAY, 2, true, {{{0}, {1}, {2}, {3}}})
            << QSize(37, 29) << Quadrants{qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170), qRgb(255, 255, 255)} << true;
        // Read a row at a time, and (tiles, CMYK) through the library's own conversion.
        QTest::newRow("TIFF, bilevel, white as 0")
            << writeTiff("bilevel.tif", size, {.photometric = PHOTOMETRIC_MINISWHITE, .bits = 1, .perPixel = 1}, {{{0}, {1}, {1}, {0}}})
            << size << Quadrants{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)} << true;
        // Samples 3, 0, 1 and 2 index the palette, so the top-left quadrant takes entry 3, grey
        // 128.
        QTest::newRow("TIFF, palette, 4 bits")
            << writeTiff("palette.tif", size,
                         {.photometric = PHOTOMETRIC_PALETTE, .bits = 4, .perPixel = 1,
                          .palette = {qRgb(220, 20, 60), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(128, 128, 128)}},
                         {{{3}, {0}, {1}, {2}}})
            << size << Quadrants{qRgb(128, 128, 128), qRgb(220, 20, 60), qRgb(0, 128, 0), qRgb(0, 0, 255)} << true;
        // Blue at alpha 0x4040 (64 of 255) on white: red and green 0 + 191, blue 64 + 191 = 255.
        QTest::newRow("TIFF, RGBA, 16 bits, alpha apart")
            << writeTiff("rgba16.tif", size, {.bits = 16, .perPixel = 4, .extra = EXTRASAMPLE_UNASSALPHA},
                         {{{0xffff, 0, 0, 0xffff}, {0, 0, 0xffff, 0x4040}, {0, 0xc8c8, 0, 0xffff}, {0x1010, 0x2020, 0x3030, 0}}})
            << size << Quadrants{qRgb(255, 0, 0), qRgb(191, 191, 255), qRgb(0, 200, 0), qRgb(255, 255, 255)} << true;
        // The expected colours are what each high byte gives: 0x807f gives 128 and 0x0180 gives 1.
        // Read in the wrong byte order, 0x0180 would come out as 128.
        QTest::newRow("TIFF, RGB, 16 bits, high byte first")
            << writeTiff("rgb16-big.tif", size, {.bits = 16, .bigEndian = true},
                         {{{0xc8c8, 0x1e1e, 0x1e1e}, {0, 0xffff, 0x0080}, {0x0101, 0x0202, 0xfefe}, {0x7f7f, 0x807f, 0x0180}}})
            << size << Quadrants{qRgb(200, 30, 30), qRgb(0, 255, 0), qRgb(1, 2, 254), qRgb(127, 128, 1)} << true;
        // Samples already multiplied by alpha are added to white's share: green 0x64 (100) under
        // alpha 0x80 (128) gives 100 + 127 = 227, and red and blue give 0 + 127.
        QTest::newRow("TIFF, RGBA, 16 bits, alpha multiplied in")
            << writeTiff("rgba16-multiplied.tif", size, {.bits = 16, .perPixel = 4, .extra = EXTRASAMPLE_ASSOCALPHA},
                         {{{0xffff, 0, 0, 0xffff}, {0, 0, 0x4040, 0x4040}, {0, 0x6464, 0, 0x8080}, {0, 0, 0, 0}}})
            << size << Quadrants{qRgb(255, 0, 0), qRgb(191, 191, 255), qRgb(127, 227, 127), qRgb(255, 255, 255)} << true;
        // The same colours as the multiplied-in row above, here from green 200 at alpha 128: 200 ×
        // 128 / 255 ≈ 100, plus 127.
        QTest::newRow("TIFF, RGBA, 8 bits, alpha apart")
            << writeTiff("rgba8.tif", size, {.perPixel = 4, .extra = EXTRASAMPLE_UNASSALPHA},
                         {{{255, 0, 0, 255}, {0, 0, 255, 64}, {0, 200, 0, 128}, {10, 20, 30, 0}}})
            << size << Quadrants{qRgb(255, 0, 0), qRgb(191, 191, 255), qRgb(127, 227, 127), qRgb(255, 255, 255)} << true;
        // A fourth sample of no stated use (or none said at all) is shown as alpha apart, as the plugin does.
        const QuadrantSamples loose{{{255, 0, 0, 255}, {0, 200, 0, 128}, {0, 0, 255, 64}, {10, 20, 30, 0}}};
        // Unlike the rows above, green at alpha 128 is top right and blue at alpha 64 is bottom
        // left.
        const Quadrants looseOnWhite{qRgb(255, 0, 0), qRgb(127, 227, 127), qRgb(191, 191, 255), qRgb(255, 255, 255)};
        QTest::newRow("TIFF, RGB and a sample of no stated use")
            << writeTiff("rgb-unspecified.tif", size, {.perPixel = 4, .extra = EXTRASAMPLE_UNSPECIFIED}, loose) << size << looseOnWhite << true;
        QTest::newRow("TIFF, RGB and a sample of no stated use, 16 bits")
            << writeTiff("rgb16-unspecified.tif", size, {.bits = 16, .perPixel = 4, .extra = EXTRASAMPLE_UNSPECIFIED},
                         {{{0xffff, 0, 0, 0xffff}, {0, 0xc8c8, 0, 0x8080}, {0, 0, 0xffff, 0x4040}, {0x0a0a, 0x1414, 0x1e1e, 0}}})
            << size << looseOnWhite << true;
        // kind.extra stays −1, so no EXTRASAMPLES tag is written at all.
        QTest::newRow("TIFF, RGB and a fourth sample not said")
            << writeTiff("rgb-fourth.tif", size, {.perPixel = 4}, loose) << size << looseOnWhite << true;
        QTest::newRow("TIFF in tiles, RGB and a sample of no stated use")
            << writeTiff("tiles-unspecified.tif", size, {.perPixel = 4, .extra = EXTRASAMPLE_UNSPECIFIED, .tiled = true}, loose)
            << size << looseOnWhite << true;
        // 0x4040 and 0xa0a0 come out as 64 and 160.
        QTest::newRow("TIFF, grey, 16 bits")
            << writeTiff("grey16.tif", size, {.photometric = PHOTOMETRIC_MINISBLACK, .bits = 16, .perPixel = 1},
                         {{{0}, {0xffff}, {0x4040}, {0xa0a0}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(64, 64, 64), qRgb(160, 160, 160)} << true;
        // White as 0 inverts: 0x4040 (64) shows as 255 − 64 = 191, and 0xa0a0 (160) as 95.
        QTest::newRow("TIFF, grey, 16 bits, white as 0, high byte first")
            << writeTiff("grey16-white.tif", size, {.photometric = PHOTOMETRIC_MINISWHITE, .bits = 16, .perPixel = 1, .bigEndian = true},
                         {{{0}, {0xffff}, {0x4040}, {0xa0a0}}})
            << size << Quadrants{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(191, 191, 191), qRgb(95, 95, 95)} << true;
        QTest::newRow("TIFF, grey, 8 bits, white as 0")
            << writeTiff("grey8-white.tif", size, {.photometric = PHOTOMETRIC_MINISWHITE, .perPixel = 1}, {{{0}, {255}, {64}, {160}}})
            << size << Quadrants{qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(191, 191, 191), qRgb(95, 95, 95)} << true;
        // Grey 0x40 (64) at alpha 0x80 (128): 64 × 128 / 255 ≈ 32, plus 127 for white, giving 160.
        QTest::newRow("TIFF, grey and alpha, 16 bits, alpha apart")
            << writeTiff("grey-alpha16.tif", size, {.photometric = PHOTOMETRIC_MINISBLACK, .bits = 16, .perPixel = 2, .extra = EXTRASAMPLE_UNASSALPHA},
                         {{{0, 0xffff}, {0, 0}, {0x4040, 0x8080}, {0xc8c8, 0xffff}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(160, 160, 160), qRgb(200, 200, 200)}
            << false;  // the plugin reads the grey and drops the alpha
        // Grey already multiplied by alpha: 64 plus white's 255 × 127 / 255 gives 191.
        QTest::newRow("TIFF, grey and alpha multiplied in")
            << writeTiff("grey-alpha.tif", size, {.photometric = PHOTOMETRIC_MINISBLACK, .perPixel = 2, .extra = EXTRASAMPLE_ASSOCALPHA},
                         {{{0, 255}, {0, 0}, {64, 128}, {200, 255}}})
            << size << Quadrants{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(191, 191, 191), qRgb(200, 200, 200)}
            << false;  // the plugin reads the grey and drops the alpha
        QTest::newRow("TIFF in tiles, RGBA")
            << writeTiff("tiles.tif", size, {.perPixel = 4, .extra = EXTRASAMPLE_UNASSALPHA, .tiled = true},
                         {{{255, 0, 0, 255}, {0, 0, 255, 64}, {0, 200, 0, 255}, {10, 20, 30, 0}}})
            << size << Quadrants{qRgb(255, 0, 0), qRgb(191, 191, 255), qRgb(0, 200, 0), qRgb(255, 255, 255)} << true;
        // Inks subtract from white: magenta and yellow at 255 leave red, all three colour inks at
        // 255 give black, and black ink at 128 gives 127.
        QTest::newRow("TIFF, CMYK")
            << writeTiff("cmyk.tif", size, {.photometric = PHOTOMETRIC_SEPARATED, .perPixel = 4},
                         {{{0, 0, 0, 0}, {0, 255, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 128}}})
            << size << Quadrants{qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 0, 0), qRgb(127, 127, 127)} << true;
        // Stored 64 by 48, with each orientation mark: shown as the mark says (5 to 8 turned a quarter).
        const Quadrants s{qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200), qRgb(250, 250, 10)};
        // Each mark's expected quadrants, in the order top left, top right, bottom left, bottom
        // right, taken from s. For example, upside down puts the stored bottom-right colour, s[3],
        // top left.
        const struct {
            int mark;
            const char* name;
            Quadrants shown;
        } orientations[] = {
            {ORIENTATION_TOPRIGHT, "mirrored", {s[1], s[0], s[3], s[2]}},
            {ORIENTATION_BOTRIGHT, "upside down", {s[3], s[2], s[1], s[0]}},
            {ORIENTATION_BOTLEFT, "flipped", {s[2], s[3], s[0], s[1]}},
            {ORIENTATION_LEFTTOP, "across its diagonal", {s[0], s[2], s[1], s[3]}},
            {ORIENTATION_RIGHTTOP, "turned right", {s[2], s[0], s[3], s[1]}},
            {ORIENTATION_RIGHTBOT, "across its other diagonal", {s[3], s[1], s[2], s[0]}},
            {ORIENTATION_LEFTBOT, "turned left", {s[1], s[3], s[0], s[2]}},
        };
        // The colours become 8-bit RGB samples with the fourth left 0, matching the default
        // TiffKind of three 8-bit samples.
        const auto samplesOf = [](const Quadrants& colours) {
            QuadrantSamples samples{};
            for (size_t q = 0; q < 4; ++q) samples[q] = {quint16(qRed(colours[q])), quint16(qGreen(colours[q])), quint16(qBlue(colours[q]))};
            return samples;
        };
        for (const auto& o : orientations) {
            QTest::newRow(qPrintable(QStringLiteral("TIFF page stored %1").arg(QLatin1String(o.name))))
                << writeTiff(QStringLiteral("orientation-%1.tif").arg(o.mark), size, {.orientation = o.mark}, samplesOf(s))
                << (o.mark >= ORIENTATION_LEFTTOP ? size.transposed() : size) << o.shown << true;
        }
    }

    void picturesAreShownInTheirColours() {
        QFETCH(QString, file);
        QFETCH(QSize, shown);
        QFETCH(Quadrants, colours);
        QFETCH(bool, asPlugin);
        preview::PictureFile picture;
        QVERIFY(picture.open(file));
        // Every file here is a single page.
        QCOMPARE(picture.pageCount(), 1);
        QCOMPARE(picture.pageSize(0), shown);

        QSize natural;
        // Asking for 1000, wider than any page here, still gives the natural size, as the two
        // checks below require.
        const QImage whole = picture.readPage(0, 1000, &natural);
        QCOMPARE(natural, shown);
        QCOMPARE(whole.size(), shown);
        // RGB32 with no alpha left, since transparent pixels have been laid on white.
        QCOMPARE(whole.format(), QImage::Format_RGB32);
        const QString wrong = wrongQuadrant(whole, colours);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        const QImage plugin = readWhole(file);
        QCOMPARE(plugin.size(), shown);
        // The plugin's size is always compared, but its pixels only where asPlugin is set.
        for (int y = 0; asPlugin && y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                QVERIFY2(near(whole.pixel(x, y), plugin.pixel(x, y)),
                         qPrintable(QStringLiteral("(%1, %2): %3, the plugin %4").arg(x).arg(y).arg(named(whole.pixel(x, y)), named(plugin.pixel(x, y)))));
            }
        }

        // A third of the width: a width of 64 asks for 21.
        const QImage scaled = picture.readPage(0, shown.width() / 3);
        QCOMPARE(scaled.width(), shown.width() / 3);
        // The height must keep the aspect to within a pixel. For 64 by 48 at 21 wide, |h × 64 −
        // 1008| ≤ 64 allows h = 15 or 16.
        QVERIFY(qAbs(scaled.height() * shown.width() - shown.height() * scaled.width()) <= shown.width());
        // The same edge-skipping quadrant check covers the smaller image.
        const QString wrongScaled = wrongQuadrant(scaled, colours);
        QVERIFY2(wrongScaled.isEmpty(), qPrintable(wrongScaled));
    }

    // Grey and RGB samples of any depth up to 16 bits (a 12-bit grey scan among them) are shown as
    // the same page reduced to 8 bits is, every value of the depth met, scaled or not.
    void samplesOfAnyDepthAreShownAsTheirEightBitReduction_data() {
        QTest::addColumn<int>("photometric");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("perPixel");
        QTest::addColumn<int>("extra");
        QTest::newRow("grey, 12 bits") << int(PHOTOMETRIC_MINISBLACK) << 12 << 1 << -1;
        QTest::newRow("grey, 12 bits, white as 0") << int(PHOTOMETRIC_MINISWHITE) << 12 << 1 << -1;
        QTest::newRow("grey, 10 bits") << int(PHOTOMETRIC_MINISBLACK) << 10 << 1 << -1;
        // Three bits: values 0 to 7, and a row of 67 such samples ends inside a byte.
        QTest::newRow("grey, 3 bits") << int(PHOTOMETRIC_MINISBLACK) << 3 << 1 << -1;
        QTest::newRow("grey and alpha, 12 bits") << int(PHOTOMETRIC_MINISBLACK) << 12 << 2 << int(EXTRASAMPLE_UNASSALPHA);
        QTest::newRow("RGB, 12 bits") << int(PHOTOMETRIC_RGB) << 12 << 3 << -1;
        QTest::newRow("RGB, 5 bits") << int(PHOTOMETRIC_RGB) << 5 << 3 << -1;
        // Four 14-bit samples whose colour is held to the alpha below it by the clamp in the test.
        QTest::newRow("RGBA, 14 bits, alpha multiplied in") << int(PHOTOMETRIC_RGB) << 14 << 4 << int(EXTRASAMPLE_ASSOCALPHA);
    }
    void samplesOfAnyDepthAreShownAsTheirEightBitReduction() {
        QFETCH(int, photometric);
        QFETCH(int, bits);
        QFETCH(int, perPixel);
        QFETCH(int, extra);
        // An odd width, so rows end inside a byte; every value of a depth of 12 bits or fewer.
        const QSize size(67, 63);
        // The largest value at the depth: 4095 at 12 bits, 7 at 3.
        const int most = (1 << bits) - 1;
        const auto deep = [&](int x, int y) {
            const int i = y * size.width() + x;
            std::array<quint16, 4> pixel{};
            // Each channel steps through its own sequence modulo 2^bits. With 67 × 63 = 4221
            // pixels and channel 0 stepping by 1, every 12-bit value from 0 to 4095 appears.
            for (int c = 0; c < 4; ++c) pixel[size_t(c)] = quint16((i * (2 * c + 1) + c * 977) % (most + 1));
            // Alpha multiplied in holds no colour above itself.
            if (extra == EXTRASAMPLE_ASSOCALPHA) {
                // Clamps each colour to the last sample, the alpha, so no colour is stored above
                // the alpha it was multiplied by.
                for (int c = 0; c < perPixel - 1; ++c) pixel[size_t(c)] = std::min(pixel[size_t(c)], pixel[size_t(perPixel - 1)]);
            }
            return pixel;
        };
        const auto reduced = [&](int x, int y) {
            std::array<quint16, 4> pixel = deep(x, y);
            // Rounds to the nearest 8-bit value: a 12-bit 2048 gives (2048 × 255 + 2047) / 4095 =
            // 128.
            for (quint16& v : pixel) v = quint16((v * 255 + most / 2) / most);
            return pixel;
        };
        // All four parameters are in the name, so each data row writes its own pair of files.
        const QString name = QStringLiteral("depth-%1-%2-%3-%4").arg(photometric).arg(bits).arg(perPixel).arg(extra);
        const TiffKind kind{.photometric = photometric, .bits = bits, .perPixel = perPixel, .extra = extra};
        TiffKind eight = kind;
        // The same photometric, sample count and extra sample, differing only in depth.
        eight.bits = 8;
        const QString deepFile = writeTiff(name + QStringLiteral(".tif"), size, kind, deep);
        const QString eightFile = writeTiff(name + QStringLiteral("-8.tif"), size, eight, reduced);
        // Full width and a third of it (22), so the deep samples are also compared after scaling.
        for (const int width : {size.width(), size.width() / 3}) {
            preview::PictureFile deepPicture;
            preview::PictureFile eightPicture;
            QVERIFY(deepPicture.open(deepFile));
            QVERIFY(eightPicture.open(eightFile));
            const QImage shown = deepPicture.readPage(0, width);
            const QImage expected = eightPicture.readPage(0, width);
            QVERIFY(!expected.isNull());
            QCOMPARE(shown.size(), expected.size());
            // Compared exactly: a deep page must give the same pixels as its 8-bit reduction.
            QCOMPARE(shown, expected);
        }
    }

    // A broken or hostile picture is refused, at once or when its page is read, without a crash and
    // without a word on standard error; a sound one reads as ever after it.
    void brokenPicturesAreRefused_data() {
        QTest::addColumn<QString>("file");

        // sound.png is made here and opened again by brokenPicturesAreRefused after each broken
        // file.
        const QString sound = writePng("sound.png", QSize(300, 200), PNG_COLOR_TYPE_RGB, 8, false,
                                       {{{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {250, 250, 10}}});
        QFile soundFile(sound);
        QVERIFY(soundFile.open(QIODevice::ReadOnly));
        const QByteArray png = soundFile.readAll();
        // Half the file: the header survives, and the image data stops partway.
        QTest::newRow("PNG cut in its data") << writeBytes("cut.png", png.left(png.size() / 2));
        QFile interlacedFile(writePng("sound-interlaced.png", QSize(300, 200), PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                                      {{{200, 30, 30, 255}, {30, 200, 30, 100}, {30, 30, 200, 0}, {250, 250, 10, 255}}}));
        QVERIFY(interlacedFile.open(QIODevice::ReadOnly));
        const QByteArray interlaced = interlacedFile.readAll();
        // Three quarters of an interlaced file, which the row name places in its last pass.
        QTest::newRow("interlaced PNG cut in its last pass") << writeBytes("cut-interlaced.png", interlaced.left(interlaced.size() * 3 / 4));
        // Twenty bytes: the PNG signature and the start of the header chunk.
        QTest::newRow("PNG cut in its header") << writeBytes("cut-header.png", png.left(20));
        QByteArray corrupt = png;
        // XOR with 0x55 changes four bits of the file's middle byte.
        corrupt[png.size() / 2] = char(corrupt[png.size() / 2] ^ 0x55);
        QTest::newRow("PNG with a byte of its data changed") << writeBytes("corrupt.png", corrupt);

        // 9,000,000 pixels a side and no data at all, or nothing but a chunk's end.
        QTest::newRow("PNG of 9,000,000 a side and no data") << writeBytes("huge-nothing.png", test::PngHeaderOnly(9'000'000) + png.right(12));
        // png.mid(33) skips the sound file's signature (8 bytes) and header chunk (25), so its
        // data follows a forged header.
        QTest::newRow("PNG of 2,000,000,000 a side") << writeBytes("beyond.png", test::PngHeaderOnly(2'000'000'000) + png.mid(33));
        QTest::newRow("PNG of 9,000,000 a side, another's data")
            << writeBytes("huge-other-data.png", test::PngHeaderOnly(9'000'000) + png.mid(33));

        // A striped page whose strips start past the end of the file, or whose counts run past it.
        const QString tiff = path(QStringLiteral("sound.tif"));
        QVERIFY(test::WriteLargeTiff(tiff, 300, 200, qRgb(200, 30, 30), 100, qRgb(30, 30, 200), test::TiffLayout::Strips));
        QFile tiffFile(tiff);
        QVERIFY(tiffFile.open(QIODevice::ReadOnly));
        const QByteArray tiffBytes = tiffFile.readAll();
        // Each row rewrites one tag's value in a copy of the sound striped file.
        const auto patched = [&](int tag, quint32 value) { return test::TiffWithTag(tiffBytes, tag, value); };
        QTest::newRow("TIFF strips past the end") << writeBytes("strips-beyond.tif", patched(TIFFTAG_STRIPOFFSETS, 0x7fff0000));
        QTest::newRow("TIFF strips running past the end") << writeBytes("counts-beyond.tif", patched(TIFFTAG_STRIPBYTECOUNTS, 0x10000000));
        QTest::newRow("TIFF of 9,000,000 a side, a few strips")
            << writeBytes("huge.tif", patched(TIFFTAG_IMAGELENGTH, 9'000'000));
        const QString tiles = path(QStringLiteral("sound-tiles.tif"));
        QVERIFY(test::WriteLargeTiff(tiles, 600, 500, qRgb(200, 30, 30), 100, qRgb(30, 30, 200), test::TiffLayout::Tiles));
        QFile tilesFile(tiles);
        QVERIFY(tilesFile.open(QIODevice::ReadOnly));
        // The same for the tiled file: its tile offsets are rewritten.
        QTest::newRow("TIFF tiles past the end") << writeBytes("tiles-beyond.tif", test::TiffWithTag(tilesFile.readAll(), TIFFTAG_TILEOFFSETS, 0x7fff0000));
        // A third of the striped file, cut partway through its strips.
        QTest::newRow("TIFF cut in its strips") << writeBytes("cut.tif", tiffBytes.left(tiffBytes.size() / 3));
    }

    void brokenPicturesAreRefused() {
        QFETCH(QString, file);
        // The redirection covers both open and readPage, up to the call to written().
        StandardError error;
        {
            preview::PictureFile picture;
            // Refusal may come at open or at readPage; a file that does open must still report one
            // page and give a null image.
            if (picture.open(file)) {
                QCOMPARE(picture.pageCount(), 1);
                QVERIFY(picture.readPage(0, 400).isNull());
            }
        }
        // Not a byte may reach standard error, not even a warning from a decoding library.
        QCOMPARE(error.written(), QByteArray());
        preview::PictureFile sound;
        QVERIFY(sound.open(path(QStringLiteral("sound.png"))));
        // A sound file read afterwards still comes out whole: 400 is wider than its 300, so it
        // keeps its natural size.
        QCOMPARE(sound.readPage(0, 400).size(), QSize(300, 200));
    }

    // The render program, run as the window runs it, on files that would take its readers gigabytes:
    // each ends as the one message (or, where the picture is sound, shows) as soon as an ordinary
    // photo does, within the process's memory limit; ordinary pictures and PDFs show within it too.
    void renderProcessStaysWithinItsLimit_data() {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("answer");  // how the first page's answer starts
        // Only rows marked true are timed against ordinaryMs.
        QTest::addColumn<bool>("hostile");       // timed against the ordinary photo

        QTest::newRow("progressive JPEG of 65,500 a side, grey")
            << QByteArray("picture") << writeBytes("progressive-huge.jpg", test::ProgressiveJpegOfSize(65500, 65500, true))
            << QByteArray("error broken") << true;
        QTest::newRow("progressive JPEG of 20,000 a side, colour")
            << QByteArray("picture") << writeBytes("progressive-large.jpg", test::ProgressiveJpegOfSize(20000, 20000, false))
            << QByteArray("error broken") << true;
        const QString texts = path(QStringLiteral("texts.png"));
        QVERIFY(test::WritePngWithTextChunks(texts, 300));
        // A small picture whose expected answer is a whole 64 by 64 image despite its 300
        // compressed text chunks.
        QTest::newRow("PNG of 64 a side with 300 compressed text chunks")
            << QByteArray("picture") << texts << QByteArray("image 0 64.00 64.00 64 64") << true;
        const QString tile = path(QStringLiteral("one-tile.tif"));
        QVERIFY(test::WriteOneTileTiff(tile, 16384, qRgb(30, 120, 200)));
        QTest::newRow("TIFF page in one deflated tile of 16384 a side")
            << QByteArray("picture") << tile << QByteArray("missing 0") << true;

        QTest::newRow("ordinary photo")
            << QByteArray("picture") << ordinaryPhoto() << QByteArray("image 0 6000.00 4000.00 600 400") << false;
        QTest::newRow("ordinary progressive photo")
            << QByteArray("picture") << ordinaryPhoto(true) << QByteArray("image 0 6000.00 4000.00 600 400") << false;
        QTest::newRow("ordinary PNG")
            << QByteArray("picture")
            << writePng("ordinary.png", QSize(1200, 800), PNG_COLOR_TYPE_RGB, 8, false,
                        {{{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {250, 250, 10}}})
            << QByteArray("image 0 1200.00 800.00 600 400") << false;
        const QString tiff = path(QStringLiteral("ordinary-tiles.tif"));
        // 5000 by 4000 at 600 wide gives 600 by 480.
        QVERIFY(test::WriteLargeTiff(tiff, 5000, 4000, qRgb(30, 30, 160), 800, qRgb(200, 40, 40), test::TiffLayout::Tiles));
        QTest::newRow("ordinary TIFF page in tiles")
            << QByteArray("picture") << tiff << QByteArray("image 0 5000.00 4000.00 600 480") << false;
        const QString pdf = path(QStringLiteral("ordinary.pdf"));
        QVERIFY(test::WriteBytes(pdf, test::PdfOfPages(3)));
        // A 612 by 792 page at 600 wide: 792 × 600 / 612 ≈ 776.5, which the answer gives as 776.
        QTest::newRow("ordinary PDF") << QByteArray("pdf") << pdf << QByteArray("image 0 612.00 792.00 600 776") << false;
    }

    void renderProcessStaysWithinItsLimit() {
        QFETCH(QByteArray, kind);
        QFETCH(QString, file);
        QFETCH(QByteArray, answer);
        QFETCH(bool, hostile);
        const test::RenderRun run = runRender(kind, file);
        // Checked first, since a killed run has no answer worth comparing; the message gives its
        // peak in MiB.
        QVERIFY2(!run.killed, qPrintable(QStringLiteral("killed at %1 MB").arg(run.peakBytes >> 20)));
        // On a wrong answer the message lists every line the program wrote.
        QVERIFY2(run.answer().startsWith(answer), run.lines.join(" | ").constData());
        QVERIFY2(run.peakBytes <= kLimitBytes, qPrintable(QStringLiteral("%1 MB at most").arg(run.peakBytes >> 20)));
        // Its private memory bounded, and a process that fails leaves no core to be written.
        const QByteArray limit = QByteArray::number(kLimitBytes);
        // The data size limit is kLimitBytes for both the soft and the hard value.
        QVERIFY2(run.limits.contains("Max data size " + limit + ' ' + limit + " bytes"), run.limits.join(" | ").constData());
        QVERIFY2(run.limits.contains("Max core file size 0 0 bytes"), run.limits.join(" | ").constData());
        // Ordinary rows are not timed; only hostile files must not take much longer than a photo.
        if (!hostile) return;
        const double ordinary = ordinaryMs();
        // Within four times the ordinary photo's median: if the photo takes 300 ms, a hostile file
        // may take 1200 ms.
        QVERIFY2(run.ms <= 4 * ordinary, qPrintable(QStringLiteral("%1 ms, the ordinary photo %2 ms").arg(run.ms).arg(ordinary)));
    }

    // An animated picture is one picture, its first frame: no page count that later pages cannot keep.
    void animatedPictureIsOnePicture() {
        const QString gif = writeBytes("animated.gif", test::AnimatedGif(10));
        // The plugin counts all ten frames, while PictureFile must report one page.
        QCOMPARE(QImageReader(gif).imageCount(), 10);
        preview::PictureFile picture;
        QVERIFY(picture.open(gif));
        QCOMPARE(picture.pageCount(), 1);
        const QImage first = picture.readPage(0, 100);
        // 2 by 2, even though 100 wide was asked for.
        QCOMPARE(first.size(), QSize(2, 2));
        // The first frame's top-left pixel is black.
        QCOMPARE(named(first.pixel(0, 0)), named(qRgb(0, 0, 0)));

        const test::RenderRun run = runRender("picture", gif);
        // The line before the answer reports the open: one page of 2 by 2.
        QCOMPARE(run.lines.value(run.lines.size() - 2), QByteArray("open 1 2.00 2.00"));
        QCOMPARE(run.answer(), QByteArray("image 0 2.00 2.00 2 2"));
    }
};

// Makes the application object and the single test instance whose directory all slots share.
QTEST_MAIN(TestPlatformPicture)
#include "tst_platform_picture.moc"
