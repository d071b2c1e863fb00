#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vantrel::db {
class Recordset;
}

namespace vantrel::cases {

// "Search by Application Number": the choice among several cases found by one application number.
// It only collects the choice: the case window loads the case chosen.
class SearchAppNum : public QDialog {
    Q_OBJECT
public:
    explicit SearchAppNum(QWidget* caseWindow);

    void LoadList(db::Recordset& rsApp);
    void cmdOK_Click();
    void cmdCancel_Click();
    void lstMatches_DblClick();

    // The case chosen; 0 until one is.
    qint64 mlSelectedCaseID = 0;

    QLabel* Label1 = nullptr;
    QTreeWidget* lstMatches = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Choose();
};

}  // namespace vantrel::cases
