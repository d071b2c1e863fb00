#pragma once

#include <QWidget>
#include <memory>

namespace vantrel::report {
class Report;
class ReportViewer;
}  // namespace vantrel::report

namespace vantrel::shared {

// The window in which a filled report is read, paged and printed; its viewer always fills it.
class frmReport : public QWidget {
    Q_OBJECT
public:
    // The program that shows the window decides its caption and first inner size.
    enum class Program { Console, Reports };

    // The program's one viewer window: created on first use, and anew (with its first size) once
    // the user has closed it.
    static frmReport* Instance(Program program);
    // The open window, or nullptr.
    static frmReport* Current();

    // What a user of the window does: zoom 100 per cent, the report as the viewer's report source,
    // view it, and show the window modeless. A later report replaces the one shown.
    void ShowReport(std::shared_ptr<report::Report> report);

    void Form_Resize();

    report::ReportViewer* CRViewer1;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit frmReport(Program program);
};

}  // namespace vantrel::shared
