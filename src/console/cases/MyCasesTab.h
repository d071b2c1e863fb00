#pragma once

#include <QWidget>

class QCheckBox;
class QTabWidget;

namespace vantrel::cases {

class CaseMgt;

// The My Cases tab: the Submissions and Replies lists.
class MyCasesTab : public QWidget {
    Q_OBJECT
public:
    MyCasesTab(CaseMgt& window, QWidget* parent);

    // Empties the list of the inner tab being left and fills the one now shown.
    void ServicesTab_Click(int PreviousTab);

    QTabWidget* ServicesTab = nullptr;
    QCheckBox* chkViewSent = nullptr;
    QCheckBox* chkViewReceived = nullptr;

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
