/*
 * Writes the Response tab's changes: one reinsurer's answer saved to a request's Response row and,
 * when placed, its Placed row; a benefit added to an already sent case with a sent request,
 * response and placed row for each contact; and the SQL of the printed response report.
 * SaveResponse and AddSentBenefit run their work inside InTransaction. SaveResponse checks the
 * request against the case first and then only queues its updates with ExecuteSQLLater, so they go
 * with the commit. AddSentBenefit stops by throwing AddStopped out of the transaction, and writes
 * the user-defined fields in a nested transaction whose failure is only reported. ReadCasePlacing
 * sends two reads as one batch and falls back to a single read when the batch is refused.
 */
#include "console/data/ResponseEntry.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/Requests.h"
#include "platform/core/Error.h"
#include "platform/db/NumberText.h"
#include "shared/SqlValues.h"

namespace vantrel::data {

namespace {

// True when the case already has a benefit row with this applicant and benefit reference;
// AddSentBenefit asks this under the case lock to refuse a second row.
bool applicantHasBenefit(const CaseState& Case, qint64 applicantId, int benefitRefId) {
    return !OpenRecordset(QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ? AND "
                                         "ApplicantID = ? AND BenefitRefID = ?"),
                          {CaseKey(Case), applicantId, benefitRefId})
                .isEmpty();
}

// The SET list of an update, built from fixed column names only; the values stay parameters.
class Assignments {
public:
    // Adds "column = ?" and its value at the same position, so text() and values() stay paired;
    // set("A", 1) then set("B", 2) gives "A = ?, B = ?" with values [1, 2].
    void set(const char* column, const QVariant& value) {
        columns_ << QLatin1String(column) + QStringLiteral(" = ?");
        values_ << value;
    }
    // An empty optional adds nothing, so that column is left out of the UPDATE and keeps its
    // stored value.
    template <typename T>
    void setWhenGiven(const char* column, const std::optional<T>& value) {
        if (value) set(column, QVariant::fromValue(*value));
    }
    // SaveResponse always sets the approved amount and several other columns, so the SET list it
    // sends is never empty.
    QString text() const { return columns_.join(QStringLiteral(", ")); }
    const QVariantList& values() const { return values_; }

private:
    // Parallel to values_: the n-th placeholder takes the n-th value.
    QStringList columns_;
    QVariantList values_;
};

// Ends the change of an added benefit: everything written for it is rolled back.
struct AddStopped {
    // The outcome AddSentBenefit returns once the throw has carried it out of InTransaction.
    AddBenefitResult result;
};

// A rate as the report prints it: the factor, a blank and the table, in text any engine writes alike.
QString RateTextOf(const char* rateColumn) {
    // A correlated subquery on the Response alias R; the column name is spliced into the text, so
    // only fixed names are passed in. A null TableDesc still gives the factor followed by a blank.
    return QStringLiteral("(SELECT CAST(T.Factor AS VARCHAR(12)) || ' ' || COALESCE(T.TableDesc, '') FROM Rate T "
                          "WHERE T.RateID = R.%1)")
        .arg(QLatin1String(rateColumn));
}

// A correlated subquery on the Response alias R; a code with no FlatExtraRef row gives a null
// abbreviation.
QString AbbreviationOf(const char* codeColumn) {
    return QStringLiteral("(SELECT F.Abbreviation FROM FlatExtraRef F WHERE F.FlatExtraCode = R.%1)")
        .arg(QLatin1String(codeColumn));
}

}  // namespace

