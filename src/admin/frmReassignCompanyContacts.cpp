/*
 * Moves the contacts whose default company is one ceding company to other companies, then deletes
 * that company. The caller fills two hidden boxes, company id and name. Once both hold text, the
 * contacts fill a read-only grid and the other companies fill a list whose items carry their ids.
 * Double-clicking a company stamps it on the selected rows. Save checks that each row is assigned,
 * moves the contacts and their cases in one transaction, and only after that deletes the company
 * in a separate call.
 */
#include "admin/frmReassignCompanyContacts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/CedingCompanies.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompts.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {

void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }

// Seven columns in the order of the Column enum; the company, reassigned and contact ids are
// hidden but read back by Save.
grid::GridLayout reassignLayout() {
    const auto column = [](const char* name, const char* title, int width, bool hidden) {
        grid::GridColumn c;
        c.name = QLatin1String(name);
        c.title = QLatin1String(title);
        c.width = width;
        c.hidden = hidden;
        c.editMode = grid::kEditModeReadOnly;
        return c;
    };
    grid::GridLayout layout;
    layout.columns = {column("CompanyName", "Ceding Company", 2400, false), column("CompanyID", "CompanyID", 1200, true),
                      column("Contact", "Contact", 2400, false),           column("ContactType", "ContactType", 1500, false),
                      column("ReAssignedTo", "ReAssigned To", 2400, false), column("ReAssignedID", "ReAssignedID", 1200, true),
                      column("ContactID", "ContactID", 1200, true)};
    return layout;
}

}  // namespace

