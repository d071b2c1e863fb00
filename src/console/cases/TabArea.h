#pragma once

#include <QWidget>
#include <algorithm>
#include <cmath>

#include "shared/Geometry.h"

namespace vantrel::cases {

// The room a tab lays itself out in, in twips: the case window's size and the tab control's.
struct TabArea {
    int windowWidth = 0;
    int windowHeight = 0;
    int tabsWidth = 0;
    int tabsHeight = 0;
};

// A control's place on its container in twips, and setting it; sizes never go below 0.
namespace twips {

inline int tw(int pixels) { return pixels * shared::kTwipsPerPixel; }
inline int px(double twips) { return static_cast<int>(std::floor(twips / shared::kTwipsPerPixel)); }
inline int leftOf(const QWidget* w) { return tw(w->x()); }
inline int topOf(const QWidget* w) { return tw(w->y()); }
inline int widthOf(const QWidget* w) { return tw(w->width()); }
inline int heightOf(const QWidget* w) { return tw(w->height()); }
inline void setLeft(QWidget* w, double twips) {
    if (w) w->move(px(twips), w->y());
}
inline void setTop(QWidget* w, double twips) {
    if (w) w->move(w->x(), px(twips));
}
inline void setWidth(QWidget* w, double twips) {
    if (w) w->resize(std::max(0, px(twips)), w->height());
}
inline void setHeight(QWidget* w, double twips) {
    if (w) w->resize(w->width(), std::max(0, px(twips)));
}

}  // namespace twips

}  // namespace vantrel::cases
