/*
 * Edits plans: each plan has a name, a default flag, and the reinsurer contacts ticked for it. The
 * chooser's first row is blank and means idle. Its second row, kNewEntry, starts a new plan, and
 * the rows after it are stored plan names. Choosing a row fills the Plan frame and locks the
 * chooser until Cancel, Save or Delete sends it back to the blank row. Saving runs the name check
 * and both writes in one transaction. A successful save or a delete reloads the names.
 */
#include "admin/PlansTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "admin/AdminTab.h"
#include "admin/data/Plans.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/db/DbError.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {

void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }
// The plan procedures' failure box: OK only, no icon, the program's title.
void planError(const QString& text) { prompt::MsgBox(text, data::kProgramTitle); }

// The second, hidden column holds each contact's key, so ticks are matched by key and not by the
// shown name.
constexpr int kIdColumn = 1;

}  // namespace

PlansTab::PlansTab(frmAdminSettings& window) : AdminTab(window, tab::kDynamicSettings) {
    fraDefaultPlans = MakeControl<QGroupBox>(page(), QStringLiteral("fraDefaultPlans"), {120, 120, 5640, 6780}, QStringLiteral("Plans"));
    auto* lblSelectPlan = MakeControl<QLabel>(fraDefaultPlans, QStringLiteral("lblSelectPlan"), {240, 345, 1440, 285},
                                              QStringLiteral("Select a Plan:"));
    cboPlanNames = MakeControl<QComboBox>(fraDefaultPlans, QStringLiteral("cboPlanNames"), {1680, 300, 3720, 330});
    shared::CaptionFor(lblSelectPlan, cboPlanNames);
    fraPlan = MakeControl<QGroupBox>(fraDefaultPlans, QStringLiteral("fraPlan"), {240, 780, 5160, 5880}, QStringLiteral("Plan"));
    auto* lblPlanName = MakeControl<QLabel>(fraPlan, QStringLiteral("lblPlanName"), {120, 345, 1080, 285},
                                            QStringLiteral("Name:"));
    txtPlanName = MakeControl<QLineEdit>(fraPlan, QStringLiteral("txtPlanName"), {1200, 300, 3720, 330});
    shared::CaptionFor(lblPlanName, txtPlanName);
    txtPlanName->setToolTip(QStringLiteral("* Plan Display Name"));
    chkPlanDefault = MakeControl<QCheckBox>(fraPlan, QStringLiteral("chkPlanDefault"), {1200, 720, 3000, 300}, QStringLiteral("Make Default"));
    chkPlanDefault->setToolTip(QStringLiteral("* Designates default plan to be used on new cases."));
    auto* lblPlanContacts = MakeControl<QLabel>(fraPlan, QStringLiteral("lblPlanContacts"), {120, 1140, 1080, 285},
                                                QStringLiteral("Contacts:"));
    lvDefaultContacts = MakeControl<QTreeWidget>(fraPlan, QStringLiteral("lvDefaultContacts"), {1200, 1140, 3720, 4020});
    shared::CaptionFor(lblPlanContacts, lvDefaultContacts);
    lvDefaultContacts->setToolTip(QStringLiteral("* Select All contacts to automatically send to for the above plan."));
    lvDefaultContacts->setColumnCount(2);
    lvDefaultContacts->setHeaderHidden(true);
    lvDefaultContacts->setRootIsDecorated(false);
    lvDefaultContacts->setColumnHidden(kIdColumn, true);
    // The hidden box holds the key of the plan being edited: "0" for a new plan, empty when idle.
    txtPlanID = MakeControl<QLineEdit>(fraPlan, QStringLiteral("txtPlanID"), {0, 0, 600, 300});
    txtPlanID->hide();
    cmdPlanCancel = MakeControl<QPushButton>(fraPlan, QStringLiteral("cmdPlanCancel"), {1200, 5340, 1140, 420}, QStringLiteral("C&ancel"));
    cmdPlanSave = MakeControl<QPushButton>(fraPlan, QStringLiteral("cmdPlanSave"), {2490, 5340, 1140, 420}, QStringLiteral("&Save"));
    cmdPlanDelete = MakeControl<QPushButton>(fraPlan, QStringLiteral("cmdPlanDelete"), {3780, 5340, 1140, 420}, QStringLiteral("&Delete"));

    // Builds a slot that runs the given member through RunHandler under its name, so every button
    // is wired the same way.
    const auto handler = [this](const char* name, void (PlansTab::*fn)()) {
        return [this, name, fn] { RunHandler(QLatin1String(name), [this, fn] { (this->*fn)(); }); };
    };
    connect(cboPlanNames, &QComboBox::activated, this, handler("cboPlanNames_Click", &PlansTab::cboPlanNames_Click));
    connect(cmdPlanSave, &QPushButton::clicked, this, handler("cmdPlanSave_Click", &PlansTab::cmdPlanSave_Click));
    connect(cmdPlanDelete, &QPushButton::clicked, this, handler("cmdPlanDelete_Click", &PlansTab::cmdPlanDelete_Click));
    connect(cmdPlanCancel, &QPushButton::clicked, this, handler("cmdPlanCancel_Click", &PlansTab::cmdPlanCancel_Click));
    // Any change to the name, the default flag or a contact's tick enables Save.
    connect(txtPlanName, &QLineEdit::textChanged, this, &PlansTab::markEdited);
    connect(chkPlanDefault, &QCheckBox::clicked, this, &PlansTab::markEdited);
    connect(lvDefaultContacts, &QTreeWidget::itemChanged, this, &PlansTab::markEdited);
}

