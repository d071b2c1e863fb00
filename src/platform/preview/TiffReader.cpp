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

// How the samples of a page stored in strips become pixels, read a row at a time: the usual scans
// and pictures (grey or RGB of any depth up to 16 bits, bilevel, palettes of up to 8; with or
// without alpha). Others are read through the library's own conversion, a band at a time.
struct TiffSamples {
    enum class Kind { Grey, Palette, Rgb } kind = Kind::Grey;
    int bits = 8;
    int perPixel = 1;
    int alpha = -1;  // the sample that is alpha, if any
    bool associated = false;
    bool whiteIsZero = false;
    const quint16* map[3] = {};
    int mapShift = 0;  // colour maps of 16 bits are read by their high byte
};

namespace {

// The most a band of the page may take, read, with the library's own decoded tile or strip: a page
// kept in one strip is read whole, as large as any picture may be read whole.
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

// The library's packed pixel laid on white, as R, G, B, x bytes in place: its alpha multiplied in,
// or apart (see looseAlpha).
void onWhite(quint32* pixels, quint32 count, bool apart) {
    auto* out = reinterpret_cast<uchar*>(pixels);
    for (quint32 i = 0; i < count; ++i, out += 4) {
        const quint32 pixel = pixels[i];
        const unsigned alpha = TIFFGetA(pixel);
        out[0] = uchar(laidOnWhite(TIFFGetR(pixel), alpha, !apart));
        out[1] = uchar(laidOnWhite(TIFFGetG(pixel), alpha, !apart));
        out[2] = uchar(laidOnWhite(TIFFGetB(pixel), alpha, !apart));
    }
}

// An RGB page's fourth sample of no stated use is alpha: the library's conversion takes it so, and
// hands it on as it is, and the image plugins show it as alpha apart, which is what was shown.
bool looseAlpha(TIFF* tiff) {
    quint16 photometric = 0;
    quint16 perPixel = 1;
    quint16 count = 0;
    quint16* kinds = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &perPixel);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB || perPixel != 4) return false;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds);
    return count == 0 || !kinds || kinds[0] == EXTRASAMPLE_UNSPECIFIED;
}

bool readableByRows(TIFF* tiff, TiffSamples& how) {
    quint16 planar = PLANARCONFIG_CONTIG;
    quint16 compression = COMPRESSION_NONE;
    quint16 photometric = 0;
    quint16 bits = 1;
    quint16 perPixel = 1;
    quint16 format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &perPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    // JPEG's colours are the library's to convert.
    if (TIFFIsTiled(tiff) || planar != PLANARCONFIG_CONTIG || compression == COMPRESSION_JPEG ||
        compression == COMPRESSION_OJPEG || format != SAMPLEFORMAT_UINT || !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    int colours = 0;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        how.kind = TiffSamples::Kind::Grey;
        how.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        colours = 1;
        if (bits < 1 || bits > 16) return false;
        break;
    case PHOTOMETRIC_PALETTE: {
        how.kind = TiffSamples::Kind::Palette;
        colours = 1;
        quint16* red = nullptr;
        quint16* green = nullptr;
        quint16* blue = nullptr;
        if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
        how.map[0] = red;
        how.map[1] = green;
        how.map[2] = blue;
        bool wide = false;
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < (1 << bits); ++i) wide = wide || how.map[c][i] > 255;
        }
        how.mapShift = wide ? 8 : 0;
        break;
    }
    case PHOTOMETRIC_RGB:
        how.kind = TiffSamples::Kind::Rgb;
        colours = 3;
        if (bits < 1 || bits > 16) return false;
        break;
    default: return false;
    }
    if (perPixel < colours || perPixel > colours + 1 || (perPixel > colours && bits < 8 && how.kind == TiffSamples::Kind::Palette)) return false;
    how.bits = bits;
    how.perPixel = perPixel;
    if (perPixel > colours) {
        quint16 count = 0;
        quint16* kinds = nullptr;
        if (TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count >= 1 && kinds &&
            kinds[0] != EXTRASAMPLE_UNSPECIFIED) {
            how.alpha = colours;
            how.associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        } else if (looseAlpha(tiff)) {
            how.alpha = colours;
        }
    }
    return true;
}

