#include "console/data/CaseRecords.h"

#include <QDateTime>

#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/UNCConverter.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

QVariant dateOrNull(const std::optional<QDate>& date) {
    return date ? QVariant(*date) : QVariant(QMetaType::fromType<QDateTime>());
}

db::Recordset caseColumns(const CaseState& Case, const QString& columns) {
    return OpenRecordset(QStringLiteral("SELECT %1 FROM CedingCase WHERE CaseID = ?").arg(columns), {CaseKey(Case)});
}

}  // namespace

QString GetCedingStatusCode(const QString& Name) {
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ? ORDER BY CedingStatusCode"), {Name});
    return rs.value(0).toString().trimmed();
}

bool CreateCase(CaseState& Case, const QString& ApplicationID, const QString& StatusName) {
    const QDateTime moment = QDateTime::currentDateTime();
    const db::Recordset status = OpenRecordset(
        QStringLiteral("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ? ORDER BY CedingStatusCode"),
        {StatusName});
    if (status.isEmpty()) return false;
    // The key comes from the insert itself; the entered date is the day alone.
    const qint64 caseId = InsertAndGetKey(
        QStringLiteral("INSERT INTO CedingCase (ApplicationID, EnteredDate, StatusCode, ManualCedingStatusCode) "
                       "VALUES (?, ?, ?, ?)"),
        {ApplicationID, moment.date(), schema::case_status::kIncomplete, status.value(0).toLongLong()},
        QStringLiteral("CaseID"));
    // The case just created is the one the caller goes on with, whichever applicant it began with.
    Case.plngCaseID = QString::number(caseId);
    return true;
}

bool UpdateCaseSpecificInfo(const CaseState& Case, db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                            int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate) {
    try {
        const qint64 caseId = CaseKey(Case);
        const QString code = GetCedingStatusCode(StatusName);
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            ExecuteSQL(QStringLiteral("UPDATE CedingCase SET TotalFaceAmt = ?, ManualCedingStatusCode = ? WHERE CaseID = ?"),
                       {QVariant::fromValue(TotalFaceAmt), ParseKey(code).value_or(0), caseId});
            if (EnteredDate) {
                ExecuteSQL(QStringLiteral("UPDATE CedingCase SET JointFlag = ?, AutoVantrel = ?, BestOffer = ?, "
                                          "FinalActionDate = ?, EnteredDate = ? WHERE CaseID = ?"),
                           {JointFlag, AutoVantrel, BestOffer, dateOrNull(FinalActionDate), dateOrNull(EnteredDate), caseId});
            } else {
                ExecuteSQL(QStringLiteral("UPDATE CedingCase SET JointFlag = ?, AutoVantrel = ?, BestOffer = ?, "
                                          "FinalActionDate = ? WHERE CaseID = ?"),
                           {JointFlag, AutoVantrel, BestOffer, dateOrNull(FinalActionDate), caseId});
            }
            return true;
        });
    } catch (const db::ConnectionLost&) {
        throw;
    } catch (const Error&) {
        return false;
    }
}

void SetCaseStatus(const CaseState& Case, const QString& StatusCode, const QString& ShownStatus) {
    const qint64 caseId = CaseKey(Case);
    // The code of the shown status is found before anything is written, so a name that is no
    // status leaves the case and its responses as they were.
    const QString code = GetCedingStatusCode(ShownStatus);
    InTransaction([&] {
        if (StatusCode.trimmed().toUpper() == schema::case_status::kClosed) {
            ExecuteSQL(QStringLiteral("UPDATE Response SET StatusCode = ? WHERE CaseID = ?"), {StatusCode, caseId});
        }
        ExecuteSQL(QStringLiteral("UPDATE CedingCase SET StatusCode = ?, ManualCedingStatusCode = ? WHERE CaseID = ?"),
                   {StatusCode, ParseKey(code).value_or(0), caseId});
    });
}

