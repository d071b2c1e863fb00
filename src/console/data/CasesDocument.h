#pragma once

#include <QString>
#include <pugixml.hpp>
#include <QVariant>

#include "platform/db/Recordset.h"
#include <optional>

#include "console/data/SendQueue.h"
#include "console/data/SubmissionReaders.h"

namespace vantrel::data {

// Builds Cases documents. It keeps the part that belongs to the case (company, contacts, applicants,
// benefits, documents), so that the requests of one case submitted together read it once.
class CasesDocumentBuilder {
public:
    // What a case's requests are built from, read with the other reads of a submission.
    struct CaseRows {
        db::Recordset caseRow;  // GetCaseForRequest's rows of any request of the case
        CasePartRows part;
        db::Recordset requests;  // GetCaseRequestsForSending
        db::Recordset contacts;  // GetCaseRequestReinsurerContacts
    };
    // The requests of this case given with it as caseHint are then built without reading.
    void preload(qint64 caseId, CaseRows rows);

    // False after a stop message; throws vantrel::Error on other failures. caseHint, when given, is
    // the case the request belongs to.
    bool build(const QString& RequestID, pugi::xml_document& document, const QString& caseHint = QString());

private:
    db::Recordset requestRow(const QString& RequestID, bool contact);

    QString caseId_;
    pugi::xml_document part_;
    QString stop_;
    bool have_ = false;
    // The request rows of the cached case, read with it when the case is known beforehand.
    db::Recordset requests_;
    db::Recordset contacts_;
    std::optional<std::pair<qint64, CaseRows>> preloaded_;
};

// What one submission reads once for all its requests, and, when its writes are deferred, the
// jobs waiting to be written together.
struct SubmissionContext {
    CasesDocumentBuilder builder;
    std::optional<SendSettings> settings;
    PartyCache parties;
    bool deferWrites = false;
    QVector<QueuedJob> sendJobs;
};

// Builds the Cases document of one request and queues its send job. A case that lacks a part the
// document needs is stopped with a "Send Case" message. On success the request is set back to
// "REQUEST_PENDING" together with its queue row. Any other failure gives False without a message,
// and its reason in *failure, except one that ends the whole command (EndsTheCommand), which is thrown.
bool SendCaseRequest(const QString& RequestID, QString* failure = nullptr, SubmissionContext* context = nullptr,
                     const QString& caseHint = QString());

// Text forms of the documents, the same on every machine.
QString PlainText(const QVariant& value);
QString DateText(const QVariant& value);
QString AmountText(const QVariant& value);
QString FlagText(const QVariant& value);  // "N" for 0, "Y" for anything else, empty included

}  // namespace vantrel::data
