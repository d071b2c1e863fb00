/*
 * Edits the upload and polling settings stored per reinsurer. The constructor builds the form and
 * wires each control through RunHandler. The load step fills the chooser with active reinsurers
 * and leaves the tab idle. Choosing a reinsurer reads its row into the boxes and opens them for
 * editing. Saving compares the boxes with a fresh read of the row and writes only the columns that
 * differ, plus the polling flag and the completeness flag. Cancel, and a successful save, clear
 * the choice, which empties and closes the form again.
 */
#include "admin/ExtranetsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/EditBoxes.h"
#include "admin/ReinsurerContactsTab.h"
#include "admin/data/Reinsurers.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;
namespace ex = data::extranet;

namespace {

// Reads a column as text; a Null column reads as an empty string.
QString text(const db::Recordset& row, const QString& column) { return row.value(column).toString(); }

}  // namespace

ExtranetsTab::ExtranetsTab(frmAdminSettings& window) : AdminTab(window, tab::kExtranets) {
    fraExtranets = MakeControl<QGroupBox>(page(), QStringLiteral("fraExtranets"), {240, 240, 8400, 6600});
    auto* lblExtranetCoName = MakeControl<QLabel>(fraExtranets, QStringLiteral("lblExtranetCoName"), {240, 420, 2000, 300},
                                                  QStringLiteral("Choose an Extranet:"));
    cboExtranetCoName = MakeControl<QComboBox>(fraExtranets, QStringLiteral("cboExtranetCoName"), {2400, 360, 4500, 330});
    shared::CaptionFor(lblExtranetCoName, cboExtranetCoName);
    fraExtranet = MakeControl<QGroupBox>(fraExtranets, QStringLiteral("fraExtranet"), {240, 900, 7900, 5500}, QStringLiteral("Extranet"));
    // One table row describes a label and its edit box. The box pointer is written through box, so
    // the loop fills the member fields.
    struct Row {
        const char* label;
        QLineEdit** box;
        const char* name;
        const char* tip;
    };
    const Row rows[] = {
        {"Site Address:", &txtExtranetAddress, "txtExtranetAddress", "* Site address (Ex. https://extranet.example.com)"},
        {"Submit Path:", &txtExtranetPath, "txtExtranetPath", "* Submit path (Ex. /upload/fileupload.asp)"},
        {"User Name:", &txtExtranetUserName, "txtExtranetUserName", "* Extranet Username"},
        {"Password:", &txtExtranetPassword, "txtExtranetPassword", "* Extranet Password"},
        {"Password Confirmation:", &txtExtranetPassword2, "txtExtranetPassword2", "* Retype Extranet Password"},
    };
    // Rows are laid out 480 units apart, with each label 30 below its box's top: the five rows sit
    // at 360, 840, 1320, 1800 and 2280, leaving top at 2760.
    int top = 360;
    for (const Row& r : rows) {
        // r.name + 3 skips the first three characters of the box name, so "txtExtranetAddress"
        // yields the label name "lblExtranetAddress".
        auto* label = MakeControl<QLabel>(fraExtranet, QStringLiteral("lbl%1").arg(QLatin1String(r.name + 3)),
                                          {240, top + 30, 2300, 300}, QString::fromLatin1(r.label));
        *r.box = MakeControl<QLineEdit>(fraExtranet, QString::fromLatin1(r.name), {2640, top, 5000, 330});
        shared::CaptionFor(label, *r.box);
        (*r.box)->setToolTip(QString::fromLatin1(r.tip));
        top += 480;
    }
    auto* lblExtranetPolling = MakeControl<QLabel>(fraExtranet, QStringLiteral("lblExtranetPolling"), {240, top + 30, 2300, 300},
                                                   QStringLiteral("Response Polling:"));
    chkExtranetPolling = MakeControl<QCheckBox>(fraExtranet, QStringLiteral("chkExtranetPolling"), {2640, top, 400, 330});
    shared::CaptionFor(lblExtranetPolling, chkExtranetPolling);
    top += 480;
    // The polling rows carry empty tips, and their loop sets no tooltip.
    const Row polling[] = {
        {"Submit Path:", &txtExtranetResponsePath, "txtExtranetResponsePath", ""},
        {"User Name:", &txtExtranetResponseUsername, "txtExtranetResponseUsername", ""},
        {"Password:", &txtExtranetResponsePassword, "txtExtranetResponsePassword", ""},
    };
    for (const Row& r : polling) {
        auto* label = MakeControl<QLabel>(fraExtranet, QStringLiteral("lbl%1").arg(QLatin1String(r.name + 3)),
                                          {240, top + 30, 2300, 300}, QString::fromLatin1(r.label));
        *r.box = MakeControl<QLineEdit>(fraExtranet, QString::fromLatin1(r.name), {2640, top, 5000, 330});
        shared::CaptionFor(label, *r.box);
        top += 480;
    }
    // All three password boxes, the confirmation included, hide what is typed.
    for (QLineEdit* secret : {txtExtranetPassword, txtExtranetPassword2, txtExtranetResponsePassword}) {
        secret->setEchoMode(QLineEdit::Password);
    }
    // After the polling rows, top is 2760 + 480 + 3 × 480 = 4680, so the buttons sit at 4800.
    btnExtranetCancel = MakeControl<QPushButton>(fraExtranet, QStringLiteral("btnExtranetCancel"), {4920, top + 120, 1320, 390}, QStringLiteral("C&ancel"));
    btnSaveExtranet = MakeControl<QPushButton>(fraExtranet, QStringLiteral("btnSaveExtranet"), {6320, top + 120, 1320, 390}, QStringLiteral("&Save"));

    // Each signal goes through RunHandler under the handler's name, rather than calling the member
    // directly.
    connect(cboExtranetCoName, &QComboBox::activated, this, [this] { RunHandler(QStringLiteral("cboExtranetCoName_Click"), [this] { cboExtranetCoName_Click(); }); });
    connect(btnSaveExtranet, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("btnSaveExtranet_Click"), [this] { btnSaveExtranet_Click(); }); });
    connect(btnExtranetCancel, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("btnExtranetCancel_Click"), [this] { btnExtranetCancel_Click(); }); });
    // The tab starts idle, with nothing chosen and every box closed.
    setEditing(false);
}

