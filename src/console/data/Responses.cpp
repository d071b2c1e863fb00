/*
 * Reads what the Response tab shows: a grid of each benefit row of a case against each reinsurer
 * contact that has a request in it, the answers per benefit or for the whole case, the rate,
 * status and flat extra lists, and a request's first-response state. The batched readers send
 * several statements through OpenRecordsets and take the results by position. An error that
 * EndsTheCommand is rethrown, and any other error gives nullopt or a fallback to reading one item
 * at a time. AnswersOfBenefits splits one whole-case answers read into per-benefit record sets, so
 * a single query can serve many benefits.
 */
#include "console/data/Responses.h"

#include <optional>

#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"
#include "console/data/Requests.h"
#include "platform/core/Error.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

namespace {

// The caller's record set is either the filled list or empty: never a half-read one.
bool Fill(db::Recordset& rs, const QString& sql, const QVariantList& params) {
    try {
        rs = OpenRecordset(sql, params);
    } catch (const Error&) {
        rs = db::Recordset();
        return false;
    }
    // An empty result also gives false, though rs then holds that empty read.
    return !rs.isEmpty();
}

}  // namespace

namespace {

// The request is not tied to the benefit: every benefit row of the case meets every
// (reinsurer, contact) that has a request in it, so a benefit added later shows all contacts.
// The names are quoted because the grid captions its columns with them, on every engine alike.
db::Statement caseBenefitReinsurers(qint64 caseId) {
    // The request's benefit is not in the join, so DISTINCT is what leaves one row per benefit row
    // and contact. For example, a contact with requests for two benefits would otherwise give each
    // benefit row two copies.
    return {QStringLiteral(
                "SELECT DISTINCT C.ApplicationID AS \"ApplicationID\", A.FirstName AS \"FirstName\", "
                "A.Surname AS \"Surname\", B.Name AS \"Name\", CB.ReinsuranceAmt AS \"ReinsuranceAmt\", "
                "B.BenefitID AS \"BenefitID\", A.ApplicantID AS \"ApplicantID\", R.ReinsurerID AS \"ReinsurerID\", "
                "C.CaseID AS \"CaseID\", Q.ContactID AS \"ContactID\" "
                "FROM CedingCase C, Applicant A, Reinsurer R, Request Q, CedingCaseBenefit CB, BenefitRef B "
                "WHERE C.CaseID = ? AND A.ApplicantID = CB.ApplicantID AND C.CaseID = Q.CaseID "
                "AND R.ReinsurerID = Q.ReinsurerID AND B.BenefitID = CB.BenefitRefID AND CB.CaseID = Q.CaseID "
                "ORDER BY A.ApplicantID, B.BenefitID, R.ReinsurerID, Q.ContactID"),
            {caseId}};
}

// The answers' 21 columns; of one benefit, or of the whole case with each row's applicant and
// benefit after them, ordered by those first.
QString answersStatement(const QString& finalCode, const QString& initialCode, bool wholeCase) {
    // %3 puts the two whole-case key columns after the 21 shared ones, so the first 21 columns are
    // the same in both forms. The parameters bind in the order case, applicant, benefit.
    return QStringLiteral(
               "SELECT RI.Name, "
               "(SELECT S.Name FROM ReinsurerStatusRef S WHERE S.ReinsurerStatusCode = R.ReinsurerStatusCode) "
               "AS Status, "
               "R.ApprovedReinsuranceAmt, R.FinalRateID, "
               "(SELECT F.Abbreviation FROM FlatExtraRef F WHERE F.FlatExtraCode = %1) AS FinalFlatExtraCode, "
               "R.FinalFlatExtraTime, R.FinalFlatExtraAmt, P.PlacedReinsuranceAmt, R.InitialRateID, "
               "(SELECT F.Abbreviation FROM FlatExtraRef F WHERE F.FlatExtraCode = %2) AS InitialFlatExtraCode, "
               "R.InitialFlatExtraTime, R.InitialFlatExtraAmt, Q.SubmittedDate, R.UserDefNumber, R.UserDefText, "
               "RC.FirstName, RC.LastName, Q.RequestID, Q.CedingCaseBenefitID, R.ReinsurerComments, "
               "R.FirstResponseDate%3 "
               "FROM Request Q, Response R, CedingCaseBenefit CB, Applicant A, BenefitRef B, Placed P, Reinsurer RI, "
               "ReinsurerContact RC "
               "WHERE Q.RequestID = R.RequestID "
               "AND Q.CedingCaseBenefitID = CB.CedingCaseBenefitID AND Q.CaseID = CB.CaseID "
               "AND CB.ApplicantID = A.ApplicantID AND CB.BenefitRefID = B.BenefitID "
               "AND P.CedingCaseBenefitID = Q.CedingCaseBenefitID AND P.ReinsurerID = Q.ReinsurerID "
               "AND P.ContactID = Q.ContactID "
               "AND Q.CaseID = ?%4 "
               "AND RC.ReinsurerID = RI.ReinsurerID AND RC.ReinsurerContactID = Q.ContactID "
               "%5"
               "ORDER BY %6RI.ReinsurerID, Q.RequestID")
        .arg(finalCode, initialCode,
             wholeCase ? QStringLiteral(", A.ApplicantID AS AnswerApplicantID, CB.BenefitRefID AS AnswerBenefitID")
                       : QString(),
             wholeCase ? QString() : QStringLiteral(" AND A.ApplicantID = ?"),
             wholeCase ? QString() : QStringLiteral("AND CB.BenefitRefID = ? "),
             wholeCase ? QStringLiteral("A.ApplicantID, CB.BenefitRefID, ") : QString());
}

// AnswersOfBenefits keeps only this many leading columns, dropping the two whole-case keys, so its
// rows look like a per-benefit read.
constexpr int kAnswerColumns = 21;

db::Statement caseAnswers(qint64 caseId) {
    // The plain code columns are used, with the case key as the only parameter.
    return {answersStatement(QStringLiteral("R.FinalFlatExtraCode"), QStringLiteral("R.InitialFlatExtraCode"), true),
            {caseId}};
}

}  // namespace

