/*
 * Drives the case window's commands and its two search dialogs through the Flow fixture, once for
 * each engine that test::Engines() yields, and checks both what the user sees and what reaches the
 * database. Each test seeds cases with storedCase and otherCase, queues replies to the prompts it
 * expects and handlers for dialogs on f.script, and then clicks. Afterwards it checks f.script's
 * recorded messages and unexpected prompts, the window's widgets and row counts read through
 * f.count. Data slots add one row per engine and situation, so every scenario runs on each engine.
 * The helpers in the anonymous namespace are shared: otherCase seeds a second case, header reads
 * the window's header line, and searchFor drives a search box as a user would.
 */
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "CaseFlow.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/cases/dialogs/frmChgAppNum.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "support/DefaultLocale.h"
#include "support/XmlReadBack.h"

using namespace vantrel;
using namespace vantrel::test::flow;
using prompt::Answer;

namespace {

// A second stored case of one primary applicant, its header filled in every field.
qint64 otherCase(Flow& f, const QString& number, const QString& surname) {
    // Stores the case with the number given and an amount of 750000. The id returned keys the
    // applicant and the header update that follow, and callers compare plngCaseID against it.
    const qint64 id = f.db.rows.addCase(number, schema::case_status::kIncomplete, dollars(750000));
    f.db.rows.addApplicant(id, surname, QStringLiteral("Bea"));
    // Fills each header field the window shows, so a loaded case can be told apart field by field
    // from an empty or stale one. The dates are passed as midnight QDateTimes, and kOtherHeader
    // expects them back as 01/15/2024 and 02/20/2024.
    f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET JointFlag = 1, AutoVantrel = 1, ManualCedingStatusCode = 2, "
                                             "EnteredDate = ?, FinalActionDate = ?, ReferredTo = 'Dr. Lowe' WHERE CaseID = ?"),
                              {QDateTime(QDate(2024, 1, 15), QTime()), QDateTime(QDate(2024, 2, 20), QTime()), id});
    return id;
}

// The header of the window as the user reads it.
QString header(CaseMgt& w) {
    // Seven fields in a fixed order, joined by '|', so one QCOMPARE against kOtherHeader checks
    // them all and a mismatch prints the field that differs. The check box is turned into "joint"
    // or "single" so its state reads as text.
    return QStringList{w.txtApplicationNum->text(), w.txtTotalFaceAmt->value().toPlainString(),
                       w.chkJoint->isChecked() ? "joint" : "single", w.cboStatus->currentText(), w.cboAutoVantrel->currentText(),
                       w.txtEnteredDate->text(), w.txtFinalActionDate->text()}
        .join(u'|');
}

