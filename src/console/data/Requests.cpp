#include "console/data/Requests.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <optional>

#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// The requests of the current case and a contact (parameters: case, contact).
const QString kContactRequests = QStringLiteral(" WHERE CaseID = ? AND ContactID = ?");
// ...of them, those never submitted (parameters: case, contact, pending status).
const QString kUnsentRequests = kContactRequests + QStringLiteral(" AND StatusCode = ? AND Sent = 0");

// The reinsurer a contact belongs to now; none when the contact does not exist.
std::optional<qint64> ReinsurerOfContact(qint64 contactId) {
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID = ?"), {contactId});
    if (rs.isEmpty()) return std::nullopt;
    return rs.value(QStringLiteral("ReinsurerID")).toLongLong();
}

// The rows born with a request: its empty response and the placed row of its reinsurer and contact.
void InsertResponseAndPlacedRows(qint64 requestId, qint64 caseId, qint64 reinsurerId, qint64 benefitId,
                                 qint64 contactId, const QVariant& placedAmount) {
    ExecuteSQL(QStringLiteral("INSERT INTO Response (RequestID, CaseID) VALUES (?, ?)"), {requestId, caseId});
    ExecuteSQL(QStringLiteral("INSERT INTO Placed (ReinsurerID, CedingCaseBenefitID, ContactID, "
                              "PlacedReinsuranceAmt) VALUES (?, ?, ?, ?)"),
               {reinsurerId, benefitId, contactId, placedAmount});
}

bool CaseHasRequestWhere(const CaseState& Case, const QString& condition, const QVariantList& params) {
    return !OpenRecordset(QStringLiteral("SELECT RequestID FROM Request WHERE CaseID = ? AND ") + condition +
                              QStringLiteral(" LIMIT 1"),
                          QVariantList{CaseKey(Case)} + params)
                .isEmpty();
}

}  // namespace

