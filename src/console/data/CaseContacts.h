#pragma once

#include "console/data/CaseState.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The reinsurer contacts that the product plans of the case's applicants tick by default:
// one ContactID row per applicant whose plan lists the contact, applicants in key order.
db::Recordset GetCasePlanContacts(const CaseState& Case);

}  // namespace vantrel::data
