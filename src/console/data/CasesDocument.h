#pragma once

#include <QString>
#include <pugixml.hpp>
#include <QVariant>

namespace vantrel::data {

// Builds the Cases document of one request and queues its send job. A case that lacks a part the
// document needs is stopped with a "Send Case" message. On success the request is set back to
// "REQUEST_PENDING" together with its queue row. Any other failure gives False without a message,
// and its reason in *failure.
bool SendCaseRequest(const QString& RequestID, QString* failure = nullptr);

// Builds the document of a request; false after a stop message. Throws vantrel::Error on other failures.
bool BuildCasesDocument(const QString& RequestID, pugi::xml_document& document);

// Text forms of the documents, the same on every machine.
QString PlainText(const QVariant& value);
QString DateText(const QVariant& value);
QString AmountText(const QVariant& value);
QString FlagText(const QVariant& value);  // "N" for 0, "Y" for anything else, empty included

}  // namespace vantrel::data
