#pragma once

// Picture files for the preview's tests and benchmarks, written without holding them in memory: a
// PNG or a TIFF page of any size in two colours (which compress to almost nothing), small PNGs of
// every colour type, and a TIFF of any number of small pages; and small files that would take a
// reader gigabytes: a progressive JPEG declaring a huge size, a PNG of many compressed text chunks, a
// TIFF page in one huge tile, and an animated GIF.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRgb>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <png.h>
#include <tiffio.h>
#include <vector>
#include <zlib.h>

namespace vantrel::test {

namespace detail {

inline void PngChunk(QFile& file, const char* type, const QByteArray& data) {
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    file.write(reinterpret_cast<const char*>(length), 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    file.write(typed);
    uchar crc[4];
    qToBigEndian<quint32>(quint32(::crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc);
    file.write(reinterpret_cast<const char*>(crc), 4);
}

// Compresses the rows of a picture for its IDAT, each row flushed whole so that a row like the one
// before it compresses to the same bytes: those are repeated rather than compressed again, and a
// picture of gigabytes is written in a moment.
class PngRowStream {
public:
    PngRowStream() { ok_ = deflateInit2(&stream_, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~PngRowStream() { deflateEnd(&stream_); }
    void add(const QByteArray& row) {
        if (row == last_) {
            compressed_ += lastBytes_;
            adler_ = adler32_combine(adler_, lastAdler_, z_off_t(row.size()));
            return;
        }
        last_ = row;
        lastAdler_ = ::adler32(1, reinterpret_cast<const Bytef*>(row.constData()), uInt(row.size()));
        adler_ = adler32_combine(adler_, lastAdler_, z_off_t(row.size()));
        lastBytes_ = deflated(row, Z_FULL_FLUSH);
        compressed_ += lastBytes_;
    }
    // The zlib stream: header, the rows, its end and their checksum.
    QByteArray finish() {
        QByteArray zlib("\x78\x01", 2);
        zlib += compressed_ + deflated(QByteArray(), Z_FINISH);
        uchar adler[4];
        qToBigEndian<quint32>(quint32(adler_), adler);
        return ok_ ? zlib + QByteArray(reinterpret_cast<const char*>(adler), 4) : QByteArray();
    }

private:
    QByteArray deflated(const QByteArray& bytes, int flush) {
        QByteArray out;
        char buffer[1 << 16];
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream_.avail_in = uInt(bytes.size());
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(buffer);
            stream_.avail_out = sizeof buffer;
            if (deflate(&stream_, flush) == Z_STREAM_ERROR) ok_ = false;
            out.append(buffer, qsizetype(sizeof buffer - stream_.avail_out));
        } while (stream_.avail_out == 0);
        return out;
    }
    z_stream stream_{};
    bool ok_ = false;
    uLong adler_ = 1;
    QByteArray last_;
    QByteArray lastBytes_;
    uLong lastAdler_ = 1;
    QByteArray compressed_;
};

}  // namespace detail

// A large PNG in two colours: the first topRows rows in top, the rest in rest.
struct LargePng {
    int width = 0;
    int height = 0;
    QRgb rest = 0;
    QRgb top = 0;
    int topRows = 0;
    bool alpha = false;       // RGBA (the colours' own alpha counts), else RGB
    int depth = 8;            // 8 or 16 bits a sample
    bool interlaced = false;  // in the seven passes of Adam7
    bool paeth = false;       // every row "Paeth" filtered, which costs a reader most
};

// Writes it row by row, each row as its difference from the one before ("Sub" along the first,
// "Up" after it, or "Paeth" on every row), so the file is about a thousandth of the picture and
// never exists whole.
inline bool WriteLargePng(const QString& path, const LargePng& picture) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(picture.width), header.data());
    qToBigEndian<quint32>(quint32(picture.height), header.data() + 4);
    header[8] = char(picture.depth);
    header[9] = picture.alpha ? 6 : 2;  // RGBA or RGB
    header[12] = picture.interlaced ? 1 : 0;
    detail::PngChunk(file, "IHDR", header);

    const auto bytesOf = [&](QRgb colour) {
        QByteArray bytes;
        for (const int sample : {qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)}) {
            if (bytes.size() == 3 * (picture.depth / 8) && !picture.alpha) break;
            bytes += QByteArray(picture.depth / 8, char(sample));  // 16 bits: the sample times 257
        }
        return bytes;
    };
    const QByteArray first = bytesOf(picture.topRows > 0 ? picture.top : picture.rest);
    const QByteArray change = bytesOf(picture.rest);
    const qsizetype pixel = first.size();
    detail::PngRowStream stream;
    // Each pass of an interlaced picture is a picture of its own, of every so many pixels.
    for (int pass = 0; pass < (picture.interlaced ? 7 : 1); ++pass) {
        const auto columns = picture.interlaced ? int(PNG_PASS_COLS(png_uint_32(picture.width), pass)) : picture.width;
        const auto rows = picture.interlaced ? int(PNG_PASS_ROWS(png_uint_32(picture.height), pass)) : picture.height;
        if (columns == 0 || rows == 0) continue;
        const auto yOf = [&](int row) { return picture.interlaced ? int(PNG_ROW_FROM_PASS_ROW(png_uint_32(row), pass)) : row; };
        QByteArray same(1 + pixel * qsizetype(columns), '\0');
        same[0] = picture.paeth ? 4 : 2;
        for (int row = 0; row < rows; ++row) {
            const bool changes = row > 0 && yOf(row) >= picture.topRows && yOf(row - 1) < picture.topRows;
            if (row == 0) {
                // One pixel, then each the same as the one before it (Paeth, above a row of
                // nothing, takes the one before it too).
                QByteArray line(same.size(), '\0');
                line[0] = picture.paeth ? 4 : 1;
                line.replace(1, pixel, yOf(0) < picture.topRows ? first : change);
                stream.add(line);
            } else if (changes) {
                // Every pixel by the difference between the colours.
                QByteArray line = same;
                line[0] = 2;
                for (int x = 0; x < columns; ++x) {
                    for (qsizetype c = 0; c < pixel; ++c) line[1 + x * pixel + c] = char(change[c] - first[c]);
                }
                stream.add(line);
            } else {
                stream.add(same);
            }
        }
    }
    detail::PngChunk(file, "IDAT", stream.finish());
    detail::PngChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

// A long PNG of one bit a pixel, black over its first topRows rows and white below: a few kilobytes
// for millions of rows.
inline bool WriteBitPng(const QString& path, int width, int height, int topRows) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 1;  // grey, one bit
    detail::PngChunk(file, "IHDR", header);
    const qsizetype bytes = (width + 7) / 8;
    const QByteArray black = '\0' + QByteArray(bytes, '\0');
    const QByteArray white = '\0' + QByteArray(bytes, '\xff');
    detail::PngRowStream stream;
    for (int y = 0; y < height; ++y) stream.add(y < topRows ? black : white);
    detail::PngChunk(file, "IDAT", stream.finish());
    detail::PngChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
}

namespace detail {

inline int ChannelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

}  // namespace detail

inline bool WritePng(const QString& path, int width, int height, int colourType, int depth, bool interlaced,
                     const std::function<void(int, int, quint16*)>& samples, const std::vector<QRgb>& palette = {}) {
    FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = colourType == PNG_COLOR_TYPE_PALETTE ? 1 : detail::ChannelsOf(colourType);
    std::vector<png_byte> row(size_t(width) * size_t(channels) * 2 + 1);
    bool written = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
                     interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        if (!palette.empty()) {
            std::vector<png_color> colours;
            std::vector<png_byte> alphas;
            for (QRgb c : palette) {
                colours.push_back({png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
                alphas.push_back(png_byte(qAlpha(c)));
            }
            png_set_PLTE(png, info, colours.data(), int(colours.size()));
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
        }
        png_write_info(png, info);
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; ++y) {
                // Samples packed as the depth has them: high bits first, 16 bits big-endian.
                std::fill(row.begin(), row.end(), 0);
                quint16 pixel[4];
                for (int x = 0; x < width; ++x) {
                    samples(x, y, pixel);
                    for (int c = 0; c < channels; ++c) {
                        const size_t at = size_t(x) * size_t(channels) + size_t(c);
                        if (depth == 16) {
                            row[2 * at] = png_byte(pixel[c] >> 8);
                            row[2 * at + 1] = png_byte(pixel[c]);
                        } else {
                            const size_t bit = at * size_t(depth);
                            row[bit / 8] |= png_byte(pixel[c] << (8 - depth - int(bit % 8)));
                        }
                    }
                }
                png_write_row(png, row.data());
            }
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

// A TIFF being written, its first page of this size in 8-bit RGB; null when it cannot be written.
inline TIFF* NewRgbTiff(const QString& path, int width, int height) {
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff) return nullptr;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, quint32(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, quint32(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    return tiff;
}

// How a TIFF page is cut: in strips of 32 rows, in one strip, or in tiles of 256 by 256.
enum class TiffLayout { Strips, OneStrip, Tiles };

// A large TIFF page in two colours (RGB, deflated): the first topRows rows in top, the rest in
// rest; its strips written a row at a time, or its tiles one by one.
inline bool WriteLargeTiff(const QString& path, int width, int height, QRgb top, int topRows, QRgb rest, TiffLayout layout) {
    TIFF* tiff = NewRgbTiff(path, width, height);
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    const auto fill = [&](std::vector<uchar>& pixels, int y, int count) {
        const QRgb colour = y < topRows ? top : rest;
        for (int x = 0; x < count; ++x) {
            pixels[size_t(x) * 3] = uchar(qRed(colour));
            pixels[size_t(x) * 3 + 1] = uchar(qGreen(colour));
            pixels[size_t(x) * 3 + 2] = uchar(qBlue(colour));
        }
    };
    bool ok = true;
    if (layout != TiffLayout::Tiles) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, layout == TiffLayout::Strips ? 32 : height);
        std::vector<uchar> row(size_t(width) * 3);
        for (int y = 0; ok && y < height; ++y) {
            fill(row, y, width);
            ok = TIFFWriteScanline(tiff, row.data(), quint32(y), 0) == 1;
        }
    } else {
        constexpr int kTile = 256;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
        std::vector<uchar> tile(size_t(kTile) * kTile * 3);
        std::vector<uchar> row(size_t(kTile) * 3);
        for (int y = 0; ok && y < height; y += kTile) {
            for (int r = 0; r < kTile; ++r) {
                fill(row, y + r, kTile);
                std::copy(row.begin(), row.end(), tile.begin() + std::ptrdiff_t(r) * kTile * 3);
            }
            for (int x = 0; ok && x < width; x += kTile) {
                ok = TIFFWriteTile(tiff, tile.data(), quint32(x), quint32(y), 0, 0) >= 0;
            }
        }
    }
    TIFFClose(tiff);
    return ok;
}

// The start of an RGBA PNG this many pixels a side: its signature and header, nothing after them.
inline QByteArray PngHeaderOnly(quint32 side) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(side, header.data());
    qToBigEndian<quint32>(side, header.data() + 4);
    header[8] = 8;
    header[9] = 6;
    const QByteArray typed = QByteArray("IHDR") + header;
    uchar length[4];
    qToBigEndian<quint32>(quint32(header.size()), length);
    uchar crc[4];
    qToBigEndian<quint32>(quint32(::crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(reinterpret_cast<const char*>(length), 4) + typed +
           QByteArray(reinterpret_cast<const char*>(crc), 4);
}

// A little-endian TIFF (as WriteLargeTiff writes) with every value of a tag of its first page set to value.
inline QByteArray TiffWithTag(QByteArray bytes, int tag, quint32 value) {
    const quint32 directory = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const int entries = qFromLittleEndian<quint16>(bytes.constData() + directory);
    for (int e = 0; e < entries; ++e) {
        char* entry = bytes.data() + directory + 2 + e * 12;
        if (qFromLittleEndian<quint16>(entry) != tag) continue;
        const quint32 count = qFromLittleEndian<quint32>(entry + 4);
        const int length = qFromLittleEndian<quint16>(entry + 2) == 3 ? 2 : 4;
        char* values = count * quint32(length) <= 4 ? entry + 8 : bytes.data() + qFromLittleEndian<quint32>(entry + 8);
        for (quint32 i = 0; i < count; ++i) {
            if (length == 2) {
                qToLittleEndian<quint16>(quint16(value), values + i * 2);
            } else {
                qToLittleEndian<quint32>(value, values + i * 4);
            }
        }
    }
    return bytes;
}

// The width of page N (0 first) of ManyPageTiff: the pages can be told apart by it.
inline int ManyPageTiffWidth(int page) { return 10 + page % 50; }

// A TIFF of this many grey pages, ManyPageTiffWidth(page) by 8 pixels, all drawn from one strip.
inline bool WriteManyPageTiff(const QString& path, int pages) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    constexpr int kHeight = 8;
    constexpr int kEntries = 9;
    constexpr quint32 kStrip = 8;
    constexpr quint32 kStripBytes = 64 * kHeight;
    QByteArray bytes("II*\0", 4);
    bytes.resize(8 + kStripBytes);
    qToLittleEndian<quint32>(kStrip + kStripBytes, bytes.data() + 4);
    for (quint32 i = 0; i < kStripBytes; ++i) bytes[kStrip + i] = char(64 + i % 128);
    const qsizetype ifdLength = 2 + kEntries * 12 + 4;
    bytes.reserve(bytes.size() + pages * ifdLength);
    for (int page = 0; page < pages; ++page) {
        const qsizetype at = bytes.size();
        bytes.resize(at + ifdLength);
        char* ifd = bytes.data() + at;
        qToLittleEndian<quint16>(kEntries, ifd);
        const quint32 width = quint32(ManyPageTiffWidth(page));
        // tag, type (3 short, 4 long), value; in the order of their tags
        const quint32 entries[kEntries][3] = {{256, 4, width},       {257, 4, kHeight}, {258, 3, 8},
                                              {259, 3, 1},           {262, 3, 1},       {273, 4, kStrip},
                                              {277, 3, 1},           {278, 4, kHeight}, {279, 4, width * kHeight}};
        for (int e = 0; e < kEntries; ++e) {
            char* entry = ifd + 2 + e * 12;
            qToLittleEndian<quint16>(quint16(entries[e][0]), entry);
            qToLittleEndian<quint16>(quint16(entries[e][1]), entry + 2);
            qToLittleEndian<quint32>(1, entry + 4);
            if (entries[e][1] == 3) {
                qToLittleEndian<quint16>(quint16(entries[e][2]), entry + 8);
                qToLittleEndian<quint16>(0, entry + 10);
            } else {
                qToLittleEndian<quint32>(entries[e][2], entry + 8);
            }
        }
        const quint32 next = page + 1 < pages ? quint32(at + ifdLength) : 0;
        qToLittleEndian<quint32>(next, ifd + 2 + kEntries * 12);
    }
    return file.write(bytes) == bytes.size();
}

// An ordinary photo-like JPEG of 6000 by 4000: lines of text and a block of colour.
inline bool WriteOrdinaryPhoto(const QString& path, bool progressive) {
    QImage image(6000, 4000, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 245));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 4));
    for (int y = 200; y < 3600; y += 40) painter.drawLine(500, y, 5500, y);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor(20, 90, 160));
    gradient.setColorAt(1, QColor(200, 120, 40));
    painter.fillRect(QRect(3000, 500, 2000, 1000), gradient);
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image);
}

