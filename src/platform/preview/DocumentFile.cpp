#include "platform/preview/DocumentFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStringDecoder>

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

DocumentFile ClassifyDocument(const QString& path) {
    DocumentFile document;
    document.path = path;
    const QFileInfo info(path);
    if (!info.exists()) return document;
    if (!info.isFile()) {
        document.kind = DocumentKind::NotAFile;
        return document;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        document.kind = DocumentKind::Unreadable;
        return document;
    }
    const QByteArray head = file.read(kHeadBytes);
    file.close();
    document.runnable = os::RunnableReason(path);

    // Readers look for the PDF mark within the first kilobyte.
    if (head.left(1024).contains("%PDF-")) {
        document.kind = DocumentKind::Pdf;
    } else if (looksLikeText(head)) {
        const bool plain = !isScriptOrLauncher(document.runnable) && !hasMarkupName(info.fileName());
        document.kind = plain ? DocumentKind::Text : DocumentKind::Other;
    } else {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        document.kind = reader.canRead() ? DocumentKind::Image : DocumentKind::Other;
    }
    return document;
}

std::optional<DocumentText> ReadDocumentText(const QString& path, qint64 maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.read(maxBytes);
    DocumentText text;
    text.cut = !file.atEnd();

    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8));
    text.text = decoder(data);
    if (!marked && decoder.hasError()) text.text = QString::fromLatin1(data);
    return text;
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
