/*
 * Tests the administration window's Plans tab on each engine that test::AddEngineRows supplies.
 * The Plans fixture opens a window holding only a PlansTab. Its helpers drive that tab the way a
 * user would: pick a chooser entry, tick a contact in the contacts tree, click Save. Other helpers
 * read the outcome back from the Plans and PlanContacts tables with SQL. Each test checks both the
 * tab's controls and the stored rows, and the last test checks that the stored plan contacts reach
 * the case program's contacts grid.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include "AdminWindow.h"
#include "admin/AdminTab.h"
#include "admin/PlansTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/data/User.h"
#include "platform/grid/DataGrid.h"
#include "shared/ComboClick.h"

using namespace vantrel;
using admin::PlansTab;

namespace {

// Sample reinsurer contacts: 1 Mara, 2 Owen, 3 Priya, 4 Tomas, 5 June, 6 Leo (7 inactive). The
// default plan "Sample Term 20" has Mara and Priya.
struct Plans : test::AdminWindow {
    // The window carries only the PlansTab, so tab() finds exactly one child of that type.
    explicit Plans(const QString& engine) : AdminWindow(engine, {admin::MakeTab<PlansTab>()}) {}
    PlansTab& tab() { return *window->findChild<PlansTab*>(); }
    // Every entry is returned in chooser order, including the leading blank entry and "<New>", so
    // a comparison sees the chooser exactly as a user would.
    QStringList chooser() {
        QStringList names;
        for (int i = 0; i < tab().cboPlanNames->count(); ++i) names << tab().cboPlanNames->itemText(i);
        return names;
    }
    void choose(const QString& name) {
        const int index = tab().cboPlanNames->findText(name);
        // qFatal stops the whole run when the name is missing, rather than passing -1 on and
        // leaving the chooser unchanged.
        if (index < 0) qFatal("no plan %s", qPrintable(name));
        shared::SelectComboIndex(tab().cboPlanNames, index);
    }
    void tick(const QString& contact, bool on) {
        // An exact match must give exactly one item; a missing or duplicated contact name aborts
        // the run.
        const QList<QTreeWidgetItem*> items = tab().lvDefaultContacts->findItems(contact, Qt::MatchExactly);
        if (items.size() != 1) qFatal("no contact %s", qPrintable(contact));
        items.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    // Returns the column-0 texts of the checked top-level items in tree order. With the sample
    // data this gives "Mara Testwood", "Priya Samplesen" for the default plan.
    QStringList ticked() {
        QStringList names;
        for (int i = 0; i < tab().lvDefaultContacts->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = tab().lvDefaultContacts->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked) names << item->text(0);
        }
        return names;
    }
    // Each row reads as "name:flag" in PlanID order, for example "Sample Term 20:1". The flag is
    // cast to text so that it joins to the name.
    QStringList plans() { return column("SELECT PlanName || ':' || CAST(PlanDefault AS VARCHAR(5)) FROM Plans ORDER BY PlanID"); }
    // Returns the contact IDs as text in ascending order; a plan with no contacts, or a name that
    // matches no plan, gives an empty list.
    QStringList contactsOf(const QString& plan) {
        return column("SELECT PC.ContactID FROM PlanContacts PC INNER JOIN Plans P ON P.PlanID = PC.PlanID WHERE P.PlanName = ? "
                      "ORDER BY PC.ContactID",
                      {plan});
    }
    // ok is called with the count before the click, never after it. The default of 1 serves a
    // single save.
    void save(int boxes = 1) {
        ok(boxes);
        tab().cmdPlanSave->click();
    }
};

}  // namespace

class TestAdminPlans : public QObject {
    Q_OBJECT

private slots:
    // The chooser, the three states, and a plan opened with its default contacts.
    void chooserAndStates_data() { test::AddEngineRows(); }
    // After the insert, LoadPlanNames lists "Alpha Whole Life" ahead of the two sample plans
    // although it has the highest PlanID. The list is therefore in name order, after the blank and
    // "<New>" entries.
    void chooserAndStates() {
        QFETCH(QString, engine);
        Plans p(engine);
        QVERIFY(p.started);
        // The chooser was filled when the window started, so a row inserted directly is seen only
        // after LoadPlanNames runs again.
        p.db.connection().execute("INSERT INTO Plans (PlanName, PlanDefault) VALUES ('Alpha Whole Life', 0)");
        p.tab().LoadPlanNames();
        QCOMPARE(p.chooser(), (QStringList{"", "<New>", "Alpha Whole Life", "Sample Term 20", "Sample Universal Life"}));
        PlansTab& t = p.tab();
        // Index 0 is the blank entry, which is the idle state: only the chooser works and the ID
        // box is empty.
        shared::SelectComboIndex(t.cboPlanNames, 0);
        QVERIFY(!t.fraPlan->isEnabled() && t.cboPlanNames->isEnabled() && !t.cmdPlanSave->isEnabled() && !t.cmdPlanDelete->isEnabled());
        QCOMPARE(t.txtPlanID->text(), QString());
        // "<New>" locks the chooser, shows ID "0" and lists the six active contacts unticked;
        // contact 7 is inactive and is not listed.
        p.choose("<New>");
        QVERIFY(t.fraPlan->isEnabled() && !t.cboPlanNames->isEnabled() && t.cmdPlanSave->isEnabled() && !t.cmdPlanDelete->isEnabled());
        QCOMPARE(t.txtPlanID->text(), QStringLiteral("0"));
        QCOMPARE(t.lvDefaultContacts->topLevelItemCount(), 6);
        QCOMPARE(p.ticked(), QStringList());
        // Cancel comes first because the chooser stays disabled while a plan is being edited.
        t.cmdPlanCancel->click();
        p.choose("Sample Term 20");
        QVERIFY(t.cmdPlanDelete->isEnabled() && t.chkPlanDefault->isChecked());
        QCOMPARE(t.txtPlanName->text(), QStringLiteral("Sample Term 20"));
        QCOMPARE(p.ticked(), (QStringList{"Mara Testwood", "Priya Samplesen"}));
        // While a plan is open, leaving the Dynamic Settings page is met with this message.
        QCOMPARE(p.window->UnsavedEditsMessage(admin::tab::kDynamicSettings),
                 std::optional<QString>(QStringLiteral("Please save/delete/cancel the plan you are editing before proceeding.")));
        t.cmdPlanCancel->click();
        QCOMPARE(t.cboPlanNames->currentIndex(), 0);
        // The walk through the states raises no message at all.
        QCOMPARE(p.said(), QStringList());
    }

    // A new default plan with its contacts clears the other defaults; a change rewrites the
    // contacts; names must be given and distinct as the database compares them.
    void saveRules_data() { test::AddEngineRows(); }
    // The name "  Joint Term " is stored trimmed. Ticking the default takes the flag off "Sample
    // Term 20" (1 becomes 0), and the ticked Tomas and June are stored as contacts 4 and 5.
    void saveRules() {
        QFETCH(QString, engine);
        Plans p(engine);
        PlansTab& t = p.tab();
        p.choose("<New>");
        t.txtPlanName->setText(QStringLiteral("  Joint Term "));
        t.chkPlanDefault->setChecked(true);
        p.tick("Tomas Demoulin", true);
        p.tick("June Placeholder", true);
        p.save();
        QCOMPARE(p.said(), QStringList{PlansTab::kSaved});
        QCOMPARE(p.plans(), (QStringList{"Sample Term 20:0", "Sample Universal Life:0", "Joint Term:1"}));
        QCOMPARE(p.contactsOf("Joint Term"), (QStringList{"4", "5"}));
        // After a save the chooser goes back to the blank entry, so the next plan must be chosen
        // again.
        QCOMPARE(t.cboPlanNames->currentIndex(), 0);

        // A rename together with unticking Mara rewrites the contact set from {1, 3} to {3}.
        p.choose("Sample Term 20");
        p.tick("Mara Testwood", false);
        t.txtPlanName->setText(QStringLiteral("Term 20"));
        p.save();
        QCOMPARE(p.said(), QStringList{PlansTab::kSaved});
        QCOMPARE(p.plans(), (QStringList{"Term 20:0", "Sample Universal Life:0", "Joint Term:1"}));
        QCOMPARE(p.contactsOf("Term 20"), QStringList{"3"});

        // Refused names keep the frame open with what was typed and write nothing.
        for (const QString& name : {QStringLiteral("   "), QStringLiteral("joint TERM"), QStringLiteral("<New>")}) {
            p.choose("Sample Universal Life");
            t.txtPlanName->setText(name);
            p.tick("Leo Mockridge", true);
            p.save();
            QCOMPARE(p.said(), QStringList{name.trimmed().isEmpty() ? PlansTab::kNameMissing : PlansTab::kNameTaken.arg(name)});
            QCOMPARE(t.txtPlanName->text(), name);
            QVERIFY(t.cmdPlanSave->isEnabled());
            // Cancel is needed to leave the open frame, because a refused save does not close it.
            t.cmdPlanCancel->click();
        }
        // Leo was ticked on each try, yet "Sample Universal Life" still has no contacts: no
        // refused save wrote anything.
        QCOMPARE(p.plans(), (QStringList{"Term 20:0", "Sample Universal Life:0", "Joint Term:1"}));
        QCOMPARE(p.contactsOf("Sample Universal Life"), QStringList());
    }

    // A failure in the contacts rewrite leaves the plan and its contacts as they were and says
    // nothing was saved; a new plan's failure leaves no plan behind.
    void failedRewriteKeepsEverything_data() { test::AddEngineRows(); }
    // Once inserts into PlanContacts are forced to fail, the plan update that ran before them is
    // undone too. The rename, the new default and the cleared default of "Sample Term 20" all stay
    // as they were.
    void failedRewriteKeepsEverything() {
        QFETCH(QString, engine);
        Plans p(engine);
        PlansTab& t = p.tab();
        test::ForceFailureOn(p.db, "PlanContacts", "INSERT");
        p.choose("Sample Universal Life");
        t.txtPlanName->setText(QStringLiteral("Renamed"));
        t.chkPlanDefault->setChecked(true);
        p.tick("Owen Fairlamb", true);
        p.save();
        QCOMPARE(p.said(), QStringList{"Error in SavePlanContacts"});
        QCOMPARE(p.script.seen().last().title, QStringLiteral("Vantrel Administrative Services"));
        QCOMPARE(p.plans(), (QStringList{"Sample Term 20:1", "Sample Universal Life:0"}));
        QCOMPARE(p.contactsOf("Sample Term 20"), (QStringList{"1", "3"}));
        t.cmdPlanCancel->click();
        // The new plan's insert is undone as well: no "Fresh" row remains, the ID box still reads
        // "0", and no contact row points at PlanID 0.
        p.choose("<New>");
        t.txtPlanName->setText(QStringLiteral("Fresh"));
        p.tick("Owen Fairlamb", true);
        p.save();
        QCOMPARE(p.said(), QStringList{"Error in SavePlanContacts"});
        QCOMPARE(t.txtPlanID->text(), QStringLiteral("0"));
        QCOMPARE(p.plans(), (QStringList{"Sample Term 20:1", "Sample Universal Life:0"}));
        QCOMPARE(p.db.rows.count("PlanContacts", "PlanID = 0"), 0);
    }

    // Deleting the default makes the lowest plan the default and clears the applicants' plan; the
    // last plan stays; the handlers check the rights.
    void deleteRules_data() { test::AddEngineRows(); }
    // Deleting the default "Sample Term 20" moves the flag to "Sample Universal Life", the lowest
    // remaining plan, and not to "Third". The applicant on plan 1 loses its ProductPlan, and the
    // plan's contacts 1 and 3 go, which leaves no PlanContacts rows.
    void deleteRules() {
        QFETCH(QString, engine);
        Plans p(engine);
        PlansTab& t = p.tab();
        p.db.connection().execute("INSERT INTO Plans (PlanName, PlanDefault) VALUES ('Third', 0)");
        t.LoadPlanNames();
        const qint64 caseId = p.db.rows.addCase(QStringLiteral("APP-1"));
        const qint64 applicant = p.db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));  // plan 1
        p.choose("Sample Term 20");
        p.ok();
        t.cmdPlanDelete->click();
        QCOMPARE(p.said(), QStringList{PlansTab::kDeleted});
        QCOMPARE(p.plans(), (QStringList{"Sample Universal Life:1", "Third:0"}));
        QVERIFY(p.db.rows.scalar("SELECT ProductPlan FROM Applicant WHERE ApplicantID = ?", {applicant}).isNull());
        QCOMPARE(p.db.rows.count("PlanContacts"), 0);

        // "Third" is not the default, so deleting it leaves the flag where it is.
        p.choose("Third");
        p.ok();
        t.cmdPlanDelete->click();
        QCOMPARE(p.said(), QStringList{PlansTab::kDeleted});
        QCOMPARE(p.plans(), QStringList{"Sample Universal Life:1"});
        // The last plan is kept and kNotDeleted is shown.
        p.choose("Sample Universal Life");
        p.ok();
        t.cmdPlanDelete->click();
        QCOMPARE(p.said(), QStringList{PlansTab::kNotDeleted});
        QCOMPARE(p.plans(), QStringList{"Sample Universal Life:1"});

        // After setOwnLevel(4) the Save and Delete handlers each give kSettingsRefused, even with
        // the buttons still clickable, and the rename is not stored.
        p.setOwnLevel(4);
        p.choose("Sample Universal Life");
        t.txtPlanName->setText(QStringLiteral("Not mine to name"));
        p.ok(2);
        t.cmdPlanSave->click();
        t.cmdPlanDelete->click();
        QCOMPARE(p.said(), QStringList(2, admin::kSettingsRefused));
        QCOMPARE(p.plans(), QStringList{"Sample Universal Life:1"});
    }

    // The contacts saved here are the ones the main program ticks for a new case of the plan.
    void mainProgramTicksThePlanContacts_data() { test::AddEngineRows(); }
    // Ticks Tomas (4) and Leo (6) on "Sample Universal Life", puts a new applicant on that plan,
    // then loads the case program's contacts tab for that case. The grid rows whose send-to cell
    // is nonzero must be exactly contacts 4 and 6.
    void mainProgramTicksThePlanContacts() {
        QFETCH(QString, engine);
        Plans p(engine);
        p.choose("Sample Universal Life");
        p.tick("Tomas Demoulin", true);
        p.tick("Leo Mockridge", true);
        p.save();
        QCOMPARE(p.said(), QStringList{PlansTab::kSaved});

        const qint64 caseId = p.db.rows.addCase(QStringLiteral("APP-7"));
        const qint64 applicant = p.db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        // The UPDATE has no WHERE clause, so every applicant row gets the plan's ID.
        p.db.connection().execute("UPDATE Applicant SET ProductPlan = (SELECT PlanID FROM Plans WHERE PlanName = 'Sample Universal Life')");
        // CaseMgt is a single shared instance and CurrentUser is global state. Both are set here
        // and reset at the end so that later tests start clean.
        cases::CaseMgt& window = cases::CaseMgt::instance();
        data::CurrentUser() = data::User();
        data::CurrentUser().AccessLevel = 2;
        window.setPlngCaseID(QString::number(caseId));
        window.setMlngApplicantID(applicant);
        cases::ContactsTab& contacts = window.contactsTab();
        contacts.ClearContactsTab();
        contacts.LoadContactsTabDefaults();
        contacts.LoadContactsTab();
        QStringList ticked;
        const grid::GridModel* m = contacts.dtReinsurers->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            if (m->cellValue(row, cases::ContactsTab::kSendToCol).toInt() != 0) {
                ticked << m->cellValue(row, cases::ContactsTab::kReinsContactIDCol).toString();
            }
        }
        // The IDs are sorted because only the set of ticked contacts is checked, not the grid's
        // row order.
        ticked.sort();
        QCOMPARE(ticked, (QStringList{"4", "6"}));
        contacts.ClearContactsTab();
        window.setPlngCaseID(QString());
        window.setMlngApplicantID(0);
        data::CurrentUser() = data::User();
        QCOMPARE(p.said(), QStringList());
    }
};

QTEST_MAIN(TestAdminPlans)
#include "tst_admin_plans.moc"
