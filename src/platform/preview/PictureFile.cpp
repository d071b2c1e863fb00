/*
 * Opens a picture file and reads its pages scaled to the size they are shown at. On opening, the
 * content decides the kind: a PNG keeps the reader that read its header, a TIFF has each page's
 * directory offset found once, and other formats are left to an image plugin. A progressive JPEG
 * whose coefficients would need more than kMaxDecodeMb is refused before any decoding. Every page
 * read, and every band read, converts std::bad_alloc into a null result. Pages come back as 32-bit
 * RGB on white, sized by FitPicture.
 */
#include "platform/preview/PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QTransform>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "platform/preview/AreaScaler.h"
#include "platform/preview/PictureReaders.h"
#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

using namespace render;

// The page turned as its orientation mark says (TIFF: 1 as stored, up to 8), as the mark's own reader would.
QImage turned(QImage image, int orientation) {
    // Marks 2 to 4 only mirror; 5 to 8 also give a quarter or three-quarter turn, so their width
    // and height swap. Any other value, 1 included, leaves the page as stored.
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    case 5: return image.mirrored(false, true).transformed(QTransform().rotate(90));
    case 6: return image.transformed(QTransform().rotate(90));
    case 7: return image.mirrored(true, false).transformed(QTransform().rotate(90));
    case 8: return image.transformed(QTransform().rotate(270));
    default: return image;
    }
}

// Callers use this to transpose a stored size for marks 5 to 8, whose pages turned gives a quarter
// turn.
bool isTurnedAcross(int orientation) { return orientation >= 5; }

QImage onWhite(QImage image) {
    OnWhitePaper(image);
    return image;
}

// The memory the JPEG library takes for a picture's coefficients before it shows any of it: all of
// them, whatever size it is read at, for a progressive file (128 bytes a block of 8 by 8 of each
// component, the blocks of a component counted as the library counts them); 0 for one decoded as it
// is read, or a file the library would refuse.
quint64 progressiveJpegBytes(PictureBytes& bytes) {
    uchar at[4];
    // The file must open with the JPEG start-of-image marker, or the answer is 0.
    if (!bytes.read(0, 2, at) || at[0] != 0xff || at[1] != 0xd8) return 0;
    quint64 offset = 2;
    // Each step needs four bytes: the marker and, where it has one, its length.
    while (bytes.read(offset, 4, at) && at[0] == 0xff) {
        const int marker = at[1];
        if (marker == 0xff) {  // fill
            ++offset;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // markers without a length
            offset += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return 0;  // a scan, or the end, before any frame
        // SOF markers are 0xc0 to 0xcf, less 0xc4, 0xc8 and 0xcc, which are not frames.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (!frame) {
            // A segment's length counts its own two bytes but not the marker's, hence the added 2.
            offset += 2 + qFromBigEndian<quint16>(at + 2);
            continue;
        }
        // Only the progressive frame types make the library hold every coefficient; any other
        // frame is decoded as it is read.
        if (marker != 0xc2 && marker != 0xc6 && marker != 0xca && marker != 0xce) return 0;
        // precision, height, width, the count of components, then each one's number, sampling and table
        uchar head[6 + 3 * 255];
        // The frame header follows the marker and length, so it starts at offset + 4.
        if (!bytes.read(offset + 4, 6, head)) return 0;
        const quint64 height = qFromBigEndian<quint16>(head + 1);
        const quint64 width = qFromBigEndian<quint16>(head + 3);
        const int count = head[5];
        // At most 255 components, which is exactly the room left in head.
        if (count == 0 || !bytes.read(offset + 10, quint64(count) * 3, head + 6)) return 0;
        const auto across = [&](int c) { return quint64(head[6 + 3 * c + 1] >> 4); };
        const auto down = [&](int c) { return quint64(head[6 + 3 * c + 1] & 15); };
        quint64 hMax = 1;
        quint64 vMax = 1;
        for (int c = 0; c < count; ++c) {
            // Sampling factors outside 1 to 4 are ones the library refuses, so they cost nothing.
            if (across(c) < 1 || across(c) > 4 || down(c) < 1 || down(c) > 4) return 0;
            hMax = qMax(hMax, across(c));
            vMax = qMax(vMax, down(c));
        }
        // A component's blocks, rounded up to whole groups of its sampling.
        const auto blocks = [](quint64 pixels, quint64 sampling, quint64 most) {
            // For example, 100 pixels at sampling 2 with a largest sampling of 2 gives (200 + 15)
            // / 16 = 13 blocks, rounded up to 14.
            const quint64 count = (pixels * sampling + 8 * most - 1) / (8 * most);
            return (count + sampling - 1) / sampling * sampling;
        };
        quint64 total = 0;
        // Each block is 64 coefficients of two bytes, so 128 bytes.
        for (int c = 0; c < count; ++c) total += blocks(width, across(c), hMax) * blocks(height, down(c), vMax) * 128;
        return total;
    }
    return 0;
}

}  // namespace

