#pragma once

#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <vector>

namespace vantrel::preview {

// Shrinks a picture as its rows are read: each pixel of the result is the average of the part of
// the picture it covers (fractions of pixels at its edges counted in proportion), so that a picture
// of any size is shown without ever being held whole. Rows are of 8-bit R, G, B and a fourth byte
// that is not read, already laid on white paper.
class AreaScaler {
public:
    // inOrder: rows come top first, one after the other, and only the result's rows being filled
    // are held; otherwise (the passes of an interlaced picture) every row of the result is.
    AreaScaler(QSize source, QSize target, bool inOrder);

    // Only the rows [first, first + count) of the result are made, by the scalers made on this thread
    // while it lives: a long picture is drawn a band at a time, and only the band is held.
    class Band {
    public:
        Band(int first, int count);
        ~Band();
        Band(const Band&) = delete;
        Band& operator=(const Band&) = delete;
    };

    // False when the memory for the result cannot be had.
    bool isValid() const { return !result_.isNull(); }

    // Every pixel of row y.
    void addRow(int y, const uchar* pixels) { addPixels(y, pixels, 0, 1, source_.width()); }
    // count pixels of row y, the first at x0 and then every step-th.
    void addPixels(int y, const uchar* pixels, int x0, int step, int count);

    // The result, 32-bit RGB; null unless every row came.
    QImage result();

private:
    void sumAcross(const uchar* pixels, int x0, int step, int count);
    float* row(int y) { return sums_.data() + size_t(inOrder_ ? y % 2 : y - first_) * size_t(target_.width()) * 3; }
    bool inBand(int y) const { return y >= first_ && y < first_ + rows_; }
    void addDown(int y, quint64 weight);
    void emitRow(int y);

    QSize source_;
    QSize target_;
    bool inOrder_;
    // The band of the result's rows made.
    int first_ = 0;
    int rows_ = 0;
    // A row of the picture summed across into the result's columns, in units where a pixel of the
    // picture is target width wide and one of the result source width wide.
    std::vector<quint64> across_;
    // The result's rows being filled, summed down in the same way (a float's precision is ample:
    // each takes one sum for each row of the picture it covers).
    std::vector<float> sums_;
    QImage result_;
    qint64 pixelsIn_ = 0;
    int nextRow_ = 0;
    int emitted_ = 0;
    bool broken_ = false;
};

}  // namespace vantrel::preview
