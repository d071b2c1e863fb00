#pragma once

// PDF files written as text, for the preview's tests and benchmarks: documents of any size at once,
// and documents no writer would make.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

namespace vantrel::test {

// A PDF of these objects (numbered from 1, the first the catalogue) with its cross-reference table.
inline QByteArray PdfOfObjects(const QList<QByteArray>& objects) {
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    offsets.reserve(objects.size());
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
           QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// Letter-sized pages, each with the same blue block, under one page tree.
inline QByteArray PdfOfPages(int pages) {
    const QByteArray content = "0 0 0.6 rg 72 500 300 200 re f";
    QByteArray kids;
    kids.reserve(pages * 9);
    for (int page = 0; page < pages; ++page) kids += QByteArray::number(page + 4) + " 0 R ";
    QList<QByteArray> objects{"<</Type/Catalog/Pages 2 0 R>>",
                              "<</Type/Pages/Kids[" + kids + "]/Count " + QByteArray::number(pages) + ">>",
                              "<</Length " + QByteArray::number(content.size()) + ">>stream\n" + content + "\nendstream"};
    for (int page = 0; page < pages; ++page) objects << "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 3 0 R>>";
    return PdfOfObjects(objects);
}

// A page tree listed among its own kids: a reader that follows it never ends.
inline QByteArray PdfWithSelfHoldingPageTree() {
    return PdfOfObjects({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[2 0 R 3 0 R 2 0 R]/Count 3>>",
                         "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]>>"});
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PDF header and then nothing but a hole of this many bytes: takes no room on the disk.
inline bool WriteSparsePdf(const QString& path, qint64 size) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.7\n") == 9 && file.resize(size);
}

}  // namespace vantrel::test
