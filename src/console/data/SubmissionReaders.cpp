/*
 * Builds the SQL reads that case documents and sendings are made from. Each reader either runs its
 * query alone through OpenRecordset or returns a db::Statement so it can be read in one flight
 * with others. ReadBatch collects statements in order, runs them together, and hands back each
 * result under the index that add returned. AddCasePartReads registers the eight case-part reads,
 * the caller runs the batch, and only then may CasePartFrom pick the rows out by those indexes.
 * Keys given as text go through KeyFromText; qint64 keys are bound as they are.
 */
#include "console/data/SubmissionReaders.h"

#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "shared/Schema.h"

namespace vantrel::data {

namespace {

// The inner joins give one row for each applicant of each request. A whole-case read of a case
// with 2 applicants and 3 requests yields 6 rows. A request whose case has no applicant yields
// none. The trailing space lets each reader append its WHERE clause.
const QString kCaseAndApplicants = QStringLiteral(
    "SELECT CedingCase.*, Applicant.DOB, Applicant.FirstName, Applicant.Surname, Request.ContactID FROM CedingCase "
    "INNER JOIN Request ON Request.CaseID = CedingCase.CaseID INNER JOIN Applicant ON Applicant.CaseID = CedingCase.CaseID ");

// The inner join drops any request whose ContactID matches no ReinsurerContact row.
const QString kRequestForSending = QStringLiteral(
    "SELECT Request.*, ReinsurerContact.ReceiveMethodID FROM Request INNER JOIN ReinsurerContact ON "
    "Request.ContactID = ReinsurerContact.ReinsurerContactID ");
// A request whose contact, receive method or reinsurer row is missing yields no row. RequestOfRow
// carries the request key, so rows read for a whole case can be matched back to their request.
const QString kRequestReinsurerContact = QStringLiteral(
    "SELECT Reinsurer.ReinsurerID, Reinsurer.Name, Reinsurer.ExtranetPolling, ReinsurerContact.MiddleName, "
    "ReinsurerContact.ReinsurerContactID, ReinsurerContact.Address1, ReinsurerContact.Address2, "
    "ReinsurerContact.City, ReinsurerContact.State, ReinsurerContact.ZipCode, ReinsurerContact.Fax, "
    "ReinsurerContact.Email, ReinsurerContact.Phone, ReinsurerContact.ReceiveMethodID, "
    "ReinsurerContact.NetworkFaxAddress, ReinsurerContact.FirstName, ReinsurerContact.LastName, "
    "ReceiveMethod.ReceiveMethod, Request.RequestID AS RequestOfRow FROM Request "
    "INNER JOIN ReinsurerContact ON Request.ContactID = ReinsurerContact.ReinsurerContactID "
    "INNER JOIN ReceiveMethod ON ReinsurerContact.ReceiveMethodID = ReceiveMethod.ReceiveMethodID "
    "INNER JOIN Reinsurer ON Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID ");

}  // namespace

db::Recordset GetCaseForRequest(const QString& RequestID) {
    // Applicants come in key order, so the rows line up with the applicants read elsewhere in the
    // same order.
    return OpenRecordset(kCaseAndApplicants + QStringLiteral("WHERE Request.RequestID = ? ORDER BY Applicant.ApplicantID"),
                         {KeyFromText(RequestID)});
}

db::Recordset GetCaseForContact(const QString& CaseID, const QString& ContactID) {
    // A contact can have several requests on a case. Ordering by applicant first keeps each
    // applicant's rows together, with that contact's requests in key order.
    return OpenRecordset(kCaseAndApplicants + QStringLiteral("WHERE Request.ContactID = ? AND Request.CaseID = ? "
                                                             "ORDER BY Applicant.ApplicantID, Request.RequestID"),
                         {KeyFromText(ContactID), KeyFromText(CaseID)});
}

db::Statement CaseForEveryContactStatement(const QString& CaseID) {
    // Ordering by ContactID first keeps each contact's rows contiguous, and within a contact they
    // follow the same order as GetCaseForContact.
    return {kCaseAndApplicants + QStringLiteral("WHERE Request.CaseID = ? ORDER BY Request.ContactID, Applicant.ApplicantID, "
                                                "Request.RequestID"),
            {KeyFromText(CaseID)}};
}

// Copies every row's cells into a group keyed by the row's key cell, read with toLongLong, so a
// null key cell lands under 0. Within a group, rows keep their source order, but the hash order of
// keys is unspecified. A key with no rows has no entry at all.
QHash<qint64, db::Recordset> RowsByKey(const db::Recordset& rows, const QString& keyColumn) {
    QHash<qint64, QVector<QVariantList>> cells;
    const int key = rows.indexOf(keyColumn);
    for (qsizetype row = 0; row < rows.recordCount(); ++row) {
        QVariantList values;
        for (int f = 0; f < rows.fieldCount(); ++f) values << rows.at(row, f);
        // For ApplicantID values 7, 9, 7 in rows 0 to 2, key 7 gets rows 0 and 2, and key 9 gets
        // row 1.
        cells[rows.at(row, key).toLongLong()] << values;
    }
    QHash<qint64, db::Recordset> out;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) out.insert(it.key(), db::Recordset(rows.fieldNames(), it.value()));
    return out;
}

