/*
 * Keeps one report viewer window in a guarded pointer, gives it a caption and first size that
 * depend on which program asked, and lets ShowReport load a report into the viewer and bring the
 * window forward. The window deletes itself when closed, which empties the pointer, so the next
 * Instance call builds a new window at its first size. Every resize, including the one in the
 * constructor, sets the viewer to cover the whole client area.
 */
#include "shared/frmReport.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>

#include "platform/report/ReportViewer.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

namespace {
// QPointer turns null once the window is deleted on close. That is how Instance and Current tell
// that no window is open.
QPointer<frmReport> g_window;
}

frmReport::frmReport(Program program) : QWidget(nullptr) {
    setObjectName(QStringLiteral("frmReport"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (program == Program::Console) {
        setWindowTitle(QStringLiteral("Print Response"));
        resize(Twips(4680), Twips(3195));
    } else {
        setWindowTitle(QStringLiteral("Vantrel Console Report"));
        resize(Twips(13245), Twips(8580));
    }
    CRViewer1 = new report::ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    CRViewer1->setMessageTitle(ProgramTitle());
    // Escape closes the window from any of its controls, as a preview is closed.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    Form_Resize();
}

frmReport* frmReport::Instance(Program program) {
    if (!g_window) g_window = new frmReport(program);
    return g_window;
}

frmReport* frmReport::Current() { return g_window; }

void frmReport::ShowReport(std::shared_ptr<report::Report> report) {
    CRViewer1->setZoom(100);
    CRViewer1->setReportSource(std::move(report));
    CRViewer1->viewReport();
    // Opened at least as large as shows a page and every command, as far as the screen allows.
    if (!isVisible()) {
        // Only the first showing is sized. The window grows to fit a page of the viewer, is capped
        // at nine tenths of the primary screen, and is then grown back so it is never smaller than
        // the size given in the constructor.
        QSize first = size().expandedTo(CRViewer1->sizeShowingAPage());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) first = first.boundedTo(screen->availableSize() * 0.9);
        resize(first.expandedTo(size()));
    }
    show();
    raise();
    activateWindow();
}

void frmReport::Form_Resize() { CRViewer1->setGeometry(0, 0, width(), height()); }

void frmReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

}  // namespace vantrel::shared
