#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/report/Layout.h"
#include "platform/report/Report.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace vantrel::report {

class PageView;

// The report viewer control: one page at a time, zoom, paging, print and export to PDF. The first
// page shows as soon as it is laid out; the rest are laid out in the background, a slice at a time.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // What a window does to show a report, in this order: zoom, report source, view.
    void setZoom(int percent);  // 100 shows a page at its printed size
    int zoom() const { return zoom_; }
    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return report_; }
    void viewReport();

    int currentPage() const { return page_ + 1; }  // 1-based; 0 while no report is shown
    int pageCount() const;                          // the pages laid out so far
    bool isPageCountKnown() const;
    ReportLayout* reportLayout() const { return layout_.get(); }
    // The size that shows every command of the tool bar and a whole page at the zoom (a Letter page
    // while no report is shown).
    QSize sizeShowingAPage() const;

    void showPage(int page);  // 1-based, kept within the report
    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();

    // Through the printer service and the print dialog; false when nothing was printed, the print
    // system's refusal told. A job that waits on a stopped printer counts as printed, and is told.
    bool printReport();
    // Asks for a file name and writes the whole report there as PDF; false when cancelled or failed.
    bool exportReport();

    // The title of the viewer's message boxes.
    void setMessageTitle(const QString& title) { messageTitle_ = title; }

    QToolButton* cmdFirstPage;
    QToolButton* cmdPreviousPage;
    QLineEdit* txtPage;
    QLabel* lblPageCount;
    QToolButton* cmdNextPage;
    QToolButton* cmdLastPage;
    QComboBox* cboZoom;
    QToolButton* cmdPrint;
    QToolButton* cmdExport;
    QLabel* lblProgress;
    QScrollArea* scrPage;

signals:
    void pageShown(int page);
    void layoutProgress(qsizetype rowsDone, qsizetype rowCount);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOutInBackground();
    void render();
    void updateControls();
    int pageDpi() const;
    QString title() const;

    std::shared_ptr<Report> report_;
    std::unique_ptr<ReportLayout> layout_;
    QTimer background_;
    QElapsedTimer countShown_;  // since the page count was last shown
    PageView* picPage;
    int zoom_ = 100;
    int page_ = -1;
    QString messageTitle_;
};

}  // namespace vantrel::report
