/*
 * Builds the report viewer widget: a tool bar of paging, zoom, print and export commands above a
 * scroll area. The scroll area holds a PageView that shows one rendered page and exposes its text
 * to screen readers through PageAccessible. viewReport makes a ReportLayout from the shared Report
 * and shows page 0. While the layout is incomplete, a zero-interval timer lays it out in 25 ms
 * slices, reporting progress after each slice and refreshing the controls at most every 250 ms.
 * Every page change goes through showPage and render, which rasterize the page at the zoom's dots
 * per inch and then call updateControls to bring the page box, count label and command states in
 * line. Print and export work over the same layout.
 */
#include "platform/report/ReportViewer.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolBar>
#include <QtMath>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "platform/access/AccessibleOverride.h"
#include "platform/access/ComboBox.h"
#include "platform/os/Printers.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextBoxKeys.h"

namespace vantrel::report {

namespace {

// The zoom list's percentages, largest first; setZoom appends any other percentage it is given.
constexpr int kZooms[] = {400, 300, 200, 150, 125, 100, 75, 50, 25};
// Each background slice lays out for this long and then returns to the event loop, so input keeps
// being handled while pages are counted.
constexpr int kSliceMilliseconds = 25;
// The page count shown while pages are counted changes at most this often: each change repaints the
// tool bar, and a count that runs on faster than it can be read tells nothing more.
constexpr int kCountMilliseconds = 250;

// The file to export to, through the prompts seam; "" when the user cancels or names no file.
QString askPdfFileName(const QString& title) {
    return prompt::AskSaveFile(title, QString(), {QStringLiteral("PDF files (*.pdf)")}).value_or(QString());
}

}  // namespace

// The page on screen: the one image of the page shown, and its text for assistive technology.
// It takes the focus for the viewer: its paging keys are the viewer's, the rest scroll the page.
class PageView : public QWidget {
    Q_OBJECT
public:
    // StrongFocus lets the page take the focus, which the viewer hands it as its focus proxy.
    explicit PageView(ReportViewer* viewer) : viewer_(viewer) { setFocusPolicy(Qt::StrongFocus); }
    // The widget is sized in device-independent pixels: a 1632 by 2112 image at ratio 2 gives 816
    // by 1056, so the scroll area scrolls the page at its shown size. A changed text reaches
    // assistive technology as one replacement of the whole old text.
    void setPage(QImage image, const QString& text) {
        image_ = std::move(image);
        const qreal ratio = image_.isNull() ? 1 : image_.devicePixelRatio();
        setFixedSize(image_.isNull() ? QSize(0, 0) : (QSizeF(image_.size()) / ratio).toSize());
        update();
        // The image was replaced above either way; only an unchanged text skips the accessibility
        // event.
        if (text == text_) return;
        const QString before = std::exchange(text_, text);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent replaced(this, 0, before, text_);
            QAccessible::updateAccessibility(&replaced);
        }
    }
    void setName(const QString& name) {
        if (name == name_) return;
        name_ = name;
        if (QAccessible::isActive()) {
            QAccessibleEvent named(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }
    const QImage& image() const { return image_; }
    const QString& name() const { return name_; }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!image_.isNull()) p.drawImage(QPoint(0, 0), image_);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
    // Paging keys go to the viewer, which turns them into page changes. Every other key is
    // ignored, so it travels on to the parent widgets, where the scroll area scrolls with arrows
    // and plain Home or End.
    void keyPressEvent(QKeyEvent* event) override {
        const bool control = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp: QCoreApplication::sendEvent(viewer_, event); return;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (control) {
                QCoreApplication::sendEvent(viewer_, event);
                return;
            }
            break;
        default: break;
        }
        event->ignore();
    }
    // Repaints on every focus change so the focus frame drawn in paintEvent appears or disappears.
    void focusInEvent(QFocusEvent* event) override {
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    ReportViewer* viewer_;
    QImage image_;
    QString name_, text_;
};

namespace {

// The page as a screen reader reads it: read-only text, named by the page it shows, its text the
// texts the page draws in reading order.
class PageAccessible : public access::Override, public QAccessibleTextInterface {
public:
    using Override::Override;
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    // Adds the text flags to the base state; focusable matches the PageView's StrongFocus policy.
    QAccessible::State state() const override {
        QAccessible::State s = Override::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.focusable = true;
        return s;
    }
    // Name gives the page label, such as "Page 3 of 12+", and Value gives the page's whole text;
    // any other kind falls back to the override's base.
    QString text(QAccessible::Text t) const override {
        const PageView* page = view();
        if (!page) return QString();
        if (t == QAccessible::Name) return page->name();
        if (t == QAccessible::Value) return page->text();
        return Override::text(t);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return Override::interface_cast(type);
    }

