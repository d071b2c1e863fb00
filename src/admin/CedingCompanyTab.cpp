/*
 * Builds the ceding company page and runs its edit cycle. A combo of active companies, each entry
 * carrying its CedingCompanyID as item data, feeds a form of nine inputs. The private State set by
 * enter decides what can be used: the picker and New while idle, the form while editing or adding,
 * and Delete only while editing. Save requires a name and an identity, writes through
 * data::SaveCedingCompany (id 0 for a new company), then refills this combo and the users tab's
 * default-company combo. Delete refuses, hands the company's contacts to
 * frmReassignCompanyContacts, or removes the company, and it then deselects the picker.
 */
#include "admin/CedingCompanyTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/UsersTab.h"
#include "admin/data/CedingCompanies.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "admin/frmReassignCompanyContacts.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {

void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }

// Reads one field of the current record as text, with a null value converted through
// data::NullToString.
QString text(const db::Recordset& rs, const char* field) { return data::NullToString(rs.value(field)); }

// A caption beside its box, right-aligned, as the frame's labels stand.
QLabel* caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width = 1800) {
    // The label starts 45 units below the box's top, so its bottom meets the box's bottom: 45 +
    // 285 = 330, the box height used by the rows.
    auto* label = MakeControl<QLabel>(parent, name, {left, top + 45, width, 285}, text);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

CedingCompanyTab::CedingCompanyTab(frmAdminSettings& window) : AdminTab(window, tab::kCedingCompany) {
    fraCedingCo1 = MakeControl<QGroupBox>(page(), QStringLiteral("fraCedingCo1"), {120, 120, 9600, 6600}, QString());
    auto* lblSelectCompany = MakeControl<QLabel>(fraCedingCo1, QStringLiteral("lblSelectCompany"), {240, 300, 1800, 285},
                                                 QStringLiteral("Select a Company:"));
    cboCedingCompany = MakeControl<QComboBox>(fraCedingCo1, QStringLiteral("cboCedingCompany"), {2160, 240, 5400, 330});
    shared::CaptionFor(lblSelectCompany, cboCedingCompany);
    cmdCedingCoClear = MakeControl<QPushButton>(fraCedingCo1, QStringLiteral("cmdCedingCoClear"), {7800, 225, 1200, 375},
                                                QStringLiteral("&New"));

    fraCompany = MakeControl<QGroupBox>(fraCedingCo1, QStringLiteral("fraCompany"), {240, 780, 9120, 5640}, QStringLiteral("Company"));
    // One row per form field. A null box marks the row whose control is the state combo rather
    // than a line edit.
    struct Row {
        QLineEdit** box;
        const char* name;
        const char* label;
        QString caption;
    };
    const QVector<Row> rows = {
        {&txtName, "txtName", "lblName", QStringLiteral("*Ceding Company:")},
        {&txtAddress1, "txtAddress1", "lblAddress1", QStringLiteral("Address 1:")},
        {&txtAddress2, "txtAddress2", "lblAddress2", QStringLiteral("Address 2:")},
        {&txtCity, "txtCity", "lblCity", QStringLiteral("City:")},
        {nullptr, "cboCedingCoState", "lblState", QStringLiteral("State:")},
        {&txtZipCode, "txtZipCode", "lblZipCode", QStringLiteral("Zip Code:")},
        {&txtCedingCoMIB, "txtCedingCoMIB", "lblMIB", QStringLiteral("MIB:")},
        {&txtIdentity, "txtIdentity", "lblIdentity", QStringLiteral("*Identity:")},
        {&txtCedingReportEmailAddress, "txtCedingReportEmailAddress", "lblReportEmail", QStringLiteral("Report Email Address:")},
    };
    // Rows stand 450 units apart starting at 300. The ninth row sits at 3900, top ends at 4350,
    // and the identity note goes at 4410, above the buttons at 4980.
    int top = 300;
    for (const Row& row : rows) {
        QLabel* label = caption(fraCompany, QLatin1String(row.label), row.caption, 120, top, 2160);
        if (row.box) {
            *row.box = MakeControl<QLineEdit>(fraCompany, QLatin1String(row.name), {2400, top, 6480, 330});
            shared::CaptionFor(label, *row.box);
        } else {
            cboCedingCoState = MakeControl<QComboBox>(fraCompany, QLatin1String(row.name), {2400, top, 3600, 330});
            shared::CaptionFor(label, cboCedingCoState);
        }
        top += 450;
    }
    txtIdentity->setToolTip(QStringLiteral("* Recommend Coordination with Orvello."));
    auto* note = MakeControl<QLabel>(fraCompany, QStringLiteral("lblIdentityNote"), {240, top + 60, 8640, 285},
                                     QStringLiteral("* = Recommend Coordination with Orvello for Identity Field Values."));
    note->setWordWrap(true);
    cmdCancel = MakeControl<QPushButton>(fraCompany, QStringLiteral("cmdCancel"), {3960, 4980, 1500, 420}, QStringLiteral("C&ancel"));
    cmdSave = MakeControl<QPushButton>(fraCompany, QStringLiteral("cmdSave"), {5580, 4980, 1500, 420}, QStringLiteral("&Save"));
    cmdDelete = MakeControl<QPushButton>(fraCompany, QStringLiteral("cmdDelete"), {7200, 4980, 1500, 420}, QStringLiteral("&Delete"));

    // Each slot calls the member function through RunHandler under the given name. The slot keeps
    // the name as a raw pointer, so it must outlive the connection, as a string literal does.
    const auto handler = [this](const char* name, void (CedingCompanyTab::*fn)()) {
        return [this, name, fn] { RunHandler(QLatin1String(name), [this, fn] { (this->*fn)(); }); };
    };
    connect(cboCedingCompany, &QComboBox::activated, this, handler("cboCedingCompany_Click", &CedingCompanyTab::cboCedingCompany_Click));
    connect(cmdCedingCoClear, &QPushButton::clicked, this, handler("cmdCedingCoClear_Click", &CedingCompanyTab::cmdCedingCoClear_Click));
    connect(cmdCancel, &QPushButton::clicked, this, handler("cmdCancel_Click", &CedingCompanyTab::cmdCancel_Click));
    connect(cmdSave, &QPushButton::clicked, this, handler("cmdSave_Click", &CedingCompanyTab::cmdSave_Click));
    connect(cmdDelete, &QPushButton::clicked, this, handler("cmdDelete_Click", &CedingCompanyTab::cmdDelete_Click));
    // txtName reacts to every change, including text set in code by LoadCedingCompany and
    // ClearCedingCompanyFields.
    connect(txtName, &QLineEdit::textChanged, this, handler("txtName_Change", &CedingCompanyTab::txtName_Change));
}

QVector<LoadStep> CedingCompanyTab::LoadSteps() {
    return {{load_step::kCedingCompany, [this] {
                 PopulateCedingCompanyCombo();
                 window().PopulateStateCombo(cboCedingCoState, QString(), QStringLiteral("USA"));
                 shared::SelectComboIndex(cboCedingCompany, -1);
             }}};
}

// The nine inputs in form order, handed to SetEditable by enter.
QVector<QWidget*> CedingCompanyTab::inputs() const {
    return {txtName,  txtAddress1,    txtAddress2, txtCity, cboCedingCoState, txtZipCode, txtCedingCoMIB,
            txtIdentity, txtCedingReportEmailAddress};
}

void CedingCompanyTab::ClearCedingCompanyFields() {
    // The state combo is not a line edit, so it is cleared separately by moving it to no entry.
    for (QLineEdit* box : {txtName, txtAddress1, txtAddress2, txtCity, txtZipCode, txtCedingCoMIB, txtIdentity,
                           txtCedingReportEmailAddress}) {
        box->clear();
    }
    cboCedingCoState->setCurrentIndex(-1);
}

void CedingCompanyTab::PopulateCedingCompanyCombo() {
    cboCedingCompany->clear();
    for (db::Recordset rs = data::GetActiveCedingCompanies(); !rs.eof(); rs.moveNext()) {
        // Each entry pairs the displayed name with the stored CedingCompanyID, so currentData
        // gives the id of the chosen company.
        cboCedingCompany->addItem(text(rs, "Name"), rs.value("CedingCompanyID").toLongLong());
    }
}

void CedingCompanyTab::LoadCedingCompany(qint64 companyId) {
    const db::Recordset rs = data::GetCedingCompanyByID(companyId);
    // An id with no record leaves the form as the caller left it; cboCedingCompany_Click has
    // already cleared it.
    if (rs.isEmpty()) return;
    txtName->setText(text(rs, "Name"));
    txtAddress1->setText(text(rs, "Address1"));
    txtAddress2->setText(text(rs, "Address2"));
    txtCity->setText(text(rs, "City"));
    txtZipCode->setText(text(rs, "Zipcode"));
    txtCedingCoMIB->setText(text(rs, "MIBNumber"));
    txtIdentity->setText(text(rs, "ID"));
    txtCedingReportEmailAddress->setText(text(rs, "ReportEmailAddress"));
    const QString state = text(rs, "State");
    // An empty state leaves the combo where it was, which after ClearCedingCompanyFields is no
    // entry.
    if (!state.isEmpty()) window().SetComboStateCode(cboCedingCoState, state);
}

void CedingCompanyTab::enter(State state) {
    // Idle turns on the picker and New and locks the form with Cancel and Save off. Editing opens
    // the form with Delete on. Adding opens the form with Delete off.
    const bool idle = state == State::Idle;
    cboCedingCompany->setEnabled(idle);
    cmdCedingCoClear->setEnabled(idle);
    fraCompany->setEnabled(!idle);
    SetEditable(inputs(), !idle);
    cmdDelete->setEnabled(state == State::Editing);
    cmdCancel->setEnabled(!idle);
    // Save is turned on for both open states, even while the name is empty. Later typing in
    // txtName turns it off whenever the name becomes empty.
    cmdSave->setEnabled(!idle);
}

void CedingCompanyTab::cboCedingCompany_Click() {
    // The form is emptied before loading, so a company missing some fields shows blanks there, not
    // the previous company's values.
    ClearCedingCompanyFields();
    if (cboCedingCompany->currentIndex() < 0) {
        enter(State::Idle);
        return;
    }
    LoadCedingCompany(cboCedingCompany->currentData().toLongLong());
    enter(State::Editing);
}

// Save inserts a new company (id 0) only when the picker holds no choice, which cmdSave_Click
// checks.
void CedingCompanyTab::cmdCedingCoClear_Click() { enter(State::Adding); }

// Cancel does nothing beyond deselecting the picker.
void CedingCompanyTab::cmdCancel_Click() { shared::SelectComboIndex(cboCedingCompany, -1); }

void CedingCompanyTab::txtName_Change() { cmdSave->setEnabled(!txtName->text().isEmpty()); }

void CedingCompanyTab::refreshUsersCompanies() {
    // The users tab is found among the window's children by its type; when there is none, nothing
    // is refreshed.
    if (auto* users = window().findChild<UsersTab*>()) users->PopulateCedingDefaultCombo();
}

void CedingCompanyTab::refresh() {
    // Refills the picker and the users tab's default-company list from the database, then leaves
    // no company chosen.
    PopulateCedingCompanyCombo();
    refreshUsersCompanies();
    shared::SelectComboIndex(cboCedingCompany, -1);
}

void CedingCompanyTab::SaveCedingCompany(qint64 companyId, const data::CedingCompanyFields& fields) {
    try {
        data::SaveCedingCompany(companyId, fields);
    } catch (const Error& e) {
        // A positive id means an existing company, so the failure is reported as an update; 0
        // means an insert.
        if (companyId > 0) {
            ShowWriteError(QStringLiteral("Error updating Ceding Company.  Error Number "), QStringLiteral(" Error Description "), e);
        } else {
            ShowWriteError(QStringLiteral("Error in inserting Ceding Company.  Error Number: "), QStringLiteral(" Error Description: "), e);
        }
        // Error never leaves this method: the user sees the failure details and then a
        // could-not-be-saved notice, and cmdSave_Click refreshes either way.
        info(QStringLiteral("The ceding company '%1' could not be saved.").arg(fields.Name));
        return;
    }
    info(QStringLiteral("The ceding company '%1' has been saved.").arg(fields.Name));
}

void CedingCompanyTab::cmdSave_Click() {
    if (!MayWrite()) return;
    // Name and identity are both required. For example, name "North" with an empty identity shows
    // kIdentityMissing and keeps the form as it is, while an empty name shows kNameMissing and
    // also runs refresh.
    if (!txtName->text().isEmpty() && !txtIdentity->text().isEmpty()) {
        // With no chosen company the id is 0, the insert case of SaveCedingCompany; otherwise the
        // chosen company's id is updated.
        const qint64 companyId = cboCedingCompany->currentIndex() < 0 ? 0 : cboCedingCompany->currentData().toLongLong();
        // Every text field is trimmed, and the state goes through window().GetStateCodeFromCombo.
        const data::CedingCompanyFields fields{txtName->text().trimmed(),
                                               txtAddress1->text().trimmed(),
                                               txtAddress2->text().trimmed(),
                                               txtCity->text().trimmed(),
                                               window().GetStateCodeFromCombo(cboCedingCoState),
                                               txtZipCode->text().trimmed(),
                                               txtCedingCoMIB->text().trimmed(),
                                               txtIdentity->text().trimmed(),
                                               txtCedingReportEmailAddress->text().trimmed()};
        SaveCedingCompany(companyId, fields);
        refresh();
    } else if (txtName->text().isEmpty()) {
        info(kNameMissing);
        refresh();
    } else {
        info(kIdentityMissing);
    }
}

void CedingCompanyTab::cmdDelete_Click() {
    if (!MayWrite()) return;
    const int index = cboCedingCompany->currentIndex();
    // With no choice the index is -1 and itemData returns an invalid QVariant, so companyId is 0.
    // The first branch below then does nothing with it.
    const qint64 companyId = cboCedingCompany->itemData(index).toLongLong();
    const QString companyName = cboCedingCompany->itemText(index);
    try {
        if (index < 0) {
            // Nothing chosen: nothing to delete.
        } else if (data::GetAllCedingCompanies().recordCount() <= 1) {
            info(kOnlyCompany);
        } else if (!data::GetContactsByDefaultCompany(companyId).isEmpty()) {
            frmReassignCompanyContacts dialog(window().CurrentUser(), &window());
            dialog.txtCompanyID->setText(QString::number(companyId));
            dialog.txtCompanyName->setText(companyName);
            // QString::number never gives empty text, so only an empty company name keeps the
            // dialog from showing.
            if (!dialog.txtCompanyID->text().isEmpty() && !dialog.txtCompanyName->text().isEmpty()) prompt::ShowModal(&dialog);
            // Whatever the dialog's outcome, part of the form is cleared and both company lists
            // are refilled.
            txtName->clear();
            txtIdentity->clear();
            txtCedingCoMIB->clear();
            PopulateCedingCompanyCombo();
            cboCedingCoState->setCurrentIndex(-1);
            refreshUsersCompanies();
        } else {
            // The delete's own failure is caught here so it gets its write-error message and
            // kNotDeleted. Failed queries are caught by the outer handler instead.
            bool deleted = true;
            try {
                data::DeleteCedingCompany(companyId);
            } catch (const Error& e) {
                ShowWriteError(QStringLiteral("Error deleting Ceding Company.  Error Number: "), QStringLiteral(" Error Description: "), e);
                deleted = false;
            }
            if (deleted) {
                info(kDeleted);
                ClearCedingCompanyFields();
                PopulateCedingCompanyCombo();
                refreshUsersCompanies();
            } else {
                info(kNotDeleted);
            }
        }
    } catch (const Error& e) {
        // A query that failed decides nothing: the company stays as it is.
        data::ShowDataError(HandlerContext(QStringLiteral("cmdDelete_Click")), e);
    }
    // Every path past MayWrite, failures included, ends with the picker deselected.
    shared::SelectComboIndex(cboCedingCompany, -1);
}

}  // namespace vantrel::admin