bool GetCaseBenefitReinsurerList(const CaseState& Case, db::Recordset& rs) {
    qint64 caseId = 0;
    try {
        // A case whose key cannot be taken gives an empty set and false, with no read.
        caseId = CaseKey(Case);
    } catch (const Error&) {
        rs = db::Recordset();
        return false;
    }
    const db::Statement read = caseBenefitReinsurers(caseId);
    return Fill(rs, read.sql, read.params);
}

QString ResponsesForBenefitStatement(const QString& connectionString) {
    // A Jet string ("Provider=Microsoft.Jet...") reads "Microsoft" at characters 10 to 18; that engine
    // compares the stored codes through int().
    const bool jet = connectionString.mid(9, 9) == QLatin1String("Microsoft");
    // Any other connection string, the empty one included, gives the plain column names.
    const QString finalCode =
        jet ? QStringLiteral("int(R.FinalFlatExtraCode)") : QStringLiteral("R.FinalFlatExtraCode");
    const QString initialCode =
        jet ? QStringLiteral("int(R.InitialFlatExtraCode)") : QStringLiteral("R.InitialFlatExtraCode");
    return answersStatement(finalCode, initialCode, false);
}

bool GetResponsesForBenefit(db::Recordset& rs, const QString& ApplicantID, const QString& CaseID,
                            const QString& BenefitRefID) {
    const auto applicant = ParseKey(ApplicantID);
    const auto caseId = ParseKey(CaseID);
    const auto benefit = ParseKey(BenefitRefID);
    // A key that does not parse gives an empty set and false, and nothing is read.
    if (!applicant || !caseId || !benefit) {
        rs = db::Recordset();
        return false;
    }
    // Only SQLite and PostgreSQL connections open here, never a Jet one, so the plain columns apply.
    return Fill(rs, ResponsesForBenefitStatement(QString()), {*caseId, *applicant, *benefit});
}