QVector<LoadStep> ExtranetsTab::LoadSteps() {
    return {{load_step::kExtranets, [this] { PopulateExtranetCompanyCombo(); }}};
}

// Holds the eight edit boxes only. The polling checkbox is opened and cleared separately because
// it is not a QLineEdit.
QList<QWidget*> ExtranetsTab::boxes() const {
    return {txtExtranetAddress, txtExtranetPath, txtExtranetUserName, txtExtranetPassword,
            txtExtranetPassword2, txtExtranetResponsePath, txtExtranetResponseUsername, txtExtranetResponsePassword};
}

void ExtranetsTab::setEditing(bool editing) {
    // The chooser is locked while editing, so the reinsurer cannot change under unsaved text.
    cboExtranetCoName->setEnabled(!editing);
    btnSaveExtranet->setEnabled(editing);
    btnExtranetCancel->setEnabled(editing);
    SetBoxesOpen(boxes(), editing);
    chkExtranetPolling->setEnabled(editing);
    fraExtranet->setEnabled(editing);
    if (editing) txtExtranetAddress->setFocus();
}

void ExtranetsTab::PopulateExtranetCompanyCombo() {
    db::Recordset rows = data::ReadAllReinsurers();
    cboExtranetCoName->clear();
    for (; !rows.eof(); rows.moveNext()) {
        const QVariant active = rows.value(QStringLiteral("Active"));
        const QString name = rows.value(QStringLiteral("Name")).toString();
        // Rows with a Null or zero Active, or with no name, are left out. The key is stored as
        // item data text, so two rows with the same name stay distinct.
        if (active.isNull() || active.toInt() == 0 || name.isEmpty()) continue;
        cboExtranetCoName->addItem(name, rows.value(QStringLiteral("ReinsurerID")).toString());
    }
    // Refilled, the tab has no reinsurer chosen and rests idle.
    shared::SelectComboIndex(cboExtranetCoName, -1);
}

void ExtranetsTab::cboExtranetCoName_Click() {
    const QString id = ComboId(cboExtranetCoName);
    // With no id, an empty recordset stands in, and the empty branch below clears the form.
    const db::Recordset row = id.isEmpty() ? db::Recordset() : data::ReadReinsurer(id.toLongLong());
    // The focus reaches the address before its text does: a screen reader told of the text first
    // takes the box as focused already and never speaks its name.
    setEditing(!id.isEmpty());
    if (row.isEmpty()) {
        // Every entry of boxes() is a QLineEdit, so the cast matches what the list holds.
        for (QWidget* box : boxes()) static_cast<QLineEdit*>(box)->clear();
        chkExtranetPolling->setChecked(false);
    } else {
        txtExtranetAddress->setText(text(row, ex::kAddress));
        txtExtranetPath->setText(text(row, ex::kSubmitPath));
        txtExtranetUserName->setText(text(row, ex::kUsername));
        // Both boxes get the stored password, so an unchanged pair matches.
        txtExtranetPassword->setText(text(row, ex::kPassword));
        txtExtranetPassword2->setText(text(row, ex::kPassword));
        txtExtranetResponsePath->setText(text(row, ex::kPollPath));
        txtExtranetResponseUsername->setText(text(row, ex::kPollUsername));
        txtExtranetResponsePassword->setText(text(row, ex::kPollPassword));
        // Only a stored 1 ticks polling. Null or any other value reads as off.
        chkExtranetPolling->setChecked(row.value(ex::kPolling).toInt() == 1);
    }
}

