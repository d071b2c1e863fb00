/*
 * Creates, updates and removes a case's Request rows, along with the Response and Placed rows that
 * go with each request, and answers questions about a case's requests. A request is identified by
 * its case, benefit and contact, and its ReinsurerID is copied from the contact's current
 * reinsurer when the request is made. CreatePendingRequest handles one pair under a case lock.
 * CreatePendingRequests handles many pairs: it works from the rows that AddOfferReads added to a
 * ReadBatch, which must already have been read for the same case and ContactIDs. It then either
 * runs its writes in one transaction or queues them with ExecuteSQLLater. Send queue rows are
 * matched by the case key in their ID column.
 */
#include "console/data/Requests.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <optional>

#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/SubmissionReaders.h"
#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// The requests of the current case and a contact (parameters: case, contact).
const QString kContactRequests = QStringLiteral(" WHERE CaseID = ? AND ContactID = ?");
// ...of them, those never submitted (parameters: case, contact, pending status).
const QString kUnsentRequests = kContactRequests + QStringLiteral(" AND StatusCode = ? AND Sent = 0");

// The reinsurer a contact belongs to now; none when the contact does not exist.
std::optional<qint64> ReinsurerOfContact(qint64 contactId) {
    // The contact's reinsurer is read at the time of the call, so a request records where the
    // contact belongs now.
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID = ?"), {contactId});
    if (rs.isEmpty()) return std::nullopt;
    // Only the first row is used. The lookup is by the contact's key, so there is at most one.
    return rs.value(QStringLiteral("ReinsurerID")).toLongLong();
}

// The rows born with a request: its empty response and the placed row of its reinsurer and contact.
void InsertResponseAndPlacedRows(qint64 requestId, qint64 caseId, qint64 reinsurerId, qint64 benefitId,
                                 qint64 contactId, const QVariant& placedAmount) {
    // The Response starts with only its request and case; the reply fields are filled in later.
    ExecuteSQL(QStringLiteral("INSERT INTO Response (RequestID, CaseID) VALUES (?, ?)"), {requestId, caseId});
    // Placed is keyed by reinsurer, benefit and contact, not by RequestID. DeleteRequestChain
    // relies on this when it finds a request's own placed row.
    ExecuteSQL(QStringLiteral("INSERT INTO Placed (ReinsurerID, CedingCaseBenefitID, ContactID, "
                              "PlacedReinsuranceAmt) VALUES (?, ?, ?, ?)"),
               {reinsurerId, benefitId, contactId, placedAmount});
}

bool CaseHasRequestWhere(const CaseState& Case, const QString& condition, const QVariantList& params) {
    // The condition is pasted into the SQL text, and its values follow the case key in the
    // parameter list. LIMIT 1 stops at the first match, because only whether a row exists matters.
    return !OpenRecordset(QStringLiteral("SELECT RequestID FROM Request WHERE CaseID = ? AND ") + condition +
                              QStringLiteral(" LIMIT 1"),
                          QVariantList{CaseKey(Case)} + params)
                .isEmpty();
}

}  // namespace

