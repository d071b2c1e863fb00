#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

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

// The twips were drawn for other fonts: a control whose caption, shown value or column headers do
// not fit at its font grows to the font's measured size (from its aligned edge, so a right-aligned
// caption keeps its right edge), and a container it then overruns grows with it. Controls only
// grow, and only as far as their text needs; it is checked again whenever the control is shown or
// painted, so a value shown later or a larger font is followed too.
void FollowTextSize(QWidget* control);
// Grows the control now; true when it changed.
bool FitTextSize(QWidget* control);

// Creates a control of a window: the system's control name becomes its objectName, so code and
// tests find it by that name, and its place is given in twips, grown where its text needs more.
// The arguments before the parent are those of the control's own constructor (a caption, say).
template <typename Control, typename... Args>
Control* MakeControl(QWidget* parent, const QString& name, TwipsBox box, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(Twips(box.left, box.top, box.width, box.height));
    FollowTextSize(control);
    return control;
}

// Gives a window the desktop's font made smaller by that many points, now and whenever the desktop's
// font changes, so a window drawn for a small font still follows a larger desktop font.
void UseSmallerDesktopFont(QWidget* window, qreal pointsLess);

// Centres a window on the primary screen.
void CenterOnScreen(QWidget* window);

}  // namespace vantrel::shared
