#include "console/data/CaseLock.h"

#include <QString>

#include "platform/db/Connection.h"

namespace vantrel::data {

namespace {

bool found(db::Connection& connection, const QString& select, const QVariantList& params) {
    const QString forUpdate = connection.dialect() == db::Dialect::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString();
    return !connection.query(select + forUpdate, params).isEmpty();
}

}  // namespace

bool LockCase(db::Connection& connection, qint64 caseId) {
    return found(connection, QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ?"), {caseId});
}

bool LockApplicant(db::Connection& connection, qint64 caseId, qint64 applicantId) {
    return found(connection, QStringLiteral("SELECT ApplicantID FROM Applicant WHERE ApplicantID = ? AND CaseID = ?"),
                 {applicantId, caseId});
}

}  // namespace vantrel::data
