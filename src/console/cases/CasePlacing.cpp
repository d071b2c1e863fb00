#include "console/cases/CasePlacing.h"

#include "console/cases/CaseHost.h"
#include "console/data/CaseRecords.h"
#include "console/data/Keys.h"
#include "console/data/ResponseEntry.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {

// How the placed totals of the case's benefits stand against their amounts.
enum class Placing { Short, Exact, Over };

Placing PlacingOfCase(const db::Recordset& rows, bool& hasBenefits) {
    bool anyExact = false;
    hasBenefits = false;
    // One read of every benefit with its placed rows, summed here by benefit.
    const int idColumn = rows.indexOf(QStringLiteral("CedingCaseBenefitID"));
    const int amountColumn = rows.indexOf(QStringLiteral("ReinsuranceAmt"));
    const int placedColumn = rows.indexOf(QStringLiteral("PlacedReinsuranceAmt"));
    for (qsizetype row = 0; row < rows.recordCount();) {
        hasBenefits = true;
        const QVariant benefit = rows.at(row, idColumn);
        const db::Currency amount = db::Currency::fromVariant(rows.at(row, amountColumn));
        db::Currency placed;
        for (; row < rows.recordCount() && rows.at(row, idColumn) == benefit; ++row) {
            placed += db::Currency::fromVariant(rows.at(row, placedColumn));
        }
        if (placed < amount) return Placing::Short;
        if (placed == amount) anyExact = true;
    }
    return anyExact ? Placing::Exact : Placing::Over;
}

}  // namespace

void PlaceCase(const data::CaseState& state, CaseHost& window) {
    // Placing closes the case: not for read-only users.
    if (data::IsReadOnlyUser()) return;
    // No case, no benefits to place (Delete App leaves the Response tab after the case is gone).
    if (window.IsNoCaseLoaded()) return;
    if (window.CaseStatusText() == schema::ceding_status::kPlaced) return;
    try {
        bool hasBenefits = false;
        // The code of the status stored is read with the amounts.
        const data::CasePlacingRead read = data::ReadCasePlacing(state, schema::ceding_status::kPlaced);
        const Placing placing = PlacingOfCase(read.amounts, hasBenefits);
        if (!hasBenefits || placing == Placing::Short) return;
        const QString first = placing == Placing::Over ? QStringLiteral("Placed Amount Exceeds Reinsurance Amount")
                                                       : QStringLiteral("Case has been placed.");
        // The case stores "Placed" as its manual status, and the combo shows it once stored, so the
        // header written when the window is left keeps it. A write that fails leaves both as they
        // were; the message follows the write it reports.
        const qint64 caseId = data::CaseKey(state);
        const QString code = read.statusCode ? data::CedingStatusCodeOf(*read.statusCode)
                                             : data::GetCedingStatusCode(schema::ceding_status::kPlaced);
        data::WriteCaseStatus(caseId, schema::case_status::kClosed, code);
        window.ShowCaseStatusQuietly(schema::ceding_status::kPlaced);
        prompt::MsgBox(first + QStringLiteral("\r\nCase is now CLOSED."), shared::ProgramTitle(), prompt::Icon::Exclamation,
                       prompt::Buttons::Ok);
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in Place Case"), e);
    }
}

}  // namespace vantrel::cases
