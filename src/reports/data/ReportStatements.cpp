/*
 * Builds each report's parameterised statement from shared column-and-join fragments, appending an
 * optional range fragment and an ordering or grouping fragment. The values are bound in the
 * left-to-right order of the "?" marks: a fragment's own status or name value first, then the
 * range bounds that bindRange appends. OpenReport passes a Statement to the connection unchanged.
 * The chooser's two lists are read together through queryAll; if that throws Error, they are read
 * again one at a time.
 */
#include "reports/data/ReportStatements.h"

#include <QSet>
#include <algorithm>

#include "platform/core/Error.h"
#include "platform/db/TextFold.h"
#include "shared/Schema.h"
#include "shared/SqlValues.h"

namespace vantrel::reports {

namespace {

using namespace schema;

// Both spellings of a received reply: the main program stores "Recieved", other writers may not.
const QString kReceivedAsSpelt = QStringLiteral("Received");

// A range compares as whole days on both engines: from the start's midnight up to the midnight
// after the end, so a row stamped during the end day is included.
QString inRange(const QString& column) { return QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(column); }
// Binds the lower bound, then the upper, to match the ">= ?" and "< ?" that inRange writes. It
// runs after the earlier values are in the list because placeholders bind by position. For
// example, 03/01/2027 to 03/31/2027 binds 2027-03-01 and 2027-04-01.
void bindRange(QVariantList& params, const DateRange& range) {
    params << QVariant(range.lowerBound()) << QVariant(range.upperBound());
}

// Has no SELECT keyword, so each caller adds "SELECT " or "SELECT DISTINCT ". It ends on the
// status placeholder, so the request status is always the first bound value, and inRange can
// follow it with " AND ...".
const QString kSentColumns = QStringLiteral(
    "CedingCase.ApplicationID AS ContractNumber, CedingCase.EnteredDate AS CaseStarted, "
    "CedingCompany.Name AS CedingCompany, Request.SubmittedDate AS RequestSent, Request.StatusCode, "
    "Reinsurer.Name AS ReinsuranceName "
    "FROM CedingCase "
    "INNER JOIN Request ON Request.CaseID = CedingCase.CaseID "
    "INNER JOIN CedingCompany ON CedingCase.CedingCompanyID = CedingCompany.CedingCompanyID "
    "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID "
    "WHERE Request.StatusCode = ?");
// A case's requests tie on the report's order: the request's key settles them, so the same rows
// always come out in the same order and break into the same pages. A statement of distinct rows
// cannot order by a column it does not show: it is ordered by every column it shows instead.
const QString kSentOrder = QStringLiteral(" ORDER BY CedingCompany.Name, CedingCase.ApplicationID");
// Used only by the plain form, whose rows may repeat one case with several requests.
const QString kSentTies = QStringLiteral(", Request.RequestID");
// Together with the two columns of kSentOrder, these cover all six shown columns, so no two
// distinct rows compare as equal.
const QString kSentDistinctTies =
    QStringLiteral(", CedingCase.EnteredDate, Request.SubmittedDate, Request.StatusCode, Reinsurer.Name");

// Binds case_status::kClosed to "<>". No ORDER BY is added to this fragment, here or in the placed
// one.
const QString kOpenColumns = QStringLiteral(
    "SELECT DISTINCT CedingCase.CaseID, CedingCase.ApplicationID AS ContractNumber, "
    "CedingCase.EnteredDate AS CaseEntered, Request.SubmittedDate AS LastDateDelivered, Reinsurer.Name AS Reinsurer "
    "FROM CedingCase "
    "INNER JOIN Request ON Request.CaseID = CedingCase.CaseID "
    "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID "
    "WHERE CedingCase.StatusCode <> ?");

// A placed amount belongs to the request of its own contact: two contacts of one reinsurer on
// one benefit each have their request and their placed row.
const QString kPlacedColumns = QStringLiteral(
    "SELECT DISTINCT CedingCase.CaseID, CedingCase.ApplicationID AS ContractNo, Reinsurer.Name AS Reinsurer, "
    "Request.SubmittedDate AS DateDelivered, Placed.DatePlaced AS PlacedDate, Placed.PlacedReinsuranceAmt AS Amount "
    "FROM CedingCase "
    "INNER JOIN Request ON Request.CaseID = CedingCase.CaseID "
    "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID "
    "INNER JOIN Placed ON Placed.CedingCaseBenefitID = Request.CedingCaseBenefitID "
    "AND Placed.ReinsurerID = Reinsurer.ReinsurerID AND Placed.ContactID = Request.ContactID "
    "WHERE CedingCase.StatusCode = ? AND Placed.PlacedReinsuranceAmt > 0");

// Ends with a blank and no WHERE, so each caller supplies its own filter: a reinsurer name, or a
// status inequality. There is no DISTINCT, so a request whose case has two applicants gives two
// rows.
const QString kByReinsurerColumns = QStringLiteral(
    "SELECT CedingCase.ApplicationID, Applicant.Surname, CedingCase.EnteredDate, Reinsurer.Name, "
    "Request.SubmittedDate, Request.StatusCode, Applicant.DOB, Applicant.UserDefText "
    "FROM CedingCase "
    "INNER JOIN Applicant ON Applicant.CaseID = CedingCase.CaseID "
    "INNER JOIN Request ON Request.CaseID = CedingCase.CaseID "
    "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID ");
// A row is a request and one of its case's applicants.
const QString kByReinsurerOrder =
    QStringLiteral(" ORDER BY Reinsurer.ReinsurerID, Request.StatusCode DESC, Request.RequestID, Applicant.ApplicantID");

// The WHERE ends here so that a range fragment can be inserted before the GROUP BY. The first
// value is bound to BenefitRefID and the second to the reinsurer's name.
const QString kBestOfferColumns = QStringLiteral(
    "SELECT DISTINCT Rate.TableDesc AS TableDescription, Rate.Factor AS RateFactor, Placed.PlacedReinsuranceAmt, "
    "COUNT(Placed.PlacedID) AS RequestedCases "
    "FROM Reinsurer "
    "INNER JOIN Request ON Request.ReinsurerID = Reinsurer.ReinsurerID "
    "INNER JOIN Response ON Response.RequestID = Request.RequestID "
    "INNER JOIN Rate ON Rate.RateID = Response.FinalRateID "
    "INNER JOIN CedingCaseBenefit ON CedingCaseBenefit.CedingCaseBenefitID = Request.CedingCaseBenefitID "
    "INNER JOIN Placed ON Placed.CedingCaseBenefitID = CedingCaseBenefit.CedingCaseBenefitID "
    "AND Placed.ReinsurerID = Request.ReinsurerID AND Placed.ContactID = Request.ContactID "
    "WHERE CedingCaseBenefit.BenefitRefID = ? AND Reinsurer.Name = ?");
// Groups on exactly the three non-aggregate columns shown, so COUNT gives the number of placed
// rows per rate and amount.
const QString kBestOfferGroups = QStringLiteral(" GROUP BY Rate.TableDesc, Rate.Factor, Placed.PlacedReinsuranceAmt");
// Bound as-is to CedingCaseBenefit.BenefitRefID in both best-offer statements.
constexpr int kBaseBenefit = 4;

}  // namespace

// The Statement's text and values go to connection.query exactly as built.
db::Recordset OpenReport(db::Connection& connection, const Statement& statement) {
    return connection.query(statement.sql, statement.params);
}

Statement AllCasesWithSentStatus() {
    // One value for the single status placeholder; the ties make the row order repeatable.
    return {QStringLiteral("SELECT ") + kSentColumns + kSentOrder + kSentTies, {request_status::kSent}};
}

// The text reads: status = ?, then EnteredDate >= ? and < ?. The values are therefore kSent, then
// the lower bound, then the upper bound.
Statement AllCasesWithSentStatusBetween(const DateRange& entered) {
    Statement s{QStringLiteral("SELECT DISTINCT ") + kSentColumns + inRange(QStringLiteral("CedingCase.EnteredDate")) +
                    kSentOrder + kSentDistinctTies,
                {request_status::kSent}};
    bindRange(s.params, entered);
    return s;
}

// Any status other than kClosed counts as open.
Statement AllOpenCases() { return {kOpenColumns, {case_status::kClosed}}; }

Statement AllOpenCasesBetween(const DateRange& entered) {
    Statement s{kOpenColumns + inRange(QStringLiteral("CedingCase.EnteredDate")), {case_status::kClosed}};
    bindRange(s.params, entered);
    return s;
}

Statement AllPlacedCases() { return {kPlacedColumns, {case_status::kClosed}}; }

// Filters on the placement date, not the date the case was entered.
Statement AllPlacedCasesBetween(const DateRange& placed) {
    Statement s{kPlacedColumns + inRange(QStringLiteral("Placed.DatePlaced")), {case_status::kClosed}};
    bindRange(s.params, placed);
    return s;
}

Statement CasesByReinsurer(const QString& reinsurer) {
    return {kByReinsurerColumns + QStringLiteral("WHERE Reinsurer.Name = ?") + kByReinsurerOrder, {reinsurer}};
}

// Ranges over Request.RequestDate, a column the statement filters on but does not show. The values
// are the reinsurer, the lower bound and the upper bound.
Statement CasesByReinsurerBetween(const QString& reinsurer, const DateRange& requested) {
    Statement s{kByReinsurerColumns + QStringLiteral("WHERE Reinsurer.Name = ?") +
                    inRange(QStringLiteral("Request.RequestDate")) + kByReinsurerOrder,
                {reinsurer}};
    bindRange(s.params, requested);
    return s;
}

// Has the same columns and order as the by-reinsurer report, with no name filter, so every
// reinsurer appears.
Statement QueuedAndPending() {
    return {kByReinsurerColumns + QStringLiteral("WHERE Request.StatusCode <> ?") + kByReinsurerOrder,
            {request_status::kSent}};
}

Statement ResponseCheck(const QString& cedingContact, db::Dialect dialect) {
    // The text is trimmed before the comparison, so " <All Contacts> " also means everyone. The
    // user condition is built in both cases, but it is used only when everyone is false.
    const bool everyone = cedingContact.trimmed() == kAllContacts;
    const db::Condition user = db::FoldedEquals(dialect, QStringLiteral("CedingContact.Username"), cedingContact);
    // The HAVING clause can test CedingCase.StatusCode because it is one of the GROUP BY columns.
    // The two IN placeholders take kReceivedAsSpelt and response_status::kReceived, in that order.
    Statement s{QStringLiteral(
                    "SELECT DISTINCT Applicant.DOB, Applicant.FirstName AS AppFirstName, Applicant.Surname AS AppLastName, "
                    "Request.SubmittedDate, CedingCase.ApplicationID AS PolicyNumber, Reinsurer.Name AS Reinsurer, "
                    "ReinsurerContact.FirstName AS ResFirstName, ReinsurerContact.LastName AS ResLastName "
                    "FROM Request "
                    "INNER JOIN Response ON Response.RequestID = Request.RequestID "
                    "INNER JOIN CedingCase ON Request.CaseID = CedingCase.CaseID "
                    "INNER JOIN Applicant ON Applicant.CaseID = CedingCase.CaseID "
                    "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID "
                    "INNER JOIN CedingContact ON CedingContact.CedingContactID = CedingCase.CedingAdminContactID "
                    "INNER JOIN ReinsurerContact ON ReinsurerContact.ReinsurerContactID = Request.ContactID "
                    "WHERE Response.StatusCode IN (?, ?) AND Response.FirstResponseDate IS NULL") +
                    (everyone ? QString() : QStringLiteral(" AND ") + user.sql) +
                    QStringLiteral(
                        " GROUP BY Applicant.DOB, Applicant.FirstName, Applicant.Surname, Request.SubmittedDate, "
                        "CedingCase.ApplicationID, Response.FirstResponseDate, Reinsurer.Name, ReinsurerContact.FirstName, "
                        "ReinsurerContact.LastName, CedingCase.StatusCode "
                        "HAVING CedingCase.StatusCode = ?"),
                {kReceivedAsSpelt, response_status::kReceived}};
    // The condition's values are added only when its SQL was added. They sit between the IN values
    // and the HAVING value, matching where the condition's text falls.
    if (!everyone) s.params << user.params;
    // The last placeholder is the one in HAVING, so kOpen must be appended after everything else.
    s.params << case_status::kOpen;
    return s;
}

// Ordered by reinsurer so that each reinsurer's rows, and its average, stand together; then by
// every column shown, so that distinct rows never tie.
Statement ReplyTime() {
    // Takes no values. A row missing either its submission date or its last response date is left
    // out.
    return {QStringLiteral(
                "SELECT DISTINCT Reinsurer.Name AS Reinsurer, ReinsurerContact.LastName AS ReinsuranceContact, "
                "Request.SubmittedDate, Response.LastResponseDate, CedingCase.ApplicationID AS ContractNumber "
                "FROM Request "
                "INNER JOIN Reinsurer ON Request.ReinsurerID = Reinsurer.ReinsurerID "
                "INNER JOIN ReinsurerContact ON Request.ContactID = ReinsurerContact.ReinsurerContactID "
                "INNER JOIN Response ON Response.RequestID = Request.RequestID "
                "INNER JOIN CedingCase ON Request.CaseID = CedingCase.CaseID "
                "WHERE Response.LastResponseDate IS NOT NULL AND Request.SubmittedDate IS NOT NULL "
                "ORDER BY Reinsurer.Name, Request.SubmittedDate, ReinsurerContact.LastName, Response.LastResponseDate, "
                "CedingCase.ApplicationID"),
            {}};
}

// Two values, in placeholder order: the benefit number, then the reinsurer's name.
Statement BestOffers(const QString& reinsurer) {
    return {kBestOfferColumns + kBestOfferGroups, {kBaseBenefit, reinsurer}};
}

// The range sits between the reinsurer filter and the GROUP BY, so the range bounds follow the two
// values of kBestOfferColumns.
Statement BestOffersBetween(const QString& reinsurer, const DateRange& lastResponse) {
    Statement s{kBestOfferColumns + inRange(QStringLiteral("Response.LastResponseDate")) + kBestOfferGroups,
                {kBaseBenefit, reinsurer}};
    bindRange(s.params, lastResponse);
    return s;
}

namespace {

// Both of these list reads are sent together by LoadChooserLists and separately by the single-list
// loaders.
const QString kReinsurerListRead = QStringLiteral("SELECT Name FROM Reinsurer ORDER BY Name");
const QString kCedingContactListRead = QStringLiteral("SELECT DISTINCT Username FROM CedingContact ORDER BY Username");

// Keeps the query's name order and every row, duplicates included. A null name becomes "" through
// NullToString.
QStringList reinsurerNames(db::Recordset rs) {
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) names << shared::NullToString(rs.value(0));
    return names;
}

// Starts with kAllContacts so that it stays at index 0; the sort below begins one entry later. For
// example, "ABC ", "abc" and " " give a single "ABC": the first spelling read is kept, the
// case-folded repeat is skipped and the blank is dropped.
QStringList cedingContactNames(db::Recordset rs) {
    QStringList names{kAllContacts};
    QSet<QString> seen;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString name = shared::NullToString(rs.value(0)).trimmed();
        // Names that differ only by outer blanks or by letter case are one entry, which the report
        // filters on as the database compares them.
        const QString folded = db::FoldCase(name);
        if (name.isEmpty() || seen.contains(folded)) continue;
        seen.insert(folded);
        names << name;
    }
    // In the order of the names as listed, blanks around them no longer counting.
    std::sort(names.begin() + 1, names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

}  // namespace

QStringList LoadReinsurerList(db::Connection& connection) { return reinsurerNames(connection.query(kReinsurerListRead)); }

QStringList LoadCedingContactList(db::Connection& connection) {
    return cedingContactNames(connection.query(kCedingContactListRead));
}

// The first pass reads both lists in one queryAll call. Any Error it throws is dropped, and the
// lists are read again one at a time.
ChooserLists LoadChooserLists(db::Connection& connection) {
    ChooserLists lists;
    try {
        const std::vector<db::Recordset> rows = connection.queryAll({{kReinsurerListRead, {}}, {kCedingContactListRead, {}}});
        lists.reinsurers = reinsurerNames(rows.at(0));
        lists.cedingContacts = cedingContactNames(rows.at(1));
        return lists;
    } catch (const Error&) {
        // Read again one at a time, so that a list read before the one that fails is still shown.
    }
    try {
        // The reinsurer read comes first, so if it fails the contact read is skipped. Only the
        // second pass's error description is kept.
        lists.reinsurers = LoadReinsurerList(connection);
        lists.cedingContacts = LoadCedingContactList(connection);
    } catch (const Error& e) {
        lists.failure = e.description();
    }
    return lists;
}

}  // namespace vantrel::reports