db::Recordset GetRequestForSending(const QString& RequestID) {
    return OpenRecordset(kRequestForSending + QStringLiteral("WHERE Request.RequestID = ? ORDER BY Request.ReinsurerID"),
                         {KeyFromText(RequestID)});
}

// The case key is already numeric here, so it is bound without KeyFromText.
db::Statement CaseRequestsForSendingStatement(qint64 CaseID) {
    return {kRequestForSending + QStringLiteral("WHERE Request.CaseID = ? ORDER BY Request.RequestID"), {CaseID}};
}

db::Statement CaseRequestReinsurerContactsStatement(qint64 CaseID) {
    return {kRequestReinsurerContact + QStringLiteral("WHERE Request.CaseID = ? ORDER BY Request.RequestID"), {CaseID}};
}

db::Recordset GetCaseRequestsForSending(qint64 CaseID) {
    // Each one-off reader reuses its statement builder, so reading alone and reading in a batch
    // run the same SQL.
    const db::Statement s = CaseRequestsForSendingStatement(CaseID);
    return OpenRecordset(s.sql, s.params);
}

db::Recordset GetCaseRequestReinsurerContacts(qint64 CaseID) {
    const db::Statement s = CaseRequestReinsurerContactsStatement(CaseID);
    return OpenRecordset(s.sql, s.params);
}

std::size_t ReadBatch::add(db::Statement statement) {
    // Statements are only ever appended, so the returned position stays valid as the index of this
    // read's result.
    statements_.push_back(std::move(statement));
    return statements_.size() - 1;
}

// Results replace any earlier ones wholesale. Until run is called, operator[] goes through
// vector::at and throws std::out_of_range.
void ReadBatch::run() { results_ = OpenRecordsets(statements_); }

namespace {

// Ends in WHERE, so the caller supplies the whole condition.
const QString kBenefitsWithNames = QStringLiteral(
    "SELECT CedingCaseBenefit.*, BenefitRef.Name FROM CedingCaseBenefit INNER JOIN BenefitRef ON BenefitRef.BenefitID = "
    "CedingCaseBenefit.BenefitRefID WHERE ");

}  // namespace

