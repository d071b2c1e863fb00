#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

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

// Inserts an applicant of the current case and makes it the current applicant.
int InsertApplicant(const ApplicantFields& applicant);
bool UpdateApplicant(qint64 ApplicantID, const ApplicantFields& applicant);
bool AddCurrentApplicantImpairment(const QString& Description);
bool DeleteCurrentApplicantImpairments();
// The primary applicant of the current case; -1 when it has none.
qint64 GetPrimaryApplicantID();

// Search results: Surname, FirstName, MiddleName, DOB, CaseID, ApplicationID.
db::Recordset FindCasesByApplicationNumber(const QString& Prefix);
// The beginning matched literally: "%", "_" and "\\" typed are characters.
QString LiteralPrefixPattern(const QString& Prefix);
// The statements of the two prefix searches and their values.
QString FindCasesByApplicationNumberStatement();
QVariantList FindCasesByApplicationNumberParameters(const QString& Prefix);
QString FindCasesBySurnameStatement();
QVariantList FindCasesBySurnameParameters(const QString& Prefix);
// The primary applicants of the cases whose CaseID the given record set holds; leaves it at its end.
db::Recordset FindCasesByCaseIDs(db::Recordset& CaseIDs);
db::Recordset FindCasesBySurname(const QString& Prefix);

db::Recordset GetCurrentApplicant();
db::Recordset GetCurrentApplicantName();
db::Recordset GetApplicantName(qint64 ApplicantID);
db::Recordset GetCaseApplicantIDs();
db::Recordset GetCurrentApplicantImpairments();

}  // namespace vantrel::data
