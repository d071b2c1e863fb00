/*
 * Builds the caption editor's controls on the Dynamic Settings page and drives a three-step edit:
 * pick a tab name, pick one of its current captions, then type the new text. Picking a tab refills
 * the caption list from data::LabelValues, and picking a caption copies it into the text box. Save
 * passes the tab, the listed caption and the typed text to data::UpdateLabel. A successful save
 * and Cancel both end in toIdle, which deselects the tab name and locks the text box and Save
 * again. Load and save failures are reported through showLabelError.
 */
#include "admin/CaptionEditorTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/data/Labels.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using shared::MakeControl;

namespace {

// Puts the error's number and description on their own lines after the given text and shows it all
// as a critical message under the product name.
void showLabelError(const QString& text, const Error& e) {
    prompt::MsgBox(text + QStringLiteral("\r\nError Number: ") + QString::number(e.number()) + QStringLiteral("\r\nError Description: ") +
                       e.description(),
                   data::kProductName, prompt::Icon::Critical);
}

}  // namespace

CaptionEditorTab::CaptionEditorTab(frmAdminSettings& window) : AdminTab(window, tab::kDynamicSettings) {
    fraDynamicLabels = MakeControl<QGroupBox>(page(), QStringLiteral("fraDynamicLabels"), {8760, 240, 8160, 3600},
                                              QStringLiteral("Case Management Label Editor"));
    QWidget* f = fraDynamicLabels;
    auto* lblTabName = MakeControl<QLabel>(f, QStringLiteral("lblTabName"), {240, 480, 1560, 300}, QStringLiteral("Tab Name:"));
    cboTabName = MakeControl<QComboBox>(f, QStringLiteral("cboTabName"), {1920, 420, 3600, 375});
    shared::CaptionFor(lblTabName, cboTabName);
    auto* lblLabelValue = MakeControl<QLabel>(f, QStringLiteral("lblLabelValue"), {240, 1080, 1560, 300},
                                              QStringLiteral("Label Value:"));
    cboLabelValue = MakeControl<QComboBox>(f, QStringLiteral("cboLabelValue"), {1920, 1020, 5880, 375});
    shared::CaptionFor(lblLabelValue, cboLabelValue);
    auto* lblLabelNewValue = MakeControl<QLabel>(f, QStringLiteral("lblLabelNewValue"), {240, 1680, 1560, 300},
                                                 QStringLiteral("Label Text:"));
    txtLabelNewValue = MakeControl<QLineEdit>(f, QStringLiteral("txtLabelNewValue"), {1920, 1620, 5880, 375});
    shared::CaptionFor(lblLabelNewValue, txtLabelNewValue);
    cmdSaveLabel = MakeControl<QPushButton>(f, QStringLiteral("cmdSaveLabel"), {5160, 2880, 1200, 420}, QStringLiteral("&Save"));
    cmdCancelLabel = MakeControl<QPushButton>(f, QStringLiteral("cmdCancelLabel"), {6600, 2880, 1200, 420}, QStringLiteral("C&ancel"));

    // The combos react to activated, which Qt raises for a user's choice but not for an index set
    // in code. Every handler except the text box's runs inside RunHandler under its own name.
    connect(cboTabName, &QComboBox::activated, this, [this] { RunHandler(QStringLiteral("cboTabName_Click"), [this] { cboTabName_Click(); }); });
    connect(cboLabelValue, &QComboBox::activated, this,
            [this] { RunHandler(QStringLiteral("cboLabelValue_Click"), [this] { cboLabelValue_Click(); }); });
    // textChanged also fires for setText in code, so the caption that cboLabelValue_Click copies
    // into the box arrives here too.
    connect(txtLabelNewValue, &QLineEdit::textChanged, this, [this] { txtLabelNewValue_Change(); });
    connect(cmdSaveLabel, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("cmdSaveLabel_Click"), [this] { cmdSaveLabel_Click(); }); });
    connect(cmdCancelLabel, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("cmdCancelLabel_Click"), [this] { cmdCancelLabel_Click(); }); });
}

QVector<LoadStep> CaptionEditorTab::LoadSteps() {
    return {{load_step::kCaptions, [this] {
                 LoadLabelTabNames();
                 shared::SelectComboIndex(cboTabName, -1);
             }}};
}

