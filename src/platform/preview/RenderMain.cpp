// VantrelPreviewRender: opens one document - a PDF or a picture file - and draws its pages on
// request, for the preview window, which runs it as a process of its own so that a document that
// never finishes, or one too large to read, cannot hold the window (see RenderProtocol.h). The window
// kills it when it takes too long; it may start it before it knows the document.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/preview/NoNewProcesses.h"
#include "platform/preview/PictureFile.h"
#include "platform/preview/RenderProtocol.h"

namespace {

using namespace vantrel::preview;
using namespace vantrel::preview::render;

bool writeAll(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

QByteArray number(double value) { return QByteArray::number(value, 'f', 2); }

bool usable(QSizeF size) {
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0;
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The memory the window reads pages from (descriptor 3), and its size.
uchar* g_page = nullptr;
qint64 g_pageBytes = 0;

void mapPageMemory() {
    struct stat status {};
    if (::fstat(3, &status) != 0 || status.st_size <= 0) return;
    void* mapped = ::mmap(nullptr, size_t(status.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, 3, 0);
    if (mapped == MAP_FAILED) return;
    g_page = static_cast<uchar*>(mapped);
    g_pageBytes = status.st_size;
}

// A slot of the page's memory as a picture of this size; null when it does not fit.
QImage pageMemory(int slot, QSize size) {
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    if (!g_page || slot < 0 || slot >= kSlots || (slot + 1) * kSlotBytes > g_pageBytes || bytes > kSlotBytes) return {};
    uchar* pixels = g_page + slot * kSlotBytes;
    // Taken in one call rather than a fault for each of its pages as it is drawn.
    ::madvise(pixels, size_t(bytes), MADV_POPULATE_WRITE);
    return QImage(pixels, size.width(), size.height(), size.width() * 4, QImage::Format_RGB32);
}

// The picture is in the page's memory: its header line says so (and which band of the page it is).
bool answerImage(int page, QSizeF size, QSize pixels, int bandTop = -1) {
    const QByteArray band = bandTop >= 0 ? ' ' + QByteArray::number(bandTop) : QByteArray();
    return writeAll("image " + QByteArray::number(page) + ' ' + number(size.width()) + ' ' + number(size.height()) + ' ' +
                    QByteArray::number(pixels.width()) + ' ' + QByteArray::number(pixels.height()) + band + '\n') &&
           std::fflush(stdout) == 0;
}

bool answerPdfPage(QPdfDocument& pdf, int page, int widthPx, int slot) {
    QSizeF points = pdf.pagePointSize(page);
    if (!usable(points)) points = QSizeF(612, 792);
    const QSize size = FitPicture(points, widthPx);
    QImage target = pageMemory(slot, size);
    if (target.isNull()) return false;
    const QImage picture = pdf.render(page, size);
    // The engine leaves the paper transparent: the page is laid on white as it is copied.
    QPainter painter(&target);
    painter.fillRect(target.rect(), Qt::white);
    if (picture.size() == size) painter.drawImage(0, 0, picture);
    painter.end();
    return answerImage(page, points, size);
}

bool answerPicturePage(const PictureFile& file, int page, int widthPx, int slot, int top, int rows) {
    QSize natural;
    int bandTop = -1;
    const QImage picture = rows > 0 ? file.readBand(page, widthPx, top, rows, &natural, &bandTop) : file.readPage(page, widthPx, &natural);
    QImage target = pageMemory(slot, picture.size());
    if (picture.isNull() || picture.format() != QImage::Format_RGB32 || target.isNull() ||
        picture.bytesPerLine() != target.bytesPerLine()) {
        return writeAll("missing " + QByteArray::number(page) + '\n') && std::fflush(stdout) == 0;
    }
    std::memcpy(target.bits(), picture.constBits(), size_t(picture.sizeInBytes()));
    return answerImage(page, QSizeF(natural), picture.size(), bandTop);
}

bool answerOpen(int pages, QSizeF first) {
    if (!usable(first)) first = QSizeF(612, 792);
    return writeAll("open " + QByteArray::number(pages) + ' ' + number(first.width()) + ' ' + number(first.height()) +
                    '\n') &&
           std::fflush(stdout) == 0;
}

// One request line; false at the end of the input or on a line longer than any request.
bool readRequest(char* line) {
    if (!std::fgets(line, kMaxRequest, stdin)) return false;
    const size_t length = std::strlen(line);
    if (length == 0 || line[length - 1] != '\n') return false;
    line[length - 1] = '\0';
    return true;
}

// Whether the document has been asked for (or the window has gone): what is left of the warm-up
// does not keep it waiting.
bool asked() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) != 0;
}

// Takes memory a piece at a time, until the document is asked for.
bool touch(void* memory, qint64 bytes) {
    constexpr qint64 kPiece = 1 << 20;
    for (qint64 done = 0; done < bytes; done += kPiece) {
        if (asked()) return false;
        std::memset(static_cast<uchar*>(memory) + done, 0xff, size_t(qMin(kPiece, bytes - done)));
    }
    return true;
}

// Opens and runs once what every document needs, so that the document does not wait for it: the PDF
// engine (pdf holds it open) draws a blank page, and each usual picture format reads a small
// picture scaled, as the first page of a document would be. Then, until the document is asked for,
// the memory its pages will be drawn in is taken. False when the document came first.
bool warmUp() {
    // The engine's picture of a page is as large as the page: its memory is taken once and kept,
    // rather than given back and taken again a piece at a time for every page.
    ::mallopt(M_MMAP_THRESHOLD, int(kWarmBytes) * 2);
    ::mallopt(M_TRIM_THRESHOLD, int(kWarmBytes) * 4);
    static const QByteArray blank =
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    QBuffer pdfBytes;
    pdfBytes.setData(blank);
    pdfBytes.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&pdfBytes);
    // The engine's first two pages cost it far more than any after them.
    for (int i = 0; i < 2; ++i) {
        QImage page = pdf.render(0, QSize(800, 1035));
        OnWhitePaper(page);
    }
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::white);
    for (const char* format : {"jpeg", "png", "tiff"}) {
        QBuffer bytes;
        bytes.open(QIODevice::ReadWrite);
        if (!small.save(&bytes, format)) continue;
        bytes.seek(0);
        QImageReader reader(&bytes, format);
        reader.setScaledSize(QSize(32, 32));
        QImage read = reader.read();
        OnWhitePaper(read);
    }
    // The first page's slot and the engine's picture of it, as large as a page usually is.
    if (g_page && !touch(g_page, qMin(g_pageBytes, kWarmBytes))) return false;
    bool done = true;
    if (void* engine = std::malloc(size_t(kWarmBytes))) {
        done = touch(engine, kWarmBytes);
        std::free(engine);
    }
    return done;
}

