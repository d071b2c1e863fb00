#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "CaseFlow.h"
#include "console/data/CaseState.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/dialogs/SearchCase.h"

using namespace vantrel;
using namespace vantrel::test::flow;
using prompt::Answer;

namespace {

// A second applicant of the stored case, complete, so the window can move to it.
qint64 secondApplicant(Flow& f) {
    const qint64 id = f.db.rows.addApplicant(f.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
    f.db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ?, NationalIdentifier = '987-65-4321', "
                                             "BirthCountryCode = 'USA', BirthStateCode = 'NJ', ProductPlan = "
                                             "(SELECT PlanID FROM Plans WHERE PlanDefault = 1) WHERE ApplicantID = ?"),
                              {QDate(1970, 6, 1), id});
    f.db.rows.addBenefit(f.caseId, id, schema::benefit::kTotalReinsurance, dollars(500000));
    qint64 caseId = f.caseId;
    f.w.ReceiveCaseID(caseId);
    return id;
}

// The case offered to one contact, so that every tab can be entered.
void offer(Flow& f) {
    f.db.rows.addRequest(f.baseId, f.caseId, kPriya, QStringLiteral("REQUEST_PENDING"), 1);
    qint64 caseId = f.caseId;
    f.w.ReceiveCaseID(caseId);
}

// A case found through File > Search by its number, as the user opens one; the answer, when
// given, to the question about the case shown that follows the search.
void searchFor(Flow& f, const QString& number, Answer save = Answer::None) {
    f.script.onDialog([number](QObject* d) {
        auto* search = qobject_cast<cases::SearchCase*>(d);
        search->show();
        QApplication::setActiveWindow(search);
        search->txtCaseNum->setFocus();
        search->txtCaseNum->setText(number);
        QTest::keyClick(search->txtCaseNum, Qt::Key_Return);
        return search->result();
    });
    if (save != Answer::None) f.script.answer(save);
    QVERIFY(f.w.mnuSearch->isEnabled());
    f.w.mnuSearch->trigger();
}

void reopen(Flow& f) {
    f.w.close();
    QVERIFY(!f.w.isVisible());
    f.w.show();
    f.w.activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w));
}

const char* const kFreshStatesFile = "VANTREL_FRESH_STATES";
const char* const kFreshStatesLevel = "VANTREL_FRESH_LEVEL";

// The states of the window opened for the first time in a process of its own (this program, run
// for writeFreshStates only), for a user of the level.
QStringList freshStates(int level) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("states.txt"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kFreshStatesFile), out);
    env.insert(QLatin1String(kFreshStatesLevel), QString::number(level));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("writeFreshStates")});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) return {QStringLiteral("no fresh window")};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("no fresh states")};
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

}  // namespace

class TestCasesResets : public QObject {
    Q_OBJECT

    QMap<int, QStringList> fresh_;

private slots:
    void initTestCase() {
        if (qEnvironmentVariableIsSet(kFreshStatesFile)) return;
        for (const int level : {int(schema::access::kCaseAdministrator), int(schema::access::kReporter)}) {
            fresh_[level] = freshStates(level);
            QVERIFY2(fresh_[level].size() > 40, qPrintable(fresh_[level].join(u' ')));
        }
    }

    // Run in a process of its own by initTestCase: the window as it opens the first time.
    void writeFreshStates() {
        const QString out = qEnvironmentVariable(kFreshStatesFile);
        if (out.isEmpty()) QSKIP("run by initTestCase in a process of its own");
        Flow f(QStringLiteral("sqlite"), qEnvironmentVariableIntValue(kFreshStatesLevel));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(controlStates(f.w).join(u'\n').toUtf8());
    }