    // Nothing is selected or typed: the caret only marks where reading goes on.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // The caret is clamped when read because a new page's text may be shorter: a caret at 500 on a
    // page of 300 characters reads as 300.
    int cursorPosition() const override { return std::min(caret_, characterCount()); }
    void setCursorPosition(int position) override { caret_ = std::clamp(position, 0, characterCount()); }
    // A negative end means the end of the text. With text "abcdef", (2, -1) gives "cdef", and (4,
    // 2) gives "" because end is raised to start.
    QString text(int start, int end) const override {
        const QString all = view() ? view()->text() : QString();
        start = std::clamp(start, 0, int(all.size()));
        end = end < 0 ? int(all.size()) : std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return view() ? int(view()->text().size()) : 0; }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, characterCount());
        return QString();
    }

private:
    // The override is installed for the PageView class name, so its object is taken to be a
    // PageView.
    const PageView* view() const { return static_cast<const PageView*>(object()); }
    int caret_ = 0;
};

}  // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    // Each PageView's accessible interface is built as a PageAccessible wrapping the default one
    // it is handed.
    access::InstallOverride(PageView::staticMetaObject.className(), [](QAccessibleInterface* base) { return new PageAccessible(base); });
    // Makes an auto-raised tool button whose accessible name is its tooltip; a null slot leaves it
    // unconnected.
    auto tool = [this](const char* name, const QString& text, const QString& tip, void (ReportViewer::*slot)()) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);  // the symbols are no names
        b->setAutoRaise(true);
        if (slot) connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    cmdFirstPage = tool("cmdFirstPage", QStringLiteral("|<"), QStringLiteral("First page"), &ReportViewer::showFirstPage);
    cmdPreviousPage =
        tool("cmdPreviousPage", QStringLiteral("<"), QStringLiteral("Previous page"), &ReportViewer::showPreviousPage);
    txtPage = new QLineEdit(this);
    txtPage->setObjectName(QStringLiteral("txtPage"));
    textbox::UseTextBoxKeys(txtPage);  // before its name is told, which makes its accessible interface
    txtPage->setAccessibleName(QStringLiteral("Page"));
    // Only whole numbers from 1 up can be typed. Return shows that page, and showPage brings a
    // number past the end back to the last page counted.
    txtPage->setValidator(new QIntValidator(1, 999999999, txtPage));
    txtPage->setAlignment(Qt::AlignRight);
    // Wide enough for seven digits in the current font.
    txtPage->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    connect(txtPage, &QLineEdit::returnPressed, this, [this] { showPage(txtPage->text().toInt()); });
    lblPageCount = new QLabel(this);
    lblPageCount->setObjectName(QStringLiteral("lblPageCount"));
    cmdNextPage = tool("cmdNextPage", QStringLiteral(">"), QStringLiteral("Next page"), &ReportViewer::showNextPage);
    cmdLastPage = tool("cmdLastPage", QStringLiteral(">|"), QStringLiteral("Last page"), &ReportViewer::showLastPage);
    cboZoom = new access::ComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setAccessibleName(QStringLiteral("Zoom"));
    for (int z : kZooms) cboZoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Selects the entry that matches the starting zoom of 100.
    cboZoom->setCurrentIndex(cboZoom->findData(zoom_));
    connect(cboZoom, &QComboBox::activated, this, [this](int index) { setZoom(cboZoom->itemData(index).toInt()); });
    // printReport and exportReport return bool, so they don't fit the helper's void member
    // pointer; they are connected through lambdas instead.
    cmdPrint = tool("cmdPrint", QStringLiteral("Print..."), QStringLiteral("Print the report"), nullptr);
    connect(cmdPrint, &QToolButton::clicked, this, [this] { printReport(); });
    cmdExport = tool("cmdExport", QStringLiteral("Export PDF..."), QStringLiteral("Export the report to a PDF file"), nullptr);
    connect(cmdExport, &QToolButton::clicked, this, [this] { exportReport(); });
    lblProgress = new QLabel(this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));

    picPage = new PageView(this);
    picPage->setObjectName(QStringLiteral("picPage"));
    scrPage = new QScrollArea(this);
    scrPage->setObjectName(QStringLiteral("scrPage"));
    // The page takes the focus, as text a screen reader reads; the area around it is no stop.
    scrPage->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(picPage);
    scrPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPage->setBackgroundRole(QPalette::Dark);
    scrPage->setWidget(picPage);

    // A narrow window keeps what does not fit in the tool bar's overflow menu.
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbrViewer"));
    bar->setMovable(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFirstPage, cmdPreviousPage, txtPage, lblPageCount, cmdNextPage,
                                                      cmdLastPage, cboZoom, cmdPrint, cmdExport}) {
        bar->addWidget(w);
    }
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addWidget(lblProgress);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window decides the viewer's size, down to nothing at all.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(bar);
    layout->addWidget(scrPage, 1);
    setMinimumSize(0, 0);

    // A zero interval fires whenever the event loop has nothing else to do, so layout runs between
    // events for as long as the timer is started.
    background_.setInterval(0);
    connect(&background_, &QTimer::timeout, this, &ReportViewer::layOutInBackground);
    // Starts with no report: the page box and label are empty and every command is disabled.
    updateControls();
}

