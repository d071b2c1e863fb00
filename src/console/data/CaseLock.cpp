#include "console/data/CaseLock.h"

#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace vantrel::data {

namespace {

// An applicant's row is named under its case's, so that the case's deletion lets go of both.
QString caseRow(qint64 caseId) { return QStringLiteral("CedingCase %1/").arg(caseId); }
QString applicantRow(qint64 caseId, qint64 applicantId) {
    return caseRow(caseId) + QStringLiteral("Applicant %1").arg(applicantId);
}

// SQLite's open write transaction already keeps every other writer out.
QString forUpdate(const db::Connection& connection) {
    return connection.dialect() == db::Dialect::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
}

// A row found and locked once stays so until the transaction ends: a second lock in it would
// find and lock the same row again, so it is not sent.
bool found(db::Connection& connection, const QString& row, const QString& select, const QVariantList& params) {
    if (connection.holdsRowLock(row)) return true;
    const bool there = !connection.query(select + forUpdate(connection), params).isEmpty();
    if (there) connection.heldRowLock(row);
    return there;
}

const QString kCaseSelect = QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ?");

}  // namespace

bool LockCase(db::Connection& connection, qint64 caseId) {
    return found(connection, caseRow(caseId), kCaseSelect, {caseId});
}

db::Statement LockCaseStatement(db::Connection& connection, qint64 caseId) {
    return {kCaseSelect + forUpdate(connection), {caseId}};
}

bool TookCaseLock(db::Connection& connection, qint64 caseId, const db::Recordset& read) {
    if (read.isEmpty()) return false;
    connection.heldRowLock(caseRow(caseId));
    return true;
}

bool LockApplicant(db::Connection& connection, qint64 caseId, qint64 applicantId) {
    return found(connection, applicantRow(caseId, applicantId),
                 QStringLiteral("SELECT ApplicantID FROM Applicant WHERE ApplicantID = ? AND CaseID = ?"),
                 {applicantId, caseId});
}

db::Statement LockApplicantsStatement(db::Connection& connection, qint64 caseId, const QList<qint64>& applicantIds) {
    QStringList marks;
    QVariantList params = {caseId};
    for (const qint64 id : applicantIds) {
        marks << QStringLiteral("?");
        params << id;
    }
    if (marks.isEmpty()) marks << QStringLiteral("NULL");
    return {QStringLiteral("SELECT ApplicantID FROM Applicant WHERE CaseID = ? AND ApplicantID IN (%1) ORDER BY ApplicantID")
                    .arg(marks.join(QStringLiteral(", "))) +
                forUpdate(connection),
            params};
}

void TookApplicantLocks(db::Connection& connection, qint64 caseId, const db::Recordset& found) {
    for (qsizetype row = 0; row < found.recordCount(); ++row) {
        connection.heldRowLock(applicantRow(caseId, found.at(row, 0).toLongLong()));
    }
}

void ForgetCaseLocks(db::Connection& connection, qint64 caseId) { connection.forgetRowLocks(caseRow(caseId)); }

}  // namespace vantrel::data