    // "A&dditional Applicants", then a leave the window refuses: the window is back on the stored
    // applicant and no longer bound to insert it again; the next leave, add or move goes through
    // and no applicant is written twice.
    void refusedLeaveAfterAdditionalApplicants_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("applicants");  // of the case at the end
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "leave") << "leave" << 2;
            test::EngineRow(e, "add") << "add" << 3;
            test::EngineRow(e, "move") << "move" << 2;
        }
    }
    void refusedLeaveAfterAdditionalApplicants() {
        QFETCH(QString, engine);
        QFETCH(QString, next);
        QFETCH(int, applicants);
        Flow f(engine);
        f.storedCase();
        secondApplicant(f);
        f.applicant().cmdAddApplicant->click();
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        f.applicant().txtFirstName->setText(QStringLiteral("Cy"));  // no last name yet
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages(), QStringList{"Please ensure you have the correct applicant's last name."});
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        // Back on the stored applicant, which the next save updates.
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Ada"));
        QVERIFY(!f.w.caseState().mblnNewApplicant);
        QVERIFY(f.applicant().fraAppInfo[0]->isEnabled());

        if (next == "add") {
            f.applicant().cmdAddApplicant->click();
            f.typeApplicant(QStringLiteral("Cy"), QStringLiteral("Okafor"), QStringLiteral("555-44-3333"), QStringLiteral("NY"),
                            {});
        }
        if (next == "move") {
            f.applicant().cmdMoveNext->click();
            QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Ben"));
        } else {
            f.clickTab(cases::kBenefitTab);
            QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        }
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().size(), 1);
        QCOMPARE(f.count("Applicant", "CaseID = ?", {f.caseId}), applicants);
        QCOMPARE(f.count("Applicant", "FirstName = 'Ada'"), 1);
        QCOMPARE(f.count("Applicant", "FirstName = 'Ben'"), 1);
    }

    // Closing the window on any tab and opening it again gives every user the controls of a window
    // opened the first time, and another case can be opened; for a reader too, who opens cases
    // through File > Search only.
    void closeAndReopen_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("tab");
        for (const QString& e : test::Engines()) {
            // A reader first: what a reader's window locks is the next user's again.
            for (const int level : {int(schema::access::kReporter), int(schema::access::kCaseAdministrator)}) {
                for (const int tab : {int(cases::kApplicantTab), int(cases::kBenefitTab), int(cases::kContactsTab),
                                      int(cases::kResponseTab), int(cases::kMyCasesTab)}) {
                    test::EngineRow(e, QByteArray::number(level) + " on " + QByteArray::number(tab)) << level << tab;
                }
            }
        }
    }
    void closeAndReopen() {
        QFETCH(QString, engine);
        QFETCH(int, level);
        QFETCH(int, tab);
        Flow f(engine, level);
        f.storedCase(QStringLiteral("RE-1"));
        offer(f);
        const qint64 other = f.db.rows.addCase(QStringLiteral("RE-2"));
        f.db.rows.addApplicant(other, QStringLiteral("Baker"), QStringLiteral("Bea"));
        f.w.ApplyReadOnlyMode();
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
        const bool asked = level != schema::access::kReporter && tab <= cases::kContactsTab;
        if (asked) f.script.answer(Answer::No);
        reopen(f);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().size(), asked ? 1 : 0);
        VERIFY_STATES(fresh_[level], controlStates(f.w));
        searchFor(f, QStringLiteral("RE-2"));
        QCOMPARE(f.w.plngCaseID(), QString::number(other));
        QCOMPARE(f.applicant().txtlastname->text(), QStringLiteral("Baker"));
    }

    // A reader moving between the applicants with > and < finds every box as read-only as when
    // the case was opened.
    void readerMovesBetweenApplicants_data() { test::AddEngineRows(); }
    void readerMovesBetweenApplicants() {
        QFETCH(QString, engine);
        Flow f(engine, schema::access::kReporter);
        f.storedCase();
        secondApplicant(f);
        f.w.ApplyReadOnlyMode();
        const QStringList first = controlStates(f.w);
        QVERIFY(!f.applicant().cboBirthState->isEnabled());
        f.applicant().cmdMoveNext->click();
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Ben"));
        QVERIFY(!f.applicant().cboBirthState->isEnabled());
        QVERIFY(!f.applicant().cboResidenceState->isEnabled());
        f.applicant().cmdMovePrevious->click();
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Ada"));
        VERIFY_STATES(first, controlStates(f.w));
        QVERIFY(f.script.seen().isEmpty());
    }

    // Each way a case ends gives the case state back as a window opened the first time has it:
    // nothing of the case or of its checks (a failed check, a ticked contact, the status the combo
    // had) is carried into the next case; a search's load gives what the same search gives in a
    // window opened afresh.
    void everyEndGivesAFreshCaseState_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("end");
        for (const QString& e : test::Engines()) {
            for (const char* end : {"close", "New App", "Submit", "case gone", "search"}) test::EngineRow(e, end) << end;
        }
    }
    void everyEndGivesAFreshCaseState() {
        QFETCH(QString, engine);
        QFETCH(QString, end);
        Flow f(engine);
        const data::CaseState fresh = f.w.caseState();
        QVERIFY(fresh == data::CaseState());
        f.storedCase(QStringLiteral("FS-1"));
        offer(f);
        const qint64 other = f.db.rows.addCase(QStringLiteral("FS-2"));
        f.db.rows.addApplicant(other, QStringLiteral("Baker"), QStringLiteral("Bea"));
        if (end == "Submit") {
            attachDocument(f);
            f.clickTab(cases::kContactsTab);
            f.chooseUnderwriter();
        }
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        // What the case's checks and the header leave behind, none of which steers the end.
        data::CaseState& state = f.w.caseState();
        QVERIFY(!state.IsNoCaseLoaded() && !state.mblnOriginal && !state.lstAllIDs.isEmpty());
        state.mblnValidationFailed = true;
        state.mblnContactTicked = true;
        state.mstrPreviousStatus = schema::ceding_status::kOpen;

        data::CaseState expected = fresh;
        if (end == "close") {
            f.script.answer(Answer::No);
            f.w.close();
        } else if (end == "New App") {
            f.script.answer(Answer::No);
            f.w.cmdNewApp->click();
        } else if (end == "Submit") {
            f.contacts().cmdSubmit0->click();
        } else if (end == "case gone") {
            f.db.connection().execute(QStringLiteral("DELETE FROM CedingCase WHERE CaseID = ?"), {f.caseId});
            f.script.answer(Answer::Ok);
            f.clickTab(cases::kBenefitTab);
            QTRY_VERIFY(f.w.IsNoCaseLoaded());
            QCoreApplication::processEvents();
        } else {
            searchFor(f, QStringLiteral("FS-2"), Answer::No);
        }
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.pending(), 0);
        const data::CaseState after = f.w.caseState();
        if (end == "search") {
            QCOMPARE(after.plngCaseID, QString::number(other));
            f.script.answer(Answer::No);
            reopen(f);
            searchFor(f, QStringLiteral("FS-2"));
            expected = f.w.caseState();
            QVERIFY(!expected.mblnOriginal);
        }
        QCOMPARE(after.plngCaseID, expected.plngCaseID);
        QCOMPARE(after.mlngApplicantID, expected.mlngApplicantID);
        QCOMPARE(after.lstAllIDs, expected.lstAllIDs);
        QCOMPARE(after.lstAllIDsRow, expected.lstAllIDsRow);
        QCOMPARE(after.mstrPreviousStatus, expected.mstrPreviousStatus);
        QVERIFY(after == expected);
        if (end == "close") {
            reopen(f);
            QVERIFY(f.w.caseState() == fresh);
        }
    }

    // New App from every tab and answer leaves the window as a window opened the first time: no
    // tab keeps the case's fields.
    void newAppGivesAFreshWindow_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tab");
        QTest::addColumn<Answer>("answer");  // None: nothing is asked
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Applicant, Yes") << int(cases::kApplicantTab) << Answer::Yes;
            test::EngineRow(e, "Benefit, Yes") << int(cases::kBenefitTab) << Answer::Yes;
            test::EngineRow(e, "Benefit, No") << int(cases::kBenefitTab) << Answer::No;
            test::EngineRow(e, "Contacts, Yes") << int(cases::kContactsTab) << Answer::Yes;
            test::EngineRow(e, "Response") << int(cases::kResponseTab) << Answer::None;
            test::EngineRow(e, "My Cases") << int(cases::kMyCasesTab) << Answer::None;
        }
    }
    void newAppGivesAFreshWindow() {
        QFETCH(QString, engine);
        QFETCH(int, tab);
        QFETCH(Answer, answer);
        Flow f(engine);
        f.storedCase(QStringLiteral("NA-1"));
        offer(f);
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
        if (answer != Answer::None) f.script.answer(answer);
        f.w.cmdNewApp->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.pending(), 0);
        QVERIFY(f.w.IsNoCaseLoaded());
        VERIFY_STATES(fresh_[schema::access::kCaseAdministrator], controlStates(f.w));
        // Nor does the Benefit tab, not shown, keep the case's amounts for the next case.
        QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), Currency());
        QCOMPARE(f.benefit().txtApplicantName->text(), QString());
        // The tab saved and left on the way wrote no empty amount over the stored one.
        QCOMPARE(f.count("CedingCaseBenefit", "CaseID = ? AND ReinsuranceAmt = ?", {f.caseId, QVariant::fromValue(dollars(500000))}),
                 1);
    }
};

QTEST_MAIN(TestCasesResets)
#include "tst_cases_resets.moc"
