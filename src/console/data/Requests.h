#pragma once

#include <QString>

#include "platform/db/Recordset.h"

namespace vantrel::data {

// The requests of the current case, with the Response and Placed rows born with each.

// Offers a benefit row to a contact: a new pending request with its response and placed rows (in
// one change), or an existing one set back to pending. False when the contact does not exist.
bool CreatePendingRequest(qint64 CedingCaseBenefitID, qint64 ContactID);
void SetContactRequestsPending(qint64 ContactID);
bool ContactHasNoPendingRequest(qint64 ContactID);
void RemoveUnsentContact(qint64 ContactID);
void MarkContactSent(qint64 ContactID);
bool SaveContactSpecificComments(qint64 ContactID, const QString& Comments);
db::Recordset GetContactSpecificComments(qint64 ContactID);
db::Recordset GetCaseContactIDs();
// A "REQUEST_SENT" request for a benefit added after sending: its RequestID, -1 on failure.
qint64 InsertSentRequest(qint64 CedingCaseBenefitID, qint64 ContactID);
bool InsertResponseAndPlaced(qint64 RequestID, qint64 CedingCaseBenefitID, qint64 ContactID);
// Takes back a request: the placed row of its own reinsurer and contact, its response, itself.
void DeleteRequestChain(qint64 CedingCaseBenefitID, qint64 RequestID);
bool CaseHasSentRequests();
bool CaseHasPendingRequests();
bool CaseHasNonPendingRequest();
bool CaseHasResponses();

}  // namespace vantrel::data
