#include "shared/XmlText.h"

#include <sstream>

namespace vantrel::shared {

QString XmlToString(const pugi::xml_document& document, bool declaration, bool explicitEnds) {
    std::ostringstream out;
    unsigned flags = pugi::format_raw;
    if (explicitEnds) flags |= pugi::format_no_empty_element_tags;
    if (!declaration) flags |= pugi::format_no_declaration;
    document.save(out, "", flags, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
}

bool XmlFromString(pugi::xml_document& document, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()),
                                pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
}

void SetAttribute(pugi::xml_node element, const char* name, const QString& value) {
    pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) attribute = element.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

QString AttributeText(const pugi::xml_node& element, const char* name) {
    return QString::fromUtf8(element.attribute(name).value());
}

}  // namespace vantrel::shared
