#pragma once

#include "console/data/CaseState.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The reinsurer contacts that the product plans of the case's applicants tick by default:
// one ContactID row per applicant whose plan lists the contact, applicants in key order.
db::Recordset GetCasePlanContacts(const CaseState& Case);
db::Statement CasePlanContactsRead(const CaseState& Case);

// The CedingCompany row the case names, found by the case's CedingCompanyID in the same read.
db::Recordset GetCaseCedingCompany(const CaseState& Case);
db::Statement CaseCedingCompanyRead(const CaseState& Case);

// The ceding contact the case names as its administrator or its underwriter, found in the same
// read: FirstName, LastName and CedingContactID, as GetCedingContactName gives them.
enum class CaseContactRole { Administrator, Underwriter };
db::Recordset GetCaseCedingContactName(const CaseState& Case, CaseContactRole Role);
db::Statement CaseCedingContactNameRead(const CaseState& Case, CaseContactRole Role);

}  // namespace vantrel::data
