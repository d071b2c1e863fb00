/*
 * Reads and writes the CedingCompany table and moves contacts and cases between companies, each
 * statement with bound parameters through the mdlDatabase helpers. Deleting only clears Active, so
 * the rows remain for the contacts and cases that point at them. SaveCedingCompany wraps the
 * active test and the update or insert in one transaction.
 */
#include "admin/data/CedingCompanies.h"

#include "admin/data/mdlDatabase.h"
#include "shared/Schema.h"

namespace vantrel::admin::data {

namespace {
// The order matches the column lists of both the UPDATE and the INSERT below; UpdateCedingCompany
// appends the key for its WHERE.
QVariantList values(const CedingCompanyFields& f) {
    return {f.Name, f.Address1, f.Address2, f.City, f.State, f.Zipcode, f.MIBNumber, f.ID, f.ReportEmailAddress};
}
}  // namespace

db::Recordset GetActiveCedingCompanies() {
    return OpenRecordset(kActiveCedingCompaniesRead);
}

// Returns only the active companies, the same set as GetActiveCedingCompanies.
db::Recordset GetAllCedingCompanies() { return GetActiveCedingCompanies(); }

db::Recordset GetCedingCompanyByID(qint64 companyId) {
    return OpenRecordset(QStringLiteral("SELECT * FROM CedingCompany WHERE CedingCompanyID = ?"), {companyId});
}

db::Recordset GetContactsByDefaultCompany(qint64 companyId) {
    return OpenRecordset(QStringLiteral("SELECT * FROM CedingContact WHERE DefaultCedingCompanyID = ? ORDER BY CedingContactID"),
                         {companyId});
}

db::Recordset GetOtherCedingCompanies(qint64 companyId) {
    return OpenRecordset(QStringLiteral("SELECT * FROM CedingCompany WHERE CedingCompanyID <> ? AND Active = 1 "
                                        "ORDER BY Name, CedingCompanyID"),
                         {companyId});
}

// A soft delete: the row and its references remain, and it only drops out of the active lists.
void DeleteCedingCompany(qint64 companyId) {
    ExecuteSQL(QStringLiteral("UPDATE CedingCompany SET Active = 0 WHERE CedingCompanyID = ?"), {companyId});
}

void UpdateCedingCompany(qint64 companyId, const CedingCompanyFields& fields) {
    QVariantList params = values(fields);
    params << companyId;
    ExecuteSQL(QStringLiteral("UPDATE CedingCompany SET Name = ?, Address1 = ?, Address2 = ?, City = ?, State = ?, "
                              "Zipcode = ?, MIBNumber = ?, ID = ?, ReportEmailAddress = ? WHERE CedingCompanyID = ?"),
               params);
}

qint64 InsertCedingCompany(const CedingCompanyFields& fields) {
    return InsertAndGetKey(QStringLiteral("INSERT INTO CedingCompany (Name, Address1, Address2, City, State, Zipcode, "
                                          "MIBNumber, ID, ReportEmailAddress, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                           values(fields), QStringLiteral("CedingCompanyID"));
}

CompanySaved SaveCedingCompany(qint64 companyId, const CedingCompanyFields& fields) {
    return InTransaction([&] {
        // A key of 0 or less skips the query and counts as new; for example, companyId 0 inserts
        // at once.
        const bool active =
            companyId > 0 &&
            !OpenRecordset(QStringLiteral("SELECT CedingCompanyID FROM CedingCompany WHERE CedingCompanyID = ? AND Active = 1"),
                           {companyId})
                 .isEmpty();
        if (active) {
            UpdateCedingCompany(companyId, fields);
            return CompanySaved{companyId, false};
        }
        // A new company, or one deactivated meanwhile: the typed values become a new company.
        return CompanySaved{InsertCedingCompany(fields), true};
    });
}

void ReassignContactCompany(qint64 oldCompanyId, qint64 newCompanyId, qint64 contactId) {
    // The test on the old company leaves the contact untouched when its default has already
    // changed, so the call then writes nothing.
    ExecuteSQL(QStringLiteral("UPDATE CedingContact SET DefaultCedingCompanyID = ? "
                              "WHERE CedingContactID = ? AND DefaultCedingCompanyID = ?"),
               {newCompanyId, contactId, oldCompanyId});
}

void ReassignContactCases(qint64 oldCompanyId, qint64 newCompanyId, const QString& userType, qint64 contactId) {
    QString column;
    // Only the two roles with a case column move cases; any other user type returns before
    // writing.
    if (userType == schema::access::kUserTypeAdministrator) {
        column = QStringLiteral("CedingAdminContactID");
    } else if (userType == schema::access::kUserTypeUnderwriter) {
        column = QStringLiteral("CedingUWContactID");
    } else {
        return;
    }
    // Only one of two fixed column names is ever put into the text; the three values stay bound.
    ExecuteSQL(QStringLiteral("UPDATE CedingCase SET CedingCompanyID = ? WHERE CedingCompanyID = ? AND %1 = ?").arg(column),
               {newCompanyId, oldCompanyId, contactId});
}

}  // namespace vantrel::admin::data
