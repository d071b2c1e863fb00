/*
 * Reads and writes the CedingCase row of a case, its status codes and its CaseImage documents, and
 * creates and deletes cases. Writes that must not race a case delete call LockCase inside
 * InTransaction before sending anything. The functions that return a db::Statement give other code
 * the same SQL to batch with its own reads, and the "later" paths use ExecuteSQLLater so a write
 * travels with the command's next statement. Status names become codes through CedingStatusRef,
 * answered from a KnownStatusCodes scope when one is open. DeleteCase locks the case, deletes
 * table by table in schema::kCaseDeleteOrder, then drops the transaction's record of the case's
 * locks.
 */
#include "console/data/CaseRecords.h"

#include <QDateTime>
#include <utility>

#include "console/data/Applicants.h"
#include "console/data/CaseLock.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"
#include "console/data/UNCConverter.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// A given date is bound as a QDate; a missing one is bound as a null typed as QDateTime.
QVariant dateOrNull(const std::optional<QDate>& date) {
    return date ? QVariant(*date) : QVariant(QMetaType::fromType<QDateTime>());
}

// The column list is spliced into the SQL text rather than bound, and every caller in this file
// passes one of the fixed lists or literals below.
db::Statement caseColumnsRead(const CaseState& Case, const QString& columns) {
    return {QStringLiteral("SELECT %1 FROM CedingCase WHERE CaseID = ?").arg(columns), {CaseKey(Case)}};
}

// GetCaseSpecificInfo and CaseSpecificInfoStatement share this list, so the one-shot read and the
// batched read give the same columns in the same order.
const QString kCaseSpecificColumns = QStringLiteral("TotalFaceAmt, JointFlag, ReferredTo, ApplicationID, EnteredDate, "
                                                    "ManualCedingStatusCode, AutoVantrel, FinalActionDate, BestOffer");

// The case key arrives as text and is turned into a number by KeyFromText before it is bound.
db::Statement applicationNumberStatement(const QString& CaseID) {
    return {QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {KeyFromText(CaseID)}};
}

db::Recordset caseColumns(const CaseState& Case, const QString& columns) { return OpenRecordset(caseColumnsRead(Case, columns)); }

const QString kCaseContactColumns = QStringLiteral("PublicComments, CedingCompanyID, CedingUWContactID, CedingAdminContactID");
const QString kInternalComments = QStringLiteral("InternalComments");

}  // namespace

// When a name has more than one row, ORDER BY puts the lowest code first, and row 0 is the one
// used. statusCodeByName and CreateCase order the same way, so all three agree on the code.
db::Statement CedingStatusCodeStatement(const QString& Name) {
    return {QStringLiteral("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ? ORDER BY CedingStatusCode"), {Name}};
}

// Only the first column of the current row is read, and it is trimmed, so padding stored around
// the code never reaches a comparison or ParseKey.
QString CedingStatusCodeOf(const db::Recordset& rs) { return rs.value(0).toString().trimmed(); }

namespace {

// Names to the rows their lookup gave, while a KnownStatusCodes lives.
QHash<QString, db::Recordset>* knownStatusCodes = nullptr;

}  // namespace

// std::exchange installs this instance's map as the one in effect and keeps the previous one, so
// nested scopes stack: while an inner one lives, names noted only in the outer one are read from
// the database again.
KnownStatusCodes::KnownStatusCodes() : outer_(std::exchange(knownStatusCodes, &codes_)) {}

// This puts back the map that was in effect at construction, so instances must end in the reverse
// order of their creation, as scoped locals do.
KnownStatusCodes::~KnownStatusCodes() { knownStatusCodes = outer_; }

// Noting a name a second time replaces the rows stored for it earlier.
void KnownStatusCodes::note(const QString& Name, const db::Recordset& rows) { codes_.insert(Name, rows); }