ReportViewer::~ReportViewer() = default;

QString ReportViewer::title() const {
    return messageTitle_.isEmpty() ? QCoreApplication::applicationName() : messageTitle_;
}

void ReportViewer::setZoom(int percent) {
    // Kept within 10 to 800 percent, so 1000 becomes 800. A value missing from the list, such as
    // 110, is added as "110%" at the end before it is selected. The page is then rendered again at
    // the new zoom.
    zoom_ = std::clamp(percent, 10, 800);
    if (cboZoom->findData(zoom_) < 0) cboZoom->addItem(QStringLiteral("%1%").arg(zoom_), zoom_);
    cboZoom->setCurrentIndex(cboZoom->findData(zoom_));
    render();
}

// Only stores the report; nothing changes on screen until viewReport builds a layout from it.
void ReportViewer::setReportSource(std::shared_ptr<Report> report) { report_ = std::move(report); }

// Any background layout is stopped before the old layout is dropped, so no slice runs on a layout
// that is gone. With no report, page_ stays -1 and render clears the page.
void ReportViewer::viewReport() {
    background_.stop();
    layout_.reset();
    page_ = -1;
    if (report_) {
        layout_ = std::make_unique<ReportLayout>(report_);
        page_ = 0;
        if (!layout_->isComplete()) background_.start();
    }
    render();
}

int ReportViewer::pageCount() const { return layout_ ? layout_->pageCount() : 0; }

bool ReportViewer::isPageCountKnown() const { return layout_ && layout_->isComplete(); }

// The timer stops once layoutFor reports completion, or when there is no layout. Progress is
// signalled after every slice. The controls are refreshed only when layout is done, before the
// first refresh, or once 250 ms have passed since the last one, because updateControls restarts
// countShown_.
void ReportViewer::layOutInBackground() {
    const bool done = !layout_ || layout_->layoutFor(kSliceMilliseconds);
    if (done) background_.stop();
    if (layout_) emit layoutProgress(layout_->rowsLaidOut(), layout_->rowCount());
    if (done || !countShown_.isValid() || countShown_.elapsed() >= kCountMilliseconds) updateControls();
}

