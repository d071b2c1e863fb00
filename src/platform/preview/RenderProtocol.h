#pragma once

#include <QtGlobal>

// What the preview window and its render process (VantrelPreviewRender) say to each other.
//
// The window starts one process per PDF: VantrelPreviewRender -- <file>. The process answers on its
// standard output with one line:
//   open <pages> <width pt> <height pt>      the first page's size
//   error password | error broken
// and then reads requests, one a line, on its standard input:
//   page <index> <width px>
// each answered by a line and the page's pixels, rows of 32-bit RGB, top first, without padding:
//   image <index> <width pt> <height pt> <width px> <height px>
// The process ends when its input closes. The window trusts none of it: every number is checked.
namespace vantrel::preview::render {

inline constexpr char kProgramName[] = "VantrelPreviewRender";
// A header line is never longer than this.
inline constexpr int kMaxLine = 256;
// A page's picture is never larger than these (a page may be long, a picture of it is not): the
// window draws a smaller one larger.
inline constexpr int kMaxWidth = 8192;
inline constexpr int kMaxHeight = 16384;
inline constexpr qint64 kMaxPixels = 16 * 1024 * 1024;
// Pages after these are not shown.
inline constexpr int kMaxPages = 1'000'000;

}  // namespace vantrel::preview::render
