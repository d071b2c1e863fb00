#include "shared/Geometry.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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
        return false;
    }

private:
    void apply() {
        QFont font = QApplication::font(window_);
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

}  // namespace

void UseSmallerDesktopFont(QWidget* window, qreal pointsLess) { new SmallerDesktopFont(window, pointsLess); }

void CenterOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
}

}  // namespace vantrel::shared
