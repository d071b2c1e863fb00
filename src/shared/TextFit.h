#pragma once

#include <QWidget>

namespace vantrel::shared {

// The twips were drawn for other fonts: a control whose caption, shown value or column headers do
// not fit at its font grows to the font's measured size (from its aligned edge, so a right-aligned
// caption keeps its right edge), and a container it then overruns grows with it. Controls only
// grow, and only as far as their text needs; it is checked again whenever the control is shown or
// painted, so a value shown later or a larger font is followed too.
void FollowTextSize(QWidget* control);
// Grows the control now; true when it changed.
bool FitTextSize(QWidget* control);

}  // namespace vantrel::shared
