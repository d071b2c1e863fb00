/*
 * Fills a ProgramDatabase with a fixed set of rows for the report tests: one reinsurer with one
 * contact, several ceding contacts with awkward user names, and four cases with benefits,
 * requests, replies and placements dated in 2027. The constructor inserts rows through the
 * connection and the rows helper. The private helpers then overwrite dates, statuses and amounts
 * on rows that already exist, so the order of calls matters. RowTexts turns a record set into one
 * text line per row, for comparing report data as text.
 */
#include "reports/ReportWorld.h"

namespace vantrel::test {

namespace {
// Gives a local date-time in 2027; unspecified time parts are zero, so at(4, 1) is midnight at the
// start of 1 April.
QDateTime at(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return QDateTime(QDate(2027, month, day), QTime(hour, minute, second));
}
}  // namespace

ReportWorld::ReportWorld(const QString& engine, Config config) : ProgramDatabase(engine, config) {
    auto& c = connection();
    // The apostrophe reaches the database as a bound value, while the contact's last name below is
    // a literal, so its quote is doubled inside the SQL.
    ohara = c.insertReturningKey(
        "INSERT INTO Reinsurer (Name, UserDefText, Active, ExtranetComplete, ExtranetPolling) VALUES (?, '', 1, 0, 0)",
        {QStringLiteral("O'Hara Re")}, "ReinsurerID");
    oharaContact = c.insertReturningKey(
        "INSERT INTO ReinsurerContact (ReinsurerID, FirstName, MiddleName, LastName, ReceiveMethodID, Active) "
        "VALUES (?, 'Orla', '', 'O''Hara', 1, 1)",
        {ohara}, "ReinsurerContactID");
    // Inserts one ceding contact with a bound user name and active flag and returns its key;
    // company, type, names and access level are the same for every call.
    auto contact = [&](const QVariant& user, int active) {
        return c.insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Username, AccessLevel, "
            "Active) VALUES (1, 'Administrator', 'Test', 'Contact', ?, 2, ?)",
            {user, active}, "CedingContactID");
    };
    const qint64 oneil = contact(QStringLiteral("o'neil"), 1);
    // Only the key of the first contact is kept; the other three exist to test the user list: one
    // is inactive, one is padded with blanks and one is all blanks.
    contact(QStringLiteral("zed.retired"), 0);
    contact(QStringLiteral("  sample.admin "), 1);
    contact(QStringLiteral("   "), 1);
    // Plain equality cannot match the row inserted with leading blanks, so the key comes from a
    // row stored under the bare name; with no such row, toLongLong on the empty result gives 0.
    const qint64 sampleAdmin =
        rows.scalar("SELECT CedingContactID FROM CedingContact WHERE Username = 'sample.admin'").toLongLong();

    caseA = rows.addCase("APP-100", "CASE_CLOSED");
    // addCase gives its own entry date, so stamp overwrites it with the fixed one.
    stamp("CedingCase", "EnteredDate", "CaseID", caseA, at(3, 10, 9));
    // Whole amounts are scaled by 10000 into the units fromUnits takes: 500,000 becomes
    // 5,000,000,000, which is why the literal is 64-bit.
    const qint64 benefitA = rows.addBenefit(caseA, rows.addApplicant(caseA, "Ames", "Alice"), 4,
                                            db::Currency::fromUnits(500000LL * 10000));
    reply(request(benefitA, caseA, 1, "REQUEST_SENT", at(3, 1, 9), at(3, 1, 10)), "Recieved", at(3, 2), at(3, 11, 10), 2);
    reply(request(benefitA, caseA, 2, "REQUEST_SENT", at(3, 2, 9), at(3, 2, 10)), "Recieved", at(3, 3), at(3, 6, 10), 2);
    // The O'Hara reply's first and last responses fall on the same day, 03/04, the last at 22:00.
    reply(request(benefitA, caseA, oharaContact, "REQUEST_SENT", at(3, 3, 9), at(3, 3, 10)), "Recieved", at(3, 4),
          at(3, 4, 22), 3);
    // The 300,000 placement falls at 15:00 on 03/31, the last day of the range, so the end date
    // must include that day's later hours.
    place(benefitA, 1, 300000, at(3, 31, 15));
    place(benefitA, 2, 200000, at(3, 20, 12));

    caseB = rows.addCase("APP-200", "CASE_OPEN");
    // Entered at 23:30 on 02/27, half an hour before the range starts.
    stamp("CedingCase", "EnteredDate", "CaseID", caseB, at(2, 27, 23, 30));
    c.execute("UPDATE CedingCase SET CedingAdminContactID = ? WHERE CaseID = ?", {oneil, caseB});
    const qint64 ben = rows.addApplicant(caseB, "Baker", "Ben");
    rows.addApplicant(caseB, "Baker", "Bea", false);
    const qint64 benefitB = rows.addBenefit(caseB, ben, 4, db::Currency::fromUnits(250000LL * 10000));
    // Null dates and a zero rate leave this reply without response dates and without a final rate.
    reply(request(benefitB, caseB, 3, "REQUEST_SENT", at(3, 1, 8), at(3, 1, 9)), "Recieved", QVariant(), QVariant(), 0);
    // An invalid submitted date gives a request that is marked unsent, with a null SubmittedDate.
    reply(request(benefitB, caseB, oharaContact, "REQUEST_PENDING", at(3, 31, 15), QDateTime()), "Received", QVariant(),
          QVariant(), 0);

