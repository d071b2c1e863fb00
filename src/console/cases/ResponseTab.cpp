/*
 * Shows a case's benefit-and-reinsurer rows in a two-level grid, where each top row holds a band
 * of the reinsurer's answers, and lets the user copy one answer into the editor below, change it
 * and save it. LoadResponses clears the grid and its caches. PopulateDataTable then fills the top
 * band and, for each top row, calls itself once to fill that row's child band from answers read
 * for all benefits together. Clicking an answer row fills the editor and records the request, the
 * case and the copied date, which cmdResponseSave_Click checks before writing and reloading. The
 * reference lists behind the combos and grid drop-downs stay in lists_ across loads until
 * ClearResponseLists drops them.
 */
#include "console/cases/ResponseTab.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QChildEvent>
#include <QTextEdit>
#include <QTreeView>
#include <cmath>
#include <iterator>

#include "platform/core/Error.h"
#include "platform/db/NumberText.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/Clock.h"
#include "platform/prompt/Prompts.h"
#include "platform/report/Report.h"

#include "console/cases/BusyCursor.h"
#include "console/cases/CaseHost.h"
#include "console/cases/TabArea.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "console/data/CaseState.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"
#include "console/data/ResponseEntry.h"
#include "console/data/Responses.h"
#include "console/data/User.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
#include "shared/SqlValues.h"
#include "shared/frmReport.h"

