#pragma once

#include <QString>
#include <optional>

#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The benefit rows (CedingCaseBenefit) of the current case.

// Results of CheckTotalReinsuranceAmount.
enum TotalReinsuranceCheck { kTotalCorrect = 0, kTotalMissing = 1, kTotalAboveFaceAmount = 2 };

// RateText is the rating combo's text ("12 : Table B"); "" for no rating.
bool SaveBenefit(qint64 ApplicantID, int BenefitRefID, const QString& RateText, db::Currency ReinsuranceAmt,
                 const QString& UserDefText, double UserDefNumber, const QString& InternalComments);
// The same with the rating as the Rate row's key, so rates sharing a factor stay apart; none keeps
// the rating a row has.
bool SaveBenefitWithRateID(qint64 ApplicantID, int BenefitRefID, std::optional<qint64> RateID,
                           db::Currency ReinsuranceAmt, const QString& UserDefText, double UserDefNumber,
                           const QString& InternalComments);
int CheckTotalReinsuranceAmount(qint64 ApplicantID);
// Removes the benefit row with its requests, responses and placed rows, in one change.
void DeleteApplicantBenefit(qint64 ApplicantID, int BenefitRefID);
bool ApplicantHasEveryBenefit(qint64 ApplicantID);
// The new CedingCaseBenefitID; -1 on failure. A CedingCoRateID of 0 stores none.
qint64 InsertBenefitRow(qint64 ApplicantID, int BenefitRefID, qint64 CedingCoRateID, db::Currency ReinsuranceAmt,
                        const QString& UserDefText, qint64 UserDefNumber);
bool UpdateBenefitUserDefFields(const QString& UserDefText, const QString& UserDefNumber, qint64 ApplicantID);
void DeleteBenefitRow(qint64 CedingCaseBenefitID);
bool CaseHasBenefits();

db::Recordset GetApplicantBenefits(qint64 ApplicantID);
db::Recordset GetApplicantBenefitAmounts(qint64 ApplicantID);
db::Recordset GetCaseBenefitAmounts();
db::Recordset GetCaseBenefitIDs();
// In the order the rows were written (by CedingCaseBenefitID).
db::Recordset GetCaseRateIDs();
db::Recordset GetPlacedAmounts(qint64 CedingCaseBenefitID);

}  // namespace vantrel::data
