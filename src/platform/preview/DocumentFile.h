#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/os/DesktopOpener.h"

namespace vantrel::preview {

// What a preview can make of a file, judged by its content, never by its name alone.
enum class DocumentKind {
    Missing,     // no such file (or a link to nothing)
    NotAFile,    // a folder, a pipe, a device
    Unreadable,  // there, but this user cannot read it
    Empty,       // a file of no bytes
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
    // The file it stands for (links followed), as found when it was read; empty when it was not opened.
    QString real;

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

// What a preview needs of a file, found with one open of it: its kind, and a text file's first part
// (at most textLimit bytes). A pipe, a device or a folder is never opened.
struct DocumentRead {
    DocumentFile file;
    std::optional<DocumentText> text;
};
DocumentRead ReadDocument(const QString& path, qint64 textLimit);

// Reads documents (ReadDocument) on threads of their own, so that a file on a slow share, or one
// that never answers, cannot hold the thread that asks. At most kThreads are held by files that
// do not answer, whatever the readers; a read asked after them waits for one of them.
class DocumentReader final : public QObject {
public:
    static constexpr int kThreads = 4;
    explicit DocumentReader(QObject* parent = nullptr);
    ~DocumentReader() override;
    // done is called on this object's thread, unless another read is asked, or cancel() called, first.
    void read(const QString& path, qint64 textLimit, std::function<void(const DocumentRead&)> done);
    void cancel();

private:
    struct Inbox;
    std::shared_ptr<Inbox> inbox_;
    quint64 asked_ = 0;
    std::function<void(const DocumentRead&)> done_;
};

// The text with every line longer than longest characters broken into pieces that long, so that no
// line has to be laid out whole; a character made of two UTF-16 units is never split.
QString BreakLongLines(const QString& text, int longest);

}  // namespace vantrel::preview
