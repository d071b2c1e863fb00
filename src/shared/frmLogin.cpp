#include "shared/frmLogin.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ProgramTitle() + QStringLiteral(" Login"));
    setFixedSize(Twips(5400), Twips(3000));

    lblMessage = new QLabel(kDefaultMessage, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setGeometry(Twips(240, 150, 4920, 720));

    lblLabels = new QLabel(QStringLiteral("Username:"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    lblLabels->setGeometry(Twips(240, 1020, 1200, 300));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(Twips(1560, 990, 3600, 345));

    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setGeometry(Twips(240, 1530, 1200, 300));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(Twips(1560, 1500, 3600, 345));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(Twips(2400, 2220, 1260, 390));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips(3900, 2220, 1260, 390));

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // The close box leaves the values set at load: not cancelled, no name.
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CenterOnScreen(this);
    (txtUserName->text().isEmpty() ? txtUserName : txtPassword)->setFocus();
}

// Escape is the Cancel button.
void frmLogin::keyPressEvent(QKeyEvent* event) {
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
    txtPassword->clear();
    accept();
}

void frmLogin::cmdCancel_Click() {
    bLoginCancelled = true;
    sUserName.clear();
    sPassword.clear();
    txtPassword->clear();
    reject();
}

}  // namespace vantrel::shared