QVector<LoadStep> PlansTab::LoadSteps() {
    return {{load_step::kPlans, [this] {
                 LoadPlanNames();
                 // Selecting the blank first row raises the chooser's click, which closes and
                 // clears the frame.
                 shared::SelectComboIndex(cboPlanNames, 0);
             }}};
}

void PlansTab::markEdited() { cmdPlanSave->setEnabled(true); }

void PlansTab::LoadPlanNames() {
    cboPlanNames->clear();
    // Row 0 is the blank idle entry and row 1 is kNewEntry; stored names begin at row 2.
    cboPlanNames->addItem(QString());
    cboPlanNames->addItem(kNewEntry);
    try {
        for (db::Recordset rs = data::GetPlanNames(); !rs.eof(); rs.moveNext()) {
            cboPlanNames->addItem(data::NullToString(rs.value("PlanName")).trimmed());
        }
    } catch (const Error&) {
        planError(QStringLiteral("Error in LoadPlanNames"));
    }
}

void PlansTab::LoadPlanContacts() {
    lvDefaultContacts->clear();
    try {
        for (db::Recordset rs = data::GetActiveReinsurerContacts(); !rs.eof(); rs.moveNext()) {
            auto* item = new QTreeWidgetItem(lvDefaultContacts);
            item->setText(0, (data::NullToString(rs.value("FirstName")) + u' ' + data::NullToString(rs.value("LastName"))).trimmed());
            item->setText(kIdColumn, QString::number(rs.value("ReinsurerContactID").toLongLong()));
            // Every contact starts unticked; LoadDefaultContacts then ticks the plan's own
            // contacts.
            item->setCheckState(0, Qt::Unchecked);
        }
    } catch (const Error&) {
        // A partly filled list is emptied, so no contact is shown without its tick state.
        lvDefaultContacts->clear();
        planError(QStringLiteral("Error in LoadPlanContacts"));
    }
}

// Must run after LoadPlanContacts, since it only ticks items already listed. Each stored contact
// is matched against every listed item by key.
void PlansTab::LoadDefaultContacts(const QString& planName) {
    if (planName.isEmpty()) return;
    try {
        const std::optional<data::PlanRow> plan = data::FindPlanByName(planName);
        // No plan by that name leaves every contact unticked.
        if (!plan) return;
        for (db::Recordset rs = data::GetPlanContacts(plan->PlanID); !rs.eof(); rs.moveNext()) {
            const QString id = QString::number(rs.value("ContactID").toLongLong());
            for (int i = 0; i < lvDefaultContacts->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = lvDefaultContacts->topLevelItem(i);
                if (item->text(kIdColumn) == id) item->setCheckState(0, Qt::Checked);
            }
        }
    } catch (const Error&) {
        planError(QStringLiteral("Error in LoadDefaultContacts"));
    }
}

