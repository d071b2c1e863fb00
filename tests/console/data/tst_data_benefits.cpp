/*
 * Runs the benefit data functions against each database engine and checks what they write, return
 * or leave behind. Covered are saving a benefit with its rating and the case's internal comments,
 * checking the total reinsurance amount against the face amount, deleting a benefit with its
 * requests and responses, and the readers limited to the current case. OpenCase sets up one case
 * with face amount 500000 and one applicant, open in the window. Tests add rows through the rows
 * helper. They use test::ForceFailureOn on a table and statement kind to check what survives a
 * failed write.
 */
#include <QtTest>

#include "console/data/Benefits.h"
#include "console/data/Database.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
using db::Currency;
namespace benefit = schema::benefit;

namespace {

// Parses a Latin-1 literal into a Currency. It is only given literal amounts that parse.
Currency Amount(const char* text) { return *Currency::parse(QString::fromLatin1(text)); }

// The program's database with one case of one applicant open in the case window.
struct OpenCase : test::ProgramDatabase {
    // The default face amount of 500000 is the limit that CheckTotalReinsuranceAmount compares the
    // base benefit against.
    explicit OpenCase(const QString& engine, Currency totalFace = Amount("500000")) : ProgramDatabase(engine) {
        caseId = rows.addCase(QStringLiteral("APP-100"), schema::case_status::kIncomplete, totalFace);
        applicantId = rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        window.plngCaseID = QString::number(caseId);
    }
    // A second applicant of the case, whose rows must not count for the first.
    qint64 addOtherApplicant() { return rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false); }

    // Reads one column of the first applicant's row for one benefit in this case. The column name
    // is formatted into the SQL text, so it is only given literal column names.
    QVariant benefitValue(const QString& column, int benefitRefId) {
        return rows.scalar(QStringLiteral("SELECT %1 FROM CedingCaseBenefit WHERE CaseID = ? AND ApplicantID = ? AND "
                                          "BenefitRefID = ?")
                               .arg(column),
                           {caseId, applicantId, benefitRefId});
    }
    QString chain(qint64 benefitId) { return rows.chain(benefitId); }

    test::FakeCaseWindow window;
    qint64 caseId = 0;
    qint64 applicantId = 0;
};

}  // namespace

