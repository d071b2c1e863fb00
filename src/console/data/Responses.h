#pragma once

#include <QList>
#include <optional>
#include <QPair>

#include <QString>

#include "console/data/CaseState.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The reads of the Response tab.

// Every benefit of the case paired with every (reinsurer, contact) that has a request in it.
bool GetCaseBenefitReinsurerList(const CaseState& Case, db::Recordset& rs);
// The responses to one benefit of one applicant, 21 columns, ordered by reinsurer.
bool GetResponsesForBenefit(db::Recordset& rs, const QString& ApplicantID, const QString& CaseID,
                            const QString& BenefitRefID);
// One benefit's keys as GetResponsesForBenefit takes them.
struct BenefitOfCase {
    QString ApplicantID;
    QString CaseID;
    QString BenefitRefID;
};
// GetResponsesForBenefit of each, read together: each result, and whether it was true.
QList<QPair<bool, db::Recordset>> GetResponsesForBenefits(const QList<BenefitOfCase>& Benefits);
// The statement of GetResponsesForBenefit for a connection string (a Jet string compares the flat
// extra codes through int()).
QString ResponsesForBenefitStatement(const QString& connectionString);
// "12 : Table B", the factor alone when the description is empty, "" when there is no such rate.
QString FormatRateText(const QString& RateID);
// 1 answered before, 0 not yet, 2 no such response or a failure.
int GetFirstResponseState(qint64 CaseID, qint64 RequestID);
db::Recordset GetFlatExtraCodes();
db::Recordset GetReinsurerStatuses();
// The Response tab's three lists (GetRateTable, GetReinsurerStatuses, GetFlatExtraCodes) read
// together; none when a read was refused (each is then read on its own), and a failure that ends
// the command thrown.
struct ResponseLists {
    db::Recordset rates, statuses, flatExtras;
};
std::optional<ResponseLists> GetResponseLists();

// The grid's rows (GetCaseBenefitReinsurerList) and every answer of the case with the applicant and
// benefit of each, read together; none when a read was refused, and a failure that ends the
// command thrown.
struct ResponseRows {
    db::Recordset rows, answers;
};
std::optional<ResponseRows> ReadResponseRows(const CaseState& Case);
// The answers of each benefit as GetResponsesForBenefits gives them, taken from the case's answers.
QList<QPair<bool, db::Recordset>> AnswersOfBenefits(const db::Recordset& CaseAnswers, const QList<BenefitOfCase>& Benefits);
// All the tab reads on entering it, together: whether the case has a response (CaseHasResponses),
// whether it was submitted (IsCaseSubmitted), its rows and the lists. None when a read was refused
// (each is then read on its own), and a failure that ends the command thrown.
struct ResponseTabRead {
    bool hasResponses = false;
    bool submitted = false;
    ResponseRows shown;
    ResponseLists lists;
};
std::optional<ResponseTabRead> ReadResponseTab(const CaseState& Case);

}  // namespace vantrel::data
