#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/db/Connection.h"

namespace vantrel::data {

// The schema keeps no foreign keys, so a write into a case makes sure of the case itself: called
// inside the write's open transaction, true when the case row is there. On PostgreSQL the row is
// locked until the transaction ends, so a delete of the case waits for the write, or the write
// finds the case gone; on SQLite the open write transaction already keeps every other writer out.
bool LockCase(db::Connection& connection, qint64 caseId);

// The same for an applicant of the case: true when the applicant is there and belongs to the case.
bool LockApplicant(db::Connection& connection, qint64 caseId, qint64 applicantId);

// The case's lock as one statement a caller sends with others; TookCaseLock then notes the case
// as a row the transaction holds, when the statement found it.
db::Statement LockCaseStatement(db::Connection& connection, qint64 caseId);
bool TookCaseLock(db::Connection& connection, qint64 caseId, const db::Recordset& read);

// Both, those the transaction does not hold yet, with reads that go in the same flight: the reads'
// rows, or none when the case or the applicant is gone.
std::optional<std::vector<db::Recordset>> LockCaseAndApplicantWith(db::Connection& connection, qint64 caseId, qint64 applicantId,
                                                                    const std::vector<db::Statement>& reads);

// The same for several applicants at once, as one statement a caller sends with others (in the
// order of their keys, the order every lock of them takes); tookApplicantLocks then notes the
// applicants the statement found, each a row the transaction holds.
db::Statement LockApplicantsStatement(db::Connection& connection, qint64 caseId, const QList<qint64>& applicantIds);
void TookApplicantLocks(db::Connection& connection, qint64 caseId, const db::Recordset& found);

// Each row is locked once per transaction: a lock the transaction already holds is not sent again.
// Once the transaction has deleted the case, its rows and its applicants' are no longer held, so a
// later lock finds them gone.
void ForgetCaseLocks(db::Connection& connection, qint64 caseId);

}  // namespace vantrel::data
