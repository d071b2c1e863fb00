/*
 * Reads and writes a case's benefit rows in CedingCaseBenefit, together with their placed, request
 * and response rows. Writes that could race run inside InTransaction after LockCase and
 * LockApplicant. Two saves of the same benefit are therefore serialised, and the second finds the
 * first's row and updates it; if either row is gone, nothing is written. A rating comes either as
 * combo text, resolved to a RateID through its factor, or as a RateID. When no rating is given, an
 * insert leaves CedingCoRateID null and an update leaves it as it was. Many reads come as a
 * Statement builder paired with a Get that opens it, so callers can batch the statements.
 */
#include "console/data/Benefits.h"

#include <QSet>
#include <optional>
#include <vector>

#include "console/data/CaseLock.h"
#include "console/data/Keys.h"
#include "console/data/Database.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// Benefits 4, 6 and 7: an applicant with this many rows has them all.
constexpr qsizetype kBenefitsPerApplicant = 3;

// The one row of (case, applicant, benefit).
const QString kBenefitRowOf = QStringLiteral(" WHERE CaseID = ? AND ApplicantID = ? AND BenefitRefID = ?");

// The RateID of a rating as its combo shows it ("50 : Table 2/B"), found by the factor before the
// colon; none for an empty text. Throws when the text names no rate.
std::optional<qint64> RateIDOfText(const QString& rateText) {
    const QString text = rateText.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Only the text before the first colon is read: "50 : Table 2/B" gives "50 " and, trimmed,
    // factor 50.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    // Text without a colon leaves ok false, as does a non-numeric prefix such as "abc : x", and
    // both throw a type mismatch.
    const int factor = colon < 0 ? 0 : text.left(colon).trimmed().toInt(&ok);
    if (!ok) throw Error(error_number::kTypeMismatch, QStringLiteral("Type mismatch"));
    // Several rates can share a factor; the lowest RateID among them is taken, which is why
    // SaveBenefitWithRateID exists.
    const db::Recordset rs =
        OpenRecordset(QStringLiteral("SELECT RateID FROM Rate WHERE Factor = ? ORDER BY RateID"), {factor});
    if (rs.isEmpty()) throw Error(error_number::kNoCurrentRecord, QStringLiteral("No rating has the factor %1.").arg(factor));
    return rs.value(QStringLiteral("RateID")).toLongLong();
}

// A new benefit row; without a rating CedingCoRateID stays null.
db::Statement BenefitInsert(qint64 caseId, qint64 applicantId, int benefitRefId, const std::optional<qint64>& rateId,
                            db::Currency amount, const QString& userDefText, const QVariant& userDefNumber) {
    // Columns, placeholders and values grow in step, so each ? keeps the position of its value.
    QString columns = QStringLiteral("CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt, UserDefText, UserDefNumber");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    QVariantList params = {caseId, applicantId, benefitRefId, QVariant::fromValue(amount), userDefText, userDefNumber};
    // CedingCoRateID is appended last and only when a rating is given, so the row keeps the
    // column's default otherwise.
    if (rateId) {
        columns += QStringLiteral(", CedingCoRateID");
        marks += QStringLiteral(", ?");
        params << *rateId;
    }
    return {QStringLiteral("INSERT INTO CedingCaseBenefit (%1) VALUES (%2)").arg(columns, marks), params};
}

// The update of the one row of (case, applicant, benefit); without a rating chosen the row keeps the
// one it has.
db::Statement BenefitUpdate(const std::optional<qint64>& rateId, db::Currency amount, const QString& userDefText, double userDefNumber,
                            const QVariantList& row) {
    // The SET values come first and the row's case, applicant and benefit are appended after them,
    // matching the order of the ? marks in the text.
    QString sets = QStringLiteral("ReinsuranceAmt = ?, UserDefText = ?, UserDefNumber = ?");
    QVariantList params = {QVariant::fromValue(amount), userDefText, userDefNumber};
    if (rateId) {
        sets += QStringLiteral(", CedingCoRateID = ?");
        params << *rateId;
    }
    // With a rating given, the values are amount, text, number, rate, case, applicant and benefit,
    // in that order.
    return {QStringLiteral("UPDATE CedingCaseBenefit SET ") + sets + kBenefitRowOf, params + row};
}

qint64 InsertBenefit(qint64 caseId, qint64 applicantId, int benefitRefId, const std::optional<qint64>& rateId,
                     db::Currency amount, const QString& userDefText, const QVariant& userDefNumber) {
    const db::Statement insert = BenefitInsert(caseId, applicantId, benefitRefId, rateId, amount, userDefText, userDefNumber);
    // Returns the CedingCaseBenefitID the insert generated.
    return InsertAndGetKey(insert.sql, insert.params, QStringLiteral("CedingCaseBenefitID"));
}

