/*
 * Collects a new application number in a fixed-size dialog: the current number is shown disabled
 * above a box for the new one, limited to 50 characters. OK accepts only when the trimmed entry is
 * not empty; the caller reads NewApplicationNumber after the dialog closes.
 */
#include "console/cases/dialogs/frmChgAppNum.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

frmChgAppNum::frmChgAppNum(QWidget* caseWindow) : QDialog(caseWindow) {
    using shared::MakeControl;
    setObjectName(QStringLiteral("frmChgAppNum"));
    setWindowTitle(QStringLiteral("Change App #"));
    setFixedSize(shared::Twips(4680), shared::Twips(1920));
    lblApAppNum = MakeControl<QLabel>(this, QStringLiteral("lblApAppNum"), {120, 180, 1935, 315}, QStringLiteral("*Application #:"));
    txtOldAppNum = MakeControl<QLineEdit>(this, QStringLiteral("txtOldAppNum"), {2160, 150, 2280, 315});
    // The box is only for display and is never filled here; the case window sets its text.
    txtOldAppNum->setEnabled(false);
    shared::CaptionFor(lblApAppNum, txtOldAppNum);
    lblApNewAppNum = MakeControl<QLabel>(this, QStringLiteral("lblApNewAppNum"), {120, 600, 1935, 315},
                                         QStringLiteral("To new Application #:"));
    txtNewAppNum = MakeControl<QLineEdit>(this, QStringLiteral("txtNewAppNum"), {2160, 570, 2280, 315});
    textbox::LimitCharacters(txtNewAppNum, 50);
    shared::CaptionFor(lblApNewAppNum, txtNewAppNum);
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {1080, 1110, 1215, 375}, QStringLiteral("&OK"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {2400, 1110, 1215, 375}, QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmChgAppNum::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChgAppNum::cmdCancel_Click);
}

// Trimming makes an entry of only spaces count as empty.
QString frmChgAppNum::NewApplicationNumber() const { return txtNewAppNum->text().trimmed(); }

void frmChgAppNum::cmdOK_Click() {
    // A blank entry shows a message and keeps the dialog open, so the caller never receives an
    // empty number through accept.
    if (NewApplicationNumber().isEmpty()) {
        prompt::MsgBox(QStringLiteral("Please enter an application number."), QStringLiteral("Change App # Error"),
                       prompt::Icon::None, prompt::Buttons::Ok);
        return;
    }
    accept();
}

void frmChgAppNum::cmdCancel_Click() { reject(); }

}  // namespace vantrel::cases
