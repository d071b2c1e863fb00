/*
 * Loads the cover letter font name and size and the mail server address from the configuration
 * rows, and saves them back. The combo lists are filled elsewhere; this code only picks entries by
 * their text, trimmed on both sides. Any edit enables Save, and the load step turns Save off once
 * it has set the values. Save writes all three values inside one data::InTransaction call.
 */
#include "admin/CoverLetterTab.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "admin/AdminTab.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using schema::config_key::Column;
using shared::MakeControl;
namespace key = schema::config_key;

namespace {

// The first entry whose text, trimmed, is the value trimmed; -1 for none.
int entryOf(const QComboBox* combo, const QString& value) {
    // A stored " 12" finds an entry "12 ", and only the first of several equal entries is ever
    // chosen.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed() == value.trimmed()) return i;
    }
    return -1;
}

void choose(QComboBox* combo, const QString& value) {
    const int index = entryOf(combo, value);
    // A value missing from the list leaves the combo's current choice unchanged.
    if (index >= 0) combo->setCurrentIndex(index);
}

}  // namespace

CoverLetterTab::CoverLetterTab(frmAdminSettings& window) : AdminTab(window, tab::kCoverLetterEmail) {
    QWidget* p = page();
    fraCoverLetterEmail = MakeControl<QFrame>(p, QStringLiteral("fraCoverLetterEmail"), {240, 240, 9600, 3480});
    fraFont = MakeControl<QGroupBox>(fraCoverLetterEmail, QStringLiteral("fraFont"), {120, 120, 9360, 1680},
                                     QStringLiteral("Cover Letter Font Settings"));
    auto* lblFontName = MakeControl<QLabel>(fraFont, QStringLiteral("lblFontName"), {240, 480, 1440, 300},
                                            QStringLiteral("Font Name:"));
    cboFontName = MakeControl<QComboBox>(fraFont, QStringLiteral("cboFontName"), {1800, 420, 4200, 375});
    shared::CaptionFor(lblFontName, cboFontName);
    auto* lblFontSize = MakeControl<QLabel>(fraFont, QStringLiteral("lblFontSize"), {240, 1080, 1440, 300},
                                            QStringLiteral("Font Size:"));
    cboFontSize = MakeControl<QComboBox>(fraFont, QStringLiteral("cboFontSize"), {1800, 1020, 1200, 375});
    shared::CaptionFor(lblFontSize, cboFontSize);
    fraEmail = MakeControl<QGroupBox>(fraCoverLetterEmail, QStringLiteral("fraEmail"), {120, 1920, 9360, 1200},
                                      QStringLiteral("SMTP Email Server"));
    auto* lblEmail = MakeControl<QLabel>(fraEmail, QStringLiteral("lblEmail"), {240, 540, 1440, 300}, QStringLiteral("Address:"));
    txtEmail = MakeControl<QLineEdit>(fraEmail, QStringLiteral("txtEmail"), {1800, 480, 7200, 375});
    shared::CaptionFor(lblEmail, txtEmail);
    btnSaveCoverLetter = MakeControl<QPushButton>(p, QStringLiteral("btnSaveCoverLetter"), {8640, 3960, 1200, 450}, QStringLiteral("&Save"));

    // Values set in code fire these signals too, so loading turns Save on; LoadSteps turns it off
    // again afterwards.
    const auto edited = [this] { btnSaveCoverLetter->setEnabled(true); };
    connect(cboFontName, &QComboBox::currentIndexChanged, this, edited);
    connect(cboFontSize, &QComboBox::currentIndexChanged, this, edited);
    connect(txtEmail, &QLineEdit::textChanged, this, edited);
    connect(btnSaveCoverLetter, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("btnSaveCoverLetter_Click"), [this] { btnSaveCoverLetter_Click(); }); });
}

QVector<LoadStep> CoverLetterTab::LoadSteps() {
    return {{load_step::kCoverLetterEmail, [this] {
                 // The lists filled at start-up begin with no choice.
                 if (std::exchange(firstLoad_, false)) {
                     cboFontName->setCurrentIndex(-1);
                     cboFontSize->setCurrentIndex(-1);
                 }
                 LoadConfiguration();
                 // Must follow LoadConfiguration, whose setText and setCurrentIndex calls enable
                 // Save through the edited slot.
                 btnSaveCoverLetter->setEnabled(false);
             }}};
}

void CoverLetterTab::LoadConfiguration() {
    try {
        // A key in several rows: the last one read wins.
        for (const data::ConfigRow& row : data::ConfigRows()) {
            // Rows with a null value are skipped, so a null never blanks a box. The font size
            // lives in the number column and is matched as its decimal text, for example 12
            // against an entry "12".
            if (row.key == key::kEmail && !row.text.isNull()) {
                txtEmail->setText(row.text.toString());
            } else if (row.key == key::kFontName && !row.text.isNull()) {
                choose(cboFontName, row.text.toString());
            } else if (row.key == key::kFontSize && !row.number.isNull()) {
                choose(cboFontSize, QString::number(row.number.toLongLong()));
            }
        }
    } catch (const Error& e) {
        // The message is kLoadError, then the error number, a line break and the description.
        prompt::MsgBox(kLoadError + QString::number(e.number()) + QStringLiteral("\r\n") + e.description(), data::kProductName,
                       prompt::Icon::Critical);
    }
}

void CoverLetterTab::btnSaveCoverLetter_Click() {
    if (!MayChangeSettings()) return;
    // With no size chosen, 10 is saved; text that WholeNumber cannot read as a whole number also
    // falls back to 10.
    const QString size = cboFontSize->currentText().isEmpty() ? QStringLiteral("10") : cboFontSize->currentText();
    try {
        data::InTransaction([&] {
            // The font name is saved as shown, which is empty text when no entry is chosen.
            data::StoreConfigValue(key::kFontName, Column::TextValue, cboFontName->currentText());
            data::StoreConfigValue(key::kFontSize, Column::LongValue, data::WholeNumber(size).value_or(10));
            data::StoreConfigValue(key::kEmail, Column::TextValue, txtEmail->text());
        });
    } catch (const Error& e) {
        // On failure Save stays enabled, so the same values can be saved again.
        data::ShowDataError(kSaveError, e);
        return;
    }
    btnSaveCoverLetter->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, prompt::Icon::Information);
}

}  // namespace vantrel::admin
