#pragma once

#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <memory>

struct png_struct_def;
struct png_info_def;
struct tiff;

namespace vantrel::preview {

// A picture file's bytes, mapped where the file allows it, else read.
class PictureBytes {
public:
    explicit PictureBytes(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    quint64 size() const { return size_; }
    // The whole file in memory; null when it could not be mapped.
    const uchar* mapped() const { return mapped_; }
    // False past the end of the file.
    bool read(quint64 offset, quint64 length, uchar* out);

private:
    QFile file_;
    quint64 size_ = 0;
    uchar* mapped_ = nullptr;
};

// Colour on white: alpha apart ((colour * alpha + 255 * (255 - alpha)) / 255, rounded, by shifts),
// or multiplied in.
inline unsigned laidOnWhite(unsigned colour, unsigned alpha, bool associated) {
    if (associated) return std::min(255u, colour + 255 - alpha);
    const unsigned sum = colour * alpha + 255 * (255 - alpha) + 127;
    return (sum + 1 + (sum >> 8)) >> 8;
}

// The largest side a picture may have: the window takes no larger size.
inline constexpr int kMaxPictureSide = 9'999'999;

// A PNG read a row at a time (the passes of an interlaced one each in turn), scaled as it is read.
class PngReader {
public:
    explicit PngReader(PictureBytes& bytes);
    ~PngReader();
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // The picture's size, from its header; invalid when it is not a PNG that can be shown at any size.
    QSize size() const { return size_; }
    // The picture at the target size (never larger than it is), 32-bit RGB on white; null when it is broken.
    QImage read(QSize target);

    // Where the reader is in the file (for the library's callbacks).
    PictureBytes& bytes;
    quint64 at = 0;

private:
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    QSize size_;
    bool read_ = false;
};

struct TiffSamples;

// One page of a TIFF, its directory at the offset given, read a row, a strip or a row of tiles at a
// time, scaled as it is read. The library sees the file with that page as its first, so it never walks
// the list of pages to reach it.
class TiffPageReader {
public:
    TiffPageReader(PictureBytes& bytes, quint64 directory, bool bigTiff, bool bigEndian);
    ~TiffPageReader();
    TiffPageReader(const TiffPageReader&) = delete;
    TiffPageReader& operator=(const TiffPageReader&) = delete;

    // The page's size as stored; invalid when it cannot be read.
    QSize size() const { return size_; }
    // Its orientation mark (1 as stored, up to 8).
    int orientation() const { return orientation_; }
    // The page as stored, at the target size (never larger than it is), 32-bit RGB on white; null
    // when it is broken.
    QImage read(QSize target);

    // What the library reads (for its callbacks): the file, with its first page's pointer patched.
    PictureBytes& bytes;
    quint64 at = 0;
    uchar patch[8] = {};
    int patchAt = 4;
    int patchLength = 4;

private:
    QImage readRows(QSize target, const TiffSamples& how);
    QImage readBands(QSize target);

    tiff* tiff_ = nullptr;
    QSize size_;
    int orientation_ = 1;
};

}  // namespace vantrel::preview
