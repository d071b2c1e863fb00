#pragma once

#include <QString>
#include <QStringList>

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

// "Reinsurer, First Last" of each contact with a pending request of the case that Submit leaves
// out because its reinsurer is no longer active, in contact order.
QStringList ContactsOfInactiveReinsurers(const QString& CaseID);

}  // namespace vantrel::data
