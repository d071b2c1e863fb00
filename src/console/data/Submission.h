#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// What a sending queued: the requests whose send job could not be built or written (named in the
// message after the loop), and whether any send job was written.
struct SendOutcome {
    QList<qint64> unqueued;
    bool anyQueued = false;
    bool caseGone = false;  // SendOptions::lockCase found no case: nothing was done
    // SendOptions::submitChecks: whether the case has a pending request once it is sent, and
    // "Reinsurer, First Last" of each contact with a pending request that Submit leaves out because
    // its reinsurer is no longer active, in contact order.
    bool pendingLeft = false;
    QStringList inactiveLeftOut;
    std::vector<db::Recordset> alsoRead;
};

struct SendOptions {
    bool lockCase = false;  // the case is taken (LockCase) with the sending's first reads
    bool submitChecks = false;
    // Reads of the caller's own sent with the sending's first; their rows in SendOutcome::alsoRead.
    std::vector<db::Statement> alsoRead;
};

// Queues the requests of a case for the outside sender service and, for reinsurers whose extranet
// is polled, polling jobs for the polling service. An empty ContactID sends every pending request
// of the case (Submit); a contact id every request of the case to that contact (Resend). Requests
// whose send job could not be written are named in one message after the loop; a job is written
// alone only when the jobs together failed for a reason of a job's own: a failure that ends the
// whole command (EndsTheCommand) reaches the caller with nothing written. Errors of the polling
// branch reach the caller. The rows the sending needs are read together, in one flight: they need
// only the case and the contact.
SendOutcome SendCase(const QString& CaseID, const QString& ContactID, const SendOptions& options = {});

// RequestID, CaseID, ContactID, ExtranetPolling of the requests to send, of active reinsurers only.
db::Recordset GetRequestsToSend(const QString& CaseID, const QString& ContactID);

}  // namespace vantrel::data
