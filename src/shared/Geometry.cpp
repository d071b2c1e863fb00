/*
 * Sizes and places top-level windows and sets their font. SmallerDesktopFont is an event filter
 * owned by its window, so it lasts as long as the window and applies the reduced font again
 * whenever the application font changes. BodyScroller is the scroll area that ShowBodyScrolled
 * makes the central widget: its size hint sets the window's first size, and its show event keeps
 * the framed window within the screen's available area.
 */
#include "shared/Geometry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace vantrel::shared {

namespace {

class SmallerDesktopFont final : public QObject {
public:
    SmallerDesktopFont(QWidget* window, qreal pointsLess) : QObject(window), window_(window), less_(pointsLess) {
        apply();
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::ApplicationFontChange) apply();
        // Returning false lets the window handle the event too.
        return false;
    }

private:
    void apply() {
        QFont font = QApplication::font(window_);
        // A font set in pixels has no point size (it reads -1), so the points are turned into
        // pixels at the window's DPI: 2 points at 96 DPI is qRound(2.67) = 3 pixels. Neither size
        // drops below 1.
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(std::max(1.0, font.pointSizeF() - less_));
        } else {
            font.setPixelSize(std::max(1, font.pixelSize() - qRound(less_ * window_->logicalDpiY() / 72.0)));
        }
        window_->setFont(font);
    }

    QWidget* window_;
    qreal less_;
};

// Asks for the whole body: the window's first size is then the body's, not a default.
class BodyScroller final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->size() + QSize(frame, frame) : QScrollArea::sizeHint();
    }

protected:
    // Shown, the window's frame is known: the window with it stays within the available area.
    void showEvent(QShowEvent* event) override {
        QScrollArea::showEvent(event);
        QWidget* shown = window();
        const QScreen* screen = shown->screen();
        if (!screen || shown->isMaximized() || shown->isFullScreen()) return;
        const QRect area = screen->availableGeometry();
        const QSize frame = shown->frameGeometry().size() - shown->size();
        const QSize size = shown->size().boundedTo(area.size() - frame);
        if (size != shown->size()) shown->resize(size);
        const QRect outer = shown->frameGeometry();
        // The std::max keeps clamp's upper bound at or above its lower one, so a window wider than
        // the area is put at the area's left edge. With an area from 0 to 1919 and an 800-wide
        // window at 1500, the left becomes 1120.
        const QPoint at(std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                        std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        if (at != outer.topLeft()) shown->move(at);
    }
};

}  // namespace

void ShowBodyScrolled(QMainWindow* window, QWidget* body) {
    auto* area = new BodyScroller(window);
    area->setObjectName(body->objectName() + QStringLiteral("Scroller"));
    area->setFrameShape(QFrame::NoFrame);
    // Only a frame round the body: no stop of its own, which a user would find empty.
    area->setFocusPolicy(Qt::NoFocus);
    area->setAlignment(Qt::AlignCenter);
    area->setWidget(body);
    window->setCentralWidget(area);
    // The frame is not known yet, so this bounds only the client size; showEvent trims the rest.
    QSize size = window->sizeHint();
    if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableGeometry().size());
    window->resize(size);
}

void UseSmallerDesktopFont(QWidget* window, qreal pointsLess) { new SmallerDesktopFont(window, pointsLess); }

void CenterOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
}

}  // namespace vantrel::shared