void MarkCaseSubmitted(const CaseState& Case, StatusCombo& Combo, const QList<qint64>& unqueuedRequests) {
    const qint64 caseId = CaseKey(Case);
    Combo.setMblnClick(false);
    Combo.setCboStatusText(schema::ceding_status::kOpen);
    QString unqueued;
    QVariantList params = {caseId};
    for (const qint64 request : unqueuedRequests) {
        unqueued += unqueued.isEmpty() ? QStringLiteral(" AND RequestID NOT IN (?") : QStringLiteral(", ?");
        params << request;
    }
    if (!unqueued.isEmpty()) unqueued += QLatin1Char(')');
    // Nobody reads what they return: they go with the command's next statement or its commit.
    InTransaction([&] {
        ExecuteSQLLater(QStringLiteral("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?"),
                        {schema::case_status::kOpen, caseId});
        ExecuteSQLLater(QStringLiteral("UPDATE Request SET Sent = 1 WHERE CaseID = ?") + unqueued, params);
    });
}

bool IsCaseSubmitted(const CaseState& Case) {
    try {
        return !OpenRecordset(QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ? AND StatusCode <> ?"),
                              {CaseKey(Case), schema::case_status::kIncomplete})
                    .isEmpty();
    } catch (const Error&) {
        return false;
    }
}

bool IsCaseClosed(const CaseState& Case) {
    const db::Recordset rs = caseColumns(Case, QStringLiteral("StatusCode"));
    return !rs.isEmpty() && rs.value(0).toString().trimmed().toUpper() == schema::case_status::kClosed;
}

namespace {

const QString kSaveContactInfo = QStringLiteral(
    "UPDATE CedingCase SET CedingCompanyID = ?, CedingUWContactID = ?, CedingAdminContactID = ?, PublicComments = ? "
    "WHERE CaseID = ?");

}  // namespace

