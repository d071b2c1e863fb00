#pragma once

#include <QPair>
#include <QStringList>
#include <QVector>
#include <QXmlStreamReader>

namespace vantrel::test {

// What a strict XML 1.0 reader (one that normalises attribute values and line ends as the
// standard says) takes from a document: each attribute as "Element@name" and each element's own
// text as "Element", in document order; error says why the document is not well-formed.
struct XmlReadBack {
    QString error;
    QVector<QPair<QString, QString>> items;

    QStringList values(const QString& key) const {
        QStringList out;
        for (const auto& [k, v] : items) {
            if (k == key) out << v;
        }
        return out;
    }
    QString value(const QString& key) const { return values(key).value(0); }
};

inline XmlReadBack ReadBackXml(const QString& xml) {
    XmlReadBack out;
    if (!QStringView(xml).isValidUtf16()) {
        out.error = QStringLiteral("an unpaired surrogate");
        return out;
    }
    QXmlStreamReader reader(xml);
    QVector<QPair<QString, QString>> open;  // element name and its text so far
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            for (const QXmlStreamAttribute& a : reader.attributes()) {
                out.items.append({reader.name().toString() + QLatin1Char('@') + a.name().toString(), a.value().toString()});
            }
            open.append({reader.name().toString(), QString()});
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty()) open.last().second += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            out.items.append(open.takeLast());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) out.error = reader.errorString();
    return out;
}

}  // namespace vantrel::test
