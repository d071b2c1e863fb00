#include "console/startup/PictureButton.h"

#include <QAccessibleActionInterface>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "platform/access/AccessibleOverride.h"

namespace vantrel::startup {

namespace {

// To a screen reader the picture is a push button called by what it does (its accessible name),
// and pressing it clicks it; Qt alone shows a label with a picture as an unnamed graphic.
class AccessiblePictureButton : public access::Override, public QAccessibleActionInterface {
public:
    using Override::Override;
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s = Override::state();
        s.focusable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return Override::interface_cast(type);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override {
        auto* button = qobject_cast<PictureButton*>(object());
        // Queued: the click may open a window, which must not run inside the reader's request.
        if (name == pressAction() && button && button->isEnabled()) {
            QMetaObject::invokeMethod(button, &PictureButton::clicked, Qt::QueuedConnection);
        }
    }
};

}  // namespace

PictureButton::PictureButton(QWidget* parent) : QLabel(parent) {
    access::InstallOverride(staticMetaObject.className(),
                            [](QAccessibleInterface* base) { return new AccessiblePictureButton(base); });
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::setImage(int index, const QPixmap& picture) {
    imageIndex_ = index;
    setPixmap(picture);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = true;
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit clicked();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    emit mouseMoved();
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (press && modifiers == Qt::NoModifier) {
        if (!event->isAutoRepeat()) emit clicked();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}

void PictureButton::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
    emit focusChanged(true);
}

void PictureButton::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
    emit focusChanged(false);
}

// The picture, and around it while the button has the focus a dotted frame in the window's text colour.
void PictureButton::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    QPen pen(palette().color(QPalette::WindowText), 2, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

}  // namespace vantrel::startup
