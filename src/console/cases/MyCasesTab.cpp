/*
 * Builds the My Cases tab as an inner tab control with two pages, Submissions and Replies, each
 * holding a grid, action buttons, and hidden boxes and labels that carry the current row's ids and
 * the sort order. The private List struct gathers one page's widgets, so most methods take only a
 * ServicesPage. A row change copies the row's ids into the hidden boxes, and each button reads
 * them back through RowInHand, runs its data call inside act, then reloads the page. Switching
 * inner tabs empties and saves the page being left, then reads the new page's layout and fills it.
 * Grid layouts are kept in per-user files, or in a process-wide store for the run when a file
 * cannot be written.
 */
#include "console/cases/MyCasesTab.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <array>
#include <cmath>
#include <optional>

#include "console/cases/BusyCursor.h"
#include "console/cases/CaseHost.h"
#include "console/cases/TabArea.h"
#include "console/cases/TabControl.h"
#include "console/data/Keys.h"
#include "console/data/MyCases.h"
#include "console/data/QueueActions.h"
#include "console/data/ResponseRequest.h"
#include "console/data/Submission.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/prompt/Prompts.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {

// The starting sort and direction held by the hidden sort labels; ServicesTab_Click writes them
// back after each fill.
const QString kDesignSort = QStringLiteral("6");
const QString kDesignDirection = QStringLiteral("0");
// Display format of the Request Date column, applied in listLayout.
const QString kTimeFormat = QStringLiteral("MM/DD/YYYY h:mm:ss p\\m");

// The record set's field shown in each column of a list, by column.
const QStringList kSubmissionFields = {QStringLiteral("CaseID"),       QStringLiteral("ContactID"),
                                       QStringLiteral("Name"),         QStringLiteral("ApplicationID"),
                                       QStringLiteral("TotalFaceAmt"), QStringLiteral("TimeStop"),
                                       QStringLiteral("SendStatus"),   QStringLiteral("ErrorMessage")};
// Same order as kSubmissionFields except columns 5 and 6, which read the reply's start time and
// response status.
const QStringList kReplyFields = {QStringLiteral("CaseID"),       QStringLiteral("ContactID"),
                                  QStringLiteral("Name"),         QStringLiteral("ApplicationID"),
                                  QStringLiteral("TotalFaceAmt"), QStringLiteral("TimeStart"),
                                  QStringLiteral("ResponseStatus"), QStringLiteral("ErrorMessage")};

// Read fresh on each call; lower numbers rank higher, as the comparisons with kAdministrator show.
int accessLevel() { return data::CurrentUser().AccessLevel; }

// Both lists look alike: eight read-only columns with the same titles.
grid::GridLayout listLayout() {
    // One column title and width; the table's order must follow the Column enum, because the lines
    // after the loop index the layout by enum value.
    struct Design {
        const char* title;
        int width;
    };
    static const Design design[] = {{"CaseID", 750},         {"ContactID", 975},       {"Reinsurer", 2100},
                                    {"ApplicationID", 1425}, {"Total Face Amt", 1425}, {"Request Date", 2250},
                                    {"Case Status", 1125},   {"Last Error", 3000}};
    grid::GridLayout layout;
    for (const Design& d : design) {
        grid::GridColumn c;
        // Name and title come from the same text, so a column's name can contain spaces, e.g.
        // "Total Face Amt".
        c.name = c.title = QString::fromLatin1(d.title);
        c.width = d.width;
        c.editMode = grid::kEditModeReadOnly;
        layout.columns << c;
    }
    // Only these two columns get a special kind; the other six keep GridColumn's default.
    layout.columns[MyCasesTab::kTotalFaceAmtCol].kind = grid::CellKind::Number;
    layout.columns[MyCasesTab::kRequestDateCol].kind = grid::CellKind::DateTime;
    layout.columns[MyCasesTab::kRequestDateCol].format = kTimeFormat;
    return layout;
}

