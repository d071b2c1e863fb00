#pragma once

#include <QString>
#include <optional>

#include "platform/os/DesktopOpener.h"

namespace vantrel::preview {

// What a preview can make of a file, judged by its content, never by its name alone.
enum class DocumentKind {
    Missing,     // no such file (or a link to nothing)
    NotAFile,    // a folder, a pipe, a device
    Unreadable,  // there, but this user cannot read it
    Pdf,
    Image,       // any picture Qt's image plugins read: PNG, JPEG, TIFF, GIF, BMP, ...
    Text,        // plain text; scripts and launchers are not counted as text
    Other,       // shown by its name only; the desktop's program may open it
};

struct DocumentFile {
    QString path;
    DocumentKind kind = DocumentKind::Missing;
    // Why the file is never handed to the desktop's program; No when it may be.
    os::Runnable runnable = os::Runnable::Unchecked;

    bool mayOpen() const { return runnable == os::Runnable::No; }
};

DocumentFile ClassifyDocument(const QString& path);

struct DocumentText {
    QString text;
    bool cut = false;  // the file is longer than the part read
};

// The first maxBytes of a text file: UTF-8, or UTF-16 or UTF-32 by its byte-order mark, else Latin-1.
// nullopt when the file cannot be read.
std::optional<DocumentText> ReadDocumentText(const QString& path, qint64 maxBytes);

// The text with every line longer than longest characters broken into pieces that long, so that no
// line has to be laid out whole; a character made of two UTF-16 units is never split.
QString BreakLongLines(const QString& text, int longest);

}  // namespace vantrel::preview
