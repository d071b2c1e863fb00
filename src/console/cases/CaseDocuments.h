#pragma once

#include <QList>

#include "console/data/CaseRecords.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QPushButton;
class QWidget;

namespace vantrel::grid {
class DataGrid;
}
namespace vantrel::os {
class MountTable;
}
namespace vantrel::preview {
class DocumentPreview;
}

namespace vantrel::data {
struct CaseState;
}

namespace vantrel::cases {


// The case's documents on the Applicant tab: the grid of attached files, Browse, and the preview.
// Rows reach the database only when the tab is saved (WriteCaseDocuments).
class CaseDocuments : public QObject {
    Q_OBJECT
public:
    enum Column { kPath = 0, kFileName = 1, kOkToSend = 2, kOriginal = 3, kStatus = 4 };

    // The grid and Browse go into the documents frame, the preview onto the tab itself.
    CaseDocuments(const data::CaseState& state, QWidget* tab, QWidget* frame);

    void cmdBrowse_Click();
    void dtImage_CellChange(int row, int column);
    void dtImage_RowSelect();
    void dtImage_CellDblClick(int row, int column);
    // False when the documents could not be read (the failure is shown).
    bool LoadCaseDocuments();
    void ShowDocument(const QString& folder, const QString& fileName);
    // The blank page: nothing to preview.
    void ShowBlankPage();
    // No rows, the blank page (a cleared case header).
    void ClearDocuments();
    // Stores every row of the grid as a document of the current case; a file that cannot be reached
    // now is stored "Hold". False at the first row that cannot be stored.
    bool WriteCaseDocuments();
    // The rows WriteCaseDocuments would store now, in order.
    QList<data::CaseImageRow> RowsToWrite() const;
    // A row attached after the case's first sending (not an original document).
    bool HasDocumentAddedSinceSending() const;

    // The mounts through which stored network paths are reached; nullptr: this machine's.
    void setMountTable(const os::MountTable* mounts) { mounts_ = mounts; }
    const os::MountTable* mountTable() const { return mounts_; }

    grid::DataGrid* dtImage = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* chkViewImage = nullptr;
    preview::DocumentPreview* wbImage = nullptr;

private:
    // Where a grid folder (stored network form or local) is on this machine; "" when nowhere.
    QString localFolder(const QString& folder) const;
    bool viewPreview() const;

    const data::CaseState& state_;
    const os::MountTable* mounts_ = nullptr;
};

}  // namespace vantrel::cases