// A layout file gives the columns' order, titles, widths and visibility; what the cells are and
// that they cannot be edited stays the list's own, whatever the file says.
grid::GridLayout fromFile(const grid::GridLayout& file, const grid::GridLayout& builtIn) {
    // Starts from the file and overwrites edit mode, kind and format position by position, for
    // positions both layouts have. A file with more than eight columns keeps its extras unchanged.
    grid::GridLayout merged = file;
    for (int c = 0; c < merged.columns.size() && c < builtIn.columns.size(); ++c) {
        grid::GridColumn& column = merged.columns[c];
        column.editMode = builtIn.columns[c].editMode;
        column.kind = builtIn.columns[c].kind;
        column.format = builtIn.columns[c].format;
    }
    return merged;
}

QString cellText(const grid::DataGrid* grid, int row, int column) {
    // Trimmed so that a cell holding only blanks counts as empty in IsListEmpty.
    return grid->model()->cellValue(row, column).toString().trimmed();
}

// Redrawing stops for a long load and always resumes.
class NoRedraw {
public:
    // The destructor turns redrawing back on even when the load throws; copying is deleted so that
    // one object alone turns it on again.
    explicit NoRedraw(grid::DataGrid* grid) : grid_(grid) { grid_->setRedraw(false); }
    ~NoRedraw() { grid_->setRedraw(true); }
    NoRedraw(const NoRedraw&) = delete;
    NoRedraw& operator=(const NoRedraw&) = delete;

private:
    grid::DataGrid* grid_;
};

}  // namespace

// What one inner tab consists of.
struct MyCasesTab::List {
    grid::DataGrid* grid;
    // ShowPage toggles only these widgets; the View check boxes are not in this list.
    QList<QWidget*> controls;  // hidden while the tab is not shown
    QLineEdit* caseId;
    QLineEdit* contactId;
    QLabel* sort;
    QLabel* direction;
    QCheckBox* viewAll;
    // Built-in layout, used by ReadLayout as the fallback and by fromFile for cell kinds.
    grid::GridLayout builtIn;
};