// Returns false when the case lock is not obtained, the contact does not exist, or an Error is
// raised. In the first two cases nothing is written.
bool CreatePendingRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        // One timestamp is taken before the transaction, so a new request's RequestDate is the
        // moment of the offer, not when the lock was obtained.
        const QDateTime moment = QDateTime::currentDateTime();
        return InTransaction([&] {
            // Two programs offering the same contact take turns: the second finds the first's request.
            if (!LockCase(dbConn(), caseId)) return false;
            const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
            if (!reinsurerId) return false;
            const QString sameRequest = QStringLiteral(" WHERE CedingCaseBenefitID = ? AND CaseID = ? AND ContactID = ?");
            const QVariantList request = {CedingCaseBenefitID, caseId, ContactID};
            // Finding an existing request for the same benefit, case and contact turns the offer
            // into a status reset, so the pair never gets a second request.
            if (!OpenRecordset(QStringLiteral("SELECT RequestID FROM Request") + sameRequest, request).isEmpty()) {
                // Offered again: Sent and the date of the first offer stay.
                ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + sameRequest,
                           QVariantList{schema::request_status::kPending} + request);
            } else {
                // InsertAndGetKey returns the new RequestID, which the Response row below needs.
                const qint64 requestId = InsertAndGetKey(
                    QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, StatusCode, "
                                   "RequestDate, Sent) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {CedingCaseBenefitID, caseId, *reinsurerId, ContactID, schema::request_status::kPending, moment},
                    QStringLiteral("RequestID"));
                // A pending offer gets an empty Currency as its placed amount.
                // InsertResponseAndPlaced below uses a null instead.
                InsertResponseAndPlacedRows(requestId, caseId, *reinsurerId, CedingCaseBenefitID, ContactID,
                                            QVariant::fromValue(db::Currency()));
            }
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

namespace {

// "?, ?, ?" for a list of so many values.
QString marks(qsizetype count) {
    // For example, a count of 3 gives "?, ?, ?", and a count of 0 gives an empty string, which
    // would leave an empty IN () list. The two functions that build such lists further down return
    // first when the list is empty.
    QStringList m;
    for (qsizetype i = 0; i < count; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QVariantList values(const QList<qint64>& ids) {
    QVariantList out;
    for (const qint64 id : ids) out << id;
    return out;
}

}  // namespace

// Adds two reads to the batch and returns their positions in it: each contact's reinsurer, and the
// benefit and contact pairs the case already has requests for. CreatePendingRequests indexes the
// batch's results with these positions.
OfferReads AddOfferReads(ReadBatch& batch, qint64 caseId, const QList<qint64>& ContactIDs) {
    OfferReads reads{};
    reads.reinsurers = batch.add({QStringLiteral("SELECT ReinsurerContactID, ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID IN (%1)")
                                      .arg(marks(ContactIDs.size())),
                                  values(ContactIDs)});
    reads.offered = batch.add({QStringLiteral("SELECT DISTINCT CedingCaseBenefitID, ContactID FROM Request WHERE CaseID = ? AND ContactID IN (%1)")
                                   .arg(marks(ContactIDs.size())),
                               QVariantList{caseId} + values(ContactIDs)});
    return reads;
}

bool CreatePendingRequests(const CaseState& Case, const QList<qint64>& CedingCaseBenefitIDs, const QList<qint64>& ContactIDs,
                           const ReadBatch& read, const OfferReads& reads, bool later) {
    // An empty list of benefits or of contacts means there is nothing to offer, and this counts as
    // success.
    if (CedingCaseBenefitIDs.isEmpty() || ContactIDs.isEmpty()) return true;
    std::vector<db::Statement> writes;
    const qint64 caseId = CaseKey(Case);
    const QDateTime moment = QDateTime::currentDateTime();
    QHash<qint64, qint64> reinsurerOf;
    // Column 0 is ReinsurerContactID and column 1 is ReinsurerID, in the order of the SELECT in
    // AddOfferReads.
    for (qsizetype row = 0; row < read[reads.reinsurers].recordCount(); ++row) {
        reinsurerOf.insert(read[reads.reinsurers].at(row, 0).toLongLong(), read[reads.reinsurers].at(row, 1).toLongLong());
    }
    QSet<QPair<qint64, qint64>> offered;
    for (qsizetype row = 0; row < read[reads.offered].recordCount(); ++row) {
        offered.insert({read[reads.offered].at(row, 0).toLongLong(), read[reads.offered].at(row, 1).toLongLong()});
    }
    // Becomes false when a contact has no ReinsurerContact row. Both loops then stop, but the
    // writes already collected for earlier pairs still run. For example, with benefits {10, 11}
    // and contacts {5, 6}, where contact 6 is missing, only the request for benefit 10 and contact
    // 5 is written, and the result is false.
    bool allThere = true;
    QStringList rows, newPairs, placedRows;
    QVariantList newRows, pairs, placed;
    for (const qint64 benefitId : CedingCaseBenefitIDs) {
        for (const qint64 contactId : ContactIDs) {
            // A missing contact is detected only when its turn comes, so pairs earlier in the
            // order are still written.
            if (!reinsurerOf.contains(contactId)) {
                allThere = false;
                break;
            }
            if (offered.contains({benefitId, contactId})) {
                // Offered again: Sent and the date of the first offer stay.
                writes.push_back({QStringLiteral("UPDATE Request SET StatusCode = ? WHERE CedingCaseBenefitID = ? AND "
                                               "CaseID = ? AND ContactID = ?"),
                                {schema::request_status::kPending, benefitId, caseId, contactId}});
            } else {
                // Each new request adds one VALUES group, with Sent fixed at 0. newRows receives
                // the matching six values in column order.
                rows << QStringLiteral("(?, ?, ?, ?, ?, ?, 0)");
                newRows << benefitId << caseId << reinsurerOf.value(contactId) << contactId << schema::request_status::kPending
                        << moment;
                newPairs << QStringLiteral("(CedingCaseBenefitID = ? AND ContactID = ?)");
                pairs << benefitId << contactId;
                placedRows << QStringLiteral("(?, ?, ?, ?)");
                placed << reinsurerOf.value(contactId) << benefitId << contactId << QVariant::fromValue(db::Currency());
                // The pair is recorded as offered, so a pair repeated in the input lists becomes
                // an UPDATE and not a second INSERT. That UPDATE is queued before the INSERTs, so
                // it changes no row.
                offered.insert({benefitId, contactId});
            }
        }
        if (!allThere) break;
    }
    // The three inserts must run in this order: the Response insert finds the new requests by
    // their pairs, and it can only do so after the Request insert has run.
    if (!rows.isEmpty()) {
        // The rows born with each request: its empty response and its placed row. A pair of benefit
        // and contact has one request in a case, so the new requests are found by their pairs.
        writes.push_back({QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, StatusCode, "
                                       "RequestDate, Sent) VALUES ") +
                            rows.join(QStringLiteral(", ")),
                        newRows});
        // Only pairs that were new in this call appear in the OR list, so requests that were
        // offered again do not get a second Response.
        writes.push_back({QStringLiteral("INSERT INTO Response (RequestID, CaseID) SELECT RequestID, CaseID FROM Request WHERE "
                                       "CaseID = ? AND (%1) ORDER BY RequestID")
                            .arg(newPairs.join(QStringLiteral(" OR "))),
                        QVariantList{caseId} + pairs});
        writes.push_back({QStringLiteral("INSERT INTO Placed (ReinsurerID, CedingCaseBenefitID, ContactID, PlacedReinsuranceAmt) VALUES ") +
                            placedRows.join(QStringLiteral(", ")),
                        placed});
    }
    // When the writes are deferred, nothing here catches their failure. The result then reports
    // only whether every contact was found.
    if (later) {
        for (const db::Statement& write : writes) ExecuteSQLLater(write.sql, write.params);
        return allThere;
    }
    try {
        // All updates and inserts share one InTransaction call, and an Error from any of them
        // makes the result false.
        return InTransaction([&] {
            for (const db::Statement& write : writes) ExecuteSQL(write.sql, write.params);
            return allThere;
        });
    } catch (const Error&) {
        return false;
    }
}

void SetContactRequestsPending(const CaseState& Case, qint64 ContactID) {
    // Every request of the contact in the case is reset to pending, whether it was sent or not.
    ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + kContactRequests,
               {schema::request_status::kPending, CaseKey(Case), ContactID});
}

bool ContactHasNoPendingRequest(const CaseState& Case, qint64 ContactID) {
    return !CaseHasRequestWhere(Case, QStringLiteral("ContactID = ? AND StatusCode = ?"),
                                {ContactID, schema::request_status::kPending});
}

// Returns the subset of ContactIDs that have at least one pending request in the case, each
// contact once and in no set order.
QList<qint64> ContactsWithPendingRequests(const CaseState& Case, const QList<qint64>& ContactIDs) {
    QList<qint64> contacts;
    if (ContactIDs.isEmpty()) return contacts;
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT DISTINCT ContactID FROM Request WHERE CaseID = ? AND StatusCode = ? AND ContactID IN (%1)")
            .arg(marks(ContactIDs.size())),
        QVariantList{CaseKey(Case), schema::request_status::kPending} + values(ContactIDs));
    for (qsizetype row = 0; row < rs.recordCount(); ++row) contacts << rs.at(row, 0).toLongLong();
    return contacts;
}

