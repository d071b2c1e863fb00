#pragma once

// Picture files for the preview's tests and benchmarks, written without holding them in memory: a
// picture of any size in one colour (which compresses to almost nothing), and a TIFF of any number
// of small pages.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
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

}  // namespace detail

// An RGB PNG of this size in one colour, compressed a row at a time: each row but the first repeats
// the one above ("Up" filter, or with paeth every row "Paeth", which costs a reader most), so the
// file is about a thousandth of the picture.
inline bool WriteLargePng(const QString& path, int width, int height, QRgb colour, bool paeth = false) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8;  // bits per sample
    header[9] = 2;  // RGB
    detail::PngChunk(file, "IHDR", header);

    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) return false;
    QByteArray row(1 + 3 * qsizetype(width), '\0');
    QByteArray out(1 << 16, '\0');
    QByteArray compressed;
    const auto feed = [&](const QByteArray& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            compressed.append(out.constData(), out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    };
    // The first row: one pixel, then each the same as the one before it (Paeth, above a row of
    // nothing, takes the one before it too).
    row[0] = paeth ? 4 : 1;
    row[1] = char(qRed(colour));
    row[2] = char(qGreen(colour));
    row[3] = char(qBlue(colour));
    for (int y = 0; y < height; ++y) {
        feed(row, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
        if (y == 0) {
            row.fill('\0');
            row[0] = paeth ? 4 : 2;
        }
    }
    deflateEnd(&stream);
    detail::PngChunk(file, "IDAT", compressed);
    detail::PngChunk(file, "IEND", QByteArray());
    return file.error() == QFile::NoError;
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

}  // namespace vantrel::test
