#pragma once

#include <QLabel>

namespace vantrel::startup {

// A picture box that shows one picture and reports clicks and mouse moves. It takes the keyboard
// focus too, shows it with a frame, and Enter or Space clicks it.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent);

    int imageIndex() const { return imageIndex_; }
    void setImage(int index, const QPixmap& picture);

signals:
    void clicked();
    void mouseMoved();
    void focusChanged(bool focused);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int imageIndex_ = 0;
    bool pressed_ = false;
};

}  // namespace vantrel::startup
