/*
 * Builds the SQL and parameters of the two queue lists, submissions and replies. They differ only
 * in queue table, status column, time column and the statuses shown. QueueListStatement and
 * QueueListParameters must agree in order: the ownership pair of placeholders comes first, then
 * the status values. The Load functions pair each statement with its parameters and open it.
 */
#include "console/data/MyCases.h"

#include <QStringList>

#include "console/data/Database.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

struct ListShape {
    const char* queue;
    const char* status;
    const char* time;
};

ListShape shapeOf(QueueList list) {
    // Submissions use the send queue's status and TimeStop; replies use the response queue's
    // status and TimeStart.
    return list == QueueList::Submissions ? ListShape{"XMLSendQueue", "SendStatus", "TimeStop"}
                                          : ListShape{"XMLResponseQueue", "ResponseStatus", "TimeStart"};
}

// A level above kCaseAdministrator limits the list to cases whose ceding underwriter or
// administrator contact is the user's ContactID.
bool ownCasesOnly(const QueueListQuery& q) { return q.AccessLevel > schema::access::kCaseAdministrator; }

// Only a column from this fixed list ever reaches the ORDER BY.
QString orderBy(const ListShape& shape, const QueueListQuery& q) {
    // A Sort other than "2" to "7" gives no ORDER BY at all.
    const QString column = q.Sort.trimmed();
    QString field;
    if (column == QLatin1String("2")) field = QStringLiteral("Reinsurer.Name");
    else if (column == QLatin1String("3")) field = QStringLiteral("CedingCase.ApplicationID");
    else if (column == QLatin1String("4")) field = QStringLiteral("CedingCase.TotalFaceAmt");
    else if (column == QLatin1String("5")) field = QStringLiteral("%1.%2").arg(QLatin1String(shape.queue), QLatin1String(shape.time));
    else if (column == QLatin1String("6")) field = QStringLiteral("%1.%2").arg(QLatin1String(shape.queue), QLatin1String(shape.status));
    else if (column == QLatin1String("7")) field = QStringLiteral("%1.ErrorMessage").arg(QLatin1String(shape.queue));
    else return QString();
    bool numeric = false;
    const double direction = q.SortDirection.trimmed().toDouble(&numeric);
    // Only a SortDirection that parses as the number 0 sorts descending, and never on the status
    // column. For example, Sort "4" with direction "0" gives CedingCase.TotalFaceAmt DESC NULLS
    // LAST, while direction "1" or blank sorts ascending with NULLS FIRST.
    const bool descending = numeric && direction == 0 && column != QLatin1String("6");
    // Empty values sort lowest on every engine.
    return QStringLiteral(" ORDER BY ") + field + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

}  // namespace

QString QueueListStatement(QueueList list, const QueueListQuery& q) {
    const ListShape s = shapeOf(list);
    const QString queue = QLatin1String(s.queue);
    // DISTINCT keeps one line for requests that agree on every selected column, such as two
    // requests of the same case, contact and reinsurer.
    QString sql = QStringLiteral(
                      "SELECT DISTINCT Request.CaseID, Request.ContactID, CedingCase.ApplicationID, Reinsurer.Name, "
                      "CedingCase.TotalFaceAmt, %1.%2, %1.ErrorMessage, %1.%3 FROM Request "
                      "INNER JOIN %1 ON %1.ID = Request.CaseID AND %1.ContactID = Request.ContactID "
                      "INNER JOIN CedingCase ON CedingCase.CaseID = Request.CaseID "
                      "INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = Request.ReinsurerID")
                      .arg(queue, QLatin1String(s.status), QLatin1String(s.time));
    QStringList conditions;
    if (ownCasesOnly(q)) conditions << QStringLiteral("(CedingCase.CedingUWContactID = ? OR CedingCase.CedingAdminContactID = ?)");
    // Without ViewAll, submissions show only failed and pending requests, and replies show only
    // pending, sending and sent responses.
    if (!q.ViewAll) {
        conditions << (list == QueueList::Submissions ? QStringLiteral("Request.StatusCode IN (?, ?)")
                                                      : QStringLiteral("%1.ResponseStatus IN (?, ?, ?)").arg(queue));
    }
    if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql + orderBy(s, q);
}

QVariantList QueueListParameters(QueueList list, const QueueListQuery& q) {
    QVariantList params;
    // The contact goes in twice, once for each placeholder of the ownership condition, ahead of
    // the status values, matching the order of the conditions.
    if (ownCasesOnly(q)) params << q.ContactID << q.ContactID;
    if (!q.ViewAll) {
        if (list == QueueList::Submissions) {
            params << schema::request_status::kFailed << schema::request_status::kPending;
        } else {
            params << schema::poll_status::kPending << schema::poll_status::kSending << schema::poll_status::kSent;
        }
    }
    return params;
}

db::Recordset LoadMyCasesRows(const QueueListQuery& query) {
    return OpenRecordset(QueueListStatement(QueueList::Submissions, query), QueueListParameters(QueueList::Submissions, query));
}

db::Recordset LoadRepliesRows(const QueueListQuery& query) {
    return OpenRecordset(QueueListStatement(QueueList::Replies, query), QueueListParameters(QueueList::Replies, query));
}

}  // namespace vantrel::data
