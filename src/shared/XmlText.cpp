#include "shared/XmlText.h"

#include <sstream>
#include <string>

namespace vantrel::shared {

namespace {

bool xmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void escapeInto(std::string& out, const char* value, bool attribute) {
    for (const char* p = value; *p; ++p) {
        switch (*p) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '>':
            // "]]>" cannot stand in element text.
            out += !attribute && p - value >= 2 && p[-1] == ']' && p[-2] == ']' ? "&gt;" : ">";
            break;
        default:
            out += *p;
        }
    }
}

void writeAttributes(std::string& out, const pugi::xml_node& node) {
    for (const pugi::xml_attribute& a : node.attributes()) {
        out += ' ';
        out += a.name();
        out += "=\"";
        escapeInto(out, a.value(), true);
        out += '"';
    }
}

void writeJobNode(std::string& out, const pugi::xml_node& node) {
    switch (node.type()) {
    case pugi::node_document:
        for (const pugi::xml_node& child : node.children()) writeJobNode(out, child);
        break;
    case pugi::node_declaration:
    case pugi::node_element: {
        const bool declaration = node.type() == pugi::node_declaration;
        out += declaration ? "<?" : "<";
        out += node.name();
        writeAttributes(out, node);
        if (declaration) {
            out += "?>";
            break;
        }
        out += '>';
        for (const pugi::xml_node& child : node.children()) writeJobNode(out, child);
        out += "</";
        out += node.name();
        out += '>';
        break;
    }
    case pugi::node_pcdata:
        escapeInto(out, node.value(), false);
        break;
    default:
        // A job holds nothing else.
        break;
    }
}

}  // namespace

QString XmlCharacters(const QString& text) {
    const qsizetype n = text.size();
    QString out;
    qsizetype from = 0;  // start of the run not yet copied into out
    bool dropped = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!c.isSurrogate() && xmlCharacter(c.unicode())) continue;
        out += QStringView(text).sliced(from, i - from);
        from = i + 1;
        dropped = true;
    }
    if (!dropped) return text;
    out += QStringView(text).sliced(from);
    return out;
}

QString XmlToString(const pugi::xml_document& document, bool declaration) {
    std::ostringstream out;
    unsigned flags = pugi::format_raw;
    if (!declaration) flags |= pugi::format_no_declaration;
    document.save(out, "", flags, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

QString JobXmlToString(const pugi::xml_document& document) {
    std::string out;
    writeJobNode(out, document);
    return QString::fromStdString(out);
}

bool XmlFromString(pugi::xml_document& document, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
}

void SetAttribute(pugi::xml_node element, const char* name, const QString& value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) attribute = element.append_attribute(name);
    attribute.set_value(XmlCharacters(value).toUtf8().constData());
}

void SetText(pugi::xml_node element, const QString& text) { element.text().set(XmlCharacters(text).toUtf8().constData()); }

QString AttributeText(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

}  // namespace vantrel::shared
