/*
 * Shows a login dialog with a user name and a password field. OK copies both into sUserName and
 * sPassword and clears bLoginCancelled. Cancel, or Escape, sets bLoginCancelled and empties both
 * values. Either way, the password field is cleared before the dialog closes, so the caller reads
 * the result from these members after the dialog ends.
 */
#include "shared/frmLogin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ProgramTitle() + QStringLiteral(" Login"));
    setFixedSize(Twips(5400), Twips(3000));

    lblMessage = MakeControl<QLabel>(this, QStringLiteral("lblMessage"), {240, 150, 4920, 720}, kDefaultMessage);
    lblMessage->setWordWrap(true);
    lblLabels = MakeControl<QLabel>(this, QStringLiteral("lblLabels"), {240, 1020, 1200, 300}, QStringLiteral("Username:"));
    txtUserName = MakeControl<QLineEdit>(this, QStringLiteral("txtUserName"), {1560, 990, 3600, 345});
    lblPassword = MakeControl<QLabel>(this, QStringLiteral("lblPassword"), {240, 1530, 1200, 300}, QStringLiteral("Password:"));
    txtPassword = MakeControl<QLineEdit>(this, QStringLiteral("txtPassword"), {1560, 1500, 3600, 345});
    CaptionFor(lblLabels, txtUserName);
    CaptionFor(lblPassword, txtPassword);
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {2400, 2220, 1260, 390}, QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {3900, 2220, 1260, 390}, QStringLiteral("Cancel"));

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // The close box leaves the values set at load: not cancelled, no name.
}

// The dialog is centred on each showing. Focus goes to the user name when it is empty, and to the
// password otherwise, so a name filled in beforehand lets the password be typed at once.
void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(this);
    (txtUserName->text().isEmpty() ? txtUserName : txtPassword)->setFocus();
}

// Escape is the Cancel button.
void frmLogin::keyPressEvent(QKeyEvent* event) {
    // Caught before QDialog's own Escape handling, which would only reject. That way the cancel
    // flag and the cleared values are set just as the button sets them.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::cmdOK_Click() {
    bLoginCancelled = false;
    sUserName = txtUserName->text();
    sPassword = txtPassword->text();
    // Once copied, the typed password is removed from the field, so it is not there when the
    // dialog is shown again.
    txtPassword->clear();
    accept();
}

void frmLogin::cmdCancel_Click() {
    bLoginCancelled = true;
    // A name and password kept from an earlier OK do not survive a cancel.
    sUserName.clear();
    sPassword.clear();
    txtPassword->clear();
    reject();
}

}  // namespace vantrel::shared
