/*
 * Hands the open cases of one contact to other contacts of the same role, then deletes that
 * contact. The caller fills three hidden boxes (role, contact id, name). Once all three hold text,
 * the cases fill a read-only grid and the other contacts of that role fill a list whose items
 * carry their ids. The user selects rows and double-clicks a name to stamp it on them. Save checks
 * that every row is assigned, then in one transaction re-checks the case list, moves each case and
 * deletes the contact, and reloads if the cases changed meanwhile.
 */
#include "admin/frmReassign.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "admin/AdminTab.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/CedingContacts.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompts.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {

// Information box titled with the product name, used for each outcome message of Save.
void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }

// Six columns in the order of the Column enum, so its values index them; the two hidden id columns
// hold the contact ids Save reads back, and read-only cells change only through code.
grid::GridLayout casesLayout() {
    const auto column = [](const char* name, int width, bool hidden) {
        grid::GridColumn c;
        c.name = QLatin1String(name);
        c.title = QLatin1String(name);
        c.width = width;
        c.hidden = hidden;
        c.editMode = grid::kEditModeReadOnly;
        return c;
    };
    grid::GridLayout layout;
    layout.columns = {column("Case Number", 1200, false), column("Case Status", 1200, false), column("Current", 1500, false),
                      column("CurrentID", 1200, true),    column("ReAssigned To", 1500, false), column("ReAssignedID", 1200, true)};
    return layout;
}

}  // namespace

