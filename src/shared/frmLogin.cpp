#include "shared/frmLogin.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "shared/ProgramFolder.h"

namespace vantrel::shared {

namespace {
constexpr int kTwips = 15;
QRect twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}
}  // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ProgramTitle() + QStringLiteral(" Login"));
    setFixedSize(5400 / kTwips, 3000 / kTwips);

    lblMessage = new QLabel(kDefaultMessage, this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    lblMessage->setGeometry(twips(240, 150, 4920, 720));

    lblLabels = new QLabel(QStringLiteral("Username:"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    lblLabels->setGeometry(twips(240, 1020, 1200, 300));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setGeometry(twips(1560, 990, 3600, 345));

    lblPassword = new QLabel(QStringLiteral("Password:"), this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setGeometry(twips(240, 1530, 1200, 300));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setGeometry(twips(1560, 1500, 3600, 345));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setGeometry(twips(2400, 2220, 1260, 390));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twips(3900, 2220, 1260, 390));

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // The close box leaves the values set at load: not cancelled, no name.
}

void frmLogin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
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
