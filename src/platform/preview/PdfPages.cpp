#include "platform/preview/PdfPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

using namespace render;

std::optional<QSizeF> pointSize(const QByteArray& width, const QByteArray& height) {
    bool wide = false;
    bool high = false;
    const QSizeF size(width.toDouble(&wide), height.toDouble(&high));
    // Far beyond any paper, but finite: the page is drawn in proportion.
    constexpr double kLargest = 1e7;
    if (!wide || !high || !(size.width() > 0 && size.width() < kLargest) ||
        !(size.height() > 0 && size.height() < kLargest)) {
        return std::nullopt;
    }
    return size;
}

int positive(const QByteArray& text, int largest) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= largest ? value : 0;
}

// Extreme shapes are drawn as the nearest sensible one: a page is never a line.
double pageAspect(QSizeF points) { return std::clamp(points.height() / points.width(), 0.02, 50.0); }

}  // namespace

// --- PdfRenderer ---

PdfRenderer::PdfRenderer(const QString& program, int timeLimitMs, QObject* parent)
    : QObject(parent), program_(program), timeLimitMs_(timeLimitMs) {
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] { fail(Failure::Unfinished); });
}

PdfRenderer::~PdfRenderer() { stopProcess(); }

qint64 PdfRenderer::processId() const { return process_ ? process_->processId() : 0; }

void PdfRenderer::start(const QString& path) {
    stopProcess();
    process_ = new QProcess(this);
    process_->setProgram(program_);
    process_->setArguments({QStringLiteral("--"), path});
    process_->setStandardErrorFile(QProcess::nullDevice());
    const pid_t window = ::getpid();
    process_->setChildProcessModifier([window] {
        // Killed when the window's program ends, however it ends; and if it has already ended, gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != window) ::_exit(127);
    });
    connect(process_, &QProcess::readyReadStandardOutput, this, &PdfRenderer::readOutput);
    connect(process_, &QProcess::finished, this, [this] {
        readOutput();
        if (waitingFor_ != Waiting::Nothing) fail(Failure::Unfinished);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning("%s cannot be started: %s", qPrintable(program_), qPrintable(process_->errorString()));
            fail(Failure::Unfinished);
        }
    });
    waitingFor_ = Waiting::Open;
    limit_.start(timeLimitMs_);
    process_->start();
}

bool PdfRenderer::requestPage(int page, int widthPx) {
    if (waitingFor_ != Waiting::Nothing || !process_) return false;
    pageAsked_ = page;
    widthAsked_ = qBound(1, widthPx, kMaxWidth);
    waitingFor_ = Waiting::Page;
    limit_.start(timeLimitMs_);
    process_->write("page " + QByteArray::number(page) + ' ' + QByteArray::number(widthAsked_) + '\n');
    return true;
}

bool PdfRenderer::readLine(QByteArray& line) {
    const qsizetype end = buffer_.indexOf('\n');
    if (end < 0) return false;
    line = buffer_.left(end);
    buffer_.remove(0, end + 1);
    return true;
}

