// Renders a Markdown document to PDF through Qt's own text layout and PDF writer, so the build
// needs no document toolchain. Pictures are found relative to the document.
//
//   VantrelRenderDocument input.md output.pdf [title]
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTextBlock>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: VantrelRenderDocument input.md output.pdf [title]\n");
        return 2;
    }
    QFile input(args.at(1));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(args.at(1)).absolutePath() + QLatin1Char('/')));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(input.readAll()));
    // The pictures are loaded here: printing works on a copy of the document, which keeps the
    // document's resources but cannot load them itself. A missing picture fails the build.
    const QDir folder = QFileInfo(args.at(1)).absoluteDir();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            const QImage image(folder.filePath(name));
            if (image.isNull()) {
                std::fprintf(stderr, "cannot read the picture %s\n", qPrintable(name));
                return 1;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        }
    }

    QDir().mkpath(QFileInfo(args.at(2)).absolutePath());
    QPdfWriter writer(args.at(2));
    writer.setTitle(args.size() > 3 ? args.at(3) : QFileInfo(args.at(1)).completeBaseName());
    writer.setCreator(QStringLiteral("Vantrel Console"));
    // Pictures keep their pixel size at this resolution: a window shot is as wide on paper as on screen.
    writer.setResolution(96);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(54, 54, 54, 54),
                                     QPageLayout::Point));
    doc.print(&writer);
    if (!QFileInfo::exists(args.at(2))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
