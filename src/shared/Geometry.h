#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

#include "platform/access/ComboBox.h"
#include "platform/textbox/TextBoxKeys.h"
#include "shared/TextFit.h"

class QMainWindow;

namespace vantrel::shared {

// Positions and sizes given in twips become pixels at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}
constexpr int Twips(int length) { return length / kTwipsPerPixel; }

// A control's place on its container, in twips.
struct TwipsBox {
    int left, top, width, height;
};

// Creates a control of a window: the system's control name becomes its objectName, so code and
// tests find it by that name, and its place is given in twips, grown where its text needs more.
// Text boxes take keys as the platform's do. The arguments before the parent are those of the
// control's own constructor (a caption, say).
// A combo box is made as the platform's, which a screen reader calls by its caption.
template <typename Control>
struct MadeAs {
    using type = Control;
};
template <>
struct MadeAs<QComboBox> {
    using type = access::ComboBox;
};

template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const QString& name, TwipsBox box, Args&&... args) {
    Control* control = new typename MadeAs<Control>::type(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(Twips(box.left, box.top, box.width, box.height));
    FollowTextSize(control);
    textbox::UseTextBoxKeys(control);
    return control;
}

// Gives a window the desktop's font made smaller by that many points, now and whenever the desktop's
// font changes, so a window drawn for a small font still follows a larger desktop font.
void UseSmallerDesktopFont(QWidget* window, qreal pointsLess);

// Shows a window's body, drawn at a fixed size, in a scroll area made the window's central
// widget: the window opens as large as the body, as far as its screen's available area allows,
// the body scrolls where the window is smaller, and it stands in the middle of a larger one.
void ShowBodyScrolled(QMainWindow* window, QWidget* body);

// Centres a window on the primary screen.
void CenterOnScreen(QWidget* window);

}  // namespace vantrel::shared
