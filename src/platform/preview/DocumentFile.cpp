#include "platform/preview/DocumentFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::preview {

namespace {

constexpr qint64 kHeadBytes = 8192;

// Text formats that mean to be read through a program of their own, not as their source text.
// Never destroyed, as a reader's thread may still look at it while the program ends.
bool hasMarkupName(const QString& fileName) {
    static const QSet<QString>& endings = *new QSet<QString>{"htm", "html", "xhtml", "shtml", "mht", "mhtml", "rtf", "svg"};
    const int dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && endings.contains(fileName.mid(dot + 1).toLower());
}

bool startsWithWideBom(const QByteArray& head) {
    return head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}

bool looksLikeText(const QByteArray& head) {
    if (startsWithWideBom(head)) return true;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab, line and page breaks, backspace, escape and the old end-of-file mark occur in text files.
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != '\v' &&
            byte != '\b' && byte != 0x1A && byte != 0x1B) {
            return false;
        }
    }
    return true;
}

bool isScriptOrLauncher(os::Runnable runnable) {
    return runnable != os::Runnable::No && runnable != os::Runnable::ExecutableBit;
}

}  // namespace

namespace {

// What one open of a file gave, found with system calls and the heap only: a reader's thread that
// comes back from a file that held it touches nothing the program's end may have destroyed.
struct RawRead {
    DocumentKind kind = DocumentKind::Missing;
    mode_t mode = 0;
    QByteArray real;
    QByteArray head;
    QByteArray text;  // the first textLimit bytes, when asked for
    bool readFailed = false;
    bool cut = false;
};

// Reads what is there, up to bytes; false on a read error.
bool readUpTo(int fd, qint64 bytes, QByteArray& into) {
    const qsizetype start = into.size();
    into.resize(start + bytes);
    qsizetype got = start;
    while (got < into.size()) {
        const ssize_t n = ::read(fd, into.data() + got, size_t(into.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            into.resize(got);
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    into.resize(got);
    return true;
}

// Whether a read would give nothing more.
bool atEnd(int fd) {
    char c = 0;
    ssize_t n = 0;
    do {
        n = ::read(fd, &c, 1);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Opens a regular file for reading without waiting on it: what is not one (a pipe, a device, a
// folder) is never opened, and one swapped for a pipe after it was looked at is not waited on.
// Its first kHeadBytes are read, and its first textLimit when it may be text.
RawRead readRaw(const QByteArray& name, qint64 textLimit) {
    RawRead raw;
    struct stat status {};
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0) return raw;
    raw.kind = DocumentKind::NotAFile;
    if (!S_ISREG(status.st_mode)) return raw;
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) {
        raw.kind = errno == ENOENT ? DocumentKind::Missing : DocumentKind::Unreadable;
        return raw;
    }
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return raw;
    raw.kind = DocumentKind::Other;
    raw.mode = status.st_mode;
    raw.readFailed = !readUpTo(file.fd(), kHeadBytes, raw.head);
    if (raw.head.isEmpty()) return raw;
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(file.fd());
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length > 0 && size_t(length) < sizeof target) raw.real = QByteArray(target, length);
    if (textLimit > 0 && looksLikeText(raw.head)) {
        raw.text = raw.head.left(textLimit);
        if (textLimit > raw.text.size()) readUpTo(file.fd(), textLimit - raw.text.size(), raw.text);
        raw.cut = raw.text.size() < raw.head.size() || !atEnd(file.fd());
    }
    return raw;
}

DocumentText decodedText(const QByteArray& data, bool cut) {
    DocumentText text;
    text.cut = cut;
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    text.text = decoder(data);
    if (!marked && decoder.hasError()) text.text = QString::fromLatin1(data);
    return text;
}

bool isImage(QByteArray head) {
    QBuffer bytes(&head);
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    reader.setDecideFormatFromContent(true);
    return reader.canRead();
}

// What the bytes read make of the file.
DocumentRead classified(const QString& path, const RawRead& raw, qint64 textLimit) {
    DocumentRead read;
    DocumentFile& document = read.file;
    document.path = path;
    document.kind = raw.kind;
    if (document.kind != DocumentKind::Other) return read;
    const QByteArray& head = raw.head;
    if (head.isEmpty()) {
        document.kind = raw.readFailed ? DocumentKind::Unreadable : DocumentKind::Empty;
        return read;
    }
    document.real = QFile::decodeName(raw.real);
    document.runnable = os::RunnableReason(path, document.real, raw.mode & (S_IXUSR | S_IXGRP | S_IXOTH), head);

    // Readers look for the PDF mark within the first kilobyte.
    if (head.left(1024).contains("%PDF-")) {
        document.kind = DocumentKind::Pdf;
    } else if (looksLikeText(head)) {
        const bool plain = !isScriptOrLauncher(document.runnable) && !hasMarkupName(QFileInfo(path).fileName());
        document.kind = plain ? DocumentKind::Text : DocumentKind::Other;
    } else {
        document.kind = isImage(head) ? DocumentKind::Image : DocumentKind::Other;
    }
    if (document.kind == DocumentKind::Text && textLimit > 0) read.text = decodedText(raw.text, raw.cut);
    return read;
}

}  // namespace

DocumentRead ReadDocument(const QString& path, qint64 textLimit) {
    return classified(path, readRaw(QFile::encodeName(path), textLimit), textLimit);
}

DocumentFile ClassifyDocument(const QString& path) { return ReadDocument(path, 0).file; }

std::optional<DocumentText> ReadDocumentText(const QString& path, qint64 maxBytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0 || ::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    QByteArray data;
    readUpTo(file.fd(), maxBytes, data);
    return decodedText(data, !atEnd(file.fd()));
}

// --- DocumentReader ---

struct DocumentReader::Inbox {
    QMutex mutex;
    QObject* receiver = nullptr;
    std::atomic<quint64> latest = 0;
};

namespace {

// Never destroyed: a thread held by a file that never answers must not hold the program's end.
QThreadPool& readerThreads() {
    static QThreadPool* threads = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(DocumentReader::kThreads);
        return pool;
    }();
    return *threads;
}

// Reads make sense of what they read (through Qt's image plugins, the tables of names) only while
// the program is not ending; once it is, a read that comes back from its file drops what it has.
// Never destroyed.
struct Ending {
    std::shared_mutex gate;
    bool ended = false;
};

Ending& ending() {
    static Ending* theEnding = new Ending;
    return *theEnding;
}

void endReads() {
    const std::unique_lock lock(ending().gate);
    ending().ended = true;
    readerThreads().clear();
}

// The end is kept before what reads use is destroyed: at the application's end, and, where the
// program ends through exit() without it, before every static made so far (what a read uses is
// made before the end is set up, so it goes after it).
void keepTheEnd() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* name : {"x.sh", "x.html"}) {
            (void)classified(QString::fromLatin1(name), RawRead{DocumentKind::Other, 0, name, "a\n", {}, false, false}, 1);
        }
        (void)classified(QStringLiteral("x"), RawRead{DocumentKind::Other, 0, "x", QByteArray(16, '\x01'), {}, false, false}, 0);
        qAddPostRoutine(endReads);
        std::atexit(endReads);
    });
}

}  // namespace

