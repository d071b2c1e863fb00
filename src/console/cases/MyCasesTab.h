#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

namespace vantrel::grid {
class DataGrid;
}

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
    // Placed by the window's layout.
    grid::DataGrid* dtMyCases = nullptr;
    grid::DataGrid* dtReplies = nullptr;
    QGroupBox* fraFailedCases = nullptr;
    QGroupBox* fraChgStatus = nullptr;
    QGroupBox* fraChgReplyStatus = nullptr;
    QPushButton* cmdSubmissionsRefresh = nullptr;
    QPushButton* cmdRepliesRefresh = nullptr;

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