    caseC = rows.addCase("APP-300", "CASE_OPEN");
    stamp("CedingCase", "EnteredDate", "CaseID", caseC, at(3, 31, 15));
    c.execute("UPDATE CedingCase SET CedingAdminContactID = ? WHERE CaseID = ?", {sampleAdmin, caseC});
    const qint64 benefitC = rows.addBenefit(caseC, rows.addApplicant(caseC, "Cole", "Cara"), 4,
                                            db::Currency::fromUnits(150000LL * 10000));
    // Both failed requests are stamped at midnight on 04/01, just after the range ends; only
    // contact 5's reply carries a first response date, 03/31.
    reply(request(benefitC, caseC, 5, "REQUEST_FAILED", at(4, 1), QDateTime()), "Recieved", at(3, 31), QVariant(), 0);
    reply(request(benefitC, caseC, 6, "REQUEST_FAILED", at(4, 1), QDateTime()), "Recieved", QVariant(), QVariant(), 0);

    caseD = rows.addCase("APP-400", "CASE_CLOSED");
    stamp("CedingCase", "EnteredDate", "CaseID", caseD, at(1, 15, 8));
    const qint64 benefitD = rows.addBenefit(caseD, rows.addApplicant(caseD, "Dunn", "Dora"), 4,
                                            db::Currency::fromUnits(100000LL * 10000));
    reply(request(benefitD, caseD, 1, "REQUEST_SENT", at(1, 16, 8), at(1, 16, 12)), "Recieved", at(1, 17), at(1, 20, 12),
          3);
    // Placed at 23:59:59 on 02/27, one second before the range start, so date-bounded placed
    // reports leave it out.
    place(benefitD, 1, 100000, at(2, 27, 23, 59, 59));
}

void ReportWorld::stamp(const QString& table, const QString& column, const QString& keyColumn, qint64 key,
                        const QDateTime& when) {
    // Table and column names go into the statement text, since only values can be bound; the date
    // and the key are bound.
    connection().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(table, column, keyColumn), {when, key});
}

qint64 ReportWorld::request(qint64 benefit, qint64 caseId, qint64 contact, const QString& status,
                            const QDateTime& requested, const QDateTime& submitted) {
    // The sent flag handed to addRequest follows the submitted date: 1 when it is valid, 0 when it
    // is not.
    const qint64 id = rows.addRequest(benefit, caseId, contact, status, submitted.isValid() ? 1 : 0);
    connection().execute("UPDATE Request SET RequestDate = ?, SubmittedDate = ? WHERE RequestID = ?",
                         {requested, submitted.isValid() ? QVariant(submitted) : QVariant(), id});
    return id;
}

void ReportWorld::reply(qint64 request, const QString& status, const QVariant& first, const QVariant& last,
                        int finalRate) {
    connection().execute(
        "UPDATE Response SET StatusCode = ?, FirstResponseDate = ?, LastResponseDate = ?, FinalRateID = ? "
        "WHERE RequestID = ?",
        {status, first, last, finalRate ? QVariant(finalRate) : QVariant(), request});
}

void ReportWorld::place(qint64 benefit, qint64 contact, qint64 amount, const QDateTime& when) {
    connection().execute(
        "UPDATE Placed SET PlacedReinsuranceAmt = ?, DatePlaced = ? WHERE CedingCaseBenefitID = ? AND ContactID = ?",
        {QVariant::fromValue(db::Currency::fromUnits(amount * 10000)), when, benefit, contact});
}

QStringList RowTexts(const db::Recordset& rs, const QStringList& columns) {
    QStringList out;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) {
        QStringList cells;
        for (const QString& wanted : columns) {
            // A spec splits at its first colon: "DatePlaced:date" gives the name DatePlaced and
            // the kind date, while a spec with no colon gives an empty kind and is written with
            // toString.
            const QString name = wanted.section(QLatin1Char(':'), 0, 0);
            const QString kind = wanted.section(QLatin1Char(':'), 1);
            const int column = rs.indexOf(name);
            if (column < 0) {
                // A missing column becomes a visible "<no Name>" cell instead of stopping the
                // loop, so a comparison shows which column was absent.
                cells << QStringLiteral("<no %1>").arg(name);
                continue;
            }
            const QVariant v = rs.at(row, column);
            if (v.isNull() || !v.isValid()) {
                // Null and invalid values both become an empty cell, so every engine's form of a
                // missing value prints alike.
                cells << QString();
            } else if (kind == QLatin1String("date")) {
                cells << db::Recordset::toDateTime(v).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            } else if (kind == QLatin1String("money")) {
                cells << db::Currency::fromVariant(v).toString();
            } else {
                cells << v.toString();
            }
        }
        // A row with a text cell and a date cell would read, for example, "APP-100 | 2027-03-31
        // 15:00:00".
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

}  // namespace vantrel::test