bool SaveCaseContactInfo(const CaseState& Case, const QString& PublicComments, const QString& CedingCompanyName, qint64 AdminContactID,
                         qint64 UWContactID) {
    try {
        const db::Statement byName = CedingCompanyByName(CedingCompanyName);
        const db::Recordset company = OpenRecordset(byName.sql, byName.params);
        if (company.isEmpty()) return false;
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            ExecuteSQL(kSaveContactInfo, {company.value(0).toLongLong(), UWContactID, AdminContactID, PublicComments, caseId});
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

db::Statement CedingCompanyByName(const QString& CedingCompanyName) {
    return {QStringLiteral("SELECT CedingCompanyID FROM CedingCompany WHERE Name = ? ORDER BY CedingCompanyID"), {CedingCompanyName}};
}

bool SaveCaseContactInfo(const CaseState& Case, const QString& PublicComments, const db::Recordset& CedingCompany,
                         qint64 AdminContactID, qint64 UWContactID) {
    if (CedingCompany.isEmpty()) return false;
    ExecuteSQLLater(kSaveContactInfo,
                    {CedingCompany.value(0).toLongLong(), UWContactID, AdminContactID, PublicComments, CaseKey(Case)});
    return true;
}

bool SaveReferredTo(const CaseState& Case, const QString& ReferredTo) {
    try {
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            ExecuteSQL(QStringLiteral("UPDATE CedingCase SET ReferredTo = ? WHERE CaseID = ?"), {ReferredTo, caseId});
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

bool AddCaseImage(const CaseState& Case, const QString& Path, const QString& FileName, int OriginalFlag, const QString& Status,
                  const os::MountTable* mounts) {
    return AddCaseImages(Case, {{Path, FileName, OriginalFlag, Status}}, mounts);
}

bool AddCaseImages(const CaseState& Case, const QList<CaseImageRow>& Images, const os::MountTable* mounts) {
    if (Images.isEmpty()) return true;
    try {
        const qint64 caseId = CaseKey(Case);
        QStringList rows;
        QVariantList params;
        for (const CaseImageRow& image : Images) {
            QString folder = image.Path;
            if (!folder.startsWith(QLatin1String("//")) && !folder.startsWith(QLatin1String("\\\\"))) {
                folder = mounts ? GetUNCPath(image.Path, *mounts) : GetUNCPath(image.Path);
                // A document on a network mount whose network name cannot be had would be stored
                // without a folder, and could never be sent.
                if (folder.isEmpty()) return false;
            }
            rows << QStringLiteral("(?, ?, ?, ?, ?)");
            params << caseId << folder << image.FileName << image.OriginalFlag << image.Status;
        }
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            // One statement for them all: a case's documents cost no more round trips than one.
            ExecuteSQL(QStringLiteral("INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) VALUES ") +
                           rows.join(QStringLiteral(", ")),
                       params);
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

bool DeleteCaseImages(const CaseState& Case) {
    try {
        ExecuteSQL(QStringLiteral("DELETE FROM CaseImage WHERE CaseID = ?"), {CaseKey(Case)});
        return true;
    } catch (const Error&) {
        return false;
    }
}

void UpdateApplicationNumber(const QString& CaseID, const QString& NewApplicationID) {
    ExecuteSQL(QStringLiteral("UPDATE CedingCase SET ApplicationID = ? WHERE CaseID = ?"), {NewApplicationID, KeyFromText(CaseID)});
}

bool ApplicationNumberExists(const QString& ApplicationID) {
    return !OpenRecordset(QStringLiteral("SELECT CaseID FROM CedingCase WHERE ApplicationID = ?"), {ApplicationID}).isEmpty();
}

QString GetChangedApplicationNumber(const QString& CaseID, const QString& TypedApplicationID) {
    if (CaseID.trimmed().isEmpty()) return TypedApplicationID.trimmed().isEmpty() ? QString() : TypedApplicationID;
    const db::Recordset rs =
        OpenRecordset(QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {KeyFromText(CaseID)});
    if (rs.isEmpty()) return QString();
    return rs.value(0).toString() != TypedApplicationID ? TypedApplicationID : QString();
}

QString GetApplicationNumber(const QString& CaseID) {
    const db::Recordset rs =
        OpenRecordset(QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {KeyFromText(CaseID)});
    return rs.isEmpty() ? QString() : rs.value(0).toString().trimmed();
}

void DeleteCase(const QString& CaseID) {
    const qint64 caseId = KeyFromText(CaseID);
    InTransaction([&] {
        // The case row first: a save of the case that holds it is waited for, and one that comes
        // after finds the case gone, so no row of it is left behind.
        LockCase(dbConn(), caseId);
        for (const schema::DeleteStep& step : schema::kCaseDeleteOrder) {
            if (step.via.isEmpty()) {
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE CaseID = ?").arg(step.table), {caseId});
            } else {
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE CaseID = ?)")
                               .arg(step.table, step.keyColumn, step.via),
                           {caseId});
            }
        }
        ForgetCaseLocks(dbConn(), caseId);
    });
}

db::Recordset GetCaseSpecificInfo(const CaseState& Case) {
    return caseColumns(Case, QStringLiteral("TotalFaceAmt, JointFlag, ReferredTo, ApplicationID, EnteredDate, "
                                             "ManualCedingStatusCode, AutoVantrel, FinalActionDate, BestOffer"));
}

db::Recordset GetCaseContactInfo(const CaseState& Case) {
    return caseColumns(Case, QStringLiteral("PublicComments, CedingCompanyID, CedingUWContactID, CedingAdminContactID"));
}

db::Recordset GetPublicComments(const CaseState& Case) { return caseColumns(Case, QStringLiteral("PublicComments")); }

db::Recordset GetInternalComments(const CaseState& Case) { return caseColumns(Case, QStringLiteral("InternalComments")); }

db::Recordset GetCaseImages(const CaseState& Case) {
    return OpenRecordset(QStringLiteral("SELECT * FROM CaseImage WHERE CaseID = ? ORDER BY ImageID"), {CaseKey(Case)});
}

}  // namespace vantrel::data