void SetContactsRequestsPending(const CaseState& Case, const QList<qint64>& ContactIDs) {
    if (ContactIDs.isEmpty()) return;
    // The update is queued with ExecuteSQLLater rather than run now.
    ExecuteSQLLater(QStringLiteral("UPDATE Request SET StatusCode = ? WHERE CaseID = ? AND ContactID IN (%1)").arg(marks(ContactIDs.size())),
                    QVariantList{schema::request_status::kPending, CaseKey(Case)} + values(ContactIDs));
}

// Removes only requests that are still pending and were never sent, together with the rows that go
// with them.
void RemoveUnsentContact(const CaseState& Case, qint64 ContactID) {
    const qint64 caseId = CaseKey(Case);
    const QVariantList unsent = {caseId, ContactID, schema::request_status::kPending};
    // The Response and Placed deletes come before the Request delete, because their subqueries
    // find the unsent requests through Request. Deleting Request first would leave the subqueries
    // matching nothing and leave those rows behind.
    ExecuteSQL(QStringLiteral("DELETE FROM Response WHERE RequestID IN (SELECT RequestID FROM Request") +
                   kUnsentRequests + QStringLiteral(")"),
               unsent);
    // Only a send job that is still pending is removed; a job that has failed or was sent stays in
    // the queue.
    ExecuteSQL(QStringLiteral("DELETE FROM XMLSendQueue WHERE ID = ? AND ContactID = ? AND SendStatus = ?"),
               {caseId, ContactID, schema::send_status::kPending});
    // Placed rows are matched by contact and by the benefits of the unsent requests, because
    // Placed has no RequestID.
    ExecuteSQL(QStringLiteral("DELETE FROM Placed WHERE ContactID = ? AND CedingCaseBenefitID IN "
                              "(SELECT CedingCaseBenefitID FROM Request") +
                   kUnsentRequests + QStringLiteral(")"),
               QVariantList{ContactID} + unsent);
    ExecuteSQL(QStringLiteral("DELETE FROM Request") + kUnsentRequests, unsent);
}