class TestDataBenefits : public QObject {
    Q_OBJECT
private slots:
    // The rating text is "factor : label", and the rating is found by its whole-number factor: 50
    // gives rate id 3 and 0 gives rate id 1. Empty or blank text stores a null CedingCoRateID.
    void saveBenefitWritesANewRow_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<QVariant>("rateId");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "rating found by its factor") << "50 : Table 2/B" << QVariant(3);
            test::EngineRow(e, "factor 0 is a rating too") << "0 : n/a" << QVariant(1);
            test::EngineRow(e, "no rating") << "" << QVariant();
            test::EngineRow(e, "blank rating") << "   " << QVariant();
        }
    }
    // The amount 1234.5678 is compared in units, so all four decimals must survive. The last
    // argument is written to the case's InternalComments, not to the benefit row.
    void saveBenefitWritesANewRow() {
        QFETCH(QString, engine);
        QFETCH(QString, rateText);
        QFETCH(QVariant, rateId);
        OpenCase c(engine);
        QVERIFY(data::SaveBenefit(c.window, c.applicantId, benefit::kWaiverOfPremium, rateText, Amount("1234.5678"),
                                  "O'Hara's note", 2.5, "Needs APS"));
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 1);
        QCOMPARE(Currency::fromVariant(c.benefitValue("ReinsuranceAmt", benefit::kWaiverOfPremium)).units(),
                 Amount("1234.5678").units());
        QCOMPARE(c.benefitValue("UserDefText", benefit::kWaiverOfPremium).toString(), QStringLiteral("O'Hara's note"));
        QCOMPARE(c.benefitValue("UserDefNumber", benefit::kWaiverOfPremium).toDouble(), 2.5);
        const QVariant stored = c.benefitValue("CedingCoRateID", benefit::kWaiverOfPremium);
        if (rateId.isNull()) {
            QVERIFY(stored.isNull());
        } else {
            QCOMPARE(stored.toLongLong(), rateId.toLongLong());
        }
        QCOMPARE(c.rows.scalar("SELECT InternalComments FROM CedingCase WHERE CaseID = ?", {c.caseId}).toString(),
                 QStringLiteral("Needs APS"));
    }

    void saveBenefitAgainUpdatesTheRow_data() { test::AddEngineRows(); }
    // Saving the same benefit twice updates its one row. The amount, the user-defined fields and
    // the comments are overwritten, while an empty rating keeps the rate id from before (3).
    void saveBenefitAgainUpdatesTheRow() {
        QFETCH(QString, engine);
        OpenCase c(engine);
        const int adb = benefit::kAccidentalDeath;
        QVERIFY(data::SaveBenefit(c.window, c.applicantId, adb, "50 : Table 2/B", Amount("100000"), "first", 1, "first"));
        QVERIFY(data::SaveBenefit(c.window, c.applicantId, adb, "", Amount("250000.25"), "second", 2, "second"));
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 1);
        QCOMPARE(Currency::fromVariant(c.benefitValue("ReinsuranceAmt", adb)).units(), Amount("250000.25").units());
        QCOMPARE(c.benefitValue("UserDefText", adb).toString(), QStringLiteral("second"));
        QCOMPARE(c.benefitValue("UserDefNumber", adb).toDouble(), 2.0);
        // No rating chosen: the earlier one stays.
        QCOMPARE(c.benefitValue("CedingCoRateID", adb).toLongLong(), 3);
        // Factor 100 picks rate id 5, replacing the earlier rating.
        QVERIFY(data::SaveBenefit(c.window, c.applicantId, adb, "100 : Table 4/D", Amount("250000.25"), "second", 2, "third"));
        QCOMPARE(c.benefitValue("CedingCoRateID", adb).toLongLong(), 5);
        QCOMPARE(c.rows.scalar("SELECT InternalComments FROM CedingCase WHERE CaseID = ?", {c.caseId}).toString(),
                 QStringLiteral("third"));
    }

    // A rating text with no colon, a factor that is not a number or not whole, a factor no rate
    // has, or no loaded case each make the save fail.
    void saveBenefitFailsBeforeWriting_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<bool>("caseLoaded");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "no colon") << "Table 2/B" << true;
            test::EngineRow(e, "factor not a number") << "B : Table 2/B" << true;
            test::EngineRow(e, "factor not whole") << "50.5 : Table 2/B" << true;
            test::EngineRow(e, "no rate has the factor") << "13 : Table" << true;
            test::EngineRow(e, "no case loaded") << "" << false;
        }
    }
    // On each such failure nothing is written: no benefit row, and InternalComments stays null.
    void saveBenefitFailsBeforeWriting() {
        QFETCH(QString, engine);
        QFETCH(QString, rateText);
        QFETCH(bool, caseLoaded);
        OpenCase c(engine);
        if (!caseLoaded) c.window.plngCaseID.clear();
        QVERIFY(!data::SaveBenefit(c.window, c.applicantId, benefit::kTotalReinsurance, rateText, Amount("1000"), "", 0, "kept out"));
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 0);
        QVERIFY(c.rows.scalar("SELECT InternalComments FROM CedingCase WHERE CaseID = ?", {c.caseId}).isNull());
    }

    void saveBenefitKeepsTheBenefitWhenTheCommentsFail_data() { test::AddEngineRows(); }
    // A forced failure of the CedingCase UPDATE makes the save return false. The benefit row
    // written before it is still there.
    void saveBenefitKeepsTheBenefitWhenTheCommentsFail() {
        QFETCH(QString, engine);
        OpenCase c(engine);
        test::ForceFailureOn(c, "CedingCase", "UPDATE");
        QVERIFY(!data::SaveBenefit(c.window, c.applicantId, benefit::kTotalReinsurance, "", Amount("1000"), "", 0, "comments"));
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 1);
    }

    // The amount is compared with the 500000 face amount. Up to and including the face amount
    // counts as correct, one cent over is too high, and zero or null counts as missing.
    void checkTotalReinsuranceAmount_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("amount");  // "" stores a null amount
        QTest::addColumn<int>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "equal to the face amount") << "500000" << int(data::kTotalCorrect);
            test::EngineRow(e, "below the face amount") << "1" << int(data::kTotalCorrect);
            test::EngineRow(e, "one cent above") << "500000.01" << int(data::kTotalAboveFaceAmount);
            test::EngineRow(e, "zero") << "0" << int(data::kTotalMissing);
            test::EngineRow(e, "null") << "" << int(data::kTotalMissing);
        }
    }
    void checkTotalReinsuranceAmount() {
        QFETCH(QString, engine);
        QFETCH(QString, amount);
        QFETCH(int, expected);
        OpenCase c(engine, Amount("500000"));
        // For the null case the row is added with a default Currency and then set to NULL
        // directly, so null is checked apart from zero.
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance,
                                              amount.isEmpty() ? Currency() : *Currency::parse(amount));
        if (amount.isEmpty()) {
            c.connection().execute("UPDATE CedingCaseBenefit SET ReinsuranceAmt = NULL WHERE CedingCaseBenefitID = ?",
                                   {base});
        }
        // Rows that must not count: another benefit of the applicant, the base benefit of another.
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("900000"));
        const qint64 other = c.addOtherApplicant();
        c.rows.addBenefit(c.caseId, other, benefit::kTotalReinsurance, Amount("900000"));
        // Only the applicant's own total-reinsurance row counts. Either of the 900000 rows would
        // exceed the face amount if it were counted.
        QCOMPARE(data::CheckTotalReinsuranceAmount(c.window, c.applicantId), expected);
    }

    void checkTotalReinsuranceAmountNeedsTheBaseBenefit_data() { test::AddEngineRows(); }
    // Without a total-reinsurance row the check throws Error instead of reporting a missing total.
    void checkTotalReinsuranceAmountNeedsTheBaseBenefit() {
        QFETCH(QString, engine);
        OpenCase c(engine);
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("1000"));
        QVERIFY_THROWS_EXCEPTION(Error, data::CheckTotalReinsuranceAmount(c.window, c.applicantId));
    }

    void deleteApplicantBenefitRemovesItsChain_data() { test::AddEngineRows(); }
    // Sets up the base benefit with one request, the waiver benefit with two, and the other
    // applicant's waiver with one.
    void deleteApplicantBenefitRemovesItsChain() {
        QFETCH(QString, engine);
        OpenCase c(engine);
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("1000"));
        const qint64 wp = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("500"));
        const qint64 other = c.addOtherApplicant();
        const qint64 otherWp = c.rows.addBenefit(c.caseId, other, benefit::kWaiverOfPremium, Amount("500"));
        c.rows.addRequest(base, c.caseId, 1);
        c.rows.addRequest(wp, c.caseId, 1);
        c.rows.addRequest(wp, c.caseId, 3, schema::request_status::kSent, 1);
        c.rows.addRequest(otherWp, c.caseId, 1);

        // A benefit the applicant lacks: nothing to do.
        data::DeleteApplicantBenefit(c.window, c.applicantId, benefit::kAccidentalDeath);
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 3);
        QCOMPARE(c.chain(wp), QStringLiteral("2/2/2"));

        // Removes only this applicant's waiver row with its requests and responses. The base
        // benefit and the other applicant's waiver keep theirs.
        data::DeleteApplicantBenefit(c.window, c.applicantId, benefit::kWaiverOfPremium);
        QCOMPARE(c.rows.count("CedingCaseBenefit", "CedingCaseBenefitID = ?", {wp}), 0);
        QCOMPARE(c.chain(wp), QStringLiteral("0/0/0"));
        QCOMPARE(c.rows.count("Response"), 2);  // none left behind without its request
        QCOMPARE(c.chain(base), QStringLiteral("1/1/1"));
        QCOMPARE(c.chain(otherWp), QStringLiteral("1/1/1"));
    }

    void deleteApplicantBenefitIsAllOrNothing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failingTable");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "responses") << "Response";
            test::EngineRow(e, "requests") << "Request";
            test::EngineRow(e, "benefit row") << "CedingCaseBenefit";
        }
    }
    // Whichever of the three tables fails on DELETE, the call throws DbError. The benefit row and
    // all of its requests and responses are still there afterwards.
    void deleteApplicantBenefitIsAllOrNothing() {
        QFETCH(QString, engine);
        QFETCH(QString, failingTable);
        OpenCase c(engine);
        const qint64 wp = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("500"));
        c.rows.addRequest(wp, c.caseId, 1);
        c.rows.addRequest(wp, c.caseId, 3);
        test::ForceFailureOn(c, failingTable, "DELETE");
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::DeleteApplicantBenefit(c.window, c.applicantId, benefit::kWaiverOfPremium));
        QCOMPARE(c.rows.count("CedingCaseBenefit", "CedingCaseBenefitID = ?", {wp}), 1);
        QCOMPARE(c.chain(wp), QStringLiteral("2/2/2"));
    }

    // The result is true only when the applicant holds all three benefits: total reinsurance,
    // waiver of premium and accidental death.
    void applicantHasEveryBenefit_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QList<int>>("benefits");
        QTest::addColumn<bool>("expected");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "base only") << QList<int>{benefit::kTotalReinsurance} << false;
            test::EngineRow(e, "two") << QList<int>{benefit::kTotalReinsurance, benefit::kAccidentalDeath} << false;
            test::EngineRow(e, "all three") << QList<int>{benefit::kTotalReinsurance, benefit::kWaiverOfPremium,
                                                    benefit::kAccidentalDeath}
                                      << true;
        }
    }
    void applicantHasEveryBenefit() {
        QFETCH(QString, engine);
        QFETCH(QList<int>, benefits);
        QFETCH(bool, expected);
        OpenCase c(engine);
        for (int b : benefits) c.rows.addBenefit(c.caseId, c.applicantId, b, Amount("1000"));
        // Another applicant's row, which would make two rows look like three.
        const qint64 other = c.addOtherApplicant();
        // This other applicant's row makes the case hold three rows in the "two" case, while the
        // expected answer stays false.
        c.rows.addBenefit(c.caseId, other, benefit::kTotalReinsurance, Amount("1000"));
        QCOMPARE(data::ApplicantHasEveryBenefit(c.window, c.applicantId), expected);
    }

    void insertBenefitRowReturnsTheNewKey_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("rateId");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "without rating") << qint64(0);
            test::EngineRow(e, "with rating") << qint64(5);
        }
    }
    // A rate id of 0 is stored as a null CedingCoRateID, and any other value is stored as given.
    void insertBenefitRowReturnsTheNewKey() {
        QFETCH(QString, engine);
        QFETCH(qint64, rateId);
        OpenCase c(engine);
        // A row left over for the same benefit: the key must still be the new row's.
        const qint64 leftOver = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kAccidentalDeath, Amount("1"));
        const qint64 key =
            data::InsertBenefitRow(c.window, c.applicantId, benefit::kAccidentalDeath, rateId, Amount("2500.25"), "ADB", 12);
        // The returned key must belong to the new row, above the earlier row for the same benefit,
        // and that row must hold every value passed in.
        QVERIFY(key > leftOver);
        const db::Recordset row = c.connection().query(
            "SELECT CaseID, ApplicantID, BenefitRefID, CedingCoRateID, ReinsuranceAmt, UserDefText, UserDefNumber "
            "FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?",
            {key});
        QCOMPARE(row.recordCount(), 1);
        QCOMPARE(row.value("CaseID").toLongLong(), c.caseId);
        QCOMPARE(row.value("ApplicantID").toLongLong(), c.applicantId);
        QCOMPARE(row.value("BenefitRefID").toInt(), benefit::kAccidentalDeath);
        QCOMPARE(Currency::fromVariant(row.value("ReinsuranceAmt")).units(), Amount("2500.25").units());
        QCOMPARE(row.value("UserDefText").toString(), QStringLiteral("ADB"));
        QCOMPARE(row.value("UserDefNumber").toDouble(), 12.0);
        if (rateId == 0) {
            QVERIFY(row.value("CedingCoRateID").isNull());
        } else {
            QCOMPARE(row.value("CedingCoRateID").toLongLong(), rateId);
        }
    }

    void insertBenefitRowFailsWithMinusOne_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("caseLoaded");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "insert fails") << true;
            test::EngineRow(e, "no case loaded") << false;
        }
    }
    // Both a failing INSERT and a missing case id return -1 and write no row.
    void insertBenefitRowFailsWithMinusOne() {
        QFETCH(QString, engine);
        QFETCH(bool, caseLoaded);
        OpenCase c(engine);
        if (caseLoaded) {
            test::ForceFailureOn(c, "CedingCaseBenefit", "INSERT");
        } else {
            c.window.plngCaseID.clear();
        }
        QCOMPARE(data::InsertBenefitRow(c.window, c.applicantId, benefit::kWaiverOfPremium, 0, Amount("10"), "", 0), qint64(-1));
        QCOMPARE(c.rows.count("CedingCaseBenefit"), 0);
    }

    void updateBenefitUserDefFields_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("numberText");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("number");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "whole number") << "42" << true << 42.0;
            test::EngineRow(e, "decimals") << "2.5" << true << 2.5;
            test::EngineRow(e, "empty") << "" << false << 0.0;
            test::EngineRow(e, "not a number") << "12a" << false << 0.0;
        }
    }
    // The text and number are set on every benefit row of the applicant, here two rows. The other
    // applicant's row is left alone. Empty or non-numeric number text makes the call return false
    // and change nothing, so both rows keep their empty text and zero number.
    void updateBenefitUserDefFields() {
        QFETCH(QString, engine);
        QFETCH(QString, numberText);
        QFETCH(bool, saved);
        QFETCH(double, number);
        OpenCase c(engine);
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("1000"));
        c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("500"));
        const qint64 other = c.addOtherApplicant();
        c.rows.addBenefit(c.caseId, other, benefit::kTotalReinsurance, Amount("1000"));
        QCOMPARE(data::UpdateBenefitUserDefFields(c.window, "From the dialog", numberText, c.applicantId), saved);
        const QString text = saved ? QStringLiteral("From the dialog") : QStringLiteral("");
        QCOMPARE(c.rows.count("CedingCaseBenefit", "ApplicantID = ? AND UserDefText = ? AND UserDefNumber = ?",
                              {c.applicantId, text, number}),
                 2);
        QCOMPARE(c.rows.count("CedingCaseBenefit", "ApplicantID = ? AND UserDefText = '' AND UserDefNumber = 0", {other}),
                 1);
    }

    void readersSeeOnlyTheCurrentCase_data() { test::AddEngineRows(); }
    // Adds a second case with its own applicant, base benefit and request. None of the readers may
    // count those rows while the first case is open.
    void readersSeeOnlyTheCurrentCase() {
        QFETCH(QString, engine);
        OpenCase c(engine);
        const qint64 base = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kTotalReinsurance, Amount("1000"));
        const qint64 wp = c.rows.addBenefit(c.caseId, c.applicantId, benefit::kWaiverOfPremium, Amount("500"));
        c.rows.addRequest(base, c.caseId, 1);
        c.rows.addRequest(base, c.caseId, 3);
        const qint64 otherCase = c.rows.addCase(QStringLiteral("APP-200"));
        const qint64 otherApplicant = c.rows.addApplicant(otherCase, QStringLiteral("Lund"), QStringLiteral("Eva"));
        const qint64 otherBase = c.rows.addBenefit(otherCase, otherApplicant, benefit::kTotalReinsurance, Amount("7"));
        c.rows.addRequest(otherBase, otherCase, 1);

        QCOMPARE(data::GetApplicantBenefits(c.window, c.applicantId).recordCount(), 2);
        // Even when asked by that applicant's id, the reader returns nothing because the applicant
        // belongs to another case.
        QCOMPARE(data::GetApplicantBenefits(c.window, otherApplicant).recordCount(), 0);
        QVERIFY(data::GetApplicantBenefits(c.window, c.applicantId).indexOf("CurrencyCode") >= 0);
        db::Recordset amounts = data::GetApplicantBenefitAmounts(c.window, c.applicantId);
        QCOMPARE(amounts.recordCount(), 2);
        Currency total;
        // The two amounts of the applicant, 1000 and 500, add up to 1500.
        for (; !amounts.eof(); amounts.moveNext()) total += Currency::fromVariant(amounts.value("ReinsuranceAmt"));
        QCOMPARE(total.units(), Amount("1500").units());

        // The case's benefit ids are exactly the base and waiver rows of this case.
        const db::Recordset ids = data::GetCaseBenefitIDs(c.window);
        QSet<qint64> found;
        for (qsizetype r = 0; r < ids.recordCount(); ++r) found << ids.at(r, 0).toLongLong();
        QCOMPARE(found, (QSet<qint64>{base, wp}));
        QCOMPARE(data::GetCaseBenefitAmounts(c.window).recordCount(), 2);
        QCOMPARE(data::GetCaseRateIDs(c.window).recordCount(), 2);
        // GetPlacedAmounts takes a benefit id rather than the window and returns one row for each
        // of the base benefit's two requests.
        QCOMPARE(data::GetPlacedAmounts(base).recordCount(), 2);
        QVERIFY(data::CaseHasBenefits(c.window));

        // A new case with no benefits makes CaseHasBenefits false.
        c.window.plngCaseID = QString::number(c.rows.addCase(QStringLiteral("APP-300")));
        QVERIFY(!data::CaseHasBenefits(c.window));
    }
};

QTEST_GUILESS_MAIN(TestDataBenefits)
#include "tst_data_benefits.moc"
