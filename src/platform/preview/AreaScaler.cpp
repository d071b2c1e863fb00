/*
 * Shrinks a picture by area averaging as its rows arrive. It works in whole units, where a source
 * pixel is target-width wide and a result pixel source-width wide, so each pixel's share of a
 * result column or row is exact. addPixels checks a row, sums it across into the result's columns
 * with sumAcross, and adds it down into the one or two result rows it overlaps with addDown. In
 * order, a result row is turned into pixels by emitRow as soon as its last source row has come,
 * and its sums are reused two rows later. Out of order, every row of the band is kept and result()
 * emits them all. A bad call marks the scaler broken, and result() is then null.
 */
#include "platform/preview/AreaScaler.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vantrel::preview {

namespace {

struct BandRows {
    int first = 0;
    int count = -1;  // all
};
// Per thread, so a Band on one thread never limits scalers made on another; count -1 means the
// whole result.
thread_local BandRows t_band;

}  // namespace

AreaScaler::Band::Band(int first, int count) { t_band = {first, count}; }

AreaScaler::Band::~Band() { t_band = {}; }

// The target is bounded to the source, so a picture is never enlarged: 100x50 asked at 200x20
// gives 100x20.
AreaScaler::AreaScaler(QSize source, QSize target, bool inOrder)
    : source_(source), target_(target.boundedTo(source)), inOrder_(inOrder) {
    if (source_.isEmpty() || target_.isEmpty()) return;
    first_ = t_band.count < 0 ? 0 : t_band.first;
    // The band is clipped to the rows that remain below first: with a result 100 high, a band at
    // 90 of 40 rows gives 10.
    rows_ = t_band.count < 0 ? target_.height() : qMin(t_band.count, target_.height() - first_);
    if (first_ < 0 || rows_ <= 0) return;
    try {
        across_.assign(size_t(target_.width()) * 3, 0);
        // In order only two rows of sums are held. A source row is th units high and a result row
        // sh units high, with th ≤ sh, so one source row overlaps at most two result rows.
        sums_.assign(size_t(inOrder_ ? 2 : rows_) * size_t(target_.width()) * 3, 0.0F);
    } catch (const std::bad_alloc&) {
        // result_ stays null, so isValid() is false and every later call does nothing.
        return;
    }
    result_ = QImage(target_.width(), rows_, QImage::Format_RGB32);
}

void AreaScaler::addPixels(int y, const uchar* pixels, int x0, int step, int count) {
    if (result_.isNull() || broken_) return;
    // Widened to 64 bits so that a large step times count cannot overflow before it is checked
    // against the width.
    const qint64 last = qint64(x0) + qint64(step) * (count - 1);
    if (y < 0 || y >= source_.height() || (inOrder_ && y != nextRow_) || count <= 0 || x0 < 0 || step <= 0 ||
        last >= source_.width()) {
        broken_ = true;
        return;
    }
    // The row covers [y th, (y + 1) th) of the result's rows, each sh high: its part of the first
    // of them, the rest in the next.
    const quint64 th = quint64(target_.height());
    const quint64 sh = quint64(source_.height());
    const quint64 start = quint64(y) * th;
    const quint64 end = start + th;
    const int first = int(start / sh);
    // Source 3 rows high and target 2 high: row 1 covers units [2, 4). first is 2 / 3 = 0, and
    // part is min(4, 3) - 2 = 1, so 1 unit goes to result row 0 and the other 1 unit to row 1.
    const quint64 part = std::min(end, quint64(first + 1) * sh) - start;
    // A row that falls outside the band is counted, not summed.
    if (inBand(first) || (part < th && inBand(first + 1))) {
        sumAcross(pixels, x0, step, count);
        if (inBand(first)) addDown(first, part);
        if (part < th && inBand(first + 1)) addDown(first + 1, th - part);
    }
    // Pixels are counted even outside the band, so that result() can tell that the whole picture
    // came.
    pixelsIn_ += count;
    if (!inOrder_) return;
    // A result row is emitted once the rows read cover all of it, (emitted_ + 1) * sh ≤ end. With
    // sh 3 and th 2, row 0 is emitted after source row 1, whose end is 4.
    ++nextRow_;
    while (emitted_ < target_.height() && quint64(emitted_ + 1) * sh <= end) emitRow(emitted_++);
}