// Bounds this process's memory before anything is read: an allocation past the limit fails (and the
// reader that asked for it gives up) rather than taking the machine's memory. The pages shared with
// the window are not counted (they are not private data). A process that fails on the way leaves no
// core to be written. The JPEG library's own memory (a progressive file's coefficients) is bounded
// as one picture read whole is.
void limitMemory() {
    const auto lower = [](int resource, rlim_t most) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) != 0) return;
        limit.rlim_cur = qMin(limit.rlim_cur, most);
        limit.rlim_max = qMin(limit.rlim_max, most);
        ::setrlimit(resource, &limit);
    };
    lower(RLIMIT_DATA, rlim_t(kMaxProcessMb) << 20);
    lower(RLIMIT_CORE, 0);
    // In thousands of bytes.
    ::setenv("JPEGMEM", QByteArray::number((qint64(kMaxDecodeMb) << 20) / 1000).constData(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    limitMemory();
    // Never outlive the window that asked (it also sets this before the program starts).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Nothing a document does here starts a process: it could outlive this one.
    if (!ForbidNewProcesses()) {
        std::fputs("VantrelPreviewRender: the kernel does not let it forbid new processes\n", stderr);
        return 5;
    }
    QCoreApplication app(argc, argv);
    mapPageMemory();
    if (app.arguments().size() != 1) {
        std::fputs("usage: VantrelPreviewRender (the document is named on standard input)\n", stderr);
        return 2;
    }
    QPdfDocument pdf;
    if (warmUp() && g_page) {
        writeAll("ready\n");
        std::fflush(stdout);
    }

    static char line[kMaxRequest];
    if (!readRequest(line)) return 0;
    const char* space = std::strchr(line, ' ');
    if (!space) return 3;
    const QByteArray kind(line, space - line);
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(space + 1)));

    PictureFile picture;
    int pages = 0;
    if (kind == "pdf") {
        const QPdfDocument::Error error = pdf.load(path);
        if (error != QPdfDocument::Error::None) {
            writeAll(error == QPdfDocument::Error::IncorrectPassword ? "error password\n" : "error broken\n");
            return 1;
        }
        pages = pdf.pageCount();
        if (pages <= 0) {
            writeAll("error broken\n");
            return 1;
        }
        if (!answerOpen(pages, pdf.pagePointSize(0))) return 1;
    } else if (kind == "picture") {
        if (!picture.open(path)) {
            writeAll("error broken\n");
            return 1;
        }
        pages = picture.pageCount();
        if (!answerOpen(pages, QSizeF(picture.pageSize(0)))) return 1;
    } else {
        return 3;
    }

    while (readRequest(line)) {
        int page = -1;
        int width = 0;
        int slot = -1;
        int top = 0;
        int rows = 0;
        const int fields = std::sscanf(line, "page %d %d %d %d %d", &page, &width, &slot, &top, &rows);
        if ((fields != 3 && fields != 5) || page < 0 || page >= pages || width <= 0 || top < 0 || rows < 0) return 3;
        if (!(kind == "pdf" ? answerPdfPage(pdf, page, width, slot) : answerPicturePage(picture, page, width, slot, top, rows))) return 4;
    }
    return 0;
}
