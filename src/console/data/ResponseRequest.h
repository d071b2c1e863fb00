#pragma once

#include <QString>
#include <pugixml.hpp>

namespace vantrel::data {

// Builds the TXLifeRequest of a (case, contact) and queues its polling job. False after a
// "Send Response" stop message; other failures throw vantrel::Error to the caller.
bool SendResponseRequest(const QString& CaseID, const QString& ContactID);
// Writes the polling job of a finished TXLifeRequest into XMLResponseQueue, one row per pair,
// set back to "Pending". Throws vantrel::Error.
void QueueResponseJob(const pugi::xml_document& request, const QString& CaseID, qint64 ContactID);

}  // namespace vantrel::data
