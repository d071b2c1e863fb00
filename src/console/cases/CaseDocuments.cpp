/*
 * Keeps a case's attached documents in a five-column grid, adds files chosen through Browse, and
 * previews one file in a document pane. Browse refuses names that cannot be kept as they are on
 * disk and files already listed, then adds rows marked Pending. A cell edit keeps the Ok to Send
 * tick and the Status column in step: Pending when ticked, Hold when not. LoadCaseDocuments fills
 * the grid from stored rows, and RowsToWrite turns the grid back into rows for WriteCaseDocuments.
 * When a mount table is set, it maps stored network folders to local ones, both for the preview
 * and for the existence check.
 */
#include "console/cases/CaseDocuments.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

#include "console/data/CaseRecords.h"
#include "console/data/CaseState.h"
#include "console/data/Requests.h"
#include "console/data/UNCConverter.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/FileNames.h"
#include "platform/preview/DocumentPreview.h"
#include "platform/prompt/Prompts.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {

// The two status texts a row can have: Pending rows are to be sent and Hold rows are kept back.
// The Ok to Send tick is always derived from, or written into, one of these.
const QString kPending = QStringLiteral("Pending");
const QString kHold = QStringLiteral("Hold");


// The column order must match the class's Column enum (Path 0 through Status 4), because every
// cell is read by those indexes. Only Ok to Send is editable, and the widths are in the grid's own
// units.
grid::GridLayout documentColumns() {
    grid::GridLayout layout;
    const auto column = [](const char* title, int width, grid::CellKind kind, bool editable) {
        grid::GridColumn c;
        c.name = c.title = QString::fromLatin1(title);
        c.width = width;
        c.kind = kind;
        // Edit mode 0 leaves a column editable. ResetForNextLoad puts this same value back on Ok
        // to Send after a reader's session.
        c.editMode = editable ? 0 : grid::kEditModeReadOnly;
        return c;
    };
    layout.columns = {column("Path", 1500, grid::CellKind::Text, false),
                      column("File Name", 1275, grid::CellKind::Text, false),
                      column("Ok to Send?", 1005, grid::CellKind::CheckBox, true),
                      column("Original", 720, grid::CellKind::CheckBox, false),
                      column("Status", 660, grid::CellKind::Text, false)};
    return layout;
}

// The name as a message can show it: each control character as U+FFFD, as a name that is not
// UTF-8 already shows its bytes.
QString shownName(QString name) {
    // The argument is taken by value, so rewriting each character through the reference changes
    // only the copy that is returned.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control) c = QChar(QChar::ReplacementCharacter);
    }
    return name;
}

// Why the chosen files cannot be attached, "" when they all can. A name the program cannot keep
// as the bytes on disk would be stored as another file's, and the file never sent.
QString refusedFiles(const QStringList& paths) {
    QStringList why;
    for (const QString& path : paths) {
        // Each path is checked on its own. A fault in any one of them makes the text non-empty,
        // and the caller then attaches none of the chosen files.
        const os::FileNameFault fault = os::FindFileNameFault(path);
        if (fault.kind == os::FileNameFault::None) continue;
        // Only the part after the last slash is named. A path with no slash gives lastIndexOf -1,
        // so mid(0) shows it whole.
        const QString file = shownName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
        const QString whose = fault.folder ? QStringLiteral("the name of its folder \"%1\"").arg(shownName(fault.part))
                                           : QStringLiteral("its name");
        const QString what = fault.kind == os::FileNameFault::NotUtf8
                                 ? QStringLiteral("is not in UTF-8, as names given on older systems often are not")
                                 : QStringLiteral("holds a line break, a tab or another control character");
        why << QStringLiteral("The file \"%1\" cannot be attached: %2 %3. Rename the %4, then browse for the file again.")
                   .arg(file, whose, what, fault.folder ? QStringLiteral("folder") : QStringLiteral("file"));
    }
    if (why.isEmpty()) return QString();
    // With one file its own message is enough. With several, a last line makes plain that the
    // files without a fault were not attached either.
    if (paths.size() > 1) why << QStringLiteral("None of the chosen files was attached.");
    return why.join(QLatin1Char('\n'));
}

// "folder/" and "name" of a chosen file.
std::pair<QString, QString> splitPath(const QString& path) {
    // Example: "/share/cases/a.pdf" has its last slash at index 12 and splits into "/share/cases/"
    // and "a.pdf". A path with no slash gives "" and the whole path. The folder keeps its slash
    // because it is compared with the grid's Path column in that form.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

}  // namespace

