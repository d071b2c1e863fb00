#pragma once

#include <QHash>
#include <QString>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel::data {

// The readers the Cases documents and the TXLifeRequests are built from.
db::Recordset GetCaseForRequest(const QString& RequestID);
db::Recordset GetCaseForContact(const QString& CaseID, const QString& ContactID);
// GetCaseForContact of every contact of the case's requests, as one statement (rows by contact).
db::Statement CaseForEveryContactStatement(const QString& CaseID);
// The rows of a record set by the value of a key column, each key's rows in their order.
QHash<qint64, db::Recordset> RowsByKey(const db::Recordset& rows, const QString& keyColumn);
db::Recordset GetRequestForSending(const QString& RequestID);
db::Recordset GetRequestReinsurerContact(const QString& RequestID);
db::Recordset GetCaseCedingCompany(const QString& CaseID);
// GetRequestForSending and GetRequestReinsurerContact for every request of a case at once, each row
// with its RequestID, for a submission of the whole case.
db::Recordset GetCaseRequestsForSending(qint64 CaseID);
db::Recordset GetCaseRequestReinsurerContacts(qint64 CaseID);

// Reads gathered to be sent together (OpenRecordsets): each one's rows under the index add gave it.
class ReadBatch {
public:
    std::size_t add(db::Statement statement);
    void run();
    const db::Recordset& operator[](std::size_t index) const { return results_.at(index); }

private:
    std::vector<db::Statement> statements_;
    std::vector<db::Recordset> results_;
};

// The rows the part of a Cases document that belongs to the case is built from: they need only the
// case's key, so they are read together, the ceding contacts through the case's own columns.
struct CasePartRows {
    db::Recordset company;
    db::Recordset contactIds;
    db::Recordset admin;
    db::Recordset underwriter;
    db::Recordset applicants;
    QHash<qint64, db::Recordset> benefits;  // by ApplicantID, each applicant's in benefit order
    db::Recordset noBenefits;               // what an applicant without a benefit has
    db::Recordset images;
    bool anyImage = false;  // any document attached, to be sent or kept back
};
struct CasePartReads {
    std::size_t company, contactIds, admin, underwriter, applicants, benefits, images, anyImage;
};
CasePartReads AddCasePartReads(ReadBatch& batch, qint64 CaseID);
CasePartRows CasePartFrom(const ReadBatch& batch, const CasePartReads& reads);
CasePartRows ReadCasePart(qint64 CaseID);
db::Statement CaseRequestsForSendingStatement(qint64 CaseID);
db::Statement CaseRequestReinsurerContactsStatement(qint64 CaseID);

}  // namespace vantrel::data
