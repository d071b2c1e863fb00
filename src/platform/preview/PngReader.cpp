#include <png.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/preview/AreaScaler.h"
#include "platform/preview/PictureReaders.h"

// The library reports its errors by a long jump back to where it was called: the functions it
// jumps out of hold nothing that must be destroyed (what they use lives in the reader).

namespace vantrel::preview {

namespace {

void pngFails(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarns(png_structp, png_const_charp) {}

void pngReads(png_structp png, png_bytep out, size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (!reader->bytes.read(reader->at, length, out)) png_error(png, "the file ends early");
    reader->at += length;
}

bool readHeader(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// Into rows of R, G, B, A (8 bits each), whatever the file's colour type and depth.
bool askForRgba(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int type = png_get_color_type(png, info);
    png_set_expand(png);  // palettes, fewer than 8 bits, transparency chunks
    if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    return png_get_channels(png, info) == 4 && png_get_bit_depth(png, info) == 8 &&
           png_get_rowbytes(png, info) == size_t(png_get_image_width(png, info)) * 4;
}

// Lays the row's pixels on white in place.
void onWhite(uchar* p, int count) {
    for (int i = 0; i < count; ++i, p += 4) {
        const int alpha = p[3];
        if (alpha == 255) continue;
        for (int c = 0; c < 3; ++c) p[c] = uchar(laidOnWhite(p[c], unsigned(alpha), false));
    }
}

bool readRows(png_structp png, QSize size, bool interlaced, bool transparent, uchar* row, AreaScaler* scaler) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (!interlaced) {
        for (int y = 0; y < size.height(); ++y) {
            png_read_row(png, row, nullptr);
            if (transparent) onWhite(row, size.width());
            scaler->addRow(y, row);
        }
        return true;
    }
    // Each pass is a picture of every so many pixels of the whole: its pixels go where they are in it.
    const auto width = png_uint_32(size.width());
    const auto height = png_uint_32(size.height());
    for (int pass = 0; pass < 7; ++pass) {
        const auto columns = int(PNG_PASS_COLS(width, pass));
        const auto rows = int(PNG_PASS_ROWS(height, pass));
        if (columns == 0 || rows == 0) continue;
        for (int r = 0; r < rows; ++r) {
            png_read_row(png, row, nullptr);
            if (transparent) onWhite(row, columns);
            scaler->addPixels(int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass)), row, int(PNG_PASS_START_COL(pass)),
                              1 << PNG_PASS_COL_SHIFT(pass), columns);
        }
    }
    return true;
}

}  // namespace

PngReader::PngReader(PictureBytes& file) : bytes(file) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFails, pngWarns);
    if (!png_) return;
    info_ = png_create_info_struct(png_);
    if (!info_) return;
    png_set_read_fn(png_, this, pngReads);
    png_set_user_limits(png_, kMaxPictureSide, kMaxPictureSide);
    // Text and profile chunks are passed over, never inflated or kept: a file of many small ones that
    // inflate to megabytes each costs no more than its bytes. Any other chunk is held to a bound.
    static const png_byte skipped[] = "tEXt\0zTXt\0iTXt\0iCCP";
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, skipped, 4);
    png_set_chunk_malloc_max(png_, 8 << 20);
    // Each chunk's own checksum is still checked; the stream's second one costs a tenth of the read.
    png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    if (!readHeader(png_, info_)) return;
    size_ = QSize(int(png_get_image_width(png_, info_)), int(png_get_image_height(png_, info_)));
}

PngReader::~PngReader() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

QImage PngReader::read(QSize target) {
    if (size_.isEmpty() || target.isEmpty() || read_) return {};
    read_ = true;
    const bool interlaced = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
    const bool transparent = (png_get_color_type(png_, info_) & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
    if (!askForRgba(png_, info_)) return {};
    std::vector<uchar> row;
    try {
        row.resize(size_t(size_.width()) * 4);
    } catch (const std::bad_alloc&) {
        return {};
    }
    AreaScaler scaler(size_, target, !interlaced);
    if (!scaler.isValid() || !readRows(png_, size_, interlaced, transparent, row.data(), &scaler)) return {};
    return scaler.result();
}

}  // namespace vantrel::preview