QList<QPair<bool, db::Recordset>> GetResponsesForBenefits(const QList<BenefitOfCase>& Benefits) {
    QList<QPair<bool, db::Recordset>> results;
    std::vector<db::Statement> reads;
    for (const BenefitOfCase& b : Benefits) {
        const auto applicant = ParseKey(b.ApplicantID);
        const auto caseId = ParseKey(b.CaseID);
        const auto benefit = ParseKey(b.BenefitRefID);
        // Skipped benefits get no statement, so reads holds one statement per benefit whose keys
        // parse.
        if (!applicant || !caseId || !benefit) continue;
        reads.push_back({ResponsesForBenefitStatement(QString()), {*caseId, *applicant, *benefit}});
    }
    try {
        const std::vector<db::Recordset> read = OpenRecordsets(reads);
        std::size_t next = 0;
        for (const BenefitOfCase& b : Benefits) {
            // The same keys are parsed again in the same order, so next stays in step with reads.
            // For example, benefits [good, bad, good] give two reads and the results [read 0,
            // (false, empty), read 1].
            if (!ParseKey(b.ApplicantID) || !ParseKey(b.CaseID) || !ParseKey(b.BenefitRefID)) {
                results.append({false, db::Recordset()});
                continue;
            }
            const db::Recordset& rs = read.at(next++);
            results.append({!rs.isEmpty(), rs});
        }
        return results;
    } catch (const Error& e) {
        // Errors that end the command are rethrown; any other error falls through to the
        // one-at-a-time reads.
        if (EndsTheCommand(e)) throw;
    }
    // A read refused: each on its own, so that only the refused one is missing.
    results.clear();
    for (const BenefitOfCase& b : Benefits) {
        db::Recordset rs;
        // GetResponsesForBenefit catches its own errors, so a refused read comes out as false with
        // an empty set.
        const bool found = GetResponsesForBenefit(rs, b.ApplicantID, b.CaseID, b.BenefitRefID);
        results.append({found, rs});
    }
    return results;
}

QList<QPair<bool, db::Recordset>> AnswersOfBenefits(const db::Recordset& CaseAnswers, const QList<BenefitOfCase>& Benefits) {
    // These columns exist only in the whole-case answers read (caseAnswers), which is what this
    // expects as input.
    const int applicantColumn = CaseAnswers.indexOf(QStringLiteral("AnswerApplicantID"));
    const int benefitColumn = CaseAnswers.indexOf(QStringLiteral("AnswerBenefitID"));
    const QStringList names = CaseAnswers.fieldNames().mid(0, kAnswerColumns);
    QList<QPair<bool, db::Recordset>> results;
    for (const BenefitOfCase& b : Benefits) {
        const auto applicant = ParseKey(b.ApplicantID);
        const auto caseId = ParseKey(b.CaseID);
        const auto benefit = ParseKey(b.BenefitRefID);
        QVector<QVariantList> rows;
        if (applicant && caseId && benefit) {
            for (qsizetype row = 0; row < CaseAnswers.recordCount(); ++row) {
                // Only the applicant and benefit are compared; the case key is parsed but not
                // matched against the rows.
                if (CaseAnswers.at(row, applicantColumn).toLongLong() != *applicant ||
                    CaseAnswers.at(row, benefitColumn).toLongLong() != *benefit) {
                    continue;
                }
                QVariantList cells;
                // Only the first kAnswerColumns cells are copied; the rows keep the read's
                // reinsurer and request order, as a per-benefit read gives.
                for (int column = 0; column < names.size(); ++column) cells << CaseAnswers.at(row, column);
                rows << cells;
            }
        }
        // A benefit with no matching rows, or with a key that does not parse, gets false and an
        // empty set.
        results.append({!rows.isEmpty(), rows.isEmpty() ? db::Recordset() : db::Recordset(names, rows)});
    }
    return results;
}