MyCasesTab::MyCasesTab(CaseHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    using shared::MakeControl;
    ServicesTab = MakeControl<TabControl>(this, QStringLiteral("ServicesTab"), {120, 420, 9165, 5730});
    auto* submissions = new QWidget(ServicesTab);
    submissions->setObjectName(QStringLiteral("ServicesTabSubmissions"));
    auto* replies = new QWidget(ServicesTab);
    replies->setObjectName(QStringLiteral("ServicesTabReplies"));
    ServicesTab->addTab(submissions, QStringLiteral("Submissions"));
    ServicesTab->addTab(replies, QStringLiteral("Replies"));

    const auto button = [](QWidget* parent, const char* name, shared::TwipsBox box, const QString& caption,
                           const QString& tip) {
        auto* b = MakeControl<QPushButton>(parent, QLatin1String(name), box, caption);
        if (!tip.isEmpty()) b->setToolTip(tip);
        return b;
    };
    // Zero-sized, hidden boxes and labels that hold state: the row in hand's ids and the sort
    // order passed to each load.
    const auto hiddenBox = [](QWidget* parent, const char* name) {
        auto* box = MakeControl<QLineEdit>(parent, QLatin1String(name), {0, 0, 0, 0});
        box->hide();
        return box;
    };
    const auto hiddenLabel = [](QWidget* parent, const char* name, const QString& text) {
        auto* label = MakeControl<QLabel>(parent, QLatin1String(name), {0, 0, 0, 0}, text);
        label->hide();
        return label;
    };
    const QString resendTip = QStringLiteral("Resends currently selected case.");

    // Submissions: the list, "Change Case Status" at the left, REFRESH in the middle, the failed
    // jobs' frame at the right; the view box beside the inner tabs' captions.
    dtMyCases = MakeControl<grid::DataGrid>(submissions, QStringLiteral("dtMyCases"), {135, 420, 8895, 4395});
    // Each list is called by its inner tab's caption.
    dtMyCases->setAccessibleName(ServicesTab->tabText(0));
    chkViewSent = MakeControl<QCheckBox>(submissions, QStringLiteral("chkViewSent"), {2745, 75, 1500, 285},
                                         QStringLiteral("View Sent"));
    fraChgStatus = MakeControl<QGroupBox>(submissions, QStringLiteral("fraChgStatus"), {135, 4860, 3600, 735},
                                          QStringLiteral("Change Case Status"));
    // Index 0 of cmdRemove and cmdResend acts on the row in hand, index 1 on every failed job; the
    // handlers branch on that index.
    cmdRemove[0] = button(fraChgStatus, "cmdRemove_0", {150, 270, 1575, 345}, QStringLiteral("Mark Sent"),
                          QStringLiteral("Sets status to Sent on current case."));
    cmdResend[0] = button(fraChgStatus, "cmdResend_0", {1875, 270, 1575, 345}, QStringLiteral("Resend"), resendTip);
    cmdSubmissionsRefresh = button(submissions, "cmdSubmissionsRefresh", {3980, 5005, 1200, 375}, QStringLiteral("REFRESH"),
                                   QString());
    fraFailedCases = MakeControl<QGroupBox>(submissions, QStringLiteral("fraFailedCases"), {6345, 4860, 2700, 735},
                                            QStringLiteral("Failed Cases Only"));
    cmdResend[1] = button(fraFailedCases, "cmdResend_1", {105, 270, 1200, 345}, QStringLiteral("Resend All"),
                          QStringLiteral("Resends all failed cases."));
    cmdRemove[1] = button(fraFailedCases, "cmdRemove_1", {1395, 270, 1200, 345}, QStringLiteral("Mark Sent All"),
                          QStringLiteral("Sets status to Sent on all failed cases."));
    txtCaseID = hiddenBox(submissions, "txtCaseID");
    txtContactID = hiddenBox(submissions, "txtContactID");
    lblSort = hiddenLabel(submissions, "lblSort", kDesignSort);
    lblSortDirection = hiddenLabel(submissions, "lblSortDirection", kDesignDirection);

    // Replies, laid out the same way.
    dtReplies = MakeControl<grid::DataGrid>(replies, QStringLiteral("dtReplies"), {135, 420, 8895, 4395});
    dtReplies->setAccessibleName(ServicesTab->tabText(1));
    chkViewReceived = MakeControl<QCheckBox>(replies, QStringLiteral("chkViewReceived"), {2745, 75, 1800, 285},
                                             QStringLiteral("View Received"));
    fraChgReplyStatus = MakeControl<QGroupBox>(replies, QStringLiteral("fraChgReplyStatus"), {135, 4860, 3600, 735},
                                               QStringLiteral("Change Case Status"));
    cmdClearResponse2 = button(fraChgReplyStatus, "cmdClearResponse_2", {150, 270, 1575, 345},
                               QStringLiteral("Mark Received"), QString());
    cmdResendResponse0 = button(fraChgReplyStatus, "cmdResendResponse_0", {1875, 270, 1575, 345}, QStringLiteral("Resend"),
                                resendTip);
    cmdRepliesRefresh = button(replies, "cmdRepliesRefresh", {3980, 5005, 1200, 375}, QStringLiteral("REFRESH"), QString());
    txtResponseCaseID = hiddenBox(replies, "txtResponseCaseID");
    txtResponseContactID = hiddenBox(replies, "txtResponseContactID");
    lblResponseSort = hiddenLabel(replies, "lblResponseSort", kDesignSort);
    lblResponseSortDirection = hiddenLabel(replies, "lblResponseSortDirection", kDesignDirection);

    dtMyCases->model()->setLayout(SubmissionsLayout());
    dtReplies->model()->setLayout(RepliesLayout());

    // An error of a handler run by an event is shown; the window goes on.
    const auto guarded = [](const char* context, auto work) {
        return [context, work](auto&&... args) {
            try {
                work(args...);
            } catch (const Error& e) {
                shared::ShowError(QLatin1String(context), e);
            }
        };
    };
    connect(ServicesTab, &QTabWidget::currentChanged, this, guarded("Error in clicking tabs", [this](int index) {
                // shownPage_ still holds the page being left, so it is passed on as the previous
                // tab, e.g. a move from 0 to 1 passes 0.
                const int previous = shownPage_;
                shownPage_ = index;
                ServicesTab_Click(previous);
            }));
    connect(cmdSubmissionsRefresh, &QPushButton::clicked, this, [this] { cmdSubmissionsRefresh_Click(); });
    connect(cmdRepliesRefresh, &QPushButton::clicked, this, [this] { cmdRepliesRefresh_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(cmdRemove[i], &QPushButton::clicked, this, [this, i] { cmdRemove_Click(i); });
        connect(cmdResend[i], &QPushButton::clicked, this, [this, i] { cmdResend_Click(i); });
    }
    // The handler ignores its index; 2 and 0 only echo the buttons' names.
    connect(cmdClearResponse2, &QPushButton::clicked, this, [this] { cmdClearResponse_Click(2); });
    connect(cmdResendResponse0, &QPushButton::clicked, this, [this] { cmdResendResponse_Click(0); });
    connect(dtMyCases, &grid::DataGrid::headerClick, this, &MyCasesTab::dtMyCases_HeaderClick);
    connect(dtReplies, &grid::DataGrid::headerClick, this, &MyCasesTab::dtReplies_HeaderClick);
    connect(dtMyCases, &grid::DataGrid::rowChange, this, &MyCasesTab::dtMyCases_RowChange);
    connect(dtReplies, &grid::DataGrid::rowChange, this, &MyCasesTab::dtReplies_RowChange);
    // A double click sends the row again at once.
    connect(dtMyCases, &grid::DataGrid::cellDblClick, this, [this] { cmdResend_Click(0); });
    connect(dtReplies, &grid::DataGrid::cellDblClick, this, [this] { cmdResendResponse_Click(0); });
}

grid::GridLayout MyCasesTab::SubmissionsLayout() { return listLayout(); }
grid::GridLayout MyCasesTab::RepliesLayout() { return listLayout(); }

namespace {
// Any page other than kReplies maps to the Submissions file.
QString layoutFileName(MyCasesTab::ServicesPage page) {
    return page == MyCasesTab::kReplies ? QStringLiteral("dtReplies.dte") : QStringLiteral("dtMyCases.dte");
}

// Layouts kept for the rest of the run where the user's file could not be written.
std::array<std::optional<grid::GridLayout>, 2>& keptLayouts() {
    // One slot per ServicesPage, shared by every MyCasesTab for the life of the process; an empty
    // slot means the file on disk holds the layout.
    static std::array<std::optional<grid::GridLayout>, 2> kept;
    return kept;
}
}  // namespace

QString MyCasesTab::LayoutPath(ServicesPage page) { return QDir(shared::UserFolder()).filePath(layoutFileName(page)); }

QString MyCasesTab::DeliveredLayoutPath(ServicesPage page) {
    return QDir(shared::ProgramFolder()).filePath(layoutFileName(page));
}

MyCasesTab::List MyCasesTab::list(ServicesPage page) const {
    // Built fresh on each call, including a new built-in layout, so callers take a copy and hold
    // no state in it.
    if (page == kReplies) {
        return {dtReplies, {dtReplies, cmdRepliesRefresh, fraChgReplyStatus}, txtResponseCaseID, txtResponseContactID,
                lblResponseSort, lblResponseSortDirection, chkViewReceived, RepliesLayout()};
    }
    return {dtMyCases, {fraChgStatus, fraFailedCases, dtMyCases, cmdSubmissionsRefresh}, txtCaseID, txtContactID,
            lblSort, lblSortDirection, chkViewSent, SubmissionsLayout()};
}

// The inner tab switch ---------------------------------------------------------------------------

void MyCasesTab::ServicesTab_Click(int PreviousTab) {
    // An index outside the two pages, such as -1 from a tab control with no current tab, skips the
    // leaving steps.
    if (PreviousTab == kSubmissions || PreviousTab == kReplies) {
        const auto left = static_cast<ServicesPage>(PreviousTab);
        ShowPage(left, false);
        EmptyList(left);
        // Stores the layout of the page being left, so widths set there are restored on its next
        // entry.
        SaveLayout(left);
    }
    const int current = ServicesTab->currentIndex();
    if (current != kSubmissions && current != kReplies) return;
    const auto page = static_cast<ServicesPage>(current);
    const List l = list(page);
    ShowPage(page, true);
    // The layout is applied before the fill.
    ReadLayout(page);
    if (page == kSubmissions) {
        // Only an administrator acts on every failed job at once.
        const bool administrator = accessLevel() <= schema::access::kAdministrator;
        cmdResend[1]->setEnabled(administrator);
        cmdRemove[1]->setEnabled(administrator);
    }
    // Leaving the My Cases tab ends here: the list is read again when the tab is entered.
    if (host_.ShownTab() == kMyCasesTab) {
        BusyCursor busy;
        FillList(page);
    }
    // A header-chosen order holds for this entry only.
    l.sort->setText(kDesignSort);
    l.direction->setText(kDesignDirection);
    ReportFirstRow(page);
}

void MyCasesTab::ShowPage(ServicesPage page, bool shown) {
    for (QWidget* w : list(page).controls) w->setVisible(shown);
}

// Loads ------------------------------------------------------------------------------------------

void MyCasesTab::LoadMyCases(qint64 piContactID) { LoadList(kSubmissions, piContactID); }
void MyCasesTab::LoadReplies(qint64 piContactID) { LoadList(kReplies, piContactID); }

// The query takes the page's View check box and the hidden sort labels as they stand; the labels'
// text is passed unchanged.
void MyCasesTab::LoadList(ServicesPage page, qint64 piContactID) {
    const List l = list(page);
    data::QueueListQuery q;
    q.ContactID = piContactID;
    q.AccessLevel = accessLevel();
    q.ViewAll = l.viewAll->isChecked();
    q.Sort = l.sort->text();
    q.SortDirection = l.direction->text();
    try {
        db::Recordset rows = page == kReplies ? data::LoadRepliesRows(q) : data::LoadMyCasesRows(q);
        // Redraw is stopped only after the rows are read, so a failed read leaves the grid
        // untouched; the caller has emptied it.
        NoRedraw quiet(l.grid);
        l.grid->model()->loadRecordset(std::move(rows), page == kReplies ? kReplyFields : kSubmissionFields);
    } catch (const Error& e) {
        prompt::MsgBox(e.description(), shared::ProgramTitle(), prompt::Icon::None, prompt::Buttons::Ok);
    }
}

void MyCasesTab::FillList(ServicesPage page) {
    // Always the signed-in user's contact, not the row in hand.
    const qint64 contact = data::CurrentUser().ContactID;
    if (page == kReplies) LoadReplies(contact);
    else LoadMyCases(contact);
}

void MyCasesTab::EmptyList(ServicesPage page) { list(page).grid->model()->clear(); }

// The user's own layout, else the one delivered in the program's folder.
void MyCasesTab::ReadLayout(ServicesPage page) {
    const List l = list(page);
    grid::GridModel* model = l.grid->model();
    // The kept layout wins when present: its source is set to File, so neither file is read.
    const std::optional<grid::GridLayout>& kept = keptLayouts()[page];
    grid::LayoutLoad load{kept.value_or(grid::GridLayout{}), grid::LayoutSource::File, QString()};
    if (!kept) load = grid::ReadLayoutFile(LayoutPath(page), l.builtIn);
    // Reached when the user's file was not read as a file; whatever the delivered read returns is
    // then merged with the built-in layout.
    if (load.source != grid::LayoutSource::File) load = grid::ReadLayoutFile(DeliveredLayoutPath(page), l.builtIn);
    model->setLayout(fromFile(load.layout, l.builtIn));
    // Allows SaveLayout for this page from now on.
    layoutRead_[page] = true;
}

// Into the user's own folder; one that cannot be written keeps the layout for this run only.
void MyCasesTab::SaveLayout(ServicesPage page) {
    if (!layoutRead_[page]) return;
    const grid::GridModel* model = list(page).grid->model();
    // The && stops the save when the user folder cannot be made.
    const bool saved = shared::MakeUserFolder(shared::UserFolder()) && model->saveLayout(LayoutPath(page));
    // A successful save clears the kept slot so that the file is read next time; a failed one
    // keeps the layout in memory for ReadLayout.
    keptLayouts()[page] = saved ? std::nullopt : std::optional<grid::GridLayout>(model->layout());
}

void MyCasesTab::ReloadList(ServicesPage page) {
    BusyCursor busy;
    // The list is emptied before the layout is saved, and the layout is saved before the list is
    // filled again.
    EmptyList(page);
    SaveLayout(page);
    FillList(page);
    ReportFirstRow(page);
}

// The first row is the row in hand, and shows so.
void MyCasesTab::ReportFirstRow(ServicesPage page) {
    grid::DataGrid* g = list(page).grid;
    // The current index is set only when rows exist, but the row change is raised in every case,
    // so the hidden id boxes are always refreshed from row 0.
    if (g->model()->rowCount() > 0) g->bandView(0)->setCurrentIndex(g->model()->cellIndex(0, 0, kCaseIDCol));
    g->raiseRowChange(0);
}

// Widths the user set are kept also when the window closes on this tab.
void MyCasesTab::hideEvent(QHideEvent* event) {
    // Both pages are saved; SaveLayout skips a page whose layout was never read.
    SaveLayout(kSubmissions);
    SaveLayout(kReplies);
    QWidget::hideEvent(event);
}

// Rows and sorting -------------------------------------------------------------------------------

void MyCasesTab::dtMyCases_RowChange(int Row) {
    // These boxes are what RowInHand parses, so the action buttons act on the last row reported
    // here.
    txtCaseID->setText(cellText(dtMyCases, Row, kCaseIDCol));
    txtContactID->setText(cellText(dtMyCases, Row, kContactIDCol));
}

void MyCasesTab::dtReplies_RowChange(int Row) {
    txtResponseCaseID->setText(cellText(dtReplies, Row, kCaseIDCol));
    txtResponseContactID->setText(cellText(dtReplies, Row, kContactIDCol));
}

// The order changes at the next load.
void MyCasesTab::ToggleSort(QLabel* sort, QLabel* direction, int Column) {
    // Sets the column, then flips the direction: a held "0", or a value that is not a number,
    // becomes "1"; any non-zero number becomes "0". A click on a new column flips the direction as
    // well.
    sort->setText(QString::number(Column));
    bool numeric = false;
    const double held = direction->text().trimmed().toDouble(&numeric);
    direction->setText(numeric && held != 0 ? QStringLiteral("0") : QStringLiteral("1"));
}

void MyCasesTab::dtMyCases_HeaderClick(int Column) { ToggleSort(lblSort, lblSortDirection, Column); }
void MyCasesTab::dtReplies_HeaderClick(int Column) { ToggleSort(lblResponseSort, lblResponseSortDirection, Column); }

// The buttons -------------------------------------------------------------------------------------

bool MyCasesTab::IsListEmpty(ServicesPage page) const { return cellText(list(page).grid, 0, kCaseIDCol).isEmpty(); }

std::optional<std::pair<qint64, qint64>> MyCasesTab::RowInHand(ServicesPage page) const {
    if (IsListEmpty(page)) return std::nullopt;
    const List l = list(page);
    // Both ids must parse, or the action does nothing.
    const std::optional<qint64> caseId = data::ParseKey(l.caseId->text());
    const std::optional<qint64> contactId = data::ParseKey(l.contactId->text());
    if (!caseId || !contactId) return std::nullopt;
    return std::make_pair(*caseId, *contactId);
}

namespace {

// Runs an action's statements; an error is shown, and the list is read again all the same.
template <typename Work>
void act(const char* context, Work&& work) {
    // The busy cursor covers the work. It is restored before the error box, so the box is shown
    // with the normal cursor.
    BusyCursor busy;
    try {
        work();
    } catch (const Error& e) {
        busy.restore();
        shared::ShowError(QLatin1String(context), e);
    }
}

}  // namespace

void MyCasesTab::cmdSubmissionsRefresh_Click() { ReloadList(kSubmissions); }
void MyCasesTab::cmdRepliesRefresh_Click() { ReloadList(kReplies); }

void MyCasesTab::cmdRemove_Click(int Index) {
    if (Index == 1) {
        // An empty list or a lower access level returns at once, without the reload.
        if (accessLevel() > schema::access::kAdministrator || IsListEmpty(kSubmissions)) return;
        act("Error in Mark Sent All", [] { data::MarkFailedSent(); });
    } else {
        // A read-only user returns without the reload.
        if (data::IsReadOnlyUser()) return;
        const auto ids = RowInHand(kSubmissions);
        if (!ids) return;
        act("Error in Mark Sent", [&] { data::MarkCaseContactSent(ids->first, ids->second); });
    }
    // Reached even when act showed an error, so the list always shows the queue's current state
    // after an attempt.
    ReloadList(kSubmissions);
}

void MyCasesTab::cmdResend_Click(int Index) {
    if (Index == 1) {
        if (accessLevel() > schema::access::kAdministrator || IsListEmpty(kSubmissions)) return;
        act("Error in Resend All", [] {
            // Each failed job's first two fields are passed as text; an Error from one job ends
            // the loop, so the jobs after it are not sent in this click.
            for (db::Recordset jobs = data::GetFailedSendJobs(); !jobs.eof(); jobs.moveNext()) {
                data::SendCase(jobs.value(0).toString(), jobs.value(1).toString());
            }
        });
    } else {
        if (data::IsReadOnlyUser()) return;
        const auto ids = RowInHand(kSubmissions);
        if (!ids) return;
        // The ids go to SendCase as decimal text.
        act("Error in Resend", [&] { data::SendCase(QString::number(ids->first), QString::number(ids->second)); });
    }
    ReloadList(kSubmissions);
}

void MyCasesTab::cmdResendResponse_Click(int) {
    if (data::IsReadOnlyUser()) return;
    const auto ids = RowInHand(kReplies);
    if (!ids) return;
    act("Error in Resend Response",
        [&] { data::SendResponseRequest(QString::number(ids->first), QString::number(ids->second)); });
    // Reloaded even when the resend raised an error.
    ReloadList(kReplies);
}

void MyCasesTab::cmdClearResponse_Click(int) {
    if (data::IsReadOnlyUser()) return;
    const auto ids = RowInHand(kReplies);
    if (!ids) return;
    act("Error in Mark Received", [&] { data::MarkRepliesReceived(ids->first, ids->second); });
    ReloadList(kReplies);
}

void MyCasesTab::LayOut(const TabArea& area) {
    using namespace twips;
    const int W = area.windowWidth;
    const int TW = area.tabsWidth;
    const int TH = area.tabsHeight;
    // Selects the Submissions page before measuring; this can fire currentChanged and so run a
    // page switch.
    ServicesTab->setCurrentIndex(0);
    // Measured before the resize below; the frame's new left position is worked out from the old
    // width.
    const int servicesWidth = widthOf(ServicesTab);
    // A 16-bit whole number as the layout takes it: the nearest, halves to even.
    const int failedLeft = static_cast<int>(std::nearbyint(servicesWidth + (W - TW) / 2.0 +
                                                           (TW - servicesWidth) / 2.0 - widthOf(fraFailedCases) - 375));
    // The frame's distance from the tab's bottom, e.g. 5730 - 4860 = 870, is kept after the
    // resize.
    const int failedFromBottom = heightOf(ServicesTab) - topOf(fraFailedCases);
    setWidth(ServicesTab, TW - 240);
    setHeight(ServicesTab, TH - 525);
    for (QWidget* list : {static_cast<QWidget*>(dtMyCases), static_cast<QWidget*>(dtReplies)}) {
        // Each list stays 270 narrower and 1335 shorter than the tab control, leaving room for the
        // frames below it.
        setWidth(list, widthOf(ServicesTab) - 270);
        setHeight(list, heightOf(ServicesTab) - 1335);
    }
    setTop(fraFailedCases, heightOf(ServicesTab) - failedFromBottom);
    setLeft(fraFailedCases, failedLeft);
    setTop(fraChgReplyStatus, heightOf(ServicesTab) - failedFromBottom);
    // The two status frames line up with the failed-cases frame, so the three stay on one row.
    setTop(fraChgStatus, topOf(fraFailedCases));
    for (QWidget* refresh : {cmdSubmissionsRefresh, cmdRepliesRefresh}) {
        setTop(refresh, topOf(fraChgStatus) + 145);
        // Centred across the tab control's width, with the top 145 below the status frame's top.
        setLeft(refresh, widthOf(ServicesTab) / 2.0 - widthOf(refresh) / 2.0);
    }
}

}  // namespace vantrel::cases
