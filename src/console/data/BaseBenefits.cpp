#include "console/data/BaseBenefits.h"

#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"

namespace vantrel::data {

namespace {
constexpr int kBaseBenefit = 4;
}  // namespace

int AddMissingBaseBenefits(const CaseState& Case, const QList<qint64>& ApplicantIDs, db::Currency ReinsuranceAmt) {
    const qint64 caseId = CaseKey(Case);
    int added = 0;
    InTransaction([&] {
        // Two programs leaving the tab at once take turns: the second finds the first's rows.
        if (!LockCase(dbConn(), caseId)) return;
        for (const qint64 applicantId : ApplicantIDs) {
            if (!LockApplicant(dbConn(), caseId, applicantId)) continue;
            const bool hasBase =
                !OpenRecordset(QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit "
                                              "WHERE CaseID = ? AND ApplicantID = ? AND BenefitRefID = ?"),
                               {caseId, applicantId, kBaseBenefit})
                     .isEmpty();
            if (hasBase) continue;
            ExecuteSQL(QStringLiteral("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt) "
                                      "VALUES (?, ?, ?, ?)"),
                       {caseId, applicantId, kBaseBenefit, QVariant::fromValue(ReinsuranceAmt)});
            ++added;
        }
    });
    return added;
}

}  // namespace vantrel::data