void CaptionEditorTab::LoadLabelTabNames() {
    cboTabName->clear();
    try {
        // Each field name is trimmed and its first three characters are dropped, so "  xyzName "
        // is listed as "Name".
        for (const QString& name : data::LabelFieldNames()) {
            const QString trimmed = name.trimmed();
            // A name shorter than three characters after trimming stops the loop with error 5. The
            // names added before it stay listed, and the load error is shown.
            if (trimmed.size() < 3) throw Error(5, QStringLiteral("Invalid procedure call or argument"));
            cboTabName->addItem(trimmed.mid(3));
        }
    } catch (const Error& e) {
        showLabelError(kLoadError, e);
    }
}

void CaptionEditorTab::LoadLabelValues(const QString& tabName) {
    try {
        // Values are appended to whatever the list already holds, which is why cboTabName_Click
        // clears the list first.
        for (const QString& value : data::LabelValues(tabName)) cboLabelValue->addItem(value.trimmed());
    } catch (const Error& e) {
        showLabelError(kLoadError, e);
    }
}

void CaptionEditorTab::cboTabName_Click() {
    // The caption list is cleared before either branch, so deselecting a tab or choosing another
    // one never leaves the old captions behind.
    cboLabelValue->clear();
    if (cboTabName->currentIndex() < 0) {
        shared::SelectComboIndex(cboLabelValue, -1);
        cboLabelValue->setEnabled(false);
        cmdCancelLabel->setEnabled(false);
        return;
    }
    cboLabelValue->setEnabled(true);
    LoadLabelValues(cboTabName->currentText());
    shared::SelectComboIndex(cboLabelValue, -1);
    cmdCancelLabel->setEnabled(true);
}

void CaptionEditorTab::cboLabelValue_Click() {
    if (cboLabelValue->currentIndex() < 0) {
        txtLabelNewValue->clear();
        txtLabelNewValue->setEnabled(false);
        cmdSaveLabel->setEnabled(false);
        return;
    }
    txtLabelNewValue->setEnabled(true);
    // Any textChanged that setText raises reaches txtLabelNewValue_Change while the text still
    // equals the caption, and that turns Save off. Save is therefore enabled only after this line.
    txtLabelNewValue->setText(cboLabelValue->currentText());
    // Choosing a caption is already an edit to save or cancel.
    cmdSaveLabel->setEnabled(true);
}

void CaptionEditorTab::txtLabelNewValue_Change() {
    // With no caption chosen, Save is left as cboLabelValue_Click set it. Otherwise Save is on
    // only while the text differs from the caption: for caption "Ref", typing "Ref2" turns it on
    // and going back to "Ref" turns it off.
    if (cboLabelValue->currentIndex() < 0) return;
    cmdSaveLabel->setEnabled(txtLabelNewValue->text() != cboLabelValue->currentText());
}

void CaptionEditorTab::toIdle() {
    shared::SelectComboIndex(cboTabName, -1);
    txtLabelNewValue->clear();
    cboLabelValue->setEnabled(false);
    txtLabelNewValue->setEnabled(false);
    cmdSaveLabel->setEnabled(false);
}

void CaptionEditorTab::cmdSaveLabel_Click() {
    if (!MayChangeSettings()) return;
    qint64 changed = 0;
    try {
        // UpdateLabel receives the tab, the caption as listed and the typed text, and returns a
        // count of changes.
        changed = data::UpdateLabel(cboTabName->currentText(), cboLabelValue->currentText(), txtLabelNewValue->text());
    } catch (const Error& e) {
        // The edit stays, to be corrected and saved again.
        showLabelError(kSaveError, e);
        return;
    }
    // A count of zero keeps the edit and shows kNotFound. Any other count is reported as saved,
    // and the editor goes idle before the confirmation appears.
    if (changed == 0) {
        prompt::MsgBox(kNotFound, data::kProductName, prompt::Icon::Exclamation);
        return;
    }
    toIdle();
    prompt::MsgBox(kSaved, data::kProductName, prompt::Icon::Information);
}

void CaptionEditorTab::cmdCancelLabel_Click() { toIdle(); }

}  // namespace vantrel::admin
