/*
 * Qt Test cases that run the console data layer against each database engine listed by
 * test::Engines, covering key parsing, case creation, header and status updates, contact, image
 * and application-number services, row locks and case deletion. Most slots build a fresh World,
 * which pairs the program database with a fake case window. The data functions read the current
 * case key as text from the window's plngCaseID, so each test sets that key before calling them.
 * Each data-driven slot gets its engine rows from its _data companion. The checks read rows back
 * through w.rows and w.connection() instead of relying only on the functions' return values.
 */
#include <QFile>
#include <QtTest>
#include <functional>
#include <limits>

#include "console/data/Applicants.h"
#include "console/data/BaseBenefits.h"
#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "platform/core/Error.h"
#include "platform/os/MountTable.h"
#include "shared/Schema.h"
#include "support/FakeCaseWindow.h"
#include "support/LockRecorder.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
using db::Currency;

namespace {
// Parses decimal text into a Currency and dereferences the result without checking it, so it is
// only called with literal amounts that parse.
Currency amount(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }
}  // namespace

// Each private slot, fed by its _data rows when it has one, is run by QTEST_GUILESS_MAIN in
// declaration order.
class TestDataCases : public QObject {
    Q_OBJECT

    // The program's database and a fake case window.
    struct World : test::ProgramDatabase {
        using ProgramDatabase::ProgramDatabase;
        // Passed wherever the data functions take the case window, and in markSubmitted also as
        // the status control.
        test::FakeCaseWindow window;
        // Looks the Open code up in the reference table, so tests compare against whatever code
        // the database holds.
        QString openCode() { return rows.scalar("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = 'Open'").toString(); }
    };

private slots:
    // Every service reads the keys it is handed as text through one parser.
    void keysFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("key");  // -1: no key
        QTest::newRow("plain") << "42" << qint64(42);
        QTest::newRow("blanks around") << " 7\t" << qint64(7);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("signed") << "-3" << qint64(-3);
        // The largest qint64 parses; "too large" is one more and must be rejected rather than
        // wrapping.
        QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        // Empty text, blanks only, trailing letters, a fraction, an inner blank and overflow all
        // yield no key.
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("blank") << "   " << qint64(-1);
        QTest::newRow("letters after") << "12abc" << qint64(-1);
        QTest::newRow("fraction") << "3.5" << qint64(-1);
        QTest::newRow("blank inside") << "1 2" << qint64(-1);
        QTest::newRow("too large") << "9223372036854775808" << qint64(-1);
    }
    void keysFromText() {
        QFETCH(QString, text);
        QFETCH(qint64, key);
        const std::optional<qint64> parsed = data::ParseKey(text);
        // value_or(-1) folds the no-key case into the column's -1, so one compare serves every
        // row.
        QCOMPARE(parsed.value_or(-1), key);
        if (parsed) {
            // For text that parses, KeyFromText must return the same key and not throw.
            QCOMPARE(data::KeyFromText(text), key);
            return;
        }
        // Runs the call and renders any vantrel Error as "number description", or "no error" if
        // the call returned. This lets QCOMPARE print what actually happened.
        const auto thrown = [](const std::function<qint64()>& call) {
            try {
                call();
            } catch (const Error& e) {
                return QStringLiteral("%1 %2").arg(e.number()).arg(e.description());
            }
            return QStringLiteral("no error");
        };
        // Without a message, KeyFromText raises error 13 with "Type mismatch". With a message, the
        // number stays 13 and the message becomes the description.
        QCOMPARE(thrown([&] { return data::KeyFromText(text); }), QStringLiteral("13 Type mismatch"));
        QCOMPARE(thrown([&] { return data::KeyFromText(text, QStringLiteral("the case has no contact.")); }),
                 QStringLiteral("13 the case has no contact."));
    }

    // AddEngineRows supplies one row per engine, which the slot fetches as engine.
    void createCase_data() { test::AddEngineRows(); }
    void createCase() {
        QFETCH(QString, engine);
        World w(engine);
        // CreateCase reports success and leaves the new key in window.plngCaseID as text.
        QVERIFY(data::CreateCase(w.window, "APP-1", "Open"));
        const qint64 first = w.window.plngCaseID.toLongLong();
        QVERIFY(first > 0);
        // A new case starts as CASE_INCOMPLETE, and its manual status code is looked up from the
        // status name passed in.
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {first}).toString(),
                 QStringLiteral("CASE_INCOMPLETE"));
        QCOMPARE(w.rows.scalar("SELECT ManualCedingStatusCode FROM CedingCase WHERE CaseID = ?", {first}).toString(),
                 w.openCode());
        const QDateTime entered = db::Recordset::toDateTime(w.rows.scalar("SELECT EnteredDate FROM CedingCase WHERE CaseID = ?", {first}));
        // The entered date is today's date at midnight UTC, so the time of day is not kept.
        QCOMPARE(entered, QDateTime(QDate::currentDate(), QTime(0, 0), Qt::UTC));
        // A second case with the same number within the same second is a case of its own.
        QVERIFY(data::CreateCase(w.window, "APP-1", "Open"));
        // The second key is larger than the first, so the same application number within the same
        // second still gets a new row.
        QVERIFY(w.window.plngCaseID.toLongLong() > first);
        QCOMPARE(w.rows.count("CedingCase", "ApplicationID = 'APP-1'"), 2);

        const QString before = w.window.plngCaseID;
        // An unknown status name makes CreateCase return false, insert nothing and leave
        // plngCaseID as it was, so the count stays 2.
        QVERIFY(!data::CreateCase(w.window, "APP-2", "No Such Status"));
        QCOMPARE(w.window.plngCaseID, before);
        QCOMPARE(w.rows.count("CedingCase"), 2);
    }

    void caseHeader_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QDate>("entered");
        QTest::addColumn<QDate>("final");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QDate>("storedEntered");
        QTest::addColumn<QDate>("storedFinal");
        // Rows with no entered date expect the stored date to stay at today's date, the one the
        // case got when addCase created it.
        const QDate original = QDate::currentDate();
        const QDate e(2026, 2, 3), f(2026, 11, 30);
        for (const QString& engine : test::Engines()) {
            QTest::addRow("%s both dates", qPrintable(engine)) << engine << e << f << true << e << f;
            QTest::addRow("%s entered only", qPrintable(engine)) << engine << e << QDate() << true << e << QDate();
            // With no dates, the entered date is kept and the final action date stays null.
            QTest::addRow("%s no dates", qPrintable(engine)) << engine << QDate() << QDate() << true << original << QDate();
            // A new case has no entered date yet: its final action date is written all the same.
            QTest::addRow("%s final without entered", qPrintable(engine)) << engine << QDate() << f << true << original << f;
        }
    }
    void caseHeader() {
        QFETCH(QString, engine);
        QFETCH(QDate, entered);
        QFETCH(QDate, final);
        QFETCH(bool, written);
        QFETCH(QDate, storedEntered);
        QFETCH(QDate, storedFinal);
        World w(engine);
        const qint64 id = w.rows.addCase("H-1");
        w.window.plngCaseID = QString::number(id);
        // An invalid (default) QDate becomes nullopt, so an absent column is passed as no date at
        // all.
        const auto opt = [](QDate d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        // Judging by the checks below, the arguments after the window are the face amount,
        // JointFlag, status name, AutoVantrel, BestOffer, entered date and final date.
        QCOMPARE(data::UpdateCaseSpecificInfo(w.window, amount("2500000.75"), 1, "Declined", 1, 2, opt(entered), opt(final)), written);
        const db::Recordset rs = data::GetCaseSpecificInfo(w.window);
        QCOMPARE(db::Recordset::toDateTime(rs.value("EnteredDate")).date(), storedEntered);
        QCOMPARE(db::Recordset::toDateTime(rs.value("FinalActionDate")).date(), storedFinal);
        if (written) {
            QCOMPARE(Currency::fromVariant(rs.value("TotalFaceAmt")), amount("2500000.75"));
            QCOMPARE(rs.value("JointFlag").toInt(), 1);
            QCOMPARE(rs.value("AutoVantrel").toInt(), 1);
            QCOMPARE(rs.value("BestOffer").toInt(), 2);
            QCOMPARE(rs.value("ManualCedingStatusCode").toString(),
                     w.rows.scalar("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = 'Declined'").toString());
        } else {
            // Nothing at all is written, not even the amount.
            QCOMPARE(Currency::fromVariant(rs.value("TotalFaceAmt")), amount("1000000"));
        }
        // An unknown status name fails the whole update, so the amount of 1 is not stored and the
        // face amount keeps its earlier value.
        QVERIFY(!data::UpdateCaseSpecificInfo(w.window, amount("1"), 0, "No Such Status", 0, 0, entered, {}));
        QCOMPARE(Currency::fromVariant(data::GetCaseSpecificInfo(w.window).value("TotalFaceAmt")),
                 written ? amount("2500000.75") : amount("1000000"));
    }

    void caseStatus_data() { test::AddEngineRows(); }
    void caseStatus() {
        QFETCH(QString, engine);
        World w(engine);
        // The first case has one applicant and one benefit with two requests. The second case has
        // its own request, so writes can be checked for leaking between cases.
        const qint64 id = w.rows.addCase("S-1");
        const qint64 other = w.rows.addCase("S-2");
        const qint64 applicant = w.rows.addApplicant(id, "Lee", "Ann");
        const qint64 benefit = w.rows.addBenefit(id, applicant, 4, amount("100000"));
        const qint64 answered = w.rows.addRequest(benefit, id, 2);
        w.rows.addRequest(benefit, id, 3);
        const qint64 elsewhere = w.rows.addRequest(w.rows.addBenefit(other, w.rows.addApplicant(other, "B", "B"), 4, amount("1")), other, 2);
        // One response is marked received before any status change, to see which changes overwrite
        // it.
        w.connection().execute("UPDATE Response SET StatusCode = 'Recieved' WHERE RequestID = ?", {answered});
        w.window.plngCaseID = QString::number(id);

        QVERIFY(!data::IsCaseClosed(w.window));
        // Setting an open status leaves the received response as it was.
        data::SetCaseStatus(w.window, "CASE_INCOMPLETE", "Open");
        QCOMPARE(w.rows.count("Response", "CaseID = ? AND StatusCode = 'Recieved'", {id}), 1);

        // A combo text that names no status changes nothing at all.
        QVERIFY_THROWS_EXCEPTION(Error, data::SetCaseStatus(w.window, "CASE_CLOSED", "Nonsense"));
        // No response carries CASE_CLOSED, so the error was raised before anything was written.
        QCOMPARE(w.rows.count("Response", "StatusCode = 'CASE_CLOSED'"), 0);

        // Closing with "Placed" sets both of this case's responses to CASE_CLOSED, including the
        // received one. It leaves the other case's response null and stores Placed's code on the
        // case.
        data::SetCaseStatus(w.window, "CASE_CLOSED", "Placed");
        QVERIFY(data::IsCaseClosed(w.window));
        QVERIFY(data::IsCaseSubmitted(w.window));
        QCOMPARE(w.rows.count("Response", "CaseID = ? AND StatusCode = 'CASE_CLOSED'", {id}), 2);
        QVERIFY(w.rows.scalar("SELECT StatusCode FROM Response WHERE RequestID = ?", {elsewhere}).isNull());
        QCOMPARE(w.rows.scalar("SELECT ManualCedingStatusCode FROM CedingCase WHERE CaseID = ?", {id}).toString(),
                 data::GetCedingStatusCode("Placed"));

        // A case never closed counts as not submitted, and so does an unknown key.
        w.window.plngCaseID = QString::number(other);
        QVERIFY(!data::IsCaseSubmitted(w.window));
        w.window.plngCaseID = "999999";
        QVERIFY(!data::IsCaseSubmitted(w.window));
        QVERIFY(!data::IsCaseClosed(w.window));
        // With an empty key, IsCaseSubmitted returns false while IsCaseClosed throws; the two
        // treat a missing key differently.
        w.window.plngCaseID.clear();
        QVERIFY(!data::IsCaseSubmitted(w.window));
        QVERIFY_THROWS_EXCEPTION(Error, data::IsCaseClosed(w.window));
    }

    void markSubmitted_data() { test::AddEngineRows(); }
    void markSubmitted() {
        QFETCH(QString, engine);
        World w(engine);
        const qint64 id = w.rows.addCase("M-1");
        const qint64 benefit = w.rows.addBenefit(id, w.rows.addApplicant(id, "Lee", "Ann"), 4, amount("5"));
        w.rows.addRequest(benefit, id, 2);
        w.rows.addRequest(benefit, id, 3);
        w.window.plngCaseID = QString::number(id);
        // The status text starts at Declined to show that MarkCaseSubmitted replaces it.
        w.window.statusText = "Declined";
        // The window is passed as both arguments. The call sets the status text exactly once, to
        // Open, does not click, sets the case to CASE_OPEN and marks both requests Sent.
        data::MarkCaseSubmitted(w.window, w.window);
        QCOMPARE(w.window.click, false);
        QCOMPARE(w.window.statusTextsSet, QStringList{"Open"});
        QCOMPARE(w.rows.scalar("SELECT StatusCode FROM CedingCase WHERE CaseID = ?", {id}).toString(), QStringLiteral("CASE_OPEN"));
        QCOMPARE(w.rows.count("Request", "CaseID = ? AND Sent = 1", {id}), 2);
    }

    void contactsAndComments_data() { test::AddEngineRows(); }
    void contactsAndComments() {
        QFETCH(QString, engine);
        World w(engine);
        const qint64 id = w.rows.addCase("C-1");
        w.window.plngCaseID = QString::number(id);
        // The text mixes quotes, markup, an ampersand, the SQL LIKE wildcards % and _, a dash and
        // non-Latin letters, to show it is stored and read back unchanged.
        const QString comments = QStringLiteral("Don't \"rush\" <b>&</b> 50%_off — Łódź");
        // An unknown company name fails the save, so no comments are written.
        QVERIFY(!data::SaveCaseContactInfo(w.window, comments, "No Such Company", 3, 2));
        QVERIFY(data::GetPublicComments(w.window).value(0).isNull());
        // The company is found by name and its key is stored as CedingCompanyID, alongside the two
        // contact ids passed in.
        QVERIFY(data::SaveCaseContactInfo(w.window, comments, "sample mutual life insurance company", 3, 2));
        const db::Recordset rs = data::GetCaseContactInfo(w.window);
        QCOMPARE(rs.value("PublicComments").toString(), comments);
        QCOMPARE(rs.value("CedingAdminContactID").toLongLong(), 3);
        QCOMPARE(rs.value("CedingUWContactID").toLongLong(), 2);
        QCOMPARE(rs.value("CedingCompanyID").toLongLong(), 1);
        QVERIFY(data::SaveReferredTo(w.window, "Dr. O'Neil"));
        QCOMPARE(data::GetCaseSpecificInfo(w.window).value("ReferredTo").toString(), QStringLiteral("Dr. O'Neil"));
        // Without a case key, SaveReferredTo returns false.
        w.window.plngCaseID.clear();
        QVERIFY(!data::SaveReferredTo(w.window, "x"));
    }

    void caseImages_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("storedPath");
        for (const QString& e : test::Engines()) {
            // Judging by the expected paths, a path under a mounted share is stored in its network
            // form. A path already in network form, and a local path, are kept as they are.
            QTest::addRow("%s share", qPrintable(e)) << e << "/mnt/cases/2026/" << true << "//fileserver/underwriting/2026/";
            QTest::addRow("%s network form", qPrintable(e)) << e << "//srv/share/x/" << true << "//srv/share/x/";
            QTest::addRow("%s local", qPrintable(e)) << e << "/home/uw/scans/" << true << "/home/uw/scans/";
            // A mount the table gives no network name for makes AddCaseImage return false and
            // store no row.
            QTest::addRow("%s no network name", qPrintable(e)) << e << "/mnt/broken/a/" << false << "";
        }
    }
    void caseImages() {
        QFETCH(QString, engine);
        QFETCH(QString, path);
        QFETCH(bool, stored);
        QFETCH(QString, storedPath);
        // VANTREL_FIXTURES_DIR is a compile-time string joined to the literal; the test stops if
        // the fixture cannot be opened.
        QFile f(QStringLiteral(VANTREL_FIXTURES_DIR "/mountinfo.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The parsed table is passed to AddCaseImage by pointer; writesIntoADeletedCase omits that
        // argument.
        const os::MountTable mounts = os::MountTable::parse(QString::fromUtf8(f.readAll()));
        World w(engine);
        const qint64 id = w.rows.addCase("I-1");
        w.window.plngCaseID = QString::number(id);
        QCOMPARE(data::AddCaseImage(w.window, path, "it's \"a\".pdf", 1, "Pending", &mounts), stored);
        const db::Recordset rs = data::GetCaseImages(w.window);
        QCOMPARE(rs.recordCount(), stored ? 1 : 0);
        if (stored) {
            QCOMPARE(rs.value("Path").toString(), storedPath);
            QCOMPARE(rs.value("FileName").toString(), QStringLiteral("it's \"a\".pdf"));
            QCOMPARE(rs.value("Status").toString(), QStringLiteral("Pending"));
        }
        // DeleteCaseImages returns true even when the case has no images, as in the
        // no-network-name row.
        QVERIFY(data::DeleteCaseImages(w.window));
        QCOMPARE(w.rows.count("CaseImage"), 0);
    }

    void applicationNumbers_data() { test::AddEngineRows(); }
    void applicationNumbers() {
        QFETCH(QString, engine);
        World w(engine);
        // The stored number has blanks on both sides.
        const qint64 id = w.rows.addCase(" A-100 ");
        const QString key = QString::number(id);
        // The lookup matches the untrimmed text, so the trimmed form is not found. After the
        // update, the lower-case "a-200" is found, so letter case is not compared.
        QVERIFY(data::ApplicationNumberExists(" A-100 "));
        QVERIFY(!data::ApplicationNumberExists("A-100"));
        // GetApplicationNumber trims the stored number, and returns an empty string for an unknown
        // key.
        QCOMPARE(data::GetApplicationNumber(key), QStringLiteral("A-100"));
        QCOMPARE(data::GetApplicationNumber("999999"), QString());
        // GetChangedApplicationNumber returns empty for a blank key with a blank number, and
        // returns the number for a blank key. It returns empty for an unchanged number or an
        // unknown key, and returns the new text when it differs, even only by blanks.
        QCOMPARE(data::GetChangedApplicationNumber("", "   "), QString());
        QCOMPARE(data::GetChangedApplicationNumber(" ", "B-1"), QStringLiteral("B-1"));
        QCOMPARE(data::GetChangedApplicationNumber(key, " A-100 "), QString());
        QCOMPARE(data::GetChangedApplicationNumber(key, "A-100"), QStringLiteral("A-100"));
        QCOMPARE(data::GetChangedApplicationNumber("999999", "A-100"), QString());
        data::UpdateApplicationNumber(key, "A-200");
        QVERIFY(data::ApplicationNumberExists("a-200"));
        // An empty key makes UpdateApplicationNumber throw.
        QVERIFY_THROWS_EXCEPTION(Error, data::UpdateApplicationNumber("", "x"));
    }

    // The writes into a case find it first, inside their transaction: into a case another user has
    // deleted, each writes nothing and reports its failure.
    void writesIntoADeletedCase_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("write");
        for (const QString& e : test::Engines()) {
            for (const char* write : {"InsertApplicant", "UpdateApplicant", "AddCurrentApplicantImpairment", "AddCaseImage",
                                      "AddMissingBaseBenefits", "SaveBenefitWithRateID", "InsertBenefitRow",
                                      "UpdateCaseSpecificInfo", "SaveCaseContactInfo", "SaveReferredTo"}) {
                // Only the write name is appended, so EngineRow must already fill in the engine
                // column.
                test::EngineRow(e, write) << QString::fromLatin1(write);
            }
        }
    }
    void writesIntoADeletedCase() {
        QFETCH(QString, engine);
        QFETCH(QString, write);
        World w(engine);
        const qint64 caseId = w.rows.addCase("GONE-1");
        const qint64 applicantId = w.rows.addApplicant(caseId, "Lee", "Ann");
        w.window.plngCaseID = QString::number(caseId);
        w.window.mlngApplicantID = applicantId;
        // Deletes the case with plain SQL in schema::kCaseDeleteOrder, bypassing DeleteCase, so
        // the window still points at the vanished case and applicant. Steps with no via table
        // delete by CaseID. The others delete rows whose keyColumn value appears among the via
        // table's rows for the case.
        for (const schema::DeleteStep& step : schema::kCaseDeleteOrder) {
            const QString sql = step.via.isEmpty()
                                    ? QStringLiteral("DELETE FROM %1 WHERE CaseID = ?").arg(step.table)
                                    : QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE CaseID = ?)")
                                          .arg(step.table, step.keyColumn, step.via);
            w.connection().execute(sql, {caseId});
        }
        // A default plan name is used so that only the missing case can make the applicant writes
        // fail.
        data::ApplicantFields a;
        a.FirstName = "Bo";
        a.Surname = "Lee";
        a.PlanName = w.rows.scalar("SELECT PlanName FROM Plans WHERE PlanDefault = 1").toString();
        const QString impairment = w.rows.scalar("SELECT Description FROM ImpairmentRef ORDER BY ImpairmentID").toString();
        // Each entry turns its call's result into success: InsertApplicant returning
        // kApplicantInserted, AddMissingBaseBenefits a positive count, InsertBenefitRow a
        // non-negative result.
        const QMap<QString, std::function<bool()>> writes = {
            {"InsertApplicant", [&] { return data::InsertApplicant(w.window, a) == data::kApplicantInserted; }},
            {"UpdateApplicant", [&] { return data::UpdateApplicant(w.window, applicantId, a); }},
            {"AddCurrentApplicantImpairment", [&] { return data::AddCurrentApplicantImpairment(w.window, impairment); }},
            {"AddCaseImage", [&] { return data::AddCaseImage(w.window, "//server/share/", "a.pdf", 1, "Pending"); }},
            {"AddMissingBaseBenefits", [&] { return data::AddMissingBaseBenefits(w.window, {applicantId}, amount("10")) > 0; }},
            {"SaveBenefitWithRateID",
             [&] { return data::SaveBenefitWithRateID(w.window, applicantId, 4, std::nullopt, amount("10"), "", 0, "notes"); }},
            {"InsertBenefitRow", [&] { return data::InsertBenefitRow(w.window, applicantId, 6, 0, amount("10"), "", 0) >= 0; }},
            {"UpdateCaseSpecificInfo",
             [&] { return data::UpdateCaseSpecificInfo(w.window, amount("10"), 0, "Open", 0, 0, std::nullopt, std::nullopt); }},
            {"SaveCaseContactInfo",
             [&] {
                 const QString company = w.rows.scalar("SELECT Name FROM CedingCompany ORDER BY CedingCompanyID").toString();
                 return data::SaveCaseContactInfo(w.window, "comments", company, 0, 0);
             }},
            {"SaveReferredTo", [&] { return data::SaveReferredTo(w.window, "Dr. Lowe"); }},
        };
        // Guards against a row naming a write the map lacks, because value() would then return an
        // empty function.
        QVERIFY(writes.contains(write));
        QVERIFY2(!writes.value(write)(), "a write into a deleted case reports success");
        // No write may recreate a row for the deleted case, and no applicant may exist anywhere
        // afterwards.
        for (const char* table : {"CedingCase", "Applicant", "CedingCaseBenefit", "CaseImage", "Request", "Response"}) {
            QCOMPARE(w.rows.count(QLatin1String(table), "CaseID = ?", {caseId}), 0);
        }
        QCOMPARE(w.rows.count("ApplicantImpairments", "ApplicantID = ?", {applicantId}), 0);
        QCOMPARE(w.rows.count("Applicant"), 0);
    }

    // The case's row is held from the check to the end of the write: another connection cannot
    // delete it meanwhile (it may once the write has ended); a missing case or an applicant of
    // another case is not found.
    void lockCaseHoldsTheRow_data() { test::AddEngineRows(); }
    void lockCaseHoldsTheRow() {
        QFETCH(QString, engine);
        World w(engine);
        const qint64 caseId = w.rows.addCase("LOCK-1");
        const qint64 other = w.rows.addCase("LOCK-2");
        const qint64 applicantId = w.rows.addApplicant(caseId, "Lee", "Ann");
        // Per the comment above, this is another connection, used to try the delete while the
        // locks are held.
        db::Connection& elsewhere = w.connection();
        // A short lock wait makes the blocked delete fail quickly with an error. SQLite uses
        // busy_timeout and the other dialect uses lock_timeout.
        if (elsewhere.dialect() == db::Dialect::SQLite) elsewhere.executeRaw("PRAGMA busy_timeout = 200");
        else elsewhere.executeRaw("SET lock_timeout = '200ms'");
        data::InTransaction([&] {
            QVERIFY(data::LockCase(data::dbConn(), caseId));
            QVERIFY(data::LockApplicant(data::dbConn(), caseId, applicantId));
            // An applicant asked for under a case it does not belong to is not found.
            QVERIFY(!data::LockApplicant(data::dbConn(), other, applicantId));
            QVERIFY(!data::LockCase(data::dbConn(), caseId + 1000));
            // While the transaction holds the case row, the other connection's delete throws.
            QVERIFY_THROWS_EXCEPTION(Error, elsewhere.execute("DELETE FROM CedingCase WHERE CaseID = ?", {caseId}));
        });
        // Once InTransaction has ended, the same delete succeeds and removes exactly one row.
        QCOMPARE(elsewhere.execute("DELETE FROM CedingCase WHERE CaseID = ?", {caseId}), 1);
    }

    // A row is locked once per transaction: sent again only once what locked it was rolled back,
    // once the transaction deleted the case, or in the next transaction; a row not found is asked
    // for again.
    void eachRowIsLockedOncePerTransaction_data() { test::AddEngineRows(); }
    void eachRowIsLockedOncePerTransaction() {
        QFETCH(QString, engine);
        World w(engine);
        const qint64 caseId = w.rows.addCase("LOCK-1");
        const qint64 a = w.rows.addApplicant(caseId, "Lee", "Ann");
        const qint64 b = w.rows.addApplicant(caseId, "Lee", "Bo", false);
        const qint64 c = w.rows.addApplicant(caseId, "Lee", "Cy", false);
        db::Connection& connection = data::dbConn();
        // A private exception type, thrown to roll back the inner transaction and caught outside
        // it so the outer one continues.
        struct Stop {};
        // Records the lock statements sent on this connection, one list per top-level transaction,
        // which is compared with the expected lists at the end.
        test::LockRecorder locks(connection);
        data::InTransaction([&] {
            QVERIFY(data::LockCase(connection, caseId));
            QVERIFY(data::LockApplicant(connection, caseId, a));
            // Repeating the case and applicant locks sends nothing new, while the missing case is
            // asked for both times.
            QVERIFY(data::LockCase(connection, caseId));
            QVERIFY(data::LockApplicant(connection, caseId, a));
            QVERIFY(!data::LockCase(connection, caseId + 1000));
            QVERIFY(!data::LockCase(connection, caseId + 1000));
            try {
                // The thrown Stop rolls back this nested transaction, so applicant b's lock is
                // forgotten and is sent again after it.
                data::InTransaction([&] {
                    QVERIFY(data::LockApplicant(connection, caseId, b));
                    throw Stop{};
                });
            } catch (const Stop&) {
            }
            QVERIFY(data::LockApplicant(connection, caseId, b));
            // This nested transaction ends normally, so c's lock stays remembered and is not sent
            // again.
            data::InTransaction([&] { QVERIFY(data::LockApplicant(connection, caseId, c)); });
            QVERIFY(data::LockApplicant(connection, caseId, c));
        });
        // A new transaction sends the case lock again.
        data::InTransaction([&] { QVERIFY(data::LockCase(connection, caseId)); });
        data::InTransaction([&] {
            QVERIFY(data::LockApplicant(connection, caseId, a));
            // After DeleteCase in the same transaction, both locks are asked for again and both
            // find nothing.
            data::DeleteCase(QString::number(caseId));
            QVERIFY(!data::LockCase(connection, caseId));
            QVERIFY(!data::LockApplicant(connection, caseId, a));
        });
        const QString cs = QStringLiteral("case %1").arg(caseId);
        const QString missing = QStringLiteral("case %1").arg(caseId + 1000);
        const auto applicant = [&](qint64 id) { return QStringLiteral("applicant %1 of %2").arg(id).arg(caseId); };
        // Nested transactions add to their outer transaction's list. The third list shows entries
        // after DeleteCase repeating the case and the applicant already locked before it.
        QCOMPARE(locks.transactions,
                 (QList<QStringList>{{cs, applicant(a), missing, missing, applicant(b), applicant(b), applicant(c)},
                                     {cs},
                                     {applicant(a), cs, cs, applicant(a)}}));
    }

    void deleteCase_data() { test::AddEngineRows(); }
    void deleteCase() {
        QFETCH(QString, engine);
        World w(engine);
        // Builds a case with two applicants, each with an impairment and a benefit with two
        // requests, plus an image, a send-queue row and a response-queue row. Two identical cases
        // are built, so deleting one halves each counted table.
        auto build = [&](const QString& number) {
            const qint64 id = w.rows.addCase(number);
            for (const char* name : {"Ann", "Bob"}) {
                const qint64 a = w.rows.addApplicant(id, "Lee", QString::fromLatin1(name));
                w.rows.addImpairment(a, 1);
                const qint64 b = w.rows.addBenefit(id, a, 4, amount("10"));
                w.rows.addRequest(b, id, 2);
                w.rows.addRequest(b, id, 3);
            }
            w.rows.addImage(id, "/x/", "a.pdf");
            w.rows.addSendQueueRow(id, 2);
            w.rows.addResponseQueueRow(id, 2);
            return id;
        };
        const qint64 doomed = build("D-1");
        const qint64 kept = build("D-2");
        const QStringList tables = {"CedingCase", "Applicant", "ApplicantImpairments", "CedingCaseBenefit",
                                    "CaseImage", "Request", "Response", "Placed"};
        QMap<QString, int> before;
        for (const QString& table : tables) before[table] = w.rows.count(table);

        // A failure part-way through leaves every row where it was.
        test::ForceFailureOn(w, "Request", "DELETE");
        QVERIFY_THROWS_EXCEPTION(Error, data::DeleteCase(QString::number(doomed)));
        // Every count is unchanged after the failure, so the deletion runs as a single
        // transaction.
        for (const QString& table : tables) QCOMPARE(w.rows.count(table), before[table]);
        // DROP TRIGGER is written differently for SQLite and for the other engine, which names the
        // table.
        w.connection().executeRaw(engine == "sqlite" ? "DROP TRIGGER forced_request_delete"
                                                     : "DROP TRIGGER forced_request_delete ON Request");

        data::DeleteCase(QString::number(doomed));
        for (const QString& table : tables) QCOMPARE(w.rows.count(table), before[table] / 2);
        QCOMPARE(w.rows.count("Applicant", "CaseID = ?", {kept}), 2);
        // The queue rows keyed by the case's ID are left in place by DeleteCase.
        QCOMPARE(w.rows.count("XMLSendQueue", "ID = ?", {doomed}), 1);
        QCOMPARE(w.rows.count("XMLResponseQueue", "ID = ?", {doomed}), 1);

        // A case with nothing hanging from it goes too.
        const qint64 bare = w.rows.addCase("D-3");
        data::DeleteCase(QString::number(bare));
        QCOMPARE(w.rows.count("CedingCase", "CaseID = ?", {bare}), 0);
    }
};

// Supplies main without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp.
QTEST_GUILESS_MAIN(TestDataCases)
#include "tst_data_cases.moc"
