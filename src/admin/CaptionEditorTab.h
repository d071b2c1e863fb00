/*
 * Declares the caption editor tab: its message texts, the controls its constructor builds and the
 * handlers wired to them.
 */
#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The caption editor of the Dynamic Settings tab: renames the captions of the case window's labels.
class CaptionEditorTab : public AdminTab {
    Q_OBJECT
public:
    // Shown when the tab names or a tab's captions cannot be read, with the error's number and
    // description appended.
    inline static const QString kLoadError =
        QStringLiteral("There are no labels in the database or the Labels table could not be found.");
    inline static const QString kSaveError = QStringLiteral("The label entered is invalid, please reenter.");
    // Shown when UpdateLabel reports that no row changed; the typed text stays in the box for
    // another try.
    inline static const QString kNotFound =
        QStringLiteral("The label was not found; it may have been changed meanwhile.  The label has not been saved.");
    inline static const QString kSaved = QStringLiteral("The label has been saved.");

    explicit CaptionEditorTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadLabelTabNames();
    void LoadLabelValues(const QString& tabName);
    void cboTabName_Click();
    void cboLabelValue_Click();
    void txtLabelNewValue_Change();
    void cmdSaveLabel_Click();
    void cmdCancelLabel_Click();

    QGroupBox* fraDynamicLabels;
    QComboBox* cboTabName;
    QComboBox* cboLabelValue;
    QLineEdit* txtLabelNewValue;
    QPushButton* cmdSaveLabel;
    QPushButton* cmdCancelLabel;

private:
    // Shared end state of a successful save and of Cancel.
    void toIdle();
};

}  // namespace vantrel::admin
