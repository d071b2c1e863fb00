#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"
#include "support/ProgramDatabase.h"

namespace vantrel::test {

// A small world for the reports, dates around the range 02/28/2027 to 03/31/2027:
//   APP-100 closed, entered 03/10: its base benefit offered to both Northgate Re contacts (1 and 2),
//     placed 300,000 with contact 1 at 15:00 on 03/31 and 200,000 with contact 2 on 03/20; also sent
//     to "O'Hara Re", placed nothing.
//   APP-200 open, entered 02/27 23:30, administrator "o'neil", two applicants (Baker Ben and Bea):
//     sent to Halvorsen contact 3, reply "Recieved"; pending to O'Hara Re requested 15:00 on 03/31,
//     reply "Received"; neither has a first response date.
//   APP-300 open, entered 15:00 on 03/31, administrator "sample.admin": failed to both Brightwater
//     contacts (5 and 6), requested at midnight 04/01; both replies "Recieved", contact 5's with a
//     first response date.
//   APP-400 closed, entered 01/15: sent to Northgate contact 1, placed 100,000 at 23:59:59 on 02/27.
// Ceding contacts besides the sample ones: "o'neil", an inactive "zed.retired", a second "sample.admin"
// with blanks around it, and one with a blank user name.
struct ReportWorld : ProgramDatabase {
    explicit ReportWorld(const QString& engine, Config config = Config::NamesTheDatabase);

    static QDate rangeStart() { return {2027, 2, 28}; }
    static QDate rangeEnd() { return {2027, 3, 31}; }

    qint64 ohara = 0;         // the reinsurer "O'Hara Re"
    qint64 oharaContact = 0;  // its one contact
    qint64 caseA = 0, caseB = 0, caseC = 0, caseD = 0;

private:
    void stamp(const QString& table, const QString& column, const QString& keyColumn, qint64 key,
               const QDateTime& at);
    qint64 request(qint64 benefit, qint64 caseId, qint64 contact, const QString& status, const QDateTime& requested,
                   const QDateTime& submitted);
    void reply(qint64 request, const QString& status, const QVariant& first, const QVariant& last, int finalRate);
    void place(qint64 benefit, qint64 contact, qint64 amount, const QDateTime& at);
};

// The values of a record set's rows, a row as "a | b | c": each column as text, dates written
// "yyyy-MM-dd hh:mm:ss" and amounts exactly, whatever type the engine hands back. A column given
// as "Name:date" is read as a date, "Name:money" as an amount.
QStringList RowTexts(const db::Recordset& rs, const QStringList& columns);

}  // namespace vantrel::test
