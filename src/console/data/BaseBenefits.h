#pragma once

#include <QList>

#include "console/data/CaseState.h"
#include "platform/db/Currency.h"

namespace vantrel::data {

// Gives each applicant of the list that has no base benefit row (BenefitRefID 4) in the current
// case one, of the given amount, in list order and in one change. Returns how many were added;
// a failure throws vantrel::Error and adds none.
int AddMissingBaseBenefits(const CaseState& Case, const QList<qint64>& ApplicantIDs, db::Currency ReinsuranceAmt);

}  // namespace vantrel::data
