#include "platform/preview/PdfPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

// Extreme shapes are drawn as the nearest sensible one: a page is never a line.
double pageAspect(QSizeF points) { return std::clamp(points.height() / points.width(), 0.02, 50.0); }

int pixels(int width, double ratio) { return qBound(1, int(std::lround(width * ratio)), render::kMaxWidth); }

}  // namespace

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

void PdfPagesView::setDocument(int pages, QSizeF firstPage, int firstPageWidth) {
    clearDocument();
    sizes_.assign(size_t(qBound(0, pages, render::kMaxPages)), firstPage);
    layoutPages();
    verticalScrollBar()->setValue(0);
    asking_ = true;
    if (firstPageWidth > 0 && !sizes_.empty()) {
        asked_ = 0;
        askedWidth_ = firstPageWidth;
    }
    askLater();
}

int PdfPagesView::pageWidth() const { return qMax(16, viewport()->width() - 2 * kSpacing); }

int PdfPagesView::wantedWidth() const { return pixels(pageWidth(), devicePixelRatioF()); }

// With the scroll bar: a page as wide as the view is taller than it, unless it is one wide page.
int PdfPagesView::firstPageWidth(QSize area) const {
    const int viewportWidth = area.width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
    return pixels(qMax(16, viewportWidth - 2 * kSpacing), devicePixelRatioF());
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
    // A dozen pictures, and no more than 32 MB of them (a page each, in a large window): beyond that
    // those out of view go, but the next to come into view and, while they are small, two each side.
    constexpr int kKept = 12;
    constexpr qint64 kKeptBytes = 32 << 20;
    qint64 bytes = 0;
    for (const Picture& picture : std::as_const(pictures_)) bytes += picture.image.sizeInBytes();
    if (pictures_.size() <= kKept && bytes <= kKeptBytes) return;
    const int before = bytes > kKeptBytes ? 0 : 2;
    const int after = bytes > kKeptBytes ? 1 : 2;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it.key() < first - before || it.key() > last + after) {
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
        const auto picture = pictures_.constFind(page);
        if (picture != pictures_.cend()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform, picture->image.width() != area.width());
            painter.drawImage(area, picture->image);
        } else {
            painter.fillRect(area, Qt::white);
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