DocumentReader::DocumentReader(QObject* parent) : QObject(parent), inbox_(std::make_shared<Inbox>()) {
    keepTheEnd();
    inbox_->receiver = this;
}

DocumentReader::~DocumentReader() {
    const QMutexLocker lock(&inbox_->mutex);
    inbox_->receiver = nullptr;
}

void DocumentReader::read(const QString& path, qint64 textLimit, std::function<void(const DocumentRead&)> done) {
    const quint64 asked = ++asked_;
    done_ = std::move(done);
    inbox_->latest = asked;
    std::shared_ptr<Inbox> inbox = inbox_;
    readerThreads().start([this, inbox, asked, path, name = QFile::encodeName(path), textLimit] {
        // A read asked for since is the one wanted: this one is not started.
        if (inbox->latest != asked) return;
        const RawRead raw = readRaw(name, textLimit);
        const std::shared_lock ended(ending().gate);
        if (ending().ended || inbox->latest != asked) return;
        const DocumentRead read = classified(path, raw, textLimit);
        const QMutexLocker lock(&inbox->mutex);
        // Posted to this object, the answer goes with it if it goes first.
        if (inbox->receiver && inbox->latest == asked) {
            QMetaObject::invokeMethod(inbox->receiver, [this, asked, read] {
                if (asked == asked_ && done_) std::exchange(done_, nullptr)(read);
            }, Qt::QueuedConnection);
        }
    });
}

void DocumentReader::cancel() {
    inbox_->latest = ++asked_;
    done_ = nullptr;
}

QString BreakLongLines(const QString& text, int longest) {
    QString broken;
    qsizetype copied = 0;  // the text before this is in broken
    qsizetype lineStart = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == u'\n' || c == u'\r') {
            lineStart = at + 1;
        } else if (at - lineStart >= longest && !c.isLowSurrogate()) {
            broken += QStringView(text).mid(copied, at - copied);
            broken += u'\n';
            copied = lineStart = at;
        }
    }
    if (copied == 0) return text;
    broken += QStringView(text).mid(copied);
    return broken;
}

}  // namespace vantrel::preview