void PdfRenderer::readOutput() {
    if (!process_) return;
    buffer_ += process_->readAllStandardOutput();
    while (process_ && waitingFor_ != Waiting::Ended) {
        if (readingPixels_) {
            const qsizetype row = qsizetype(pixelSize_.width()) * 4;
            if (buffer_.size() < row * pixelSize_.height()) return;
            QImage picture(pixelSize_, QImage::Format_RGB32);
            for (int y = 0; y < pixelSize_.height(); ++y) {
                std::copy_n(buffer_.constData() + y * row, row, reinterpret_cast<char*>(picture.scanLine(y)));
            }
            buffer_.remove(0, row * pixelSize_.height());
            readingPixels_ = false;
            waitingFor_ = Waiting::Nothing;
            limit_.stop();
            emit pageRendered(pixelPage_, pixelPoints_, picture);
            continue;
        }
        QByteArray line;
        if (!readLine(line)) {
            if (buffer_.size() > kMaxLine) fail(Failure::Unfinished);
            return;
        }
        const QList<QByteArray> words = line.split(' ');
        if (waitingFor_ == Waiting::Open && words.size() == 2 && words[0] == "error") {
            fail(words[1] == "password" ? Failure::Password : Failure::Broken);
            return;
        }
        if (waitingFor_ == Waiting::Open && words.size() == 4 && words[0] == "open") {
            const int pages = positive(words[1], INT_MAX);
            const std::optional<QSizeF> first = pointSize(words[2], words[3]);
            if (pages == 0 || !first) {
                fail(Failure::Broken);
                return;
            }
            waitingFor_ = Waiting::Nothing;
            limit_.stop();
            emit opened(qMin(pages, kMaxPages), *first);
            continue;
        }
        if (waitingFor_ == Waiting::Page && words.size() == 6 && words[0] == "image") {
            bool numbered = false;
            const int page = words[1].toInt(&numbered);
            const std::optional<QSizeF> points = pointSize(words[2], words[3]);
            const int width = positive(words[4], widthAsked_);
            const int height = positive(words[5], kMaxHeight);
            if (numbered && page == pageAsked_ && points && width && height && qint64(width) * height <= kMaxPixels) {
                readingPixels_ = true;
                pixelPage_ = page;
                pixelPoints_ = *points;
                pixelSize_ = QSize(width, height);
                continue;
            }
        }
        // Anything else is not what this program says: its document has taken it over.
        fail(Failure::Unfinished);
        return;
    }
}

void PdfRenderer::fail(Failure failure) {
    if (waitingFor_ == Waiting::Ended) return;
    waitingFor_ = Waiting::Ended;
    limit_.stop();
    stopProcess();
    emit failed(failure);
}

void PdfRenderer::stop() {
    waitingFor_ = Waiting::Ended;
    limit_.stop();
    stopProcess();
}

void PdfRenderer::stopProcess() {
    if (!process_) return;
    QProcess* process = std::exchange(process_, nullptr);
    process->disconnect(this);
    buffer_.clear();
    readingPixels_ = false;
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Not waited for here: the process goes when the kill reaches it, reaped by whoever holds it
    // then (its QProcess kills and waits for it at the latest when the window goes).
    process->kill();
    process->setParent(parent());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

// --- PdfPagesView ---

PdfPagesView::PdfPagesView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    askTimer_.setSingleShot(true);
    askTimer_.setInterval(0);
    connect(&askTimer_, &QTimer::timeout, this, &PdfPagesView::ask);
    tops_ = {0};
}

void PdfPagesView::clearDocument() {
    sizes_.clear();
    tops_ = {0};
    pictures_.clear();
    asked_ = -1;
    asking_ = false;
    verticalScrollBar()->setRange(0, 0);
    viewport()->update();
}

void PdfPagesView::setDocument(int pages, QSizeF firstPage) {
    clearDocument();
    sizes_.assign(size_t(qBound(0, pages, render::kMaxPages)), firstPage);
    layoutPages();
    verticalScrollBar()->setValue(0);
    asking_ = true;
    askLater();
}

int PdfPagesView::pageWidth() const { return qMax(16, viewport()->width() - 2 * kSpacing); }

int PdfPagesView::wantedWidth() const {
    return qBound(1, int(std::lround(pageWidth() * devicePixelRatioF())), render::kMaxWidth);
}

qint64 PdfPagesView::scrolled() const { return qint64(verticalScrollBar()->value()) * scrollUnit_; }

int PdfPagesView::pageAt(qint64 y) const {
    if (sizes_.empty()) return -1;
    const auto after = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return int(std::clamp<qint64>(after - tops_.begin() - 1, 0, qint64(sizes_.size()) - 1));
}

// The gap above a page belongs to it.
int PdfPagesView::currentPage() const { return pageAt(scrolled() + kSpacing); }

