#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "platform/db/Currency.h"
#include "platform/db/Recordset.h"

namespace vantrel::os {
class MountTable;
}

namespace vantrel::data {

// The CedingCase row of the current case (CaseWindow().plngCaseID()) and its documents.
// Services that trap errors return their failure value; the others throw vantrel::Error.

// Creates a "CASE_INCOMPLETE" case and makes it the current case. False when StatusName is no
// CedingStatusRef name (nothing written).
bool CreateCase(const QString& ApplicationID, const QString& StatusName);
// The case header. False on any failure. The final action date is written whenever one is given
// (nullopt: Null); an entered date of nullopt leaves the stored one.
bool UpdateCaseSpecificInfo(db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                            int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate);
// Writes the case status, with the code of the name cboStatus shows; closing also closes every
// response of the case. Both in one change.
void SetCaseStatus(const QString& StatusCode);
// The CedingStatusCode of a status name, as text.
QString GetCedingStatusCode(const QString& Name);
void MarkCaseSubmitted();
bool IsCaseSubmitted();
bool IsCaseClosed();
bool SaveCaseContactInfo(const QString& PublicComments, const QString& CedingCompanyName, qint64 AdminContactID,
                         qint64 UWContactID);
bool SaveReferredTo(const QString& ReferredTo);
// Stores a document of the case, its folder in network form. False when that form cannot be had.
// The mount table is this machine's unless a test passes its own.
bool AddCaseImage(const QString& Path, const QString& FileName, int OriginalFlag, const QString& Status,
                  const os::MountTable* mounts = nullptr);
bool DeleteCaseImages();
void UpdateApplicationNumber(const QString& CaseID, const QString& NewApplicationID);
bool ApplicationNumberExists(const QString& ApplicationID);
QString GetChangedApplicationNumber(const QString& CaseID, const QString& TypedApplicationID);
QString GetApplicationNumber(const QString& CaseID);
// Deletes the case with everything that hangs from it, in one change; its queue rows stay.
void DeleteCase(const QString& CaseID);

db::Recordset GetCaseSpecificInfo();
db::Recordset GetCaseContactInfo();
db::Recordset GetPublicComments();
db::Recordset GetInternalComments();
db::Recordset GetCaseImages();

}  // namespace vantrel::data