QString GetCedingStatusCode(const QString& Name) {
    // Only the innermost open scope is consulted; any other name is read at once with the same
    // statement the scope's rows came from.
    if (knownStatusCodes && knownStatusCodes->contains(Name)) return CedingStatusCodeOf(knownStatusCodes->value(Name));
    const db::Statement read = CedingStatusCodeStatement(Name);
    return CedingStatusCodeOf(OpenRecordset(read.sql, read.params));
}

// The status is looked up with the same ordered query as CedingStatusCodeStatement. Its code
// becomes the manual status, while StatusCode always starts as incomplete.
bool CreateCase(CaseState& Case, const QString& ApplicationID, const QString& StatusName) {
    const QDateTime moment = QDateTime::currentDateTime();
    const db::Recordset status = OpenRecordset(
        QStringLiteral("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ? ORDER BY CedingStatusCode"),
        {StatusName});
    // An unknown status name returns false before the insert, so no half-made case row exists.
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

namespace {

// The code of a status name as a part of the write that stores it, found as GetCedingStatusCode
// finds it. A name that is no status makes the write fail, as the lookup before the write failed:
// the text that stands in for the missing code is no number.
db::Statement statusCodeByName(const QString& Name) {
    // Worked case: a name whose lowest code is 7 gives 7, cast to text '7', kept by COALESCE and
    // cast back to the integer 7. A missing name leaves COALESCE the fallback text for the outer
    // cast.
    return {QStringLiteral("CAST(COALESCE(CAST((SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ? "
                           "ORDER BY CedingStatusCode LIMIT 1) AS TEXT), 'no such status') AS INTEGER)"),
            {Name}};
}

// The case's status with its manual status (the code's value, or a placeholder with its values);
// nothing is read between the writes, so they travel with the next statement that needs an answer.
void writeCaseStatus(qint64 CaseID, const QString& StatusCode, const db::Statement& manual) {
    // Both updates share one transaction, so the responses are never closed without the case.
    InTransaction([&] {
        // The code is trimmed and upper-cased only for the comparison; the Response rows receive
        // StatusCode exactly as passed.
        if (StatusCode.trimmed().toUpper() == schema::case_status::kClosed) {
            ExecuteSQLLater(QStringLiteral("UPDATE Response SET StatusCode = ? WHERE CaseID = ?"), {StatusCode, CaseID});
        }
        // manual.sql is spliced in where its value goes, so the parameters must follow the order
        // of the placeholders: StatusCode, then manual's values, then the case key.
        ExecuteSQLLater(QStringLiteral("UPDATE CedingCase SET StatusCode = ?, ManualCedingStatusCode = %1 WHERE CaseID = ?").arg(manual.sql),
                        QVariantList{StatusCode} + manual.params + QVariantList{CaseID});
    });
}

// status: the code's value, or a statement's placeholder for it with its values.
std::vector<db::Statement> caseSpecificInfoWrites(qint64 caseId, db::Currency TotalFaceAmt, int JointFlag, const db::Statement& status,
                                                  int AutoVantrel, int BestOffer, std::optional<QDate> EnteredDate,
                                                  std::optional<QDate> FinalActionDate) {
    // manual status and face amount go in the first update, with status's SQL spliced and its
    // values placed between the amount and the key, in placeholder order.
    std::vector<db::Statement> writes = {
        {QStringLiteral("UPDATE CedingCase SET TotalFaceAmt = ?, ManualCedingStatusCode = %1 WHERE CaseID = ?").arg(status.sql),
         QVariantList{QVariant::fromValue(TotalFaceAmt)} + status.params + QVariantList{caseId}}};
    // With an entered date the second update also rewrites EnteredDate; without one that column is
    // left out of the SET list.
    if (EnteredDate) {
        writes.push_back({QStringLiteral("UPDATE CedingCase SET JointFlag = ?, AutoVantrel = ?, BestOffer = ?, "
                                         "FinalActionDate = ?, EnteredDate = ? WHERE CaseID = ?"),
                          {JointFlag, AutoVantrel, BestOffer, dateOrNull(FinalActionDate), dateOrNull(EnteredDate), caseId}});
    } else {
        writes.push_back({QStringLiteral("UPDATE CedingCase SET JointFlag = ?, AutoVantrel = ?, BestOffer = ?, "
                                         "FinalActionDate = ? WHERE CaseID = ?"),
                          {JointFlag, AutoVantrel, BestOffer, dateOrNull(FinalActionDate), caseId}});
    }
    return writes;
}

}  // namespace

namespace {

// The header's writes under the case's lock, each answered or (later) queued.
bool writeLocked(qint64 caseId, const std::vector<db::Statement>& writes, bool later) {
    // If the lock finds no case row, nothing is sent and false goes back to the caller; otherwise
    // each write is either sent now or queued, in list order.
    if (!LockCase(dbConn(), caseId)) return false;
    for (const db::Statement& write : writes) later ? ExecuteSQLLater(write.sql, write.params) : ExecuteSQL(write.sql, write.params);
    return true;
}

}  // namespace

bool UpdateCaseSpecificInfo(const CaseState& Case, db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                            int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The code is read before the transaction opens. Text that ParseKey cannot read binds 0 as
        // the manual status.
        const db::Statement status = {QStringLiteral("?"), {ParseKey(GetCedingStatusCode(StatusName)).value_or(0)}};
        const std::vector<db::Statement> writes =
            caseSpecificInfoWrites(caseId, TotalFaceAmt, JointFlag, status, AutoVantrel, BestOffer, EnteredDate, FinalActionDate);
        // InTransaction passes on writeLocked's result, so a vanished case gives false.
        return InTransaction([&] { return writeLocked(caseId, writes, false); });
    } catch (const db::ConnectionLost&) {
        throw;
    } catch (const Error&) {
        return false;
    }
}

