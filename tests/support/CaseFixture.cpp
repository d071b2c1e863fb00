/*
 * Helpers for tests that write rows straight into a test database's tables. CaseFixture keeps a
 * reference to a TestDatabase and works through its connection. Its add methods insert one row
 * each, passing the values as bound parameters, and most return the key the insert generated, so
 * that one call's key feeds the next: case, then applicant, then benefit, then request. The count,
 * scalar and chain methods read the rows back for assertions. ForceFailureOn installs a trigger
 * that makes a chosen kind of statement on a table fail.
 */
#include "support/CaseFixture.h"

#include <QDateTime>

namespace vantrel::test {

// Looks up the field's column index, then reads that column.
QStringList ColumnValues(db::Recordset rs, const QString& field) { return ColumnValues(rs, rs.indexOf(field)); }

QStringList ColumnValues(db::Recordset rs, int column) {
    QStringList values;
    // Starts with moveFirst, so a record set that has already been partly read is still listed
    // from its first row.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) values << rs.value(column).toString();
    return values;
}

void ForceFailureOn(TestDatabase& t, const QString& table, const QString& operation) {
    auto& c = t.connection();
    // Table "Request" and operation "INSERT", for example, give the trigger name
    // "forced_request_insert".
    const QString name = QStringLiteral("forced_%1_%2").arg(table, operation).toLower();
    // SQLite raises the error inside the trigger body itself. The other engine needs a PL/pgSQL
    // trigger function first, and its trigger then calls that function once for each row.
    if (c.dialect() == db::Dialect::SQLite) {
        c.executeRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'forced failure'); END")
                         .arg(name, operation, table));
    } else {
        c.executeRaw(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                    "'forced failure'; END; $$ LANGUAGE plpgsql")
                         .arg(name));
        c.executeRaw(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                         .arg(name, operation, table));
    }
}

qint64 CaseFixture::addCase(const QString& applicationId, const QString& status, db::Currency totalFace) {
    // The case is entered as of today's midnight. The manual status is 1, the flags are 0, and the
    // ceding company is 1.
    return t_.connection().insertReturningKey(
        "INSERT INTO CedingCase (ApplicationID, EnteredDate, StatusCode, ManualCedingStatusCode, TotalFaceAmt, "
        "JointFlag, AutoVantrel, BestOffer, CedingCompanyID) VALUES (?, ?, ?, 1, ?, 0, 0, 0, 1)",
        {applicationId, QDate::currentDate().startOfDay(), status, QVariant::fromValue(totalFace)}, "CaseID");
}

qint64 CaseFixture::addApplicant(qint64 caseId, const QString& surname, const QString& firstName, bool primary) {
    // Each applicant gets the same birth date, midnight on 1 January 1970, and the same birth and
    // residence codes. The primary flag is stored as 1 or 0.
    return t_.connection().insertReturningKey(
        "INSERT INTO Applicant (CaseID, Surname, FirstName, MiddleName, NationalIdentifier, BirthStateCode, "
        "BirthCountryCode, ResidenceStateCode, ResidenceCountryCode, Occupation, UserDefText, DOB, PrimaryFlag, "
        "Gender, SmokeFlag, ProductPlan) VALUES (?, ?, ?, '', '', 'CA', 'USA', 'CA', 'USA', '', '', ?, ?, 1, 0, 1)",
        {caseId, surname, firstName, QDate(1970, 1, 1).startOfDay(), primary ? 1 : 0}, "ApplicantID");
}

void CaseFixture::addImpairment(qint64 applicantId, int impairmentId) {
    t_.connection().execute("INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID) VALUES (?, ?)",
                            {applicantId, impairmentId});
}

qint64 CaseFixture::addBenefit(qint64 caseId, qint64 applicantId, int benefitRefId, db::Currency amount) {
    return t_.connection().insertReturningKey(
        "INSERT INTO CedingCaseBenefit (CaseID, ApplicantID, BenefitRefID, ReinsuranceAmt, UserDefText, "
        "UserDefNumber) VALUES (?, ?, ?, ?, '', 0)",
        {caseId, applicantId, benefitRefId, QVariant::fromValue(amount)}, "CedingCaseBenefitID");
}

qint64 CaseFixture::addRequest(qint64 benefitId, qint64 caseId, qint64 contactId, const QString& status, int sent) {
    auto& c = t_.connection();
    // The reinsurer is taken from the contact's own row, so the request, response and placed rows
    // always name the contact's reinsurer.
    const qint64 reinsurer =
        c.query("SELECT ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID = ?", {contactId}).value(0).toLongLong();
    const qint64 request = c.insertReturningKey(
        "INSERT INTO Request (CedingCaseBenefitID, CaseID, ReinsurerID, ContactID, RequestDate, StatusCode, Sent) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {benefitId, caseId, reinsurer, contactId, QDateTime::currentDateTime(), status, sent}, "RequestID");
    // The request is inserted first because its generated key is needed for the response row.
    c.execute("INSERT INTO Response (RequestID, CaseID) VALUES (?, ?)", {request, caseId});
    c.execute("INSERT INTO Placed (ReinsurerID, CedingCaseBenefitID, ContactID, PlacedReinsuranceAmt) VALUES (?, ?, ?, 0)",
              {reinsurer, benefitId, contactId});
    return request;
}

void CaseFixture::addImage(qint64 caseId, const QString& path, const QString& fileName, const QString& status) {
    t_.connection().execute(
        "INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) VALUES (?, ?, ?, 1, ?)",
        {caseId, path, fileName, status});
}

void CaseFixture::addSendQueueRow(qint64 caseId, qint64 contactId, const QString& status) {
    // The case key goes into the queue's ID column, and both XML columns are left empty.
    t_.connection().execute(
        "INSERT INTO XMLSendQueue (ID, ContactID, JobXML, CaseXML, SendStatus, TimeStart) VALUES (?, ?, '', '', ?, ?)",
        {caseId, contactId, status, QDateTime::currentDateTime()});
}

void CaseFixture::addResponseQueueRow(qint64 caseId, qint64 contactId, const QString& status) {
    t_.connection().execute(
        "INSERT INTO XMLResponseQueue (ID, ContactID, JobXML, RequestXML, ResponseStatus, TimeStart, RequestGUID) "
        "VALUES (?, ?, '', '', ?, ?, '')",
        {caseId, contactId, status, QDateTime::currentDateTime()});
}

int CaseFixture::count(const QString& table, const QString& where, const QVariantList& params) {
    // The WHERE clause is added only when a condition is given. For example, count("Request",
    // "CaseID = ?", {7}) runs "SELECT count(*) FROM Request WHERE CaseID = ?" with 7 bound to the
    // placeholder.
    const QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(table) +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return t_.connection().query(sql, params).value(0).toInt();
}

QVariant CaseFixture::scalar(const QString& sql, const QVariantList& params) {
    const db::Recordset rs = t_.connection().query(sql, params);
    // An empty result gives an invalid QVariant; otherwise the result is the first column of the
    // first row.
    return rs.isEmpty() ? QVariant() : rs.value(0);
}

QString CaseFixture::chain(qint64 benefitId) {
    return QStringLiteral("%1/%2/%3")
        .arg(count("Request", "CedingCaseBenefitID = ?", {benefitId}))
        .arg(count("Response", "RequestID IN (SELECT RequestID FROM Request WHERE CedingCaseBenefitID = ?)", {benefitId}))
        .arg(count("Placed", "CedingCaseBenefitID = ?", {benefitId}));
}

}  // namespace vantrel::test
