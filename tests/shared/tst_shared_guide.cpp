/*
 * Checks that shared::RenderUserGuide turns a Markdown guide into a PDF, and that a failed render
 * leaves an existing PDF as it was. The first test writes a guide and a red picture into a
 * temporary folder. It renders them, then reads the result back with QPdfDocument to check the
 * page count, the title metadata, the text and the drawn picture. The second test makes three bad
 * calls, each expected to throw Error, and checks the old file's bytes afterwards.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QtTest>

#include "platform/core/Error.h"
#include "shared/UserGuide.h"

using namespace vantrel;

class TestSharedGuide : public QObject {
    Q_OBJECT

private slots:
    // A guide with a picture beside it becomes a PDF whose title is its first heading and whose
    // text and picture are on the pages.
    void rendersMarkdownWithPictures() {
        QTemporaryDir dir;
        // The picture goes in images beside guide.md, so the relative link images/window.png in
        // the Markdown resolves from the guide's own folder.
        QVERIFY(QDir(dir.path()).mkpath("guide/images"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(dir.filePath("guide/images/window.png")));
        QFile md(dir.filePath("guide/guide.md"));
        QVERIFY(md.open(QIODevice::WriteOnly));
        QByteArray text = "# Sample Guide\n\nStarting **the program**.\n\n![window](images/window.png)\n\n";
        // Eighty paragraphs push the text past one page, which the pageCount() >= 2 check below
        // relies on.
        for (int i = 0; i < 80; ++i) text += "A paragraph of the guide, long enough to need a second page.\n\n";
        md.write(text);
        md.close();

        const QString pdf = dir.filePath("out/Guide.pdf");
        // The output folder is made beforehand; the second test shows that a missing output folder
        // makes the render throw.
        QVERIFY(QDir().mkpath(dir.filePath("out")));
        shared::RenderUserGuide(md.fileName(), pdf);
        QPdfDocument document;
        QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
        QVERIFY(document.pageCount() >= 2);
        QCOMPARE(document.metaData(QPdfDocument::MetaDataField::Title).toString(), QStringLiteral("Sample Guide"));
        // The bold markers are gone from the page text, so "**the program**" reads back as plain
        // "Starting the program".
        QVERIFY(document.getAllText(0).text().contains(QStringLiteral("Starting the program")));
        // The picture is drawn: the first page holds the red of it.
        const QImage page = document.render(0, QSize(595, 842));
        bool red = false;
        // Every second pixel in each direction is enough to meet a 400x300 picture; the colour
        // limits accept near-red pixels that scaling may have blended.
        for (int y = 0; y < page.height() && !red; y += 2) {
            for (int x = 0; x < page.width() && !red; x += 2) {
                const QColor c = page.pixelColor(x, y);
                red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        QVERIFY(red);
    }

    void failuresLeaveTheOldGuide() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("Guide.pdf");
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The three calls below fail for a missing guide file, a missing output folder, and a
        // missing picture in a guide that exists.
        QVERIFY_THROWS_EXCEPTION(Error, shared::RenderUserGuide(dir.filePath("missing.md"), pdf));
        QVERIFY_THROWS_EXCEPTION(Error, shared::RenderUserGuide(pdf, dir.filePath("no/such/folder/Guide.pdf")));
        QFile md(dir.filePath("guide.md"));
        QVERIFY(md.open(QIODevice::WriteOnly));
        md.write("# Guide\n\n![gone](images/gone.png)\n");
        md.close();
        QVERIFY_THROWS_EXCEPTION(Error, shared::RenderUserGuide(md.fileName(), pdf));
        QVERIFY(old.open(QIODevice::ReadOnly));
        // After all three failures the file still holds "old", so no failure path wrote over or
        // removed the PDF.
        QCOMPARE(old.readAll(), QByteArray("old"));
    }
};

QTEST_MAIN(TestSharedGuide)
#include "tst_shared_guide.moc"