// Clearing the choice sends the form through the no-id path of cboExtranetCoName_Click, which
// empties the boxes and ends editing.
void ExtranetsTab::btnExtranetCancel_Click() { shared::SelectComboIndex(cboExtranetCoName, -1); }

void ExtranetsTab::btnSaveExtranet_Click() {
    const QString id = ComboId(cboExtranetCoName);
    // With no reinsurer chosen, or no right to write, nothing is checked or saved.
    if (id.isEmpty() || !MayWrite(kNoRightToWrite)) return;
    if (txtExtranetPassword->text() != txtExtranetPassword2->text()) {
        prompt::MsgBox(kPasswordsDiffer, data::kProductName, prompt::Icon::Exclamation);
        // Both boxes are emptied and editing goes on, so the user types the pair again.
        txtExtranetPassword->clear();
        txtExtranetPassword2->clear();
        return;
    }
    // The name is read before the choice is cleared below, which would empty it.
    const QString name = cboExtranetCoName->currentText();
    if (!saveSettings(id.toLongLong())) return;  // the panel stays editing, as typed
    prompt::MsgBox(QStringLiteral("The extranet '%1' settings have been saved.").arg(name), data::kProductName,
                   prompt::Icon::Information);
    shared::SelectComboIndex(cboExtranetCoName, -1);
    // The contacts tab's receive-method list is refilled, if that tab exists in the window, since
    // a save can change what it lists.
    if (auto* contacts = window().findChild<ReinsurerContactsTab*>()) contacts->PopulateReceiveMethodCombo();
}

bool ExtranetsTab::saveSettings(qint64 reinsurerId) {
    try {
        // The row is read again at save time, so only columns that differ from the stored values
        // are written.
        const db::Recordset stored = data::ReadReinsurer(reinsurerId);
        if (stored.isEmpty()) throw Error(error_number::kNoCurrentRecord, QStringLiteral("The reinsurer no longer exists."));
        QVector<data::ColumnValue> sets;
        // Submission values: an empty box stores Null.
        const std::pair<QLineEdit*, QString> submission[] = {
            {txtExtranetPassword, ex::kPassword}, {txtExtranetPath, ex::kSubmitPath},
            {txtExtranetAddress, ex::kAddress},   {txtExtranetUserName, ex::kUsername}};
        for (const auto& [box, column] : submission) {
            const QVariant was = stored.value(column);
            // An empty box always writes Null, even when Null is stored already. A filled box
            // writes only when it differs from what is stored.
            if (box->text().isEmpty()) {
                sets.append({column, QVariant()});
            } else if (was.isNull() || was.toString() != box->text()) {
                sets.append({column, box->text()});
            }
        }
        // Polling values: an empty box stores an empty text; an empty value left as stored means no polling.
        const std::pair<QLineEdit*, QString> poll[] = {{txtExtranetResponsePath, ex::kPollPath},
                                                       {txtExtranetResponseUsername, ex::kPollUsername},
                                                       {txtExtranetResponsePassword, ex::kPollPassword}};
        for (const auto& [box, column] : poll) {
            const QVariant was = stored.value(column);
            if (was.isNull() || was.toString() != box->text()) {
                // An empty box stores an empty text, not Null.
                sets.append({column, box->text().isNull() ? QStringLiteral("") : box->text()});
            } else if (box->text().isEmpty()) {
                // A polling value that is empty and unchanged unticks the box. This runs before
                // the flag is read below, so the save then writes polling off; a stored empty path
                // left empty gives polling 0.
                chkExtranetPolling->setChecked(false);
            }
        }
        // The stored flag is reduced to 0 or 1 the same way the box was set, so a stored 2 counts
        // as 0 and is not rewritten as unchanged.
        const int storedPolling = stored.value(ex::kPolling).toInt() == 1 ? 1 : 0;
        const int polling = chkExtranetPolling->isChecked() ? 1 : 0;
        if (polling != storedPolling) sets.append({ex::kPolling, polling});
        const bool complete = !txtExtranetAddress->text().isEmpty() && !txtExtranetPath->text().isEmpty() &&
                              !txtExtranetUserName->text().isEmpty() && !txtExtranetPassword->text().isEmpty();
        // The completeness flag is written on every save; it is 1 only when address, path, user
        // name and password are all filled.
        sets.append({ex::kComplete, complete ? 1 : 0});
        // Zero updated rows means the reinsurer was removed after the read above, and this is
        // reported as the same error as a missing row.
        if (data::UpdateExtranet(reinsurerId, sets) < 1) {
            throw Error(error_number::kNoCurrentRecord, QStringLiteral("The reinsurer no longer exists."));
        }
        return true;
    } catch (const Error& e) {
        data::ShowDataError(kSaveErrorContext, e);
        return false;
    }
}

}  // namespace vantrel::admin
