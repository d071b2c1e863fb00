#pragma once

#include "platform/db/Recordset.h"

namespace vantrel::data {

// What the buttons under the Submissions and Replies lists change. Each change is one transaction:
// a failure leaves every row as it was. Errors reach the caller.

// Mark Sent: every request of the case to the contact becomes "REQUEST_SENT", whatever its status,
// and the pair's send job "Sent".
void MarkCaseContactSent(qint64 CaseID, qint64 ContactID);
// Mark Sent All: every failed request becomes "REQUEST_SENT" and every failed send job "Sent", over
// every case.
void MarkFailedSent();
// Resend All: the distinct ID and ContactID of the failed send jobs, in key order.
db::Recordset GetFailedSendJobs();
// Mark Received: every response to a request of the case to the contact, and the pair's polling
// job, become "Recieved".
void MarkRepliesReceived(qint64 CaseID, qint64 ContactID);

}  // namespace vantrel::data
