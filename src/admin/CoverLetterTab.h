/*
 * Declares the cover letter and email tab with its message texts, its controls and the first-load
 * flag.
 */
#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The CoverLetter/Email tab: the font of the sender service's cover letter and its mail server.
class CoverLetterTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kSaved = QStringLiteral("The cover letter/email settings have been saved.");
    inline static const QString kLoadError = QStringLiteral("Error Loading Configuration Information.  ");
    // Ends with "Error Number: " so that the error's details follow it.
    inline static const QString kSaveError = QStringLiteral("Error saving the cover letter/email settings.  Error Number: ");

    explicit CoverLetterTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadConfiguration();
    void btnSaveCoverLetter_Click();

    QFrame* fraCoverLetterEmail;
    QGroupBox* fraFont;
    QComboBox* cboFontName;
    QComboBox* cboFontSize;
    QGroupBox* fraEmail;
    QLineEdit* txtEmail;
    QPushButton* btnSaveCoverLetter;

private:
    // True until the first load step has run; LoadSteps clears the font combos' choice only while
    // it is set.
    bool firstLoad_ = true;
};

}  // namespace vantrel::admin