// A sample of 8 or 16 bits, as 8 bits.
inline unsigned eightBits(quint8 value) { return value; }
inline unsigned eightBits(quint16 value) { return (value + 128u) / 257; }  // value * 255 / 65535, rounded

// Sample i of a row, 8 bits. The library hands 16-bit samples in this machine's order; samples of
// other depths stay packed as stored, high bits first, a sample of more than 8 across bytes.
int sampleAt(const uchar* row, size_t i, int bits) {
    switch (bits) {
    case 8: return row[i];
    case 16: return int(eightBits(reinterpret_cast<const quint16*>(row)[i]));
    default: {
        const size_t bit = i * size_t(bits);
        const uchar* at = row + bit / 8;
        // The sample's bytes, at most three of them for 16 bits or fewer.
        const int span = int(bit % 8) + bits;
        quint32 word = at[0];
        for (int b = 8; b < span; b += 8) word = word << 8 | at[b / 8];
        const int stored = (span + 7) / 8 * 8;
        const int most = (1 << bits) - 1;
        const int value = int(word >> (stored - span)) & most;
        return (value * 255 + most / 2) / most;
    }
    }
}

enum class Alpha { None, Apart, MultipliedIn };

// The usual scans and pictures, grey or RGB of 8 or 16 bits, with or without alpha: one loop for
// each kind, without a step for each sample.
template <typename Sample, bool Rgb, Alpha alpha_>
void samplesOnWhite(const TiffSamples& how, const uchar* bytes, quint32 width, uchar* out) {
    const auto* row = reinterpret_cast<const Sample*>(bytes);
    const size_t step = size_t(how.perPixel);
    const unsigned flip = how.whiteIsZero ? 0xff : 0;
    for (quint32 x = 0; x < width; ++x, out += 4, row += step) {
        unsigned red = eightBits(row[0]) ^ (Rgb ? 0 : flip);
        unsigned green = Rgb ? eightBits(row[1]) : red;
        unsigned blue = Rgb ? eightBits(row[2]) : red;
        if constexpr (alpha_ != Alpha::None) {
            const unsigned alpha = eightBits(row[Rgb ? 3 : 1]);
            constexpr bool associated = alpha_ == Alpha::MultipliedIn;
            red = laidOnWhite(red, alpha, associated);
            green = Rgb ? laidOnWhite(green, alpha, associated) : red;
            blue = Rgb ? laidOnWhite(blue, alpha, associated) : red;
        }
        out[0] = uchar(red);
        out[1] = uchar(green);
        out[2] = uchar(blue);
    }
}

// Any other row as stored (palettes, grey or RGB of depths other than 8 and 16 bits), laid on white
// as R, G, B, x bytes.
void rowOnWhite(const TiffSamples& how, const uchar* row, quint32 width, uchar* out) {
    for (quint32 x = 0; x < width; ++x, out += 4) {
        const size_t first = size_t(x) * size_t(how.perPixel);
        int rgb[3];
        if (how.kind == TiffSamples::Kind::Palette) {
            const size_t bit = first * size_t(how.bits);
            const int index = how.bits == 8 ? row[first] : (row[bit / 8] >> (8 - how.bits - int(bit % 8))) & ((1 << how.bits) - 1);
            for (int c = 0; c < 3; ++c) rgb[c] = how.map[c][index] >> how.mapShift;
        } else if (how.kind == TiffSamples::Kind::Rgb) {
            for (int c = 0; c < 3; ++c) rgb[c] = sampleAt(row, first + size_t(c), how.bits);
        } else {
            const int grey = sampleAt(row, first, how.bits);
            rgb[0] = rgb[1] = rgb[2] = how.whiteIsZero ? 255 - grey : grey;
        }
        if (how.alpha >= 0) {
            const int alpha = sampleAt(row, first + size_t(how.alpha), how.bits);
            for (int& c : rgb) c = int(laidOnWhite(unsigned(c), unsigned(alpha), how.associated));
        }
        out[0] = uchar(rgb[0]);
        out[1] = uchar(rgb[1]);
        out[2] = uchar(rgb[2]);
    }
}

