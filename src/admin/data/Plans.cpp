/*
 * Reads and writes product plans and their default reinsurer contacts through the shared helpers
 * OpenRecordset, ExecuteSQL and InTransaction; errors are not caught here and reach the caller.
 * The read functions each run a single statement. SavePlan and DeletePlan take the plans' rule
 * lock as the first step of their transaction, so their reads and writes of Plans run while other
 * savers and deleters wait. SavePlanContacts replaces a plan's contact rows in one transaction.
 */
#include "admin/data/Plans.h"

#include "admin/data/mdlDatabase.h"
#include "shared/RuleLock.h"

namespace vantrel::admin::data {

db::Recordset GetPlanNames() { return OpenRecordset(kPlanNamesRead); }

db::Recordset GetActiveReinsurerContacts() {
    return OpenRecordset(QStringLiteral("SELECT ReinsurerContactID, FirstName, LastName FROM ReinsurerContact "
                                        "WHERE Active = 1 ORDER BY ReinsurerContactID"));
}

std::optional<PlanRow> FindPlanByName(const QString& planName) {
    const db::Recordset rs =
        OpenRecordset(QStringLiteral("SELECT PlanID, PlanDefault FROM Plans WHERE PlanName = ? ORDER BY PlanID"), {planName});
    // No row means no plan of that name; otherwise the ORDER BY makes the lowest PlanID the one
    // returned.
    if (rs.isEmpty()) return std::nullopt;
    return PlanRow{rs.value("PlanID").toLongLong(), rs.value("PlanDefault").toInt()};
}

db::Recordset GetPlanContacts(qint64 planId) {
    return OpenRecordset(QStringLiteral("SELECT ContactID FROM PlanContacts WHERE PlanID = ?"), {planId});
}

// Excluding planId lets a plan keep its own name on save; with 0 every plan with a nonzero key
// counts.
bool PlanNameTaken(const QString& planName, qint64 planId) {
    return !OpenRecordset(QStringLiteral("SELECT PlanID FROM Plans WHERE PlanName = ? AND PlanID <> ?"), {planName, planId})
                .isEmpty();
}

void LockPlans() { shared::LockRule(dbConn(), shared::Rule::Plans); }

qint64 SavePlan(qint64 planId, const QString& planName, bool planDefault) {
    return InTransaction([&] {
        LockPlans();
        // This clears the flag on every plan, the saved one included, and the statements below set
        // it again. Example: plan 1 is default and plan 2 is saved as default; both become 0, then
        // plan 2 becomes 1.
        if (planDefault) ExecuteSQL(QStringLiteral("UPDATE Plans SET PlanDefault = 0"));
        const int flag = planDefault ? 1 : 0;
        if (planId > 0) {
            ExecuteSQL(QStringLiteral("UPDATE Plans SET PlanDefault = ?, PlanName = ? WHERE PlanID = ?"), {flag, planName, planId});
            return planId;
        }
        // Any planId of 0 or less inserts; the new key comes back from InsertAndGetKey for the
        // PlanID column.
        return InsertAndGetKey(QStringLiteral("INSERT INTO Plans (PlanName, PlanDefault) VALUES (?, ?)"), {planName, flag},
                               QStringLiteral("PlanID"));
    });
}

void SavePlanContacts(qint64 planId, const QVector<qint64>& contactIds) {
    InTransaction([&] {
        // Old rows go first, so an empty contactIds leaves the plan with no default contacts.
        ExecuteSQL(QStringLiteral("DELETE FROM PlanContacts WHERE PlanID = ?"), {planId});
        for (const qint64 contactId : contactIds) {
            ExecuteSQL(QStringLiteral("INSERT INTO PlanContacts (PlanID, ContactID) VALUES (?, ?)"), {planId, contactId});
        }
    });
}

bool DeletePlan(qint64 planId) {
    return InTransaction([&] {
        LockPlans();
        // The count is taken under the lock. With one plan or none it returns before any write.
        if (OpenRecordset(QStringLiteral("SELECT PlanID FROM Plans")).recordCount() <= 1) return false;
        ExecuteSQL(QStringLiteral("DELETE FROM PlanContacts WHERE PlanID = ?"), {planId});
        // Applicants keep no key to the deleted plan.
        ExecuteSQL(QStringLiteral("UPDATE Applicant SET ProductPlan = NULL WHERE ProductPlan = ?"), {planId});
        ExecuteSQL(QStringLiteral("DELETE FROM Plans WHERE PlanID = ?"), {planId});
        // This runs only when the deleted plan was the default. Example: plans 3 (default), 5 and
        // 9; deleting 3 makes 5 the default.
        if (OpenRecordset(QStringLiteral("SELECT PlanID FROM Plans WHERE PlanDefault = 1")).isEmpty()) {
            ExecuteSQL(QStringLiteral("UPDATE Plans SET PlanDefault = 1 WHERE PlanID = (SELECT MIN(PlanID) FROM Plans)"));
        }
        return true;
    });
}

}  // namespace vantrel::admin::data