PictureFile::PictureFile() = default;
PictureFile::~PictureFile() = default;
PictureFile::PictureFile(PictureFile&&) noexcept = default;
PictureFile& PictureFile::operator=(PictureFile&&) noexcept = default;

// When the file cannot be opened, size_ stays 0 and every later read past offset 0 fails.
PictureBytes::PictureBytes(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::ReadOnly)) return;
    size_ = quint64(file_.size());
    mapped_ = size_ > 0 ? file_.map(0, qint64(size_)) : nullptr;
}

bool PictureBytes::read(quint64 offset, quint64 length, uchar* out) {
    // Written as length > size_ - offset, so that offset + length cannot overflow.
    if (offset > size_ || length > size_ - offset) return false;
    if (mapped_) {
        std::memcpy(out, mapped_ + offset, size_t(length));
        return true;
    }
    // If the file is not mapped, it is read through the file, and a short read fails.
    return file_.seek(qint64(offset)) && file_.read(reinterpret_cast<char*>(out), qint64(length)) == qint64(length);
}

void OnWhitePaper(QImage& image) {
    // Without alpha, the pixels only need the window's format.
    if (!image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_RGB32);
        return;
    }
    // The pixels are premultiplied so that DestinationOver paints white only where the page lets
    // it show through.
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.fillRect(image.rect(), Qt::white);
    }
    // Opaque now: the same pixels, read without their alpha.
    image.reinterpretAsFormat(QImage::Format_RGB32);
}

QSize FitPicture(QSizeF shape, int widthPx) {
    // The negated test also rejects NaN sides.
    if (!(shape.width() > 0 && shape.height() > 0)) return {};
    double width = qBound(1, widthPx, kMaxWidth);
    double height = width * shape.height() / shape.width();
    // Height is bounded first, with width shrunk to keep the shape; then both sides shrink by the
    // same square root so that the area fits kMaxPixels.
    if (height > kMaxHeight) {
        width = width * kMaxHeight / height;
        height = kMaxHeight;
    }
    if (width * height > double(kMaxPixels)) {
        const double shrink = std::sqrt(double(kMaxPixels) / (width * height));
        width *= shrink;
        height *= shrink;
    }
    // Rounding never yields a side below 1, and never a height above kMaxHeight.
    return QSize(qMax(1, int(std::lround(width))), qBound(1, int(std::lround(height)), kMaxHeight));
}

QSize ShownPictureSize(QSize natural, int widthPx) {
    if (natural.isEmpty()) return {};
    // A natural width of 400 asked at 800 is fitted at 400, so no picture is enlarged.
    return FitPicture(QSizeF(natural), qMin(widthPx, natural.width()));
}

bool PictureFile::open(const QString& path) {
    // Memory past the process's limit ends the reading, not the process.
    try {
        if (openFile(path)) return true;
    } catch (const std::bad_alloc&) {
    }
    // A failed open leaves no pages, so later reads return nothing.
    pageCount_ = 0;
    return false;
}

