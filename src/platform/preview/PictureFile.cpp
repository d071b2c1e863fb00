#include "platform/preview/PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <memory>

#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

using namespace render;

// One page of a TIFF read as if it were the file's first: the file itself, with the header's pointer
// to the first page's directory pointing at that page's. The pages' data stay where they are, so no
// reader walks the list of pages to reach one.
class TiffPage final : public QIODevice {
public:
    TiffPage(const QString& path, quint64 directory, bool bigTiff, bool bigEndian) : file_(path) {
        patchAt_ = bigTiff ? 8 : 4;
        if (bigTiff) {
            patch_.resize(8);
            bigEndian ? qToBigEndian<quint64>(directory, patch_.data()) : qToLittleEndian<quint64>(directory, patch_.data());
        } else {
            patch_.resize(4);
            const auto offset = quint32(directory);
            bigEndian ? qToBigEndian<quint32>(offset, patch_.data()) : qToLittleEndian<quint32>(offset, patch_.data());
        }
    }
    bool openFile() { return file_.open(QIODevice::ReadOnly) && open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    qint64 size() const override { return file_.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 at = file_.pos();
        const qint64 read = file_.read(data, maxSize);
        const qint64 from = qMax(at, patchAt_);
        const qint64 to = qMin(at + read, patchAt_ + qint64(patch_.size()));
        if (from < to) std::copy_n(patch_.constData() + (from - patchAt_), to - from, data + (from - at));
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
    QByteArray patch_;
    qint64 patchAt_ = 4;
};

// The file's bytes at an offset, mapped where the file allows it, else read.
class FileBytes {
public:
    explicit FileBytes(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly)) return;
        size_ = quint64(file_.size());
        mapped_ = size_ > 0 ? file_.map(0, qint64(size_)) : nullptr;
    }
    quint64 size() const { return size_; }
    // False past the end of the file.
    bool read(quint64 offset, int length, uchar* out) {
        if (offset > size_ || quint64(length) > size_ - offset) return false;
        if (mapped_) {
            std::copy_n(mapped_ + offset, length, out);
            return true;
        }
        return file_.seek(qint64(offset)) && file_.read(reinterpret_cast<char*>(out), length) == length;
    }

private:
    QFile file_;
    quint64 size_ = 0;
    uchar* mapped_ = nullptr;
};

QImage onWhite(QImage image) {
    OnWhitePaper(image);
    return image;
}

}  // namespace

void OnWhitePaper(QImage& image) {
    if (!image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_RGB32);
        return;
    }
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
    if (!(shape.width() > 0 && shape.height() > 0)) return {};
    double width = qBound(1, widthPx, kMaxWidth);
    double height = width * shape.height() / shape.width();
    if (height > kMaxHeight) {
        width = width * kMaxHeight / height;
        height = kMaxHeight;
    }
    if (width * height > double(kMaxPixels)) {
        const double shrink = std::sqrt(double(kMaxPixels) / (width * height));
        width *= shrink;
        height *= shrink;
    }
    return QSize(qMax(1, int(std::lround(width))), qBound(1, int(std::lround(height)), kMaxHeight));
}

QSize ShownPictureSize(QSize natural, int widthPx) {
    if (natural.isEmpty()) return {};
    return FitPicture(QSizeF(natural), qMin(widthPx, natural.width()));
}

bool PictureFile::open(const QString& path) {
    QImageReader::setAllocationLimit(kMaxDecodeMb);
    path_ = path;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return false;
    format_ = reader.format();
    tiff_ = format_ == "tiff";
    if (!tiff_) {
        pageCount_ = qBound(1, reader.imageCount(), kMaxPages);
        return true;
    }

    // Every page's directory, once: the header's pointer, then each directory's pointer to the next.
    FileBytes bytes(path);
    uchar head[16];
    if (!bytes.read(0, 8, head)) return false;
    bigEndian_ = head[0] == 'M';
    const auto number = [this](const uchar* at, int length) -> quint64 {
        switch (length) {
        case 2: return bigEndian_ ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
        case 4: return bigEndian_ ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
        default: return bigEndian_ ? qFromBigEndian<quint64>(at) : qFromLittleEndian<quint64>(at);
        }
    };
    bigTiff_ = number(head + 2, 2) == 43;
    const int offsetLength = bigTiff_ ? 8 : 4;
    const int countLength = bigTiff_ ? 8 : 2;
    const int entryLength = bigTiff_ ? 20 : 12;
    quint64 next = 0;
    if (!bytes.read(bigTiff_ ? 8 : 4, offsetLength, head)) return false;
    next = number(head, offsetLength);
    QSet<quint64> seen;
    while (next != 0 && directories_.size() < size_t(kMaxPages) && !seen.contains(next)) {
        if (!bytes.read(next, countLength, head)) break;
        seen.insert(next);
        directories_.push_back(next);
        const quint64 entries = number(head, countLength);
        if (entries > bytes.size() / quint64(entryLength)) break;
        if (!bytes.read(next + quint64(countLength) + entries * quint64(entryLength), offsetLength, head)) break;
        next = number(head, offsetLength);
    }
    pageCount_ = int(directories_.size());
    return pageCount_ > 0;
}

bool PictureFile::readerFor(int page, std::unique_ptr<QIODevice>& device, QImageReader& reader) const {
    if (page < 0 || page >= pageCount_) return false;
    if (tiff_) {
        auto tiffPage = std::make_unique<TiffPage>(path_, directories_[size_t(page)], bigTiff_, bigEndian_);
        if (!tiffPage->openFile()) return false;
        device = std::move(tiffPage);
    } else {
        device = std::make_unique<QFile>(path_);
        if (!device->open(QIODevice::ReadOnly)) return false;
    }
    reader.setDevice(device.get());
    reader.setFormat(format_);
    reader.setAutoTransform(true);
    return tiff_ || page == 0 || reader.jumpToImage(page);
}

QSize PictureFile::pageSize(int page) const {
    std::unique_ptr<QIODevice> device;
    QImageReader reader;
    if (!readerFor(page, device, reader)) return {};
    QSize natural = reader.size();
    if (natural.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90)) natural.transpose();
    return natural;
}

QImage PictureFile::readPage(int page, int widthPx, QSize* natural) const {
    std::unique_ptr<QIODevice> device;
    QImageReader reader;
    if (!readerFor(page, device, reader)) return {};

    // Read at the size it is shown at: a JPEG is then decoded at that size, not at its own.
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    if (stored.isValid()) {
        const QSize shown = turned ? stored.transposed() : stored;
        const QSize target = ShownPictureSize(shown, widthPx);
        if (target.isValid() && target != shown) reader.setScaledSize(turned ? target.transposed() : target);
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (natural) *natural = stored.isValid() ? (turned ? stored.transposed() : stored) : image.size();
    // A header that told no size, or another one than the picture has.
    const QSize fits = ShownPictureSize(image.size(), widthPx);
    if (fits != image.size()) image = image.scaled(fits, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return onWhite(std::move(image));
}

}  // namespace vantrel::preview
