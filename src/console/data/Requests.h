#pragma once

#include <QString>

#include "console/data/CaseState.h"
#include "console/data/SubmissionReaders.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The requests of a case, with the Response and Placed rows born with each.

// Offers a benefit row to a contact: a new pending request with its response and placed rows (in
// one change), or an existing one set back to pending. False when the contact does not exist.
bool CreatePendingRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID);
// Offers each benefit row to each contact, as CreatePendingRequest would in turn (the benefits in
// order, each to the contacts in order), in a few statements whatever their number. False at the
// first offer whose contact does not exist: the offers before it are made. Called inside a command
// that holds the case and read the offers' rows (AddOfferReads) with its other reads; the writes go
// with the command's next statement or its commit, whose failure is the command's.
struct OfferReads {
    std::size_t reinsurers, offered;
};
OfferReads AddOfferReads(ReadBatch& batch, qint64 caseId, const QList<qint64>& ContactIDs);
// Without later, the writes are sent at once, in a change of their own, and a failure gives false.
bool CreatePendingRequests(const CaseState& Case, const QList<qint64>& CedingCaseBenefitIDs, const QList<qint64>& ContactIDs,
                           const ReadBatch& read, const OfferReads& reads, bool later);
void SetContactRequestsPending(const CaseState& Case, qint64 ContactID);
bool ContactHasNoPendingRequest(const CaseState& Case, qint64 ContactID);
// The two for several contacts, in one statement each: those of the contacts that have a pending
// request, and setting every request of such contacts pending (sent with the next statement or
// the commit).
QList<qint64> ContactsWithPendingRequests(const CaseState& Case, const QList<qint64>& ContactIDs);
void SetContactsRequestsPending(const CaseState& Case, const QList<qint64>& ContactIDs);
void RemoveUnsentContact(const CaseState& Case, qint64 ContactID);
void MarkContactSent(const CaseState& Case, qint64 ContactID);
bool SaveContactSpecificComments(const CaseState& Case, qint64 ContactID, const QString& Comments);
db::Recordset GetContactSpecificComments(const CaseState& Case, qint64 ContactID);
db::Recordset GetCaseContactIDs(const CaseState& Case);
// The statement GetCaseContactIDs sends.
db::Statement CaseContactIDsRead(const CaseState& Case);
// A "REQUEST_SENT" request for a benefit added after sending: its RequestID, -1 on failure.
qint64 InsertSentRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID);
bool InsertResponseAndPlaced(const CaseState& Case, qint64 RequestID, qint64 CedingCaseBenefitID, qint64 ContactID);
// Takes back a request: the placed row of its own reinsurer and contact, its response, itself.
void DeleteRequestChain(qint64 CedingCaseBenefitID, qint64 RequestID);
bool CaseHasSentRequests(const CaseState& Case);
bool CaseHasPendingRequests(const CaseState& Case);
bool CaseHasNonPendingRequest(const CaseState& Case);
bool CaseHasResponses(const CaseState& Case);
// CaseHasResponses's read: a row when the case has a response.
db::Statement CaseResponsesStatement(qint64 CaseID);

}  // namespace vantrel::data
