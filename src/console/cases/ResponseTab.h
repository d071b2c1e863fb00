#pragma once

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTextEdit;

namespace vantrel::grid {
class DataGrid;
}

namespace vantrel::cases {

class CaseMgt;

// The Response tab: each reinsurer's answer per benefit and the response editor.
class ResponseTab : public QWidget {
    Q_OBJECT
public:
    ResponseTab(CaseMgt& window, QWidget* parent);

    // Fills the response grid of the current case (the entry step of the tab).
    void LoadResponses();

    QGroupBox* fraResponse = nullptr;
    QGroupBox* fraResponseSet = nullptr;
    grid::DataGrid* DataTable = nullptr;
    QPushButton* cmdAddRow = nullptr;
    QPushButton* cmdExpand = nullptr;
    QTextEdit* txtComments = nullptr;
    // The editor's lists: the reinsurer's status, the initial and final rating and flat extra.
    QComboBox* cboReinsStatus = nullptr;
    QComboBox* cboInitialRate = nullptr;
    QComboBox* cboInitialCode = nullptr;
    QComboBox* cboFinalRate = nullptr;
    QComboBox* cboFinalCode = nullptr;

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