CasePartReads AddCasePartReads(ReadBatch& batch, qint64 CaseID) {
    // Picks a ceding contact through one of the case's own columns, whose name is a literal from
    // this file. A null column matches no contact, giving an empty record set.
    const auto contact = [&](const char* column) {
        return batch.add({QStringLiteral("SELECT * FROM CedingContact WHERE CedingContactID = (SELECT %1 FROM CedingCase WHERE "
                                         "CaseID = ?)")
                              .arg(QLatin1String(column)),
                          {CaseID}});
    };
    // Value-initialised, so every index starts at 0 before each is set.
    CasePartReads r{};
    r.company = batch.add({QStringLiteral("SELECT CedingCompany.* FROM CedingCompany INNER JOIN CedingCase ON "
                                          "CedingCase.CedingCompanyID = CedingCompany.CedingCompanyID WHERE CedingCase.CaseID = ?"),
                           {CaseID}});
    r.contactIds =
        batch.add({QStringLiteral("SELECT CedingAdminContactID, CedingUWContactID FROM CedingCase WHERE CaseID = ?"), {CaseID}});
    r.admin = contact("CedingAdminContactID");
    r.underwriter = contact("CedingUWContactID");
    r.applicants = batch.add({QStringLiteral("SELECT * FROM Applicant WHERE CaseID = ? ORDER BY ApplicantID"), {CaseID}});
    r.benefits = batch.add({kBenefitsWithNames + QStringLiteral("CedingCaseBenefit.ApplicantID IN (SELECT ApplicantID FROM Applicant "
                                                                "WHERE CaseID = ?) ORDER BY CedingCaseBenefit.CedingCaseBenefitID"),
                            {CaseID}});
    // Documents in the hold status are left out of the rows to send. The anyImage read below
    // counts them too.
    r.images = batch.add({QStringLiteral("SELECT * FROM CaseImage WHERE CaseID = ? AND Status <> ? ORDER BY ImageID"),
                          {CaseID, schema::image_status::kHold}});
    // LIMIT 1 makes this an existence check of at most one row.
    r.anyImage = batch.add({QStringLiteral("SELECT 1 FROM CaseImage WHERE CaseID = ? LIMIT 1"), {CaseID}});
    return r;
}

// Must be called after batch.run() on the same batch the indexes came from. Each record set is
// copied out of the batch.
CasePartRows CasePartFrom(const ReadBatch& batch, const CasePartReads& reads) {
    CasePartRows rows;
    rows.company = batch[reads.company];
    rows.contactIds = batch[reads.contactIds];
    rows.admin = batch[reads.admin];
    rows.underwriter = batch[reads.underwriter];
    rows.applicants = batch[reads.applicants];
    const db::Recordset& benefits = batch[reads.benefits];
    // Grouped per applicant so the document builder can look up each applicant's benefits
    // directly.
    rows.benefits = RowsByKey(benefits, QStringLiteral("ApplicantID"));
    // An empty record set with the benefit columns, for an applicant that has no entry in the
    // hash.
    rows.noBenefits = db::Recordset::fromCells(benefits.fieldNames(), {});
    rows.images = batch[reads.images];
    // True when the existence read returned its single row, including for held documents.
    rows.anyImage = !batch[reads.anyImage].isEmpty();
    return rows;
}

// Runs the case-part reads as a batch of their own, for callers that have nothing else to read
// with them.
CasePartRows ReadCasePart(qint64 CaseID) {
    ReadBatch batch;
    const CasePartReads reads = AddCasePartReads(batch, CaseID);
    batch.run();
    return CasePartFrom(batch, reads);
}

db::Recordset GetRequestReinsurerContact(const QString& RequestID) {
    return OpenRecordset(kRequestReinsurerContact + QStringLiteral("WHERE Request.RequestID = ?"), {KeyFromText(RequestID)});
}

db::Recordset GetCaseCedingCompany(const QString& CaseID) {
    // Same SQL as the company read in AddCasePartReads, but keyed by text.
    return OpenRecordset(QStringLiteral("SELECT CedingCompany.* FROM CedingCompany INNER JOIN CedingCase ON "
                                        "CedingCase.CedingCompanyID = CedingCompany.CedingCompanyID WHERE CedingCase.CaseID = ?"),
                         {KeyFromText(CaseID)});
}

}  // namespace vantrel::data