using RowOnWhite = void (*)(const TiffSamples&, const uchar*, quint32, uchar*);

template <typename Sample, bool Rgb>
RowOnWhite samplesOnWhite(const TiffSamples& how) {
    if (how.alpha < 0) return samplesOnWhite<Sample, Rgb, Alpha::None>;
    return how.associated ? samplesOnWhite<Sample, Rgb, Alpha::MultipliedIn> : samplesOnWhite<Sample, Rgb, Alpha::Apart>;
}

RowOnWhite rowsOnWhite(const TiffSamples& how) {
    if (how.kind == TiffSamples::Kind::Palette || (how.bits != 8 && how.bits != 16)) return rowOnWhite;
    const bool rgb = how.kind == TiffSamples::Kind::Rgb;
    if (how.bits == 8) return rgb ? samplesOnWhite<quint8, true>(how) : samplesOnWhite<quint8, false>(how);
    return rgb ? samplesOnWhite<quint16, true>(how) : samplesOnWhite<quint16, false>(how);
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
    if (!tiff_ || size_.isEmpty() || target.isEmpty()) return {};
    TiffSamples how;
    return readableByRows(tiff_, how) ? readRows(target, how) : readBands(target);
}

// A row at a time, however the strips are cut: the library decodes each strip as it goes.
QImage TiffPageReader::readRows(QSize target, const TiffSamples& how) {
    const auto width = quint32(size_.width());
    std::vector<uchar> row;
    std::vector<uchar> pixels;
    try {
        row.resize(size_t(TIFFScanlineSize64(tiff_)));
        pixels.resize(size_t(width) * 4);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (row.size() < (size_t(width) * size_t(how.perPixel) * size_t(how.bits) + 7) / 8) return {};
    AreaScaler scaler(size_, target, true);
    if (!scaler.isValid()) return {};
    const RowOnWhite layOnWhite = rowsOnWhite(how);
    for (int y = 0; y < size_.height(); ++y) {
        if (TIFFReadScanline(tiff_, row.data(), quint32(y), 0) < 0) return {};
        layOnWhite(how, row.data(), width, pixels.data());
        scaler.addRow(y, pixels.data());
    }
    return scaler.result();
}

// Through the library's conversion of any kind of page, a strip or a row of tiles at a time.
QImage TiffPageReader::readBands(QSize target) {
    char message[1024];
    if (!TIFFRGBAImageOK(tiff_, message)) return {};
    // A band is a row of tiles or a strip, so that each is decoded once.
    quint32 band = 0;
    if (TIFFIsTiled(tiff_) ? !TIFFGetField(tiff_, TIFFTAG_TILELENGTH, &band)
                           : !TIFFGetFieldDefaulted(tiff_, TIFFTAG_ROWSPERSTRIP, &band)) {
        return {};
    }
    const auto width = quint32(size_.width());
    const auto height = quint32(size_.height());
    band = std::clamp<quint32>(band, 1, height);
    // The library decodes a whole tile or strip (each plane of a page in planes) beside the band
    // it is laid into: the two are bounded together.
    quint16 planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff_, TIFFTAG_PLANARCONFIG, &planar);
    const quint64 decoded = quint64(TIFFIsTiled(tiff_) ? TIFFTileSize64(tiff_) : TIFFStripSize64(tiff_)) *
                            (planar == PLANARCONFIG_SEPARATE ? 4 : 1);
    if (quint64(width) * band * 4 + decoded > kMaxBandBytes) return {};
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
    const bool apart = looseAlpha(tiff_);
    bool read = true;
    for (quint32 row = 0; read && row < height; row += band) {
        const quint32 rows = std::min(band, height - row);
        image.row_offset = int(row);
        image.col_offset = 0;
        read = TIFFRGBAImageGet(&image, raster.data(), width, rows) != 0;
        for (quint32 r = 0; read && r < rows; ++r) {
            quint32* pixels = raster.data() + size_t(r) * width;
            onWhite(pixels, width, apart);
            scaler.addRow(int(row + r), reinterpret_cast<const uchar*>(pixels));
        }
    }
    TIFFRGBAImageEnd(&image);
    return read ? scaler.result() : QImage();
}

}  // namespace vantrel::preview
