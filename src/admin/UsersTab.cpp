/*
 * Builds the users tab and runs its edit cycle over ceding contacts. The constructor lays out the
 * contact chooser, the contact's boxes, the role buttons and the level descriptions, and routes
 * every event through RunHandler. Choosing a contact clears the form, opens it for editing and
 * fills it; New opens the form. The hidden id and type boxes carry the loaded contact's id and
 * stored role between these steps: an empty id makes a save an insert, and the stored role decides
 * the case checks of both save and delete. Save and delete check rights and write, then reload the
 * chooser and set its selection to none.
 */
#include "admin/UsersTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "admin/AdminTab.h"
#include "admin/data/CedingCompanies.h"
#include "admin/data/CedingContacts.h"
#include "admin/data/Users.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "admin/frmReassign.h"
#include "platform/db/DbError.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"
#include "shared/Password.h"
#include "shared/RuleLock.h"
#include "shared/Schema.h"

namespace vantrel::admin {

using shared::MakeControl;
namespace access = schema::access;

namespace {

void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }

// A field's text with surrounding blanks removed; NullToString turns the field into a string
// first, so a null field can be trimmed too.
QString trimmed(const db::Recordset& rs, const char* field) { return data::NullToString(rs.value(field)).trimmed(); }

// A right-aligned caption for a row whose box starts at top. It spans 120 to 2160 across, ending
// 120 short of the boxes at 2280, and sits 45 below the row's top.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, int top) {
    auto* label = MakeControl<QLabel>(parent, name, {120, top + 45, 2040, 285}, text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// How a save ended.
enum class Saved { Yes, Refused, Failed };

}  // namespace

// Lays out three blocks: the chooser row with New at the top of the outer group, the contact group
// below it, and the column of level descriptions at 9120 across. It then wires each control's
// event to its handler.
UsersTab::UsersTab(frmAdminSettings& window) : AdminTab(window, tab::kUsers) {
    fraAccessLevel = MakeControl<QGroupBox>(page(), QStringLiteral("fraAccessLevel"), {120, 120, 8760, 6780},
                                            QStringLiteral("Username and Access Level"));
    auto* lblSelectContact = MakeControl<QLabel>(fraAccessLevel, QStringLiteral("lblSelectContact"), {240, 345, 2280, 285},
                                                 QStringLiteral("Select a Ceding Contact:"));
    cmbCedingContact = MakeControl<QComboBox>(fraAccessLevel, QStringLiteral("cmbCedingContact"), {2520, 300, 4560, 330});
    shared::CaptionFor(lblSelectContact, cmbCedingContact);
    cmdClearUsername = MakeControl<QPushButton>(fraAccessLevel, QStringLiteral("cmdClearUsername"), {7320, 285, 1200, 375},
                                                QStringLiteral("&New"));

    fraCedingContact = MakeControl<QGroupBox>(fraAccessLevel, QStringLiteral("fraCedingContact"), {240, 780, 8280, 5880},
                                              QStringLiteral("Ceding Contact"));
    // One row per text box. box points at the member the loop fills in, so each new QLineEdit
    // lands in its field; a maxLength of 0 sets no limit.
    struct Row {
        QLineEdit** box;
        const char* name;
        QString caption;
        int maxLength;
    };
    const QVector<Row> rows = {
        {&txtLevelUsername, "txtLevelUsername", QStringLiteral("*Username:"), 0},
        {&txtUserPassword, "txtUserPassword", QStringLiteral("Password:"), 0},
        {&txtUserPasswordConfirm, "txtUserPasswordConfirm", QStringLiteral("Confirm Password:"), 0},
        {&txtCedingFirstName, "txtCedingFirstName", QStringLiteral("*First Name:"), 255},
        {&txtCedingLastName, "txtCedingLastName", QStringLiteral("*Last Name:"), 255},
        {&txtCedingEmail, "txtCedingEmail", QStringLiteral("*E-Mail Address:"), 255},
        {&txtCedingPhone, "txtCedingPhone", QStringLiteral("Phone:"), 255},
        {&txtCedingFax, "txtCedingFax", QStringLiteral("Fax:"), 255},
    };
    // Worked through: the eight rows sit at 300, 720, up to 3240, which leaves top at 3660 for
    // Company. Access Level follows at 4080 and the role group at 4500. The buttons come at 5100
    // after the group's extra 600, and their bottom, 5520, stays within the group's 5880.
    int top = 300;
    for (const Row& row : rows) {
        // The caption's name swaps the box's three-letter prefix: txtCedingFax gives lblCedingFax.
        QLabel* label = caption(fraCedingContact, QStringLiteral("lbl") + QLatin1String(row.name).mid(3), row.caption, top);
        *row.box = MakeControl<QLineEdit>(fraCedingContact, QLatin1String(row.name), {2280, top, 5760, 330});
        shared::CaptionFor(label, *row.box);
        // Only the contact's own fields get the 255-character limit; the username and the two
        // password boxes are not limited here.
        if (row.maxLength > 0) textbox::LimitCharacters(*row.box, row.maxLength);
        top += 420;
    }
    // The password is typed twice and never shown; an empty pair keeps the stored one.
    for (QLineEdit* secret : {txtUserPassword, txtUserPasswordConfirm}) secret->setEchoMode(QLineEdit::Password);
    QLabel* label = caption(fraCedingContact, QStringLiteral("lblCedingDefault"), QStringLiteral("Company:"), top);
    cboCedingDefault = MakeControl<QComboBox>(fraCedingContact, QStringLiteral("cboCedingDefault"), {2280, top, 5760, 330});
    shared::CaptionFor(label, cboCedingDefault);
    top += 420;
    label = caption(fraCedingContact, QStringLiteral("lblAccessLevel"), QStringLiteral("*Access Level:"), top);
    cmbAccessLevel = MakeControl<QComboBox>(fraCedingContact, QStringLiteral("cmbAccessLevel"), {2280, top, 3360, 330});
    shared::CaptionFor(label, cmbAccessLevel);
    top += 420;
    // A group without a title that holds only the two role buttons, so their automatic exclusivity
    // works between the two of them alone.
    fraType = MakeControl<QGroupBox>(fraCedingContact, QStringLiteral("fraType"), {2280, top, 3360, 480}, QString());
    optAdmin = MakeControl<QRadioButton>(fraType, QStringLiteral("optAdmin"), {120, 100, 1560, 300}, access::kUserTypeAdministrator);
    optUW = MakeControl<QRadioButton>(fraType, QStringLiteral("optUW"), {1740, 100, 1560, 300}, access::kUserTypeUnderwriter);
    // Never shown. They hold the loaded contact's id and its stored role, and
    // ClearCedingContactFields empties them, which makes the next save an insert.
    txtCedingContactID = MakeControl<QLineEdit>(fraCedingContact, QStringLiteral("txtCedingContactID"), {0, 0, 600, 300});
    txtCedingType = MakeControl<QLineEdit>(fraCedingContact, QStringLiteral("txtCedingType"), {0, 0, 600, 300});
    txtCedingContactID->hide();
    txtCedingType->hide();
    top += 600;
    cmdSaveAccessLevel = MakeControl<QPushButton>(fraCedingContact, QStringLiteral("cmdSaveAccessLevel"), {3360, top, 1500, 420},
                                                  QStringLiteral("&Save"));
    cmdDeleteUser = MakeControl<QPushButton>(fraCedingContact, QStringLiteral("cmdDeleteUser"), {4980, top, 1500, 420},
                                             QStringLiteral("&Delete"));
    cmdCancelUser = MakeControl<QPushButton>(fraCedingContact, QStringLiteral("cmdCancelUser"), {6600, top, 1500, 420},
                                             QStringLiteral("C&ancel"));

    lblLevelDescr = MakeControl<QLabel>(page(), QStringLiteral("lblLevelDescr"), {9120, 240, 7800, 285}, kLevelsCaption);
    // The four descriptions stack at 600, 1860, 3120 and 4380, each 1140 high with 120 between
    // them.
    int descriptionTop = 600;
    for (auto [label, name, text] : {std::tuple{&lblAdminLevel, "lblAdminLevel", kAdminLevel},
                                     std::tuple{&Label8, "Label8", kCaseAdminLevel},
                                     std::tuple{&lblReviewer, "lblReviewer", kCaseManagerLevel},
                                     std::tuple{&lblReporter, "lblReporter", kReporterLevel}}) {
        *label = MakeControl<QLabel>(page(), QLatin1String(name), {9120, descriptionTop, 7800, 1140}, text);
        (*label)->setWordWrap(true);
        (*label)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        descriptionTop += 1260;
    }

    // Turns a member function into a slot that hands RunHandler the event's name and a call of
    // that function on this tab.
    const auto handler = [this](const char* name, void (UsersTab::*fn)()) {
        return [this, name, fn] { RunHandler(QLatin1String(name), [this, fn] { (this->*fn)(); }); };
    };
    // activated comes from the user's own choice, not from setCurrentIndex or clear on the
    // chooser.
    connect(cmbCedingContact, &QComboBox::activated, this, handler("cmbCedingContact_Click", &UsersTab::cmbCedingContact_Change));
    connect(cmdClearUsername, &QPushButton::clicked, this, handler("cmdClearUsername_Click", &UsersTab::cmdClearUsername_Click));
    connect(cmdCancelUser, &QPushButton::clicked, this, handler("cmdCancelUser_Click", &UsersTab::cmdCancelUser_Click));
    connect(cmdSaveAccessLevel, &QPushButton::clicked, this,
            handler("cmdSaveAccessLevel_Click", &UsersTab::cmdSaveAccessLevel_Click));
    connect(cmdDeleteUser, &QPushButton::clicked, this, handler("cmdDeleteUser_Click", &UsersTab::cmdDeleteUser_Click));
    // textChanged fires for text set by code as well as typed text, so loading a contact's first
    // name runs this handler too.
    connect(txtCedingFirstName, &QLineEdit::textChanged, this, handler("txtCedingFirstName_Change", &UsersTab::txtCedingFirstName_Change));
}

// The start-up step fills the companies before the contacts, because LoadCedingContact looks a
// contact's company up among the listed ones. It then leaves no contact chosen.
QVector<LoadStep> UsersTab::LoadSteps() {
    return {
        {load_step::kUsers,
         [this] {
             PopulateCedingDefaultCombo();
             LoadAccessLevel();
             shared::SelectComboIndex(cmbCedingContact, -1);
         }},
        // Not a row of the start-up order: the reload after the connection changes names it.
        {load_step::kReloadAccessLevel, [this] { LoadAccessLevel(); }},
    };
}

// The boxes that SetEditable opens and closes. The hidden id and type boxes are left out, and
// enter switches the role buttons separately.
QVector<QWidget*> UsersTab::boxes() const {
    return {cboCedingDefault, txtLevelUsername, txtUserPassword, txtUserPasswordConfirm, txtCedingFirstName,
            txtCedingLastName, txtCedingEmail,  txtCedingPhone,  txtCedingFax,           cmbAccessLevel};
}

// Clears the chooser first, so a failed query leaves it empty rather than listing old contacts.
// Each item shows "Last, First", for example "Smith, Ann", and carries the contact's id as data.
void UsersTab::LoadAccessLevel() {
    cmbCedingContact->clear();
    db::Recordset rs;
    try {
        rs = data::GetActiveCedingContacts();
    } catch (const Error& e) {
        prompt::MsgBox(QStringLiteral("Error Getting Ceding Contacts Information. ") + QString::number(e.number()) +
                           QStringLiteral("\r\n") + e.description(),
                       data::kProductName, prompt::Icon::Critical);
        return;
    }
    for (; !rs.eof(); rs.moveNext()) {
        cmbCedingContact->addItem(trimmed(rs, "LastName") + QStringLiteral(", ") + trimmed(rs, "FirstName"),
                                  rs.value("CedingContactID").toLongLong());
    }
}

void UsersTab::PopulateCedingDefaultCombo() {
    const db::Recordset rs = data::GetActiveCedingCompanies();
    // With no active company the list keeps what it had.
    if (rs.isEmpty()) return;
    // Remembers the chosen company's id; with none chosen, the invalid QVariant leads to index -1
    // after the refill. Example: if id 7 is chosen and still listed at a new position, it is
    // chosen again there; if it is gone, findData gives -1 and nothing is chosen.
    const QVariant shown = cboCedingDefault->currentIndex() < 0 ? QVariant() : cboCedingDefault->currentData();
    cboCedingDefault->clear();
    for (db::Recordset r = rs; !r.eof(); r.moveNext()) {
        cboCedingDefault->addItem(data::NullToString(r.value("Name")), r.value("CedingCompanyID").toLongLong());
    }
    // The company chosen stays chosen while it is listed.
    cboCedingDefault->setCurrentIndex(shown.isValid() ? cboCedingDefault->findData(shown) : -1);
}

// Exclusivity is off while the buttons are set so both can end up unchecked, which exclusive
// buttons do not allow. nullptr clears both; a button checks only itself.
void UsersTab::setRole(QRadioButton* on) {
    for (QRadioButton* option : {optAdmin, optUW}) {
        option->setAutoExclusive(false);
        option->setChecked(option == on);
        option->setAutoExclusive(true);
    }
}

// Also empties the hidden id and type. After this the form stands for a new contact, and Delete's
// empty-id test makes Delete do nothing.
void UsersTab::ClearCedingContactFields() {
    cboCedingDefault->setCurrentIndex(-1);
    for (QLineEdit* box : {txtLevelUsername, txtUserPassword, txtUserPasswordConfirm, txtCedingFirstName, txtCedingLastName,
                           txtCedingEmail, txtCedingPhone, txtCedingFax, txtCedingContactID, txtCedingType}) {
        box->clear();
    }
    cmbAccessLevel->setCurrentIndex(-1);
    setRole(nullptr);
}

void UsersTab::LoadCedingContact(qint64 contactId) {
    const db::Recordset rs = data::GetCedingContactByID(contactId);
    if (rs.isEmpty()) {
        prompt::MsgBox(kNotFound, data::kProgramTitle);
        return;
    }
    // The company is matched by comparing each item's id, as text, with the row's trimmed id text.
    // A stored 12 matches the item whose data is 12; no match leaves no company chosen.
    const QString company = trimmed(rs, "DefaultCedingCompanyID");
    cboCedingDefault->setCurrentIndex(-1);
    for (int i = 0; i < cboCedingDefault->count(); ++i) {
        if (cboCedingDefault->itemData(i).toString().trimmed() == company) {
            cboCedingDefault->setCurrentIndex(i);
            break;
        }
    }
    txtLevelUsername->setText(trimmed(rs, "Username"));
    txtCedingFirstName->setText(trimmed(rs, "FirstName"));
    txtCedingLastName->setText(trimmed(rs, "LastName"));
    txtCedingEmail->setText(trimmed(rs, "Email"));
    txtCedingPhone->setText(trimmed(rs, "Phone"));
    txtCedingFax->setText(trimmed(rs, "Fax"));
    // The trimmed stored role goes into the hidden type box for the save and delete checks. Any
    // role other than the administrator one checks the underwriter button.
    const QString role = trimmed(rs, "UserType");
    txtCedingType->setText(role);
    setRole(role == access::kUserTypeAdministrator ? optAdmin : optUW);
    txtCedingContactID->setText(QString::number(contactId));
    // A level that is empty or no level of the list selects none.
    const QVariant level = rs.value("AccessLevel");
    // Stored levels count from 1 and list positions from 0, so level 3 selects index 2. Level 0
    // gives -1, and a level past the end of the list also becomes -1.
    const int position = level.isNull() ? -1 : level.toInt() - 1;
    cmbAccessLevel->setCurrentIndex(position >= 0 && position < cmbAccessLevel->count() ? position : -1);
}

// View leaves only the chooser and New usable. Edit and New open the contact group, its boxes and
// the role buttons, along with Save and Cancel. Only Edit allows Delete, since a new contact has
// no row to remove.
void UsersTab::enter(State state) {
    const bool view = state == State::View;
    fraCedingContact->setEnabled(!view);
    SetEditable(boxes(), !view);
    fraType->setEnabled(!view);
    optAdmin->setEnabled(!view);
    optUW->setEnabled(!view);
    cmdDeleteUser->setEnabled(state == State::Edit);
    cmdCancelUser->setEnabled(!view);
    cmdSaveAccessLevel->setEnabled(!view);
    // A chooser that has the focus gives it to the contact's first box before it stands disabled:
    // left to itself it would pass it on through the next control that is enabled.
    if (!view && cmbCedingContact->hasFocus()) txtLevelUsername->setFocus(Qt::OtherFocusReason);
    cmbCedingContact->setEnabled(view);
    cmdClearUsername->setEnabled(view);
}

// Every choice starts from an empty form, so boxes that the loaded row leaves empty cannot keep
// the previous contact's text. Choosing nothing returns to View.
void UsersTab::cmbCedingContact_Change() {
    ClearCedingContactFields();
    if (cmbCedingContact->currentIndex() < 0) {
        enter(State::View);
        return;
    }
    // The contact's boxes are open, and have the focus the chooser gave them, before they are
    // filled: a screen reader that sees a box's text change once it has the focus speaks its name.
    enter(State::Edit);
    LoadCedingContact(cmbCedingContact->currentData().toLongLong());
}

void UsersTab::cmdClearUsername_Click() { enter(State::New); }

// Cancel only sets the chooser back to no selection.
void UsersTab::cmdCancelUser_Click() { shared::SelectComboIndex(cmbCedingContact, -1); }

// Any non-empty first name, typed or set by LoadCedingContact, turns Save on; nothing here turns
// it off.
void UsersTab::txtCedingFirstName_Change() {
    if (!txtCedingFirstName->text().isEmpty()) cmdSaveAccessLevel->setEnabled(true);
}

// Checks run in this order: rights, then a username and a level, then matching passwords, then the
// contact's required fields inside SaveCedingContactFromForm. Whatever the save's result, the
// chooser is reloaded and left with no contact chosen.
void UsersTab::cmdSaveAccessLevel_Click() {
    if (!MayWrite(clsVantrelUser::kSaveRefused)) return;
    // A name of blanks names no one.
    if (txtLevelUsername->text().trimmed().isEmpty() || cmbAccessLevel->currentIndex() < 0) {
        info(kNameAndLevelMissing);
        return;
    }
    // An exact comparison, blanks included. On a mismatch both boxes are emptied and the first box
    // gets the focus for retyping.
    if (txtUserPassword->text() != txtUserPasswordConfirm->text()) {
        info(kPasswordsDiffer);
        txtUserPassword->clear();
        txtUserPasswordConfirm->clear();
        txtUserPassword->setFocus();
        return;
    }
    SaveCedingContactFromForm();
    LoadAccessLevel();
    shared::SelectComboIndex(cmbCedingContact, -1);
}

bool UsersTab::SaveCedingContactFromForm() {
    if (txtCedingFirstName->text().isEmpty() || txtCedingLastName->text().isEmpty() || txtCedingEmail->text().isEmpty()) {
        info(kFieldsMissing);
        return false;
    }
    data::CedingContactFields fields;
    // With neither role button checked, as after ClearCedingContactFields, the contact is saved as
    // an underwriter.
    fields.UserType = optAdmin->isChecked() ? access::kUserTypeAdministrator : access::kUserTypeUnderwriter;
    fields.FirstName = txtCedingFirstName->text().trimmed();
    fields.LastName = txtCedingLastName->text().trimmed();
    fields.Email = txtCedingEmail->text().trimmed();
    fields.Phone = txtCedingPhone->text().trimmed();
    fields.Fax = txtCedingFax->text().trimmed();
    fields.Username = txtLevelUsername->text().trimmed();
    // The company id is found through the chosen item's text. With no item chosen, the loop sets
    // nothing and the field keeps the value CedingContactFields gives it.
    const QString company = cboCedingDefault->currentText().trimmed();
    for (int i = 0; i < cboCedingDefault->count(); ++i) {
        if (cboCedingDefault->itemText(i).trimmed() == company && cboCedingDefault->currentIndex() >= 0) {
            fields.DefaultCedingCompanyID = cboCedingDefault->itemData(i).toLongLong();
            break;
        }
    }
    // The level is the list position plus one, so index 0 saves level 1. An empty password passes
    // nullopt, which keeps the stored password.
    const QString password = txtUserPassword->text();
    return SaveCedingContact(fields, cmbAccessLevel->currentIndex() + 1,
                             password.isEmpty() ? std::nullopt : std::optional<QString>(password));
}

// One transaction holds the rights check, the user-name lock, the name and role checks, the row's
// write, its level and its password. A refusal returns Saved::Refused from the body and an error
// throws to the handler below; both are reported only after the transaction.
bool UsersTab::SaveCedingContact(const data::CedingContactFields& fields, int accessLevel, const std::optional<QString>& password) {
    const QString idText = txtCedingContactID->text().trimmed();
    const bool isNew = idText.isEmpty();
    // An empty id gives 0 here; existingId is used only when an id is present.
    const qint64 existingId = idText.toLongLong();
    const QString storedRole = txtCedingType->text().trimmed();
    clsVantrelUser& user = window().CurrentUser();

    QString refusal;
    // Which statement was running, for the message of a failure.
    enum class Step { Find, Cases, Write } step = Step::Find;
    Saved outcome = Saved::Failed;
    qint64 savedId = 0;
    // Checked before the transaction; when it refuses, nothing is tried and false is returned.
    if (!user.MaySaveUser(data::dbConn())) return false;
    try {
        // Made before the transaction: hashing is slow on purpose.
        const std::optional<QString> hash = password ? std::optional<QString>(shared::HashPassword(*password)) : std::nullopt;
        outcome = data::InTransaction([&] {
            // Asked first, before the save renames anyone: the session's own row among them.
            step = Step::Find;
            // The refusal starts empty on each run of the body.
            refusal.clear();
            user.RequireAdministratorNow(clsVantrelUser::kSaveRefused, data::dbConn());
            // The name's test and the write, in turn with any other save of a user name.
            shared::LockRule(data::dbConn(), shared::Rule::ActiveUserName);
            if (isNew) {
                // If an active contact holds the name, the save is refused. If only a deleted
                // contact holds it, that row is updated with these fields and its password is
                // cleared. If no one holds it, a new row is inserted.
                const data::UserNameHolders holders = data::FindCedingContactByUsername(fields.Username);
                if (holders.active) {
                    refusal = kUserNameTaken.arg(fields.Username);
                    return Saved::Refused;
                }
                step = Step::Write;
                // A deleted contact's user name brings that contact back, for the new person: the old
                // password does not come with it.
                if (holders.deleted) {
                    savedId = *holders.deleted;
                    if (!data::UpdateCedingContact(savedId, fields)) return Saved::Failed;
                    data::ClearPasswordHash(savedId);
                } else {
                    savedId = data::InsertCedingContact(fields);
                }
            } else {
                savedId = existingId;
                // A role change is refused while the contact holds open cases in its stored role;
                // the check is skipped when the role is unchanged.
                if (fields.UserType != storedRole) {
                    step = Step::Cases;
                    if (!data::GetOpenCasesOfContact(existingId, storedRole).isEmpty()) {
                        refusal = kRoleHasCases;
                        return Saved::Refused;
                    }
                }
                step = Step::Find;
                // The name may stay with this contact but may not match another active contact's
                // name.
                if (data::OtherActiveContactWithUsername(fields.Username, existingId)) {
                    refusal = kUserNameTaken.arg(fields.Username);
                    return Saved::Refused;
                }
                step = Step::Write;
                if (!data::UpdateCedingContact(existingId, fields)) return Saved::Failed;
            }
            // The level and the password go to this contact only, with its save or not at all.
            data::WriteAccessLevel(data::dbConn(), savedId, accessLevel);
            if (hash) data::WritePasswordHash(savedId, *hash);
            return Saved::Yes;
        });
    } catch (const Error& e) {
        // Another administrator saved the name this moment: its unique index refused this save whole.
        if (step == Step::Write && db::IsUniqueViolation(e)) {
            info(kUserNameTaken.arg(fields.Username));
            return false;
        }
        switch (step) {
        case Step::Find:
            prompt::MsgBox(QStringLiteral("Error in looking for Ceding Contact User: ") + QString::number(e.number()) +
                               QStringLiteral("\r\n") + e.description(),
                           data::kProductName, prompt::Icon::Critical);
            break;
        case Step::Cases:
            ShowWriteError(QStringLiteral("Error getting cases.  Error Number: "), QStringLiteral(" Error Description: "), e);
            break;
        case Step::Write:
            // savedId is still 0 only when a new contact's insert threw. A revived deleted contact
            // or an edited one is reported as an update.
            if (isNew && savedId == 0) {
                ShowWriteError(QStringLiteral("Error in inserting Ceding Contacts.  Error Number: "), QStringLiteral(" Error Description: "), e);
            } else {
                ShowWriteError(QStringLiteral("Error updating Ceding Contacts.  Error Number "), QStringLiteral(" Error Description "), e);
            }
            break;
        }
        return false;
    }
    // A refusal shows its message. Saved::Failed, from an update that returned false, returns
    // false with no box.
    if (outcome == Saved::Refused) info(refusal);
    if (outcome != Saved::Yes) return false;

    info(QStringLiteral("The %1: %2 %3 has been saved.").arg(fields.UserType, fields.FirstName, fields.LastName));
    // The signed-in administrator's own row: the session follows its new name and level.
    if (savedId == user.ContactID()) user.FollowOwnRow(data::dbConn());
    // Refilled after a successful save, keeping the chosen company while it is still listed.
    PopulateCedingDefaultCombo();
    return true;
}

// The same shape as save: rights first, then the guarded delete, then the chooser is reloaded and
// left with nothing chosen, whatever happened.
void UsersTab::cmdDeleteUser_Click() {
    if (!MayWrite(clsVantrelUser::kRemoveRefused)) return;
    DeleteCedingContactFromForm();
    LoadAccessLevel();
    shared::SelectComboIndex(cmbCedingContact, -1);
}

// Guards run in turn. With no loaded contact nothing happens, and the last contact of its role is
// kept. A contact with open cases and no one to take them is also kept. One with cases and someone
// to take them goes to the reassign dialog, and only a contact without open cases is deleted here.
void UsersTab::DeleteCedingContactFromForm() {
    // The stored role decides, not the option buttons as they stand unsaved.
    const QString role = txtCedingType->text().trimmed();
    const QString idText = txtCedingContactID->text().trimmed();
    if (idText.isEmpty()) return;
    const qint64 contactId = idText.toLongLong();
    try {
        // The last contact of a role is kept; a contact without a role is no role's last.
        if (!role.isEmpty() && data::GetCedingContactsByType(role).recordCount() <= 1) {
            info(kOnlyContact);
            return;
        }
    } catch (const Error& e) {
        ShowWriteError(QStringLiteral("Error getting Ceding contacts.  Error Number: "), QStringLiteral(" Error Description: "), e);
        return;
    }
    bool hasCases = false;
    bool nobodyToTakeThem = false;
    try {
        // A contact without a role may hold cases in either role, and no one shares its role.
        hasCases = role.isEmpty() ? data::HoldsOpenCases(contactId) : !data::GetOpenCasesOfContact(contactId, role).isEmpty();
        // For a contact without a role, any open case means nobody can take the cases, since no
        // other contact shares an empty role.
        nobodyToTakeThem = hasCases && (role.isEmpty() || data::GetOtherContactsOfType(role, contactId).isEmpty());
    } catch (const Error& e) {
        ShowWriteError(QStringLiteral("Error getting cases.  Error Number: "), QStringLiteral(" Error Description: "), e);
        return;
    }
    if (nobodyToTakeThem) {
        info(kNobodyToTakeCases);
        return;
    }
    // The reassign dialog gets the stored role, the id and the shown name. This method deletes
    // nothing on this path; it only clears the form and refills the companies afterwards.
    if (hasCases) {
        frmReassign dialog(window().CurrentUser(), &window());
        dialog.txtType->setText(role);
        dialog.txtContactID->setText(idText);
        dialog.txtContact->setText(txtCedingFirstName->text() + u' ' + txtCedingLastName->text());
        prompt::ShowModal(&dialog);
        ClearCedingContactFields();
        PopulateCedingDefaultCombo();
        return;
    }
    try {
        data::DeleteCedingContact(contactId);
    } catch (const Error& e) {
        // A failed delete shows the error box and then the not-deleted notice.
        ShowWriteError(QStringLiteral("Error deleting contact.  Error Number: "), QStringLiteral(" Error Description: "), e);
        info(kNotDeleted);
        return;
    }
    info(kDeleted);
    ClearCedingContactFields();
    PopulateCedingDefaultCombo();
}

}  // namespace vantrel::admin