void PlansTab::cboPlanNames_Click() {
    const QString chosen = cboPlanNames->currentText().trimmed();
    const bool noPlan = chosen.isEmpty();
    fraPlan->setEnabled(!noPlan);
    SetEditable({txtPlanName, chkPlanDefault, lvDefaultContacts}, !noPlan);
    // The chooser is enabled only while no plan is shown, so a plan stays chosen until Cancel,
    // Save or Delete clears it.
    cboPlanNames->setEnabled(noPlan);
    // Delete is offered only for a stored plan, not for the blank row or kNewEntry.
    cmdPlanDelete->setEnabled(!noPlan && chosen != kNewEntry);
    if (noPlan) {
        txtPlanID->clear();
        lvDefaultContacts->clear();
        txtPlanName->clear();
        chkPlanDefault->setChecked(false);
    } else if (chosen == kNewEntry) {
        // Key 0 tells the save that this is a new plan.
        txtPlanID->setText(QStringLiteral("0"));
        LoadPlanContacts();
    } else {
        // The contact list is rebuilt before the ticks are applied, since the ticks are looked up
        // in it.
        LoadPlanContacts();
        txtPlanName->setText(chosen);
        LoadDefaultContacts(chosen);
        try {
            if (const std::optional<data::PlanRow> plan = data::FindPlanByName(chosen)) {
                txtPlanID->setText(QString::number(plan->PlanID));
                chkPlanDefault->setChecked(plan->PlanDefault == 1);
            }
        } catch (const Error&) {
            // Treated as a plan not found: the key and the box stay as they were.
        }
    }
    // Save is enabled whenever a plan is shown, because filling the boxes above also raises
    // markEdited.
    cmdPlanSave->setEnabled(!noPlan);
    cmdPlanCancel->setEnabled(!noPlan);
}

void PlansTab::toNoPlan() {
    // The names are reloaded first, so a plan just saved, renamed or deleted shows up correctly in
    // the blank chooser.
    LoadPlanNames();
    shared::SelectComboIndex(cboPlanNames, 0);
}

void PlansTab::cmdPlanCancel_Click() { shared::SelectComboIndex(cboPlanNames, 0); }

void PlansTab::cmdPlanSave_Click() {
    if (!MayWrite()) return;
    // An empty or non-numeric key converts to 0, which is the same key a new plan uses.
    const qint64 planId = txtPlanID->text().trimmed().toLongLong();
    const QString name = txtPlanName->text().trimmed();
    // The chooser shows plans by name, and the main program offers them so: a name is needed,
    // and one that no other plan has.
    if (name.isEmpty()) {
        info(kNameMissing);
        return;
    }
    QVector<qint64> ticked;
    for (int i = 0; i < lvDefaultContacts->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvDefaultContacts->topLevelItem(i);
        // Only ticked contacts are saved; the key comes from the hidden column.
        if (item->checkState(0) == Qt::Checked) ticked << item->text(kIdColumn).toLongLong();
    }
    QString failed;
    try {
        // The name's test belongs to the save's transaction, in turn with any other save of a plan
        // (the rule's lock), so the second of two saves at once is told it sees the first's name.
        const bool saved = data::InTransaction([&] {
            // failed names the stage reached within this run of the body. It is cleared on entry
            // so an earlier run's label does not carry over.
            failed.clear();
            data::LockPlans();
            // A plan may not take the kNewEntry text as its name, since the chooser would read it
            // as the new-plan row. The body returns false without writing, and the caller reports
            // the name as taken.
            if (name == kNewEntry || data::PlanNameTaken(name, planId)) return false;
            failed = QStringLiteral("Error in SavePlan");
            const qint64 key = data::SavePlan(planId, name, chkPlanDefault->isChecked());
            failed = QStringLiteral("Error in SavePlanContacts");
            data::SavePlanContacts(key, ticked);
            return true;
        });
        if (!saved) {
            info(kNameTaken.arg(name));
            return;
        }
    } catch (const Error& e) {
        // A uniqueness failure raised by the database is reported as a taken name, the same as the
        // check inside the transaction.
        if (db::IsUniqueViolation(e)) {
            info(kNameTaken.arg(name));
            return;
        }
        // Nothing of the save stands; the frame keeps what was typed. A lost connection is named,
        // so the user knows to try again.
        const QString context = failed.isEmpty() ? QStringLiteral("Error in SavePlan") : failed;
        // The connection-lost error's description is added to the stage name; other errors show
        // the stage name alone.
        planError(dynamic_cast<const db::ConnectionLost*>(&e) ? context + QStringLiteral(": ") + e.description() : context);
        return;
    }
    // The chooser is reloaded and cleared before the success message is shown.
    toNoPlan();
    info(kSaved);
}

void PlansTab::cmdPlanDelete_Click() {
    if (!MayWrite()) return;
    bool deleted = false;
    try {
        // A non-numeric or empty key converts to 0 before it is passed to DeletePlan.
        deleted = data::DeletePlan(txtPlanID->text().trimmed().toLongLong());
    } catch (const Error& e) {
        planError(QStringLiteral("Error in DeletePlan, ") + e.description());
    }
    // After an error, deleted is still false, so the error box is followed by kNotDeleted.
    info(deleted ? kDeleted : kNotDeleted);
    // Whatever the outcome, the names are reloaded and the tab returns to idle.
    toNoPlan();
}

}  // namespace vantrel::admin
