#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

#include "console/data/CaseState.h"
#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The writes of the Response tab: one reinsurer's answer, a benefit added to a sent case, and the
// rows of the printed response report.

// One answer as the response editor gives it. A choice left unset keeps what the row holds; the
// dates are written only when set.
struct ResponseAnswer {
    std::optional<int> ReinsurerStatusCode;
    QString StatusCode;  // written together with the reinsurer status
    db::Currency ApprovedReinsuranceAmt;
    QString UserDefText;
    double UserDefNumber = 0;
    std::optional<qint64> InitialRateID;
    std::optional<qint64> FinalRateID;
    std::optional<int> InitialFlatExtraCode;
    std::optional<int> FinalFlatExtraCode;
    double InitialFlatExtraAmt = 0;
    double FinalFlatExtraAmt = 0;
    QString InitialFlatExtraTime;
    QString FinalFlatExtraTime;
    QString ReinsurerComments;
    std::optional<QDate> FirstResponseDate;
    // Written as the first date only when the response has none yet.
    std::optional<QDate> FirstResponseDateIfNone;
    std::optional<QDate> LastResponseDate;
    // Above 0: written to the placed row of the request's reinsurer, benefit and contact.
    db::Currency PlacedReinsuranceAmt;
};

// Writes the answer to a request of the case and, for a positive placed amount, that
// request's placed row with DatePlaced, as one change. False, with nothing written, when the
// case has no such request or response. Errors of the statements reach the caller.
bool SaveResponse(const CaseState& Case, qint64 RequestID, const ResponseAnswer& answer, const QDateTime& DatePlaced);

// What adding a benefit to a sent case came to; all but kBenefitAdded wrote nothing.
enum class AddBenefitResult { kBenefitAdded, kBenefitNotInserted, kRequestNotInserted, kResponseNotInserted };

struct AddedBenefit {
    AddBenefitResult result = AddBenefitResult::kBenefitNotInserted;
    qint64 CedingCaseBenefitID = -1;
    // The user-defined fields of the applicant's benefit rows were written (only when added).
    bool userDefFieldsUpdated = false;
};

// Adds a benefit row to an applicant of the case, rated as the case's first benefit row,
// offered as already sent to every contact of the case's requests (ordered by contact) with an empty
// response and placed row each; then gives every benefit row of the applicant the user-defined
// text and number. The rows of the benefit and its requests are one change: a failure at any of
// them leaves none. The new row takes the number rounded to a whole one (a half to the even
// neighbour), the applicant's rows then the number itself.
AddedBenefit AddSentBenefit(const CaseState& Case, qint64 ApplicantID, int BenefitRefID, db::Currency ReinsuranceAmt,
                            const QString& UserDefText, double UserDefNumber);

// The case's placed amounts (GetCasePlacedAmounts) and the read of a status name's code
// (CedingStatusCodeOf takes the code from it), read together; without the latter when a read was
// refused (each is then read on its own), and a failure that ends the command thrown.
struct CasePlacingRead {
    db::Recordset amounts;
    std::optional<db::Recordset> statusCode;
};
CasePlacingRead ReadCasePlacing(const CaseState& Case, const QString& StatusName);

// The statement of the response report: one row per request of a case that has its response and
// placed rows, 30 columns each named once, ordered by reinsurer, benefit and applicant.
QString ResponseReportStatement();
// The rows of the response report of a case.
db::Recordset GetResponseReport(qint64 CaseID);

}  // namespace vantrel::data
