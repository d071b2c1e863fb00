/*
 * Shows one picture fit to the viewport's width (never wider than the page's own width) and
 * scrolls only up and down. setPicture takes either a whole page or a band of its rows, and
 * layoutPicture sizes the scroll range from shownSize. paintEvent draws only the exposed rows,
 * scaling them from the band. Resizing or scrolling calls wanted when the band stops covering the
 * view or was drawn too narrow, so the owner can send a new picture.
 */
#include "platform/preview/ImageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace vantrel::preview {

ImageView::ImageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Window);
    verticalScrollBar()->setSingleStep(20);
}

// A negative top counts as 0. fullHeight is raised to at least the band's end, so a whole picture
// passed with fullHeight 0 counts as the full page.
void ImageView::setPicture(QSize natural, QImage picture, int top, int fullHeight) {
    natural_ = natural;
    picture_ = std::move(picture);
    top_ = qMax(0, top);
    fullHeight_ = qMax(fullHeight, top_ + picture_.height());
    layoutPicture();
    viewport()->update();
}

void ImageView::clearPicture() {
    natural_ = QSize();
    picture_ = QImage();
    top_ = fullHeight_ = 0;
    layoutPicture();
    viewport()->update();
}

QSize ImageView::shownSize() const {
    if (natural_.isEmpty()) return {};
    // Example: a page 2000x3000 in a viewport 800 wide shows at 800x1200. The qint64 product keeps
    // very tall pages from overflowing before the division.
    const int width = qMax(1, qMin(natural_.width(), viewport()->width()));
    const qint64 height = qint64(natural_.height()) * width / natural_.width();
    return QSize(width, int(std::clamp<qint64>(height, 1, INT_MAX)));
}

int ImageView::scrolledTo() const { return verticalScrollBar()->value(); }

void ImageView::scrollTo(int y) { verticalScrollBar()->setValue(y); }

std::pair<qint64, qint64> ImageView::rowsInView(qint64 fullHeight) const {
    const QSize shown = shownSize();
    if (shown.isEmpty()) return {0, 0};
    const qint64 top = scrolledTo();
    const qint64 bottom = qMin<qint64>(top + viewport()->height(), shown.height());
    // The end is rounded up so a partly visible row counts. Example: shown height 1200, fullHeight
    // 2400, scrolled 100, viewport 500 tall gives rows 200 to 1200.
    return {top * fullHeight / shown.height(), (bottom * fullHeight + shown.height() - 1) / shown.height()};
}

bool ImageView::coversView() const {
    // With no picture there is nothing to fetch, so wanted is not called.
    if (picture_.isNull()) return true;
    const auto [first, last] = rowsInView(fullHeight_);
    return first >= top_ && last <= qint64(top_) + picture_.height();
}

void ImageView::layoutPicture() {
    const QSize shown = shownSize();
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(qMax(1, viewport()->height()));
    bar->setRange(0, qMax(0, shown.height() - viewport()->height()));
}

void ImageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutPicture();
    const int drawn = picture_.width();
    // The picture has fewer device pixels than the viewport and than the page's own width, so a
    // sharper one can be asked for.
    const bool narrow = drawn > 0 && drawn < natural_.width() && drawn < viewport()->width() * devicePixelRatioF();
    if (wanted && (narrow || !coversView())) wanted();
}

void ImageView::scrollContentsBy(int, int) {
    viewport()->update();
    if (wanted && !coversView()) wanted();
}

void ImageView::paintEvent(QPaintEvent* event) {
    const QSize shown = shownSize();
    if (picture_.isNull() || shown.isEmpty() || fullHeight_ <= 0) return;
    const int left = qMax(0, (viewport()->width() - shown.width()) / 2);
    const QRect exposed = event->rect() & QRect(left, 0, shown.width(), viewport()->height());
    if (exposed.isEmpty()) return;
    // Rows of the page shown, and the picture's rows they are drawn from.
    const double perRow = double(shown.height()) / fullHeight_;
    const qint64 scrolled = scrolledTo();
    // Example: shown 1200 and fullHeight 2400 give perRow 0.5. An exposed top at scroll 100 is
    // page row 200, which is row 50 of a band starting at 150.
    const double first = std::clamp((scrolled + exposed.top()) / perRow - top_, 0.0, double(picture_.height()));
    const double last = std::clamp((scrolled + exposed.bottom() + 1) / perRow - top_, 0.0, double(picture_.height()));
    if (last <= first) return;
    // The source rectangle may be fractional, so only the exposed slice of the band is scaled into
    // its place.
    const QRectF target(left, (top_ + first) * perRow - scrolled, shown.width(), (last - first) * perRow);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_, QRectF(0, first, picture_.width(), last - first));
}

}  // namespace vantrel::preview
