#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "console/data/CaseState.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The values of one applicant as the Applicant tab saves them.
struct ApplicantFields {
    QString FirstName;
    QString MiddleName;
    QString Surname;
    QString NationalIdentifier;
    QDate DOB;
    QString BirthCountryCode;
    QString BirthStateCode;
    QString ResidenceCountryCode;
    QString ResidenceStateCode;
    QString Occupation;
    QString UserDefText;
    int Gender = 1;
    int SmokeFlag = 0;
    int PrimaryFlag = 1;
    QString PlanName;
};

// Results of InsertApplicant.
enum InsertApplicantResult { kApplicantInserted = 0, kApplicantNotInserted = 1, kApplicantDuplicate = 2 };

// Inserts an applicant of the case and makes it the case's current applicant.
int InsertApplicant(CaseState& Case, const ApplicantFields& applicant);
// Whether the case and its applicant are both still stored.
bool ApplicantOfCaseStored(const CaseState& Case, qint64 ApplicantID);
bool UpdateApplicant(const CaseState& Case, qint64 ApplicantID, const ApplicantFields& applicant);
// The statements of an applicant's save, to be sent with others: the applicant's row (of a plan
// already found), the lookup of a plan by name, and its impairments removed and written again, each
// the first of its description, in the order given (sql empty for none).
db::Statement ApplicantUpdate(const CaseState& Case, qint64 ApplicantID, const ApplicantFields& applicant, qint64 PlanID);
db::Statement PlanIdOf(const QString& PlanName);
db::Statement ImpairmentsDelete(qint64 ApplicantID);
db::Statement ImpairmentsInsert(qint64 ApplicantID, const QStringList& Descriptions);
// The impairments of the case's current applicant.
bool AddCurrentApplicantImpairment(const CaseState& Case, const QString& Description);
// False when the rows could not be removed, the engine's primary message then in *cause.
bool DeleteCurrentApplicantImpairments(const CaseState& Case, QString* cause = nullptr);
// The primary applicant of the case; -1 when it has none.
qint64 GetPrimaryApplicantID(const CaseState& Case);

// Search results: Surname, FirstName, MiddleName, DOB, CaseID, ApplicationID.
db::Recordset FindCasesByApplicationNumber(const QString& Prefix);
// The statements of the two prefix searches and their values.
QString FindCasesByApplicationNumberStatement(const QString& Prefix);
QVariantList FindCasesByApplicationNumberParameters(const QString& Prefix);
QString FindCasesBySurnameStatement(const QString& Prefix);
QVariantList FindCasesBySurnameParameters(const QString& Prefix);
// The primary applicants of the cases whose CaseID the given record set holds; leaves it at its end.
db::Recordset FindCasesByCaseIDs(db::Recordset& CaseIDs);
db::Recordset FindCasesBySurname(const QString& Prefix);

db::Recordset GetCurrentApplicant(const CaseState& Case);
db::Recordset GetCurrentApplicantName(const CaseState& Case);
db::Recordset GetApplicantName(qint64 ApplicantID);
// The statement GetApplicantName sends.
db::Statement ApplicantNameRead(qint64 ApplicantID);
db::Recordset GetCaseApplicantIDs(const CaseState& Case);
db::Recordset GetCurrentApplicantImpairments(const CaseState& Case);

}  // namespace vantrel::data