// A progressive JPEG that declares this size (at most 65,535 a side) but holds the scans of a
// picture of 16 by 16, grey (one component) or in colour (three, the colour halved each way).
inline QByteArray ProgressiveJpegOfSize(int width, int height, bool grey) {
    QImage small(16, 16, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    small.fill(QColor(30, 120, 200));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(small)) return {};
    QByteArray bytes = buffer.data();
    // The frame's header: FF C2, its length, the precision, then the height and the width.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc2", 2));
    if (frame < 0 || frame + 9 > bytes.size()) return {};
    qToBigEndian<quint16>(quint16(height), bytes.data() + frame + 5);
    qToBigEndian<quint16>(quint16(width), bytes.data() + frame + 7);
    return bytes;
}

// A zlib stream of this many bytes of one letter.
inline QByteArray DeflatedLetters(qsizetype count) {
    const QByteArray letters(count, 'a');
    uLongf length = compressBound(uLong(count));
    QByteArray out(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(letters.constData()),
                  uLong(count), 9) != Z_OK) {
        return {};
    }
    out.resize(qsizetype(length));
    return out;
}

// A grey 64 by 64 PNG with this many compressed text chunks (zTXt and iTXt in turn) and a colour
// profile before its data, each inflating to nearly 8 MB.
inline bool WritePngWithTextChunks(const QString& path, int chunks) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(64, header.data());
    qToBigEndian<quint32>(64, header.data() + 4);
    header[8] = 8;
    header[9] = 0;  // grey
    detail::PngChunk(file, "IHDR", header);
    const QByteArray text = DeflatedLetters((8 << 20) - 4096);
    detail::PngChunk(file, "iCCP", QByteArray("profile\0\0", 9) + text);
    for (int i = 0; i < chunks; ++i) {
        if (i % 2) {
            // keyword, compressed, method 0, no language, no translated keyword
            detail::PngChunk(file, "iTXt", QByteArray("Comment\0\1\0\0\0", 12) + text);
        } else {
            detail::PngChunk(file, "zTXt", QByteArray("Comment\0\0", 9) + text);
        }
    }
    QByteArray rows;
    for (int y = 0; y < 64; ++y) rows += QByteArray(1, '\0') + QByteArray(64, char(y * 4));
    uLongf length = compressBound(uLong(rows.size()));
    QByteArray data(qsizetype(length), '\0');
    compress2(reinterpret_cast<Bytef*>(data.data()), &length, reinterpret_cast<const Bytef*>(rows.constData()), uLong(rows.size()), 9);
    data.resize(qsizetype(length));
    detail::PngChunk(file, "IDAT", data);
    detail::PngChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError && !text.isEmpty();
}