namespace vantrel::cases {

namespace {

using prompt::Buttons;
using prompt::Icon;

// Child band layout file, looked up in the program folder and loaded into each top row's band of
// answers.
const QString kLayoutFile = QStringLiteral("dtbenefits.dte");
const QString kBadDate = QStringLiteral("Please enter a valid response date.");
const QString kChooseFirst =
    QStringLiteral("Please click the reinsurer's response in the grid before saving it.");
// Shown when SaveResponse returns false.
const QString kNotOfCase = QStringLiteral("The response chosen does not belong to the case shown; nothing was saved.");
// Used both to write the copied date into the editor and, through copiedDate_, to tell on save
// whether the user changed it.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// The fields of a band of answers, by position: the editor reads a clicked row by these positions.
const QStringList kAnswerFields = {
    QStringLiteral("Name"), QStringLiteral("Status"), QStringLiteral("ApprovedReinsuranceAmt"),
    QStringLiteral("FinalRateID"), QStringLiteral("FinalFlatExtraCode"), QStringLiteral("FinalFlatExtraTime"),
    QStringLiteral("FinalFlatExtraAmt"), QStringLiteral("PlacedReinsuranceAmt"), QStringLiteral("InitialRateID"),
    QStringLiteral("InitialFlatExtraCode"), QStringLiteral("InitialFlatExtraTime"), QStringLiteral("InitialFlatExtraAmt"),
    QStringLiteral("SubmittedDate"), QStringLiteral("UserDefNumber"), QStringLiteral("UserDefText"),
    QStringLiteral("FirstName"), QStringLiteral("LastName"), QStringLiteral("RequestID"),
    QStringLiteral("CedingCaseBenefitID"), QStringLiteral("ReinsurerComments"), QStringLiteral("FirstResponseDate")};

// Positions into kAnswerFields: kRequestID = 17 is "RequestID" and kComments = 19 is
// "ReinsurerComments", so a change to that list means renumbering these. Positions 0, 12, 15, 16
// and 18 have no name here.
enum AnswerColumn {
    kStatus = 1, kApproved = 2, kFinalRate = 3, kFinalCode = 4, kFinalTime = 5, kFinalAmt = 6, kPlaced = 7,
    kInitialRate = 8, kInitialCode = 9, kInitialTime = 10, kInitialAmt = 11, kUserDefNumber = 13,
    kUserDefText = 14, kRequestID = 17, kComments = 19, kFirstResponseDate = 20
};

// The top band: the first five fields of the benefit and reinsurer list are shown.
const QStringList kTopTitles = {QStringLiteral("Application #"), QStringLiteral("First Name"),
                                QStringLiteral("Last Name"), QStringLiteral("Type"), QStringLiteral("Reinsurance Amt")};
// Trailing fields of each top record that get no column but are kept in topRows_: a record of 10
// fields shows columns 0 to 4.
constexpr int kHiddenTopFields = 5;
// Width given to every top-band column.
constexpr int kTopColumnWidth = 1200;
// The rows of answers stand a little taller than the top rows.
constexpr int kAnswerRowExtra = 4;

// Colours are kept as the system writes them, blue-green-red.
QColor BgrColor(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
// Back colour set on each top row once the load ends. BgrColor reads the low byte as red, so
// 0x123456 would give red 0x56, green 0x34 and blue 0x12.
constexpr quint32 kTopRowColour = 0xFFFF00;

// Label captions of the editor, lblResponse 0 to 14.
const QStringList kCaptions = {
    QStringLiteral("Reins Status:"), QStringLiteral("Approved Amt:"), QStringLiteral("Placed Amt:"),
    QStringLiteral("Initial Rate:"), QStringLiteral("Initial Flat Extra Code:"), QStringLiteral("Initial Flat Extra Time:"),
    QStringLiteral("Initial Flat Extra Amt:"), QStringLiteral("Final Rate:"), QStringLiteral("Final Flat Extra Code:"),
    QStringLiteral("Final Flat Extra Time:"), QStringLiteral("Final Flat Extra Amt:"), QStringLiteral("User Def. Text:"),
    QStringLiteral("User Def. Num:"), QStringLiteral("Response Date:"), QStringLiteral("Reinsurer's Comments:")};

// Null, invalid and empty-text values all count as empty for the helpers below.
bool isEmptyCell(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }

// An amount as exact decimal text, whatever form the engine hands back.
QVariant AmountCell(const QVariant& v) {
    // An empty amount stays null, so its cell shows blank rather than zero.
    if (isEmptyCell(v)) return QVariant();
    return db::Currency::fromVariant(v).toPlainString();
}

// A number as stored, every digit of it ("2.5", "7", "12345678.25"); an empty cell is 0.
QString NumberText(const QVariant& v) { return isEmptyCell(v) ? QStringLiteral("0") : db::NumberText(v); }

// Text of a rate row for both combos and cells: Factor "1.5" with TableDesc "Table B" gives "1.5 :
// Table B", and with no description just "1.5".
QString RateEntryText(const db::Recordset& rs) {
    const QString factor = shared::NullToString(rs.value(QStringLiteral("Factor")));
    const QString description = shared::NullToString(rs.value(QStringLiteral("TableDesc")));
    return description.isEmpty() ? factor : factor + QStringLiteral(" : ") + description;
}

// Selects the item whose text equals the cell. An empty cell, or text not in the list (findText
// gives -1), leaves nothing selected.
void SelectText(QComboBox* combo, const QVariant& cell) {
    combo->setCurrentIndex(isEmptyCell(cell) ? -1 : combo->findText(cell.toString()));
}

// Like SelectText, but matched on the item data, which is the key PopulateResponseCombos stored
// with each item.
void SelectKey(QComboBox* combo, const QVariant& key) {
    combo->setCurrentIndex(isEmptyCell(key) ? -1 : combo->findData(key.toLongLong()));
}

// The key stored with the chosen item, or nullopt when nothing is selected, so an untouched combo
// saves as no value rather than 0.
template <typename T>
std::optional<T> ChosenKey(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return std::nullopt;
    return static_cast<T>(combo->currentData().toLongLong());
}

// A typed response date, month/day/year.
std::optional<QDate> ReadResponseDate(const QString& text) {
    // The short form is tried first and the first valid parse wins. Text that fits neither form,
    // including a year of fewer than four digits, gives nullopt.
    for (const char* format : {"M/d/yyyy", "MM/dd/yyyy"}) {
        const QDate d = QDate::fromString(text, QLatin1String(format));
        if (d.isValid()) return d;
    }
    return std::nullopt;
}


// Redrawing resumes however the load ends.
class RedrawOff {
public:
    // Redraw is off for the object's lifetime and back on in the destructor, so an early return
    // from LoadResponses still turns it back on.
    explicit RedrawOff(grid::DataGrid* grid) : grid_(grid) { grid_->setRedraw(false); }
    ~RedrawOff() { grid_->setRedraw(true); }
    // Not copyable, so only one destructor turns redraw back on.
    RedrawOff(const RedrawOff&) = delete;
    RedrawOff& operator=(const RedrawOff&) = delete;

private:
    grid::DataGrid* grid_;
};

}  // namespace

// Builds every control at a fixed rectangle (left, top, width, height), chains the Tab order,
// watches the grid for new answer views and wires the signals. LayOut later stretches the frame,
// grid and expand button to the window.
ResponseTab::ResponseTab(data::CaseState& state, CaseHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host) {
    using shared::MakeControl;
    // The buttons stand above the frame; the grid fills the frame above the editor.
    cmdAddRow = MakeControl<QPushButton>(this, QStringLiteral("cmdAddRow"), {120, 390, 1500, 315}, QStringLiteral("A&dd Benefit"));
    // LayOut moves this button's left edge to the window width less 1635.
    cmdExpand = MakeControl<QPushButton>(this, QStringLiteral("cmdExpand"), {8040, 390, 1215, 315}, QStringLiteral("Co&llapse All"));
    fraResponse = MakeControl<QGroupBox>(this, QStringLiteral("fraResponse"), {120, 720, 9162, 5470});
    // The grid starts at the frame's top, and LayOut sets its height again from the editor's top.
    DataTable = MakeControl<grid::DataGrid>(fraResponse, QStringLiteral("DataTable"), {120, 0, 8925, 2695});
    // Called by its tab's caption: no caption of its own stands by it.
    DataTable->setAccessibleName(QStringLiteral("Response"));
    // The editor frame. LayOut pins it 70 above the bottom of fraResponse at whatever height it
    // has.
    fraResponseSet = MakeControl<QGroupBox>(fraResponse, QStringLiteral("fraResponseSet"), {120, 2680, 8925, 2720});

    // Three columns of fields, each caption above its box, and the comments on the right. A row is
    // as tall as its caption and box, so no caption is drawn over the box above it.
    constexpr int kColumnLeft[] = {120, 2280, 4440};
    // Each box is 120 narrower than its column, which leaves a gap before the next column.
    constexpr int kColumnWidth = 2040;
    // Rows are 495 apart: a 210 caption at the row top and a 285 box under it give 150 + 210 + 285
    // = 645, the next row's top.
    constexpr int kRowTop[] = {150, 645, 1140, 1635, 2130};
    // Each caption is stored in lblResponse at its index, so fieldName can later name a box in an
    // error message.
    const auto label = [this](int index, int left, int top, int width) {
        lblResponse[index] = MakeControl<QLabel>(fraResponseSet, QStringLiteral("lblResponse_%1").arg(index), {left, top, width, 210},
                            kCaptions.at(index));
    };
    // A box under its caption, which names it for a screen reader.
    const auto field = [&]<typename Box>(Box*& box, const char* name, int index, int column, int row) {
        label(index, kColumnLeft[column], kRowTop[row], kColumnWidth);
        // The box sits directly under its caption, 210 below the row top.
        box = MakeControl<Box>(fraResponseSet, QLatin1String(name),
                               {kColumnLeft[column], kRowTop[row] + 210, kColumnWidth - 120, 285});
        shared::CaptionFor(lblResponse[index], box);
    };
    // Arguments are the box, its object name, its caption index into kCaptions, its column (0 to
    // 2) and its row (0 to 4). Caption index and place differ: Response Date uses caption 13 in
    // column 0, row 3.
    field(cboReinsStatus, "cboReinsStatus", 0, 0, 0);
    field(txtApprovedAmt, "txtApprovedAmt", 1, 0, 1);
    field(txtPlacedAmt, "txtPlacedAmt", 2, 0, 2);
    field(txtResponseDate, "txtResponseDate", 13, 0, 3);
    txtResponseDate->setPlaceholderText(QStringLiteral("MM/DD/YYYY"));
    field(txtResponseUserDefText, "txtResponseUserDefText", 11, 0, 4);
    field(cboInitialRate, "cboInitialRate", 3, 1, 0);
    field(cboInitialCode, "cboInitialCode", 4, 1, 1);
    field(txtInitialTime, "txtInitialTime", 5, 1, 2);
    field(txtInitialAmt, "txtInitialAmt", 6, 1, 3);
    field(txtResponseUserDefNum, "txtResponseUserDefNum", 12, 1, 4);
    field(cboFinalRate, "cboFinalRate", 7, 2, 0);
    field(cboFinalCode, "cboFinalCode", 8, 2, 1);
    field(txtFinalTime, "txtFinalTime", 9, 2, 2);
    field(txtFinalAmt, "txtFinalAmt", 10, 2, 3);
    // Save and Print share the last row of the third column, starting 150 below that row's top.
    cmdResponseSave = MakeControl<QPushButton>(fraResponseSet, QStringLiteral("cmdResponseSave"),
                                               {kColumnLeft[2], kRowTop[4] + 150, 900, 345}, QStringLiteral("Save"));
    cmdPrint = MakeControl<QPushButton>(fraResponseSet, QStringLiteral("cmdPrint"),
                                        {kColumnLeft[2] + 1020, kRowTop[4] + 150, 900, 345}, QStringLiteral("Print"));
    // The comments box takes a fourth column at 6600. Its box runs from 360 to 2625, where the
    // boxes of row 4 end.
    label(14, 6600, kRowTop[0], 2200);
    txtComments = MakeControl<QTextEdit>(fraResponseSet, QStringLiteral("txtComments"), {6600, kRowTop[0] + 210, 2205, 2265});
    shared::CaptionFor(lblResponse[14], txtComments);
    // Pasted formatting is dropped. Save reads the box through textbox::BoxText.
    txtComments->setAcceptRichText(false);

    // The Tab order goes down each column in turn, then to the comments and the two buttons. The
    // loop links each pair of neighbours, so 17 widgets make 16 setTabOrder calls.
    const QWidget* order[] = {cboReinsStatus, txtApprovedAmt, txtPlacedAmt, txtResponseDate, txtResponseUserDefText,
                              cboInitialRate, cboInitialCode, txtInitialTime, txtInitialAmt, txtResponseUserDefNum,
                              cboFinalRate, cboFinalCode, txtFinalTime, txtFinalAmt, txtComments, cmdResponseSave, cmdPrint};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
    // The answers' views are made as their rows open: each joins the Tab chain where it is read,
    // after the grid and the answers above it, not at the window's end.
    DataTable->bandView(0)->viewport()->installEventFilter(this);

    // A cell click fills the editor, and each added row may be made taller. The buttons expand,
    // save, print and add.
    connect(DataTable, &grid::DataGrid::cellClick, this, &ResponseTab::DataTable_CellClick);
    connect(DataTable, &grid::DataGrid::rowAdded, this, &ResponseTab::DataTable_RowAdded);
    connect(cmdExpand, &QPushButton::clicked, this, &ResponseTab::cmdExpand_Click);
    connect(cmdResponseSave, &QPushButton::clicked, this, &ResponseTab::cmdResponseSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &ResponseTab::cmdPrint_Click);
    connect(cmdAddRow, &QPushButton::clicked, this, &ResponseTab::cmdAddRow_Click);
}

// Only the top band's viewport is watched. A new child tree view queues ChainAnswers instead of
// calling it. The event is never consumed and always goes on to QWidget::eventFilter.
bool ResponseTab::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && qobject_cast<QTreeView*>(static_cast<QChildEvent*>(event)->child())) {
        // The grid registers its new view only after adding it.
        QMetaObject::invokeMethod(this, &ResponseTab::ChainAnswers, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the Tab chain from the top view through every answer view in model order: top rows by
// index, then each one's children. Entries with no tree view are skipped, so previous moves on
// only for real views, and each run relinks the whole chain.
void ResponseTab::ChainAnswers() {
    QTreeView* top = DataTable->bandView(0);
    const QAbstractItemModel* model = top->model();
    QWidget* previous = top;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex owner = model->index(row, 0);
        for (int child = 0; child < model->rowCount(owner); ++child) {
            if (auto* answers = qobject_cast<QTreeView*>(top->indexWidget(model->index(child, 0, owner)))) {
                setTabOrder(previous, answers);
                previous = answers;
            }
        }
    }
}

// One read-only column for each kAnswerFields entry, in order. It is passed with the layout file
// path each time a child band layout is loaded.
grid::GridLayout ResponseTab::BuiltInResponseLayout() {
    grid::GridLayout layout;
    for (const QString& field : kAnswerFields) {
        grid::GridColumn column;
        column.name = field;
        column.editMode = grid::kEditModeReadOnly;
        layout.columns << column;
    }
    return layout;
}

// Report template path under the program folder, built again on each Print.
QString ResponseTab::ResponseReportTemplatePath() {
    return QDir(shared::ProgramFolder()).filePath(QStringLiteral("Reports/rptResponseQuery.xml"));
}

// With a read from the entry, both the lists and the rows come from it. Without one, as after a
// save, the rows are read from state_ and lists_ stays as held. The caches are emptied first so no
// request ids or top values from an earlier load survive.
void ResponseTab::LoadResponses(const data::ResponseTabRead* read) {
    RedrawOff quiet(DataTable);
    DataTable->model()->clear();
    topRows_.clear();
    rates_.clear();
    // The rows and every answer in one read; the lists came with the entry.
    std::optional<data::ResponseRows> shown;
    if (read) {
        lists_ = read->lists;
        shown = read->shown;
    } else {
        shown = data::ReadResponseRows(state_);
    }
    db::Recordset rows;
    if (shown) {
        rows = shown->rows;
        caseAnswers_ = shown->answers;
    }
    // caseAnswers_ is valid only during this load. The guard drops it on every exit, including the
    // early return below.
    const auto forget = qScopeGuard([this] { caseAnswers_.reset(); });
    // If rows were read, an empty set ends the load. If no rows came back, the benefit list is
    // fetched directly, and a failed fetch ends the load. Either way the grid stays empty and the
    // editor keeps its values.
    if (shown ? rows.isEmpty() : !data::GetCaseBenefitReinsurerList(state_, rows)) return;
    SetupResponseGridColumns(rows);
    PopulateDataTable(0, rows);
}

// Columns take the first fieldCount − 5 field names in order. kTopTitles has five titles, so any
// column past the fifth gets an empty title.
void ResponseTab::SetupResponseGridColumns(const db::Recordset& rs) {
    grid::GridModel* m = DataTable->model();
    m->setCurrentBand(0);
    const int count = rs.fieldCount() - kHiddenTopFields;
    m->setColumnCount(count);
    for (int c = 0; c < count; ++c) {
        m->setColumnName(c, rs.fieldNames().value(c));
        m->setColumnTitle(c, kTopTitles.value(c));
        m->setColumnWidth(c, kTopColumnWidth);
        m->setColumnEditMode(c, grid::kEditModeReadOnly);
    }
}

// Level 0 fills the top band and calls itself with level 1 once per top row that has answers,
// while that row's child band is current. Level 1 adds each answer record to whatever band is
// current.
void ResponseTab::PopulateDataTable(int Level, db::Recordset& rs) {
    grid::GridModel* m = DataTable->model();
    txtComments->setEnabled(true);
    if (Level == 0) {
        // Once per load: every band reads the same lists.
        ClearResponseEntry();
        PopulateResponseCombos();
    }
    // Both levels walk rs from its first record.
    rs.moveFirst();
    if (Level == 0) {
        const grid::GridLayout builtIn = BuiltInResponseLayout();
        const QString layoutPath = QDir(shared::ProgramFolder()).filePath(kLayoutFile);
        // The answers of every top row read together, in the order the rows are made.
        QList<data::BenefitOfCase> benefits;
        // Consecutive records with the same ApplicantID and BenefitID make one entry: records A/1,
        // A/1, A/2 give [A/1, A/2]. Each entry keeps the CaseID of the first record in its run.
        for (; !rs.eof(); rs.moveNext()) {
            const data::BenefitOfCase b{rs.value(QStringLiteral("ApplicantID")).toString(), rs.value(QStringLiteral("CaseID")).toString(),
                                        rs.value(QStringLiteral("BenefitID")).toString()};
            if (!benefits.isEmpty() && benefits.last().ApplicantID == b.ApplicantID && benefits.last().BenefitRefID == b.BenefitRefID) {
                continue;
            }
            benefits << b;
        }
        // Rewound so the row loop reads the same records the benefit list was built from.
        rs.moveFirst();
        // One (found, answers) pair per benefit, in list order. The running index top pairs each
        // top row with its answers. Held case answers are sliced when present; otherwise
        // GetResponsesForBenefits is asked.
        const QList<QPair<bool, db::Recordset>> answersOf =
            caseAnswers_ ? data::AnswersOfBenefits(*caseAnswers_, benefits) : data::GetResponsesForBenefits(benefits);
        qsizetype top = 0;
        while (!rs.eof()) {
            QVariantList values;
            for (int f = 0; f < rs.fieldCount(); ++f) values << rs.value(f);
            // Field 4 is the Reinsurance Amt column, turned into exact decimal text.
            values[4] = AmountCell(values.at(4));
            // Only the shown fields become cells. The full record, hidden fields included, goes to
            // topRows_ at the same index as its grid row.
            const int row = m->addRow(values.mid(0, rs.fieldCount() - kHiddenTopFields));
            topRows_ << values;
            m->loadChildBandLayout(row, layoutPath, builtIn);
            // The child band is made current so the recursive call adds answers to it. Restoring
            // kept right after makes the next addRow land in the band that was current before.
            const int kept = m->setCurrentBand(m->childBand(row));
            const QString applicant = rs.value(QStringLiteral("ApplicantID")).toString();
            const QString benefit = rs.value(QStringLiteral("BenefitID")).toString();
            db::Recordset answers = answersOf.value(top).second;
            // A top row whose answers were not found keeps an empty child band. The index advances
            // either way, so it stays in step with the benefit list.
            if (answersOf.value(top++).first) PopulateDataTable(1, answers);
            m->setCurrentBand(kept);
            // The same benefit paired with further contacts makes no further top row.
            while (!rs.eof() && rs.value(QStringLiteral("ApplicantID")).toString() == applicant &&
                   rs.value(QStringLiteral("BenefitID")).toString() == benefit) {
                rs.moveNext();
            }
        }
        // Colours are set once every top row exists.
        for (int row = 0; row < m->rowCount(); ++row) m->setRowColor(row, BgrColor(kTopRowColour));
        return;
    }
    // The flat extra abbreviations held by PopulateResponseCombos become the drop-down entries of
    // both code columns of this band.
    FillFlatExtraColumnList(kFinalCode);
    FillFlatExtraColumnList(kInitialCode);
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList values;
        // Fields are read by position, so the answer record must list its fields in kAnswerFields'
        // order.
        for (int f = 0; f < kAnswerFields.size(); ++f) values << rs.value(f);
        // Rate ids are kept by RequestID before the cells are overwritten with rate text.
        // DataTable_CellClick needs these ids to select the rate combos.
        rates_.insert(values.at(kRequestID).toLongLong(), Rates{values.at(kInitialRate), values.at(kFinalRate)});
        for (int f : {int(kFinalRate), int(kInitialRate)}) values[f] = RateText(values.at(f));
        for (int f : {int(kApproved), int(kPlaced)}) values[f] = AmountCell(values.at(f));
        m->addRow(values);
    }
}

void ResponseTab::FillFlatExtraColumnList(int column) {
    for (const QString& entry : flatExtras_) DataTable->model()->addDropDownEntry(column, entry);
}

// With no lists held, the text comes from FormatRateText. Otherwise the held rate list is scanned
// for a matching RateID, and an id that fails to parse or is not listed gives empty text.
QString ResponseTab::RateText(const QVariant& rateId) const {
    if (isEmptyCell(rateId)) return QString();
    if (!lists_) return data::FormatRateText(rateId.toString());
    // The rate list just read names every rate; one it lacks has no text.
    const auto id = data::ParseKey(rateId.toString());
    for (db::Recordset rs = lists_->rates; id && !rs.eof(); rs.moveNext()) {
        if (rs.value(QStringLiteral("RateID")).toLongLong() == *id) return RateEntryText(rs);
    }
    return QString();
}

// Refills all five combos and the flat extra list used by the grid columns. PopulateDataTable
// empties the combos first through ClearResponseEntry, since addItem only appends.
void ResponseTab::PopulateResponseCombos() {
    // The lists the entry read with the rows, or the ones held since.
    if (!lists_) lists_ = data::GetResponseLists();
    const std::optional<data::ResponseLists>& lists = lists_;
    // If GetResponseLists gave nothing, each list is fetched on its own.
    for (db::Recordset rs = lists ? lists->rates : data::GetRateTable(); !rs.eof(); rs.moveNext()) {
        // Both rate combos carry the same text and RateID, so SelectKey finds a rate in either
        // one.
        const qint64 rateId = rs.value(QStringLiteral("RateID")).toLongLong();
        cboInitialRate->addItem(RateEntryText(rs), rateId);
        cboFinalRate->addItem(RateEntryText(rs), rateId);
    }
    for (db::Recordset rs = lists ? lists->statuses : data::GetReinsurerStatuses(); !rs.eof(); rs.moveNext()) {
        cboReinsStatus->addItem(shared::NullToString(rs.value(QStringLiteral("Name"))),
                                rs.value(QStringLiteral("ReinsurerStatusCode")).toLongLong());
    }
    // Emptied so a reload does not repeat entries in the grid drop-downs.
    flatExtras_.clear();
    for (db::Recordset rs = lists ? lists->flatExtras : data::GetFlatExtraCodes(); !rs.eof(); rs.moveNext()) {
        const QString abbreviation = shared::NullToString(rs.value(QStringLiteral("Abbreviation")));
        const qint64 code = rs.value(QStringLiteral("FlatExtraCode")).toLongLong();
        cboInitialCode->addItem(abbreviation, code);
        cboFinalCode->addItem(abbreviation, code);
        flatExtras_ << abbreviation;
    }
    // No item is preselected, so a combo the user leaves alone saves as no key through ChosenKey.
    for (QComboBox* list : {cboReinsStatus, cboInitialRate, cboFinalRate, cboInitialCode, cboFinalCode}) {
        list->setCurrentIndex(-1);
    }
}

// Empties the combos and drops the held lists, so the next PopulateResponseCombos fetches them
// again.
void ResponseTab::ClearResponseLists() {
    for (QComboBox* list : {cboReinsStatus, cboInitialRate, cboInitialCode, cboFinalRate, cboFinalCode}) list->clear();
    lists_.reset();
}

// Blanks the editor, including the combos that PopulateResponseCombos then refills. The held lists
// are kept.
void ResponseTab::ClearResponseEntry() {
    for (QComboBox* list : {cboReinsStatus, cboInitialRate, cboFinalRate, cboInitialCode, cboFinalCode}) list->clear();
    txtApprovedAmt->setText(QString());
    txtPlacedAmt->setText(QString());
    for (QLineEdit* box : {txtInitialAmt, txtInitialTime, txtFinalAmt, txtFinalTime, txtResponseUserDefNum,
                           txtResponseUserDefText, txtResponseDate}) {
        box->clear();
    }
    txtComments->clear();
    // cmdExpand_Click acts only on the exact captions "Expand All" and "Collapse All".
    cmdExpand->setText(QStringLiteral("Expand All"));
    // What is saved next must be chosen again.
    mblnResponseChosen = false;
    // The chosen case and copied date are forgotten too, so a save after any reload is refused
    // until an answer row is clicked again.
    chosenCaseID_.clear();
    copiedDate_.clear();
}

// Only rows added while a child band is current grow, kAnswerRowExtra taller than the grid made
// them.
void ResponseTab::DataTable_RowAdded(int row) {
    grid::GridModel* m = DataTable->model();
    if (m->currentBand() == 0) return;
    m->setRowHeight(row, m->rowHeight(row) + kAnswerRowExtra);
}

// Copies a clicked answer row into the editor and ignores the column. The rate combos are set from
// rates_ by RequestID because the cells show rate text; with no entry for the id, the empty Rates
// leaves both rate combos unselected.
void ResponseTab::DataTable_CellClick(int row, int /*column*/) {
    const grid::GridModel* m = DataTable->model();
    // Only a row of answers is copied; a top row leaves the editor as it is.
    if (row < 0 || m->currentBand() == 0 || row >= m->rowCount()) return;
    const auto cell = [m, row](int column) { return m->cellValue(row, column); };
    const qint64 requestId = cell(kRequestID).toLongLong();
    const Rates rates = rates_.value(requestId);
    // This id is what cmdResponseSave_Click passes to SaveResponse.
    mlngResponseRequestID = requestId;
    SelectText(cboReinsStatus, cell(kStatus));
    // Amount cells hold the decimal text from AmountCell, which Currency::fromVariant reads back
    // for the currency boxes.
    txtApprovedAmt->setValue(db::Currency::fromVariant(cell(kApproved)));
    SelectKey(cboFinalRate, rates.final);
    SelectText(cboFinalCode, cell(kFinalCode));
    // Times are texts ("5 yrs"); amounts and numbers keep their decimals.
    txtFinalTime->setText(isEmptyCell(cell(kFinalTime)) ? QStringLiteral("0") : cell(kFinalTime).toString());
    txtFinalAmt->setText(NumberText(cell(kFinalAmt)));
    txtPlacedAmt->setValue(db::Currency::fromVariant(cell(kPlaced)));
    SelectKey(cboInitialRate, rates.initial);
    SelectText(cboInitialCode, cell(kInitialCode));
    txtInitialTime->setText(isEmptyCell(cell(kInitialTime)) ? QStringLiteral("0") : cell(kInitialTime).toString());
    txtInitialAmt->setText(NumberText(cell(kInitialAmt)));
    txtResponseUserDefNum->setText(NumberText(cell(kUserDefNumber)));
    txtResponseUserDefText->setText(shared::NullToString(cell(kUserDefText)));
    txtComments->setPlainText(shared::NullToString(cell(kComments)));
    const QVariant date = cell(kFirstResponseDate);
    // The copied date is kept in kDateFormat for the comparison on save. An empty cell leaves both
    // the box and copiedDate_ empty.
    copiedDate_ = isEmptyCell(date) ? QString() : db::Recordset::toDateTime(date).date().toString(kDateFormat);
    txtResponseDate->setText(copiedDate_);
    mblnResponseChosen = true;
    // The case at click time. A save after the shown case changes is refused.
    chosenCaseID_ = state_.plngCaseID;
}

// Acts only on the two exact captions and flips between them; any other caption does nothing. Each
// top row is collapsed before it is expanded.
void ResponseTab::cmdExpand_Click() {
    grid::GridModel* m = DataTable->model();
    const QString caption = cmdExpand->text();
    if (caption == QLatin1String("Expand All")) {
        // Row indices below count top rows, so band 0 is made current first.
        m->setCurrentBand(0);
        for (int row = 0; row < m->rowCount(); ++row) {
            DataTable->collapseRow(row);
            DataTable->expandRow(row);
        }
        cmdExpand->setText(QStringLiteral("Collapse All"));
    } else if (caption == QLatin1String("Collapse All")) {
        // The bands hang from the top rows, whichever band a click made current.
        m->setCurrentBand(0);
        for (int row = 0; row < m->rowCount(); ++row) DataTable->collapseRow(row);
        cmdExpand->setText(QStringLiteral("Expand All"));
    }
}

// Caption of lblResponse[label] without its trailing colon: label 1 gives "Approved Amt". An index
// out of range or a missing label gives empty text.
QString ResponseTab::fieldName(int label) const {
    const bool shown = label >= 0 && label < int(std::size(lblResponse)) && lblResponse[label];
    QString caption = shown ? lblResponse[label]->text().trimmed() : QString();
    if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
    return caption;
}

// A number box: empty is 0; anything else must be a number. True when refused (with its message).
bool ResponseTab::refuseNumber(QLineEdit* box, int label, double* value) {
    // Text is trimmed, so a box holding only spaces counts as empty and reads as 0.
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        *value = 0;
        return false;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    if (ok && std::isfinite(*value)) return false;
    prompt::MsgBox(QStringLiteral("Please enter a number in the %1 box.").arg(fieldName(label)), shared::ProgramTitle(),
                   Icon::Information, Buttons::Ok);
    // Focus returns to the refused box so the user can correct it.
    box->setFocus();
    return true;
}

// Read-only users get no message. Checks run in order: a chosen answer, the date, both amounts,
// then the three numbers. The first failure shows its message and returns with nothing saved.
void ResponseTab::cmdResponseSave_Click() {
    if (data::IsReadOnlyUser()) return;
    try {
        // Only an answer chosen in this case's grid since it was last filled.
        if (!mblnResponseChosen || chosenCaseID_ != state_.plngCaseID || state_.IsNoCaseLoaded()) {
            prompt::MsgBox(kChooseFirst, shared::ProgramTitle(), Icon::Information, Buttons::Ok);
            return;
        }
        const QString dateText = txtResponseDate->text().trimmed();
        const std::optional<QDate> date = ReadResponseDate(dateText);
        // An empty date is allowed and saves no date.
        if (!dateText.isEmpty() && !date) {
            prompt::MsgBox(kBadDate, shared::ProgramTitle(), Icon::None, Buttons::Ok);
            txtResponseDate->setFocus();
            return;
        }
        data::ResponseAnswer answer;
        // Label indices 1 and 2 are Approved Amt and Placed Amt and are used only to name the box
        // in a message.
        const std::pair<CurrencyBox*, int> amounts[] = {{txtApprovedAmt, 1}, {txtPlacedAmt, 2}};
        for (const auto& [box, label] : amounts) {
            const std::optional<db::Currency> amount = CurrencyBox::ReadAmount(box->text());
            if (!amount) {
                prompt::MsgBox(QStringLiteral("Please enter a valid amount in the %1 box.").arg(fieldName(label)),
                               shared::ProgramTitle(), Icon::Information, Buttons::Ok);
                box->setFocus();
                return;
            }
            (box == txtApprovedAmt ? answer.ApprovedReinsuranceAmt : answer.PlacedReinsuranceAmt) = *amount;
        }
        // Labels 6, 10 and 12 name the initial and final flat extra amounts and the user-defined
        // number. The || stops at the first refused box.
        if (refuseNumber(txtInitialAmt, 6, &answer.InitialFlatExtraAmt) ||
            refuseNumber(txtFinalAmt, 10, &answer.FinalFlatExtraAmt) ||
            refuseNumber(txtResponseUserDefNum, 12, &answer.UserDefNumber)) {
            return;
        }
        // Empty boxes are set to "0" once the checks pass, so the times read below save "0"
        // instead of empty text.
        for (QLineEdit* box : {txtFinalAmt, txtInitialAmt, txtInitialTime, txtFinalTime}) {
            if (box->text().isEmpty()) box->setText(QStringLiteral("0"));
        }

        // With no reinsurer status chosen, StatusCode stays as ResponseAnswer set it. With one
        // chosen, its uppercased text matching the processing constant picks processing, and any
        // other status picks received.
        answer.ReinsurerStatusCode = ChosenKey<int>(cboReinsStatus);
        if (answer.ReinsurerStatusCode) {
            const bool processing =
                cboReinsStatus->currentText().toUpper() == schema::response_status::kProcessingReinsurerStatus;
            answer.StatusCode = processing ? schema::response_status::kProcessing : schema::response_status::kReceived;
        }
        answer.InitialRateID = ChosenKey<qint64>(cboInitialRate);
        answer.FinalRateID = ChosenKey<qint64>(cboFinalRate);
        answer.InitialFlatExtraCode = ChosenKey<int>(cboInitialCode);
        answer.FinalFlatExtraCode = ChosenKey<int>(cboFinalCode);
        answer.UserDefText = txtResponseUserDefText->text();
        answer.InitialFlatExtraTime = txtInitialTime->text().trimmed();
        answer.FinalFlatExtraTime = txtFinalTime->text().trimmed();
        answer.ReinsurerComments = textbox::BoxText(txtComments).trimmed();
        // The date shown as copied is no new answer: the stored dates stay.
        if (date && dateText != copiedDate_) {
            // A typed date that differs from the copied one fills both LastResponseDate and
            // FirstResponseDateIfNone.
            answer.LastResponseDate = *date;
            answer.FirstResponseDateIfNone = *date;
        }

        // The busy cursor is restored before the failure message is shown.
        BusyCursor busy;
        // On false the editor keeps its entries and nothing is reloaded.
        if (!data::SaveResponse(state_, mlngResponseRequestID, answer, os::Now())) {
            busy.restore();
            prompt::MsgBox(kNotOfCase, shared::ProgramTitle(), Icon::Exclamation, Buttons::Ok);
            return;
        }
        // After a save the editor is cleared and the grid reloaded with no read, so rows come from
        // state_ and the held lists are reused.
        ClearResponseEntry();
        LoadResponses();
    } catch (const Error& e) {
        // An error at any step is shown under a saving caption, and the editor is left as it was.
        shared::ShowError(QStringLiteral("Error saving response"), e);
    }
}

// Builds the report from its template with the case's response data, keeps it in rptResponseQuery
// and shows it in the shared console report window. The cursor is restored before showing the
// report or the error.
void ResponseTab::cmdPrint_Click() {
    BusyCursor busy;
    try {
        auto report = report::Report::fromTemplateFile(ResponseReportTemplatePath());
        report->setDataSource(data::GetResponseReport(data::KeyFromText(state_.plngCaseID)));
        rptResponseQuery = report;
        busy.restore();
        shared::frmReport::Instance(shared::frmReport::Program::Console)->ShowReport(report);
    } catch (const Error& e) {
        busy.restore();
        shared::ShowError(QStringLiteral("Error printing response"), e);
    }
}

// Read-only users return at once. The dialog is shown only if Form_Load returns true, and it lives
// in its own block so it is destroyed before the tab protocol reruns.
void ResponseTab::cmdAddRow_Click() {
    if (data::IsReadOnlyUser()) return;
    {
        frmAddRow dialog(state_, host_, *window());
        if (dialog.Form_Load()) prompt::ShowModal(&dialog);
    }
    // Leaving and entering the tab again places the case and shows the new row.
    int previous = kResponseTab;
    host_.RerunTabProtocol(previous);
}

// At a window width of 10000 the frame is 9487 wide, the grid 9250 wide and the expand button's
// left edge 8365.
void ResponseTab::LayOut(const TabArea& area) {
    using namespace twips;
    const int W = area.windowWidth;
    setWidth(fraResponse, W - 513);
    // The frame ends 65 twips above the tab control's lower edge (H - 2600 at the strip the tabs
    // were drawn for), measured on the page: a taller strip starts the page lower.
    setHeight(fraResponse, heightOf(this) - topOf(fraResponse) - 65);
    // The editor keeps to the frame's bottom at the height it has: its captions may have grown it.
    setTop(fraResponseSet, heightOf(fraResponse) - heightOf(fraResponseSet) - 70);
    // The grid is sized after the editor moves, because its height is the editor's new top plus
    // 15, which reaches 15 past the editor's top edge.
    setWidth(DataTable, W - 750);
    setHeight(DataTable, topOf(fraResponseSet) + 15);
    setLeft(cmdExpand, W - 1635);
}

}  // namespace vantrel::cases