// At 100% on a 96 dpi screen, a Letter page of 612 by 792 points is 816 by 1056 pixels. The frame
// on both sides and the vertical scroll bar's width are added to that. The height also adds the
// tool bar's, and the width is the larger of page and tool bar.
QSize ReportViewer::sizeShowingAPage() const {
    const auto* bar = findChild<QToolBar*>(QStringLiteral("tbrViewer"));
    const QSizeF points = layout_ ? layout_->pageSize() : QSizeF(612, 792);
    const double scale = pageDpi() / 72.0;
    const int frame = 2 * scrPage->frameWidth();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrPage);
    const QSize page(qCeil(points.width() * scale) + frame + scrollBar, qCeil(points.height() * scale) + frame);
    const QSize commands = bar ? bar->sizeHint() : QSize();
    return QSize(std::max(commands.width(), page.width()), commands.height() + page.height());
}

// The screen's logical dpi scaled by the zoom, so 96 at 150% gives 144. It never drops below 1, so
// even a tiny zoom renders.
int ReportViewer::pageDpi() const { return std::max(1, logicalDpiX() * zoom_ / 100); }

// Renders at the device pixel ratio: at ratio 2 and 144 dpi the image is drawn at 288 dpi and
// shown at its 144-dpi size. pageShown is emitted only when a page is actually shown.
void ReportViewer::render() {
    if (!layout_ || page_ < 0) {
        picPage->setPage(QImage(), QString());
        updateControls();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QImage image = layout_->renderPage(page_, qRound(pageDpi() * ratio));
    image.setDevicePixelRatio(ratio);
    picPage->setPage(std::move(image), layout_->pageText(page_));
    updateControls();
    emit pageShown(currentPage());
}

// Page numbers are 1-based, and 0 or less shows the first page. When ensurePage says the wanted
// page isn't there, the last page counted so far is shown instead: asking for 50 of 12 shows 12.
void ReportViewer::showPage(int page) {
    if (!layout_) return;
    const int wanted = std::max(1, page) - 1;
    page_ = layout_->ensurePage(wanted) ? wanted : layout_->pageCount() - 1;
    render();
}

void ReportViewer::showFirstPage() { showPage(1); }
void ReportViewer::showPreviousPage() { showPage(currentPage() - 1); }
void ReportViewer::showNextPage() { showPage(currentPage() + 1); }

// Lays out all remaining pages at once under a wait cursor, so the last page number is known
// before it is shown.
void ReportViewer::showLastPage() {
    if (!layout_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    layout_->layoutAll();
    QApplication::restoreOverrideCursor();
    showPage(layout_->pageCount());
}

// Restarting countShown_ here is what spaces out the background refreshes. The label reads "of
// 12+" while pages are still being counted, and the page box's description and the page's
// accessible name carry the same count. Next and Last stay enabled while the count is unknown,
// since more pages may still come.
void ReportViewer::updateControls() {
    countShown_.start();
    const bool shown = layout_ && page_ >= 0;
    const int count = pageCount();
    txtPage->setText(shown ? QString::number(currentPage()) : QString());
    lblPageCount->setText(shown ? QStringLiteral("of %1%2").arg(count).arg(isPageCountKnown() ? QString() : QStringLiteral("+"))
                                : QString());
    txtPage->setAccessibleDescription(lblPageCount->text());
    picPage->setName(shown ? QStringLiteral("Page %1 %2").arg(currentPage()).arg(lblPageCount->text()) : QString());
    cmdFirstPage->setEnabled(shown && page_ > 0);
    cmdPreviousPage->setEnabled(shown && page_ > 0);
    cmdNextPage->setEnabled(shown && (page_ + 1 < count || !isPageCountKnown()));
    cmdLastPage->setEnabled(cmdNextPage->isEnabled());
    txtPage->setEnabled(shown);
    cmdPrint->setEnabled(shown);
    cmdExport->setEnabled(shown);
    // Progress is shown in whole percent of rows laid out: 250 of 1000 rows shows "Counting pages:
    // 25%". A report with no rows shows nothing.
    if (shown && !isPageCountKnown() && layout_->rowCount() > 0) {
        lblProgress->setText(QStringLiteral("Counting pages: %1%")
                                 .arg(static_cast<int>(100 * layout_->rowsLaidOut() / layout_->rowCount())));
    } else {
        lblProgress->clear();
    }
}

bool ReportViewer::printReport() {
    if (!layout_) return false;
    std::unique_ptr<QPrinter> printer = os::printers().openPrinter();
    if (!printer) {
        prompt::MsgBox(QStringLiteral("There is no printer to print the report on."), title(), prompt::Icon::Exclamation);
        return false;
    }
    printer->setDocName(layout_->report().reportTemplate().title);
    printer->setFullPage(true);  // the pages carry their own margins
    printer->setPageLayout(layout_->pageLayout());
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    // While pages are still being counted, the dialog accepts any page number up to 999999999.
    dialog.setMinMax(1, isPageCountKnown() ? pageCount() : 999999999);
    if (prompt::ShowModal(&dialog) != QDialog::Accepted) return false;
    // The whole report is handed to the layout as 0 and -1. A page range becomes 0-based, and the
    // current page passes page_ as both ends.
    int from = 0, to = -1;
    if (printer->printRange() == QPrinter::PageRange) {
        from = printer->fromPage() - 1;
        to = printer->toPage() - 1;
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        from = to = page_;
    }
    // Printed only once the print system took the job.
    const auto refused = [&] {
        prompt::MsgBox(QStringLiteral("The report could not be printed on %1.").arg(printer->printerName()), title(),
                       prompt::Icon::Exclamation);
        return false;
    };
    // The watch exists before layout_->print sends the job, and its fate is read afterwards. A
    // printer that takes no jobs is reported before anything is printed.
    const std::unique_ptr<os::PrintWatch> watch = os::printers().watchPrint(*printer);
    if (!watch->takesJobs()) return refused();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int printed = layout_->print(*printer, from, to);
    QApplication::restoreOverrideCursor();
    // The count and commands are refreshed after printing, which runs over the same layout the
    // viewer shows.
    updateControls();
    // A negative count is a failure and gets the refusal message; zero pages printed returns false
    // without any message.
    if (printed < 0) return refused();
    if (printed == 0) return false;
    switch (watch->fate()) {
    case os::JobFate::Refused:
        return refused();
    case os::JobFate::Waiting:
        prompt::MsgBox(QStringLiteral("The report was sent to %1, which is stopped. It will print when the printer is started.")
                           .arg(printer->printerName()),
                       title(), prompt::Icon::Information);
        return true;
    case os::JobFate::Taken:
        break;
    }
    return true;
}

bool ReportViewer::exportReport() {
    if (!layout_) return false;
    // A cancelled dialog gives an empty name. A name without a suffix gets ".pdf", so "summary"
    // becomes "summary.pdf", while "summary.old" keeps its own suffix.
    QString path = askPdfFileName(QStringLiteral("Export Report"));
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // The seam's save dialog leaves the question of an existing file to its callers.
    if (QFileInfo::exists(path) &&
        prompt::MsgBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(path)),
                       title(), prompt::Icon::Exclamation, prompt::Buttons::YesNo) != prompt::Answer::Yes) {
        return false;
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = layout_->exportPdf(path, &error);
    QApplication::restoreOverrideCursor();
    updateControls();
    // The message box shows the error text that the layout's export filled in.
    if (!written) prompt::MsgBox(error, title(), prompt::Icon::Exclamation);
    return written;
}

// Handles the keys PageView forwards and the same keys arriving directly: PageDown and PageUp
// change the page, and Ctrl+Home and Ctrl+End go to the first and last pages. Every other key goes
// to the base class.
void ReportViewer::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        showNextPage();
        return;
    case Qt::Key_PageUp:
        showPreviousPage();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) return showFirstPage();
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) return showLastPage();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace vantrel::report

#include "ReportViewer.moc"