db::Recordset CaseBenefitColumns(const CaseState& Case, const QString& columns) {
    // The column list is pasted into the SQL text; every caller here passes a fixed literal.
    return OpenRecordset(QStringLiteral("SELECT %1 FROM CedingCaseBenefit WHERE CaseID = ?").arg(columns),
                         {CaseKey(Case)});
}

db::Statement ApplicantBenefitColumnsRead(const CaseState& Case, const QString& columns, qint64 applicantId) {
    return {QStringLiteral("SELECT %1 FROM CedingCaseBenefit WHERE CaseID = ? AND ApplicantID = ?").arg(columns),
            {CaseKey(Case), applicantId}};
}

db::Recordset ApplicantBenefitColumns(const CaseState& Case, const QString& columns, qint64 applicantId) {
    return OpenRecordset(ApplicantBenefitColumnsRead(Case, columns, applicantId));
}

}  // namespace

bool SaveBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, const QString& RateText, db::Currency ReinsuranceAmt,
                 const QString& UserDefText, double UserDefNumber, const QString& InternalComments) {
    std::optional<qint64> rateId;
    // A rating text that names no rate makes the save return false before any lock or write.
    try {
        rateId = RateIDOfText(RateText);
    } catch (const Error&) {
        return false;
    }
    return SaveBenefitWithRateID(Case, ApplicantID, BenefitRefID, rateId, ReinsuranceAmt, UserDefText, UserDefNumber,
                                 InternalComments);
}

db::Statement TotalReinsuranceCheckRead(const CaseState& Case, qint64 ApplicantID) {
    // Joins the case to the applicant's total reinsurance row, so the case's face amount and the
    // benefit's amount come back together.
    return {QStringLiteral("SELECT c.TotalFaceAmt, b.ReinsuranceAmt FROM CedingCase c, CedingCaseBenefit b "
                           "WHERE c.CaseID = ? AND b.CaseID = c.CaseID AND b.ApplicantID = ? AND b.BenefitRefID = ?"),
            {CaseKey(Case), ApplicantID, schema::benefit::kTotalReinsurance}};
}

int CheckTotalReinsuranceAmount(const CaseState& Case, qint64 ApplicantID) {
    const db::Recordset rs = OpenRecordset(TotalReinsuranceCheckRead(Case, ApplicantID));
    // An applicant without its base benefit has no row here, and reading it fails for the caller.
    const db::Currency face = db::Currency::fromVariant(rs.value(QStringLiteral("TotalFaceAmt")));
    const db::Currency amount = db::Currency::fromVariant(rs.value(QStringLiteral("ReinsuranceAmt")));
    // A zero amount counts as missing: the check returns before the face amount is compared.
    if (amount == db::Currency()) return kTotalMissing;
    // With a face of 100000, an amount of 150000 is reported as above; an amount equal to the face
    // counts as correct.
    if (face < amount) return kTotalAboveFaceAmount;
    return kTotalCorrect;
}

void DeleteApplicantBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID) {
    // The lookup and the deletes share one transaction, so a row that is gone before the lookup
    // leaves the function with nothing removed.
    InTransaction([&] {
        const db::Recordset rs =
            OpenRecordset(QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit") + kBenefitRowOf,
                          {CaseKey(Case), ApplicantID, BenefitRefID});
        if (rs.isEmpty()) return;
        // The one key is bound to all four deletes.
        const QVariantList benefit = {rs.value(QStringLiteral("CedingCaseBenefitID"))};
        // Together, in this order: the first that fails stops those after it.
        OpenRecordsets({{QStringLiteral("DELETE FROM Placed WHERE CedingCaseBenefitID = ?"), benefit},
                        {QStringLiteral("DELETE FROM Response WHERE RequestID IN "
                                        "(SELECT RequestID FROM Request WHERE CedingCaseBenefitID = ?)"),
                         benefit},
                        {QStringLiteral("DELETE FROM Request WHERE CedingCaseBenefitID = ?"), benefit},
                        {QStringLiteral("DELETE FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?"), benefit}});
    });
}

bool ApplicantHasEveryBenefit(const CaseState& Case, qint64 ApplicantID) {
    // True only for exactly kBenefitsPerApplicant rows: an applicant with two or four rows gives
    // false.
    return ApplicantBenefitColumns(Case, QStringLiteral("BenefitRefID"), ApplicantID).recordCount() == kBenefitsPerApplicant;
}