bool QueueCaseSpecificInfo(const CaseState& Case, db::Currency TotalFaceAmt, int JointFlag, const QString& StatusName, int AutoVantrel,
                           int BestOffer, std::optional<QDate> EnteredDate, std::optional<QDate> FinalActionDate) {
    // Building the statement touches no database; the lookup runs later, inside the queued update
    // itself.
    const db::Statement status = statusCodeByName(StatusName);
    try {
        const qint64 caseId = CaseKey(Case);
        // No transaction is opened here: the lock is sent at once, and the updates wait for
        // whatever the command sends next.
        return writeLocked(
            caseId, caseSpecificInfoWrites(caseId, TotalFaceAmt, JointFlag, status, AutoVantrel, BestOffer, EnteredDate, FinalActionDate),
            true);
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
    WriteCaseStatus(caseId, StatusCode, code);
}

void WriteCaseStatus(qint64 CaseID, const QString& StatusCode, const QString& ManualCode) {
    // Non-numeric manual code text binds 0.
    writeCaseStatus(CaseID, StatusCode, {QStringLiteral("?"), {ParseKey(ManualCode).value_or(0)}});
}

void MarkCaseSubmitted(const CaseState& Case, StatusCombo& Combo, const QList<qint64>& unqueuedRequests) {
    const qint64 caseId = CaseKey(Case);
    // The combo is changed before anything is written, so it shows Open even if the writes fail.
    Combo.setMblnClick(false);
    Combo.setCboStatusText(schema::ceding_status::kOpen);
    QString unqueued;
    QVariantList params = {caseId};
    // Worked case: requests {5, 9} give " AND RequestID NOT IN (?, ?)" with the parameters
    // {caseId, 5, 9}. An empty list adds no clause, so every request of the case is marked sent.
    for (const qint64 request : unqueuedRequests) {
        unqueued += unqueued.isEmpty() ? QStringLiteral(" AND RequestID NOT IN (?") : QStringLiteral(", ?");
        params << request;
    }
    // The parenthesis is closed only when the clause was opened.
    if (!unqueued.isEmpty()) unqueued += QLatin1Char(')');
    // Nobody reads what they return: they go with the command's next statement or its commit.
    InTransaction([&] {
        ExecuteSQLLater(QStringLiteral("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?"),
                        {schema::case_status::kOpen, caseId});
        ExecuteSQLLater(QStringLiteral("UPDATE Request SET Sent = 1 WHERE CaseID = ?") + unqueued, params);
    });
}

db::Statement CaseSubmittedStatement(qint64 CaseID) {
    // A row comes back only when the case exists and its status is anything but incomplete.
    return {QStringLiteral("SELECT CaseID FROM CedingCase WHERE CaseID = ? AND StatusCode <> ?"),
            {CaseID, schema::case_status::kIncomplete}};
}

bool IsCaseSubmitted(const CaseState& Case) {
    // Any Error, a failed read included, counts as not submitted.
    try {
        const db::Statement read = CaseSubmittedStatement(CaseKey(Case));
        return !OpenRecordset(read.sql, read.params).isEmpty();
    } catch (const Error&) {
        return false;
    }
}

bool IsCaseClosed(const CaseState& Case) {
    // There is no error trap here, so failures reach the caller as thrown errors; a missing case
    // gives false.
    const db::Recordset rs = caseColumns(Case, QStringLiteral("StatusCode"));
    return !rs.isEmpty() && rs.value(0).toString().trimmed().toUpper() == schema::case_status::kClosed;
}

namespace {

// Both SaveCaseContactInfo overloads bind values in this order: company, underwriting contact,
// admin contact, comments, case key.
const QString kSaveContactInfo = QStringLiteral(
    "UPDATE CedingCase SET CedingCompanyID = ?, CedingUWContactID = ?, CedingAdminContactID = ?, PublicComments = ? "
    "WHERE CaseID = ?");

}  // namespace

bool SaveCaseContactInfo(const CaseState& Case, const QString& PublicComments, const QString& CedingCompanyName, qint64 AdminContactID,
                         qint64 UWContactID) {
    try {
        // The company is looked up before and outside the transaction; an unknown name returns
        // false without writing.
        const db::Statement byName = CedingCompanyByName(CedingCompanyName);
        const db::Recordset company = OpenRecordset(byName.sql, byName.params);
        if (company.isEmpty()) return false;
        const qint64 caseId = CaseKey(Case);
        return InTransaction([&] {
            // A case that is gone gives false inside the transaction, and the update is never
            // sent.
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
                         qint64 AdminContactID, qint64 UWContactID, bool later) {
    // No lock is taken here; the caller's command holds the case, and an empty company read means
    // the name matched nothing.
    if (CedingCompany.isEmpty()) return false;
    const QVariantList values = {CedingCompany.value(0).toLongLong(), UWContactID, AdminContactID, PublicComments, CaseKey(Case)};
    // Queued writes return true at once; any refusal surfaces later, as a failure of the statement
    // they travel with.
    if (later) {
        ExecuteSQLLater(kSaveContactInfo, values);
        return true;
    }
    try {
        return InTransaction([&] {
            ExecuteSQL(kSaveContactInfo, values);
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

bool SaveReferredTo(const CaseState& Case, const QString& ReferredTo) {
    try {
        const qint64 caseId = CaseKey(Case);
        // The update is built by ReferredToUpdate, so batched callers send exactly the same SQL.
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            const db::Statement update = ReferredToUpdate(Case, ReferredTo);
            ExecuteSQL(update.sql, update.params);
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

db::Statement ReferredToUpdate(const CaseState& Case, const QString& ReferredTo) {
    return {QStringLiteral("UPDATE CedingCase SET ReferredTo = ? WHERE CaseID = ?"), {ReferredTo, CaseKey(Case)}};
}

bool AddCaseImage(const CaseState& Case, const QString& Path, const QString& FileName, int OriginalFlag, const QString& Status,
                  const os::MountTable* mounts) {
    return AddCaseImages(Case, {{Path, FileName, OriginalFlag, Status}}, mounts);
}

std::optional<db::Statement> CaseImagesInsert(const CaseState& Case, const QList<CaseImageRow>& Images, const os::MountTable* mounts) {
    const qint64 caseId = CaseKey(Case);
    QStringList rows;
    QVariantList params;
    for (const CaseImageRow& image : Images) {
        QString folder = image.Path;
        if (!folder.startsWith(QLatin1String("//")) && !folder.startsWith(QLatin1String("\\\\"))) {
            folder = mounts ? GetUNCPath(image.Path, *mounts) : GetUNCPath(image.Path);
            // A document on a network mount whose network name cannot be had would be stored
            // without a folder, and could never be sent.
            if (folder.isEmpty()) return std::nullopt;
        }
        // Five placeholders per document, parameters appended in the same order. Two documents
        // give "VALUES (?, ?, ?, ?, ?), (?, ?, ?, ?, ?)" with ten values.
        rows << QStringLiteral("(?, ?, ?, ?, ?)");
        params << caseId << folder << image.FileName << image.OriginalFlag << image.Status;
    }
    // No documents yields a statement whose sql is empty, distinct from nullopt, which means a
    // folder failed.
    if (rows.isEmpty()) return db::Statement{};
    // One statement for them all: a case's documents cost no more round trips than one.
    return db::Statement{QStringLiteral("INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) VALUES ") +
                             rows.join(QStringLiteral(", ")),
                         params};
}

db::Statement CaseImagesDelete(const CaseState& Case) {
    return {QStringLiteral("DELETE FROM CaseImage WHERE CaseID = ?"), {CaseKey(Case)}};
}

bool AddCaseImages(const CaseState& Case, const QList<CaseImageRow>& Images, const os::MountTable* mounts) {
    // An empty list returns true without touching the database, so it also skips the check that
    // the case exists.
    if (Images.isEmpty()) return true;
    try {
        const qint64 caseId = CaseKey(Case);
        // Every folder is converted before the transaction opens, so one failed conversion writes
        // no document at all.
        const std::optional<db::Statement> insert = CaseImagesInsert(Case, Images, mounts);
        if (!insert) return false;
        return InTransaction([&] {
            if (!LockCase(dbConn(), caseId)) return false;
            ExecuteSQL(insert->sql, insert->params);
            return true;
        });
    } catch (const Error&) {
        return false;
    }
}

bool DeleteCaseImages(const CaseState& Case) {
    try {
        const db::Statement remove = CaseImagesDelete(Case);
        // The delete goes out without a lock or transaction of its own; deleting no rows still
        // returns true.
        ExecuteSQL(remove.sql, remove.params);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void UpdateApplicationNumber(const QString& CaseID, const QString& NewApplicationID) {
    // No error trap here: a failure is thrown to the caller.
    ExecuteSQL(QStringLiteral("UPDATE CedingCase SET ApplicationID = ? WHERE CaseID = ?"), {NewApplicationID, KeyFromText(CaseID)});
}

bool ApplicationNumberExists(const QString& ApplicationID) {
    // Any case with the number counts, the caller's own included.
    return !OpenRecordset(QStringLiteral("SELECT CaseID FROM CedingCase WHERE ApplicationID = ?"), {ApplicationID}).isEmpty();
}

namespace {

// Worked case: stored "A100" and typed "A100" give an empty string, while typed "A105" gives
// "A105". The comparison is not trimmed, and a missing case gives an empty string.
QString changedApplicationNumber(const db::Recordset& stored, const QString& TypedApplicationID) {
    if (stored.isEmpty()) return QString();
    return stored.value(0).toString() != TypedApplicationID ? TypedApplicationID : QString();
}

}  // namespace

QString GetChangedApplicationNumber(const QString& CaseID, const QString& TypedApplicationID) {
    // With no case shown, the typed number is returned unchanged unless it is blank.
    if (CaseID.trimmed().isEmpty()) return TypedApplicationID.trimmed().isEmpty() ? QString() : TypedApplicationID;
    const db::Statement read = applicationNumberStatement(CaseID);
    return changedApplicationNumber(OpenRecordset(read.sql, read.params), TypedApplicationID);
}

GetAppRows ReadForGetApp(const QString& CaseID, const QString& TypedApplicationID) {
    const bool caseShown = !CaseID.trimmed().isEmpty();
    // The search goes with the other reads for the number typed; a number the case shown already
    // has searches every case, read after.
    std::vector<db::Statement> reads = {{kPlansList, {}},
                                        {FindCasesByApplicationNumberStatement(TypedApplicationID),
                                         FindCasesByApplicationNumberParameters(TypedApplicationID)}};
    if (caseShown) reads.push_back(applicationNumberStatement(CaseID));
    std::vector<db::Recordset> rows = OpenRecordsets(reads);
    GetAppRows got{rows[0], QString(), rows[1]};
    if (caseShown) got.prefix = changedApplicationNumber(rows[2], TypedApplicationID);
    else got.prefix = TypedApplicationID.trimmed().isEmpty() ? QString() : TypedApplicationID;
    // Whenever the prefix differs from what was typed, the batched search result is replaced by a
    // second, separate search for the prefix.
    if (got.prefix != TypedApplicationID) got.found = FindCasesByApplicationNumber(got.prefix);
    return got;
}

QString GetApplicationNumber(const QString& CaseID) {
    const db::Statement read = applicationNumberStatement(CaseID);
    const db::Recordset rs = OpenRecordset(read.sql, read.params);
    // Unlike changedApplicationNumber's comparison, the number returned here is trimmed.
    return rs.isEmpty() ? QString() : rs.value(0).toString().trimmed();
}

void DeleteCase(const QString& CaseID) {
    const qint64 caseId = KeyFromText(CaseID);
    InTransaction([&] {
        // The case row first: a save of the case that holds it is waited for, and one that comes
        // after finds the case gone, so no row of it is left behind.
        LockCase(dbConn(), caseId);
        // A step with no via table deletes by CaseID. A via step deletes rows whose key column
        // appears in the via table's rows for the case, so it must come before the step that
        // empties that table, or its subselect finds nothing.
        for (const schema::DeleteStep& step : schema::kCaseDeleteOrder) {
            if (step.via.isEmpty()) {
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE CaseID = ?").arg(step.table), {caseId});
            } else {
                ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE CaseID = ?)")
                               .arg(step.table, step.keyColumn, step.via),
                           {caseId});
            }
        }
        // Once the rows are gone, the locks recorded for them are dropped, so a later LockCase in
        // this transaction queries again and finds the case missing.
        ForgetCaseLocks(dbConn(), caseId);
    });
}

db::Recordset GetCaseSpecificInfo(const CaseState& Case) { return caseColumns(Case, kCaseSpecificColumns); }

db::Statement CaseSpecificInfoStatement(const CaseState& Case) { return caseColumnsRead(Case, kCaseSpecificColumns); }

db::Statement CaseStatusNameStatement(const CaseState& Case) {
    // The name is looked up from ManualCedingStatusCode, not from StatusCode.
    return {QStringLiteral("SELECT Name FROM CedingStatusRef WHERE CedingStatusCode = "
                           "(SELECT ManualCedingStatusCode FROM CedingCase WHERE CaseID = ?)"),
            {CaseKey(Case)}};
}

db::Recordset GetCaseContactInfo(const CaseState& Case) { return caseColumns(Case, kCaseContactColumns); }

db::Statement CaseContactInfoRead(const CaseState& Case) { return caseColumnsRead(Case, kCaseContactColumns); }

db::Recordset GetPublicComments(const CaseState& Case) { return caseColumns(Case, QStringLiteral("PublicComments")); }

db::Recordset GetInternalComments(const CaseState& Case) { return caseColumns(Case, kInternalComments); }

db::Statement InternalCommentsRead(const CaseState& Case) { return caseColumnsRead(Case, kInternalComments); }

db::Statement CaseImagesStatement(const CaseState& Case) {
    // Ordering by ImageID means repeated reads list the documents the same way.
    return {QStringLiteral("SELECT * FROM CaseImage WHERE CaseID = ? ORDER BY ImageID"), {CaseKey(Case)}};
}

db::Recordset GetCaseImages(const CaseState& Case) {
    const db::Statement read = CaseImagesStatement(Case);
    return OpenRecordset(read.sql, read.params);
}

}  // namespace vantrel::data