bool PictureFile::openFile(const QString& path) {
    // The limit is process-wide for every QImageReader.
    QImageReader::setAllocationLimit(kMaxDecodeMb);
    path_ = path;
    QImageReader reader(path);
    // The format comes from the bytes, not from the file's suffix.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return false;
    format_ = reader.format();
    if (format_ == "png") {
        kind_ = Kind::Png;
        // png_ holds a reference to *bytes_; it is declared after bytes_, so it is destroyed
        // first.
        bytes_ = std::make_shared<PictureBytes>(path);
        png_ = std::make_unique<PngReader>(*bytes_);
        natural_ = png_->size();
        pageCount_ = natural_.isEmpty() ? 0 : 1;
        return pageCount_ > 0;
    }
    if (format_ != "tiff") {
        if (format_ == "jpeg") {
            PictureBytes bytes(path);
            // MB shifted by 20 gives bytes, the same unit as the estimate.
            if (progressiveJpegBytes(bytes) > quint64(kMaxDecodeMb) << 20) return false;
        }
        kind_ = Kind::Other;
        // An animation is shown as its first frame: its frames are not pages that can be turned to.
        pageCount_ = reader.supportsAnimation() ? 1 : qBound(1, reader.imageCount(), kMaxPages);
        return true;
    }

    // Every page's directory, once: the header's pointer, then each directory's pointer to the next.
    kind_ = Kind::Tiff;
    bytes_ = std::make_shared<PictureBytes>(path);
    PictureBytes& bytes = *bytes_;
    uchar head[16];
    if (!bytes.read(0, 8, head)) return false;
    // 'M' marks big-endian byte order; anything else is read little-endian.
    bigEndian_ = head[0] == 'M';
    const auto number = [this](const uchar* at, int length) -> quint64 {
        switch (length) {
        case 2: return bigEndian_ ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
        case 4: return bigEndian_ ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
        default: return bigEndian_ ? qFromBigEndian<quint64>(at) : qFromLittleEndian<quint64>(at);
        }
    };
    // Version 43 is BigTIFF, with 8-byte offsets and counts and 20-byte entries.
    bigTiff_ = number(head + 2, 2) == 43;
    const int offsetLength = bigTiff_ ? 8 : 4;
    const int countLength = bigTiff_ ? 8 : 2;
    const int entryLength = bigTiff_ ? 20 : 12;
    quint64 next = 0;
    // The first directory's offset follows the header: at byte 4, or at byte 8 in BigTIFF.
    if (!bytes.read(bigTiff_ ? 8 : 4, offsetLength, head)) return false;
    next = number(head, offsetLength);
    QSet<quint64> seen;
    // The walk stops at a zero pointer, at kMaxPages, or at a directory already visited, so a
    // looping chain ends.
    while (next != 0 && directories_.size() < size_t(kMaxPages) && !seen.contains(next)) {
        if (!bytes.read(next, countLength, head)) break;
        seen.insert(next);
        directories_.push_back(next);
        const quint64 entries = number(head, countLength);
        // Bounding entries by the file's size keeps the product below it, so it cannot overflow.
        if (entries > bytes.size() / quint64(entryLength)) break;
        // The next directory's offset follows the last entry.
        if (!bytes.read(next + quint64(countLength) + entries * quint64(entryLength), offsetLength, head)) break;
        next = number(head, offsetLength);
    }
    pageCount_ = int(directories_.size());
    return pageCount_ > 0;
}

bool PictureFile::readerFor(int page, QFile& file, QImageReader& reader) const {
    if (page < 0 || page >= pageCount_ || !file.open(QIODevice::ReadOnly)) return false;
    reader.setDevice(&file);
    reader.setFormat(format_);
    reader.setAutoTransform(true);
    // Page 0 is where a fresh reader already stands; any other page needs the jump to succeed.
    return page == 0 || reader.jumpToImage(page);
}

QSize PictureFile::pageSize(int page) const {
    if (page < 0 || page >= pageCount_) return {};
    switch (kind_) {
    case Kind::Png: return natural_;
    case Kind::Tiff: {
        // Each call parses the page's directory again; only its offset is kept.
        const TiffPageReader reader(*bytes_, directories_[size_t(page)], bigTiff_, bigEndian_);
        return isTurnedAcross(reader.orientation()) ? reader.size().transposed() : reader.size();
    }
    case Kind::Other: break;
    }
    QFile file(path_);
    QImageReader reader;
    if (!readerFor(page, file, reader)) return {};
    QSize natural = reader.size();
    // A plugin reports the stored size; a quarter turn by autoTransform swaps it.
    if (natural.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) natural.transpose();
    return natural;
}

