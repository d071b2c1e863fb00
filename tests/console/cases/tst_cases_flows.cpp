#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/CasePlacing.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/InputFilters.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Database.h"
#include "console/data/User.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/LockRecorder.h"
#include "support/ProgramDatabase.h"
#include "CaseFlow.h"

using namespace vantrel;
using cases::CaseMgt;
using db::Currency;
using prompt::Answer;

using namespace vantrel::test::flow;

class TestCasesFlows : public QObject {
    Q_OBJECT

    QTemporaryDir files_;
    QString file(const char* name) { return files_.filePath(QLatin1String(name)); }

private slots:
    void initTestCase() {
        QVERIFY(files_.isValid());
        for (const char* name : {"aps.txt", "labs.txt"}) {
            QFile f(file(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Attending physician's statement.\n");
        }
    }

    // A new case entered on every tab, as the user moves from tab to tab: two applicants with
    // impairments, their benefits, the plan's two contacts and one ticked by hand, one document to
    // send and one on hold. Every benefit row goes to every contact ticked: with the two base rows,
    // 2 benefits x 3 contacts make 6 requests with 6 responses and 6 placed rows of 0; a waiver
    // typed for the second applicant makes a third benefit row and 9 of each.
    void newCaseOnEveryTab_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("waiver");
        QTest::addColumn<int>("benefits");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "two base benefits") << false << 2;
            test::EngineRow(e, "two base benefits and a waiver") << true << 3;
        }
    }
    void newCaseOnEveryTab() {
        QFETCH(QString, engine);
        QFETCH(bool, waiver);
        QFETCH(int, benefits);
        Flow f(engine);
        CaseMgt& w = f.w;
        QCOMPARE(w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        f.typeHeader(QStringLiteral("FL-100"), 500000);
        f.typeApplicant(QStringLiteral("Ada"), QStringLiteral("Okafor"), QStringLiteral("123456789"), QStringLiteral("NY"),
                        {QStringLiteral("Diabetes Mellitus Type 2"), QStringLiteral("Hypertension")});
        f.script.chooseFiles({file("aps.txt"), file("labs.txt")});
        cases::CaseDocuments& docs = f.applicant().documents();
        docs.cmdBrowse->click();
        QCOMPARE(docs.dtImage->model()->cellValue(1, cases::CaseDocuments::kFileName).toString(), QStringLiteral("labs.txt"));
        Flow::tick(docs.dtImage, 1, cases::CaseDocuments::kOkToSend, false);
        QCOMPARE(docs.dtImage->model()->cellValue(1, cases::CaseDocuments::kStatus).toString(), QStringLiteral("Hold"));

        f.applicant().cmdAddApplicant->click();
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(QStringLiteral(" / "))));
        QCOMPARE(f.applicant().txtSSN->text(), QString());  // the tab is cleared for the second
        f.typeApplicant(QStringLiteral("Ben"), QStringLiteral("Okafor"), QStringLiteral("987-65-4321"), QStringLiteral("NJ"),
                        {QStringLiteral("Asthma")});

        f.clickTab(cases::kBenefitTab);
        QCOMPARE(w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.count("CedingCaseBenefit", "BenefitRefID = 4 AND ReinsuranceAmt = ?", {QVariant::fromValue(dollars(500000))}),
                 2);
        f.benefit().txttotalreinsuranceamt->setValue(dollars(400000));
        if (waiver) f.benefit().txtwpamt->setValue(dollars(50000));

        f.clickTab(cases::kContactsTab);
        QCOMPARE(w.CaseTabs->currentIndex(), int(cases::kContactsTab));
        // Two applicants of one plan: each plan contact is ticked once.
        QCOMPARE(f.contacts().cboSpecificReinsurer->count(), 2);
        Flow::tick(f.contacts().dtReinsurers, f.contactRow(kJune), cases::ContactsTab::kSendToCol, true);
        QCOMPARE(f.contacts().cboSpecificReinsurer->count(), 3);
        f.chooseUnderwriter();

        f.clickTab(cases::kResponseTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(QStringLiteral(" / "))));
        QCOMPARE(w.CaseTabs->currentIndex(), int(cases::kResponseTab));

        const qint64 caseId = w.plngCaseID().toLongLong();
        QCOMPARE(f.count("CedingCase"), 1);
        const db::Recordset header = f.db.connection().query(
            "SELECT ApplicationID, StatusCode, TotalFaceAmt, CedingCompanyID, CedingUWContactID, CedingAdminContactID "
            "FROM CedingCase WHERE CaseID = ?",
            {caseId});
        QCOMPARE(header.value("ApplicationID").toString(), QStringLiteral("FL-100"));
        QCOMPARE(header.value("StatusCode").toString(), schema::case_status::kIncomplete);
        QCOMPARE(Currency::fromVariant(header.value("TotalFaceAmt")), dollars(500000));
        QCOMPARE(header.value("CedingAdminContactID").toLongLong(), data::CurrentUser().ContactID);
        QVERIFY(!header.value("CedingUWContactID").isNull());
        QVERIFY(!header.value("CedingCompanyID").isNull());
        QCOMPARE(f.count("Applicant", "CaseID = ?", {caseId}), 2);
        QCOMPARE(f.count("Applicant", "NationalIdentifier = '123-45-6789' AND BirthStateCode = 'NY' AND PrimaryFlag = 1"), 1);
        QCOMPARE(f.count("Applicant", "NationalIdentifier = '987-65-4321' AND BirthStateCode = 'NJ' AND PrimaryFlag = 0"), 1);
        QCOMPARE(f.count("ApplicantImpairments"), 3);
        QCOMPARE(f.count("CaseImage", "CaseID = ?", {caseId}), 2);
        QCOMPARE(f.count("CaseImage", "FileName = 'aps.txt' AND Status = 'Pending' AND OriginalFlag = 1"), 1);
        QCOMPARE(f.count("CaseImage", "FileName = 'labs.txt' AND Status = 'Hold'"), 1);
        QCOMPARE(f.count("CedingCaseBenefit", "CaseID = ?", {caseId}), benefits);
        // The Benefit tab saved the amount of the applicant it showed, the second.
        QCOMPARE(f.count("CedingCaseBenefit", "BenefitRefID = 4 AND ReinsuranceAmt = ?", {QVariant::fromValue(dollars(400000))}),
                 1);
        const int requests = benefits * 3;
        QCOMPARE(f.count("Request", "CaseID = ?", {caseId}), requests);
        QCOMPARE(f.count("Request", "StatusCode = 'REQUEST_PENDING' AND Sent = 0 AND ContactID IN (?, ?, ?)",
                         {kMara, kPriya, kJune}),
                 requests);
        QCOMPARE(f.count("Response", "CaseID = ? AND StatusCode IS NULL", {caseId}), requests);
        QCOMPARE(f.count("Placed", "PlacedReinsuranceAmt = 0"), requests);
        QCOMPARE(f.count("Placed"), requests);
        QCOMPARE(f.count("XMLSendQueue"), 0);
    }

    // A fresh window's date-of-birth box shows its prompt, and counts as empty: the check says the
    // date is missing, and the save without the check (leaving for My Cases) stores Null.
    void aFreshDateOfBirthIsNoDate_data() { test::AddEngineRows(); }
    void aFreshDateOfBirthIsNoDate() {
        QFETCH(QString, engine);
        Flow f(engine);
        QCOMPARE(f.applicant().txtDOB->text(), QStringLiteral("MM/DD/YYYY"));
        QCOMPARE(cases::DateBoxText(f.applicant().txtDOB), QString());
        f.typeHeader(QStringLiteral("FL-200"), 250000);
        f.applicant().txtFirstName->setText(QStringLiteral("Ada"));
        f.applicant().txtlastname->setText(QStringLiteral("Okafor"));
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages(), QStringList{"Please ensure you have the correct applicant's date of birth."});
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.count("CedingCase"), 0);
        f.clickTab(cases::kMyCasesTab);
        QCOMPARE(f.script.messages().join(QStringLiteral(" / ")), QStringLiteral("Please ensure you have the correct applicant's date of birth."));
        QCOMPARE(f.count("Applicant", "Surname = 'Okafor' AND DOB IS NULL"), 1);
        QCOMPARE(f.count("CedingCase", "ApplicationID = 'FL-200'"), 1);
    }

    // One tab change on the real tabs, valid or not: what it writes, which tab shows, what it says.
    void tabChanges_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("breaks");  // what the user left wrong on the tab left; "" for nothing
        QTest::addColumn<QString>("rows");    // benefit rows / their total / requests afterwards
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("message");
        const QString contactsMissing =
            QStringLiteral("Please ensure you have the correct Ceding Company, Administrator and Underwriter.");
        for (const QString& e : test::Engines()) {
            const auto row = [&](const char* name) -> QTestData& { return test::EngineRow(e, name); };
            row("Applicant to Benefit") << 0 << 1 << "" << "1/500000/0" << 1 << "";
            row("Applicant to Benefit, no first name") << 0 << 1 << "first name" << "1/500000/0" << 0
                                                       << "Please ensure you have the correct applicant's first name.";
            row("Applicant to My Cases, no first name: saved all the same") << 0 << 4 << "first name" << "1/500000/0" << 4 << "";
            row("Benefit to Contacts") << 1 << 2 << "" << "1/300000/0" << 2 << "";
            row("Benefit to Contacts, amount above the face") << 1 << 2 << "amount" << "1/500000/0" << 1
                                                              << "Total Reinsurance amount cannot be larger than Total Face amount.";
            row("Benefit to Applicant") << 1 << 0 << "" << "1/300000/0" << 0 << "";
            row("Benefit to Applicant, amount above the face: dropped silently") << 1 << 0 << "amount" << "1/500000/0" << 0 << "";
            row("Contacts to Response") << 2 << 3 << "" << "1/500000/2" << 3 << "";
            row("Contacts to Response, no underwriter") << 2 << 3 << "underwriter" << "1/500000/0" << 2 << contactsMissing;
            row("Contacts to Benefit") << 2 << 1 << "" << "1/500000/2" << 1 << "";
            row("Contacts to Benefit, no underwriter: dropped silently") << 2 << 1 << "underwriter" << "1/500000/0" << 1 << "";
            row("Contacts to My Cases") << 2 << 4 << "" << "1/500000/2" << 4 << "";
        }
    }
    void tabChanges() {
        QFETCH(QString, engine);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, breaks);
        QFETCH(QString, rows);
        QFETCH(int, shown);
        QFETCH(QString, message);
        Flow f(engine);
        f.storedCase();
        if (from != cases::kApplicantTab) f.clickTab(from);
        QCOMPARE(f.w.CaseTabs->currentIndex(), from);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(QStringLiteral(" / "))));
        if (from == cases::kBenefitTab) f.benefit().txttotalreinsuranceamt->setValue(dollars(breaks.isEmpty() ? 300000 : 600000));
        if (from == cases::kContactsTab && breaks.isEmpty()) f.chooseUnderwriter();
        if (breaks == "first name") f.applicant().txtFirstName->clear();
        if (!message.isEmpty()) f.script.answer(Answer::Ok);

        f.clickTab(to);
        QCOMPARE(f.script.messages().join(QStringLiteral(" / ")), message);
        QCOMPARE(f.w.CaseTabs->currentIndex(), shown);
        const QVariant total = f.db.rows.scalar("SELECT SUM(ReinsuranceAmt) FROM CedingCaseBenefit WHERE CaseID = ?", {f.caseId});
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(f.count("CedingCaseBenefit", "CaseID = ?", {f.caseId}))
                     .arg(Currency::fromVariant(total).toPlainString())
                     .arg(f.count("Request", "CaseID = ?", {f.caseId})),
                 rows);
        QCOMPARE(f.count("Applicant"), 1);
        // A tab sent back to by its check is entered again and shows what is stored.
        if (shown == from && from == cases::kBenefitTab) {
            QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), dollars(500000));
        }
    }

    // New App and closing, from the Benefit and the Contacts tab, answered Yes: the tab and the
    // header are written, so a face amount changed there is kept.
    void leavingTheCaseWritesTheHeader_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("close");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "New App from Benefit") << 1 << false;
            test::EngineRow(e, "New App from Contacts") << 2 << false;
            test::EngineRow(e, "closing from Benefit") << 1 << true;
            test::EngineRow(e, "closing from Contacts") << 2 << true;
        }
    }
    void leavingTheCaseWritesTheHeader() {
        QFETCH(QString, engine);
        QFETCH(int, tab);
        QFETCH(bool, close);
        Flow f(engine);
        f.storedCase();
        f.clickTab(tab);
        if (tab == cases::kContactsTab) f.chooseUnderwriter();
        f.w.txtTotalFaceAmt->setValue(dollars(750000));
        f.script.answer(Answer::Yes);
        if (close) {
            f.w.close();
            QVERIFY(!f.w.isVisible());
        } else {
            f.w.cmdNewApp->click();
            QVERIFY(f.w.IsNoCaseLoaded());
            QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        }
        QCOMPARE(f.script.messages(), QStringList{"Would you like to save the information on this tab?"});
        QCOMPARE(Currency::fromVariant(f.db.rows.scalar("SELECT TotalFaceAmt FROM CedingCase WHERE CaseID = ?", {f.caseId})),
                 dollars(750000));
        QCOMPARE(f.count("Request", "CaseID = ?", {f.caseId}), tab == cases::kContactsTab ? 2 : 0);
    }

    // A save that stops (the user-defined number is no number) keeps the tab with what was typed,
    // and stops the move, New App and closing alike; nothing of the tab is written.
    void aStoppedSaveStopsTheLeaving_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("leave");  // "move", "new app", "close"
        for (const QString& e : test::Engines()) {
            for (const char* leave : {"move", "new app", "close"}) test::EngineRow(e, leave) << leave;
        }
    }
    void aStoppedSaveStopsTheLeaving() {
        QFETCH(QString, engine);
        QFETCH(QString, leave);
        Flow f(engine);
        f.storedCase();
        f.clickTab(cases::kBenefitTab);
        f.benefit().txttotalreinsuranceamt->setValue(dollars(300000));
        f.benefit().txtUserDefNum2->setText(QStringLiteral("2,5x"));
        const QString before = f.snapshot();
        if (leave != "move") f.script.answer(Answer::Yes);
        f.script.answer(Answer::Ok);
        if (leave == "move") f.clickTab(cases::kContactsTab);
        else if (leave == "new app") f.w.cmdNewApp->click();
        else f.w.close();
        QVERIFY(f.script.messages().contains("Please enter a number in the user defined number box on the Benefit Tab."));
        QCOMPARE(f.script.pending(), 0);
        QVERIFY(f.w.isVisible());
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
        QCOMPARE(f.benefit().txtUserDefNum2->text(), QStringLiteral("2,5x"));
        QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), dollars(300000));
        QVERIFY(f.benefit().fraBenefit2->isEnabled());
        QCOMPARE(f.snapshot(), before);
    }

    // A reader's every writing handler, called directly whatever its control's state, leaves the
    // database as it was.
    // The rating list of the Benefit tab after leaves that the tab refuses and the returns they
    // give: each rate listed once, in the table's order.
    void ratingListAfterReentries_data() { test::AddEngineRows(); }
    void ratingListAfterReentries() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase();
        f.clickTab(cases::kBenefitTab);
        const int rates = f.count("Rate");
        QVERIFY(rates > 1);
        QCOMPARE(f.benefit().cboCedingRating->count(), rates);
        for (int leave = 0; leave < 4; ++leave) {
            // Above the face amount: the leave is refused and the tab entered again, read afresh.
            f.benefit().txttotalreinsuranceamt->setValue(dollars(900000));
            f.script.answer(Answer::Ok);
            f.clickTab(cases::kContactsTab);
            QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        }
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().size(), 4);
        QStringList listed;
        for (int i = 0; i < f.benefit().cboCedingRating->count(); ++i) listed << f.benefit().cboCedingRating->itemText(i);
        QCOMPARE(listed.size(), rates);
        QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()).size(), rates);
    }

    // The window opens with the captions the Labels table gives it, and a later activation shows
    // those the table has then.
    void captionsOfTheLabelsTable_data() { test::AddEngineRows(); }
    void captionsOfTheLabelsTable() {
        QFETCH(QString, engine);
        QLabel* impairments = CaseMgt::instance().findChild<QLabel*>(QStringLiteral("lblApplicant_16"));
        QVERIFY(impairments);
        // The window lives as long as the program: its caption is given back afterwards.
        const QString designed = impairments->text();
        const auto restore = qScopeGuard([&] { impairments->setText(designed); });
        const auto caption = [](Flow& f, const QString& text) {
            f.db.connection().execute(QStringLiteral("DELETE FROM Labels WHERE FieldName = 'lblApplicant' AND lIndex = 16"));
            f.db.connection().execute(QStringLiteral("INSERT INTO Labels (FieldName, lIndex, FieldValue) VALUES ('lblApplicant', 16, ?)"),
                                      {text});
        };
        Flow f(engine, schema::access::kCaseAdministrator, [&](Flow& opening) { caption(opening, QStringLiteral("Conditions:")); });
        QCOMPARE(impairments->text(), QStringLiteral("Conditions:"));
        caption(f, QStringLiteral("Disorders:"));
        f.w.Form_Activate();
        QCOMPARE(impairments->text(), QStringLiteral("Disorders:"));
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
    }

    // Leaving the Applicant tab with nothing edited: while every applicant of the case has its base
    // benefit it writes nothing and begins no transaction; an applicant stored without one (added by
    // another program, or its row deleted there) gets it, of the face amount, as a save gives it.
    void uneditedLeaveAddsOnlyMissingBaseBenefits_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("missing");  // whose base benefit is missing
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "none missing") << QString();
            test::EngineRow(e, "an applicant added elsewhere") << QStringLiteral("added");
            test::EngineRow(e, "the shown applicant's deleted elsewhere") << QStringLiteral("shown");
        }
    }
    void uneditedLeaveAddsOnlyMissingBaseBenefits() {
        QFETCH(QString, engine);
        QFETCH(QString, missing);
        Flow f(engine);
        f.storedCase();
        qint64 lacking = f.applicantId;
        if (missing == QLatin1String("added")) lacking = f.db.rows.addApplicant(f.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        if (missing == QLatin1String("shown")) {
            f.db.connection().execute(QStringLiteral("DELETE FROM CedingCaseBenefit WHERE CedingCaseBenefitID = ?"), {f.baseId});
        }
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        const int rows = f.count("CedingCaseBenefit");

        test::LockRecorder recorder(data::dbConn());
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(recorder.transactions.size(), missing.isEmpty() ? 0 : 1);
        QCOMPARE(f.count("CedingCaseBenefit"), rows + (missing.isEmpty() ? 0 : 1));
        QCOMPARE(f.count("CedingCaseBenefit", "CaseID = ? AND BenefitRefID = ?", {f.caseId, schema::benefit::kTotalReinsurance}),
                 int(f.w.caseState().lstAllIDs.size()));
        if (!missing.isEmpty()) {
            QCOMPARE(f.count("CedingCaseBenefit", "ApplicantID = ? AND BenefitRefID = ? AND ReinsuranceAmt = ?",
                             {lacking, schema::benefit::kTotalReinsurance, QVariant::fromValue(dollars(500000))}),
                     1);
        }
    }

    // A case that another user deletes while this window shows it: leaving each tab saves nothing
    // of it (no applicant, impairment, document, benefit, request, response or placed row comes
    // back), the user is told, and the window is left with no case loaded.
    void saveOfACaseDeletedElsewhere_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Applicant to Benefit") << int(cases::kApplicantTab) << int(cases::kBenefitTab);
            test::EngineRow(e, "Applicant to My Cases") << int(cases::kApplicantTab) << int(cases::kMyCasesTab);
            test::EngineRow(e, "Benefit to Contacts") << int(cases::kBenefitTab) << int(cases::kContactsTab);
            test::EngineRow(e, "Benefit to Applicant") << int(cases::kBenefitTab) << int(cases::kApplicantTab);
            test::EngineRow(e, "Contacts to Response") << int(cases::kContactsTab) << int(cases::kResponseTab);
            test::EngineRow(e, "Contacts to Benefit") << int(cases::kContactsTab) << int(cases::kBenefitTab);
        }
    }
    void saveOfACaseDeletedElsewhere() {
        QFETCH(QString, engine);
        QFETCH(int, from);
        QFETCH(int, to);
        Flow f(engine);
        f.storedCase();
        // A document and an impairment, so that the Applicant tab has rows of each to write.
        f.db.connection().execute(QStringLiteral("INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) "
                                                 "VALUES (?, ?, 'aps.txt', 1, 'Pending')"),
                                  {f.caseId, files_.path()});
        f.db.connection().execute(QStringLiteral("INSERT INTO ApplicantImpairments (ApplicantID, ImpairmentID) "
                                                 "SELECT ?, MIN(ImpairmentID) FROM ImpairmentRef"),
                                  {f.applicantId});
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        if (from != cases::kApplicantTab) f.clickTab(from);
        if (from == cases::kContactsTab) f.chooseUnderwriter();
        if (from == cases::kBenefitTab) f.benefit().txtwpamt->setValue(dollars(100000));
        QCOMPARE(f.w.CaseTabs->currentIndex(), from);
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));

        // The other user's delete, through a connection of its own.
        for (const schema::DeleteStep& step : schema::kCaseDeleteOrder) {
            if (step.via.isEmpty()) {
                f.db.connection().execute(QStringLiteral("DELETE FROM %1 WHERE CaseID = ?").arg(step.table), {f.caseId});
            } else {
                f.db.connection().execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE CaseID = ?)")
                                              .arg(step.table, step.keyColumn, step.via),
                                          {f.caseId});
            }
        }
        const QString before = f.snapshot();

        f.script.answer(Answer::Ok);
        f.clickTab(to);
        QTRY_VERIFY(f.w.IsNoCaseLoaded());
        QCoreApplication::processEvents();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages(),
                 QStringList{QStringLiteral("This case no longer exists: another user has deleted it. Nothing was saved.")});
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(f.count("ApplicantImpairments", "ApplicantID = ?", {f.applicantId}), 0);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.w.txtApplicationNum->text(), QString());
        QCOMPARE(f.w.caseState().lstAllIDs.size(), 0);
    }

    void readerWritesNothing_data() { test::AddEngineRows(); }
    void readerWritesNothing() {
        QFETCH(QString, engine);
        Flow f(engine, schema::access::kReporter);
        f.storedCase();
        f.db.rows.addRequest(f.baseId, f.caseId, kPriya);
        f.db.rows.addImage(f.caseId, files_.path() + u'/', QStringLiteral("aps.txt"));
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        const QString before = f.snapshot();
        CaseMgt& w = f.w;

        w.cboStatus_GotFocus();
        w.cboStatus->setCurrentIndex(w.cboStatus->findText(QStringLiteral("Declined")));
        w.cboStatus_Click();
        w.cboStatus_LostFocus();
        cases::CaseDocuments& docs = f.applicant().documents();
        docs.dtImage_CellChange(0, cases::CaseDocuments::kOkToSend);
        f.script.chooseFiles({file("labs.txt")});
        docs.cmdBrowse_Click();
        QCOMPARE(f.script.pending(), 1);  // no file dialog
        f.applicant().txtFirstName->setText(QStringLiteral("Changed"));
        f.applicant().cmdAddApplicant_Click();
        QVERIFY(!f.applicant().SaveCase());
        QVERIFY(!f.benefit().SaveBenefitInfo());
        f.contacts().LoadContactsTabDefaults();
        f.contacts().LoadContactsTab();
        QVERIFY(!f.contacts().SaveContactsTab());
        f.contacts().cboSpecificReinsurer->setCurrentIndex(0);
        f.contacts().cmdSaveSpecificComment_Click();
        f.contacts().dtReinsurers_CellChange(0, cases::ContactsTab::kSendToCol);
        cases::PlaceCase(w.caseState(), w);
        for (const int tab : {1, 2, 3, 4, 0}) f.clickTab(tab);
        w.cmdNewApp_Click();
        QCOMPARE(f.snapshot(), before);
        QVERIFY(!f.script.messages().contains("Comment Saved."));
    }
};

QTEST_MAIN(TestCasesFlows)
#include "tst_cases_flows.moc"
