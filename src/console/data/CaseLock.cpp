/*
 * Takes row locks on a case and its applicants inside a transaction and remembers them on the
 * connection by name, so no lock is sent twice. A lock selects the row, adding FOR UPDATE on
 * PostgreSQL. It is recorded with heldRowLock only when the row exists, and holdsRowLock lets
 * later calls skip it. The Statement and Took pairs let a caller put a lock into a batch of its
 * own and record it from the result.
 */
#include "console/data/CaseLock.h"

#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace vantrel::data {

namespace {

// An applicant's row is named under its case's, so that the case's deletion lets go of both.
QString caseRow(qint64 caseId) { return QStringLiteral("CedingCase %1/").arg(caseId); }
// Case 12 and applicant 34 give "CedingCase 12/Applicant 34". The slash keeps case 1's name
// "CedingCase 1/" from being a prefix of case 12's name.
QString applicantRow(qint64 caseId, qint64 applicantId) {
    return caseRow(caseId) + QStringLiteral("Applicant %1").arg(applicantId);
}

// SQLite's open write transaction already keeps every other writer out.
QString forUpdate(const db::Connection& connection) {
    // Any other dialect gets no suffix.
    return connection.dialect() == db::Dialect::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

db::Statement lockCaseStatement(const db::Connection& connection, qint64 caseId) {
    return {QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ?") + forUpdate(connection), {caseId}};
}

db::Statement lockApplicantStatement(const db::Connection& connection, qint64 caseId, qint64 applicantId) {
    // The applicant is matched by case as well, so an applicant stored under another case is not
    // found.
    return {QStringLiteral("SELECT ApplicantID FROM Applicant WHERE ApplicantID = ? AND CaseID = ?") + forUpdate(connection),
            {applicantId, caseId}};
}

// A row found and locked once stays so until the transaction ends: a second lock in it would
// find and lock the same row again, so it is not sent.
bool found(db::Connection& connection, const QString& row, const db::Statement& lock) {
    // A name already held returns true without a query, even if the row was removed since.
    if (connection.holdsRowLock(row)) return true;
    const bool there = !connection.query(lock.sql, lock.params).isEmpty();
    // A row that is gone is not recorded, so a later call sends its lock again.
    if (there) connection.heldRowLock(row);
    return there;
}

}  // namespace

bool LockCase(db::Connection& connection, qint64 caseId) {
    return found(connection, caseRow(caseId), lockCaseStatement(connection, caseId));
}

db::Statement LockCaseStatement(db::Connection& connection, qint64 caseId) { return lockCaseStatement(connection, caseId); }

bool TookCaseLock(db::Connection& connection, qint64 caseId, const db::Recordset& read) {
    // An empty result means the case's row is gone, and nothing is recorded.
    if (read.isEmpty()) return false;
    connection.heldRowLock(caseRow(caseId));
    return true;
}

bool LockApplicant(db::Connection& connection, qint64 caseId, qint64 applicantId) {
    return found(connection, applicantRow(caseId, applicantId), lockApplicantStatement(connection, caseId, applicantId));
}

std::optional<std::vector<db::Recordset>> LockCaseAndApplicantWith(db::Connection& connection, qint64 caseId, qint64 applicantId,
                                                                    const std::vector<db::Statement>& reads) {
    const QString caseLock = caseRow(caseId);
    const QString applicantLock = applicantRow(caseId, applicantId);
    // Only locks not yet held go into the batch.
    const bool lockCase = !connection.holdsRowLock(caseLock);
    const bool lockApplicant = !connection.holdsRowLock(applicantLock);
    std::vector<db::Statement> flight;
    if (lockCase) flight.push_back(lockCaseStatement(connection, caseId));
    if (lockApplicant) flight.push_back(lockApplicantStatement(connection, caseId, applicantId));
    // The batch order is the case lock, then the applicant lock, then the caller's reads.
    flight.insert(flight.end(), reads.begin(), reads.end());
    std::vector<db::Recordset> rows = connection.queryAll(flight);
    std::size_t next = 0;
    if (lockCase) {
        // The whole batch has already run; a missing case returns none without recording the
        // applicant's lock.
        if (rows.at(next++).isEmpty()) return std::nullopt;
        connection.heldRowLock(caseLock);
    }
    if (lockApplicant) {
        if (rows.at(next++).isEmpty()) return std::nullopt;
        connection.heldRowLock(applicantLock);
    }
    // With neither lock held, results 0 and 1 are the locks and are removed, so the caller's reads
    // start at index 0.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(next));
    return rows;
}

db::Statement LockApplicantsStatement(db::Connection& connection, qint64 caseId, const QList<qint64>& applicantIds) {
    QStringList marks;
    QVariantList params = {caseId};
    for (const qint64 id : applicantIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    // An empty list becomes "IN (NULL)", which keeps the SQL valid and matches no row.
    if (marks.isEmpty()) marks << QStringLiteral("NULL");
    return {QStringLiteral("SELECT ApplicantID FROM Applicant WHERE CaseID = ? AND ApplicantID IN (%1) ORDER BY ApplicantID")
                    .arg(marks.join(QStringLiteral(", "))) +
                forUpdate(connection),
            params};
}

void TookApplicantLocks(db::Connection& connection, qint64 caseId, const db::Recordset& found) {
    for (qsizetype row = 0; row < found.recordCount(); ++row) {
        // Only applicants the lock query returned are recorded; listed ids not stored with the
        // case stay unlocked.
        connection.heldRowLock(applicantRow(caseId, found.at(row, 0).toLongLong()));
    }
}

// Called with the case's name, the prefix of every applicant lock name under that case.
void ForgetCaseLocks(db::Connection& connection, qint64 caseId) { connection.forgetRowLocks(caseRow(caseId)); }

}  // namespace vantrel::data
