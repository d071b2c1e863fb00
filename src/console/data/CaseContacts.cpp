#include "console/data/CaseContacts.h"

#include "console/data/CaseWindowState.h"
#include "console/data/Database.h"

namespace vantrel::data {

db::Recordset GetCasePlanContacts() {
    return OpenRecordset(QStringLiteral("SELECT PC.ContactID FROM PlanContacts PC "
                                        "INNER JOIN Applicant A ON A.ProductPlan = PC.PlanID "
                                        "WHERE A.CaseID = ? ORDER BY A.ApplicantID, PC.ContactID"),
                         {CurrentCaseID()});
}

}  // namespace vantrel::data