// An RGB TIFF page of side by side pixels in one tile, deflated (a few hundred KB for 16384), in
// one colour.
inline bool WriteOneTileTiff(const QString& path, int side, QRgb colour) {
    TIFF* tiff = NewRgbTiff(path, side, side);
    if (!tiff) return false;
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, quint32(side));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, quint32(side));
    QByteArray row;
    for (int x = 0; x < side; ++x) row += QByteArray(1, char(qRed(colour))) + char(qGreen(colour)) + char(qBlue(colour));
    detail::PngRowStream stream;
    for (int y = 0; y < side; ++y) stream.add(row);
    QByteArray tile = stream.finish();
    const bool ok = !tile.isEmpty() && TIFFWriteRawTile(tiff, 0, tile.data(), tmsize_t(tile.size())) == tmsize_t(tile.size());
    TIFFClose(tiff);
    return ok;
}

// An animated GIF of this many frames, 2 by 2 pixels each, black and white in turn, looping.
inline QByteArray AnimatedGif(int frames) {
    QByteArray gif("GIF89a\x02\x00\x02\x00\x80\x00\x00", 13);  // 2x2, a table of two colours
    gif += QByteArray("\x00\x00\x00\xff\xff\xff", 6);
    gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames; ++f) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);  // a tenth of a second each
        gif += QByteArray("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
        // Codes of 3 bits, a clear code before each two pixels so that they stay of 3 bits: clear,
        // p, p, clear, p, p, end.
        const quint32 p = quint32(f % 2);
        const quint32 codes[] = {4, p, p, 4, p, p, 5};
        quint32 bits = 0;
        int count = 0;
        QByteArray data;
        for (const quint32 code : codes) {
            bits |= code << count;
            count += 3;
            while (count >= 8) {
                data += char(bits & 0xff);
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0) data += char(bits & 0xff);
        gif += char(2);  // the codes' first size, less one
        gif += char(data.size()) + data + char(0);
    }
    return gif + ';';
}

}  // namespace vantrel::test
