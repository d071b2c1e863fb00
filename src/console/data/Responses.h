#pragma once

#include <QString>

#include "console/data/CaseState.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The reads of the Response tab.

// Every benefit of the case paired with every (reinsurer, contact) that has a request in it.
bool GetCaseBenefitReinsurerList(const CaseState& Case, db::Recordset& rs);
// The responses to one benefit of one applicant, 21 columns, ordered by reinsurer.
bool GetResponsesForBenefit(db::Recordset& rs, const QString& ApplicantID, const QString& CaseID,
                            const QString& BenefitRefID);
// The statement of GetResponsesForBenefit for a connection string (a Jet string compares the flat
// extra codes through int()).
QString ResponsesForBenefitStatement(const QString& connectionString);
// "12 : Table B", the factor alone when the description is empty, "" when there is no such rate.
QString FormatRateText(const QString& RateID);
// 1 answered before, 0 not yet, 2 no such response or a failure.
int GetFirstResponseState(qint64 CaseID, qint64 RequestID);
db::Recordset GetFlatExtraCodes();
db::Recordset GetReinsurerStatuses();

}  // namespace vantrel::data
