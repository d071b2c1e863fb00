/*
 * Applies the status changes behind the queue buttons to the Request, Response, XMLSendQueue and
 * XMLResponseQueue tables. Each writer puts a request or response status update and the matching
 * queue job update inside one InTransaction call, so the two tables move together. Queue rows are
 * matched by putting the case key in their ID column and the contact in ContactID.
 */
#include "console/data/QueueActions.h"

#include "console/data/Database.h"
#include "shared/Schema.h"

namespace vantrel::data {

void MarkCaseContactSent(qint64 CaseID, qint64 ContactID) {
    InTransaction([&] {
        // Sent is not tested, so requests that were never submitted are also marked sent.
        ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ? WHERE CaseID = ? AND ContactID = ?"),
                   {schema::request_status::kSent, CaseID, ContactID});
        ExecuteSQL(QStringLiteral("UPDATE XMLSendQueue SET SendStatus = ? WHERE ID = ? AND ContactID = ?"),
                   {schema::send_status::kSent, CaseID, ContactID});
    });
}

// Statuses are matched across every case and contact. The send queue is updated after the
// requests, in the same transaction.
void MarkFailedSent() {
    InTransaction([] {
        ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ? WHERE StatusCode = ?"),
                   {schema::request_status::kSent, schema::request_status::kFailed});
        ExecuteSQL(QStringLiteral("UPDATE XMLSendQueue SET SendStatus = ? WHERE SendStatus = ?"),
                   {schema::send_status::kSent, schema::send_status::kFailed});
    });
}

// DISTINCT gives each case and contact pair once, even when several failed rows share it.
db::Recordset GetFailedSendJobs() {
    return OpenRecordset(
        QStringLiteral("SELECT DISTINCT ID, ContactID FROM XMLSendQueue WHERE SendStatus = ? ORDER BY ID, ContactID"),
        {schema::send_status::kFailed});
}

void MarkRepliesReceived(qint64 CaseID, qint64 ContactID) {
    InTransaction([&] {
        // Responses carry no contact of their own here, so they are reached through the RequestIDs
        // of the pair's requests.
        ExecuteSQL(QStringLiteral("UPDATE Response SET StatusCode = ? WHERE RequestID IN "
                                  "(SELECT RequestID FROM Request WHERE CaseID = ? AND ContactID = ?)"),
                   {schema::response_status::kReceived, CaseID, ContactID});
        ExecuteSQL(QStringLiteral("UPDATE XMLResponseQueue SET ResponseStatus = ? WHERE ID = ? AND ContactID = ?"),
                   {schema::poll_status::kReceived, CaseID, ContactID});
    });
}

}  // namespace vantrel::data