void MarkContactSent(const CaseState& Case, qint64 ContactID) {
    const qint64 caseId = CaseKey(Case);
    // Only requests already marked Sent = 1 get the sent status. The contact's send job is marked
    // sent whatever its state.
    ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + kContactRequests + QStringLiteral(" AND Sent = 1"),
               {schema::request_status::kSent, caseId, ContactID});
    ExecuteSQL(QStringLiteral("UPDATE XMLSendQueue SET SendStatus = ? WHERE ID = ? AND ContactID = ?"),
               {schema::send_status::kSent, caseId, ContactID});
}

// The same comment is written to every request of the contact in the case. An Error gives false,
// with no retry.
bool SaveContactSpecificComments(const CaseState& Case, qint64 ContactID, const QString& Comments) {
    try {
        ExecuteSQL(QStringLiteral("UPDATE Request SET SpecificComments = ?") + kContactRequests,
                   {Comments, CaseKey(Case), ContactID});
        return true;
    } catch (const Error&) {
        return false;
    }
}

db::Recordset GetContactSpecificComments(const CaseState& Case, qint64 ContactID) {
    // Returns one row for each request of the pair, and all of them hold the same text when it was
    // saved by SaveContactSpecificComments.
    return OpenRecordset(QStringLiteral("SELECT SpecificComments FROM Request") + kContactRequests,
                         {CaseKey(Case), ContactID});
}