bool SaveResponse(const CaseState& Case, qint64 RequestID, const ResponseAnswer& answer, const QDateTime& DatePlaced) {
    // The key is taken before the transaction, and it is bound three times below: once for the
    // request and once for each table's case column.
    const qint64 caseId = CaseKey(Case);
    return InTransaction([&] {
        // Only a request of the case with its response: a key kept from another case finds none.
        const db::Recordset request = OpenRecordset(
            QStringLiteral("SELECT Q.CedingCaseBenefitID, Q.ReinsurerID, Q.ContactID, R.FirstResponseDate "
                           "FROM Request Q, Response R "
                           "WHERE Q.RequestID = ? AND Q.CaseID = ? AND R.RequestID = Q.RequestID AND R.CaseID = ?"),
            {RequestID, caseId, caseId});
        // Nothing has been queued yet, so returning here writes nothing.
        if (request.isEmpty()) return false;

        Assignments a;
        // Without a reinsurer status, neither status column is in the SET list, so both keep their
        // stored values.
        if (answer.ReinsurerStatusCode) {
            a.set("ReinsurerStatusCode", *answer.ReinsurerStatusCode);
            a.set("StatusCode", answer.StatusCode);
        }
        // These columns are always written, so an empty text or a zero overwrites what the row
        // holds.
        a.set("ApprovedReinsuranceAmt", QVariant::fromValue(answer.ApprovedReinsuranceAmt));
        a.set("UserDefText", answer.UserDefText);
        a.set("UserDefNumber", answer.UserDefNumber);
        a.setWhenGiven("InitialRateID", answer.InitialRateID);
        a.setWhenGiven("FinalRateID", answer.FinalRateID);
        a.setWhenGiven("InitialFlatExtraCode", answer.InitialFlatExtraCode);
        a.setWhenGiven("FinalFlatExtraCode", answer.FinalFlatExtraCode);
        a.set("InitialFlatExtraAmt", answer.InitialFlatExtraAmt);
        a.set("FinalFlatExtraAmt", answer.FinalFlatExtraAmt);
        a.set("InitialFlatExtraTime", answer.InitialFlatExtraTime);
        a.set("FinalFlatExtraTime", answer.FinalFlatExtraTime);
        a.set("ReinsurerComments", answer.ReinsurerComments);
        // The response's first date is read with the check, under the same transaction.
        std::optional<QDate> first = answer.FirstResponseDate;
        // The fallback date applies only when no first date is given and the stored one is null or
        // empty text. With a stored date, or with an explicit date given, the fallback is ignored.
        if (!first && shared::NullToString(request.value(QStringLiteral("FirstResponseDate"))).isEmpty()) {
            first = answer.FirstResponseDateIfNone;
        }
        // When neither date is given, FirstResponseDate is left out of the update.
        a.setWhenGiven("FirstResponseDate", first);
        a.setWhenGiven("LastResponseDate", answer.LastResponseDate);
        // Nothing is read after the check: the writes travel with the commit.
        ExecuteSQLLater(QStringLiteral("UPDATE Response SET ") + a.text() + QStringLiteral(" WHERE RequestID = ? AND CaseID = ?"),
                        a.values() + QVariantList{RequestID, caseId});

        // A zero or negative amount leaves the placed row and its DatePlaced untouched. The key
        // values come from the request read above, so the row updated is the one of that request's
        // own reinsurer, benefit and contact.
        if (answer.PlacedReinsuranceAmt > db::Currency()) {
            ExecuteSQLLater(QStringLiteral("UPDATE Placed SET PlacedReinsuranceAmt = ?, DatePlaced = ? "
                                           "WHERE ReinsurerID = ? AND CedingCaseBenefitID = ? AND ContactID = ?"),
                            {QVariant::fromValue(answer.PlacedReinsuranceAmt), DatePlaced,
                             request.value(QStringLiteral("ReinsurerID")), request.value(QStringLiteral("CedingCaseBenefitID")),
                             request.value(QStringLiteral("ContactID"))});
        }
        // The queued updates are sent by the commit; an error they raise reaches the caller.
        return true;
    });
}

AddedBenefit AddSentBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, db::Currency ReinsuranceAmt,
                            const QString& UserDefText, double UserDefNumber) {
    // Filled in step by step; on a stop it is replaced by the failure result at the catch.
    AddedBenefit added;
    try {
        InTransaction([&] {
            // Under the case's lock, so that the applicant gets each benefit once and the requests
            // go to the contacts the case has when the row is added.
            if (!LockCase(dbConn(), CaseKey(Case)) || applicantHasBenefit(Case, ApplicantID, BenefitRefID)) {
                // Both a refused lock and an existing row end the transaction with nothing
                // written.
                throw AddStopped{AddBenefitResult::kBenefitNotInserted};
            }
            // The case's rating, from its first benefit row; none gives an unrated row.
            const db::Recordset rates = GetCaseRateIDs(Case);
            const qint64 rateId =
                rates.isEmpty() ? 0 : static_cast<qint64>(shared::NullToNumber(rates.value(QStringLiteral("CedingCoRateID"))));
            const qint64 benefitId =
                InsertBenefitRow(Case, ApplicantID, BenefitRefID, rateId, ReinsuranceAmt, UserDefText,
                                 static_cast<qint64>(std::nearbyint(UserDefNumber)));
            // A negative key means the row was not inserted.
            if (benefitId < 0) throw AddStopped{AddBenefitResult::kBenefitNotInserted};

            QList<qint64> contacts;
            // The contacts are gathered first, so they can be put in ascending order before any
            // request is written.
            for (db::Recordset rs = GetCaseContactIDs(Case); !rs.eof(); rs.moveNext()) {
                contacts << rs.value(QStringLiteral("ContactID")).toLongLong();
            }
            std::sort(contacts.begin(), contacts.end());
            for (const qint64 contact : contacts) {
                const qint64 requestId = InsertSentRequest(Case, benefitId, contact);
                // Any failed request or response throws and takes back the benefit row and every
                // request written before it.
                if (requestId < 0) throw AddStopped{AddBenefitResult::kRequestNotInserted};
                if (!InsertResponseAndPlaced(Case, requestId, benefitId, contact)) {
                    throw AddStopped{AddBenefitResult::kResponseNotInserted};
                }
            }
            // Set before the nested update, so the key is returned whatever that update gives.
            added.CedingCaseBenefitID = benefitId;

            // A failure here is reported, and the benefit with its requests stays.
            try {
                // Only Error is caught below; the throw inside is the one way this step reports
                // that the fields were not written.
                InTransaction([&] {
                    // The number is passed unrounded here, unlike the integer given to the new
                    // row.
                    if (!UpdateBenefitUserDefFields(Case, UserDefText, db::NumberText(UserDefNumber), ApplicantID)) {
                        throw Error(Error::kGenericFailure, QStringLiteral("The user-defined fields were not written."));
                    }
                });
                added.userDefFieldsUpdated = true;
            } catch (const Error&) {
                added.userDefFieldsUpdated = false;
            }
        });
    } catch (const AddStopped& stopped) {
        // A stop always gives key -1 and no field update, whatever had been set before it.
        return AddedBenefit{stopped.result, -1, false};
    }
    // Reached only when InTransaction returned; an error other than AddStopped goes past the catch
    // to the caller.
    added.result = AddBenefitResult::kBenefitAdded;
    return added;
}