void PdfPagesView::layoutPages() {
    // What is in view stays in view when pages above it change their height.
    const int anchor = pageAt(scrolled());
    const double within =
        anchor >= 0 && size_t(anchor) + 1 < tops_.size() ? double(scrolled() - pageTop(anchor)) / qMax<qint64>(1, pageHeight(anchor)) : 0;

    const int width = pageWidth();
    tops_.resize(sizes_.size() + 1);
    tops_[0] = kSpacing;
    for (size_t page = 0; page < sizes_.size(); ++page) {
        tops_[page + 1] = tops_[page] + qMax<qint64>(1, std::llround(width * pageAspect(sizes_[page]))) + kSpacing;
    }
    const qint64 range = qMax<qint64>(0, tops_.back() - viewport()->height());
    // A scroll bar counts in int: a very long document scrolls in steps of several pixels.
    constexpr qint64 kLongest = 1'000'000'000;
    scrollUnit_ = range > kLongest ? (range + kLongest - 1) / kLongest : 1;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, int(range / scrollUnit_));
    bar->setPageStep(int(qMax<qint64>(1, viewport()->height() / scrollUnit_)));
    bar->setSingleStep(int(qMax<qint64>(1, 40 / scrollUnit_)));
    if (anchor >= 0 && size_t(anchor) < sizes_.size()) {
        bar->setValue(int((pageTop(anchor) + qint64(within * pageHeight(anchor))) / scrollUnit_));
    }
}

void PdfPagesView::scrollToPage(int page) {
    if (page < 0 || size_t(page) >= sizes_.size()) return;
    verticalScrollBar()->setValue(int((pageTop(page) - kSpacing) / scrollUnit_));
}

void PdfPagesView::setPage(int page, QSizeF points, const QImage& picture) {
    asked_ = -1;
    if (page < 0 || size_t(page) >= sizes_.size()) return;
    if (sizes_[size_t(page)] != points) {
        sizes_[size_t(page)] = points;
        layoutPages();
    }
    pictures_.insert(page, Picture{picture, askedWidth_});
    const int first = currentPage();
    forgetFarPictures(first, pageAt(scrolled() + viewport()->height()));
    viewport()->update();
    askLater();
}

void PdfPagesView::forgetFarPictures(int first, int last) {
    constexpr int kKept = 12;
    if (pictures_.size() <= kKept) return;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it.key() < first - 2 || it.key() > last + 2) {
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

void PdfPagesView::askLater() {
    if (asking_ && asked_ < 0) askTimer_.start();
}

void PdfPagesView::ask() {
    if (!asking_ || asked_ >= 0 || sizes_.empty()) return;
    const int first = currentPage();
    // The page after the last in view too: it is the next one to come into view.
    const int last = qMin(pageAt(scrolled() + viewport()->height()) + 1, pageCount() - 1);
    const int width = wantedWidth();
    for (int page = first; page <= last; ++page) {
        const auto picture = pictures_.constFind(page);
        if (picture != pictures_.cend() && picture->width == width) continue;
        asked_ = page;
        askedWidth_ = width;
        emit pageWanted(page, width);
        return;
    }
}

void PdfPagesView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    if (sizes_.empty()) return;
    const qint64 top = scrolled();
    const qint64 bottom = top + viewport()->height();
    const int width = pageWidth();
    const int left = (viewport()->width() - width) / 2;
    for (int page = pageAt(top); page >= 0 && page < pageCount() && pageTop(page) < bottom; ++page) {
        const QRect area(left, int(pageTop(page) - top), width, int(pageHeight(page)));
        if (!area.intersects(event->rect())) continue;
        painter.fillRect(area, Qt::white);
        const auto picture = pictures_.constFind(page);
        if (picture != pictures_.cend()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, picture->image.width() != area.width());
            painter.drawImage(area, picture->image);
        } else {
            painter.setPen(Qt::gray);
            painter.drawText(area, Qt::AlignCenter, QStringLiteral("Page %1").arg(page + 1));
        }
    }
    askLater();
}

void PdfPagesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
    askLater();
}

void PdfPagesView::scrollContentsBy(int, int) {
    viewport()->update();
    askLater();
}

}  // namespace vantrel::preview
