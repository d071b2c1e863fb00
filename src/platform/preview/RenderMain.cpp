// VantrelPreviewRender: opens one document - a PDF or a picture file - and draws its pages on
// request, for the preview window, which runs it as a process of its own so that a document that
// never finishes, or one too large to read, cannot hold the window (see RenderProtocol.h). The window
// kills it when it takes too long; it may start it before it knows the document.
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPdfDocument>
#include <QUrl>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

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

// The header line and the picture's rows, as they are in memory.
bool answerImage(int page, QSizeF size, const QImage& picture) {
    if (!writeAll("image " + QByteArray::number(page) + ' ' + number(size.width()) + ' ' + number(size.height()) +
                  ' ' + QByteArray::number(picture.width()) + ' ' + QByteArray::number(picture.height()) + '\n')) {
        return false;
    }
    const qsizetype row = qsizetype(picture.width()) * 4;
    if (picture.bytesPerLine() == row) {
        if (std::fwrite(picture.constBits(), 1, size_t(row) * size_t(picture.height()), stdout) !=
            size_t(row) * size_t(picture.height())) {
            return false;
        }
    } else {
        for (int y = 0; y < picture.height(); ++y) {
            if (std::fwrite(picture.constScanLine(y), 1, size_t(row), stdout) != size_t(row)) return false;
        }
    }
    return std::fflush(stdout) == 0;
}

bool answerPdfPage(QPdfDocument& pdf, int page, int widthPx) {
    QSizeF points = pdf.pagePointSize(page);
    if (!usable(points)) points = QSizeF(612, 792);
    const QSize size = FitPicture(points, widthPx);
    QImage picture = pdf.render(page, size);
    if (picture.size() != size) {
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    // The engine leaves the paper transparent.
    OnWhitePaper(picture);
    return answerImage(page, points, picture);
}

bool answerPicturePage(const PictureFile& file, int page, int widthPx) {
    QSize natural;
    const QImage picture = file.readPage(page, widthPx, &natural);
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) {
        return writeAll("missing " + QByteArray::number(page) + '\n') && std::fflush(stdout) == 0;
    }
    return answerImage(page, QSizeF(natural), picture);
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

// Opens what comes before the document, so that the document does not wait for it: the PDF engine
// (pdf holds it open) and the picture plugins.
void warmUp() {
    for (const char* format : {"jpeg", "tiff", "webp"}) {
        QBuffer nothing;
        QImageReader reader(&nothing, format);
        reader.canRead();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Never outlive the window that asked (it also sets this before the program starts).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A page is megabytes: written in few large pieces, it costs the window few wake-ups.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 1) {
        std::fputs("usage: VantrelPreviewRender (the document is named on standard input)\n", stderr);
        return 2;
    }
    QPdfDocument pdf;
    warmUp();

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
        if (std::sscanf(line, "page %d %d", &page, &width) != 2 || page < 0 || page >= pages || width <= 0) return 3;
        if (!(kind == "pdf" ? answerPdfPage(pdf, page, width) : answerPicturePage(picture, page, width))) return 4;
    }
    return 0;
}