QImage PictureFile::readPage(int page, int widthPx, QSize* natural) const {
    try {
        return readPageOf(page, widthPx, natural);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

QImage PictureFile::readPageOf(int page, int widthPx, QSize* natural) const {
    if (page < 0 || page >= pageCount_) return {};
    // PNG and TIFF: read a band at a time into the size shown, never whole.
    if (kind_ == Kind::Png) {
        // The first read goes on from the header read when the file was opened.
        std::unique_ptr<PngReader> reader = std::move(png_);
        if (!reader) reader = std::make_unique<PngReader>(*bytes_);
        // A header that now gives another size than at opening yields nothing.
        if (reader->size() != natural_) return {};
        QImage image = reader->read(ShownPictureSize(natural_, widthPx));
        if (natural && !image.isNull()) *natural = natural_;
        return image;
    }
    if (kind_ == Kind::Tiff) {
        TiffPageReader reader(*bytes_, directories_[size_t(page)], bigTiff_, bigEndian_);
        const bool across = isTurnedAcross(reader.orientation());
        const QSize shown = across ? reader.size().transposed() : reader.size();
        const QSize target = ShownPictureSize(shown, widthPx);
        if (target.isEmpty()) return {};
        // The reader draws the page as stored, so the target is transposed back before reading and
        // the result is turned afterwards.
        QImage image = reader.read(across ? target.transposed() : target);
        if (image.isNull()) return {};
        if (natural) *natural = shown;
        return turned(std::move(image), reader.orientation());
    }

    QFile file(path_);
    QImageReader reader;
    if (!readerFor(page, file, reader)) return {};
    // Read at the size it is shown at: a JPEG is then decoded at that size, not at its own.
    const QSize stored = reader.size();
    const bool across = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (stored.isValid()) {
        const QSize shown = across ? stored.transposed() : stored;
        const QSize target = ShownPictureSize(shown, widthPx);
        // The scaled size is set only when it differs, so a page already small enough is read as
        // it is.
        if (target.isValid() && target != shown) reader.setScaledSize(across ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Where the header gave no size, the decoded size serves as the natural one.
    if (natural) *natural = stored.isValid() ? (across ? stored.transposed() : stored) : image.size();
    // A header that told no size, or another one than the picture has.
    const QSize fits = ShownPictureSize(image.size(), widthPx);
    // IgnoreAspectRatio is used because fits already has the image's own shape.
    if (fits != image.size()) image = image.scaled(fits, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return onWhite(std::move(image));
}

// bandTop is -1 before the call, so any failure reports a whole page.
QImage PictureFile::readBand(int page, int widthPx, int top, int rows, QSize* natural, int* bandTop) const {
    *bandTop = -1;
    try {
        return readBandOf(page, widthPx, top, rows, natural, bandTop);
    } catch (const std::bad_alloc&) {
        *bandTop = -1;
        return {};
    }
}

QImage PictureFile::readBandOf(int page, int widthPx, int top, int rows, QSize* natural, int* bandTop) const {
    // Other formats, and pages out of range, go to readPage, which returns null when out of range.
    if (page < 0 || page >= pageCount_ || kind_ == Kind::Other) return readPage(page, widthPx, natural);
    std::optional<TiffPageReader> tiff;
    if (kind_ == Kind::Tiff) {
        tiff.emplace(*bytes_, directories_[size_t(page)], bigTiff_, bigEndian_);
        // Only a page stored upright can be read in rows of its shown shape.
        if (tiff->orientation() != 1) return readPage(page, widthPx, natural);
    }
    const QSize size = tiff ? tiff->size() : natural_;
    if (size.isEmpty()) return {};
    const int width = qBound(1, qMin(widthPx, size.width()), kMaxWidth);
    // Height is the height the page is drawn at this width, as given by render::FullHeight.
    const int full = FullHeight(width, QSizeF(size));
    // The band must start inside the page, and its pixels must fit kMaxPixels.
    if (top < 0 || top >= full || rows <= 0 || qint64(width) * rows > kMaxPixels) return {};
    const AreaScaler::Band band(top, qMin(rows, full - top));
    QImage image;
    if (tiff) {
        // The reader is given the page's whole drawn size, width by full.
        image = tiff->read(QSize(width, full));
    } else {
        PngReader reader(*bytes_);
        if (reader.size() == natural_) image = reader.read(QSize(width, full));
    }
    if (image.isNull()) return {};
    if (natural) *natural = size;
    *bandTop = top;
    return image;
}

}  // namespace vantrel::preview
