#pragma once

#include <QRect>

class QWidget;

namespace vantrel::shared {

// Positions and sizes given in twips become pixels at 15 twips a pixel.
constexpr int kTwipsPerPixel = 15;
constexpr QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel);
}
constexpr int Twips(int length) { return length / kTwipsPerPixel; }

// Centres a window on the primary screen.
void CenterOnScreen(QWidget* window);

}  // namespace vantrel::shared
