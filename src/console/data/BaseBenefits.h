#pragma once

#include <QList>

#include "console/data/CaseState.h"
#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// Gives each applicant of the list that has no base benefit row (BenefitRefID 4) in the current
// case one, of the given amount, in list order and in one change. Returns how many were added;
// a failure throws vantrel::Error and adds none.
int AddMissingBaseBenefits(const CaseState& Case, const QList<qint64>& ApplicantIDs, db::Currency ReinsuranceAmt);

// What leaving the Applicant tab unedited reads, in one go and outside any transaction: whether
// the applicant shown is still stored with its case, whether an applicant of the list stored with
// the case lacks its base benefit (AddMissingBaseBenefits then has some to add), and the Plans list
// the tab is cleared with.
struct UneditedLeaveRows {
    bool applicantStored = false;
    bool baseBenefitMissing = false;
    db::Recordset plans;
};
UneditedLeaveRows ReadUneditedLeave(const CaseState& Case, qint64 ApplicantID, const QList<qint64>& ApplicantIDs);

}  // namespace vantrel::data