bool CreatePendingRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        const QDateTime moment = QDateTime::currentDateTime();
        return InTransaction([&] {
            // Two programs offering the same contact take turns: the second finds the first's request.
            if (!LockCase(dbConn(), caseId)) return false;
            const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
            if (!reinsurerId) return false;
            const QString sameRequest = QStringLiteral(" WHERE CedingCaseBenefitID = ? AND CaseID = ? AND ContactID = ?");
            const QVariantList request = {CedingCaseBenefitID, caseId, ContactID};
            if (!OpenRecordset(QStringLiteral("SELECT RequestID FROM Request") + sameRequest, request).isEmpty()) {
                // Offered again: Sent and the date of the first offer stay.
                ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + sameRequest,
                           QVariantList{schema::request_status::kPending} + request);
            } else {
                const qint64 requestId = InsertAndGetKey(
                    QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, StatusCode, "
                                   "RequestDate, Sent) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                    {CedingCaseBenefitID, caseId, *reinsurerId, ContactID, schema::request_status::kPending, moment},
                    QStringLiteral("RequestID"));
                InsertResponseAndPlacedRows(requestId, caseId, *reinsurerId, CedingCaseBenefitID, ContactID,
                                            QVariant::fromValue(db::Currency()));
            }
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

namespace {

// "?, ?, ?" for a list of so many values.
QString marks(qsizetype count) {
    QStringList m;
    for (qsizetype i = 0; i < count; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QVariantList values(const QList<qint64>& ids) {
    QVariantList out;
    for (const qint64 id : ids) out << id;
    return out;
}

}  // namespace

bool CreatePendingRequests(const CaseState& Case, const QList<qint64>& CedingCaseBenefitIDs, const QList<qint64>& ContactIDs) {
    if (CedingCaseBenefitIDs.isEmpty() || ContactIDs.isEmpty()) return true;
    try {
        const qint64 caseId = CaseKey(Case);
        const QDateTime moment = QDateTime::currentDateTime();
        return InTransaction([&] {
            // Two programs offering the same contact take turns: the second finds the first's requests.
            if (!LockCase(dbConn(), caseId)) return false;
            const std::vector<db::Recordset> read = OpenRecordsets(
                {{QStringLiteral("SELECT ReinsurerContactID, ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID IN (%1)")
                      .arg(marks(ContactIDs.size())),
                  values(ContactIDs)},
                 {QStringLiteral("SELECT DISTINCT CedingCaseBenefitID, ContactID FROM Request WHERE CaseID = ? AND ContactID IN (%1)")
                      .arg(marks(ContactIDs.size())),
                  QVariantList{caseId} + values(ContactIDs)}});
            QHash<qint64, qint64> reinsurerOf;
            for (qsizetype row = 0; row < read[0].recordCount(); ++row) {
                reinsurerOf.insert(read[0].at(row, 0).toLongLong(), read[0].at(row, 1).toLongLong());
            }
            QSet<QPair<qint64, qint64>> offered;
            for (qsizetype row = 0; row < read[1].recordCount(); ++row) {
                offered.insert({read[1].at(row, 0).toLongLong(), read[1].at(row, 1).toLongLong()});
            }
            bool allThere = true;
            QVariantList newRows;
            int newCount = 0;
            for (const qint64 benefitId : CedingCaseBenefitIDs) {
                for (const qint64 contactId : ContactIDs) {
                    if (!reinsurerOf.contains(contactId)) {
                        allThere = false;
                        break;
                    }
                    if (offered.contains({benefitId, contactId})) {
                        // Offered again: Sent and the date of the first offer stay.
                        ExecuteSQLLater(QStringLiteral("UPDATE Request SET StatusCode = ? WHERE CedingCaseBenefitID = ? AND "
                                                       "CaseID = ? AND ContactID = ?"),
                                        {schema::request_status::kPending, benefitId, caseId, contactId});
                    } else {
                        newRows << benefitId << caseId << reinsurerOf.value(contactId) << contactId << schema::request_status::kPending
                                << moment;
                        ++newCount;
                        offered.insert({benefitId, contactId});
                    }
                }
                if (!allThere) break;
            }
            if (newCount > 0) {
                QStringList rows;
                for (int i = 0; i < newCount; ++i) rows << QStringLiteral("(?, ?, ?, ?, ?, ?, 0)");
                const db::Recordset keys = OpenRecordset(
                    QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, StatusCode, "
                                   "RequestDate, Sent) VALUES %1 RETURNING RequestID, CedingCaseBenefitID, ReinsurerID, ContactID")
                        .arg(rows.join(QStringLiteral(", "))),
                    newRows);
                if (keys.recordCount() != newCount) throw db::DbError(Error::kGenericFailure, QStringLiteral("The insert reported no new key."));
                // The rows born with each request: its empty response and its placed row.
                QStringList responseRows, placedRows;
                QVariantList responses, placed;
                for (qsizetype row = 0; row < keys.recordCount(); ++row) {
                    responseRows << QStringLiteral("(?, ?)");
                    responses << keys.at(row, 0) << caseId;
                    placedRows << QStringLiteral("(?, ?, ?, ?)");
                    placed << keys.at(row, 2) << keys.at(row, 1) << keys.at(row, 3) << QVariant::fromValue(db::Currency());
                }
                ExecuteSQLLater(QStringLiteral("INSERT INTO Response (RequestID, CaseID) VALUES ") + responseRows.join(QStringLiteral(", ")),
                                responses);
                ExecuteSQLLater(QStringLiteral("INSERT INTO Placed (ReinsurerID, CedingCaseBenefitID, ContactID, "
                                               "PlacedReinsuranceAmt) VALUES ") +
                                    placedRows.join(QStringLiteral(", ")),
                                placed);
            }
            return allThere;
        });
    } catch (const Error&) {
        return false;
    }
}

void SetContactRequestsPending(const CaseState& Case, qint64 ContactID) {
    ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + kContactRequests,
               {schema::request_status::kPending, CaseKey(Case), ContactID});
}

bool ContactHasNoPendingRequest(const CaseState& Case, qint64 ContactID) {
    return !CaseHasRequestWhere(Case, QStringLiteral("ContactID = ? AND StatusCode = ?"),
                                {ContactID, schema::request_status::kPending});
}

void RemoveUnsentContact(const CaseState& Case, qint64 ContactID) {
    const qint64 caseId = CaseKey(Case);
    const QVariantList unsent = {caseId, ContactID, schema::request_status::kPending};
    ExecuteSQL(QStringLiteral("DELETE FROM Response WHERE RequestID IN (SELECT RequestID FROM Request") +
                   kUnsentRequests + QStringLiteral(")"),
               unsent);
    ExecuteSQL(QStringLiteral("DELETE FROM XMLSendQueue WHERE ID = ? AND ContactID = ? AND SendStatus = ?"),
               {caseId, ContactID, schema::send_status::kPending});
    ExecuteSQL(QStringLiteral("DELETE FROM Placed WHERE ContactID = ? AND CedingCaseBenefitID IN "
                              "(SELECT CedingCaseBenefitID FROM Request") +
                   kUnsentRequests + QStringLiteral(")"),
               QVariantList{ContactID} + unsent);
    ExecuteSQL(QStringLiteral("DELETE FROM Request") + kUnsentRequests, unsent);
}

void MarkContactSent(const CaseState& Case, qint64 ContactID) {
    const qint64 caseId = CaseKey(Case);
    ExecuteSQL(QStringLiteral("UPDATE Request SET StatusCode = ?") + kContactRequests + QStringLiteral(" AND Sent = 1"),
               {schema::request_status::kSent, caseId, ContactID});
    ExecuteSQL(QStringLiteral("UPDATE XMLSendQueue SET SendStatus = ? WHERE ID = ? AND ContactID = ?"),
               {schema::send_status::kSent, caseId, ContactID});
}

bool SaveContactSpecificComments(const CaseState& Case, qint64 ContactID, const QString& Comments) {
    try {
        ExecuteSQL(QStringLiteral("UPDATE Request SET SpecificComments = ?") + kContactRequests,
                   {Comments, CaseKey(Case), ContactID});
        return true;
    } catch (const Error&) {
        return false;
    }
}

db::Recordset GetContactSpecificComments(const CaseState& Case, qint64 ContactID) {
    return OpenRecordset(QStringLiteral("SELECT SpecificComments FROM Request") + kContactRequests,
                         {CaseKey(Case), ContactID});
}

db::Statement CaseContactIDsRead(const CaseState& Case) {
    return {QStringLiteral("SELECT DISTINCT ContactID FROM Request WHERE CaseID = ?"), {CaseKey(Case)}};
}

db::Recordset GetCaseContactIDs(const CaseState& Case) { return OpenRecordset(CaseContactIDsRead(Case)); }

qint64 InsertSentRequest(const CaseState& Case, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
        if (!reinsurerId) return -1;
        // Sent is left to the table: the request never went out with a submission.
        return InsertAndGetKey(
            QStringLiteral("INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, RequestDate, "
                           "StatusCode) VALUES (?, ?, ?, ?, ?, ?)"),
            {CedingCaseBenefitID, caseId, *reinsurerId, ContactID, QDateTime::currentDateTime(),
             schema::request_status::kSent},
            QStringLiteral("RequestID"));
    } catch (const Error&) {
        return -1;
    }
}

