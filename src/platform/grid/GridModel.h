#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <memory>
#include <vector>

#include "platform/db/Recordset.h"
#include "platform/grid/GridLayout.h"

namespace vantrel::grid {

// The rows and columns of a banded grid. Band 0 is the top band; a row can own a child band with
// columns of its own. Rows, cells and columns of the operations below address the current band;
// rows and columns are counted from 0. Reading past the last row or column gives an empty value and
// writing there is ignored, so scans that stop at the first empty cell end at the grid's end.
//
// As an item model the grid is a tree: the rows of band 0 at the top; under a row that owns a child
// band one band row (a single column, see isBandRow) whose children are the child band's rows.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The band number a band row or a cell index belongs to (Qt::UserRole + ...).
    enum Role { BandRole = Qt::UserRole + 1, ChildBandRole };

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    // Empties every band: no rows remain, child bands are dropped, band 0 keeps its columns.
    void clear();

    // Makes a band current and returns the band current before; an unknown band changes nothing.
    int setCurrentBand(int band);
    int currentBand() const { return current_; }
    bool hasBand(int band) const;
    int parentBand(int band) const;  // -1 for band 0
    int ownerRow(int band) const;    // the row of the parent band that owns it; -1 for band 0

    // Rows of the current band.
    int addRow(const QVariantList& values = {});  // returns the new row's index
    int rowCount() const;
    void setRowCount(int count);  // adds empty rows or removes the last ones
    void removeRow(int row);      // later rows move up
    // Appends one row for each record, read from the record set itself: the cells are not copied.
    // fieldOfColumn names the field shown in each column (empty: column i shows field i).
    void loadRecordset(db::Recordset&& rows, const QStringList& fieldOfColumn = {});
    void loadRecordset(std::shared_ptr<const db::Recordset> rows, const QStringList& fieldOfColumn = {});

    QVariant cellValue(int row, int column) const;
    bool setCellValue(int row, int column, const QVariant& value);

    QColor rowColor(int row) const;  // invalid: none set
    void setRowColor(int row, const QColor& color);
    int rowHeight(int row) const;  // pixels
    void setRowHeight(int row, int pixels);
    int defaultRowHeight() const { return defaultRowHeight_; }
    void setDefaultRowHeight(int pixels);
    // True while no row of the band has a height of its own or a child band, so a view may take
    // every row as high as the first.
    bool hasUniformRows(int band) const;
    bool hasChildBands(int band) const;

    // Child bands.
    LayoutLoad loadChildBandLayout(int row, const QString& path, const GridLayout& builtIn);
    int childBand(int row) const;  // -1 when the row owns none

    // Columns of the current band.
    int columnCount() const;
    void setColumnCount(int count);
    QString columnName(int column) const;
    void setColumnName(int column, const QString& name);
    QString columnTitle(int column) const;  // the title, or the name when no title is set
    void setColumnTitle(int column, const QString& title);
    int columnWidth(int column) const;  // twips
    void setColumnWidth(int column, int twips);
    bool isColumnHidden(int column) const;
    void setColumnHidden(int column, bool hidden);
    int columnEditMode(int column) const;
    void setColumnEditMode(int column, int mode);
    CellKind columnKind(int column) const;
    void setColumnKind(int column, CellKind kind);
    void setColumnFormat(int column, const QString& format);
    void addDropDownEntry(int column, const QString& entry);  // an entry already offered is not repeated
    QStringList dropDownEntries(int column) const;

    // Column layouts of the current band.
    GridLayout layout() const { return layoutOf(current_); }
    GridLayout layoutOf(int band) const;
    GridColumn columnAt(int band, int column) const;  // an empty column past the band's last
    void setLayout(const GridLayout& layout);
    void setColumnOrder(int band, const QVector<int>& order);  // cell indexes in display order
    bool saveLayout(const QString& path) const;
    LayoutLoad loadLayout(const QString& path, const GridLayout& builtIn);

    // Item-model addresses.
    QModelIndex bandRowIndex(int band) const;  // the band row holding a child band; invalid for band 0
    QModelIndex cellIndex(int band, int row, int column) const;
    QModelIndex bandRoot(int band) const { return band == 0 ? QModelIndex() : bandRowIndex(band); }
    static bool isBandRow(const QModelIndex& index);
    int bandOf(const QModelIndex& index) const;  // the band of a cell index; -1 otherwise

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A row was added to the current band by addRow.
    void rowAdded(int row);
    // The user changed a cell through a view (an edit, a tick, a drop-down choice).
    void cellEdited(int band, int row, int column);
    // A band's columns or their look changed (titles, widths, order, visibility).
    void bandLayoutChanged(int band);
    // A band's rows stopped or started being all of one height.
    void rowUniformityChanged(int band);

private:
    struct Band;
    struct Row;
    Band* bandPtr(int band) const;
    Band& cur() const { return *bandPtr(current_); }
    Row* rowPtr(int band, int row) const;
    QVariant rawCell(const Band& band, const Row& row, int column) const;
    bool writeCell(int band, int row, int column, const QVariant& value);
    void detach(Band& band, Row& row) const;
    void appendRows(int band, int count);
    void removeRows(int band, int first, int count);
    void dropBand(int band);
    void changeColumns(int band, int count);
    void layoutTouched(int band);
    template <typename T>
    void setColumnField(int column, T GridColumn::*member, const T& value);

    std::vector<std::unique_ptr<Band>> bands_;
    int current_ = 0;
    int defaultRowHeight_ = 20;
};

}  // namespace vantrel::grid
