#pragma once

#include <QDialog>
#include <QVector>

class QFrame;
class QLabel;
class QPushButton;

namespace vantrel::shared {

// The About box; every text comes from the running program's own title, name and version.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    static QString VersionText(int major, int minor, int revision);

    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* lblCopyright;
    QLabel* lblDisclaimer;
    QVector<QFrame*> Line1;
    QPushButton* cmdOK;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace vantrel::shared