db::Statement CaseContactIDsRead(const CaseState& Case) {
    // Each contact that has a request in the case is listed once, in no set order.
    return {QStringLiteral("SELECT DISTINCT ContactID FROM Request WHERE CaseID = ?"), {CaseKey(Case)}};
}

db::Recordset GetCaseContactIDs(const CaseState& Case) { return OpenRecordset(CaseContactIDsRead(Case)); }

// Returns the new RequestID, or -1 when the contact does not exist or an Error is raised. The
// write runs outside any transaction, and no Response or Placed row is made here.
qint64 InsertSentRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
        if (!reinsurerId) return -1;
        // Sent is left to the table: the request never went out with a submission.
        return InsertAndGetKey(
            QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, RequestDate, "
                           "StatusCode) VALUES (?, ?, ?, ?, ?, ?)"),
            {CedingCaseBenefitID, caseId, *reinsurerId, ContactID, QDateTime::currentDateTime(),
             schema::request_status::kSent},
            QStringLiteral("RequestID"));
    } catch (const Error&) {
        return -1;
    }
}

// Makes the Response and Placed rows for a RequestID that already exists, inside one transaction.
// It returns false, having written nothing, when the contact has no reinsurer row.
bool InsertResponseAndPlaced(const CaseState& Case, qint64 RequestID, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&] {
            const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
            if (!reinsurerId) return false;
            // No placed amount until a reply is saved.
            InsertResponseAndPlacedRows(RequestID, caseId, *reinsurerId, CedingCaseBenefitID, ContactID, QVariant());
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

// The Placed row is deleted first, because its EXISTS clause needs the Request row to find the
// reinsurer and contact. Response follows, and the request itself goes last.
void DeleteRequestChain(qint64 CedingCaseBenefitID, qint64 RequestID) {
    InTransaction([&] {
        // Only the request's own placed row: the benefit's other contacts keep theirs.
        ExecuteSQL(QStringLiteral("DELETE FROM Placed WHERE CedingCaseBenefitID = ? AND EXISTS (SELECT RequestID FROM "
                                  "Request r WHERE r.RequestID = ? AND r.ReinsurerID = Placed.ReinsurerID AND "
                                  "r.ContactID = Placed.ContactID)"),
                   {CedingCaseBenefitID, RequestID});
        ExecuteSQL(QStringLiteral("DELETE FROM Response WHERE RequestID = ?"), {RequestID});
        ExecuteSQL(QStringLiteral("DELETE FROM Request WHERE RequestID = ?"), {RequestID});
    });
}

bool CaseHasSentRequests(const CaseState& Case) { return CaseHasRequestWhere(Case, QStringLiteral("Sent = 1"), {}); }

bool CaseHasPendingRequests(const CaseState& Case) {
    return CaseHasRequestWhere(Case, QStringLiteral("StatusCode = ?"), {schema::request_status::kPending});
}

bool CaseHasNonPendingRequest(const CaseState& Case) {
    // The statuses are compared here, not in SQL: each stored status is trimmed and upper-cased
    // before it is compared with kPending.
    db::Recordset rs = OpenRecordset(QStringLiteral("SELECT StatusCode FROM Request WHERE CaseID = ?"), {CaseKey(Case)});
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant status = rs.value(QStringLiteral("StatusCode"));
        // A request without a status has not been sent either.
        if (status.isNull()) continue;
        if (status.toString().trimmed().toUpper() != schema::request_status::kPending) return true;
    }
    return false;
}

db::Statement CaseResponsesStatement(qint64 CaseID) {
    // LIMIT 1 is enough, because callers only test whether any response exists for the case.
    return {QStringLiteral("SELECT RequestID FROM Response WHERE CaseID = ? LIMIT 1"), {CaseID}};
}

bool CaseHasResponses(const CaseState& Case) {
    // This uses the same statement that CaseResponsesStatement gives to callers that batch it, so
    // both paths see the same rows.
    const db::Statement read = CaseResponsesStatement(CaseKey(Case));
    return !OpenRecordset(read.sql, read.params).isEmpty();
}

}  // namespace vantrel::data