void AreaScaler::sumAcross(const uchar* p, int x0, int step, int count) {
    std::fill(across_.begin(), across_.end(), 0);
    const quint64 tw = quint64(target_.width());
    const quint64 sw = quint64(source_.width());
    quint64* out = across_.data();
    // Only a whole row of every pixel takes the fast path; sampled rows take the general one
    // below.
    if (step == 1 && x0 == 0 && count == source_.width()) {
        // Whole pixels of the column are summed as they are and weighed once, when it closes.
        quint64 r = 0, g = 0, b = 0;
        quint64 carryR = 0, carryG = 0, carryB = 0;
        quint64 at = 0;
        quint64 closes = sw;
        for (int x = 0; x < count; ++x, p += 4) {
            const quint64 end = at + tw;
            if (end < closes) {
                r += p[0];
                g += p[1];
                b += p[2];
            } else {
                const quint64 part = closes - at;
                // A closing column gets the whole pixels inside it, each tw wide, plus the part of
                // the previous pixel that spilled into it and this pixel's own part; the rest of
                // this pixel carries into the next column.
                out[0] = r * tw + carryR + p[0] * part;
                out[1] = g * tw + carryG + p[1] * part;
                out[2] = b * tw + carryB + p[2] * part;
                carryR = p[0] * (tw - part);
                carryG = p[1] * (tw - part);
                carryB = p[2] * (tw - part);
                r = g = b = 0;
                out += 3;
                closes += sw;
            }
            at = end;
        }
        return;
    }
    for (int i = 0; i < count; ++i, p += 4) {
        const quint64 start = (quint64(x0) + quint64(i) * quint64(step)) * tw;
        const quint64 column = start / sw;
        // The pixel's share of its column, the rest going to the next. part < tw only when the
        // pixel straddles a column edge, and then column + 1 is within the row.
        const quint64 part = std::min(start + tw, (column + 1) * sw) - start;
        quint64* to = out + column * 3;
        for (int c = 0; c < 3; ++c) to[c] += p[c] * part;
        if (part < tw) {
            for (int c = 0; c < 3; ++c) to[3 + c] += p[c] * (tw - part);
        }
    }
}

void AreaScaler::addDown(int y, quint64 weight) {
    float* sums = row(y);
    const float w = float(weight);
    for (size_t i = 0; i < across_.size(); ++i) sums[i] += float(across_[i]) * w;
}

void AreaScaler::emitRow(int y) {
    if (!inBand(y)) return;
    float* sums = row(y);
    // Each result pixel covers sw by sh units, so a picture all 255 gives 255 * sw * sh / whole =
    // 255.
    const double whole = double(source_.width()) * double(source_.height());
    auto* out = reinterpret_cast<QRgb*>(result_.scanLine(y - first_));
    const auto channel = [whole](float sum) { return std::clamp(int(std::lround(sum / whole)), 0, 255); };
    for (int x = 0; x < target_.width(); ++x) {
        out[x] = qRgb(channel(sums[3 * x]), channel(sums[3 * x + 1]), channel(sums[3 * x + 2]));
    }
    // The slot is cleared because result row y + 2 is summed into it next.
    if (inOrder_) std::fill(sums, sums + size_t(target_.width()) * 3, 0.0F);
}

QImage AreaScaler::result() {
    // Null unless every pixel of the picture was added, whatever the band.
    if (result_.isNull() || broken_ || pixelsIn_ != qint64(source_.width()) * source_.height()) return {};
    if (!inOrder_) {
        for (int y = first_; y < first_ + rows_; ++y) emitRow(y);
    }
    // Moved out, so a second call returns a null image.
    return std::move(result_);
}

}  // namespace vantrel::preview