// The object is parented to the tab, so it lives as long as the tab does. Boxes are in twips; the
// preview goes on the tab, the other controls in the frame.
CaseDocuments::CaseDocuments(const data::CaseState& state, QWidget* tab, QWidget* frame) : QObject(tab), state_(state) {
    wbImage = shared::MakeControl<preview::DocumentPreview>(tab, QStringLiteral("wbImage"), {120, 375, 5595, 3330});
    chkViewImage = shared::MakeControl<QCheckBox>(frame, QStringLiteral("chkViewImage"), {2760, 150, 1500, 285},
                                                  QStringLiteral("View Preview"));
    cmdBrowse = shared::MakeControl<QPushButton>(frame, QStringLiteral("cmdBrowse"), {4380, 120, 1155, 345},
                                                 QStringLiteral("Br&owse"));
    dtImage = shared::MakeControl<grid::DataGrid>(frame, QStringLiteral("dtImage"), {120, 450, 5415, 855});
    // The layout is set before any row exists, since rows are filled by column position.
    dtImage->model()->setLayout(documentColumns());

    connect(cmdBrowse, &QPushButton::clicked, this, &CaseDocuments::cmdBrowse_Click);
    connect(dtImage, &grid::DataGrid::cellChange, this, &CaseDocuments::dtImage_CellChange);
    connect(dtImage, &grid::DataGrid::rowSelect, this, &CaseDocuments::dtImage_RowSelect);
    connect(dtImage, &grid::DataGrid::cellDblClick, this, &CaseDocuments::dtImage_CellDblClick);
}

bool CaseDocuments::viewPreview() const { return chkViewImage->isChecked(); }

QString CaseDocuments::localFolder(const QString& folder) const {
    // With no mount table set, this machine's own mounts are used.
    return mounts_ ? data::GetLocalPath(folder, *mounts_) : data::GetLocalPath(folder);
}

void CaseDocuments::cmdBrowse_Click() {
    // A reader attaches nothing, whatever state the button is in.
    if (data::IsReadOnlyUser()) return;
    try {
        // Cancelling gives no value and an empty choice adds nothing; both leave the grid
        // unchanged.
        const std::optional<QStringList> chosen = prompt::AskOpenFiles(QStringLiteral("Open"));
        if (!chosen || chosen->isEmpty()) return;
        if (const QString refused = refusedFiles(*chosen); !refused.isEmpty()) {
            prompt::MsgBox(refused, shared::ProgramTitle(), prompt::Icon::Critical);
            return;
        }
        QVector<std::pair<QString, QString>> files;
        for (const QString& path : *chosen) files << splitPath(path);

        grid::GridModel& grid = *dtImage->model();
        for (const auto& [folder, name] : files) {
            // Each chosen file is compared with every row until the first row whose name reads
            // empty. A match on both folder and name, ignoring case, refuses the whole choice.
            // Example: folder "C:/Docs/" with name "A.PDF" matches a row holding "c:/docs/" and
            // "a.pdf".
            for (int row = 0; !grid.cellValue(row, kFileName).toString().isEmpty(); ++row) {
                if (name.compare(grid.cellValue(row, kFileName).toString(), Qt::CaseInsensitive) == 0 &&
                    folder.compare(grid.cellValue(row, kPath).toString(), Qt::CaseInsensitive) == 0) {
                    prompt::MsgBox(QStringLiteral("One or more files are already attached to this case."),
                                   shared::ProgramTitle(), prompt::Icon::Critical);
                    return;
                }
            }
        }
        // Attached before anything of the case has left "REQUEST_PENDING": an original document.
        const bool original = state_.IsNoCaseLoaded() || !data::CaseHasNonPendingRequest(state_);
        // New rows start ticked and Pending, the pair that dtImage_CellChange keeps together.
        for (const auto& [folder, name] : files) grid.addRow({folder, name, true, original, kPending});
        // Only the first chosen file is previewed.
        if (viewPreview()) ShowDocument(files.first().first, files.first().second);
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error when browsing for documents"), e);
    }
}

void CaseDocuments::dtImage_CellChange(int row, int /*column*/) {
    grid::GridModel& grid = *dtImage->model();
    if (data::IsReadOnlyUser()) {
        // A reader changes nothing: the tick goes back to what the row's status says.
        grid.setCellValue(row, kOkToSend, grid.cellValue(row, kStatus).toString() != kHold);
        return;
    }
    // A row with no path is not a document: its tick is cleared so it cannot be sent.
    if (grid.cellValue(row, kPath).toString().isEmpty()) {
        grid.setCellValue(row, kOkToSend, false);
        return;
    }
    // The tick decides the status: ticked gives Pending, unticked gives Hold. LoadCaseDocuments
    // reads the tick back from Status by the same rule.
    grid.setCellValue(row, kStatus, grid::IsTicked(grid.cellValue(row, kOkToSend)) ? kPending : kHold);
}

