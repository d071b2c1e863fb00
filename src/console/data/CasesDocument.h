#pragma once

#include <QString>
#include <pugixml.hpp>
#include <QVariant>
#include <optional>

#include "console/data/SendQueue.h"

namespace vantrel::data {

// Builds Cases documents. It keeps the part that belongs to the case (company, contacts, applicants,
// benefits, documents), so that the requests of one case submitted together read it once.
class CasesDocumentBuilder {
public:
    // False after a stop message; throws vantrel::Error on other failures.
    bool build(const QString& RequestID, pugi::xml_document& document);

private:
    QString caseId_;
    pugi::xml_document part_;
    QString stop_;
    bool have_ = false;
};

// What one submission reads once for all its requests.
struct SubmissionContext {
    CasesDocumentBuilder builder;
    std::optional<SendSettings> settings;
};

// Builds the Cases document of one request and queues its send job. A case that lacks a part the
// document needs is stopped with a "Send Case" message. On success the request is set back to
// "REQUEST_PENDING" together with its queue row. Any other failure gives False without a message,
// and its reason in *failure.
bool SendCaseRequest(const QString& RequestID, QString* failure = nullptr, SubmissionContext* context = nullptr);

// Text forms of the documents, the same on every machine.
QString PlainText(const QVariant& value);
QString DateText(const QVariant& value);
QString AmountText(const QVariant& value);
QString FlagText(const QVariant& value);  // "N" for 0, "Y" for anything else, empty included

}  // namespace vantrel::data
