#include "console/data/CaseContacts.h"

#include "console/data/Database.h"
#include "console/data/Keys.h"

namespace vantrel::data {

db::Recordset GetCasePlanContacts(const CaseState& Case) {
    return OpenRecordset(QStringLiteral("SELECT PC.ContactID FROM PlanContacts PC "
                                        "INNER JOIN Applicant A ON A.ProductPlan = PC.PlanID "
                                        "WHERE A.CaseID = ? ORDER BY A.ApplicantID, PC.ContactID"),
                         {CaseKey(Case)});
}

}  // namespace vantrel::data
