#pragma once

#include <QString>
#include <QVector>

#include "platform/db/Recordset.h"

namespace vantrel::admin::data {

// The ceding companies and the moving of their contacts. Every function runs on the program's
// connection; errors reach the caller.

// The nine columns a company's edit frame writes, as saved (trimmed by the caller).
struct CedingCompanyFields {
    QString Name, Address1, Address2, City, State, Zipcode, MIBNumber, ID, ReportEmailAddress;
};

// Every column of the active companies, by name (ties by key).
inline const QString kActiveCedingCompaniesRead =
    QStringLiteral("SELECT * FROM CedingCompany WHERE Active = 1 ORDER BY Name, CedingCompanyID");
db::Recordset GetActiveCedingCompanies();
db::Recordset GetAllCedingCompanies();
db::Recordset GetCedingCompanyByID(qint64 companyId);
// Every contact whose default company it is, active or not, by key.
db::Recordset GetContactsByDefaultCompany(qint64 companyId);
// The active companies other than this one, by name.
db::Recordset GetOtherCedingCompanies(qint64 companyId);

void DeleteCedingCompany(qint64 companyId);
void UpdateCedingCompany(qint64 companyId, const CedingCompanyFields& fields);
// The new company's key.
qint64 InsertCedingCompany(const CedingCompanyFields& fields);

// The company's key when it is still active and updated; otherwise a new active company is
// inserted and its key returned. One transaction: the test and the write cannot be split.
struct CompanySaved {
    qint64 key;
    bool inserted;
};
CompanySaved SaveCedingCompany(qint64 companyId, const CedingCompanyFields& fields);

// Gives the contact the new default company, where the old one is still its default.
void ReassignContactCompany(qint64 oldCompanyId, qint64 newCompanyId, qint64 contactId);
// Moves the old company's cases the contact holds in its role to the new company; any other
// role moves none.
void ReassignContactCases(qint64 oldCompanyId, qint64 newCompanyId, const QString& userType, qint64 contactId);

}  // namespace vantrel::admin::data
