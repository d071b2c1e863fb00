#include "shared/UserGuide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "platform/core/Error.h"

namespace vantrel::shared {

namespace {

// Pixels of pictures and of the text's layout map to the page at this resolution.
constexpr int kResolution = 96;

[[noreturn]] void fail(const QString& what) { throw Error(Error::kGenericFailure, what); }

// Pictures are named relative to the guide; the document itself would look for them relative to
// the working folder. A picture wider than the text is shown at the text's width.
void loadPictures(QTextDocument& document, const QDir& folder, qreal textWidth) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid()) continue;
            const QString name = format.name();
            const QString path = QDir::isAbsolutePath(name) ? name : folder.filePath(name);
            const QImage picture(path);
            if (picture.isNull()) fail(QStringLiteral("The picture %1 of the guide cannot be read.").arg(path));
            document.addResource(QTextDocument::ImageResource, QUrl(name), picture);
            if (picture.width() > textWidth) {
                format.setWidth(textWidth);
                format.setHeight(picture.height() * textWidth / picture.width());
                QTextCursor cursor(&document);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(format);
            }
        }
    }
}


}  // namespace

void RenderUserGuide(const QString& markdownPath, const QString& pdfPath) {
    QFile source(markdownPath);
    if (!source.open(QIODevice::ReadOnly)) fail(QStringLiteral("The guide %1 cannot be read.").arg(markdownPath));
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    document.setMarkdown(markdown);

    // Written beside the target first, so a failed run leaves the old guide in place.
    QSaveFile target(pdfPath);
    if (!target.open(QIODevice::WriteOnly)) fail(QStringLiteral("The guide %1 cannot be written.").arg(pdfPath));
    {
        QPdfWriter writer(&target);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                         QPageLayout::Millimeter));
        // Laid out on the page itself, so the text's width is the page's.
        document.setPageSize(QSizeF(writer.width(), writer.height()));
        loadPictures(document, QFileInfo(markdownPath).absoluteDir(), writer.width() - 2 * document.documentMargin());
        const QRegularExpressionMatch heading = QRegularExpression(QStringLiteral("^#\\s+(.+)$"),
                                                                   QRegularExpression::MultilineOption)
                                                    .match(markdown);
        writer.setTitle(heading.hasMatch() ? heading.captured(1).trimmed() : QFileInfo(markdownPath).completeBaseName());
        writer.setCreator(QStringLiteral("Vantrel"));
        document.print(&writer);
    }
    if (!target.commit()) fail(QStringLiteral("The guide %1 cannot be written.").arg(pdfPath));
}

}  // namespace vantrel::shared
