#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::shared {

// The login dialog: a user name and its password. The caller reads bLoginCancelled, sUserName
// and sPassword after it has closed.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    static inline const QString kDefaultMessage = QStringLiteral(
        "Your name was not available from the network or the command line.  Please enter your user name.");

    explicit frmLogin(QWidget* parent = nullptr);

    bool bLoginCancelled = false;
    QString sUserName;
    QString sPassword;

    QLabel* lblMessage;
    QLabel* lblLabels;
    QLabel* lblPassword;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();
    void cmdCancel_Click();
};

}  // namespace vantrel::shared
