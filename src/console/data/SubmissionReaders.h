#pragma once

#include <QHash>

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The readers the Cases documents and the TXLifeRequests are built from.
db::Recordset GetCaseForRequest(const QString& RequestID);
db::Recordset GetCaseForContact(const QString& CaseID, const QString& ContactID);
// GetCaseForContact of every contact of the case's requests, as one statement (rows by contact).
db::Statement CaseForEveryContactStatement(const QString& CaseID);
// The rows of a record set by the value of a key column, each key's rows in their order.
QHash<qint64, db::Recordset> RowsByKey(const db::Recordset& rows, const QString& keyColumn);
db::Recordset GetRequestForSending(const QString& RequestID);
db::Recordset GetCaseApplicants(const QString& CaseID);
db::Recordset GetCaseCedingContactIDs(qint64 CaseID);
db::Recordset GetCedingContactByID(qint64 CedingContactID);
db::Recordset GetApplicantBenefitsWithNames(const QString& ApplicantID);
db::Recordset GetSendableCaseImages(qint64 CaseID);
// Whether any document is attached to the case, to be sent or kept back.
bool CaseHasImages(qint64 CaseID);
db::Recordset GetRequestReinsurerContact(const QString& RequestID);
db::Recordset GetCaseCedingCompany(const QString& CaseID);
// GetRequestForSending and GetRequestReinsurerContact for every request of a case at once, each row
// with its RequestID, for a submission of the whole case.
db::Recordset GetCaseRequestsForSending(qint64 CaseID);
db::Recordset GetCaseRequestReinsurerContacts(qint64 CaseID);

}  // namespace vantrel::data
