#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Currency.h"
#include "support/TestDatabase.h"

namespace vantrel::test {

// Makes every statement of the given kind ("INSERT", "UPDATE" or "DELETE") on a table fail from
// now on, to show that a change of several statements leaves nothing half-done.
void ForceFailureOn(TestDatabase& t, const QString& table, const QString& operation);

// The values of one field of every row, as text ("" for null), in the record set's order.
QStringList ColumnValues(db::Recordset rs, const QString& field);
QStringList ColumnValues(db::Recordset rs, int column);

// Rows written straight into the tables, for tests that need a case to work on. Keys are those the
// inserts generated. The sample data provides the parties: reinsurer contacts 1 to 7 (1 and 2 of the
// extranet reinsurer "Northgate Re", 7 inactive), plans "Sample Term 20" (default) and
// "Sample Universal Life", company "Sample Mutual Life Insurance Company".
class CaseFixture {
public:
    explicit CaseFixture(TestDatabase& t) : t_(t) {}

    qint64 addCase(const QString& applicationId, const QString& status = QStringLiteral("CASE_INCOMPLETE"),
                   db::Currency totalFace = db::Currency::fromUnits(1000000LL * 10000));
    qint64 addApplicant(qint64 caseId, const QString& surname, const QString& firstName, bool primary = true);
    void addImpairment(qint64 applicantId, int impairmentId);
    qint64 addBenefit(qint64 caseId, qint64 applicantId, int benefitRefId, db::Currency amount);
    // A request with its empty response row and a placed row of 0, as the Contacts tab creates them.
    qint64 addRequest(qint64 benefitId, qint64 caseId, qint64 contactId,
                      const QString& status = QStringLiteral("REQUEST_PENDING"), int sent = 0);
    void addImage(qint64 caseId, const QString& path, const QString& fileName, const QString& status = "Pending");
    void addSendQueueRow(qint64 caseId, qint64 contactId, const QString& status = QStringLiteral("Pending"));
    void addResponseQueueRow(qint64 caseId, qint64 contactId, const QString& status = QStringLiteral("Pending"));

    // The number of rows a condition selects: count("Request", "CaseID = ?", {id}).
    int count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // The first value a query returns.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The requests, responses and placed rows of a benefit row, as "requests/responses/placed".
    QString chain(qint64 benefitId);

private:
    TestDatabase& t_;
};

}  // namespace vantrel::test