void CaseDocuments::dtImage_RowSelect() {
    const grid::GridModel& grid = *dtImage->model();
    const QString folder = grid.cellValue(0, kPath).toString();
    if (folder.isEmpty()) {
        ShowBlankPage();
    } else if (viewPreview()) {
        ShowDocument(folder, grid.cellValue(0, kFileName).toString());
    }
}

void CaseDocuments::dtImage_CellDblClick(int row, int column) {
    // Only a double click in the Path or File Name column opens the preview, and only while View
    // Preview is ticked.
    if (!viewPreview() || (column != kPath && column != kFileName)) return;
    const grid::GridModel& grid = *dtImage->model();
    const QString folder = grid.cellValue(row, kPath).toString();
    if (!folder.isEmpty()) ShowDocument(folder, grid.cellValue(row, kFileName).toString());
}

bool CaseDocuments::LoadCaseDocuments(std::optional<db::Recordset> images) {
    grid::GridModel& grid = *dtImage->model();
    try {
        // The grid is emptied first, so a failed read leaves no rows of the case shown before.
        grid.clear();
        // Rows the caller has already read are used as given; otherwise the case's images are read
        // here.
        db::Recordset rs = images ? *images : data::GetCaseImages(state_);
        // A case with no stored documents counts as loaded, with an empty grid and the preview
        // untouched.
        if (rs.isEmpty()) return true;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString status = rs.value(QStringLiteral("Status")).toString();
            // Ok to Send is derived from Status, so any status other than Hold shows ticked.
            // Original is ticked only when the stored flag is exactly 1.
            grid.addRow({rs.value(QStringLiteral("Path")).toString(), rs.value(QStringLiteral("FileName")).toString(),
                         status != kHold, rs.value(QStringLiteral("OriginalFlag")).toInt() == 1, status});
        }
        if (viewPreview()) ShowDocument(grid.cellValue(0, kPath).toString(), grid.cellValue(0, kFileName).toString());
        return true;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in the Image list"), e);
        return false;
    }
}

void CaseDocuments::ShowDocument(const QString& folder, const QString& fileName) {
    // Stored folders are network paths: the file is read through this machine's mount of the
    // share, and only ever as a local file. A share not mounted here has nothing to show.
    const QString local = localFolder(folder);
    if (local.isEmpty()) {
        ShowBlankPage();
        return;
    }
    // AddTrailingSlash lets a folder with or without its final slash join the file name in the
    // same way.
    wbImage->showDocument(data::AddTrailingSlash(local) + fileName);
}

void CaseDocuments::ShowBlankPage() { wbImage->clear(); }

void CaseDocuments::ClearDocuments() {
    dtImage->model()->clear();
    ShowBlankPage();
}

// All rows are built first and then stored together with the mount table, so the store resolves
// folders through the same mounts as the preview.
bool CaseDocuments::WriteCaseDocuments() { return data::AddCaseImages(state_, RowsToWrite(), mounts_); }

QList<data::CaseImageRow> CaseDocuments::RowsToWrite() const {
    const grid::GridModel& grid = *dtImage->model();
    QList<data::CaseImageRow> images;
    // The walk ends at the first row with an empty path, the same end the window's other loops
    // over this grid use.
    for (int row = 0; !grid.cellValue(row, kPath).toString().isEmpty(); ++row) {
        const QString folder = grid.cellValue(row, kPath).toString();
        const QString name = grid.cellValue(row, kFileName).toString();
        const QString local = localFolder(folder);
        // A file that cannot be reached now is kept back.
        const bool exists = !local.isEmpty() && QFileInfo::exists(data::AddTrailingSlash(local) + name);
        // Original is stored as 1 or 0.
        const int original = grid::IsTicked(grid.cellValue(row, kOriginal)) ? 1 : 0;
        // An unreachable file is stored as Hold whatever its row shows; the grid itself keeps the
        // status shown.
        const QString status = exists ? grid.cellValue(row, kStatus).toString() : kHold;
        images.append({folder, name, original, status});
    }
    return images;
}

bool CaseDocuments::HasDocumentAddedSinceSending() const {
    const grid::GridModel* model = dtImage->model();
    for (int row = 0; !model->cellValue(row, kPath).toString().isEmpty(); ++row) {
        // Any row not flagged Original was attached after sending. The first such row answers
        // true, and an empty grid gives false.
        if (!grid::IsTicked(model->cellValue(row, kOriginal))) return true;
    }
    return false;
}

}  // namespace vantrel::cases
