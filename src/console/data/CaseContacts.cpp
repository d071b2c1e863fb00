/*
 * Builds the reads a case needs for its plan contacts, its ceding company and its administrator or
 * underwriter contact. Each comes as a Statement paired with a Get that opens it, so a caller can
 * send it alone or batch it with others. The case's own row is looked up inside a subquery, so
 * each read is one round trip.
 */
#include "console/data/CaseContacts.h"

#include "console/data/Database.h"
#include "console/data/Keys.h"

namespace vantrel::data {

db::Statement CasePlanContactsRead(const CaseState& Case) {
    // Plans are matched by the applicant's ProductPlan, so a contact listed on two applicants'
    // plans comes back twice.
    return {QStringLiteral("SELECT PC.ContactID FROM PlanContacts PC "
                           "INNER JOIN Applicant A ON A.ProductPlan = PC.PlanID "
                           "WHERE A.CaseID = ? ORDER BY A.ApplicantID, PC.ContactID"),
            {CaseKey(Case)}};
}

db::Recordset GetCasePlanContacts(const CaseState& Case) { return OpenRecordset(CasePlanContactsRead(Case)); }

db::Statement CaseCedingCompanyRead(const CaseState& Case) {
    return {QStringLiteral("SELECT * FROM CedingCompany WHERE CedingCompanyID = "
                           "(SELECT CedingCompanyID FROM CedingCase WHERE CaseID = ?)"),
            {CaseKey(Case)}};
}

db::Recordset GetCaseCedingCompany(const CaseState& Case) { return OpenRecordset(CaseCedingCompanyRead(Case)); }

db::Statement CaseCedingContactNameRead(const CaseState& Case, CaseContactRole Role) {
    // Underwriter selects CedingUWContactID.
    const QString column =
        Role == CaseContactRole::Administrator ? QStringLiteral("CedingAdminContactID") : QStringLiteral("CedingUWContactID");
    // The column name always comes from one of two fixed literals, so only the case key is bound
    // as a value.
    return {QStringLiteral("SELECT FirstName, LastName, CedingContactID FROM CedingContact WHERE CedingContactID = "
                           "(SELECT %1 FROM CedingCase WHERE CaseID = ?)")
                .arg(column),
            {CaseKey(Case)}};
}

db::Recordset GetCaseCedingContactName(const CaseState& Case, CaseContactRole Role) {
    return OpenRecordset(CaseCedingContactNameRead(Case, Role));
}

}  // namespace vantrel::data