qint64 InsertBenefitRow(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, qint64 CedingCoRateID, db::Currency ReinsuranceAmt,
                        const QString& UserDefText, qint64 UserDefNumber) {
    try {
        // A CedingCoRateID of 0 becomes no rating, so the insert leaves CedingCoRateID null.
        const std::optional<qint64> rateId =
            CedingCoRateID != 0 ? std::optional<qint64>(CedingCoRateID) : std::optional<qint64>();
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&]() -> qint64 {
            // A missing case or applicant returns -1 through InTransaction, just as a thrown Error
            // does below.
            if (!LockCase(dbConn(), caseId) || !LockApplicant(dbConn(), caseId, ApplicantID)) return -1;
            return InsertBenefit(caseId, ApplicantID, BenefitRefID, rateId, ReinsuranceAmt, UserDefText, UserDefNumber);
        });
    } catch (const Error&) {
        return -1;
    }
}

bool UpdateBenefitUserDefFields(const CaseState& Case, const QString& UserDefText, const QString& UserDefNumber, qint64 ApplicantID) {
    try {
        bool ok = false;
        // The number text is trimmed before it is parsed: " 12.5 " gives 12.5, while "" or "abc"
        // returns false with nothing written.
        const double number = UserDefNumber.trimmed().toDouble(&ok);
        if (!ok) return false;
        // Sets both fields on every benefit row the applicant has in the case, not on a single
        // benefit.
        ExecuteSQL(QStringLiteral("UPDATE CedingCaseBenefit SET UserDefText = ?, UserDefNumber = ? "
                                  "WHERE CaseID = ? AND ApplicantID = ?"),
                   {UserDefText, number, CaseKey(Case), ApplicantID});
        return true;
    } catch (const Error&) {
        return false;
    }
}

void DeleteBenefitRow(qint64 CedingCaseBenefitID) {
    // Removes only this row, unlike DeleteApplicantBenefit, and lets any Error reach the caller.
    ExecuteSQL(QStringLiteral("DELETE FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?"), {CedingCaseBenefitID});
}

