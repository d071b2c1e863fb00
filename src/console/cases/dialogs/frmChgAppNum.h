#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::cases {

// "Change App #": collects the case's new application number. The case window checks and writes it.
class frmChgAppNum : public QDialog {
    Q_OBJECT
public:
    explicit frmChgAppNum(QWidget* caseWindow);

    void cmdOK_Click();
    void cmdCancel_Click();
    // The new number as typed, trimmed.
    QString NewApplicationNumber() const;

    QLabel* lblApAppNum = nullptr;
    QLineEdit* txtOldAppNum = nullptr;
    QLabel* lblApNewAppNum = nullptr;
    QLineEdit* txtNewAppNum = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace vantrel::cases
