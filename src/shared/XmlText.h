#pragma once

#include <QString>
#include <pugixml.hpp>

namespace vantrel::shared {

// The document as one line of text with no whitespace between elements. Every text and attribute
// value is escaped by the document itself. Job documents keep a start and an end tag on empty
// elements (explicitEnds).
QString XmlToString(const pugi::xml_document& document, bool declaration, bool explicitEnds = false);
// Parses text into a document; false when it is not well-formed.
bool XmlFromString(pugi::xml_document& document, const QString& text);

// Sets or adds an attribute, keeping its place when it exists.
void SetAttribute(pugi::xml_node element, const char* name, const QString& value);
QString AttributeText(const pugi::xml_node& element, const char* name);

}  // namespace vantrel::shared
