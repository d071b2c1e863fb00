/*
 * Gives applicants of a case their missing base benefit rows and gathers what leaving the
 * Applicant tab unedited needs to read. AddMissingBaseBenefits takes the case's lock, then sends
 * the applicants' locks and the read of existing base rows together, and queues one insert per
 * stored applicant still lacking a base row. ReadUneditedLeave sends three reads in one batch and
 * turns them into the UneditedLeaveRows it returns.
 */
#include "console/data/BaseBenefits.h"

#include "console/data/Applicants.h"
#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"

#include <QSet>
#include <vector>

namespace vantrel::data {

namespace {
// The BenefitRefID used both to find existing base rows and to write new ones.
constexpr int kBaseBenefit = 4;
}  // namespace

int AddMissingBaseBenefits(const CaseState& Case, const QList<qint64>& ApplicantIDs, db::Currency ReinsuranceAmt) {
    const qint64 caseId = CaseKey(Case);
    int added = 0;
    // When the case's row is gone, the lambda returns at once, so nothing is written and added
    // stays 0.
    InTransaction([&] {
        // Two programs leaving the tab at once take turns: the second finds the first's rows.
        if (!LockCase(dbConn(), caseId)) return;
        // The applicants locked and their base rows read in one go, whatever their number.
        const std::vector<db::Recordset> read = OpenRecordsets(
            {LockApplicantsStatement(dbConn(), caseId, ApplicantIDs),
             {QStringLiteral("SELECT DISTINCT ApplicantID FROM CedingCaseBenefit WHERE CaseID = ? AND BenefitRefID = ?"),
              {caseId, kBaseBenefit}}});
        // Records each applicant row the batch found and locked, so later lock calls for them in
        // this transaction send nothing.
        TookApplicantLocks(dbConn(), caseId, read[0]);
        QSet<qint64> there, withBase;
        for (qsizetype row = 0; row < read[0].recordCount(); ++row) there.insert(read[0].at(row, 0).toLongLong());
        for (qsizetype row = 0; row < read[1].recordCount(); ++row) withBase.insert(read[1].at(row, 0).toLongLong());
        for (const qint64 applicantId : ApplicantIDs) {
            // Applicants not stored with this case are skipped, as are those that already have a
            // base row.
            if (!there.contains(applicantId) || withBase.contains(applicantId)) continue;
            ExecuteSQLLater(QStringLiteral("INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt) "
                                           "VALUES (?, ?, ?, ?)"),
                            {caseId, applicantId, kBaseBenefit, QVariant::fromValue(ReinsuranceAmt)});
            // Marking the applicant as covered makes a repeated id add one row: a list {7, 7}
            // without a base row gives one insert and added 1.
            withBase.insert(applicantId);
            ++added;
        }
    });
    return added;
}

UneditedLeaveRows ReadUneditedLeave(const CaseState& Case, qint64 ApplicantID, const QList<qint64>& ApplicantIDs) {
    const std::vector<db::Recordset> read = OpenRecordsets(
        {ApplicantOfCaseStoredStatement(Case, ApplicantID),
         {QStringLiteral("SELECT a.ApplicantID FROM Applicant a WHERE a.CaseID = ? AND NOT EXISTS (SELECT 1 FROM "
                         "CedingCaseBenefit b WHERE b.CaseID = a.CaseID AND b.ApplicantID = a.ApplicantID AND b.BenefitRefID = ?)"),
          {CaseKey(Case), kBaseBenefit}},
         {kPlansList, {}}});
    bool missing = false;
    // Only the case's applicants without a base row are read, so a listed applicant that is not
    // stored never counts as missing; the loop stops at the first match.
    for (qsizetype row = 0; row < read[1].recordCount() && !missing; ++row) missing = ApplicantIDs.contains(read[1].at(row, 0).toLongLong());
    // A non-empty first read means the applicant is still stored with its case; the Plans rows are
    // passed on unchanged.
    return {!read[0].isEmpty(), missing, read[2]};
}

}  // namespace vantrel::data