db::Statement CaseHasBenefitsRead(const CaseState& Case) {
    // The query returns one row at most, because the caller only needs to know whether any row
    // exists.
    return {QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ? LIMIT 1"), {CaseKey(Case)}};
}

bool CaseHasBenefits(const CaseState& Case) { return !OpenRecordset(CaseHasBenefitsRead(Case)).isEmpty(); }

db::Recordset GetApplicantBenefits(const CaseState& Case, qint64 ApplicantID) {
    return OpenRecordset(ApplicantBenefitsRead(Case, ApplicantID));
}

db::Statement ApplicantBenefitsRead(const CaseState& Case, qint64 ApplicantID) {
    // Every column of each of the applicant's rows in the case.
    return ApplicantBenefitColumnsRead(Case, QStringLiteral("*"), ApplicantID);
}

std::optional<QSet<int>> LockApplicantBenefits(const CaseState& Case, qint64 ApplicantID) {
    const qint64 caseId = CaseKey(Case);
    // The lock statements and the BenefitRefID read are sent together; locks already held in this
    // transaction are not sent again.
    const std::optional<std::vector<db::Recordset>> read = LockCaseAndApplicantWith(
        dbConn(), caseId, ApplicantID, {ApplicantBenefitColumnsRead(Case, QStringLiteral("BenefitRefID"), ApplicantID)});
    if (!read) return std::nullopt;
    QSet<int> stored;
    // The lock results have already been removed, so the first record set is the BenefitRefID
    // read.
    const db::Recordset& rows = read->front();
    for (qsizetype row = 0; row < rows.recordCount(); ++row) stored.insert(rows.at(row, 0).toInt());
    return stored;
}

db::Recordset GetApplicantBenefitAmounts(const CaseState& Case, qint64 ApplicantID) {
    return ApplicantBenefitColumns(
        Case, QStringLiteral("CaseID, UserDefText, UserDefNumber, ApplicantID, BenefitRefID, ReinsuranceAmt"), ApplicantID);
}

db::Recordset GetCaseBenefitAmounts(const CaseState& Case) { return CaseBenefitColumns(Case, QStringLiteral("CedingCaseBenefitID, ReinsuranceAmt")); }

db::Recordset GetCaseBenefitIDs(const CaseState& Case) { return CaseBenefitColumns(Case, QStringLiteral("CedingCaseBenefitID")); }

db::Recordset GetCaseRateIDs(const CaseState& Case) {
    // The first row written comes first: a benefit added later takes the case's original rating.
    return OpenRecordset(
        QStringLiteral("SELECT CedingCoRateID FROM CedingCaseBenefit WHERE CaseID = ? ORDER BY CedingCaseBenefitID"),
        {CaseKey(Case)});
}

db::Recordset GetPlacedAmounts(qint64 CedingCaseBenefitID) {
    return OpenRecordset(QStringLiteral("SELECT PlacedReinsuranceAmt FROM Placed WHERE CedingCaseBenefitID = ?"),
                         {CedingCaseBenefitID});
}

db::Statement CasePlacedAmountsStatement(qint64 CaseID) {
    // The LEFT JOIN repeats a benefit for each placed row it has: benefit 10 with placed amounts
    // 50 and 30 gives two rows, both for benefit 10. Rows are ordered only by benefit, so the
    // order among one benefit's placed rows is not fixed.
    return {QStringLiteral("SELECT b.CedingCaseBenefitID, b.ReinsuranceAmt, p.PlacedReinsuranceAmt "
                           "FROM CedingCaseBenefit b LEFT JOIN Placed p ON p.CedingCaseBenefitID = b.CedingCaseBenefitID "
                           "WHERE b.CaseID = ? ORDER BY b.CedingCaseBenefitID"),
            {CaseID}};
}

db::Recordset GetCasePlacedAmounts(const CaseState& Case) {
    const db::Statement read = CasePlacedAmountsStatement(CaseKey(Case));
    return OpenRecordset(read.sql, read.params);
}

bool SaveBenefitWithRateID(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, std::optional<qint64> RateID,
                           db::Currency ReinsuranceAmt, const QString& UserDefText, double UserDefNumber,
                           const QString& InternalComments) {
    try {
        const qint64 caseId = CaseKey(Case);
        // These three values serve both the existence test and the WHERE clause of the update.
        const QVariantList row = {caseId, ApplicantID, BenefitRefID};
        const QString find = QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit") + kBenefitRowOf;
        // The test and the insert under the case's lock: two saves make one row; the case and the
        // applicant are there, or nothing is written.
        const bool written = InTransaction([&] {
            if (!LockCase(dbConn(), caseId) || !LockApplicant(dbConn(), caseId, ApplicantID)) return false;
            // No row yet for this benefit: insert it; otherwise the existing row is updated in
            // place.
            if (OpenRecordset(find, row).isEmpty()) {
                InsertBenefit(caseId, ApplicantID, BenefitRefID, RateID, ReinsuranceAmt, UserDefText, UserDefNumber);
            } else {
                const db::Statement update = BenefitUpdate(RateID, ReinsuranceAmt, UserDefText, UserDefNumber, row);
                ExecuteSQL(update.sql, update.params);
            }
            return true;
        });
        // A lock that found nothing gives false here, and the case's comments are left as they
        // were.
        if (!written) return false;
        // The benefit stays written when the comments fail.
        ExecuteSQL(QStringLiteral("UPDATE CedingCase SET InternalComments = ? WHERE CaseID = ?"),
                   {InternalComments, caseId});
        return true;
    } catch (const Error&) {
        return false;
    }
}

bool SaveBenefitsWithRateID(const CaseState& Case, qint64 ApplicantID, const QList<BenefitAmount>& Rows, std::optional<qint64> RateID,
                            const QString& UserDefText, const QString& InternalComments, const QSet<int>& Stored) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The test and the insert under the case's lock: two saves make one row; the case and the
        // applicant are there, or nothing is written.
        const bool written = InTransaction([&] {
            if (!LockCase(dbConn(), caseId) || !LockApplicant(dbConn(), caseId, ApplicantID)) return false;
            // A copy is taken so that a benefit repeated in Rows is inserted once and then
            // updated: Rows {6, 6} with nothing stored gives an insert followed by an update.
            QSet<int> there = Stored;
            std::vector<db::Statement> writes;
            for (const BenefitAmount& row : Rows) {
                if (!there.contains(row.BenefitRefID)) {
                    writes.push_back(BenefitInsert(caseId, ApplicantID, row.BenefitRefID, RateID, row.ReinsuranceAmt, UserDefText,
                                                   row.UserDefNumber));
                    there.insert(row.BenefitRefID);
                    continue;
                }
                writes.push_back(BenefitUpdate(RateID, row.ReinsuranceAmt, UserDefText, row.UserDefNumber,
                                               {caseId, ApplicantID, row.BenefitRefID}));
            }
            // The rows written together: a failure of any is this save's, told as such.
            OpenRecordsets(writes);
            return true;
        });
        if (!written) return false;
        // The benefits stay written when the comments fail.
        ExecuteSQL(QStringLiteral("UPDATE CedingCase SET InternalComments = ? WHERE CaseID = ?"),
                   {InternalComments, caseId});
        return true;
    } catch (const Error& e) {
        // Errors that EndsTheCommand reports end the save as false; any other Error falls through
        // to the row-by-row retry below.
        if (EndsTheCommand(e)) return false;
    }
    // A write refused: the rows again one at a time, so those before the refused one stay written,
    // as a save of one row after another leaves them.
    for (const BenefitAmount& row : Rows) {
        // Each row gets its own transaction and its own locks, and InternalComments is written
        // once per row.
        if (!SaveBenefitWithRateID(Case, ApplicantID, row.BenefitRefID, RateID, row.ReinsuranceAmt, UserDefText, row.UserDefNumber,
                                   InternalComments)) {
            return false;
        }
    }
    return true;
}

}  // namespace vantrel::data
