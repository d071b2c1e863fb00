#pragma once

#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <array>
#include <optional>

#include "platform/grid/GridLayout.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::grid {
class DataGrid;
}

namespace vantrel::cases {

class CaseHost;
struct TabArea;

// The My Cases tab: the Submissions list over the send queue and the Replies list over the polling
// queue, with the buttons that act on the row in hand. The lists are read only when the user asks:
// on entering an inner tab, on REFRESH and after each action.
class MyCasesTab : public QWidget {
    Q_OBJECT
public:
    MyCasesTab(CaseHost& host, QWidget* parent);

    // The inner tabs and the columns of both lists.
    enum ServicesPage { kSubmissions = 0, kReplies = 1 };
    enum Column {
        kCaseIDCol = 0,
        kContactIDCol = 1,
        kReinsurerCol = 2,
        kApplicationIDCol = 3,
        kTotalFaceAmtCol = 4,
        kRequestDateCol = 5,
        kCaseStatusCol = 6,
        kLastErrorCol = 7,
    };

    // The inner tab switch: empties the list of the tab being left and saves its layout, then shows
    // the list of the tab now selected with its stored layout and fills it.
    void ServicesTab_Click(int PreviousTab);
    // Append the rows of the user's lists (the caller empties the list first). A failed read is
    // shown and leaves the list empty.
    void LoadMyCases(qint64 piContactID);
    void LoadReplies(qint64 piContactID);

    // Handlers.
    void cmdSubmissionsRefresh_Click();
    void cmdRepliesRefresh_Click();
    void cmdRemove_Click(int Index);          // 0 Mark Sent, 1 Mark Sent All
    void cmdResend_Click(int Index);          // 0 Resend, 1 Resend All
    void cmdResendResponse_Click(int Index);  // Resend of the response request
    void cmdClearResponse_Click(int Index);   // Mark Received
    void dtMyCases_HeaderClick(int Column);
    void dtReplies_HeaderClick(int Column);
    void dtMyCases_RowChange(int Row);
    void dtReplies_RowChange(int Row);

    // Places the tab's controls in the room the window gives it.
    void LayOut(const TabArea& area);

    // The lists' built-in layouts, used when a layout file is missing or unreadable.
    static grid::GridLayout SubmissionsLayout();
    static grid::GridLayout RepliesLayout();
    // Where each list keeps the layout its user left: the user's own folder. Until there is one,
    // the layout delivered in the program's folder is read.
    static QString LayoutPath(ServicesPage page);
    static QString DeliveredLayoutPath(ServicesPage page);

    QTabWidget* ServicesTab = nullptr;  // a TabControl
    // Submissions.
    grid::DataGrid* dtMyCases = nullptr;
    QPushButton* cmdSubmissionsRefresh = nullptr;
    QCheckBox* chkViewSent = nullptr;
    QGroupBox* fraChgStatus = nullptr;
    QGroupBox* fraFailedCases = nullptr;
    std::array<QPushButton*, 2> cmdRemove{};  // "Mark Sent", "Mark Sent All"
    std::array<QPushButton*, 2> cmdResend{};  // "Resend", "Resend All"
    QLineEdit* txtCaseID = nullptr;
    QLineEdit* txtContactID = nullptr;
    QLabel* lblSort = nullptr;
    QLabel* lblSortDirection = nullptr;
    // Replies.
    grid::DataGrid* dtReplies = nullptr;
    QPushButton* cmdRepliesRefresh = nullptr;
    QCheckBox* chkViewReceived = nullptr;
    QGroupBox* fraChgReplyStatus = nullptr;
    QPushButton* cmdClearResponse2 = nullptr;   // "Mark Received"
    QPushButton* cmdResendResponse0 = nullptr;  // "Resend"
    QLineEdit* txtResponseCaseID = nullptr;
    QLineEdit* txtResponseContactID = nullptr;
    QLabel* lblResponseSort = nullptr;
    QLabel* lblResponseSortDirection = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    struct List;
    List list(ServicesPage page) const;
    void ShowPage(ServicesPage page, bool shown);
    void EmptyList(ServicesPage page);
    void ReadLayout(ServicesPage page);
    void SaveLayout(ServicesPage page);
    void LoadList(ServicesPage page, qint64 piContactID);
    void FillList(ServicesPage page);
    // Empty, save the layout, fill, and report the first row.
    void ReloadList(ServicesPage page);
    void ReportFirstRow(ServicesPage page);
    void ToggleSort(QLabel* sort, QLabel* direction, int Column);
    // The row in hand's ids; nullopt when the list is empty or a box holds no whole number.
    std::optional<std::pair<qint64, qint64>> RowInHand(ServicesPage page) const;
    bool IsListEmpty(ServicesPage page) const;

    CaseHost& host_;
    int shownPage_ = kSubmissions;
    // A layout is saved only once it was read in this run, so the built-in one never overwrites a file.
    std::array<bool, 2> layoutRead_{};
};

}  // namespace vantrel::cases
