// Leaving the Applicant tab on the real window: what the save stores, each lookup as the database
// answers it (names compared without regard to case, the first key of a name), and how each write the
// database refuses ends the leave: the same words, the same tab, and no part stored twice.
#include <QListWidget>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/CaseMgt.h"
#include "console/data/Database.h"
#include "support/CaseFixture.h"
#include "CaseFlow.h"

using namespace vantrel;
using namespace vantrel::test::flow;

namespace {

const QString kTabError = QStringLiteral("Error in clicking tabs: ");

// Names the lookups find without regard to case, each after the row they must find.
void addLaterNamesakes(Flow& f) {
    db::Connection& c = f.db.connection();
    c.execute(QStringLiteral("INSERT INTO CedingStatusRef (CedingStatusCode, Name) VALUES (90, 'PENDING INFO')"));
    c.execute(QStringLiteral("INSERT INTO ImpairmentRef (ImpairmentID, Description) VALUES (900, 'HYPERTENSION')"));
}

// Updates that set the column are refused; the row's other updates go through.
void refuseUpdateOf(test::TestDatabase& t, const QString& table, const QString& column) {
    db::Connection& c = t.connection();
    if (c.dialect() == db::Dialect::SQLite) {
        c.executeRaw(QStringLiteral("CREATE TRIGGER refuse_%2 BEFORE UPDATE OF %2 ON %1 BEGIN SELECT RAISE(ABORT, 'forced failure'); "
                                    "END")
                         .arg(table, column));
    } else {
        c.executeRaw(QStringLiteral("CREATE FUNCTION refuse_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced failure'; END; "
                                    "$$ LANGUAGE plpgsql")
                         .arg(column));
        c.executeRaw(QStringLiteral("CREATE TRIGGER refuse_%2 BEFORE UPDATE OF %2 ON %1 FOR EACH ROW EXECUTE FUNCTION refuse_%2()")
                         .arg(table, column));
    }
}

void tick(cases::ApplicantTab& tab, const QString& description) {
    const QList<QListWidgetItem*> items = tab.lvImpairments->findItems(description, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QCOMPARE(items.size(), 1);
    items.first()->setCheckState(Qt::Checked);
}

}  // namespace

class TestCasesLeaveWrites : public QObject {
    Q_OBJECT

private slots:
    void leaveStoresOrEndsAsRefused_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");      // whose writes the database refuses ("" none)
        QTest::addColumn<QString>("operation");  // or "gone": the row the save looks up is removed
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<int>("tabAfter");
        QTest::addColumn<QString>("stored");     // "all", "nothing", or "applicant" (not the case row)
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "nothing refused") << "" << "" << QStringList{} << int(cases::kBenefitTab) << "all";
            test::EngineRow(e, "applicant refused")
                << "Applicant" << "UPDATE" << QStringList{"Failure to properly update applicant's data to the database."}
                << int(cases::kApplicantTab) << "nothing";
            test::EngineRow(e, "old impairments kept")
                << "ApplicantImpairments" << "DELETE" << QStringList{"Failure to update Impairments\r\n\r\nforced failure"}
                << int(cases::kApplicantTab) << "nothing";
            test::EngineRow(e, "impairment refused")
                << "ApplicantImpairments" << "INSERT" << QStringList{"Failure to insert selected impairments for this applicant."}
                << int(cases::kApplicantTab) << "nothing";
            // An impairment ticked and then removed from the list by another user.
            test::EngineRow(e, "impairment gone")
                << "ImpairmentRef" << "gone" << QStringList{"Failure to insert selected impairments for this applicant."}
                << int(cases::kApplicantTab) << "nothing";
            test::EngineRow(e, "document refused") << "CaseImage" << "INSERT" << QStringList{"Failure to insert images"}
                                                   << int(cases::kApplicantTab) << "nothing";
            // Refer To fails alone and the applicant is kept; the header then fails as well.
            test::EngineRow(e, "case row refused")
                << "CedingCase" << "UPDATE"
                << QStringList{"Failure to update the 'Referred To' information,", "Failure to Update case specific information."}
                << int(cases::kBenefitTab) << "applicant";
            test::EngineRow(e, "base benefit refused")
                << "CedingCaseBenefit" << "INSERT" << QStringList{kTabError} << int(cases::kApplicantTab)
                << "nothing";
        }
    }
    void leaveStoresOrEndsAsRefused() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(QString, operation);
        QFETCH(QStringList, told);
        QFETCH(int, tabAfter);
        QFETCH(QString, stored);
        Flow f(engine, schema::access::kCaseAdministrator, addLaterNamesakes);
        f.storedCase();
        db::Connection& c = f.db.connection();
        // Without its base benefit, which the leave gives it; with an impairment the leave removes.
        c.execute(QStringLiteral("DELETE FROM CedingCaseBenefit WHERE CaseID = ?"), {f.caseId});
        c.execute(QStringLiteral("INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID) VALUES (?, 7)"), {f.applicantId});
        attachDocument(f);
        cases::ApplicantTab& tab = f.applicant();
        tab.txtFirstName->setText(QStringLiteral("Adaeze"));
        tab.txtReferTo->setText(QStringLiteral("Dr. Ng"));
        const QList<QListWidgetItem*> held =
            tab.lvImpairments->findItems(QStringLiteral("Atrial Fibrillation / Arrhythmia"), Qt::MatchExactly);
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first()->checkState(), Qt::Checked);
        held.first()->setCheckState(Qt::Unchecked);
        tick(tab, QStringLiteral("HYPERTENSION"));
        tick(tab, QStringLiteral("Coronary Artery Disease"));
        QVERIFY(f.w.SetComboValue(tab.cboProductPlan, QStringLiteral("Sample Universal Life")));
        f.w.ShowCaseStatusQuietly(QStringLiteral("PENDING INFO"));
        QCOMPARE(f.w.cboStatus->currentText(), QStringLiteral("PENDING INFO"));
        f.w.txtTotalFaceAmt->setValue(dollars(750000));
        if (operation == QLatin1String("gone")) {
            c.execute(QStringLiteral("DELETE FROM ImpairmentRef WHERE Description = 'Coronary Artery Disease'"));
        } else if (!table.isEmpty()) {
            test::ForceFailureOn(f.db, table, operation);
        }
        const QString before = f.snapshot();
        for (qsizetype i = 0; i < told.size(); ++i) f.script.answer(prompt::Answer::Ok);

        f.clickTab(cases::kBenefitTab);

        // The engine's own words follow the number of a failure the handler shows.
        const QStringList messages = f.script.messages();
        QCOMPARE(messages.size(), told.size());
        for (qsizetype i = 0; i < told.size(); ++i) {
            if (told[i] == kTabError) {
                QVERIFY2(messages[i].startsWith(kTabError) && messages[i].contains(QLatin1String("forced failure")),
                         qPrintable(messages[i]));
            } else {
                QCOMPARE(messages[i], told[i]);
            }
        }
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), tabAfter);
        if (stored == QLatin1String("nothing")) {
            QCOMPARE(f.snapshot(), before);
            QCOMPARE(tab.txtFirstName->text(), QStringLiteral("Adaeze"));
            return;
        }
        const qint64 plan = f.db.rows.scalar("SELECT PlanID FROM Plans WHERE PlanName = 'Sample Universal Life'").toLongLong();
        QCOMPARE(f.count("Applicant", "ApplicantID = ? AND FirstName = 'Adaeze' AND ProductPlan = ?", {f.applicantId, plan}), 1);
        QCOMPARE(test::ColumnValues(c.query(QStringLiteral("SELECT ImpairmentID FROM ApplicantImpairments WHERE ApplicantID = ? "
                                                           "ORDER BY ImpairmentID"),
                                            {f.applicantId}),
                                    0),
                 (QStringList{"1", "4"}));
        QCOMPARE(f.count("CaseImage"), 1);
        QCOMPARE(f.count("CaseImage", "CaseID = ? AND FileName = 'aps.txt' AND OriginalFlag = 1", {f.caseId}), 1);
        const db::Recordset header = c.query(QStringLiteral("SELECT ReferredTo, ManualCedingStatusCode, TotalFaceAmt FROM CedingCase "
                                                            "WHERE CaseID = ?"),
                                             {f.caseId});
        if (stored == QLatin1String("all")) {
            QCOMPARE(header.value(0).toString(), QStringLiteral("Dr. Ng"));
            QCOMPARE(header.value(1).toInt(), 2);
            QCOMPARE(db::Currency::fromVariant(header.value(2)), dollars(750000));
            QCOMPARE(f.count("CedingCaseBenefit", "CaseID = ? AND ApplicantID = ? AND BenefitRefID = 4", {f.caseId, f.applicantId}), 1);
        } else {
            QCOMPARE(header.value(0).toString(), QString());
            QCOMPARE(header.value(1).toInt(), 1);
            QCOMPARE(db::Currency::fromVariant(header.value(2)), dollars(500000));
            QCOMPARE(f.count("CedingCaseBenefit"), 0);
        }
    }

    // The header refused as the Benefit tab is left, or its status renamed by another user since the
    // window showed it: the benefit is kept, the failure told once, and the user goes on to the
    // Contacts tab, as the header's own save has it.
    void benefitKeptWhenTheHeaderIsRefused_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("statusRenamed");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "header refused") << false;
            test::EngineRow(e, "status renamed") << true;
        }
    }
    void benefitKeptWhenTheHeaderIsRefused() {
        QFETCH(QString, engine);
        QFETCH(bool, statusRenamed);
        Flow f(engine);
        f.storedCase();
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        f.benefit().txttotalreinsuranceamt->setValue(dollars(400000));
        f.w.txtTotalFaceAmt->setValue(dollars(750000));
        if (statusRenamed) {
            f.db.connection().execute(QStringLiteral("UPDATE CedingStatusRef SET Name = 'Renamed meanwhile' WHERE Name = ?"),
                                      {f.w.cboStatus->currentText()});
        } else {
            refuseUpdateOf(f.db, QStringLiteral("CedingCase"), QStringLiteral("TotalFaceAmt"));
        }
        f.script.answer(prompt::Answer::Ok);

        f.clickTab(cases::kContactsTab);

        QCOMPARE(f.script.messages(), QStringList{QStringLiteral("Failure to Update case specific information.")});
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kContactsTab));
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.count("CedingCaseBenefit", "CedingCaseBenefitID = ? AND ReinsuranceAmt = ?",
                         {f.baseId, QVariant::fromValue(dollars(400000))}),
                 1);
        QCOMPARE(f.count("CedingCaseBenefit"), 1);
        QCOMPARE(db::Currency::fromVariant(f.db.rows.scalar("SELECT TotalFaceAmt FROM CedingCase")), dollars(500000));
    }
};

QTEST_MAIN(TestCasesLeaveWrites)
#include "tst_cases_leave_writes.moc"
