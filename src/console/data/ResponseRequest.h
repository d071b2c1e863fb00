#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <pugixml.hpp>

#include "console/data/SendQueue.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// What the polling jobs of one submission read once.
struct ResponseCache {
    QHash<QString, db::Recordset> caseRows;   // by "case/contact"
    QHash<QString, db::Recordset> companies;  // by case
    QHash<qint64, db::Recordset> reinsurers;  // by contact
    std::optional<QVector<QPair<QString, QString>>> proxies;
};

// Builds the TXLifeRequest of a (case, contact) and its polling job; nullopt after a "Send Response"
// stop message. Throws vantrel::Error on other failures.
// The case rows and polling parties of every contact of the case's requests, read at once with
// others, and what their rows give the cache.
std::vector<db::Statement> CaseResponsePartsStatements(const QString& CaseID);
void TakeCaseResponseParts(const QString& CaseID, const db::Recordset& caseRows, const db::Recordset& reinsurers,
                           ResponseCache& cache);
std::optional<QueuedJob> BuildResponseRequest(const QString& CaseID, const QString& ContactID,
                                              ResponseCache* cache = nullptr);
// Builds the request and queues its polling job. False after a stop message; other failures throw
// vantrel::Error to the caller.
bool SendResponseRequest(const QString& CaseID, const QString& ContactID);
// Writes the polling job of a finished TXLifeRequest into XMLResponseQueue, one row per pair,
// set back to "Pending". Throws vantrel::Error.
void QueueResponseJob(const pugi::xml_document& request, const QString& CaseID, qint64 ContactID);

}  // namespace vantrel::data
