/*
 * Measures how well a text colour stands out on a background with the WCAG 2 relative luminance
 * and contrast ratio, and finds a text colour that keeps a least contrast on a list of
 * backgrounds. A translucent text is first laid over the background it is measured on, so its
 * alpha counts in the ratio. ReadableOn keeps the text where it reads on every background.
 * Otherwise it walks from the text as shown on the first background towards black or white,
 * whichever stands out more there, and takes the first step that reads on all of them.
 */
#include "platform/palette/Contrast.h"

#include <algorithm>
#include <cmath>

namespace vantrel::palette {

namespace {

double linear(double channel) {
    // Turns an sRGB channel in 0..1 into linear light: a straight line near black, a 2.4 power
    // above it. For example 0.5 gives ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A translucent colour as it shows over an opaque one.
QColor over(const QColor& top, const QColor& below) {
    // The background's own alpha is not used: it is taken as opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)), float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

QColor mix(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t), float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

bool readsOnAll(const QColor& text, const QList<QColor>& backgrounds, double least) {
    return std::all_of(backgrounds.begin(), backgrounds.end(),
                       [&](const QColor& background) { return ContrastRatio(text, background) >= least; });
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double ContrastRatio(const QColor& text, const QColor& background) {
    const double a = RelativeLuminance(over(text.toRgb(), background.toRgb()));
    const double b = RelativeLuminance(background);
    // The lighter luminance goes on top, so the ratio is never below 1. Black on white gives (1 +
    // 0.05) / (0 + 0.05) = 21, and two equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor TextColourOn(const QColor& background) {
    const QColor black(Qt::black), white(Qt::white);
    // On a tie, black is chosen.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor ReadableOn(const QColor& text, const QList<QColor>& backgrounds, double least) {
    // With no backgrounds there is nothing to measure, so the text is kept as it is.
    if (backgrounds.isEmpty() || readsOnAll(text, backgrounds, least)) return text;
    const QColor first = backgrounds.first();
    const QColor shown = over(text.toRgb(), first.toRgb());
    const QColor target = TextColourOn(first);
    // Step by step towards black or white, so a dimmed text stays dimmer than the normal one.
    constexpr int kSteps = 64;
    for (int step = 1; step < kSteps; ++step) {
        // Whole 8-bit channels, as the colour is painted.
        const QColor candidate(mix(shown, target, double(step) / kSteps).rgb());
        if (readsOnAll(candidate, backgrounds, least)) return candidate;
    }
    // Pure black or white is returned even when it does not reach least on every background.
    return target;
}

}  // namespace vantrel::palette
