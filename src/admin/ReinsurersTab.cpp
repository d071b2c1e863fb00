/*
 * Runs the Reinsurers tab: a chooser of active reinsurers, a Reinsurer frame holding the name and
 * user text, and New, Save, Delete and Cancel buttons. setState decides which controls work: in
 * Idle only the chooser and New, and in the two editing modes the frame and its buttons. Choosing
 * an entry loads its row through data::GetReinsurerByID. Save updates the chosen reinsurer while
 * it is still active and inserts a new one otherwise. After a save or delete,
 * PopulateReinsurerCombos refills this chooser and the contact tab's company list, and the
 * Extranets tab is asked to refill its own list.
 */
#include "admin/ReinsurersTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/EditBoxes.h"
#include "admin/ExtranetsTab.h"
#include "admin/data/Reinsurers.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {
// Shows the save and delete outcomes in an information box titled with the product name. A missing
// reinsurer on choosing goes through data::ShowDataError instead.
void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }
}  // namespace

// Controls are placed by {left, top, width, height}, as the label and box pairs bear out; for
// example, the label spans 240 to 2240 and its box starts at 2280.
ReinsurersTab::ReinsurersTab(frmAdminSettings& window) : AdminTab(window, tab::kReinsurers) {
    fraReinsurers = MakeControl<QGroupBox>(page(), QStringLiteral("fraReinsurers"), {240, 240, 8400, 4200});
    auto* lblReinsCompany = MakeControl<QLabel>(fraReinsurers, QStringLiteral("lblReinsCompany"), {240, 420, 2000, 300},
                                                QStringLiteral("Choose a Company:"));
    cboReinsCompany = MakeControl<QComboBox>(fraReinsurers, QStringLiteral("cboReinsCompany"), {2280, 360, 4260, 330});
    shared::CaptionFor(lblReinsCompany, cboReinsCompany);
    cmdReinsCoClear = MakeControl<QPushButton>(fraReinsurers, QStringLiteral("cmdReinsCoClear"), {6720, 330, 1320, 390}, QStringLiteral("&New"));
    fraReinsurer = MakeControl<QGroupBox>(fraReinsurers, QStringLiteral("fraReinsurer"), {240, 960, 7800, 3000}, QStringLiteral("Reinsurer"));
    auto* lblReinsCoName = MakeControl<QLabel>(fraReinsurer, QStringLiteral("lblReinsCoName"), {240, 480, 1800, 300},
                                               QStringLiteral("*Reinsurer Name:"));
    txtReinsCoName = MakeControl<QLineEdit>(fraReinsurer, QStringLiteral("txtReinsCoName"), {2040, 420, 5400, 330});
    shared::CaptionFor(lblReinsCoName, txtReinsCoName);
    auto* lblReinsCoUserDef = MakeControl<QLabel>(fraReinsurer, QStringLiteral("lblReinsCoUserDef"), {240, 1020, 1800, 300},
                                                  QStringLiteral("User Def Text:"));
    txtReinsCoUserDef = MakeControl<QLineEdit>(fraReinsurer, QStringLiteral("txtReinsCoUserDef"), {2040, 960, 5400, 330});
    shared::CaptionFor(lblReinsCoUserDef, txtReinsCoUserDef);
    cmdReinsCoSave = MakeControl<QPushButton>(fraReinsurer, QStringLiteral("cmdReinsCoSave"), {2040, 2280, 1320, 390}, QStringLiteral("&Save"));
    cmdReinsCoDelete = MakeControl<QPushButton>(fraReinsurer, QStringLiteral("cmdReinsCoDelete"), {3600, 2280, 1320, 390}, QStringLiteral("&Delete"));
    cmdReinsCoCancel = MakeControl<QPushButton>(fraReinsurer, QStringLiteral("cmdReinsCoCancel"), {5160, 2280, 1320, 390}, QStringLiteral("C&ancel"));
    textbox::LimitCharacters(txtReinsCoName, 255);
    textbox::LimitCharacters(txtReinsCoUserDef, 255);

    // Each click runs through RunHandler under the handler's name, the same name HandlerContext
    // receives in cboReinsCompany_Click. The name box's textChanged is connected directly, without
    // RunHandler.
    connect(cboReinsCompany, &QComboBox::activated, this, [this] { RunHandler(QStringLiteral("cboReinsCompany_Click"), [this] { cboReinsCompany_Click(); }); });
    connect(cmdReinsCoClear, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdReinsCoClear_Click"), [this] { cmdReinsCoClear_Click(); }); });
    connect(cmdReinsCoSave, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdReinsCoSave_Click"), [this] { cmdReinsCoSave_Click(); }); });
    connect(cmdReinsCoDelete, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdReinsCoDelete_Click"), [this] { cmdReinsCoDelete_Click(); }); });
    connect(cmdReinsCoCancel, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdReinsCoCancel_Click"), [this] { cmdReinsCoCancel_Click(); }); });
    connect(txtReinsCoName, &QLineEdit::textChanged, this, [this] { txtReinsCoName_Change(); });
    // Starting in Idle leaves only the chooser and New usable until a reinsurer is chosen or New
    // is pressed.
    setState(State::Idle);
}

// The tab's one load step fills both reinsurer lists; nothing else on this tab is loaded at start.
QVector<LoadStep> ReinsurersTab::LoadSteps() {
    return {{load_step::kReinsurers, [this] { PopulateReinsurerCombos(); }}};
}

// Idle is the only mode in which the chooser and New work. Both editing modes open the frame, its
// boxes, Save and Cancel. Delete opens only for an existing reinsurer, since
// cmdReinsCoDelete_Click needs an ID from the chooser.
void ReinsurersTab::setState(State state) {
    const bool editing = state != State::Idle;
    cboReinsCompany->setEnabled(!editing);
    cmdReinsCoClear->setEnabled(!editing);
    fraReinsurer->setEnabled(editing);
    SetBoxesOpen({txtReinsCoName, txtReinsCoUserDef}, editing);
    cmdReinsCoSave->setEnabled(editing);
    cmdReinsCoCancel->setEnabled(editing);
    cmdReinsCoDelete->setEnabled(state == State::EditingExisting);
}

// Cancel, the end of Save and New all come through here, so each leaves the chooser with no entry
// chosen.
void ReinsurersTab::clearChooser() { shared::SelectComboIndex(cboReinsCompany, -1); }

// The Extranets tab is looked up among the window's children by type; when none is found, the
// refresh is skipped.
void ReinsurersTab::refreshExtranetChooser() {
    if (auto* extranets = window().findChild<ExtranetsTab*>()) extranets->PopulateExtranetCompanyCombo();
}

// An empty ID means nothing is chosen: the boxes are emptied and the tab goes Idle.
void ReinsurersTab::cboReinsCompany_Click() {
    const QString id = ComboId(cboReinsCompany);
    if (id.isEmpty()) {
        txtReinsCoName->clear();
        txtReinsCoUserDef->clear();
        setState(State::Idle);
        return;
    }
    const std::optional<db::Recordset> row = data::GetReinsurerByID(id.toLongLong());
    // With no result at all, the handler returns and leaves the boxes and the mode as they were.
    if (!row) return;
    if (row->isEmpty()) {
        // Made inactive elsewhere since the list was filled.
        data::ShowDataError(HandlerContext(QStringLiteral("cboReinsCompany_Click")), error_number::kNoCurrentRecord,
                            QStringLiteral("The reinsurer is no longer active."));
        // Refilling drops the stale entry and leaves both lists unchosen.
        PopulateReinsurerCombos();
        return;
    }
    txtReinsCoName->setText(row->value(QStringLiteral("Name")).toString());
    // The user text is trimmed on load but the name is not; the save trims both.
    txtReinsCoUserDef->setText(row->value(QStringLiteral("UserDefText")).toString().trimmed());
    setState(State::EditingExisting);
}

// New leaves the chooser without a choice, and that empty ID is what makes SaveReinsurer insert
// rather than update.
void ReinsurersTab::cmdReinsCoClear_Click() {
    clearChooser();
    setState(State::EditingNew);
}

// Typing a name turns Save on only while the frame is open; in Idle the frame is disabled and
// nothing changes.
void ReinsurersTab::txtReinsCoName_Change() {
    if (fraReinsurer->isEnabled()) cmdReinsCoSave->setEnabled(true);
}

void ReinsurersTab::cmdReinsCoSave_Click() {
    // Without the write right nothing happens, not even the chooser reset at the end.
    if (!MayWrite(kNoRightToWrite)) return;
    // A name of blanks alone would be stored empty: no list could show it.
    if (txtReinsCoName->text().trimmed().isEmpty()) {
        info(kNameMissing);
    } else {
        SaveReinsurer();
        refreshExtranetChooser();
    }
    // The chooser is reset in every case that passes the rights check: a missing name, a failed
    // save or a successful one.
    clearChooser();
}

// First reads the active reinsurers, then looks for the chosen ID among them. If found, that row
// is updated; if there is no chosen ID or the ID is no longer active, a new reinsurer is inserted.
// If the active list cannot be read, nothing is saved and the failure message shows.
void ReinsurersTab::SaveReinsurer() {
    const QString name = txtReinsCoName->text().trimmed();
    const QString userText = txtReinsCoUserDef->text().trimmed();
    const QString id = ComboId(cboReinsCompany);
    bool saved = false;
    if (const std::optional<db::Recordset> active = data::GetActiveReinsurers()) {
        bool found = false;
        if (!id.isEmpty()) {
            for (db::Recordset rows = *active; !rows.eof(); rows.moveNext()) {
                // IDs are compared as text; for example, chooser data "12" matches a ReinsurerID
                // column that reads 12.
                if (rows.value(QStringLiteral("ReinsurerID")).toString() != id) continue;
                found = true;
                // The chooser's current text, trimmed, is the name as it was listed. It is passed
                // alongside the new name from the box.
                saved = data::UpdateReinsurer(cboReinsCompany->currentText().trimmed(), name, userText, id.toLongLong());
                break;
            }
        }
        // An ID not found among the active rows, for example one made inactive since the list was
        // filled, falls through to an insert.
        if (!found) saved = data::InsertReinsurer(name, userText);
    }
    if (saved) {
        info(QStringLiteral("The reinsurer: '%1' has been saved.").arg(name));
        txtReinsCoName->clear();
        txtReinsCoUserDef->clear();
        // After a save the boxes are emptied and both lists refilled, so the new or renamed entry
        // shows.
        PopulateReinsurerCombos();
    } else {
        info(QStringLiteral("The reinsurer: '%1' could not be saved.").arg(name));
    }
}

// Nothing happens without a chosen reinsurer or the write right. Otherwise, whether or not the
// delete worked, the outcome is shown, the lists are refilled, the boxes emptied, Idle set and the
// Extranets list refreshed.
void ReinsurersTab::cmdReinsCoDelete_Click() {
    const QString id = ComboId(cboReinsCompany);
    if (id.isEmpty() || !MayWrite(kNoRightToWrite)) return;
    info(data::DeleteReinsurer(id.toLongLong()) ? kDeleted : kNotDeleted);
    PopulateReinsurerCombos();
    txtReinsCoName->clear();
    txtReinsCoUserDef->clear();
    setState(State::Idle);
    refreshExtranetChooser();
}

void ReinsurersTab::cmdReinsCoCancel_Click() { clearChooser(); }

// Both lists come from one read of the active reinsurers; the contact tab's list is found by
// object name across the window and is skipped when absent. Each entry shows the Name and carries
// the ReinsurerID as its item data.
void ReinsurersTab::PopulateReinsurerCombos() {
    const std::optional<db::Recordset> rows = data::GetActiveReinsurers();
    auto* contactsList = window().findChild<QComboBox*>(QStringLiteral("cboReinsuranceCompany"));
    QList<QComboBox*> combos{cboReinsCompany};
    if (contactsList) combos << contactsList;
    for (QComboBox* combo : combos) {
        combo->clear();
        // When the read failed, each list is still cleared and left empty.
        if (!rows) continue;
        for (db::Recordset r = *rows; !r.eof(); r.moveNext()) {
            combo->addItem(r.value(QStringLiteral("Name")).toString(), r.value(QStringLiteral("ReinsurerID")).toString());
        }
    }
    // Deselection comes after all the filling, so both lists end with no entry chosen.
    for (QComboBox* combo : combos) shared::SelectComboIndex(combo, -1);
}

}  // namespace vantrel::admin