bool InsertResponseAndPlaced(const CaseState& Case, qint64 RequestID, qint64 CedingCaseBenefitID, qint64 ContactID) {
    try {
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&] {
            const std::optional<qint64> reinsurerId = ReinsurerOfContact(ContactID);
            if (!reinsurerId) return false;
            // No placed amount until a reply is saved.
            InsertResponseAndPlacedRows(RequestID, caseId, *reinsurerId, CedingCaseBenefitID, ContactID, QVariant());
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

void DeleteRequestChain(qint64 CedingCaseBenefitID, qint64 RequestID) {
    InTransaction([&] {
        // Only the request's own placed row: the benefit's other contacts keep theirs.
        ExecuteSQL(QStringLiteral("DELETE FROM Placed WHERE CedingCaseBenefitID = ? AND EXISTS (SELECT RequestID FROM "
                                  "Request r WHERE r.RequestID = ? AND r.ReinsurerID = Placed.ReinsurerID AND "
                                  "r.ContactID = Placed.ContactID)"),
                   {CedingCaseBenefitID, RequestID});
        ExecuteSQL(QStringLiteral("DELETE FROM Response WHERE RequestID = ?"), {RequestID});
        ExecuteSQL(QStringLiteral("DELETE FROM Request WHERE RequestID = ?"), {RequestID});
    });
}

bool CaseHasSentRequests(const CaseState& Case) { return CaseHasRequestWhere(Case, QStringLiteral("Sent = 1"), {}); }

bool CaseHasPendingRequests(const CaseState& Case) {
    return CaseHasRequestWhere(Case, QStringLiteral("StatusCode = ?"), {schema::request_status::kPending});
}

bool CaseHasNonPendingRequest(const CaseState& Case) {
    db::Recordset rs = OpenRecordset(QStringLiteral("SELECT StatusCode FROM Request WHERE CaseID = ?"), {CaseKey(Case)});
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant status = rs.value(QStringLiteral("StatusCode"));
        // A request without a status has not been sent either.
        if (status.isNull()) continue;
        if (status.toString().trimmed().toUpper() != schema::request_status::kPending) return true;
    }
    return false;
}

db::Statement CaseResponsesStatement(qint64 CaseID) {
    return {QStringLiteral("SELECT RequestID FROM Response WHERE CaseID = ? LIMIT 1"), {CaseID}};
}

bool CaseHasResponses(const CaseState& Case) {
    const db::Statement read = CaseResponsesStatement(CaseKey(Case));
    return !OpenRecordset(read.sql, read.params).isEmpty();
}

}  // namespace vantrel::data
