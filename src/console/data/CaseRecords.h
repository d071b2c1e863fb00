#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>

#include "console/data/CaseState.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::os {
class MountTable;
}

namespace vantrel::data {

// The CedingCase row of the case a service is given and its documents.
// Services that trap errors return their failure value; the others throw vantrel::Error.

// Creates a "CASE_INCOMPLETE" case and makes it the case the caller goes on with. False when StatusName is no
// CedingStatusRef name (nothing written).
bool CreateCase(CaseState& Case, const QString& ApplicationID, const QString& StatusName);
// The case header. False on any failure but a lost connection, which reaches the caller to be told
// as such. The final action date is written whenever one is given (nullopt: Null); an entered date
// of nullopt leaves the stored one.
bool UpdateCaseSpecificInfo(const CaseState& Case, db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                            int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate);
// The same writes, the status's code found by the write itself, sent with the open command's next
// statement (inside a transaction on PostgreSQL), so that a refusal of them is that statement's
// failure. False when the case is gone or its lock failed.
bool QueueCaseSpecificInfo(const CaseState& Case, db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                           int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate);
// Writes the case status, with the code of ShownStatus (the name the window's status combo shows)
// as its manual status; closing also closes every response of the case. Both in one change.
void SetCaseStatus(const CaseState& Case, const QString& StatusCode, const QString& ShownStatus);
// The same writes with the manual status's code already found (GetCedingStatusCode), in one change.
void WriteCaseStatus(qint64 CaseID, const QString& StatusCode, const QString& ManualCode);
// The CedingStatusCode of a status name, as text.
QString GetCedingStatusCode(const QString& Name);
// Its read, to go with others, and the code from what that read gave (throws when it found none).
db::Statement CedingStatusCodeStatement(const QString& Name);
QString CedingStatusCodeOf(const db::Recordset& rs);
// While one lives, the names noted in it are looked up no more: GetCedingStatusCode answers them
// from the rows their CedingStatusCodeStatement gave, read earlier in the same command.
class KnownStatusCodes {
public:
    KnownStatusCodes();
    ~KnownStatusCodes();
    KnownStatusCodes(const KnownStatusCodes&) = delete;
    KnownStatusCodes& operator=(const KnownStatusCodes&) = delete;
    void note(const QString& Name, const db::Recordset& rows);

private:
    QHash<QString, db::Recordset> codes_;
    QHash<QString, db::Recordset>* outer_;
};
// The status combo of the window a case is submitted from, handed in by that window.
class StatusCombo {
public:
    virtual ~StatusCombo() = default;
    virtual void setMblnClick(bool value) = 0;
    // Shows a status name, as a user's choice would.
    virtual void setCboStatusText(const QString& text) = 0;
};
// Shows the case "Open" on the combo (its next click a user's again), then writes it open with every
// request sent but those whose send job could not be queued.
void MarkCaseSubmitted(const CaseState& Case, StatusCombo& Combo, const QList<qint64>& unqueuedRequests = {});
bool IsCaseSubmitted(const CaseState& Case);
// IsCaseSubmitted's read: a row when the case is submitted.
db::Statement CaseSubmittedStatement(qint64 CaseID);
bool IsCaseClosed(const CaseState& Case);
bool SaveCaseContactInfo(const CaseState& Case, const QString& PublicComments, const QString& CedingCompanyName, qint64 AdminContactID,
                         qint64 UWContactID);
// The same inside a command that holds the case, the company (CedingCompanyByName) read with its
// other reads. later: the update goes with the command's next statement or its commit, whose
// failure is the command's; otherwise it is sent at once and its failure gives false.
db::Statement CedingCompanyByName(const QString& CedingCompanyName);
bool SaveCaseContactInfo(const CaseState& Case, const QString& PublicComments, const db::Recordset& CedingCompany,
                         qint64 AdminContactID, qint64 UWContactID, bool later);
bool SaveReferredTo(const CaseState& Case, const QString& ReferredTo);
db::Statement ReferredToUpdate(const CaseState& Case, const QString& ReferredTo);
// Stores a document of the case, its folder in network form. False when that form cannot be had.
// The mount table is this machine's unless a test passes its own.
bool AddCaseImage(const CaseState& Case, const QString& Path, const QString& FileName, int OriginalFlag, const QString& Status,
                  const os::MountTable* mounts = nullptr);
// A document as AddCaseImage stores it.
struct CaseImageRow {
    QString Path;
    QString FileName;
    int OriginalFlag = 0;
    QString Status;
};
// Stores the documents in their order, as AddCaseImage stores each, in one change; nothing when
// the network form of a folder cannot be had.
bool AddCaseImages(const CaseState& Case, const QList<CaseImageRow>& Images, const os::MountTable* mounts = nullptr);
bool DeleteCaseImages(const CaseState& Case);
// The statements of AddCaseImages and DeleteCaseImages, to be sent with others: nullopt when the
// network form of a folder cannot be had, sql empty when there are no documents.
std::optional<db::Statement> CaseImagesInsert(const CaseState& Case, const QList<CaseImageRow>& Images,
                                              const os::MountTable* mounts = nullptr);
db::Statement CaseImagesDelete(const CaseState& Case);
void UpdateApplicationNumber(const QString& CaseID, const QString& NewApplicationID);
bool ApplicationNumberExists(const QString& ApplicationID);
QString GetChangedApplicationNumber(const QString& CaseID, const QString& TypedApplicationID);
QString GetApplicationNumber(const QString& CaseID);
// Deletes the case with everything that hangs from it, in one change; its queue rows stay.
void DeleteCase(const QString& CaseID);

db::Recordset GetCaseSpecificInfo(const CaseState& Case);
// Its statement, and that of the name of the case's status, for a read together with others.
db::Statement CaseSpecificInfoStatement(const CaseState& Case);
db::Statement CaseStatusNameStatement(const CaseState& Case);
db::Recordset GetCaseContactInfo(const CaseState& Case);
// The statement GetCaseContactInfo sends.
db::Statement CaseContactInfoRead(const CaseState& Case);
db::Recordset GetPublicComments(const CaseState& Case);
db::Recordset GetInternalComments(const CaseState& Case);
// The statement GetInternalComments sends.
db::Statement InternalCommentsRead(const CaseState& Case);
db::Recordset GetCaseImages(const CaseState& Case);
db::Statement CaseImagesStatement(const CaseState& Case);

// What Get App reads before it knows the case, in one go: the Plans list, the prefix it searches
// (GetChangedApplicationNumber's) and the cases whose number begins with it.
struct GetAppRows {
    db::Recordset plans;
    QString prefix;
    db::Recordset found;
};
GetAppRows ReadForGetApp(const QString& CaseID, const QString& TypedApplicationID);

}  // namespace vantrel::data
