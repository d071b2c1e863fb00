#include "platform/preview/DocumentFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <QThreadPool>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::preview {

namespace {

constexpr qint64 kHeadBytes = 8192;

// Text formats that mean to be read through a program of their own, not as their source text.
bool hasMarkupName(const QString& fileName) {
    static const QSet<QString> endings{"htm", "html", "xhtml", "shtml", "mht", "mhtml", "rtf", "svg"};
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

// Opens a regular file for reading without waiting on it: what is not one (a pipe, a device, a
// folder) is never opened, and one swapped for a pipe after it was looked at is not waited on.
DocumentKind openRegular(const QString& path, QFile& file, struct stat& status) {
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || ::stat(name.constData(), &status) != 0) return DocumentKind::Missing;
    if (!S_ISREG(status.st_mode)) return DocumentKind::NotAFile;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? DocumentKind::Missing : DocumentKind::Unreadable;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return DocumentKind::Unreadable;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return DocumentKind::NotAFile;
    return DocumentKind::Other;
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

}  // namespace

DocumentRead ReadDocument(const QString& path, qint64 textLimit) {
    DocumentRead read;
    DocumentFile& document = read.file;
    document.path = path;
    QFile file;
    struct stat status {};
    document.kind = openRegular(path, file, status);
    if (document.kind != DocumentKind::Other) return read;
    const QByteArray head = file.read(kHeadBytes);
    if (head.isEmpty()) {
        document.kind = file.error() == QFileDevice::NoError ? DocumentKind::Empty : DocumentKind::Unreadable;
        return read;
    }
    document.real = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(file.handle()));
    document.runnable = os::RunnableReason(path, document.real, status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH), head);

    // Readers look for the PDF mark within the first kilobyte.
    if (head.left(1024).contains("%PDF-")) {
        document.kind = DocumentKind::Pdf;
    } else if (looksLikeText(head)) {
        const bool plain = !isScriptOrLauncher(document.runnable) && !hasMarkupName(QFileInfo(path).fileName());
        document.kind = plain ? DocumentKind::Text : DocumentKind::Other;
    } else {
        document.kind = isImage(head) ? DocumentKind::Image : DocumentKind::Other;
    }
    if (document.kind == DocumentKind::Text && textLimit > 0) {
        QByteArray data = head.left(textLimit);
        if (textLimit > data.size()) data += file.read(textLimit - data.size());
        read.text = decodedText(data, !file.atEnd());
    }
    return read;
}

DocumentFile ClassifyDocument(const QString& path) { return ReadDocument(path, 0).file; }

std::optional<DocumentText> ReadDocumentText(const QString& path, qint64 maxBytes) {
    QFile file;
    struct stat status {};
    if (openRegular(path, file, status) != DocumentKind::Other) return std::nullopt;
    const QByteArray data = file.read(maxBytes);
    return decodedText(data, !file.atEnd());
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

}  // namespace

DocumentReader::DocumentReader(QObject* parent) : QObject(parent), inbox_(std::make_shared<Inbox>()) {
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
    readerThreads().start([this, inbox, asked, path, textLimit] {
        // A read asked for since is the one wanted: this one is not started.
        if (inbox->latest != asked) return;
        const DocumentRead read = ReadDocument(path, textLimit);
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
