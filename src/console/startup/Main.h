#pragma once

#include <QPixmap>
#include <QVector>
#include <QWidget>
#include <functional>

namespace vantrel::startup {

class PictureButton;

// The main menu, and the start-up sequence that decides whether it is shown.
class Main : public QWidget {
    Q_OBJECT
public:
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // The start-up sequence: configuration file, connection, user, admission.
    void Form_Load();
    // Start-up decided to end the program.
    bool quitRequested() const { return mblnQuit; }

    // The command line after the program's path; tests set their own.
    void setCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    // What Exit does: ends the process at once. Tests replace it.
    void setExitAction(std::function<void()> action) { exitAction_ = std::move(action); }

    PictureButton* picCaseManagement;
    PictureButton* picReports;
    PictureButton* picAdmin;
    PictureButton* picExit;
    // Two pictures per button, indexes 1 to 8: highlighted, then resting.
    QVector<QPixmap> ImgLstButtons;

    void picCaseManagement_Click();
    void picReports_Click();
    void picAdmin_Click();
    void picExit_Click();
    void Form_MouseMove();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool AuthenticateUser();
    void highlight(PictureButton* button);
    void setResting(PictureButton* button);
    int ShellAndWait(const QString& program, const QStringList& arguments);

    bool mblnQuit = false;
    bool mblnLoginCancelled = false;
    QString commandLine_;
    std::function<void()> exitAction_;
    bool caseWindowMade_ = false;  // the case window is made when it is first opened
};

}  // namespace vantrel::startup