// Types into one box of the case search and presses Enter there, as a user does.
void searchFor(cases::SearchCase& search, const QString& box, const QString& typed) {
    // Shows the dialog and makes it the active window first, so the edit can take focus as it
    // would for a user before Return is sent. The box is looked up by object name, so callers pass
    // names such as txtCaseNum or txtlastname.
    search.show();
    QApplication::setActiveWindow(&search);
    auto* edit = search.findChild<QLineEdit*>(box);
    edit->setFocus();
    edit->setText(typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The header that header() is expected to read once case GB-2 from otherCase is loaded: number,
// amount, joint flag, the two combo texts and the two dates, in header()'s order.
const QString kOtherHeader = QStringLiteral("GB-2|750000|joint|Pending Info|Yes|01/15/2024|02/20/2024");

}  // namespace

// Qt Test slots in pairs. Each _data slot adds rows whose first column is the engine, and its
// partner builds its own Flow for that engine, seeds what it needs and runs one scenario per row.
class TestCasesCommands : public QObject {
    Q_OBJECT

private slots:
    // Get App with a case shown and the number of another typed: the save question on each tab,
    // what each answer saved and cleared, and the case it loaded with its whole header.
    void getApp_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tab");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("enter");  // Enter in the number box in place of the button
        QTest::addColumn<bool>("saved");
        // For each engine and each of four tabs there are three rows: Yes, No and Cancel to the
        // save question. saved is true only for Yes away from My Cases, where nothing is expected
        // to be stored. enter is true only on the Benefit tab's No row, so the Return-key path
        // runs once per engine.
        for (const QString& e : test::Engines()) {
            for (const int tab : {int(cases::kApplicantTab), int(cases::kBenefitTab), int(cases::kContactsTab),
                                  int(cases::kMyCasesTab)}) {
                const QByteArray name = QByteArray::number(tab);
                test::EngineRow(e, name + " Yes") << tab << Answer::Yes << false << (tab != cases::kMyCasesTab);
                test::EngineRow(e, name + " No") << tab << Answer::No << (tab == cases::kBenefitTab) << false;
                test::EngineRow(e, name + " Cancel") << tab << Answer::Cancel << false << false;
            }
        }
    }
    void getApp() {
        QFETCH(QString, engine);
        QFETCH(int, tab);
        QFETCH(Answer, answer);
        QFETCH(bool, enter);
        QFETCH(bool, saved);
        Flow f(engine);
        // GA-1 is the case shown, and its id becomes f.caseId. GB-2 is the case Get is expected to
        // load.
        f.storedCase(QStringLiteral("GA-1"));
        const qint64 other = otherCase(f, QStringLiteral("GB-2"), QStringLiteral("Baker"));
        // The window starts on the Applicant tab, so only the other tabs need a click. The
        // QCOMPARE confirms the click landed on the requested tab.
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
        // One edit on the tab shown.
        if (tab == cases::kApplicantTab) f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        if (tab == cases::kBenefitTab) f.benefit().txttotalreinsuranceamt->setValue(dollars(300000));
        if (tab == cases::kContactsTab) f.chooseUnderwriter();
        // Taken after the edit and before Get, so a Cancel can be checked to leave the window
        // exactly as edited.
        const QString before = f.snapshot();

        // "GB" is only the start of GB-2. With GA-1 and GB-2 stored, the test expects it to find
        // GB-2 alone, so the case loads without the chooser opening.
        f.w.txtApplicationNum->setText(QStringLiteral("GB"));
        // Queued before the click because the save question is modal and comes up while the click
        // is still being handled.
        f.script.answer(answer);
        if (enter) QTest::keyClick(f.w.txtApplicationNum, Qt::Key_Return);
        else f.w.cmdGet->click();
        // unexpected() lists each prompt the script had no answer for. Joining them into the
        // failure text shows which prompt appeared.
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        // Exactly one prompt is expected, the save question, on every tab including My Cases.
        QCOMPARE(f.script.messages(), QStringList{"Would you first like to save the information on this tab?"});

        // On Cancel the case, the tab, the typed number and the snapshot all stay as they were
        // before Get, so the edit is neither saved nor thrown away.
        if (answer == Answer::Cancel) {
            QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
            QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
            QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("GB"));
            QCOMPARE(f.snapshot(), before);
            return;
        }
        // Three counts, one per kind of edit, and each stays zero unless its edit was saved. On
        // Contacts with Yes, the first name and amount were not changed, so the expected 2 comes
        // from two Request rows of the case. On the Applicant tab with Yes it is 1, the Adaeze
        // row. With No, or on My Cases, it is 0.
        const int edited = f.count("Applicant", "FirstName = 'Adaeze'") +
                           f.count("CedingCaseBenefit", "ReinsuranceAmt = ?", {QVariant::fromValue(dollars(300000))}) +
                           f.count("Request", "CaseID = ?", {f.caseId});
        QCOMPARE(edited, saved ? 1 + (tab == cases::kContactsTab ? 1 : 0) : 0);
        // After Yes or No the window holds GB-2 on the Applicant tab, whichever tab Get was
        // pressed on.
        QCOMPARE(f.w.plngCaseID(), QString::number(other));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(header(f.w), kOtherHeader);
        QCOMPARE(f.applicant().txtlastname->text(), QStringLiteral("Baker"));
        QCOMPARE(f.applicant().txtSSN->text(), QString());  // nothing of the first case stays
        // mblnOriginal is expected to be cleared once a case is loaded. exitsWithoutACase expects
        // it set again when no case is left.
        QVERIFY(!f.w.caseState().mblnOriginal);
    }

    // The three ways out without a case: a number found nowhere, the chooser closed by its frame
    // and its Cancel. The window goes back to the case it had, read again, or to a fresh case, and
    // the next save reaches that case or a new one, never the case shown before. The message or
    // the chooser stands over the Applicant tab as Get left it: from My Cases, the case shown read
    // into it; from the Applicant tab, emptied.
    void exitsWithoutACase_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<bool>("hadCase");
        QTest::addColumn<int>("tab");
        for (const QString& e : test::Engines()) {
            // Each of the three exits is crossed with three starting points: a case shown on the
            // Applicant tab, a case shown on My Cases, and no case. The exit's name is also passed
            // as a column, so the test can branch on it.
            for (const char* exit : {"not found", "frame", "Cancel"}) {
                test::EngineRow(e, QByteArray(exit) + ", a case shown") << QString::fromLatin1(exit) << true << int(cases::kApplicantTab);
                test::EngineRow(e, QByteArray(exit) + ", a case shown, from My Cases")
                    << QString::fromLatin1(exit) << true << int(cases::kMyCasesTab);
                test::EngineRow(e, QByteArray(exit) + ", no case") << QString::fromLatin1(exit) << false << int(cases::kApplicantTab);
            }
        }
    }
    void exitsWithoutACase() {
        QFETCH(QString, engine);
        QFETCH(QString, exit);
        QFETCH(bool, hadCase);
        QFETCH(int, tab);
        Flow f(engine);
        // PR-9 exists only when hadCase. EX-1 and EX-2 exist in every row, so "EX" matches two
        // cases and opens the chooser, while "ZZ" matches none.
        if (hadCase) f.storedCase(QStringLiteral("PR-9"));
        otherCase(f, QStringLiteral("EX-1"), QStringLiteral("Baker"));
        otherCase(f, QStringLiteral("EX-2"), QStringLiteral("Carter"));
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        f.w.txtApplicationNum->setText(exit == "not found" ? QStringLiteral("ZZ") : QStringLiteral("EX"));
        // With a case shown, Get first asks the save question, and No answers it without saving.
        // Without a case, no answer is queued, because pending() must be 0 at the end and an
        // unused answer would stay pending.
        if (hadCase) f.script.answer(Answer::No);
        // The Applicant tab behind the message or the chooser.
        QString under = QStringLiteral("(not seen)");
        // Records the tab index and the Applicant surname while the message or chooser is up. It
        // stays "(not seen)" if neither appears, which the check below rejects.
        const auto seeUnder = [&] {
            under = QStringLiteral("tab %1: %2").arg(f.w.CaseTabs->currentIndex()).arg(f.applicant().txtlastname->text());
        };
        if (exit == "not found") {
            // For "not found", the prompt handler looks under the message and then dismisses it
            // with Ok.
            f.script.answerWith([&](const prompt::Prompt&) {
                seeUnder();
                return Answer::Ok;
            });
        } else {
            // For the two chooser exits, the handler looks under the dialog and then either clicks
            // the chooser's Cancel or calls reject(), as closing its frame does. It returns the
            // dialog's result after that.
            f.script.onDialog([exit, &seeUnder](QObject* d) {
                seeUnder();
                auto* chooser = qobject_cast<cases::SearchAppNum*>(d);
                if (exit == "Cancel") chooser->cmdCancel->click();
                else chooser->reject();
                return chooser->result();
            });
        }
        f.w.cmdGet->click();
        // pending() at 0 means every queued answer and handler was used, so with a case shown the
        // save question did come.
        QCOMPARE(f.script.pending(), 0);
        QVERIFY(f.script.unexpected().isEmpty());
        if (exit == "not found") QCOMPARE(f.script.messages().last(), QStringLiteral("This Application Number does not exist."));
        // The Applicant tab (index 0) is expected under the box. From My Cases it already holds
        // the shown case's surname, Okafor. From the Applicant tab it is empty, with or without a
        // case.
        QCOMPARE(under, QStringLiteral("tab 0: ") + (tab == cases::kMyCasesTab ? QStringLiteral("Okafor") : QString()));
        // Counted before any save, for the comparison after the Benefit click.
        const int cases = f.count("CedingCase");
        if (hadCase) {
            QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
            QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("PR-9"));
            QCOMPARE(f.applicant().txtlastname->text(), QStringLiteral("Okafor"));
            // Edits the reloaded case, so the save on leaving the tab can be traced to PR-9.
            f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        } else {
            QVERIFY(f.w.IsNoCaseLoaded());
            QCOMPARE(f.w.txtApplicationNum->text(), QString());
            QVERIFY(f.w.caseState().mblnOriginal);
            // With no case, a header and an applicant are typed, so the next save has to create a
            // new case, NEW-1.
            f.typeHeader(QStringLiteral("NEW-1"), 100000);
            f.typeApplicant(QStringLiteral("Nia"), QStringLiteral("Obi"), QStringLiteral("111-22-3333"), QStringLiteral("NY"), {});
        }
        // Leaving the Applicant tab for Benefit is what saves. The checks below read what that
        // save wrote.
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        // With a case shown the count is unchanged, because the edit updated PR-9. Without one it
        // grows by 1, for NEW-1.
        QCOMPARE(f.count("CedingCase"), cases + (hadCase ? 0 : 1));
        // Both otherCase applicants still have the first name Bea, so the save reached neither of
        // the cases the chooser offered.
        QCOMPARE(f.count("Applicant", "FirstName = 'Bea'"), 2);
        // The new applicant is reached through the CedingCase row numbered NEW-1, which ties the
        // save to the case just created.
        if (hadCase) QCOMPARE(f.count("Applicant", "CaseID = ? AND FirstName = 'Adaeze'", {f.caseId}), 1);
        else QCOMPARE(f.count("Applicant", "Surname = 'Obi' AND CaseID IN (SELECT CaseID FROM CedingCase WHERE ApplicationID = 'NEW-1')"), 1);
    }

    // The save asked for before the search is stored first: the chooser lists the case shown as saved.
    void chooserListsTheCaseSaved_data() { test::AddEngineRows(); }
    void chooserListsTheCaseSaved() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase(QStringLiteral("GA-1"));
        otherCase(f, QStringLiteral("GA-2"), QStringLiteral("Baker"));
        // An unsaved edit on the shown case. Yes to the save question stores it before the chooser
        // queries its matches.
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        f.w.txtApplicationNum->setText(QStringLiteral("GA"));
        f.script.answer(Answer::Yes);
        QStringList listed;
        f.script.onDialog([&](QObject* d) {
            auto* chooser = qobject_cast<cases::SearchAppNum*>(d);
            // Reads column 1 and column 4, which chooser() checks are headed First Name and
            // Application No.
            for (int i = 0; i < chooser->lstMatches->topLevelItemCount(); ++i) {
                const QTreeWidgetItem* item = chooser->lstMatches->topLevelItem(i);
                listed << item->text(1) + u'|' + item->text(4);
            }
            // Cancel leaves the shown case in place, which is checked below along with its edited
            // first name.
            chooser->cmdCancel->click();
            return chooser->result();
        });
        f.w.cmdGet->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        // In the chooser's own order. GA-1 listed as Adaeze shows that the save ran before the
        // chooser's query.
        QCOMPARE(listed, QStringList({"Bea|GA-2", "Adaeze|GA-1"}));
        QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Adaeze"));
    }

    // The chooser lists each case's primary applicant in five columns of fixed widths, sorts by a
    // column's texts (so dates sort as text), asks for a choice on OK with none, and hands the
    // case chosen to the window.
    void chooser_data() { test::AddEngineRows(); }
    void chooser() {
        QFETCH(QString, engine);
        Flow f(engine);
        const qint64 first = otherCase(f, QStringLiteral("CH-1"), QStringLiteral("Baker"));
        const qint64 second = otherCase(f, QStringLiteral("CH-2"), QStringLiteral("Carter"));
        // The first case gets the middle name Q and a 1960 birth date, the second a 1950 one, so a
        // date sort and a text sort of DOB order them differently.
        f.db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ?, MiddleName = 'Q' WHERE CaseID = ?"),
                                  {QDateTime(QDate(1960, 10, 1), QTime()), first});
        f.db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ? WHERE CaseID = ?"),
                                  {QDateTime(QDate(1950, 2, 1), QTime()), second});
        // Lower-case "ch" is expected to match both CH-1 and CH-2, so the chooser opens with two
        // rows.
        f.w.txtApplicationNum->setText(QStringLiteral("ch"));
        QStringList rows, sorted, headers;
        QList<int> widths;
        f.script.onDialog([&](QObject* d) {
            auto* chooser = qobject_cast<cases::SearchAppNum*>(d);
            QTreeWidget* list = chooser->lstMatches;
            // Reads every row as five '|'-joined cells. It is called before and after the header
            // click so the two orders can be compared.
            const auto read = [list] {
                QStringList out;
                for (int i = 0; i < list->topLevelItemCount(); ++i) {
                    QStringList cells;
                    for (int c = 0; c < 5; ++c) cells << list->topLevelItem(i)->text(c);
                    out << cells.join(u'|');
                }
                return out;
            };
            rows = read();
            for (int c = 0; c < list->columnCount(); ++c) {
                headers << list->headerItem()->text(c);
                // Each width is read in pixels and multiplied by shared::kTwipsPerPixel, so it is
                // compared in the same unit as the expected list below.
                widths << list->columnWidth(c) * shared::kTwipsPerPixel;
            }
            // Emitting sectionClicked for column 3 acts as a click on the DOB header.
            emit list->header()->sectionClicked(3);
            sorted = read();
            // The first OK has no current item, so the chooser is expected to show its no-record
            // message and stay open. The second OK, after row 0 is made current, accepts.
            chooser->cmdOK->click();  // nothing chosen yet
            list->setCurrentItem(list->topLevelItem(0));
            chooser->cmdOK->click();
            return chooser->result();
        });
        // Answers the information message that the first OK brings up.
        f.script.answer(Answer::Ok);
        f.w.cmdGet->click();
        QCOMPARE(headers, QStringList({"Last name", "First Name", "Middle Name", "DOB", "Application No."}));
        QCOMPARE(widths, QList<int>({1440, 1440, 1440, 1095, 1200}));
        QCOMPARE(rows, QStringList({"Baker|Bea|Q|10/1/1960|CH-1", "Carter|Bea||2/1/1950|CH-2"}));
        // DOB sorts as text, and "10/1/1960" comes before "2/1/1950" because '1' sorts before '2'.
        // So Baker stays first even though Carter was born earlier.
        QCOMPARE(sorted, QStringList({"Baker|Bea|Q|10/1/1960|CH-1", "Carter|Bea||2/1/1950|CH-2"}));
        QCOMPARE(f.script.messages(), QStringList{"You don't have a record selected.  Select a record or choose cancel."});
        // seen() keeps each prompt with its icon. The last one is the no-selection message.
        QCOMPARE(f.script.seen().last().icon, prompt::Icon::Information);
        // Row 0, CH-1, is the case handed back and loaded into the window.
        QCOMPARE(f.w.plngCaseID(), QString::number(first));
        QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("CH-1"));
    }

    // Submit from each situation: the check of the tab shown, the refusals, the rebuild of the
    // Contacts tab, and a submission: one "Pending" job per ticked contact of an active reinsurer,
    // the case "CASE_OPEN" with every request sent, and the window reset for the next case, also
    // when nothing was left to queue (the messages shown after it).
    void submit_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");  // "" when the case is submitted
        // The text shown when nothing is left to queue, expected in the "all sent" row.
        const QString nothing = QStringLiteral(
            "There are no pending requests for submission.  Either no contacts were selected or the case has been "
            "transmitted to all checked contacts.");
        // The start of the inactive-reinsurer message. Each left-out request follows as
        // "reinsurer, contact", and lines are separated by CRLF.
        const QString left = QStringLiteral("These requests were not sent because their reinsurer is no longer active:\r\n\r\n");
        for (const QString& e : test::Engines()) {
            // Adds one named row for this engine. The message column is empty for the three
            // situations expected to submit without any box.
            const auto row = [&](const char* name) -> QTestData& { return test::EngineRow(e, name); };
            row("on Contacts") << "contacts" << "";
            row("on Applicant") << "applicant" << "";
            row("rebuilt Contacts") << "rebuild" << "";
            row("no case") << "no case" << "You must first create or search for a case before submitting.";
            row("Applicant incomplete") << "no first name" << "The Applicant tab is missing required information.";
            row("Benefit above face") << "amount" << "The Benefit tab is missing required information.";
            row("Contacts incomplete") << "no underwriter" << "The Contacts tab is missing required information.";
            row("Applicant never saved") << "unsaved"
                                         << "This case is missing information.  Please tab through the Applicant, Benefit "
                                            "and Contacts tabs to determine what information is missing.";
            row("Contacts never valid") << "invalid"
                                        << "This case is missing required information on the Benefits or Contacts tabs.";
            row("every reinsurer inactive")
                << "inactive" << left + "Northgate Re, Mara Testwood\r\nHalvorsen Life Re, Priya Samplesen";
            row("one reinsurer inactive") << "one inactive" << left + "Halvorsen Life Re, Priya Samplesen";
            // The inactive rows and "all sent" carry a message yet still end with the case opened
            // and the window reset. The test tells them apart from the refusals by situation, not
            // by message.
            row("every request sent") << "all sent" << nothing;
            row("closed case") << "closed" << "A closed case can not be submitted to a Reinsurer";
        }
    }
    void submit() {
        QFETCH(QString, engine);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        Flow f(engine);
        // The window's control states just after opening. They are compared at the end, so a
        // submitted case must leave the window as a new one.
        const QStringList opened = controlStates(f.w);
        if (situation != "no case") {
            // Every situation except "no case" gets a stored case with a document attached. Every
            // one except "no underwriter" also gets an underwriter chosen on Contacts.
            f.storedCase(QStringLiteral("SU-1"));
            attachDocument(f);
            f.clickTab(cases::kContactsTab);
            if (situation != "no underwriter") f.chooseUnderwriter();
        }
        // Requests are marked sent after leaving Contacts for My Cases, so Submit finds nothing
        // pending.
        if (situation == "all sent") {
            f.clickTab(cases::kMyCasesTab);
            f.db.connection().execute(QStringLiteral("UPDATE Request SET StatusCode = 'REQUEST_SENT'"));
        }
        // Each situation then moves to the tab its check concerns, since Submit is expected to
        // check the tab shown.
        if (situation == "applicant" || situation == "no first name") f.clickTab(cases::kApplicantTab);
        if (situation == "rebuild" || situation == "amount" || situation == "invalid") f.clickTab(cases::kBenefitTab);
        if (situation == "no first name") f.applicant().txtFirstName->clear();
        // A reinsurance amount of 900000 for the "Benefit above face" row, which the Benefit tab's
        // check is expected to refuse.
        if (situation == "amount") f.benefit().txttotalreinsuranceamt->setValue(dollars(900000));
        // Clearing mblnContactsValid makes Submit rebuild Contacts. The stored underwriter is
        // still there, so the row expects the case to be submitted.
        if (situation == "rebuild") f.w.caseState().mblnContactsValid = false;
        if (situation == "unsaved") f.w.caseState().mblnApplicantSaved = false;
        // The flag is cleared and the stored underwriter removed, so the rebuild cannot make
        // Contacts valid.
        if (situation == "invalid") {
            f.w.caseState().mblnContactsValid = false;
            f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET CedingUWContactID = NULL WHERE CaseID = ?"), {f.caseId});
        }
        if (situation == "inactive") f.db.connection().execute(QStringLiteral("UPDATE Reinsurer SET Active = 0"));
        if (situation == "one inactive") {
            f.db.connection().execute(QStringLiteral("UPDATE Reinsurer SET Active = 0 WHERE Name = 'Halvorsen Life Re'"));
        }
        if (situation == "closed") {
            f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET StatusCode = 'CASE_CLOSED' WHERE CaseID = ?"), {f.caseId});
        }
        // The setup alone must bring up no prompt.
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        // One Ok for the single box expected. Rows that submit silently queue nothing, so any box
        // shows up in unexpected().
        if (!message.isEmpty()) f.script.answer(Answer::Ok);
        // Forced on so that click() reaches the handler in every situation, because a disabled Qt
        // button ignores click().
        f.contacts().cmdSubmit0->setEnabled(true);
        f.contacts().cmdSubmit0->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().join(" / "), message);
        // The contacts expected to have a Pending job. There are none when every reinsurer is
        // inactive or every request was already sent, only kMara when the other contact's
        // reinsurer is inactive, and both otherwise. The ids are strings to match ColumnValues.
        const QStringList queued = situation == "inactive"       ? QStringList()
                                   : situation == "one inactive" ? QStringList{QString::number(kMara)}
                                   : situation == "all sent"     ? QStringList()
                                                                 : QStringList{QString::number(kMara), QString::number(kPriya)};
        // The refusal rows. Nothing is queued, no case is opened, no request is marked sent, and
        // the shown case stays.
        if (!message.isEmpty() && !situation.contains("inactive") && situation != "all sent") {
            QCOMPARE(f.count("XMLSendQueue"), 0);
            QCOMPARE(f.count("CedingCase", "StatusCode = 'CASE_OPEN'"), 0);
            QCOMPARE(f.count("Request", "Sent = 1"), 0);
            if (situation != "no case") QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
            return;
        }
        // Column 0 of the Pending jobs for this case, ordered by ContactID, must equal queued.
        QCOMPARE(test::ColumnValues(f.db.connection().query(QStringLiteral("SELECT ContactID FROM XMLSendQueue WHERE ID = ? AND "
                                                                           "SendStatus = 'Pending' ORDER BY ContactID"),
                                                            {f.caseId}),
                                    0),
                 queued);
        // What was left out for an inactive reinsurer stays to be sent.
        if (situation.contains("inactive")) {
            // For "one inactive", rows of kMara are excluded, so every request of the other
            // contact must still be REQUEST_PENDING. For "inactive" the excluded id is 0, so every
            // request whose ContactID is not 0 is compared.
            QCOMPARE(f.count("Request", "CaseID = ? AND StatusCode = 'REQUEST_PENDING' AND ContactID <> ?",
                             {f.caseId, situation == "inactive" ? qint64(0) : kMara}),
                     f.count("Request", "CaseID = ? AND ContactID <> ?", {f.caseId, situation == "inactive" ? qint64(0) : kMara}));
        }
        // Even when nothing was queued, the case is expected to be CASE_OPEN with every request
        // Sent = 1.
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
        QCOMPARE(f.count("Request", "CaseID = ? AND Sent = 1", {f.caseId}), f.count("Request", "CaseID = ?", {f.caseId}));
        // The reset: no case, the Applicant tab, an empty number, Submit disabled and both flags
        // cleared, then every control state as it was at opening.
        QVERIFY(f.w.IsNoCaseLoaded());
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.w.txtApplicationNum->text(), QString());
        QVERIFY(!f.contacts().cmdSubmit0->isEnabled());
        QVERIFY(!f.w.caseState().mblnApplicantSaved && !f.w.caseState().mblnContactsValid);
        VERIFY_STATES(opened, controlStates(f.w));
    }

    // Each box that Submit shows comes when the submission has ended: while it is shown, another
    // program writes into the case at once (a second connection to the same database, waiting no
    // longer than a moment for the lock), so no box holds the database while it waits for the user.
    void submitPromptsHoldNoLock_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QStringList>("messages");
        const QString noFiles = QStringLiteral("This case will not be sent because it doesn't have any files attached.");
        for (const QString& e : test::Engines()) {
            // The no-files row expects the same message twice, once per request. The refused row
            // carries a marker that the test swaps in, because the real message goes on to list
            // the requests.
            test::EngineRow(e, "no files attached") << "no files" << QStringList{noFiles, noFiles};
            test::EngineRow(e, "jobs not queued") << "queue refused" << QStringList{QStringLiteral("queue refused")};
        }
    }
    void submitPromptsHoldNoLock() {
        QFETCH(QString, engine);
        QFETCH(QString, situation);
        QFETCH(QStringList, messages);
        Flow f(engine);
        f.storedCase(QStringLiteral("SL-1"));
        if (situation != "no files") attachDocument(f);
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        // Makes every INSERT into XMLSendQueue fail, so no job is queued and Submit has to report
        // it.
        if (situation == "queue refused") test::ForceFailureOn(f.db, QStringLiteral("XMLSendQueue"), QStringLiteral("INSERT"));

        db::Connection& other = f.db.connection();
        // A short lock wait on this connection, 300 ms through SQLite's busy_timeout or
        // PostgreSQL's lock_timeout. A write blocked by a held lock then fails quickly as an Error
        // instead of hanging the test.
        if (other.dialect() == db::Dialect::SQLite) other.executeRaw(QStringLiteral("PRAGMA busy_timeout = 300"));
        else other.executeRaw(QStringLiteral("SET lock_timeout = '300ms'"));
        QStringList writes;
        // Writes to the case while the box is up. A caught Error records its description, so a
        // failure shows why the write was refused.
        const auto writeElsewhere = [&](const prompt::Prompt&) {
            try {
                other.execute(QStringLiteral("UPDATE CedingCase SET ReferredTo = 'Dr. Lowe' WHERE CaseID = ?"), {f.caseId});
                writes << QStringLiteral("written");
            } catch (const Error& e) {
                writes << QStringLiteral("refused: ") + e.description();
            }
            return Answer::Ok;
        };
        // One handler per expected box, and each answers Ok after its write.
        for (int i = 0; i < messages.size(); ++i) f.script.answerWith(writeElsewhere);
        f.contacts().cmdSubmit0->click();

        QStringList seen = f.script.messages();
        if (situation == "queue refused") {
            QCOMPARE(seen.size(), 1);
            // Only the start of the message is checked. It is then replaced by the marker, so the
            // comparison with messages can be exact.
            QVERIFY2(seen.first().startsWith(QStringLiteral("These requests were not queued for sending:")), qPrintable(seen.first()));
            seen = QStringList{QStringLiteral("queue refused")};
        }
        QCOMPARE(seen, messages);
        // Every box must have seen its write succeed: messages.size() copies of "written".
        QCOMPARE(writes, QStringList(QVector<QString>(messages.size(), QStringLiteral("written"))));
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        // A case none of whose jobs was queued is not marked sent, and stays shown.
        const bool queued = situation != "queue refused";
        // With jobs queued, the case is CASE_OPEN and the window is reset. When every insert was
        // refused, it is neither marked nor cleared.
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), queued ? 1 : 0);
        QCOMPARE(f.w.IsNoCaseLoaded(), queued);
    }

    // Values as a database set up before holds them (written by another program, or pasted before
    // single-line boxes kept such characters out), submitted from the case window: every queued
    // document reads back, with a strict reader, as exactly what is stored.
    void submitQueuesValuesAsStored_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("value");
        // Each row's value holds characters a document writer has to carry intact: control
        // characters, XML markup, characters outside the BMP (surrogate pairs in QString) and
        // combining marks.
        const QPair<const char*, QString> values[] = {
            {"tab", QStringLiteral("a\tb")},
            {"carriage return", QStringLiteral("a\rb")},
            {"line feed", QStringLiteral("a\nb")},
            {"CRLF", QStringLiteral("a\r\nb")},
            {"markup", QStringLiteral("<&\"']]>")},
            {"outside the BMP", QString::fromUcs4(U"\U0001F600 \U00020000")},
            {"combining marks", QStringLiteral("Mu\u0308ller N\u0303u\u0301n\u0303ez")},
        };
        for (const QString& e : test::Engines()) {
            for (const auto& [name, value] : values) test::EngineRow(e, name) << value;
        }
    }
    void submitQueuesValuesAsStored() {
        QFETCH(QString, engine);
        QFETCH(QString, value);
        Flow f(engine);
        f.storedCase(QStringLiteral("SQ-1"));
        // For "a\tb", v is "xa\tby", so a trim at either end still leaves the tab in place.
        const QString v = QStringLiteral("x") + value + QStringLiteral("y");  // inside, where trimming keeps it
        QTemporaryDir folder;
        // The value also goes into the file name. The empty file is created so the document exists
        // on disk when the case is submitted.
        const QString fileName = QStringLiteral("aps ") + v + QStringLiteral(".txt");
        QFile file(folder.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        auto& c = f.db.connection();
        // The values are written straight to the tables, past the window's boxes, and loaded below
        // with ReceiveCaseID.
        c.execute(QStringLiteral("UPDATE CedingCase SET ApplicationID = ? WHERE CaseID = ?"), {QStringLiteral("SQ-") + v, f.caseId});
        c.execute(QStringLiteral("UPDATE Applicant SET FirstName = ?, Surname = ? WHERE CaseID = ?"), {"F" + v, "S" + v, f.caseId});
        // Changes every Reinsurer row. The name gets v appended with ||, string concatenation in
        // both SQLite and PostgreSQL. Each extranet field gets v behind its own prefix, so a value
        // that ends up in the wrong field is caught.
        c.execute(QStringLiteral("UPDATE Reinsurer SET Name = Name || ?, ExtranetUsername = ?, ExtranetPassword = ?, "
                                 "ExtranetSubmitPath = ?, ExtranetPollUsername = ?, ExtranetPollPassword = ?, ExtranetPollPath = ?"),
                  {v, "u" + v, "p" + v, "/up" + v, "pu" + v, "pp" + v, "/poll" + v});
        // A Pending original document in the temporary folder. Path ends in '/' because the job's
        // FILE entry is expected to be path + fileName.
        c.execute(QStringLiteral("INSERT INTO CaseImage (CaseID, Path, FileName, OriginalFlag, Status) VALUES (?, ?, ?, 1, 'Pending')"),
                  {f.caseId, folder.path() + u'/', fileName});
        qint64 id = f.caseId;
        // Loads the case with the values just stored, so the window shows them before its own
        // saves run.
        f.w.ReceiveCaseID(id);
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        f.contacts().cmdSubmit0->click();
        // No box at all: this submission is expected to go through cleanly.
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));

        // What is stored once Submit has ended, the window's saves included.
        const auto stored = [&](const QString& sql, const QVariantList& params) { return f.db.rows.scalar(sql, params).toString(); };
        const QString number = stored(QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {f.caseId});
        QCOMPARE(number, QStringLiteral("SQ-") + v);
        QCOMPARE(stored(QStringLiteral("SELECT FileName FROM CaseImage WHERE CaseID = ?"), {f.caseId}), fileName);
        const QString path = stored(QStringLiteral("SELECT Path FROM CaseImage WHERE CaseID = ?"), {f.caseId});
        // The program folder with '/' appended, the prefix of the case XML file named in each job.
        const QString folderOfProgram = QDir(shared::ProgramFolder()).path() + u'/';

        const db::Recordset sent = c.query(QStringLiteral("SELECT ContactID, CaseXML, JobXML FROM XMLSendQueue WHERE ID = ? ORDER BY ContactID"),
                                           {f.caseId});
        // Two send rows, one per contact, ordered by ContactID.
        QCOMPARE(sent.recordCount(), 2);
        for (int row = 0; row < sent.recordCount(); ++row) {
            const qint64 contact = sent.at(row, 0).toLongLong();
            // Reads one Reinsurer column for the row's contact through ReinsurerContact.
            const auto reinsurer = [&](const char* column) {
                return stored(QStringLiteral("SELECT Reinsurer.%1 FROM Reinsurer INNER JOIN ReinsurerContact ON "
                                             "Reinsurer.ReinsurerID = ReinsurerContact.ReinsurerID WHERE ReinsurerContactID = ?")
                                  .arg(QLatin1String(column)),
                              {contact});
            };
            const test::XmlReadBack document = test::ReadBackXml(sent.at(row, 1).toString());
            // A non-empty error means the reader rejected the document, and the assertion prints
            // its text.
            QVERIFY2(document.error.isEmpty(), qPrintable(document.error));
            QCOMPARE(document.value("Case@ApplicationID"), number);
            QCOMPARE(document.value("Case@Comment"),
                     stored(QStringLiteral("SELECT PublicComments FROM CedingCase WHERE CaseID = ?"), {f.caseId}));
            QCOMPARE(document.value("Applicant@FirstName"), "F" + v);
            QCOMPARE(document.value("Applicant@LastName"), "S" + v);
            QCOMPARE(document.values("Document@Filename"), QStringList{fileName});
            QCOMPARE(document.value("Reinsurer@ReinsurerName"), reinsurer("Name"));

            const test::XmlReadBack job = test::ReadBackXml(sent.at(row, 2).toString());
            QVERIFY2(job.error.isEmpty(), qPrintable(job.error));
            // Two FILE entries in order: the case XML in the program folder, named after the
            // number, then the attached document.
            QCOMPARE(job.values("FILE"), (QStringList{folderOfProgram + number + ".xml", path + fileName}));
            QCOMPARE(job.value("REINSURER@NAME"), reinsurer("Name"));
            // The job's credentials and HTTPS address are compared with the stored values trimmed.
            QCOMPARE(job.value("HTTPS@UNAME"), reinsurer("ExtranetUsername").trimmed());
            QCOMPARE(job.value("HTTPS@PASSWORD"), reinsurer("ExtranetPassword").trimmed());
            QCOMPARE(job.value("HTTPS"), (reinsurer("ExtranetAddress") + reinsurer("ExtranetSubmitPath")).trimmed());
        }

        // The polling job of kMara alone.
        const db::Recordset polled = c.query(QStringLiteral("SELECT RequestXML, JobXML FROM XMLResponseQueue WHERE ID = ? AND ContactID = ?"),
                                             {f.caseId, kMara});
        QCOMPARE(polled.recordCount(), 1);
        const test::XmlReadBack request = test::ReadBackXml(polled.at(0, 0).toString());
        QVERIFY2(request.error.isEmpty(), qPrintable(request.error));
        QCOMPARE(request.value("PolNumber"), number);
        QCOMPARE(request.value("PolFirst"), "F" + v);
        QCOMPARE(request.value("PolLast"), "S" + v);
        const test::XmlReadBack poll = test::ReadBackXml(polled.at(0, 1).toString());
        QVERIFY2(poll.error.isEmpty(), qPrintable(poll.error));
        QCOMPARE(poll.values("FILE"), QStringList{folderOfProgram + number + ".xml"});
        // Compared with the trimmed stored name of the reinsurer with ReinsurerID 1.
        QCOMPARE(poll.value("REINSURER@NAME"), stored(QStringLiteral("SELECT Name FROM Reinsurer WHERE ReinsurerID = 1"), {}).trimmed());
        QCOMPARE(poll.value("HTTPS@UNAME"), "pu" + v);
        QCOMPARE(poll.value("HTTPS@PASSWORD"), "pp" + v);
        QCOMPARE(poll.value("HTTPS"), "/poll" + v);
    }

    // Files attached but every one kept back: Submit says so, never that the case has no files.
    void submitWithEveryFileKeptBack_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Ok to Send? unticked") << "unticked";
            test::EngineRow(e, "file gone before the save") << "gone";
        }
    }
    void submitWithEveryFileKeptBack() {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        Flow f(engine);
        f.storedCase(QStringLiteral("KB-1"));
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("aps.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The file dialog is answered with the new file, and Browse adds it to the documents grid
        // as row 0.
        f.script.chooseFiles({file.fileName()});
        f.applicant().documents().cmdBrowse->click();
        grid::DataGrid* grid = f.applicant().documents().dtImage;
        QCOMPARE(grid->model()->cellValue(0, cases::CaseDocuments::kFileName).toString(), QStringLiteral("aps.txt"));
        // Unticks Ok to Send on row 0. The other row removes the file after it was added and
        // before the save.
        if (how == "unticked") Flow::tick(grid, 0, cases::CaseDocuments::kOkToSend, false);
        if (how == "gone") QVERIFY(file.remove());
        // Leaving for Contacts saves. Either way, the single CaseImage row is expected in Hold.
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.count("CaseImage", "CaseID = ? AND Status = 'Hold'", {f.caseId}), 1);
        const QString keptBack = QStringLiteral(
            "This case will not be sent because none of its attached files is to be sent: each is kept back (its \"Ok to "
            "Send?\" is not ticked, or its file could not be found when the case was saved).");
        // Two Oks, chained, one for each box expected.
        f.script.answer(Answer::Ok).answer(Answer::Ok);
        f.contacts().cmdSubmit0->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages(), (QStringList{keptBack, keptBack}));  // one per request, as each stop
        // No job may be queued at all.
        QCOMPARE(f.count("XMLSendQueue"), 0);
    }

    // Change App #: the dialog keeps blanks from being taken, the caller refuses a number any case
    // has (the case's own too), stores the new one trimmed, and a failed write changes nothing.
    void changeAppNum_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("stored");
        const QString taken = QStringLiteral(
            "The application number you are trying to change to is already taken.  Please try a different number.");
        for (const QString& e : test::Engines()) {
            // "   " is refused by the dialog itself, and "CA-1" and "CB-2" by the caller as taken.
            // " N-77 " is stored as "N-77". "N-78" meets a trigger that makes the update fail.
            test::EngineRow(e, "blanks") << "   " << "Please enter an application number." << "CA-1";
            test::EngineRow(e, "its own number") << "CA-1" << taken << "CA-1";
            test::EngineRow(e, "another's number") << "CB-2" << taken << "CA-1";
            test::EngineRow(e, "trimmed") << " N-77 " << "" << "N-77";
            test::EngineRow(e, "write fails") << "N-78" << "Error changing application number!" << "CA-1";
        }
    }
    void changeAppNum() {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        QFETCH(QString, messages);
        QFETCH(QString, stored);
        Flow f(engine);
        f.storedCase(QStringLiteral("CA-1"));
        otherCase(f, QStringLiteral("CB-2"), QStringLiteral("Baker"));
        // Only the write-fails row installs a trigger that aborts every update of CedingCase: a
        // PL/pgSQL function raising an exception on PostgreSQL, and RAISE(ABORT) on SQLite.
        if (typed == "N-78") {
            if (engine == "postgresql") {
                f.db.connection().execute(QStringLiteral(
                    "CREATE FUNCTION refuse_renumbering() RETURNS trigger LANGUAGE plpgsql AS "
                    "'BEGIN RAISE EXCEPTION ''renumbering refused''; END'"));
                f.db.connection().execute(QStringLiteral("CREATE TRIGGER no_renumbering BEFORE UPDATE ON CedingCase FOR EACH "
                                                         "ROW EXECUTE FUNCTION refuse_renumbering()"));
            } else {
                f.db.connection().execute(QStringLiteral("CREATE TRIGGER no_renumbering BEFORE UPDATE ON CedingCase BEGIN "
                                                         "SELECT RAISE(ABORT, 'renumbering refused'); END"));
            }
        }
        QString old;
        // Records the old number shown, types the new one and presses OK. If the dialog stays
        // open, as with blanks, Cancel is clicked so the handler still ends.
        f.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<cases::frmChgAppNum*>(d);
            old = dialog->txtOldAppNum->text();
            dialog->txtNewAppNum->setText(typed);
            dialog->cmdOK->click();
            if (dialog->result() != QDialog::Accepted) dialog->cmdCancel->click();
            return dialog->result();
        });
        // One Ok for each row that expects a message.
        if (!messages.isEmpty()) f.script.answer(Answer::Ok);
        f.w.cmdChangeAppNum->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(old, QStringLiteral("CA-1"));
        // Only the start of the joined messages is compared with the expected text, so whatever
        // follows it is not checked.
        QCOMPARE(f.script.messages().join(" / ").left(messages.size()), messages);
        // The stored number and the number box must agree in every row: CA-1 unchanged, or N-77
        // trimmed.
        QCOMPARE(f.db.rows.scalar(QStringLiteral("SELECT ApplicationID FROM CedingCase WHERE CaseID = ?"), {f.caseId}).toString(),
                 stored);
        QCOMPARE(f.w.txtApplicationNum->text(), stored);
        // CB-2 is still a single case, whichever row ran.
        QCOMPARE(f.count("CedingCase", "ApplicationID = 'CB-2'"), 1);
    }

    // Delete App names the case on its own line, and Yes, from any tab, takes every row of the case
    // from the case tables while both queues keep theirs; no error follows, and the window is as
    // it was opened, ready for a new case.
    void deleteApp_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("tab");
        QTest::addColumn<Answer>("answer");
        for (const QString& e : test::Engines()) {
            // Yes from each of five tabs, and No from the Applicant tab alone.
            test::EngineRow(e, "Applicant, Yes") << int(cases::kApplicantTab) << Answer::Yes;
            test::EngineRow(e, "Benefit, Yes") << int(cases::kBenefitTab) << Answer::Yes;
            test::EngineRow(e, "Contacts, Yes") << int(cases::kContactsTab) << Answer::Yes;
            test::EngineRow(e, "Response, Yes") << int(cases::kResponseTab) << Answer::Yes;
            test::EngineRow(e, "My Cases, Yes") << int(cases::kMyCasesTab) << Answer::Yes;
            test::EngineRow(e, "Applicant, No") << int(cases::kApplicantTab) << Answer::No;
        }
    }
    void deleteApp() {
        QFETCH(QString, engine);
        QFETCH(int, tab);
        QFETCH(Answer, answer);
        Flow f(engine);
        const QStringList opened = controlStates(f.w);
        f.storedCase(QStringLiteral("DE-1"));
        attachDocument(f);
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        // Submit also resets the window, which the next line confirms.
        f.contacts().cmdSubmit0->click();  // requests, responses, placed rows and the queues' rows
        QVERIFY(f.w.IsNoCaseLoaded());
        const int sendJobs = f.count("XMLSendQueue", "ID = ?", {f.caseId});
        const int pollingJobs = f.count("XMLResponseQueue", "ID = ?", {f.caseId});
        QVERIFY(sendJobs > 0 && pollingJobs > 0);
        // A second case, which the delete must leave in place.
        const qint64 keep = otherCase(f, QStringLiteral("DK-2"), QStringLiteral("Baker"));
        qint64 id = f.caseId;
        // Reloads DE-1, since Submit left no case loaded.
        f.w.ReceiveCaseID(id);
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
        const QString before = f.snapshot();
        f.script.answer(answer);
        f.w.cmdDeleteApp->click();
        QVERIFY(f.script.unexpected().isEmpty());
        // The case number stands after "\n" on its own line. The title is checked on the first
        // prompt seen.
        QCOMPARE(f.script.messages(), QStringList{"Are you sure you want to delete case \nDE-1 and all of its related data?"});
        QCOMPARE(f.script.seen().first().title, QStringLiteral("Delete App"));
        if (answer == Answer::No) {
            QCOMPARE(f.snapshot(), before);
            QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
            return;
        }
        // Every case table must have no row left for DE-1. ApplicantImpairments and Placed are
        // skipped here, and Placed is checked across its whole table below.
        for (const QString& table : schema::kCaseTables) {
            const QString where = table == "ApplicantImpairments" ? QString() : QStringLiteral("CaseID = ?");
            if (table == "ApplicantImpairments" || table == "Placed") continue;
            QCOMPARE(f.count(table.toLatin1().constData(), where, {f.caseId}), 0);
        }
        // Only DE-1 was submitted, so no Placed row may remain anywhere.
        QCOMPARE(f.count("Placed"), 0);
        QCOMPARE(f.count("CedingCase", "CaseID = ?", {keep}), 1);
        // Both queues keep the rows they held before the delete.
        QCOMPARE(f.count("XMLSendQueue", "ID = ?", {f.caseId}), sendJobs);
        QCOMPARE(f.count("XMLResponseQueue", "ID = ?", {f.caseId}), pollingJobs);
        QVERIFY(f.w.IsNoCaseLoaded());
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QVERIFY(f.w.caseState().mblnOriginal);
        QCOMPARE(f.w.txtApplicationNum->text(), QString());
        VERIFY_STATES(opened, controlStates(f.w));
    }

    // A reader's four commands, called directly, write nothing and ask nothing; their buttons are
    // disabled for them.
    void readerWritesNothing_data() { test::AddEngineRows(); }
    void readerWritesNothing() {
        QFETCH(QString, engine);
        // Opens the window with kReporter access.
        Flow f(engine, schema::access::kReporter);
        f.storedCase(QStringLiteral("RO-1"));
        otherCase(f, QStringLiteral("RO-2"), QStringLiteral("Baker"));
        f.applicant().txtFirstName->setText(QStringLiteral("Changed"));
        const QString before = f.snapshot();
        // Called explicitly. The three buttons must be disabled afterwards.
        f.w.ApplyReadOnlyMode();
        QVERIFY(!f.w.cmdChangeAppNum->isEnabled());
        QVERIFY(!f.w.cmdDeleteApp->isEnabled());
        QVERIFY(!f.w.cmdGet->isEnabled());
        // The handlers are called directly, since disabled buttons would not run them. No prompt
        // may appear, and the snapshot must not change.
        f.w.cmdSubmit_Click(0);
        f.w.cmdChangeAppNum_Click();
        f.w.cmdDeleteApp_Click();
        // RO-2 exists, so Get would load it, and replace the typed text, if it ran.
        f.w.txtApplicationNum->setText(QStringLiteral("RO-2"));
        f.w.cmdGet_Click();
        QCOMPARE(f.script.seen().size(), 0);
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("RO-2"));  // read, not written
    }

    // The case search of the File menu: Enter runs the search of the box being edited; one match
    // is handed back and loaded after the save question, several are listed (two applicants of one
    // case give two entries) and "&New Search" starts over; the beginning typed matches literally.
    void search_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // the number of the case loaded, or how many are listed
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "number, one match") << "txtCaseNum" << "SE-1" << "SE-1";
            test::EngineRow(e, "number, several") << "txtCaseNum" << "SE" << "3 listed";
            test::EngineRow(e, "two applicants of one case") << "txtlastname" << "Twin" << "2 listed";
            test::EngineRow(e, "wildcards typed are characters") << "txtlastname" << "O_Br%" << "SE-2";
            test::EngineRow(e, "a backslash typed is a character") << "txtlastname" << "Back\\" << "SE-3";
        }
    }
    void search() {
        QFETCH(QString, engine);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Flow f(engine);
        f.storedCase(QStringLiteral("PR-9"));
        // SE-1 gets a second applicant named Twin, so a surname search lists the case twice.
        const qint64 one = otherCase(f, QStringLiteral("SE-1"), QStringLiteral("Twin"));
        f.db.rows.addApplicant(one, QStringLiteral("Twin"), QStringLiteral("Cy"), false);
        // SE-2's surname holds _ and % as plain characters. OxBrien on PR-9 would also match
        // "O_Br%" if they were taken as wildcards, so loading SE-2 alone shows they are not.
        otherCase(f, QStringLiteral("SE-2"), QStringLiteral("O_Br%ien"));
        // The stored surname has a single backslash. Typing "Back\\" enters one backslash, which
        // has to match as itself.
        otherCase(f, QStringLiteral("SE-3"), QStringLiteral("Back\\slash"));
        f.db.rows.addApplicant(f.caseId, QStringLiteral("OxBrien"), QStringLiteral("Al"), false);
        QStringList listed;
        int listHeight = 0, afterNewSearch = 0;
        QString boxesAfter;
        f.script.onDialog([&](QObject* d) {
            auto* search = qobject_cast<cases::SearchCase*>(d);
            // A single match accepts the dialog inside searchFor, and the handler then returns at
            // once.
            searchFor(*search, box, typed);
            if (search->result() == QDialog::Accepted) return search->result();
            for (int i = 0; i < search->lstMatches->topLevelItemCount(); ++i) {
                // Columns 0 and 4, surname and case number, as the expected "Twin/SE-1" shows.
                listed << search->lstMatches->topLevelItem(i)->text(0) + u'/' + search->lstMatches->topLevelItem(i)->text(4);
            }
            // Heights are read in pixels and multiplied by kTwipsPerPixel, before and after New
            // Search.
            listHeight = search->height() * shared::kTwipsPerPixel;
            search->cmdNewSearch->click();
            afterNewSearch = search->height() * shared::kTwipsPerPixel;
            // Both boxes empty and no rows listed gives "0".
            boxesAfter = search->txtCaseNum->text() + search->txtlastname->text() +
                         QString::number(search->lstMatches->topLevelItemCount());
            search->cmdCancel->click();
            return search->result();
        });
        // found ends in "listed" for rows that list matches. The other rows load a case and expect
        // the save question first, answered No.
        const bool loads = !found.endsWith("listed");
        if (loads) f.script.answer(Answer::No);  // the save question for the case shown
        f.w.mnuSearch->trigger();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        if (loads) {
            QCOMPARE(f.script.messages(), QStringList{"Would you first like to save the information on this tab?"});
            QCOMPARE(f.w.txtApplicationNum->text(), found);
            QVERIFY(!f.w.caseState().mblnOriginal);
            return;
        }
        QCOMPARE(QString::number(listed.size()) + " listed", found);
        if (box == "txtlastname") QCOMPARE(listed, QStringList({"Twin/SE-1", "Twin/SE-1"}));
        // A pixel height times kTwipsPerPixel is always a multiple of it, so the expected value is
        // kListHeight rounded down to one. With a factor of 10 and a height of 4005, that is 4005
        // - 5 = 4000.
        QCOMPARE(listHeight, cases::SearchCase::kListHeight - cases::SearchCase::kListHeight % shared::kTwipsPerPixel);
        QCOMPARE(afterNewSearch, cases::SearchCase::kSearchHeight - cases::SearchCase::kSearchHeight % shared::kTwipsPerPixel);
        QCOMPARE(boxesAfter, QStringLiteral("0"));
        // Cancelled: the case shown stays, and no save question was asked.
        QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
        QVERIFY(f.script.messages().isEmpty());
    }

    // The case search and Get App find names and numbers typed in any letter case, every cased
    // letter folded and whatever the program's locale (Turkish folds "I" to a dotless "ı" by its
    // own rules, which no search follows); the number's wildcards typed are wildcards.
    void searchFoldsEveryLetter_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");  // txtApplicationNum: Get App
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");  // the number loaded, or the numbers listed
        for (const QString& e : test::Engines()) {
            for (const QString& locale : {QStringLiteral("C"), QStringLiteral("tr_TR")}) {
                const auto row = [&](const char* name) -> QTestData& {
                    return test::EngineRow(e, (QByteArray(name) + ' ' + locale.toLatin1()).constData()) << locale;
                };
                // Each row name gets the locale as a suffix, so the C and tr_TR runs of a case are
                // reported apart.
                row("MÜLLER") << "txtlastname" << "MÜLLER" << "MU-1";
                row("ñúñez") << "txtlastname" << "ñúñez" << "NU-2";
                row("øster") << "txtlastname" << "øster" << "OS-3";
                row("КУЗ") << "txtlastname" << "КУЗ" << "KU-4";
                // Both Greek surnames begin with Παπ, so upper-case ΠΑΠ lists PA-5 and PA-6.
                row("ΠΑΠ") << "txtlastname" << "ΠΑΠ" << "PA-5,PA-6";
                // Typed ending in final ς, it must also match the medial σ inside Παπασίδης, not
                // only Παπας.
                row("final sigma typed") << "txtlastname" << "παπας" << "PA-5,PA-6";
                row("ISTANBUL") << "txtlastname" << "ISTANBUL" << "IS-7";
                row("istanbul") << "txtlastname" << "istanbul" << "IS-7";
                row("number äb") << "txtCaseNum" << "äb" << "ÄB-8";
                // In the number box, "S-_" lists S-A1 and S-B2, and "%23" finds X-123 alone.
                row("number S-_") << "txtCaseNum" << "S-_" << "S-A1,S-B2";
                row("number %23") << "txtCaseNum" << "%23" << "X-123";
                row("number is-") << "txtCaseNum" << "is-" << "IS-7";
                row("Get App äb-8") << "txtApplicationNum" << "äb-8" << "ÄB-8";
                row("Get App is-7") << "txtApplicationNum" << "is-7" << "IS-7";
                row("Get App s-b_") << "txtApplicationNum" << "s-b_" << "S-B2";
            }
        }
    }
    void searchFoldsEveryLetter() {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        // Sets the default locale for this row's scope, so every row runs once under C and once
        // under tr_TR.
        const test::ScopedDefaultLocale programLocale(locale);
        Flow f(engine);
        f.storedCase(QStringLiteral("PR-9"));
        // Pairs of case number and surname, each stored by otherCase in the loop below.
        const QStringList cases{"MU-1", "Müller", "NU-2", "Ñúñez", "OS-3", "Øster", "KU-4", "Кузнецова", "PA-5", "Παπας",
                                "PA-6", "Παπασίδης", "IS-7", "Istanbul", "ÄB-8", "Abel", "S-A1", "Sand", "S-B2", "Sorel",
                                "X-123", "Xu"};
        for (int i = 0; i < cases.size(); i += 2) otherCase(f, cases.at(i), cases.at(i + 1));
        QStringList listed;
        const bool getApp = box == QLatin1String("txtApplicationNum");
        if (!getApp) {
            f.script.onDialog([&](QObject* d) {
                auto* search = qobject_cast<cases::SearchCase*>(d);
                searchFor(*search, box, typed);
                if (search->result() == QDialog::Accepted) return search->result();
                for (int i = 0; i < search->lstMatches->topLevelItemCount(); ++i) listed << search->lstMatches->topLevelItem(i)->text(4);
                search->cmdCancel->click();
                return search->result();
            });
        }
        // A comma in found means several cases are listed. Otherwise one case loads after the save
        // question.
        const bool loads = !found.contains(u',');
        if (loads) f.script.answer(Answer::No);  // the save question for the case shown
        if (getApp) {
            f.w.txtApplicationNum->setText(typed);
            f.w.cmdGet->click();
        } else {
            f.w.mnuSearch->trigger();
        }
        // Sorted so the chooser's order does not matter.
        listed.sort();
        const QString outcome = loads ? f.w.txtApplicationNum->text() : listed.join(u',');
        // Unexpected prompts are appended, so an unanswered box makes the comparison fail and
        // shows its text.
        QCOMPARE(outcome + f.script.unexpected().join(QStringLiteral(" / ")), found);
    }

    // "A&dditional Applicants" readies the tab for a new applicant of the case shown; a case loaded
    // after it updates its own applicant on the next save instead of inserting one.
    void aCaseLoadedForgetsTheApplicantToAdd_data() { test::AddEngineRows(); }
    void aCaseLoadedForgetsTheApplicantToAdd() {
        QFETCH(QString, engine);
        Flow f(engine);
        f.storedCase(QStringLiteral("GA-1"));
        const qint64 other = otherCase(f, QStringLiteral("GB-2"), QStringLiteral("Baker"));
        // Gives the other case's applicant the plan marked PlanDefault = 1.
        f.db.connection().execute(QStringLiteral("UPDATE Applicant SET ProductPlan = "
                                                 "(SELECT PlanID FROM Plans WHERE PlanDefault = 1) WHERE CaseID = ?"),
                                  {other});
        // Readies a new applicant for GA-1, which sets mblnNewApplicant.
        f.applicant().cmdAddApplicant->click();
        QVERIFY(f.w.caseState().mblnNewApplicant);
        f.w.txtApplicationNum->setText(QStringLiteral("GB-2"));
        f.script.answer(Answer::No);
        f.w.cmdGet->click();
        QCOMPARE(f.w.plngCaseID(), QString::number(other));
        QVERIFY(!f.w.caseState().mblnNewApplicant);
        f.applicant().txtFirstName->setText(QStringLiteral("Beatrix"));
        // Leaving for My Cases saves. One Applicant row, now Beatrix, shows that the save updated
        // the existing applicant instead of inserting one.
        f.clickTab(cases::kMyCasesTab);
        QCOMPARE(f.count("Applicant", "CaseID = ?", {other}), 1);
        QCOMPARE(f.count("Applicant", "CaseID = ? AND FirstName = 'Beatrix'", {other}), 1);
    }
};

QTEST_MAIN(TestCasesCommands)
#include "tst_cases_commands.moc"
