#pragma once

#include <QString>

#include "console/data/CaseWindowState.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// Queues the requests of a case for the outside sender service and, for reinsurers whose extranet
// is polled, polling jobs for the polling service. An empty ContactID sends every pending request
// of the case (Submit); a contact id every request of the case to that contact (Resend). Requests
// whose send job could not be written are named in one message after the loop. Errors of the
// polling branch reach the caller.
void SendCase(const QString& CaseID, const QString& ContactID);

// RequestID, CaseID, ContactID, ExtranetPolling of the requests to send, of active reinsurers only.
db::Recordset GetRequestsToSend(const QString& CaseID, const QString& ContactID);

// The readers the documents are built from.
db::Recordset GetCaseForRequest(const QString& RequestID);
db::Recordset GetCaseForContact(const QString& CaseID, const QString& ContactID);
db::Recordset GetRequestForSending(const QString& RequestID);
db::Recordset GetCaseApplicants(const QString& CaseID);
db::Recordset GetCaseCedingContactIDs(qint64 CaseID);
db::Recordset GetCedingContactByID(qint64 CedingContactID);
db::Recordset GetApplicantBenefitsWithNames(const QString& ApplicantID);
db::Recordset GetSendableCaseImages(qint64 CaseID);
db::Recordset GetRequestReinsurerContact(const QString& RequestID);
db::Recordset GetCaseCedingCompany(const QString& CaseID);
// GetRequestForSending and GetRequestReinsurerContact for every request of a case at once, each row
// with its RequestID, for a submission of the whole case.
db::Recordset GetCaseRequestsForSending(qint64 CaseID);
db::Recordset GetCaseRequestReinsurerContacts(qint64 CaseID);

}  // namespace vantrel::data
