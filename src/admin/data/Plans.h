#pragma once

#include <QString>
#include <QVector>
#include <optional>

#include "platform/db/Recordset.h"

namespace vantrel::admin::data {

// Product plans and their default reinsurer contacts. Errors reach the caller.

// PlanName of every plan, by name.
inline const QString kPlanNamesRead = QStringLiteral("SELECT PlanName FROM Plans ORDER BY PlanName, PlanID");
db::Recordset GetPlanNames();
// ReinsurerContactID, FirstName and LastName of the active reinsurer contacts, by key.
db::Recordset GetActiveReinsurerContacts();

struct PlanRow {
    qint64 PlanID = 0;
    int PlanDefault = 0;
};
// The first plan (by key) of that name, as the database compares names.
std::optional<PlanRow> FindPlanByName(const QString& planName);
// ContactID of the plan's default contacts.
db::Recordset GetPlanContacts(qint64 planId);
// True when a plan other than planId (0 for none) already has the name.
bool PlanNameTaken(const QString& planName, qint64 planId);

// The plans' lock, taken inside a transaction before its plans are read and written: saves and
// deletions of plans then take turns, so that no name is given twice, one plan stays default and
// one plan at least is left, with or without the names' unique index.
void LockPlans();
// Writes a plan: an existing one (planId > 0) or a new one (planId 0); ticking it default clears
// the flag on every other plan. Returns the plan's key, a new plan's from its insert.
qint64 SavePlan(qint64 planId, const QString& planName, bool planDefault);
// Replaces the plan's default contacts by these, in this order.
void SavePlanContacts(qint64 planId, const QVector<qint64>& contactIds);
// Deletes a plan with its default contacts, clears it from the applicants that had it, and makes
// the lowest plan the default when none is left. False, changing nothing, while only one plan
// (or none) exists. One transaction.
bool DeletePlan(qint64 planId);

}  // namespace vantrel::admin::data