std::optional<ResponseRows> ReadResponseRows(const CaseState& Case) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The grid and the answers come back in this order; a CaseKey error passes through the
        // same catch.
        std::vector<db::Recordset> read = OpenRecordsets({caseBenefitReinsurers(caseId), caseAnswers(caseId)});
        return ResponseRows{read[0], read[1]};
    } catch (const Error& e) {
        if (EndsTheCommand(e)) throw;
        return std::nullopt;
    }
}

QString FormatRateText(const QString& RateID) {
    const auto id = ParseKey(RateID);
    if (!id) return QString();
    try {
        // For example, factor "1.5" with TableDesc "Table B" gives "1.5 : Table B", and an empty
        // description gives just "1.5".
        const db::Recordset rs = GetRateByID(*id);
        if (rs.isEmpty()) return QString();
        const QString factor = shared::NullToString(rs.value(QStringLiteral("Factor")));
        const QString description = shared::NullToString(rs.value(QStringLiteral("TableDesc")));
        // The response save reads the factor back from before " : ".
        return description.isEmpty() ? factor : factor + QStringLiteral(" : ") + description;
    } catch (const Error&) {
        // An unparsable ID, a missing rate and a read error all give an empty text.
        return QString();
    }
}

int GetFirstResponseState(qint64 CaseID, qint64 RequestID) {
    constexpr int kAnswered = 1;
    constexpr int kNotAnswered = 0;
    constexpr int kNoResponse = 2;
    try {
        const db::Recordset rs =
            OpenRecordset(QStringLiteral("SELECT FirstResponseDate FROM Response WHERE RequestID = ? AND CaseID = ?"),
                          {RequestID, CaseID});
        // No Response row and a failed read both give kNoResponse; a null or empty first date
        // gives kNotAnswered.
        if (rs.isEmpty()) return kNoResponse;
        return shared::NullToString(rs.value(QStringLiteral("FirstResponseDate"))).isEmpty() ? kNotAnswered : kAnswered;
    } catch (const Error&) {
        return kNoResponse;
    }
}

namespace {

// The single reads and the batched reads send the same text.
const QString kFlatExtraCodes =
    QStringLiteral("SELECT FlatExtraCode, Description, Abbreviation FROM FlatExtraRef ORDER BY FlatExtraCode");
const QString kReinsurerStatuses =
    QStringLiteral("SELECT ReinsurerStatusCode, Name FROM ReinsurerStatusRef ORDER BY ReinsurerStatusCode");

}  // namespace

db::Recordset GetFlatExtraCodes() { return OpenRecordset(kFlatExtraCodes); }

db::Recordset GetReinsurerStatuses() { return OpenRecordset(kReinsurerStatuses); }

std::optional<ResponseTabRead> ReadResponseTab(const CaseState& Case) {
    try {
        const qint64 caseId = CaseKey(Case);
        // Seven results by position: response exists, submitted, grid, rate table, statuses, flat
        // extras, answers. The grid and answers are read[2] and read[6], and the lists are read[3]
        // to read[5].
        std::vector<db::Recordset> read =
            OpenRecordsets({CaseResponsesStatement(caseId), CaseSubmittedStatement(caseId), caseBenefitReinsurers(caseId),
                            {kRateTable, {}}, {kReinsurerStatuses, {}}, {kFlatExtraCodes, {}}, caseAnswers(caseId)});
        return ResponseTabRead{!read[0].isEmpty(), !read[1].isEmpty(), ResponseRows{read[2], read[6]},
                               ResponseLists{read[3], read[4], read[5]}};
    } catch (const Error& e) {
        if (EndsTheCommand(e)) throw;
        return std::nullopt;
    }
}

std::optional<ResponseLists> GetResponseLists() {
    try {
        // The same three lists in the same order as the lists part of ReadResponseTab.
        std::vector<db::Recordset> read = OpenRecordsets({{kRateTable, {}}, {kReinsurerStatuses, {}}, {kFlatExtraCodes, {}}});
        return ResponseLists{read[0], read[1], read[2]};
    } catch (const Error& e) {
        if (EndsTheCommand(e)) throw;
        return std::nullopt;
    }
}

}  // namespace vantrel::data
