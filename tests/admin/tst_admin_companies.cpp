/*
 * Drives the ceding company tab of the real settings window and checks the rows and control states
 * it leaves behind; a scripted prompter answers every message box. The Companies fixture opens
 * only the company and users tabs. It adds helpers that choose a company as a user would, insert
 * rows without going through the tab, read a company row as pipe-joined text, and encode which
 * controls are enabled as a string of digits. Each test runs once per database engine and compares
 * what said() returns, so an unanswered or unexpected box shows up.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "AdminWindow.h"
#include "admin/AdminTab.h"
#include "admin/CedingCompanyTab.h"
#include "admin/UsersTab.h"
#include "admin/frmReassignCompanyContacts.h"
#include "platform/grid/DataGrid.h"
#include "shared/ComboClick.h"

using namespace vantrel;
using admin::CedingCompanyTab;
using admin::frmReassignCompanyContacts;
using Col = frmReassignCompanyContacts::Column;

namespace {

const QString kSample = QStringLiteral("Sample Mutual Life Insurance Company");

struct Companies : test::AdminWindow {
    explicit Companies(const QString& engine)
        : AdminWindow(engine, {admin::MakeTab<CedingCompanyTab>(), admin::MakeTab<admin::UsersTab>()}) {}
    // Looked up through findChild on each call; the window owns the tab.
    CedingCompanyTab& tab() { return *window->findChild<CedingCompanyTab*>(); }
    void choose(const QString& name) {
        const int index = tab().cboCedingCompany->findText(name);
        // qFatal stops the whole run, because a missing company means the sample data is not what
        // every test here assumes.
        if (index < 0) qFatal("no company %s", qPrintable(name));
        shared::SelectComboIndex(tab().cboCedingCompany, index);
    }
    qint64 addCompany(const QString& name) {
        // Written directly with the fixed identity 'X1' and Active 1. insertReturningKey hands
        // back the generated CedingCompanyID.
        const qint64 id = db.connection().insertReturningKey("INSERT INTO CedingCompany (Name, ID, Active) VALUES (?, 'X1', 1)", {name},
                                                             "CedingCompanyID");
        // The row bypassed the tab, so its chooser is refilled. Index -1 then leaves nothing
        // chosen, and the tab stays idle.
        tab().PopulateCedingCompanyCombo();
        shared::SelectComboIndex(tab().cboCedingCompany, -1);
        return id;
    }
    QString company(qint64 id) {
        // The column order fixes the section() indexes used below: 5 is MIBNumber, 6 is ID and 8
        // is Active. For example, "O'Neil Life||Ames|IA|||ONEIL01||1" has Active 1 in section 8.
        return row("SELECT Name, Address1, City, State, Zipcode, MIBNumber, ID, ReportEmailAddress, Active FROM CedingCompany "
                   "WHERE CedingCompanyID = ?",
                   {id});
    }
    QStringList usersCompanies() {
        QStringList names;
        const QComboBox* combo = window->findChild<admin::UsersTab*>()->cboCedingDefault;
        for (int i = 0; i < combo->count(); ++i) names << combo->itemText(i);
        return names;
    }
    // chooser New frame name state Delete Cancel Save
    QString enabledStates() {
        CedingCompanyTab& t = tab();
        QString flags;
        // One digit per control, in this order. isEnabledTo(window) checks the control's own state
        // and its ancestors up to the window, so the window itself need not be shown.
        for (const QWidget* w : std::initializer_list<const QWidget*>{t.cboCedingCompany, t.cmdCedingCoClear, t.fraCompany, t.txtName,
                                                                      t.cboCedingCoState, t.cmdDelete, t.cmdCancel, t.cmdSave}) {
            flags += w->isEnabledTo(window.get()) ? u'1' : u'0';
        }
        return flags;
    }
};

}  // namespace

class TestAdminCompanies : public QObject {
    Q_OBJECT

private slots:
    // Idle, Editing and Adding; an empty name disables Save.
    void states_data() { test::AddEngineRows(); }
    void states() {
        QFETCH(QString, engine);
        Companies c(engine);
        QVERIFY(c.started);
        CedingCompanyTab& t = c.tab();
        // Idle: only the chooser and New can be used.
        QCOMPARE(c.enabledStates(), QStringLiteral("11000000"));
        c.choose(kSample);
        // Editing: the chooser and New close, and the frame, name, state, Delete, Cancel and Save
        // open.
        QCOMPARE(c.enabledStates(), QStringLiteral("00111111"));
        QCOMPARE(t.txtIdentity->text(), QStringLiteral("SAMPLEMUTUAL01"));
        QCOMPARE(t.cboCedingCoState->currentText(), QStringLiteral("Iowa"));
        QCOMPARE(t.txtIdentity->toolTip(), QStringLiteral("* Recommend Coordination with Orvello."));
        // Save follows the name box: it is disabled when the name is empty and enabled again by a
        // single letter.
        t.txtName->clear();
        QVERIFY(!t.cmdSave->isEnabled());
        t.txtName->setText(QStringLiteral("S"));
        QVERIFY(t.cmdSave->isEnabled());
        t.cmdCancel->click();
        QCOMPARE(c.enabledStates(), QStringLiteral("11000000"));
        QCOMPARE(t.txtName->text(), QString());
        QCOMPARE(t.cboCedingCoState->currentIndex(), -1);
        t.cmdCedingCoClear->click();
        // Adding looks like editing except for the sixth digit: Delete stays disabled for a
        // company not yet saved.
        QCOMPARE(c.enabledStates(), QStringLiteral("00111011"));
        QCOMPARE(c.said(), QStringList());
    }

    // Adding and changing write the row; the users tab's list follows; the two checks of a save.
    void addChangeAndChecks_data() { test::AddEngineRows(); }
    void addChangeAndChecks() {
        QFETCH(QString, engine);
        Companies c(engine);
        CedingCompanyTab& t = c.tab();
        t.cmdCedingCoClear->click();
        // Spaces are typed around the name and before the city. The row read back at the next
        // compare shows both trimmed.
        t.txtName->setText(QStringLiteral("  O'Neil Life "));
        t.txtCity->setText(QStringLiteral(" Ames"));
        t.txtIdentity->setText(QStringLiteral("ONEIL01"));
        t.cboCedingCoState->setCurrentIndex(t.cboCedingCoState->findText(QStringLiteral("Iowa")));
        // The OK is queued before the click that raises the box. Otherwise said() puts "(script
        // out of step)" first.
        c.ok();
        t.cmdSave->click();
        QCOMPARE(c.said(), QStringList{"The ceding company 'O'Neil Life' has been saved."});
        const qint64 id = c.db.rows.scalar("SELECT CedingCompanyID FROM CedingCompany WHERE Name = ?", {"O'Neil Life"}).toLongLong();
        // The state is stored as the code IA while the combo shows Iowa. Empty boxes are written
        // as empty text, not null: there are no "null" cells here, unlike the untouched row in
        // rightsCheckedInTheHandlers.
        QCOMPARE(c.company(id), QStringLiteral("O'Neil Life||Ames|IA|||ONEIL01||1"));
        // The users tab's default-company list already holds the new company, with no reload by
        // the test.
        QCOMPARE(c.usersCompanies(), (QStringList{"O'Neil Life", kSample}));
        QCOMPARE(c.enabledStates(), QStringLiteral("11000000"));

        c.choose(QStringLiteral("O'Neil Life"));
        t.txtCedingCoMIB->setText(QStringLiteral("123"));
        c.ok();
        t.cmdSave->click();
        QCOMPARE(c.said(), QStringList{"The ceding company 'O'Neil Life' has been saved."});
        // Sections 5 to 8 are MIBNumber, ID, ReportEmailAddress and Active. The changed MIB number
        // was written and nothing else moved.
        QCOMPARE(c.company(id).section(u'|', 5, 8), QStringLiteral("123|ONEIL01||1"));
        // Two rows, the sample and O'Neil Life, so the second save updated the row instead of
        // adding one.
        QCOMPARE(c.db.rows.count("CedingCompany"), 2);

        // A name but no identity keeps the frame open with the values.
        c.choose(QStringLiteral("O'Neil Life"));
        t.txtIdentity->clear();
        c.ok();
        t.cmdSave->click();
        QCOMPARE(c.said(), QStringList{CedingCompanyTab::kIdentityMissing});
        QCOMPARE(t.txtCity->text(), QStringLiteral("Ames"));
        QVERIFY(t.fraCompany->isEnabled());
        // No name: the message, and the tab goes back to idle without saving.
        t.cmdCancel->click();
        // New with only a city: the save is refused for the missing name.
        t.cmdCedingCoClear->click();
        t.txtCity->setText(QStringLiteral("Lost"));
        c.ok();
        t.cmdSave->click();
        QCOMPARE(c.said(), QStringList{CedingCompanyTab::kNameMissing});
        QCOMPARE(c.enabledStates(), QStringLiteral("11000000"));
        QCOMPARE(c.db.rows.count("CedingCompany"), 2);
        // The identity is still ONEIL01, so the cleared identity box from the refused save before
        // was never written.
        QCOMPARE(c.company(id).section(u'|', 6, 6), QStringLiteral("ONEIL01"));
    }

    // Delete: the only company stays; one without contacts is deactivated; a failed query decides
    // nothing; one with contacts, even inactive ones, opens the reassignment.
    void deleteRules_data() { test::AddEngineRows(); }
    void deleteRules() {
        QFETCH(QString, engine);
        Companies c(engine);
        CedingCompanyTab& t = c.tab();
        c.choose(kSample);
        c.ok();
        // The sample is the only company at this point, so Delete refuses with kOnlyCompany.
        t.cmdDelete->click();
        QCOMPARE(c.said(), QStringList{CedingCompanyTab::kOnlyCompany});

        const qint64 spare = c.addCompany(QStringLiteral("Spare Life"));
        // With the contact table renamed, the tab's contact lookup fails. The table is renamed
        // back straight after the click so the later queries find it.
        c.db.connection().execute("ALTER TABLE CedingContact RENAME TO CedingContactAway");
        c.choose(QStringLiteral("Spare Life"));
        c.ok();
        t.cmdDelete->click();
        c.db.connection().execute("ALTER TABLE CedingContactAway RENAME TO CedingContact");
        // Only the count is checked, because the error text depends on the engine. Active is still
        // 1: a failed lookup neither deletes nor deactivates.
        QCOMPARE(c.said().size(), 1);
        QCOMPARE(c.company(spare).section(u'|', 8, 8), QStringLiteral("1"));

        c.choose(QStringLiteral("Spare Life"));
        c.ok();
        // Spare Life has no contacts. Delete sets Active to 0 and keeps the row, and the company
        // leaves both the chooser and the users tab's list.
        t.cmdDelete->click();
        QCOMPARE(c.said(), QStringList{CedingCompanyTab::kDeleted});
        QCOMPARE(c.company(spare).section(u'|', 8, 8), QStringLiteral("0"));
        QCOMPARE(t.cboCedingCompany->findText(QStringLiteral("Spare Life")), -1);
        QCOMPARE(c.usersCompanies(), QStringList{kSample});

        const qint64 other = c.addCompany(QStringLiteral("Other Life"));
        // The sample administrator is made inactive and given Other Life as default company. An
        // inactive contact still blocks a plain delete.
        c.db.connection().execute("UPDATE CedingContact SET Active = 0, DefaultCedingCompanyID = ? WHERE Username = 'sample.admin'", {other});
        QString opened;
        // Called for each dialog the tab opens; any other dialog gets 0. It records the title and
        // the grid's row count, then leaves through cmdExit without saving.
        c.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<frmReassignCompanyContacts*>(d);
            if (!dialog) return 0;
            opened = dialog->windowTitle() + u':' + QString::number(dialog->dtbReAssign->model()->rowCount());
            dialog->cmdExit->click();
            return dialog->result();
        });
        c.choose(QStringLiteral("Other Life"));
        t.cmdDelete->click();
        // One row: the inactive contact.
        QCOMPARE(opened, QStringLiteral("Reassign Contacts to new a Company:1"));
        // Leaving the reassignment without saving keeps Other Life active and returns the tab to
        // idle.
        QCOMPARE(c.company(other).section(u'|', 8, 8), QStringLiteral("1"));
        QCOMPARE(c.enabledStates(), QStringLiteral("11000000"));
        // The reassignment is a dialog, not a message box, so no messages were shown.
        QCOMPARE(c.said(), QStringList());
    }

    // Only an administrator writes: the handlers check.
    void rightsCheckedInTheHandlers_data() { test::AddEngineRows(); }
    void rightsCheckedInTheHandlers() {
        QFETCH(QString, engine);
        Companies c(engine);
        const qint64 spare = c.addCompany(QStringLiteral("Spare Life"));
        c.choose(QStringLiteral("Spare Life"));
        // The level is lowered after the company was chosen, so Save and Delete are still enabled.
        // Only the handlers' own checks can refuse.
        c.setOwnLevel(3);
        c.tab().txtCity->setText(QStringLiteral("Changed"));
        // Two boxes, one for each click.
        c.ok(2);
        c.tab().cmdSave->click();
        c.tab().cmdDelete->click();
        QCOMPARE(c.said(), QStringList(2, admin::kSettingsRefused));
        // The row as addCompany wrote it, City still null, so neither handler wrote anything.
        QCOMPARE(c.company(spare), QStringLiteral("Spare Life|null|null|null|null|null|X1|null|1"));
    }

    // The contacts of a company being deleted, moved to other companies with their cases of that
    // company, then the company deleted; a failure in row 2 moves nothing; an empty grid deletes nothing.
    void reassignment_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        // Each engine is paired with each of the three kinds, giving one row per pair.
        for (const QString& engine : test::Engines()) {
            for (const char* kind : {"moved", "row 2 fails", "no rows"}) test::EngineRow(engine, kind) << QString::fromLatin1(kind);
        }
    }
    void reassignment() {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        Companies c(engine);
        auto& db = c.db.connection();
        const qint64 gone = c.addCompany(QStringLiteral("Going Life"));
        const qint64 north = c.addCompany(QStringLiteral("North Life"));
        // The key the tests take for the sample company.
        const qint64 sample = 1;
        const auto contact = [&](const char* type, const char* first, int active, qint64 company) {
            return db.insertReturningKey("INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Active) "
                                         "VALUES (?, ?, ?, 'Mover', ?)",
                                         {company, QString::fromLatin1(type), QString::fromLatin1(first), active}, "CedingContactID");
        };
        // In "no rows" the three contacts belong to North Life, so Going Life has none to
        // reassign.
        const qint64 admin = contact("Administrator", "Ann", 1, kind == "no rows" ? north : gone);
        const qint64 writer = contact("Underwriter", "Ben", 0, kind == "no rows" ? north : gone);
        const qint64 odd = contact("Clerk", "Cy", 1, kind == "no rows" ? north : gone);
        QList<qint64> cases;
        // Three cases: two of Going Life and one of the sample company. All three name Ann as
        // administrator contact and Ben as underwriter.
        for (const qint64 company : {gone, gone, sample}) {
            cases << c.db.rows.addCase(QStringLiteral("APP-%1").arg(cases.size()));
            db.execute("UPDATE CedingCase SET CedingCompanyID = ?, CedingAdminContactID = ?, CedingUWContactID = ? WHERE CaseID = ?",
                       {company, admin, writer, cases.last()});
        }
        // Ben's update fails, which is the second row of the grid.
        if (kind == "row 2 fails") test::FailUpdateOfRow(c.db, "CedingContact", "CedingContactID", writer);

        frmReassignCompanyContacts dialog(c.window->CurrentUser(), c.window.get());
        dialog.txtCompanyID->setText(QString::number(gone));
        // The ID alone leaves the grid empty; setting the name is what fills it.
        QCOMPARE(dialog.dtbReAssign->model()->rowCount(), 0);
        dialog.txtCompanyName->setText(QStringLiteral("Going Life"));
        const grid::GridModel* m = dialog.dtbReAssign->model();
        QStringList others;
        for (int i = 0; i < dialog.lstCompanies->count(); ++i) others << dialog.lstCompanies->item(i)->text();
        if (kind == "no rows") {
            QCOMPARE(m->rowCount(), 0);
            c.ok();
            dialog.cmdSave->click();
            QCOMPARE(c.said(), QStringList{frmReassignCompanyContacts::kNothingDone});
            QCOMPARE(c.company(gone).section(u'|', 8, 8), QStringLiteral("1"));
            return;
        }
        // The other companies are offered as targets; the one being deleted is not among them.
        QCOMPARE(others, (QStringList{"North Life", kSample}));
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < m->columnCount(); ++col) cells << m->cellValue(r, col).toString();
            rows << cells.join(u'|');
        }
        const QString g = QString::number(gone);
        // Cells in column order: company name, company ID, contact name, contact type,
        // reassigned-to name, reassigned-to ID and contact ID. The two reassigned cells stay empty
        // until a target is chosen. Ben is listed although inactive.
        QCOMPARE(rows, (QStringList{"Going Life|" + g + "|Ann Mover|Administrator|||" + QString::number(admin),
                                    "Going Life|" + g + "|Ben Mover|Underwriter|||" + QString::number(writer),
                                    "Going Life|" + g + "|Cy Mover|Clerk|||" + QString::number(odd)}));
        for (int col : {Col::kCompanyID, Col::kReAssignedID, Col::kContactID}) QVERIFY(m->isColumnHidden(col));
        QCOMPARE(m->columnTitle(Col::kReAssignedTo), QStringLiteral("ReAssigned To"));

        // No row selected: a double-click changes nothing; then two rows to North, one still open.
        dialog.lstCompanies_DblClick(0);
        QCOMPARE(m->cellValue(0, Col::kReAssignedTo).toString(), QString());
        // Rows 0 and 1 are given list entry 0, North Life.
        dialog.dtbReAssign->setRowSelected(0, true);
        dialog.dtbReAssign->setRowSelected(1, true);
        dialog.lstCompanies_DblClick(0);
        c.ok();
        // Row 2 has no target, so Save refuses with kUnassigned and nothing is written.
        dialog.cmdSave->click();
        QCOMPARE(c.said(), QStringList{frmReassignCompanyContacts::kUnassigned});
        QCOMPARE(c.column("SELECT DefaultCedingCompanyID FROM CedingContact WHERE LastName = 'Mover' ORDER BY CedingContactID"),
                 QStringList(3, g));

        dialog.dtbReAssign->setRowSelected(0, false);
        dialog.dtbReAssign->setRowSelected(1, false);
        dialog.dtbReAssign->setRowSelected(2, true);
        // List entry 1 is the sample company; its key lands in the row's hidden ReAssignedID cell.
        dialog.lstCompanies_DblClick(1);
        QCOMPARE(m->cellValue(2, Col::kReAssignedID).toLongLong(), sample);
        // When row 2 fails there are two boxes, the engine error and kNothingDone; a success shows
        // only kDone.
        c.ok(kind == "row 2 fails" ? 2 : 1);
        dialog.cmdSave->click();
        const QStringList said = c.said();
        const QStringList holders =
            c.column("SELECT DefaultCedingCompanyID FROM CedingContact WHERE LastName = 'Mover' ORDER BY CedingContactID");
        const QStringList caseCompanies = c.column("SELECT CedingCompanyID FROM CedingCase ORDER BY CaseID");
        const QString n = QString::number(north);
        const QString s = QString::number(sample);
        // The failure rolls the whole change back: all three contacts still belong to Going Life,
        // no case moved, and Going Life is still active.
        if (kind == "row 2 fails") {
            QCOMPARE(said.size(), 2);
            QVERIFY2(said.first().startsWith("Error updating Ceding contacts.  Error Number "), qPrintable(said.first()));
            QCOMPARE(said.last(), frmReassignCompanyContacts::kNothingDone);
            QCOMPARE(holders, QStringList(3, g));
            QCOMPARE(caseCompanies, (QStringList{g, g, s}));
            QCOMPARE(c.company(gone).section(u'|', 8, 8), QStringLiteral("1"));
        } else {
            QCOMPARE(said, QStringList{frmReassignCompanyContacts::kDone});
            // Ann and Ben went to North Life and Cy to the sample company.
            QCOMPARE(holders, (QStringList{n, n, s}));
            // The administrator's two cases of the company move; the third, of another company, stays.
            QCOMPARE(caseCompanies, (QStringList{n, n, s}));
            // Once everything is moved, Going Life is deactivated, not deleted.
            QCOMPARE(c.company(gone).section(u'|', 8, 8), QStringLiteral("0"));
        }
    }
};

QTEST_MAIN(TestAdminCompanies)
#include "tst_admin_companies.moc"
