#include <tiffio.h>

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/preview/AreaScaler.h"
#include "platform/preview/PictureReaders.h"
#include "platform/preview/RenderProtocol.h"

namespace vantrel::preview {

namespace {

// The most a band of the page may take, read: a page kept in one strip is read whole, as large as
// any picture may be read whole.
constexpr quint64 kMaxBandBytes = quint64(render::kMaxDecodeMb) << 20;

TiffPageReader* readerOf(thandle_t handle) { return static_cast<TiffPageReader*>(handle); }

tmsize_t tiffReads(thandle_t handle, void* out, tmsize_t length) {
    TiffPageReader* reader = readerOf(handle);
    const quint64 size = reader->bytes.size();
    if (length < 0) return -1;
    const quint64 count = std::min<quint64>(quint64(length), reader->at < size ? size - reader->at : 0);
    if (count == 0) return 0;
    auto* bytes = static_cast<uchar*>(out);
    if (!reader->bytes.read(reader->at, count, bytes)) return -1;
    const quint64 from = std::max<quint64>(reader->at, quint64(reader->patchAt));
    const quint64 to = std::min<quint64>(reader->at + count, quint64(reader->patchAt + reader->patchLength));
    if (from < to) std::memcpy(bytes + (from - reader->at), reader->patch + (from - quint64(reader->patchAt)), to - from);
    reader->at += count;
    return tmsize_t(count);
}

tmsize_t tiffWrites(thandle_t, void*, tmsize_t) { return -1; }

toff_t tiffSeeks(thandle_t handle, toff_t offset, int whence) {
    TiffPageReader* reader = readerOf(handle);
    switch (whence) {
    case SEEK_SET: reader->at = offset; break;
    case SEEK_CUR: reader->at += offset; break;
    case SEEK_END: reader->at = reader->bytes.size() + offset; break;
    default: return toff_t(-1);
    }
    return reader->at;
}

int tiffCloses(thandle_t) { return 0; }

toff_t tiffSize(thandle_t handle) { return readerOf(handle)->bytes.size(); }

// The library reads the page's strips straight from the mapped file (it only reads them). The
// patched pointer is in the header, which it reads through tiffReads.
int tiffMaps(thandle_t handle, void** base, toff_t* size) {
    TiffPageReader* reader = readerOf(handle);
    if (!reader->bytes.mapped()) return 0;
    *base = const_cast<uchar*>(reader->bytes.mapped());
    *size = reader->bytes.size();
    return 1;
}

void tiffUnmaps(thandle_t, void*, toff_t) {}

// A hostile file can make the library complain on every strip: nothing of it reaches the terminal.
int tiffSilent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The library's packed pixel (alpha multiplied in) laid on white, as R, G, B, x bytes in place.
void onWhite(quint32* pixels, quint32 count) {
    auto* out = reinterpret_cast<uchar*>(pixels);
    for (quint32 i = 0; i < count; ++i, out += 4) {
        const quint32 pixel = pixels[i];
        const int paper = 255 - int(TIFFGetA(pixel));
        out[0] = uchar(std::min(255, int(TIFFGetR(pixel)) + paper));
        out[1] = uchar(std::min(255, int(TIFFGetG(pixel)) + paper));
        out[2] = uchar(std::min(255, int(TIFFGetB(pixel)) + paper));
    }
}

}  // namespace

TiffPageReader::TiffPageReader(PictureBytes& file, quint64 directory, bool bigTiff, bool bigEndian) : bytes(file) {
    patchAt = bigTiff ? 8 : 4;
    patchLength = bigTiff ? 8 : 4;
    if (bigTiff) {
        bigEndian ? qToBigEndian<quint64>(directory, patch) : qToLittleEndian<quint64>(directory, patch);
    } else {
        bigEndian ? qToBigEndian<quint32>(quint32(directory), patch) : qToLittleEndian<quint32>(quint32(directory), patch);
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxBandBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffSilent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffSilent, nullptr);
    tiff_ = TIFFClientOpenExt("page", "r", this, tiffReads, tiffWrites, tiffSeeks, tiffCloses, tiffSize, tiffMaps,
                              tiffUnmaps, options);
    TIFFOpenOptionsFree(options);
    if (!tiff_) return;
    quint32 width = 0;
    quint32 height = 0;
    quint16 orientation = ORIENTATION_TOPLEFT;
    if (!TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height)) return;
    if (width == 0 || height == 0 || width > quint32(kMaxPictureSide) || height > quint32(kMaxPictureSide)) return;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_ORIENTATION, &orientation);
    orientation_ = orientation >= 1 && orientation <= 8 ? orientation : 1;
    size_ = QSize(int(width), int(height));
}

TiffPageReader::~TiffPageReader() {
    if (tiff_) TIFFClose(tiff_);
}

QImage TiffPageReader::read(QSize target) {
    char message[1024];
    if (!tiff_ || size_.isEmpty() || target.isEmpty() || !TIFFRGBAImageOK(tiff_, message)) return {};
    // A band is a row of tiles or a strip, so that each is decoded once.
    quint32 band = 0;
    if (TIFFIsTiled(tiff_) ? !TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &band)
                           : !TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &band)) {
        return {};
    }
    const auto width = quint32(size_.width());
    const auto height = quint32(size_.height());
    band = std::clamp<quint32>(band, 1, height);
    if (quint64(width) * band * 4 > kMaxBandBytes) return {};
    std::vector<quint32> raster;
    try {
        raster.resize(size_t(width) * band);
    } catch (const std::bad_alloc&) {
        return {};
    }
    AreaScaler scaler(size_, target, true);
    if (!scaler.isValid()) return {};

    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tiff_, 1, message)) return {};
    // Rows as they are stored: the page is turned once it is small.
    image.req_orientation = image.orientation;
    bool read = true;
    for (quint32 row = 0; read && row < height; row += band) {
        const quint32 rows = std::min(band, height - row);
        image.row_offset = int(row);
        image.col_offset = 0;
        read = TIFFRGBAImageGet(&image, raster.data(), width, rows) != 0;
        for (quint32 r = 0; read && r < rows; ++r) {
            quint32* pixels = raster.data() + size_t(r) * width;
            onWhite(pixels, width);
            scaler.addRow(int(row + r), reinterpret_cast<const uchar*>(pixels));
        }
    }
    TIFFRGBAImageEnd(&image);
    return read ? scaler.result() : QImage();
}

}  // namespace vantrel::preview
