#pragma once

#include <QSizeF>
#include <QtGlobal>
#include <cmath>

// What the preview window and its render process (VantrelPreviewRender) say to each other.
//
// The window starts the process without arguments, often before it knows the document, so that the
// start is not paid while the user waits. A process that has opened its engines and taken the first
// page's memory (kWarmBytes of slot 0) before it is asked for a document says so:
//   ready
// and the window then maps that memory too, so that neither side pays for it while the user waits.
// The process reads one document request on its standard input, its path percent-encoded (UTF-8):
//   pdf <path> | picture <path>
// and answers on its standard output with one line:
//   open <pages> <width> <height>      the first page's size: points for a PDF, pixels for a picture
//   error password | error broken
// It then reads requests, one a line:
//   page <index> <width px> <slot> [<top> <rows>]
// (the window may send the first page's with the document's, before the answer: it waits in the
// pipe until the document is open, and the page is drawn without another round trip)
// each answered by a line once the page's pixels - rows of 32-bit RGB, top first, without padding -
// are in that slot of the memory the window shares with the process as its descriptor 3 (kSlots
// slots of kSlotBytes, side by side):
//   image <index> <width> <height> <width px> <height px>
// (width and height in points for a PDF, the picture's own pixels for a picture), or, for a page of
// a picture file that cannot be read:
//   missing <index>
// A long picture is asked for a band of rows at a time: with <top> and <rows>, the rows
// [top, top + rows) of the page drawn <width px> wide (never wider than it is) at its full height
// (FullHeight), answered, where the format is read a band at a time (a PNG, an upright TIFF page), by
//   image <index> <width> <height> <width px> <height px> <top>
// and otherwise by the whole page, as without them. The window checks the band as every other
// number: its width is the one asked, its rows no more than asked, and they lie within the page.
// The process ends when its input closes. One process serves one document. The window trusts none
// of what it says: every number is checked.
namespace vantrel::preview::render {

inline constexpr char kProgramName[] = "VantrelPreviewRender";
// A line the process writes is never longer than this.
inline constexpr int kMaxLine = 256;
// A line the window writes (the document's path, percent-encoded) is never longer than this.
inline constexpr int kMaxRequest = 16384;
// A page's picture is never larger than these (a page may be long, a picture of it is not): the
// window draws a smaller one larger.
inline constexpr int kMaxWidth = 8192;
inline constexpr int kMaxHeight = 16384;
inline constexpr qint64 kMaxPixels = 16 * 1024 * 1024;
// The window shows a page straight from its slot, and asks for the next page into a slot that no
// page shown holds: a page is never copied on its way to the screen.
inline constexpr int kSlots = 16;
inline constexpr qint64 kSlotBytes = kMaxPixels * 4;
// The memory taken ahead of the first page: a Letter page drawn 1600 pixels wide.
inline constexpr qint64 kWarmBytes = 16 << 20;
// Pages after these are not shown.
inline constexpr int kMaxPages = 1'000'000;
// The most memory one picture may take while it is read, in MB, where its format cannot be read
// scaled (and one band of a TIFF page that is not read a row at a time): a scan or photo of any
// usual size fits, a bomb does not.
inline constexpr int kMaxDecodeMb = 1024;

// The render process's own memory limit, in MB, set before it reads anything: its private memory
// (not the pages it shares with the window) may not grow past it, so that whatever a document makes
// a decoder ask for, the machine keeps its memory. Room for one picture read at the most above, and
// for the engines, their caches and a page drawn beside it (the process holds about 90 MB of its own
// once it is ready).
inline constexpr int kMaxProcessMb = kMaxDecodeMb + 512;

// The height of a page of this size drawn widthPx wide, whole: a band's rows are counted in it.
inline int FullHeight(int widthPx, QSizeF page) {
    if (!(page.width() > 0 && page.height() > 0)) return 0;
    return int(qBound(1.0, std::round(double(widthPx) * page.height() / page.width()), 1e9));
}

}  // namespace vantrel::preview::render
