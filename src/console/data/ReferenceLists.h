#pragma once

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shared/StateLists.h"

namespace vantrel::data {

// The lists of the case window. "Database order" is the order of the table's key.
db::Recordset GetCedingStatusNames();
db::Recordset GetCedingStatusName(int CedingStatusCode);
// Each ...Read is the statement its Get sends, for a caller that sends it with others.
db::Recordset GetActiveCedingCompanyNames();
db::Statement ActiveCedingCompanyNamesRead();
db::Recordset GetCedingCompanyByID(qint64 CedingCompanyID);
db::Recordset GetActiveAdministrators();
db::Statement ActiveAdministratorsRead();
db::Recordset GetActiveUnderwriters();
db::Statement ActiveUnderwritersRead();
db::Recordset GetCedingContactName(qint64 CedingContactID);
db::Recordset GetCedingContactDefaults(qint64 CedingContactID);
db::Statement CedingContactDefaultsRead(qint64 CedingContactID);
// The CedingCompany row of the contact's DefaultCedingCompanyID, in the same read.
db::Recordset GetDefaultCedingCompany(qint64 CedingContactID);
db::Statement DefaultCedingCompanyRead(qint64 CedingContactID);
db::Recordset GetActiveReinsurerContacts();
db::Statement ActiveReinsurerContactsRead();
// Every reinsurer, ordered by ReinsurerID: a case's BestOffer is a position in this order.
db::Recordset GetReinsurerNames();
db::Recordset GetRateTable();
extern const QString kRateTable;  // its statement
db::Recordset GetRateByID(qint64 RateID);
db::Recordset GetPlans();
db::Statement PlansRead();
db::Recordset GetImpairmentDescriptions();
// The PlanName of one plan: no row when the key names none.
db::Recordset GetPlanName(qint64 PlanID);
// The state and country rows are read as every program reads them.
using shared::GetCountries;
using shared::GetStates;
// The caption label arrays ("lblApplicant", ...) of the window that asks for the Labels table's
// captions.
class CaptionLabels {
public:
    virtual ~CaptionLabels() = default;
    // False when the array has no such element.
    virtual bool hasLabel(const QString& array, int index) const = 0;
    virtual QString labelCaption(const QString& array, int index) const = 0;
    virtual void setLabelCaption(const QString& array, int index, const QString& caption) = 0;
};
// Puts the captions of the Labels table on the label arrays it is handed.
void ApplyCustomLabels(CaptionLabels& Labels);

}  // namespace vantrel::data