CasePlacingRead ReadCasePlacing(const CaseState& Case, const QString& StatusName) {
    try {
        std::vector<db::Recordset> read =
            OpenRecordsets({CasePlacedAmountsStatement(CaseKey(Case)), CedingStatusCodeStatement(StatusName)});
        // The results come back in the order of the statements: amounts first, then the status
        // code read.
        return CasePlacingRead{read[0], read[1]};
    } catch (const Error& e) {
        // Errors that end the command are rethrown; any other means the batch was refused.
        if (EndsTheCommand(e)) throw;
    }
    // Fallback: the amounts are read alone and statusCode stays empty, so the caller reads the
    // code itself.
    return CasePlacingRead{GetCasePlacedAmounts(Case), std::nullopt};
}

// %1 to %4 take the rate and abbreviation subqueries, and the only parameter is the case key.
// Every join is inner, so a request without its response, placed row or contact row is left out.
QString ResponseReportStatement() {
    return QStringLiteral(
               "SELECT A.FirstName AS ApplicantFirstName, A.ApplicantID, A.Surname, BR.Name AS BenefitName, "
               "BR.BenefitID, CC.ApplicationID, CC.CaseID, CCB.ReinsuranceAmt, RE.Name AS ReinsurerName, "
               "(SELECT S.Name FROM ReinsurerStatusRef S WHERE S.ReinsurerStatusCode = R.ReinsurerStatusCode) AS Status, "
               "R.ApprovedReinsuranceAmt, %1 AS FinalRate, %2 AS FinalFlatExtraCode, R.FinalFlatExtraTime, "
               "R.FinalFlatExtraAmt, P.PlacedReinsuranceAmt, %3 AS InitialRate, %4 AS InitialFlatExtraCode, "
               "R.InitialFlatExtraTime, R.InitialFlatExtraAmt, R.UserDefNumber, R.UserDefText, R.ReinsurerComments, "
               "RC.FirstName AS ContactFirstName, RC.LastName, RE.ReinsurerID, RQ.RequestID, RQ.SubmittedDate, "
               "RQ.ContactID, RQ.CedingCaseBenefitID "
               "FROM Applicant A, BenefitRef BR, CedingCase CC, CedingCaseBenefit CCB, Placed P, Response R, Reinsurer RE, "
               "Request RQ, ReinsurerContact RC "
               "WHERE R.RequestID = RQ.RequestID AND CCB.CedingCaseBenefitID = RQ.CedingCaseBenefitID "
               "AND CCB.CaseID = RQ.CaseID AND A.ApplicantID = CCB.ApplicantID AND BR.BenefitID = CCB.BenefitRefID "
               "AND P.CedingCaseBenefitID = RQ.CedingCaseBenefitID AND P.ReinsurerID = RQ.ReinsurerID "
               "AND P.ContactID = RQ.ContactID AND RC.ReinsurerID = RE.ReinsurerID AND RC.ReinsurerContactID = RQ.ContactID "
               "AND CC.CaseID = RQ.CaseID AND RQ.CaseID = ? "
               "ORDER BY RE.ReinsurerID, BR.BenefitID, A.ApplicantID, RQ.RequestID")
        .arg(RateTextOf("FinalRateID"), AbbreviationOf("FinalFlatExtraCode"), RateTextOf("InitialRateID"),
             AbbreviationOf("InitialFlatExtraCode"));
}

// Binds the case key to the statement's single placeholder.
db::Recordset GetResponseReport(qint64 CaseID) { return OpenRecordset(ResponseReportStatement(), {CaseID}); }

}  // namespace vantrel::data
