// VantrelPreviewRender: opens one PDF and draws its pages on request, for the preview window, which
// runs it as a process of its own so that a document the PDF engine never finishes cannot hold the
// window (see RenderProtocol.h). The window kills it when it takes too long.
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/preview/RenderProtocol.h"

namespace {

using namespace vantrel::preview::render;

bool writeAll(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

QByteArray number(double value) { return QByteArray::number(value, 'f', 2); }

// The picture's size for a page drawn widthPx wide, kept within the bounds the window accepts.
QSize pictureSize(QSizeF points, int widthPx) {
    const double aspect = points.height() / points.width();
    double width = qBound(1, widthPx, kMaxWidth);
    double height = width * aspect;
    if (height > kMaxHeight) {
        width = width * kMaxHeight / height;
        height = kMaxHeight;
    }
    if (width * height > double(kMaxPixels)) {
        const double shrink = std::sqrt(double(kMaxPixels) / (width * height));
        width *= shrink;
        height *= shrink;
    }
    return QSize(qMax(1, int(std::lround(width))), qBound(1, int(std::lround(height)), kMaxHeight));
}

bool usable(QSizeF points) {
    return std::isfinite(points.width()) && std::isfinite(points.height()) && points.width() > 0 &&
           points.height() > 0;
}

bool answerPage(QPdfDocument& pdf, int page, int widthPx) {
    QSizeF points = pdf.pagePointSize(page);
    if (!usable(points)) points = QSizeF(612, 792);
    const QSize size = pictureSize(points, widthPx);
    QImage picture = pdf.render(page, size);
    if (picture.size() != size) {
        picture = QImage(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
    }
    // The engine leaves the paper transparent: the page is laid on white.
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int clear = 255 - qAlpha(pixel[x]);
            pixel[x] = qRgb(qRed(pixel[x]) + clear, qGreen(pixel[x]) + clear, qBlue(pixel[x]) + clear);
        }
    }
    picture.reinterpretAsFormat(QImage::Format_RGB32);
    if (!writeAll("image " + QByteArray::number(page) + ' ' + number(points.width()) + ' ' + number(points.height()) +
                  ' ' + QByteArray::number(size.width()) + ' ' + QByteArray::number(size.height()) + '\n')) {
        return false;
    }
    const qsizetype row = qsizetype(size.width()) * 4;
    if (picture.bytesPerLine() == row) {
        if (!writeAll(QByteArray::fromRawData(reinterpret_cast<const char*>(picture.constBits()), row * size.height()))) {
            return false;
        }
    } else {
        for (int y = 0; y < size.height(); ++y) {
            if (std::fwrite(picture.constScanLine(y), 1, size_t(row), stdout) != size_t(row)) return false;
        }
    }
    return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Never outlive the window that asked (it also sets this before the program starts).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A page is megabytes: written in few large pieces, it costs the window few wake-ups.
    ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3 || arguments.at(1) != QLatin1String("--")) {
        std::fputs("usage: VantrelPreviewRender -- <file.pdf>\n", stderr);
        return 2;
    }
    QPdfDocument pdf;
    const QPdfDocument::Error error = pdf.load(arguments.at(2));
    if (error != QPdfDocument::Error::None) {
        writeAll(error == QPdfDocument::Error::IncorrectPassword ? "error password\n" : "error broken\n");
        return 1;
    }
    const int pages = pdf.pageCount();
    QSizeF first = pages > 0 ? pdf.pagePointSize(0) : QSizeF();
    if (!usable(first)) first = QSizeF(612, 792);
    if (pages <= 0 || !writeAll("open " + QByteArray::number(pages) + ' ' + number(first.width()) + ' ' +
                                number(first.height()) + '\n')) {
        if (pages <= 0) writeAll("error broken\n");
        return 1;
    }
    std::fflush(stdout);

    char line[kMaxLine];
    while (std::fgets(line, sizeof line, stdin)) {
        int page = -1;
        int width = 0;
        if (std::sscanf(line, "page %d %d", &page, &width) != 2 || page < 0 || page >= pages || width <= 0) return 3;
        if (!answerPage(pdf, page, width)) return 4;
    }
    return 0;
}
