#pragma once

#include <QString>
#include <QVariantList>

#include "platform/db/Recordset.h"

namespace vantrel::data {

// What a load of the Submissions or Replies list depends on.
struct QueueListQuery {
    qint64 ContactID = 0;  // the user's CedingContactID
    int AccessLevel = 1;   // above 2: only the user's own cases
    bool ViewAll = true;   // "View Sent" / "View Received" ticked
    QString Sort = QStringLiteral("6");           // lblSort / lblResponseSort: a column number
    QString SortDirection = QStringLiteral("0");  // "0": descending (never for the status column)
};

enum class QueueList { Submissions, Replies };

// The statement and its values; columns: CaseID, ContactID, ApplicationID, Name, TotalFaceAmt,
// the queue status, ErrorMessage and the queue time (TimeStop for Submissions, TimeStart for Replies).
QString QueueListStatement(QueueList list, const QueueListQuery& query);
QVariantList QueueListParameters(QueueList list, const QueueListQuery& query);

// The rows of the Submissions list (the send queue) and of the Replies list (the polling queue).
db::Recordset LoadMyCasesRows(const QueueListQuery& query);
db::Recordset LoadRepliesRows(const QueueListQuery& query);

}  // namespace vantrel::data
