#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "reports/data/ReportDates.h"

namespace vantrel::reports {

// One report's read: the statement text and the values bound to its "?" placeholders, in order.
// Nothing chosen or typed in the chooser ever becomes part of the text.
struct Statement {
    QString sql;
    QVariantList params;
};

// Runs a report's statement; the rows come back detached from the connection.
db::Recordset OpenReport(db::Connection& connection, const Statement& statement);

// The entry of the ceding contact list that stands for every ceding administrator.
inline const QString kAllContacts = QStringLiteral("<All Contacts>");

// Every sent request, by ceding company and application number.
Statement AllCasesWithSentStatus();
// The same, once per distinct row, for cases entered in the range.
Statement AllCasesWithSentStatusBetween(const DateRange& entered);
// Cases not closed with each request's reinsurer.
Statement AllOpenCases();
Statement AllOpenCasesBetween(const DateRange& entered);
// Amounts placed on closed cases.
Statement AllPlacedCases();
Statement AllPlacedCasesBetween(const DateRange& placed);
// Every applicant and request of the cases sent to one reinsurer.
Statement CasesByReinsurer(const QString& reinsurer);
Statement CasesByReinsurerBetween(const QString& reinsurer, const DateRange& requested);
// The same layout over every reinsurer, for the requests not sent yet.
Statement QueuedAndPending();
// Replies received on open cases whose first response date is still empty; for one ceding
// administrator by user name (letter case folded, so one entry of the list stands for every
// spelling of the name in another case), or for all of them with kAllContacts.
Statement ResponseCheck(const QString& cedingContact, db::Dialect dialect);
// Requests with a submission and a last response date, by reinsurer.
Statement ReplyTime();
// Placements on base benefits by final rate, for one reinsurer.
Statement BestOffers(const QString& reinsurer);
Statement BestOffersBetween(const QString& reinsurer, const DateRange& lastResponse);

// The chooser's lists: every reinsurer name in name order, inactive ones included (a null name
// as ""); and "<All Contacts>" followed by every distinct ceding contact user name, trimmed, in
// name order, blank names left out.
QStringList LoadReinsurerList(db::Connection& connection);
QStringList LoadCedingContactList(db::Connection& connection);
// Both lists, their statements sent together. A list that cannot be read is left empty, and so is
// the one after it; failure then says what went wrong.
struct ChooserLists {
    QStringList reinsurers;
    QStringList cedingContacts;
    std::optional<QString> failure;
};
ChooserLists LoadChooserLists(db::Connection& connection);

}  // namespace vantrel::reports
