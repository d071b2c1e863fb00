#pragma once

#include "platform/db/Recordset.h"
#include "shared/StateLists.h"

namespace vantrel::data {

// The lists of the case window. "Database order" is the order of the table's key.
db::Recordset GetCedingStatusNames();
db::Recordset GetCedingStatusName(int CedingStatusCode);
db::Recordset GetActiveCedingCompanyNames();
db::Recordset GetCedingCompanyByID(qint64 CedingCompanyID);
db::Recordset GetActiveAdministrators();
db::Recordset GetActiveUnderwriters();
db::Recordset GetCedingContactName(qint64 CedingContactID);
db::Recordset GetCedingContactDefaults(qint64 CedingContactID);
db::Recordset GetActiveReinsurerContacts();
// Every reinsurer, ordered by ReinsurerID: a case's BestOffer is a position in this order.
db::Recordset GetReinsurerNames();
db::Recordset GetRateTable();
db::Recordset GetRateByID(qint64 RateID);
db::Recordset GetPlans();
db::Recordset GetImpairmentDescriptions();
// The PlanName of one plan: no row when the key names none.
db::Recordset GetPlanName(qint64 PlanID);
// The state and country rows are read as every program reads them.
using shared::GetCountries;
using shared::GetStates;
// Puts the captions of the Labels table on the case window's label arrays.
void ApplyCustomLabels();

}  // namespace vantrel::data
