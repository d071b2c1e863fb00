#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QFile;
class QImageReader;

namespace vantrel::preview {

class PictureBytes;
class PngReader;

// A picture file read page by page (several pages for a TIFF of scanned pages), each page read
// scaled to the size it is shown at while it is read: a PNG a row at a time, a TIFF page a strip
// or a row of tiles at a time, a JPEG by its decoder at a reduced scale; other formats are read
// whole and then scaled. A TIFF's pages are found once, when it is opened, so that any page costs
// what the second does.
class PictureFile {
public:
    PictureFile();
    ~PictureFile();
    PictureFile(PictureFile&&) noexcept;
    PictureFile& operator=(PictureFile&&) noexcept;

    // False when no image plugin reads the file, or when reading it would take more memory than one
    // picture may (a progressive JPEG of a huge declared size).
    bool open(const QString& path);
    int pageCount() const { return pageCount_; }
    // The page's size as shown (turned as its orientation mark says); invalid when its header says none.
    QSize pageSize(int page) const;
    // The page at most widthPx wide and never larger than it is, within the bounds a window accepts,
    // as 32-bit RGB on white paper; null when the page cannot be read. natural: the page's own size.
    QImage readPage(int page, int widthPx, QSize* natural = nullptr) const;
    // The rows [top, top + rows) of the page drawn widthPx wide (never wider than it is) at its full
    // height (render::FullHeight), where the page can be read a band at a time (a PNG, a TIFF page
    // stored upright); bandTop is then top. Otherwise the whole page as readPage() draws it, and
    // bandTop is -1.
    QImage readBand(int page, int widthPx, int top, int rows, QSize* natural, int* bandTop) const;

private:
    enum class Kind { Png, Tiff, Other };
    bool openFile(const QString& path);
    QImage readPageOf(int page, int widthPx, QSize* natural) const;
    QImage readBandOf(int page, int widthPx, int top, int rows, QSize* natural, int* bandTop) const;
    // Another format: an image plugin's reader at the page, reading file.
    bool readerFor(int page, QFile& file, QImageReader& reader) const;

    QString path_;
    QByteArray format_;
    Kind kind_ = Kind::Other;
    int pageCount_ = 0;
    // PNG and TIFF: the file's bytes, mapped once; a PNG's size, and the reader that read its header
    // when it was opened, for its first read.
    std::shared_ptr<PictureBytes> bytes_;
    QSize natural_;
    mutable std::unique_ptr<PngReader> png_;
    // TIFF: where each page's directory starts, and how the file writes its numbers.
    bool bigTiff_ = false;
    bool bigEndian_ = false;
    std::vector<quint64> directories_;
};

// The size of a picture of this shape drawn widthPx wide, within the bounds the window accepts.
QSize FitPicture(QSizeF shape, int widthPx);

// The size a picture of this natural size is shown at when drawn at most widthPx wide: never larger
// than it is, and within the bounds the window accepts.
QSize ShownPictureSize(QSize natural, int widthPx);

// Lays a picture with transparent parts on white paper, and gives it the window's pixel format
// (32-bit RGB), converting it only where it is in another.
void OnWhitePaper(QImage& image);

}  // namespace vantrel::preview
