#pragma once

#include <QColor>
#include <QList>

namespace vantrel::palette {

// The least contrast a text keeps on its background.
inline constexpr double kLeastContrast = 3.0;

// Relative luminance of an sRGB colour, 0 for black to 1 for white (WCAG 2).
double RelativeLuminance(const QColor& colour);
// Contrast of a text on a background, 1 to 21 (WCAG 2); a translucent text counts as drawn over it.
double ContrastRatio(const QColor& text, const QColor& background);
// Black or white, whichever stands out more on the background.
QColor TextColourOn(const QColor& background);
// The text colour itself where it reads on each background, else the least mix of it with black or
// white (the one that stands out on the first background) that does.
QColor ReadableOn(const QColor& text, const QList<QColor>& backgrounds, double least = kLeastContrast);

}  // namespace vantrel::palette
