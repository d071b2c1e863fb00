#pragma once

#include <QString>
#include <pugixml.hpp>

namespace vantrel::shared {

// The text without the characters XML 1.0 cannot carry (controls other than tab, line feed and
// carriage return, U+FFFE, U+FFFF, unpaired surrogates): written even as character references they
// make a strict reader reject the whole document.
QString XmlCharacters(const QString& text);

// Both writers below escape alike, so that any XML 1.0 reader reads every value back as it was set:
// "&" and "<" everywhere, the double quote in attribute values, ">" where it ends "]]>" in text, a
// carriage return anywhere and tab and line feed in attribute values as character references; every
// other character stands as it is.
//
// The document as one line of text with no whitespace between elements, an element without content
// as an empty-element tag; with the declaration (its own, else version 1.0) when asked.
QString XmlToString(const pugi::xml_document& document, bool declaration);
// A job document as its outside services read it: the declaration, every element with a start and
// an end tag, no whitespace between tags, attribute values in double quotes.
QString JobXmlToString(const pugi::xml_document& document);
// Parses text into a document; false when it is not well-formed.
bool XmlFromString(pugi::xml_document& document, const QString& text);

// Sets or adds an attribute, keeping its place when it exists. The value goes through XmlCharacters.
void SetAttribute(pugi::xml_node element, const char* name, const QString& value);
// Sets the text of an element, through XmlCharacters.
void SetText(pugi::xml_node element, const QString& text);
QString AttributeText(const pugi::xml_node& element, const char* name);

}  // namespace vantrel::shared
