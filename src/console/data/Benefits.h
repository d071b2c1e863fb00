#pragma once

#include <QSet>
#include <QString>
#include <optional>

#include "console/data/CaseState.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The benefit rows (CedingCaseBenefit) of a case.

// Results of CheckTotalReinsuranceAmount.
enum TotalReinsuranceCheck { kTotalCorrect = 0, kTotalMissing = 1, kTotalAboveFaceAmount = 2 };

// RateText is the rating combo's text ("12 : Table B"); "" for no rating.
bool SaveBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, const QString& RateText, db::Currency ReinsuranceAmt,
                 const QString& UserDefText, double UserDefNumber, const QString& InternalComments);
// The same with the rating as the Rate row's key, so rates sharing a factor stay apart; none keeps
// the rating a row has.
bool SaveBenefitWithRateID(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, std::optional<qint64> RateID,
                           db::Currency ReinsuranceAmt, const QString& UserDefText, double UserDefNumber,
                           const QString& InternalComments);
// One row of SaveBenefitsWithRateID.
struct BenefitAmount {
    int BenefitRefID;
    db::Currency ReinsuranceAmt;
    double UserDefNumber;
};
// Inside a save's transaction: locks the case and the applicant and reads the BenefitRefIDs the
// applicant has stored, in one flight; none when the case or the applicant is gone.
std::optional<QSet<int>> LockApplicantBenefits(const CaseState& Case, qint64 ApplicantID);
// The same for several benefits of the applicant at once, in a few statements whatever their number;
// Stored: the BenefitRefIDs LockApplicantBenefits read in the same transaction.
bool SaveBenefitsWithRateID(const CaseState& Case, qint64 ApplicantID, const QList<BenefitAmount>& Rows, std::optional<qint64> RateID,
                            const QString& UserDefText, const QString& InternalComments, const QSet<int>& Stored);
int CheckTotalReinsuranceAmount(const CaseState& Case, qint64 ApplicantID);
// The statement CheckTotalReinsuranceAmount sends.
db::Statement TotalReinsuranceCheckRead(const CaseState& Case, qint64 ApplicantID);
// Removes the benefit row with its requests, responses and placed rows, in one change.
void DeleteApplicantBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID);
bool ApplicantHasEveryBenefit(const CaseState& Case, qint64 ApplicantID);
// The new CedingCaseBenefitID; -1 on failure. A CedingCoRateID of 0 stores none.
qint64 InsertBenefitRow(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, qint64 CedingCoRateID, db::Currency ReinsuranceAmt,
                        const QString& UserDefText, qint64 UserDefNumber);
bool UpdateBenefitUserDefFields(const CaseState& Case, const QString& UserDefText, const QString& UserDefNumber, qint64 ApplicantID);
void DeleteBenefitRow(qint64 CedingCaseBenefitID);
bool CaseHasBenefits(const CaseState& Case);
db::Statement CaseHasBenefitsRead(const CaseState& Case);

db::Recordset GetApplicantBenefits(const CaseState& Case, qint64 ApplicantID);
db::Statement ApplicantBenefitsRead(const CaseState& Case, qint64 ApplicantID);
db::Recordset GetApplicantBenefitAmounts(const CaseState& Case, qint64 ApplicantID);
db::Recordset GetCaseBenefitAmounts(const CaseState& Case);
db::Recordset GetCaseBenefitIDs(const CaseState& Case);
// In the order the rows were written (by CedingCaseBenefitID).
db::Recordset GetCaseRateIDs(const CaseState& Case);
db::Recordset GetPlacedAmounts(qint64 CedingCaseBenefitID);
// Each benefit of the case with each of its placed amounts, a row per placed row (a benefit without
// one has a row whose PlacedReinsuranceAmt is Null), ordered by benefit.
db::Recordset GetCasePlacedAmounts(const CaseState& Case);
db::Statement CasePlacedAmountsStatement(qint64 CaseID);

}  // namespace vantrel::data