frmReassignCompanyContacts::frmReassignCompanyContacts(const clsVantrelUser& user, QWidget* parent)
    : QDialog(parent), user_(user) {
    setObjectName(QStringLiteral("frmReassignCompanyContacts"));
    setWindowTitle(kCaption);
    setFixedSize(shared::Twips(11880), shared::Twips(6600));
    fraCompany = MakeControl<QGroupBox>(this, QStringLiteral("fraCompany"), {120, 60, 11640, 6420}, QString());
    txtCompanyID = MakeControl<QLineEdit>(fraCompany, QStringLiteral("txtCompanyID"), {0, 0, 600, 300});
    txtCompanyName = MakeControl<QLineEdit>(fraCompany, QStringLiteral("txtCompanyName"), {0, 0, 600, 300});
    txtCompanyID->hide();
    txtCompanyName->hide();
    dtbReAssign = MakeControl<grid::DataGrid>(fraCompany, QStringLiteral("dtbReAssign"), {120, 240, 8400, 4200});
    dtbReAssign->setAccessibleName(kCaption);  // the window's own caption: its frame has none
    dtbReAssign->model()->setLayout(reassignLayout());
    lstCompanies = MakeControl<QListWidget>(fraCompany, QStringLiteral("lstCompanies"), {8640, 240, 2880, 4200});
    lstCompanies->hide();
    fraCompanytip = MakeControl<QGroupBox>(fraCompany, QStringLiteral("fraCompanytip"), {120, 4560, 8400, 1740}, QStringLiteral("Tip:"));
    lblCompanyTip = MakeControl<QLabel>(
        fraCompanytip, QStringLiteral("lblCompanyTip"), {120, 300, 8160, 1320},
        QStringLiteral("These underwriters and administrators need to be moved to a different company. Select the rows in the table "
                       "then double click a company name to reassign the contacts. Click the Save button when all contacts are "
                       "reassinged and the company will be deleted."));
    lblCompanyTip->setWordWrap(true);
    cmdSave = MakeControl<QPushButton>(fraCompany, QStringLiteral("cmdSave"), {8640, 4680, 1320, 420}, QStringLiteral("Save"));
    cmdExit = MakeControl<QPushButton>(fraCompany, QStringLiteral("cmdExit"), {10200, 4680, 1320, 420}, QStringLiteral("Exit"));

    // Either box's change tries the load, so it starts once both are filled, whichever comes last.
    connect(txtCompanyID, &QLineEdit::textChanged, this, [this] { RunHandler(QStringLiteral("txtCompanyID_Change"), [this] { CheckCompanyFields(); }); });
    connect(txtCompanyName, &QLineEdit::textChanged, this,
            [this] { RunHandler(QStringLiteral("txtCompanyName_Change"), [this] { CheckCompanyFields(); }); });
    connect(lstCompanies, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        RunHandler(QStringLiteral("lstCompanies_DblClick"), [&] { lstCompanies_DblClick(lstCompanies->row(item)); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdSave_Click"), [this] { cmdSave_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// loaded_ is set before loading, so the grid is filled at most once per dialog.
void frmReassignCompanyContacts::CheckCompanyFields() {
    if (loaded_ || txtCompanyID->text().isEmpty() || txtCompanyName->text().isEmpty()) return;
    loaded_ = true;
    LoadCompanyContacts();
}

void frmReassignCompanyContacts::LoadCompanyContacts() {
    const qint64 companyId = txtCompanyID->text().toLongLong();
    // No try here, unlike the case dialog: an Error from this query is not caught in this
    // function.
    const db::Recordset contacts = data::GetContactsByDefaultCompany(companyId);
    grid::GridModel* model = dtbReAssign->model();
    // Sized from the record count first, so row i of the recordset fills row i of the grid; the
    // company name and id come from the boxes and repeat on every row.
    model->setRowCount(static_cast<int>(contacts.recordCount()));
    // With no contacts the company list stays hidden, and Save ends with kNothingDone because
    // moveRows refuses an empty grid.
    if (contacts.isEmpty()) return;
    for (int row = 0; row < contacts.recordCount(); ++row) {
        const db::Recordset r = contacts.row(row);
        model->setCellValue(row, kCompanyName, txtCompanyName->text());
        model->setCellValue(row, kCompanyID, companyId);
        model->setCellValue(row, kContact, data::NullToString(r.value("FirstName")) + u' ' + data::NullToString(r.value("LastName")));
        model->setCellValue(row, kContactType, data::NullToString(r.value("UserType")));
        model->setCellValue(row, kContactID, r.value("CedingContactID").toLongLong());
    }
    LoadOtherCompanies();
}

void frmReassignCompanyContacts::LoadOtherCompanies() {
    // Read from row 0, which holds a value only because this runs after at least one row was
    // filled.
    const qint64 companyId = dtbReAssign->model()->cellValue(0, kCompanyID).toLongLong();
    for (db::Recordset rs = data::GetOtherCedingCompanies(companyId); !rs.eof(); rs.moveNext()) {
        auto* item = new QListWidgetItem(data::NullToString(rs.value("Name")), lstCompanies);
        // The company id travels under Qt::UserRole to the hidden ReAssignedID column.
        item->setData(Qt::UserRole, rs.value("CedingCompanyID").toLongLong());
    }
    lstCompanies->show();
}

// Every selected row gets this company, overwriting any earlier choice; a row without an item is
// ignored.
void frmReassignCompanyContacts::lstCompanies_DblClick(int row) {
    const QListWidgetItem* company = lstCompanies->item(row);
    if (!company) return;
    grid::GridModel* model = dtbReAssign->model();
    for (int r = dtbReAssign->nextSelectedRow(-1); r >= 0; r = dtbReAssign->nextSelectedRow(r)) {
        model->setCellValue(r, kReAssignedTo, company->text());
        model->setCellValue(r, kReAssignedID, company->data(Qt::UserRole));
    }
}

bool frmReassignCompanyContacts::moveRows(qint64 oldCompanyId) {
    const grid::GridModel* model = dtbReAssign->model();
    // With no row nothing would be moved: the company is not deleted behind the dialog's back.
    if (model->rowCount() == 0) return false;
    // Which statement failed, for its message: shown once the change is rolled back.
    QString failed;
    try {
        data::InTransaction([&] {
            // Each row makes two writes, the contact's company and then its cases, both from the
            // old to the new company id. Example: three rows mean six statements inside the one
            // transaction.
            for (int row = 0; row < model->rowCount(); ++row) {
                const qint64 newCompanyId = model->cellValue(row, kReAssignedID).toLongLong();
                const qint64 contactId = model->cellValue(row, kContactID).toLongLong();
                failed = QStringLiteral("Error updating Ceding contacts.  Error Number ");
                data::ReassignContactCompany(oldCompanyId, newCompanyId, contactId);
                failed = QStringLiteral("Error updating Ceding Company.  Error Number ");
                data::ReassignContactCases(oldCompanyId, newCompanyId, model->cellValue(row, kContactType).toString(), contactId);
            }
            failed.clear();
        });
    } catch (const Error& e) {
        if (!failed.isEmpty()) ShowWriteError(failed, QStringLiteral(" Error Description "), e);
        return false;
    }
    return true;
}

void frmReassignCompanyContacts::cmdSave_Click() {
    // Nothing happens past here when MayWrite refuses.
    if (!MayWrite(user_)) return;
    const qint64 oldCompanyId = txtCompanyID->text().toLongLong();
    const grid::GridModel* model = dtbReAssign->model();
    // Any row without a new company stops the save before any write.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->cellValue(row, kReAssignedTo).toString().isEmpty()) {
            info(kUnassigned);
            return;
        }
    }
    if (!moveRows(oldCompanyId)) {
        info(kNothingDone);
        return;
    }
    // The delete runs outside the transaction. If it fails, the contacts stay moved, and
    // kMovedNotDeleted follows the error message to say so.
    try {
        data::DeleteCedingCompany(oldCompanyId);
    } catch (const Error& e) {
        ShowWriteError(QStringLiteral("Error deleting Ceding Company.  Error Number: "), QStringLiteral(" Error Description: "), e);
        info(kMovedNotDeleted);
        return;
    }
    info(kDone);
}

// Exit only rejects the dialog; it writes nothing.
void frmReassignCompanyContacts::cmdExit_Click() { reject(); }

}  // namespace vantrel::admin
