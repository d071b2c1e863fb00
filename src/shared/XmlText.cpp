#include "shared/XmlText.h"

#include <string>

namespace vantrel::shared {

namespace {

bool xmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The one escaping of every queued document and every file the services read: what a reader
// would otherwise take as markup, and the whitespace it would otherwise change. A reader turns tab,
// line feed and carriage return in an attribute value into blanks, and a carriage return in text
// (a CRLF too) into a line feed; as character references they read back as stored.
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
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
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

// How a document writes what the two forms write differently.
struct Form {
    bool emptyElementTag;  // an element without content as "<X/>" (documents) or "<X></X>" (jobs)
    bool declaration;      // the XML declaration, the document's own or a plain one
};

void writeNode(std::string& out, const pugi::xml_node& node, const Form& form) {
    switch (node.type()) {
    case pugi::node_document: {
        const bool declared = node.first_child().type() == pugi::node_declaration;
        if (form.declaration && !declared) out += "<?xml version=\"1.0\"?>";
        for (const pugi::xml_node& child : node.children()) writeNode(out, child, form);
        break;
    }
    case pugi::node_declaration:
        if (!form.declaration) break;
        out += "<?";
        out += node.name();
        writeAttributes(out, node);
        out += "?>";
        break;
    case pugi::node_element:
        out += '<';
        out += node.name();
        writeAttributes(out, node);
        if (form.emptyElementTag && !node.first_child()) {
            out += "/>";
            break;
        }
        out += '>';
        for (const pugi::xml_node& child : node.children()) writeNode(out, child, form);
        out += "</";
        out += node.name();
        out += '>';
        break;
    case pugi::node_pcdata:
        escapeInto(out, node.value(), false);
        break;
    default:
        // The documents hold nothing else.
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
    std::string out;
    writeNode(out, document, Form{true, declaration});
    return QString::fromStdString(out);
}

QString JobXmlToString(const pugi::xml_document& document) {
    std::string out;
    writeNode(out, document, Form{false, true});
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