frmReassign::frmReassign(const clsVantrelUser& user, QWidget* parent) : QDialog(parent), user_(user) {
    setObjectName(QStringLiteral("frmReassign"));
    setWindowTitle(kCaption);
    setFixedSize(shared::Twips(9480), shared::Twips(6240));
    fraReassing = MakeControl<QGroupBox>(this, QStringLiteral("fraReassing"), {120, 60, 9240, 6060}, QString());
    txtType = MakeControl<QLineEdit>(fraReassing, QStringLiteral("txtType"), {0, 0, 600, 300});
    txtContactID = MakeControl<QLineEdit>(fraReassing, QStringLiteral("txtContactID"), {0, 0, 600, 300});
    txtContact = MakeControl<QLineEdit>(fraReassing, QStringLiteral("txtContact"), {0, 0, 600, 300});
    // Never shown: these boxes are the dialog's input, filled in code by whoever opens it.
    for (QLineEdit* hidden : {txtType, txtContactID, txtContact}) hidden->hide();
    dtbReAssign = MakeControl<grid::DataGrid>(fraReassing, QStringLiteral("dtbReAssign"), {120, 240, 5880, 3840});
    dtbReAssign->setAccessibleName(kCaption);  // the window's own caption: its frame has none
    dtbReAssign->model()->setLayout(casesLayout());
    lstContacts = MakeControl<QListWidget>(fraReassing, QStringLiteral("lstContacts"), {6120, 240, 3000, 3840});
    lstContacts->hide();
    fraTip = MakeControl<QGroupBox>(fraReassing, QStringLiteral("fraTip"), {120, 4200, 5880, 1740}, QStringLiteral("Tip"));
    lblTip = MakeControl<QLabel>(
        fraTip, QStringLiteral("lblTip"), {120, 300, 5640, 1380},
        QStringLiteral("Highlight all the rows you want to assign to a specific person then doule click the persons name in the box "
                       "above. Once all the cases have been reassigned, click the Exit button and this person is removed from the "
                       "system."));
    lblTip->setWordWrap(true);
    cmdSave = MakeControl<QPushButton>(fraReassing, QStringLiteral("cmdSave"), {6240, 4320, 1320, 420}, QStringLiteral("Save"));
    cmdExit = MakeControl<QPushButton>(fraReassing, QStringLiteral("cmdExit"), {7800, 4320, 1320, 420}, QStringLiteral("Exit"));

    // Each box forwards its change to CheckContactFields, so the load starts from whichever box is
    // filled last.
    for (QLineEdit* input : {txtType, txtContactID, txtContact}) {
        connect(input, &QLineEdit::textChanged, this, [this, input] {
            RunHandler(input->objectName() + QStringLiteral("_Change"), [this] { CheckContactFields(); });
        });
    }
    // The clicked item is turned into its row, the form lstContacts_DblClick takes.
    connect(lstContacts, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunHandler(QStringLiteral("lstContacts_DblClick"), [&] { lstContacts_DblClick(lstContacts->row(item)); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// Loads at most once, since loaded_ is set before loading and later edits are then ignored;
// returns true only on the call that starts the load. Example: filling role, id, then name fires
// three changes; the first two return false on an empty box, the third loads.
bool frmReassign::CheckContactFields() {
    if (loaded_ || txtType->text().isEmpty() || txtContactID->text().isEmpty() || txtContact->text().isEmpty()) return false;
    loaded_ = true;
    LoadContactCases();
    return true;
}

// On a read error the grid keeps its rows and no contact list is loaded.
void frmReassign::LoadContactCases() {
    db::Recordset cases;
    try {
        cases = data::GetOpenCasesOfContact(txtContactID->text().toLongLong(), txtType->text());
    } catch (const Error& e) {
        ShowWriteError(QStringLiteral("Error getting cases.  Error Number: "), QStringLiteral(" Error Description: "), e);
        return;
    }
    grid::GridModel* model = dtbReAssign->model();
    // Sized first so each record fills one row by index; the current contact's name and id are
    // repeated on every row.
    model->setRowCount(static_cast<int>(cases.recordCount()));
    // With no open case the list stays hidden, and Save finds no row and reports kNothingDone.
    if (cases.isEmpty()) return;
    for (int row = 0; !cases.eof(); cases.moveNext(), ++row) {
        model->setCellValue(row, kCaseNumber, cases.value("CaseID").toLongLong());
        model->setCellValue(row, kCaseStatus, data::NullToString(cases.value("StatusCode")));
        model->setCellValue(row, kCurrent, txtContact->text());
        model->setCellValue(row, kCurrentID, txtContactID->text());
    }
    // Called only after a fill with at least one row, since it reads the contact id back from row
    // 0.
    LoadOtherContacts();
}

void frmReassign::LoadOtherContacts() {
    db::Recordset others;
    try {
        others = data::GetOtherContactsOfType(txtType->text(), dtbReAssign->model()->cellValue(0, kCurrentID).toLongLong());
    } catch (const Error& e) {
        ShowWriteError(QStringLiteral("Error getting other contacts.  Error Number: "), QStringLiteral(" Error Description: "), e);
        return;
    }
    for (; !others.eof(); others.moveNext()) {
        auto* item = new QListWidgetItem(
            data::NullToString(others.value("FirstName")) + u' ' + data::NullToString(others.value("LastName")), lstContacts);
        // The contact's id rides under Qt::UserRole, where the double-click reads it for the
        // hidden ReAssignedID column.
        item->setData(Qt::UserRole, others.value("CedingContactID").toLongLong());
    }
    lstContacts->show();
}

// Stamps the person on every selected row, overwriting earlier choices. With rows 1 and 3 selected
// the loop visits 1, then 3, and stops when nextSelectedRow returns a negative row.
void frmReassign::lstContacts_DblClick(int row) {
    const QListWidgetItem* person = lstContacts->item(row);
    if (!person) return;
    grid::GridModel* model = dtbReAssign->model();
    for (int r = dtbReAssign->nextSelectedRow(-1); r >= 0; r = dtbReAssign->nextSelectedRow(r)) {
        model->setCellValue(r, kReAssignedTo, person->text());
        model->setCellValue(r, kReAssignedID, person->data(Qt::UserRole));
    }
}

frmReassign::Moved frmReassign::moveCasesAndDelete(qint64 oldContactId, const QString& role) {
    const grid::GridModel* model = dtbReAssign->model();
    // No row means the cases could not be read: the contact, who holds some, is not deleted.
    if (model->rowCount() == 0) return Moved::Failed;
    // The shown case numbers, sorted for a list comparison with the locked cases. Example: a grid
    // of 40, 7, 12 gives 7, 12, 40.
    QList<qint64> shown;
    for (int row = 0; row < model->rowCount(); ++row) shown << model->cellValue(row, kCaseNumber).toLongLong();
    std::sort(shown.begin(), shown.end());
    // step is set before each phase so the catch can pick the message for the statement that
    // threw.
    enum class Step { Read, Move, Delete } step = Step::Read;
    try {
        // The cases moved are those the contact holds as this runs, and the contact is deleted with
        // them: a case opened for the contact since the list was read is not left behind.
        const bool same = data::InTransaction([&] {
            step = Step::Read;
            // Whole-list comparison, count and order included: a case opened, closed or moved
            // since the grid was read makes the lists differ, and the lambda returns false before
            // any write.
            if (data::LockOpenCasesOfContact(oldContactId, role) != shown) return false;
            step = Step::Move;
            // Each case goes to the id the double-click stored in its row; cmdSave_Click has
            // already checked none is unassigned.
            for (int row = 0; row < model->rowCount(); ++row) {
                data::ReassignCase(oldContactId, model->cellValue(row, kReAssignedID).toLongLong(), role,
                                   model->cellValue(row, kCaseNumber).toLongLong());
            }
            step = Step::Delete;
            data::DeleteCedingContact(oldContactId);
            return true;
        });
        return same ? Moved::Yes : Moved::CasesChanged;
    } catch (const Error& e) {
        switch (step) {
        case Step::Read:
            ShowWriteError(QStringLiteral("Error getting cases.  Error Number: "), QStringLiteral(" Error Description: "), e);
            break;
        case Step::Move:
            ShowWriteError(QStringLiteral("Error updating cases.  Error Number "), QStringLiteral(" Error Description "), e);
            break;
        case Step::Delete:
            ShowWriteError(QStringLiteral("Error deleting contact.  Error Number: "), QStringLiteral(" Error Description: "), e);
            break;
        }
        return Moved::Failed;
    }
}

void frmReassign::cmdSave_Click() {
    // Nothing happens past here when MayWrite refuses; kRemoveRefused is handed to it for that
    // case.
    if (!MayWrite(user_, clsVantrelUser::kRemoveRefused)) return;
    const grid::GridModel* model = dtbReAssign->model();
    // One empty ReAssigned To cell stops the save before any database call.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->cellValue(row, kReAssignedTo).toString().isEmpty()) {
            info(kUnassigned);
            return;
        }
    }
    switch (moveCasesAndDelete(txtContactID->text().toLongLong(), txtType->text())) {
    case Moved::Yes:
        info(kDone);
        return;
    case Moved::Failed:
        info(kNothingDone);
        return;
    case Moved::CasesChanged:
        info(kCasesChanged);
        // Read again, to be handed out anew.
        dtbReAssign->model()->setRowCount(0);
        lstContacts->clear();
        LoadContactCases();
        return;
    }
}

void frmReassign::cmdExit_Click() { reject(); }

}  // namespace vantrel::admin
