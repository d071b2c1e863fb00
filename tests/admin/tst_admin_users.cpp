/*
 * Tests the Users tab of the administration window against each database engine, using the Users
 * fixture. The fixture opens a window holding the ceding-company and users tabs, types into the
 * tab's widgets, clicks its buttons and reads contact rows back as '|'-joined strings. Each slot
 * builds a fresh fixture, acts, then compares what said() reports as shown against the rows
 * stored. Answers for message boxes are queued with ok() before the click that raises them, and
 * custom dialogs are driven from script.onDialog callbacks. Rows inserted straight into the
 * database reach the chooser only after LoadAccessLevel() reloads it.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <atomic>
#include <thread>

#include "AdminWindow.h"
#include "admin/CedingCompanyTab.h"
#include "admin/UsersTab.h"
#include "admin/clsVantrelUser.h"
#include "admin/frmReassign.h"
#include "platform/grid/DataGrid.h"
#include "shared/ComboClick.h"
#include "shared/Password.h"
#include "shared/SignIn.h"
#include "shared/frmLogin.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"

using namespace vantrel;
using admin::UsersTab;
using Col = admin::frmReassign::Column;

namespace {

// Chooser entries read "Last, First". These two are the delivered sample contacts the slots pick
// by text.
const QString kUna = QStringLiteral("Writerton, Una");  // sample.underwriter, level 3
const QString kAdam = QStringLiteral("Casewell, Adam");  // sample.admin, level 2

// Fixture for one engine. The window's tab list puts the ceding-company tab before the users tab,
// and tab() finds the users tab among the window's children.
struct Users : test::AdminWindow {
    explicit Users(const QString& engine)
        : AdminWindow(engine, {admin::MakeTab<admin::CedingCompanyTab>(), admin::MakeTab<UsersTab>()}) {}
    // Dereferences the first UsersTab child found, so the window must have been built with one.
    UsersTab& tab() { return *window->findChild<UsersTab*>(); }
    void choose(const QString& entry) {
        // findText matches the entry exactly, so a name must be given in its "Last, First" form.
        const int index = tab().cmbCedingContact->findText(entry);
        // Stops the whole run rather than selecting index -1, which would silently test an empty
        // choice.
        if (index < 0) qFatal("no contact %s", qPrintable(entry));
        shared::SelectComboIndex(tab().cmbCedingContact, index);
    }
    // A new contact's fields as a user types them.
    void fillNew(const QString& userName, const QString& first, int levelIndex, bool administrator = false) {
        // Clear starts a new contact; the edit state it gives is checked elsewhere as
        // "001111111011".
        tab().cmdClearUsername->click();
        tab().txtLevelUsername->setText(userName);
        tab().txtCedingFirstName->setText(first);
        tab().txtCedingLastName->setText(QStringLiteral("O'Hara"));
        tab().txtCedingEmail->setText(QStringLiteral("dana@example.test"));
        tab().cmbAccessLevel->setCurrentIndex(levelIndex);
        (administrator ? tab().optAdmin : tab().optUW)->setChecked(true);
        // Index 0 is the company whose id the saved rows show as 1.
        tab().cboCedingDefault->setCurrentIndex(0);
    }
    // The answers are queued before the click because the boxes come up while the click runs.
    // boxes is the count the save is expected to raise.
    void save(int boxes = 1) {
        ok(boxes);
        tab().cmdSaveAccessLevel->click();
    }
    qint64 idOf(const QString& userName) {
        // MIN picks the lowest id when several rows share a name. The '=' follows the database's
        // own comparison, and a missing name gives null, which reads as 0.
        return db.rows.scalar("SELECT MIN(CedingContactID) FROM CedingContact WHERE Username = ?", {userName}).toLongLong();
    }
    // The columns come back '|'-joined in this order, so section 3 is Username, 4 AccessLevel and
    // 5 Active. For example, "Underwriter|Una|Writerton|sample.underwriter|3|1|1".
    QString contact(qint64 id) {
        return row("SELECT UserType, FirstName, LastName, Username, AccessLevel, Active, DefaultCedingCompanyID FROM CedingContact "
                   "WHERE CedingContactID = ?",
                   {id});
    }
    // Adds an active level-3 underwriter of company 1 straight into the table, with the lowered
    // first name as user name ("Vic" gives "vic"). The chooser does not list it until
    // LoadAccessLevel runs.
    qint64 addUnderwriter(const QString& first, const QString& last) {
        return db.connection().insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Username, AccessLevel, Active) "
            "VALUES (1, 'Underwriter', ?, ?, 'u@example.test', ?, 3, 1)",
            {first, last, first.toLower()}, "CedingContactID");
    }
    // Which of the tab's controls are enabled, in a fixed order.
    QString enabledStates() {
        UsersTab& t = tab();
        QString flags;
        for (const QWidget* w : std::initializer_list<const QWidget*>{
                 t.cmbCedingContact, t.cmdClearUsername, t.fraCedingContact, t.cboCedingDefault, t.txtLevelUsername,
                 t.txtUserPassword, t.txtCedingFirstName, t.cmbAccessLevel, t.optAdmin, t.cmdDeleteUser, t.cmdCancelUser,
                 t.cmdSaveAccessLevel}) {
            // isEnabledTo the window ignores whether the window itself is shown or enabled, so the
            // flags are the same before and after show().
            flags += w->isEnabledTo(window.get()) ? u'1' : u'0';
        }
        return flags;
    }
};

// Every text a widget of the window holds.
QStringList allTexts(const QWidget& window) {
    QStringList texts;
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) texts << box->text() << box->placeholderText();
    for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    for (const QComboBox* combo : window.findChildren<QComboBox*>()) {
        for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i) << combo->itemData(i).toString();
    }
    return texts;
}

// Builds a prompter script for the sign-in dialog. Any other dialog object is left alone with a 0
// result, and the login dialog is filled, confirmed with OK and reports its own result.
prompt::ScriptedPrompter::DialogScript login(const QString& name, const QString& password) {
    return [=](QObject* d) {
        auto* dialog = qobject_cast<shared::frmLogin*>(d);
        if (!dialog) return 0;
        dialog->txtUserName->setText(name);
        dialog->txtPassword->setText(password);
        dialog->cmdOK->click();
        return dialog->result();
    };
}

}  // namespace

// Every slot with a _data twin runs once per engine row and reads the engine with QFETCH.
class TestAdminUsers : public QObject {
    Q_OBJECT

private slots:
    // The three states, the access levels and their fixed descriptions.
    void statesAndDescriptions_data() { test::AddEngineRows(); }
    // Checks the fixed texts, then walks the view, edit, view and new states through the enabled
    // flags.
    void statesAndDescriptions() {
        QFETCH(QString, engine);
        Users u(engine);
        QVERIFY(u.started);
        UsersTab& t = u.tab();
        QCOMPARE(t.lblLevelDescr->text(), QStringLiteral("Access Levels:  "));
        QCOMPARE(t.lblAdminLevel->text(),
                 QStringLiteral("1--Administrator--User can add or modify facultative cases, enter reinsurer responses, add, change, "
                                "or delete reinsurer or ceding companies and contacts.  The user can also preview and print reports "
                                "and enter the information for the delivery methods via the Administrative Services button."));
        QCOMPARE(t.Label8->text(), QStringLiteral("2--Case Administrator--User can add, modify and review all the information "
                                                  "concerning any case that is in the system.  They may send any case queued by "
                                                  "any user, but may only send one case at a time."));
        QCOMPARE(t.lblReviewer->text(), QStringLiteral("3--Case Manager--User can add, modify and review all the information "
                                                       "concerning any case that is in the system.  The user can only send cases "
                                                       "where they are the administrator."));
        QCOMPARE(t.lblReporter->text(), QStringLiteral("4--Reporter--User can review all the information concerning any case "
                                                       "that is in the system.  The user can also preview and print reports."));
        QCOMPARE(t.cmbAccessLevel->count(), 4);
        QCOMPARE(t.cmbAccessLevel->itemText(3), QStringLiteral("4 - Reporter"));
        // Both password boxes must mask their input.
        for (QLineEdit* secret : {t.txtUserPassword, t.txtUserPasswordConfirm}) QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QStringList entries;
        for (int i = 0; i < t.cmbCedingContact->count(); ++i) entries << t.cmbCedingContact->itemText(i);
        // By last name: the delivered administrator's is "Administrator".
        QCOMPARE(entries, (QStringList{QStringLiteral("Administrator, ") + os::LogonUserName(), kAdam, kUna}));

        //                 chooser New frame company user pw first level role Delete Cancel Save
        QCOMPARE(u.enabledStates(), QStringLiteral("110000000000"));  // view
        // Picking Una puts the tab in edit: the chooser and New turn off and every field, Delete,
        // Cancel and Save turn on.
        u.choose(kUna);
        QCOMPARE(u.enabledStates(), QStringLiteral("001111111111"));  // edit
        QCOMPARE(t.txtLevelUsername->text(), QStringLiteral("sample.underwriter"));
        QVERIFY(t.optUW->isChecked());
        // Una's stored level 3 shows as combo index 2.
        QCOMPARE(t.cmbAccessLevel->currentIndex(), 2);
        QCOMPARE(t.cboCedingDefault->currentText(), QStringLiteral("Sample Mutual Life Insurance Company"));
        // Cancel returns to view and empties the fields.
        t.cmdCancelUser->click();
        QCOMPARE(u.enabledStates(), QStringLiteral("110000000000"));
        QCOMPARE(t.txtLevelUsername->text(), QString());
        t.cmdClearUsername->click();
        QCOMPARE(u.enabledStates(), QStringLiteral("001111111011"));  // new: no Delete
        // While a new contact is open, the window names the Users tab's unsaved edit when asked.
        QCOMPARE(u.window->UnsavedEditsMessage(admin::tab::kUsers),
                 std::optional<QString>(QStringLiteral("Please save/delete/cancel the Vantrel user you are editing before proceeding.")));
        // No box was raised anywhere in this walk.
        QCOMPARE(u.said(), QStringList());
    }

    // A contact chosen by the arrows of the chooser, which then stands disabled, gives the focus to
    // the contact's own fields, the next in the reading order, not to Close.
    void choosingByKeyMovesToTheContact() {
        // Runs on SQLite only; focus needs a real, active window.
        Users u(QStringLiteral("sqlite"));
        QVERIFY(u.started);
        UsersTab& t = u.tab();
        u.window->show();
        u.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(u.window.get()));
        // Brings up the stack page that holds the chooser, since a hidden widget cannot take
        // focus.
        for (int i = 0; i < u.window->sstAdmin->count(); ++i) {
            if (u.window->sstAdmin->widget(i)->isAncestorOf(t.cmbCedingContact)) u.window->sstAdmin->setCurrentIndex(i);
        }
        QTRY_VERIFY(t.cmbCedingContact->isVisible());
        t.cmbCedingContact->setFocus();
        QTRY_VERIFY(t.cmbCedingContact->hasFocus());
        // Down selects the next entry, which switches to edit and disables the chooser that holds
        // the focus.
        QTest::keyClick(t.cmbCedingContact, Qt::Key_Down);
        // Cancel being enabled shows the edit state was entered.
        QVERIFY(t.cmdCancelUser->isEnabled());
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(focused && t.fraCedingContact->isAncestorOf(focused),
                 qPrintable(focused ? focused->objectName() : QStringLiteral("nothing")));
    }

    // A password set here signs the user in to both programs; the tab never holds the hash, and
    // empty boxes keep it.
    void passwordSetHereSignsIn_data() { test::AddEngineRows(); }
    void passwordSetHereSignsIn() {
        QFETCH(QString, engine);
        // The blank in the password and the apostrophe in the name test that both pass through the
        // save and the sign-in unchanged.
        const QString secret = QStringLiteral("S3cret pass");
        const QString name = QStringLiteral("dana.o'hara");
        {
            Users u(engine);
            u.fillNew(name, QStringLiteral("Dana"), 0, true);
            u.tab().txtUserPassword->setText(secret);
            u.tab().txtUserPasswordConfirm->setText(secret);
            // Administrator with combo index 0, so the row stores level 1.
            u.save();
            QCOMPARE(u.said(), QStringList{"The Administrator: Dana O'Hara has been saved."});
            const qint64 id = u.idOf(name);
            QCOMPARE(u.contact(id), QStringLiteral("Administrator|Dana|O'Hara|dana.o'hara|1|1|1"));
            const QString hash = u.db.rows.scalar("SELECT PasswordHash FROM CedingContact WHERE CedingContactID = ?", {id}).toString();
            // "$argon2id$" opens the encoded Argon2id hash string.
            QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
            // A wrong password must find no one.
            QVERIFY(!shared::FindUserWithPassword(u.db.connection(), name, QStringLiteral("wrong")));
            const std::optional<shared::SignInUser> signedIn = shared::FindUserWithPassword(u.db.connection(), name, secret);
            QVERIFY(signedIn);
            QCOMPARE(signedIn->AccessLevel, std::optional<int>(1));

            // Shown again and saved with empty boxes: the hash stays; no widget and no prompt held it.
            u.choose(QStringLiteral("O'Hara, Dana"));
            // No widget text, placeholder or combo data may carry the hash, the password or any
            // Argon2 string after the contact is shown again.
            for (const QString& text : allTexts(*u.window)) QVERIFY(!text.contains(hash) && !text.contains(secret) && !text.contains("$argon2"));
            QCOMPARE(u.tab().txtUserPassword->text(), QString());
            // One real change so the save has something to write, while both password boxes stay
            // empty.
            u.tab().txtCedingPhone->setText(QStringLiteral("555-0199"));
            u.save();
            QCOMPARE(u.said(), QStringList{"The Administrator: Dana O'Hara has been saved."});
            QCOMPARE(u.db.rows.scalar("SELECT PasswordHash FROM CedingContact WHERE CedingContactID = ?", {id}).toString(), hash);
            // No prompt seen during the whole run held the password or the hash.
            for (const prompt::Prompt& p : u.script.seen()) QVERIFY(!p.text.contains(secret) && !p.text.contains(hash));

            // The administration program's own sign-in, by the typed name and this password.
            u.db.connection().execute("UPDATE ConfigInfo SET LongValue = 1 WHERE ConfigKey = 'LoginScreenEnabled'");
            u.script.onDialog(login(name, secret));
            // An empty tab list suffices, since only the sign-in at Form_Load is under test.
            admin::frmAdminSettings again(QVector<admin::TabFactory>{});
            // The quoted /u argument supplies the user name, apostrophe included.
            again.setCommandLine(QStringLiteral("/u \"dana.o'hara\""));
            again.Form_Load();
            // A failed sign-in would ask the window to quit.
            QVERIFY(!again.quitRequested());
            QCOMPARE(again.CurrentUser().UserName(), name);
            QCOMPARE(again.CurrentUser().AccessLevel(), 1);
            QCOMPARE(u.said(), QStringList());
        }
    }

    // Two texts that differ: the message, both boxes emptied, nothing written, the user goes on editing.
    void passwordsThatDiffer_data() { test::AddEngineRows(); }
    void passwordsThatDiffer() {
        QFETCH(QString, engine);
        Users u(engine);
        // The row is read before the edit so it can be compared unchanged afterwards.
        const qint64 una = u.idOf("sample.underwriter");
        const QString before = u.contact(una);
        u.choose(kUna);
        u.tab().txtCedingFirstName->setText(QStringLiteral("Ulla"));
        u.tab().txtUserPassword->setText(QStringLiteral("first-try"));
        // Only the case of the last letter differs, so the comparison must be case-sensitive to
        // refuse it.
        u.tab().txtUserPasswordConfirm->setText(QStringLiteral("first-trY"));
        u.save();
        QCOMPARE(u.said(), QStringList{UsersTab::kPasswordsDiffer});
        QCOMPARE(u.tab().txtUserPassword->text(), QString());
        QCOMPARE(u.tab().txtUserPasswordConfirm->text(), QString());
        QCOMPARE(u.tab().txtCedingFirstName->text(), QStringLiteral("Ulla"));
        // Save stays enabled: the tab remains in edit with the typed first name kept.
        QVERIFY(u.tab().cmdSaveAccessLevel->isEnabled());
        QCOMPARE(u.contact(una), before);
        // Una never had a hash, and the refused save gave her none.
        QVERIFY(u.db.rows.scalar("SELECT PasswordHash FROM CedingContact WHERE CedingContactID = ?", {una}).isNull());
    }

    // User names compared as the database compares them: no two active users share one; a deleted
    // contact's name brings it back; a name of blanks names no one. A refused save writes no level.
    void userNames_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("kind");
        for (const QString& engine : test::Engines()) {
            for (const char* kind : {"new under an active name", "new under a deleted name", "existing renamed to another's",
                                     "name of blanks"}) {
                test::EngineRow(engine, kind) << QString::fromLatin1(kind);
            }
        }
    }
    void userNames() {
        QFETCH(QString, engine);
        QFETCH(QString, kind);
        Users u(engine);
        const qint64 adam = u.idOf("sample.admin");
        const qint64 una = u.idOf("sample.underwriter");
        // Number of rows before the save, to show a refused save adds none and a revived name
        // reuses its row.
        const int contacts = u.db.rows.count("CedingContact");
        if (kind == "new under an active name") {
            // Upper case against the stored "sample.admin": refused, so the uniqueness check
            // ignores case on both engines.
            u.fillNew(QStringLiteral("SAMPLE.ADMIN"), QStringLiteral("Dana"), 3);
            u.save();
            // The message quotes the name as typed.
            QCOMPARE(u.said(), QStringList{UsersTab::kUserNameTaken.arg("SAMPLE.ADMIN")});
            QCOMPARE(u.contact(adam), QStringLiteral("Administrator|Adam|Casewell|sample.admin|2|1|1"));
            QCOMPARE(u.db.rows.count("CedingContact"), contacts);
        } else if (kind == "new under a deleted name") {
            // Deactivates Una, freeing her name for reuse.
            u.db.connection().execute("UPDATE CedingContact SET Active = 0 WHERE CedingContactID = ?", {una});
            u.fillNew(QStringLiteral("Sample.Underwriter"), QStringLiteral("Ulla"), 3, true);
            u.save();
            QCOMPARE(u.said(), QStringList{"The Administrator: Ulla O'Hara has been saved."});
            // The save revives Una's row rather than inserting one. It stores the name as typed
            // and index 3 as level 4.
            QCOMPARE(u.contact(una), QStringLiteral("Administrator|Ulla|O'Hara|Sample.Underwriter|4|1|1"));
            QCOMPARE(u.db.rows.count("CedingContact"), contacts);
        } else if (kind == "existing renamed to another's") {
            u.choose(kUna);
            // The trailing blank is dropped before the check: the message quotes "sample.admin"
            // without it.
            u.tab().txtLevelUsername->setText(QStringLiteral("sample.admin "));
            // Index 0 would make Una level 1. The refused save must leave her at level 3.
            u.tab().cmbAccessLevel->setCurrentIndex(0);
            u.save();
            QCOMPARE(u.said(), QStringList{UsersTab::kUserNameTaken.arg("sample.admin")});
            QCOMPARE(u.contact(una), QStringLiteral("Underwriter|Una|Writerton|sample.underwriter|3|1|1"));
            QCOMPARE(u.contact(adam), QStringLiteral("Administrator|Adam|Casewell|sample.admin|2|1|1"));
        } else {
            // Blanks count as no name, so the save reports the missing name and level.
            u.fillNew(QStringLiteral("   "), QStringLiteral("Dana"), 3);
            u.save();
            QCOMPARE(u.said(), QStringList{UsersTab::kNameAndLevelMissing});
            QCOMPARE(u.db.rows.count("CedingContact"), contacts);
        }
        // The chooser is enabled after the first three kinds, but stays disabled after the blank
        // name, where the tab is still in edit.
        QCOMPARE(u.tab().cmbCedingContact->isEnabled(), kind != "name of blanks");
    }

    // A role change is refused while the contact holds open cases in its stored role; the refused
    // save writes neither the contact nor its level. Once the case is closed the change goes through.
    void roleChange_data() { test::AddEngineRows(); }
    void roleChange() {
        QFETCH(QString, engine);
        Users u(engine);
        const qint64 una = u.idOf("sample.underwriter");
        // One open case held by Una as underwriter.
        const qint64 caseId = u.db.rows.addCase(QStringLiteral("APP-1"), QStringLiteral("CASE_OPEN"));
        u.db.connection().execute("UPDATE CedingCase SET CedingUWContactID = ? WHERE CaseID = ?", {una, caseId});
        // First pass with the case open, second after closing it; Una is chosen anew on each pass.
        for (const bool closed : {false, true}) {
            if (closed) u.db.connection().execute("UPDATE CedingCase SET StatusCode = 'CASE_CLOSED' WHERE CaseID = ?", {caseId});
            u.choose(kUna);
            u.tab().optAdmin->setChecked(true);
            // Index 3 asks for level 4 together with the Administrator role.
            u.tab().cmbAccessLevel->setCurrentIndex(3);
            u.save();
            if (!closed) {
                // Refused: the stored role still has an open case, and neither UserType nor level
                // changed.
                QCOMPARE(u.said(), QStringList{UsersTab::kRoleHasCases});
                QCOMPARE(u.contact(una), QStringLiteral("Underwriter|Una|Writerton|sample.underwriter|3|1|1"));
            } else {
                QCOMPARE(u.said(), QStringList{"The Administrator: Una Writerton has been saved."});
                // Now both role and level are written.
                QCOMPARE(u.contact(una), QStringLiteral("Administrator|Una|Writerton|sample.underwriter|4|1|1"));
            }
        }
    }

    // Delete counts the contacts of the stored role, whatever the option buttons show unsaved.
    void deleteGuardReadsTheStoredRole_data() { test::AddEngineRows(); }
    void deleteGuardReadsTheStoredRole() {
        QFETCH(QString, engine);
        Users u(engine);
        const qint64 una = u.idOf("sample.underwriter");
        u.choose(kUna);
        // The option is only shown, not saved, so Una stays the one stored underwriter.
        u.tab().optAdmin->setChecked(true);  // three administrators, one underwriter
        u.ok();
        u.tab().cmdDeleteUser->click();
        QCOMPARE(u.said(), QStringList{UsersTab::kOnlyContact});
        // Section 5 is Active, still 1: nothing was deleted.
        QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("1"));

        // A second stored underwriter, so Una is no longer the last of her role.
        u.addUnderwriter(QStringLiteral("Vic"), QStringLiteral("Tenley"));
        // Reloads the chooser so it reflects the new row before Una is chosen again.
        u.tab().LoadAccessLevel();
        u.choose(kUna);
        u.ok();
        u.tab().cmdDeleteUser->click();
        QCOMPARE(u.said(), QStringList{UsersTab::kDeleted});
        // Deleting sets Active to 0 rather than removing the row, and the entry leaves the
        // chooser.
        QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("0"));
        QCOMPARE(u.tab().cmbCedingContact->findText(kUna), -1);
    }

    // Rows with empty fields or a level outside the list load without a word.
    void oddRowsLoad_data() { test::AddEngineRows(); }
    void oddRowsLoad() {
        QFETCH(QString, engine);
        Users u(engine);
        // Levels outside the list (7 and 0) and a null integer, one pass each.
        for (const QVariant& level : {QVariant(7), QVariant(0), QVariant(QMetaType::fromType<int>())}) {
            // Removes the previous pass's nameless row so only one ", " entry is in the chooser.
            u.db.connection().execute("DELETE FROM CedingContact WHERE FirstName IS NULL");
            // Only level and Active are set; the name columns stay null and show as ", ".
            u.db.connection().execute("INSERT INTO CedingContact (AccessLevel, Active) VALUES (?, 1)", {level});
            u.tab().LoadAccessLevel();
            u.choose(QStringLiteral(", "));
            QCOMPARE(u.said(), QStringList());
            QCOMPARE(u.tab().txtLevelUsername->text(), QString());
            QCOMPARE(u.tab().txtCedingFirstName->text(), QString());
            // An unknown level selects no combo entry instead of a wrong one.
            QCOMPARE(u.tab().cmbAccessLevel->currentIndex(), -1);
            // With no UserType the underwriter option is the one shown.
            QVERIFY(u.tab().optUW->isChecked());
            QCOMPARE(u.tab().cboCedingDefault->currentIndex(), -1);
        }
    }

    // Only an administrator writes: the handlers check, whatever the buttons allow.
    void rightsCheckedInTheHandlers_data() { test::AddEngineRows(); }
    void rightsCheckedInTheHandlers() {
        QFETCH(QString, engine);
        Users u(engine);
        const qint64 una = u.idOf("sample.underwriter");
        const QString before = u.contact(una);
        u.choose(kUna);
        // Lowers the session's own level after the choice, while the buttons still stand enabled.
        u.setOwnLevel(2);
        u.tab().txtCedingFirstName->setText(QStringLiteral("Ulla"));
        // save() queues one answer and ok() queues the second, for the delete's refusal.
        u.save();
        u.ok();
        u.tab().cmdDeleteUser->click();
        QCOMPARE(u.said(), (QStringList{admin::clsVantrelUser::kSaveRefused, admin::clsVantrelUser::kRemoveRefused}));
        // The refusals are shown as critical boxes.
        QCOMPARE(u.script.seen().last().icon, prompt::Icon::Critical);
        QCOMPARE(u.contact(una), before);
    }

    // An administrator who renames their own row is saved whole and keeps the session, under the
    // new name, with its rights; a rename or a demotion of that row by another program afterwards
    // ends the rights at the session's next write.
    void ownRowRenamed_data() {
        QTest::addColumn<QString>("engine");
        // Each engine row runs with "nothing", "renamed elsewhere" or "demoted elsewhere".
        QTest::addColumn<QString>("then");  // what another program does to the row afterwards
        for (const QString& engine : test::Engines()) {
            for (const char* then : {"nothing", "renamed elsewhere", "demoted elsewhere"}) {
                test::EngineRow(engine, then) << QString::fromLatin1(then);
            }
        }
    }
    void ownRowRenamed() {
        QFETCH(QString, engine);
        QFETCH(QString, then);
        Users u(engine);
        // The signed-in administrator's own contact row.
        const qint64 me = u.window->CurrentUser().ContactID();
        // Kept to build the expected message from the stored UserType, first and last name.
        const QStringList mine = u.contact(me).split(u'|');
        // The chooser's item data holds the contact id, so findData picks the row by id.
        shared::SelectComboIndex(u.tab().cmbCedingContact, u.tab().cmbCedingContact->findData(me));
        u.tab().txtLevelUsername->setText(QStringLiteral("renamed.admin"));
        u.tab().txtCedingEmail->setText(QStringLiteral("me@example.test"));
        // The own row is level 1, shown as index 0.
        QCOMPARE(u.tab().cmbAccessLevel->currentIndex(), 0);
        u.save();
        // One box, after the save: no refusal shown while it held the database.
        QCOMPARE(u.said(), QStringList{QStringLiteral("The %1: %2 %3 has been saved.").arg(mine[0], mine[1], mine[2])});
        // Username, AccessLevel and Active after the save: renamed, still 1 and active.
        QCOMPARE(u.contact(me).section(u'|', 3, 5), QStringLiteral("renamed.admin|1|1"));
        // The session follows the new name.
        QCOMPARE(u.window->CurrentUser().UserName(), QStringLiteral("renamed.admin"));
        QCOMPARE(u.window->CurrentUser().AccessLevel(), 1);

        // The test's own connection stands in for the other program writing the row.
        auto& other = u.db.connection();
        if (then == "renamed elsewhere") other.execute("UPDATE CedingContact SET Username = 'taken.over' WHERE CedingContactID = ?", {me});
        if (then == "demoted elsewhere") other.execute("UPDATE CedingContact SET AccessLevel = 2 WHERE CedingContactID = ?", {me});
        const qint64 una = u.idOf("sample.underwriter");
        u.choose(kUna);
        u.tab().txtCedingFirstName->setText(QStringLiteral("Ulla"));
        // This write checks the session's rights against the row as stored now.
        u.save();
        if (then == "nothing") {
            // Unchanged row: the rights stay and the save goes through.
            QCOMPARE(u.said(), QStringList{"The Underwriter: Ulla Writerton has been saved."});
            QCOMPARE(u.contact(una).section(u'|', 1, 1), QStringLiteral("Ulla"));
        } else {
            // A renamed or demoted row no longer gives the session its rights, so the save is
            // refused and Una keeps her name.
            QCOMPARE(u.said(), QStringList{admin::clsVantrelUser::kSaveRefused});
            QCOMPARE(u.contact(una).section(u'|', 1, 1), QStringLiteral("Una"));
        }
    }

    // Two administrators saving each other's rows at one moment: each save's rights check holds
    // its own row while it writes the other's, so on PostgreSQL the two cross. The one the server
    // ends is run again, unseen: both saves stand and no report of the server's is shown.
    void crossedSaves_data() { test::AddEngineRows(); }
    void crossedSaves() {
        QFETCH(QString, engine);
        Users u(engine);
        const qint64 me = u.window->CurrentUser().ContactID();
        const qint64 adam = u.idOf("sample.admin");
        // Raises Adam to level 1 so both sides are administrators.
        u.db.connection().execute("UPDATE CedingContact SET AccessLevel = 1 WHERE CedingContactID = ?", {adam});
        // Only PostgreSQL takes the row locks that make the two saves wait on each other.
        const bool postgres = engine == QLatin1String("postgresql");

        // The other administrator's save, in a program of its own: its check holds Adam's row;
        // once this window's save waits for that row, it writes this administrator's row.
        std::atomic<bool> checked = false;
        // Written only on the other thread and read after join, which orders the two.
        QString otherFailed;
        std::thread otherProgram([&] {
            try {
                db::Connection c;
                // A connection of its own, with its own transaction, as a second program would
                // have.
                c.open(u.db.connectionString(), u.db.folder());
                c.begin();
                // FOR SHARE holds Adam's row on PostgreSQL until commit. Other engines run the
                // plain read.
                c.query(QStringLiteral("SELECT AccessLevel FROM CedingContact WHERE CedingContactID = ?") +
                            (postgres ? QStringLiteral(" FOR SHARE") : QString()),
                        {adam});
                // Lets the main thread start its save only once the row is held.
                checked = true;
                // Waits at most 600 rounds of 10 ms. On PostgreSQL it stops as soon as another
                // backend waits on a lock; elsewhere it stops after 20 rounds, about 200 ms.
                for (int i = 0; i < 600; ++i) {
                    const bool waiting = postgres ? c.query("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                                            "AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()")
                                                         .value(0)
                                                         .toInt() > 0
                                                  : i >= 20;
                    if (waiting) break;
                    QThread::msleep(10);
                }
                // Writes this administrator's row, which the main save's rights check holds,
                // completing the cross.
                c.execute("UPDATE CedingContact SET Phone = '555-0100' WHERE CedingContactID = ?", {me});
                c.commit();
            } catch (const Error& e) {
                otherFailed = e.description();
            }
        });
        while (!checked) QThread::msleep(5);
        shared::SelectComboIndex(u.tab().cmbCedingContact, u.tab().cmbCedingContact->findData(adam));
        u.tab().txtCedingFax->setText(QStringLiteral("555-0199"));
        // On PostgreSQL this save waits for Adam's row while the other side waits for this
        // administrator's row.
        u.save();
        otherProgram.join();
        QCOMPARE(u.said(), QStringList{"The Administrator: Adam Casewell has been saved."});
        // The other side must commit without error as well.
        QCOMPARE(otherFailed, QString());
        // Both writes are present: Adam's fax from this save, this administrator's phone from the
        // other.
        QCOMPARE(u.row("SELECT Fax FROM CedingContact WHERE CedingContactID = ?", {adam}), QStringLiteral("555-0199"));
        QCOMPARE(u.row("SELECT Phone FROM CedingContact WHERE CedingContactID = ?", {me}), QStringLiteral("555-0100"));
    }

    // A user name deleted and given to a new person brings the old row back without its password:
    // the old one signs in no more; a password typed with the save is the only one.
    void revivedUserNameHasNoOldPassword_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("typed");
        for (const QString& engine : test::Engines()) {
            // Runs with and without a password typed at the save.
            test::EngineRow(engine, "no password typed") << QString();
            test::EngineRow(engine, "new password typed") << QStringLiteral("new secret");
        }
    }
    void revivedUserNameHasNoOldPassword() {
        QFETCH(QString, engine);
        QFETCH(QString, typed);
        Users u(engine);
        auto& db = u.db.connection();
        // An inactive administrator row named "dana" with a hash of "old secret", plus phone and
        // fax to show they are cleared.
        const qint64 old = db.insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Phone, Fax, Username, "
            "AccessLevel, Active, PasswordHash) VALUES (1, 'Administrator', 'Olga', 'Former', 'olga@example.test', '1', '2', 'dana', 1, 0, ?)",
            {shared::HashPassword(QStringLiteral("old secret"))}, "CedingContactID");
        // Index 2 and no administrator flag: an Underwriter at level 3.
        u.fillNew(QStringLiteral("dana"), QStringLiteral("Dana"), 2);
        u.tab().txtUserPassword->setText(typed);
        u.tab().txtUserPasswordConfirm->setText(typed);
        u.save();
        QCOMPARE(u.said(), QStringList{"The Underwriter: Dana O'Hara has been saved."});
        // The save revived the old row instead of adding one.
        QCOMPARE(u.idOf("dana"), old);
        QCOMPARE(u.row("SELECT UserType, FirstName, LastName, Email, Phone, Fax, Username, AccessLevel, Active FROM CedingContact "
                       "WHERE CedingContactID = ?",
                       {old}),
                 QStringLiteral("Underwriter|Dana|O'Hara|dana@example.test|||dana|3|1"));
        // The old password no longer signs in.
        QVERIFY(!shared::FindUserWithPassword(db, QStringLiteral("dana"), QStringLiteral("old secret")));
        QCOMPARE(shared::FindUserWithPassword(db, QStringLiteral("dana"), QStringLiteral("new secret")).has_value(), !typed.isEmpty());
        // With no password typed the hash is null, not kept from the old row.
        QCOMPARE(u.db.rows.scalar("SELECT PasswordHash FROM CedingContact WHERE CedingContactID = ?", {old}).isNull(), typed.isEmpty());
    }

    // A contact without a role (none, empty, blanks) is no role's last contact: it can be deleted.
    void roleLessContactCanBeDeleted_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariant>("role");
        for (const QString& engine : test::Engines()) {
            // A null string, an empty string and two blanks, one row each.
            test::EngineRow(engine, "null") << QVariant(QMetaType::fromType<QString>());
            test::EngineRow(engine, "empty") << QVariant(QStringLiteral(""));
            test::EngineRow(engine, "blanks") << QVariant(QStringLiteral("  "));
        }
    }
    void roleLessContactCanBeDeleted() {
        QFETCH(QString, engine);
        QFETCH(QVariant, role);
        Users u(engine);
        // Rolf takes the fetched role as UserType, with level 3 and active.
        const qint64 rolf = u.db.connection().insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Username, AccessLevel, Active) "
            "VALUES (1, ?, 'Rolf', 'Noroll', 'r@example.test', 'rolf', 3, 1)",
            {role}, "CedingContactID");
        // Reloads the chooser so Rolf appears.
        u.tab().LoadAccessLevel();
        u.choose(QStringLiteral("Noroll, Rolf"));
        u.ok();
        u.tab().cmdDeleteUser->click();
        QCOMPARE(u.said(), QStringList{UsersTab::kDeleted});
        // Section 5 is Active, now 0.
        QCOMPARE(u.contact(rolf).section(u'|', 5, 5), QStringLiteral("0"));
        // The last contact of a real role is still kept.
        u.choose(kUna);
        u.ok();
        u.tab().cmdDeleteUser->click();
        // Una is still the only stored underwriter, since a contact without a role is counted in
        // no role.
        QCOMPARE(u.said(), QStringList{UsersTab::kOnlyContact});
    }

    // The dialog cannot read the contact's cases (the table renamed away by another connection
    // meanwhile): Save deactivates nobody and moves nothing, and says so.
    void failedCaseReadDeletesNobody_data() { test::AddEngineRows(); }
    void failedCaseReadDeletesNobody() {
        QFETCH(QString, engine);
        Users u(engine);
        auto& db = u.db.connection();
        const qint64 una = u.idOf("sample.underwriter");
        // A second underwriter, so the delete is not refused as the role's last contact.
        u.addUnderwriter(QStringLiteral("Vic"), QStringLiteral("Tenley"));
        const qint64 open = u.db.rows.addCase(QStringLiteral("APP-1"), QStringLiteral("CASE_OPEN"));
        db.execute("UPDATE CedingCase SET CedingUWContactID = ? WHERE CaseID = ?", {una, open});

        // The dialog is built before the table disappears.
        admin::frmReassign dialog(u.window->CurrentUser(), u.window.get());
        // Renamed by the test's connection while the dialog is open, so reading the contact's
        // cases fails.
        db.executeRaw(QStringLiteral("ALTER TABLE CedingCase RENAME TO CedingCaseAway"));
        // Queues the answer for the read error the next fields raise.
        u.ok();
        dialog.txtType->setText(QStringLiteral("Underwriter"));
        // Setting type, id and name gives the dialog the contact whose cases it lists.
        dialog.txtContactID->setText(QString::number(una));
        dialog.txtContact->setText(QStringLiteral("Una Writerton"));
        // Restored, so the save itself can read and write the table again.
        db.executeRaw(QStringLiteral("ALTER TABLE CedingCaseAway RENAME TO CedingCase"));
        // The failed read left the grid empty.
        QCOMPARE(dialog.dtbReAssign->model()->rowCount(), 0);
        u.ok();
        dialog.cmdSave->click();
        const QStringList said = u.said();
        // Two boxes: the read error raised earlier, then the refusal at Save.
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.first().startsWith(QStringLiteral("Error getting cases.  Error Number: ")), qPrintable(said.first()));
        QCOMPARE(said.last(), admin::frmReassign::kNothingDone);
        // Una stays active and keeps her open case.
        QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("1"));
        QCOMPARE(u.column("SELECT CedingUWContactID FROM CedingCase WHERE CaseID = ?", {open}), QStringList{QString::number(una)});
    }

    // The cases of a contact being deleted, handed out in groups: rows 1-2 to one person, row 3 to
    // another. A failure in row 2 moves no case and keeps the contact.
    void caseReassignment_data() {
        QTest::addColumn<QString>("engine");
        // One row moves all cases; the other makes the update of the second case fail.
        QTest::addColumn<bool>("failRow2");
        for (const QString& engine : test::Engines()) {
            test::EngineRow(engine, "moved") << false;
            test::EngineRow(engine, "row 2 fails") << true;
        }
    }
    void caseReassignment() {
        QFETCH(QString, engine);
        QFETCH(bool, failRow2);
        Users u(engine);
        const qint64 una = u.idOf("sample.underwriter");
        const qint64 vic = u.addUnderwriter(QStringLiteral("Vic"), QStringLiteral("Tenley"));
        const qint64 wen = u.addUnderwriter(QStringLiteral("Wen"), QStringLiteral("Arrow"));
        QList<qint64> cases;
        // Four cases held by Una. The closed one is not listed for reassignment, so the grid shows
        // three rows.
        for (const char* status : {"CASE_OPEN", "CASE_INCOMPLETE", "CASE_OPEN", "CASE_CLOSED"}) {
            cases << u.db.rows.addCase(QStringLiteral("APP-%1").arg(cases.size()), QString::fromLatin1(status));
            u.db.connection().execute("UPDATE CedingCase SET CedingUWContactID = ? WHERE CaseID = ?", {una, cases.last()});
        }
        // Makes updating the second case fail.
        if (failRow2) test::FailUpdateOfRow(u.db, "CedingCase", "CaseID", cases.at(1));
        u.tab().LoadAccessLevel();
        u.choose(kUna);

        QStringList layout, people;
        // Reads the grid's columns and rows and the contact list, then hands out the cases in two
        // saves.
        u.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<admin::frmReassign*>(d);
            if (!dialog) return 0;
            const grid::GridModel* m = dialog->dtbReAssign->model();
            // Each column as title:width:hidden or shown.
            for (int c = 0; c < m->columnCount(); ++c) {
                layout << QStringLiteral("%1:%2:%3").arg(m->columnTitle(c)).arg(m->columnWidth(c)).arg(m->isColumnHidden(c) ? "hidden" : "shown");
            }
            for (int r = 0; r < m->rowCount(); ++r) {
                layout << QStringLiteral("%1|%2|%3|%4").arg(m->cellValue(r, Col::kCaseNumber).toString(), m->cellValue(r, Col::kCaseStatus).toString(),
                                                             m->cellValue(r, Col::kCurrent).toString(), m->cellValue(r, Col::kCurrentID).toString());
            }
            for (int i = 0; i < dialog->lstContacts->count(); ++i) people << dialog->lstContacts->item(i)->text();
            // Selects exactly the given rows, then double-clicks the person's place in the list,
            // as a user would.
            const auto give = [&](QList<int> rows, const QString& person) {
                for (int r = 0; r < m->rowCount(); ++r) dialog->dtbReAssign->setRowSelected(r, rows.contains(r));
                dialog->lstContacts_DblClick(static_cast<int>(people.indexOf(person)));
            };
            give({0, 1}, QStringLiteral("Vic Tenley"));
            u.ok();
            // Expected to raise the unassigned-case box, so nothing moves yet.
            dialog->cmdSave->click();  // row 3 has nobody yet
            give({2}, QStringLiteral("Wen Arrow"));
            // The failing run adds an error box before the nothing-done box.
            u.ok(failRow2 ? 2 : 1);
            dialog->cmdSave->click();
            dialog->cmdExit->click();
            return dialog->result();
        });
        // Delete finds open cases and opens the reassignment dialog, which the script above
        // drives.
        u.tab().cmdDeleteUser->click();
        const QString unaId = QString::number(una);
        // The ID columns stay hidden, and only the three open or incomplete cases are listed.
        QCOMPARE(layout, (QStringList{"Case Number:1200:shown", "Case Status:1200:shown", "Current:1500:shown", "CurrentID:1200:hidden",
                                      "ReAssigned To:1500:shown", "ReAssignedID:1200:hidden",
                                      QString::number(cases[0]) + "|CASE_OPEN|Una Writerton|" + unaId,
                                      QString::number(cases[1]) + "|CASE_INCOMPLETE|Una Writerton|" + unaId,
                                      QString::number(cases[2]) + "|CASE_OPEN|Una Writerton|" + unaId}));
        // Una, being the one deleted, is not offered; the two others are listed Wen first.
        QCOMPARE(people, (QStringList{"Wen Arrow", "Vic Tenley"}));
        const QStringList said = u.said();
        QCOMPARE(said.first(), admin::frmReassign::kUnassigned);
        QStringList holders = u.column("SELECT CedingUWContactID FROM CedingCase ORDER BY CaseID");
        if (failRow2) {
            QCOMPARE(said.size(), 3);
            // The error text carries an error number and a description.
            QVERIFY2(said.at(1).startsWith("Error updating cases.  Error Number ") && said.at(1).contains(" Error Description "), qPrintable(said.at(1)));
            QCOMPARE(said.at(2), admin::frmReassign::kNothingDone);
            // No case moved: the row-2 failure keeps rows 1 and 3 with Una too.
            QCOMPARE(holders, QStringList(4, unaId));
            QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("1"));
        } else {
            QCOMPARE(said.mid(1), QStringList{admin::frmReassign::kDone});
            // The closed fourth case stays with Una.
            QCOMPARE(holders, (QStringList{QString::number(vic), QString::number(vic), QString::number(wen), unaId}));
            QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("0"));
        }
        // The dialog closed and the tab returned to view.
        QVERIFY(u.tab().cmbCedingContact->isEnabled());
    }

    // A case opened for the contact after the dialog read its list: the save moves nothing and
    // deletes nobody, says so and lists the cases anew; handed out again, every one moves.
    void caseOpenedWhileReassigning_data() { test::AddEngineRows(); }
    void caseOpenedWhileReassigning() {
        QFETCH(QString, engine);
        Users u(engine);
        const qint64 una = u.idOf("sample.underwriter");
        const qint64 vic = u.addUnderwriter(QStringLiteral("Vic"), QStringLiteral("Tenley"));
        // Opens a case and gives it to Una as underwriter.
        const auto openCase = [&](int n) {
            const qint64 id = u.db.rows.addCase(QStringLiteral("APP-%1").arg(n), QStringLiteral("CASE_OPEN"));
            u.db.connection().execute("UPDATE CedingCase SET CedingUWContactID = ? WHERE CaseID = ?", {una, id});
        };
        openCase(1);
        openCase(2);
        u.tab().LoadAccessLevel();
        u.choose(kUna);
        QList<int> listed;
        u.script.onDialog([&](QObject* d) {
            auto* dialog = qobject_cast<admin::frmReassign*>(d);
            if (!dialog) return 0;
            const grid::GridModel* m = dialog->dtbReAssign->model();
            // Records how many rows the grid lists, gives them all to the first listed contact and
            // saves.
            const auto giveAllToVic = [&] {
                listed << m->rowCount();
                for (int r = 0; r < m->rowCount(); ++r) dialog->dtbReAssign->setRowSelected(r, true);
                // Index 0 is the contact expected to receive every case, matching the final check
                // that all holders are Vic.
                dialog->lstContacts_DblClick(0);
                u.ok();
                dialog->cmdSave->click();
            };
            // The third case arrives after the grid was filled with two rows.
            openCase(3);  // by a case window, after the list was read
            // The first save sees a case the grid lacks, moves nothing and lists anew.
            giveAllToVic();
            // The second save lists three rows and moves them all.
            giveAllToVic();
            dialog->cmdExit->click();
            return dialog->result();
        });
        u.tab().cmdDeleteUser->click();
        // Two rows at first, three after the relisting.
        QCOMPARE(listed, (QList<int>{2, 3}));
        QCOMPARE(u.said(), (QStringList{admin::frmReassign::kCasesChanged, admin::frmReassign::kDone}));
        // All three cases, including the late one, now belong to Vic.
        QCOMPARE(u.column("SELECT CedingUWContactID FROM CedingCase ORDER BY CaseID"), QStringList(3, QString::number(vic)));
        QCOMPARE(u.contact(una).section(u'|', 5, 5), QStringLiteral("0"));
    }

    // A contact without a role that holds open cases, in either role: nobody shares its role to
    // take them, so it is not deleted and no dialog offers nobody to choose.
    void roleLessContactWithCasesIsKept_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("column");
        for (const QString& engine : test::Engines()) {
            // One row per case column: the case held as underwriter or as administrator.
            test::EngineRow(engine, "as underwriter") << QStringLiteral("CedingUWContactID");
            test::EngineRow(engine, "as administrator") << QStringLiteral("CedingAdminContactID");
        }
    }
    void roleLessContactWithCasesIsKept() {
        QFETCH(QString, engine);
        QFETCH(QString, column);
        Users u(engine);
        // UserType is left out, so the new row has no role.
        const qint64 rolf = u.db.connection().insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, FirstName, LastName, Email, Username, AccessLevel, Active) "
            "VALUES (1, 'Rolf', 'Noroll', 'r@example.test', 'rolf', 3, 1)",
            {}, "CedingContactID");
        const qint64 open = u.db.rows.addCase(QStringLiteral("APP-1"), QStringLiteral("CASE_OPEN"));
        // The column name comes from the test data and is placed into the statement.
        u.db.connection().execute(QStringLiteral("UPDATE CedingCase SET %1 = ? WHERE CaseID = ?").arg(column), {rolf, open});
        u.tab().LoadAccessLevel();
        u.choose(QStringLiteral("Noroll, Rolf"));
        u.ok();
        u.tab().cmdDeleteUser->click();
        // The delete is refused without any dialog opening.
        QCOMPARE(u.said(), QStringList{UsersTab::kNobodyToTakeCases});
        QCOMPARE(u.contact(rolf).section(u'|', 5, 5), QStringLiteral("1"));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs each private slot. The moc
// include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestAdminUsers)
#include "tst_admin_users.moc"
