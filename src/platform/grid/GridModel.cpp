/*
 * Keeps the rows, cells and column layouts of a banded grid and presents them to Qt views as a
 * tree model. Each band holds its layout, its rows and the record sets those rows read from. A row
 * either points at one record of such a set or holds its own cells, copied on its first write.
 * Bands live in bands_ by number and are linked by parent, owner row and children. Model indexes
 * carry the band in their internal id, so index, parent and rowCount walk that tree by number. The
 * public row and column calls act on the current band, so callers switch it with setCurrentBand
 * around them.
 */
#include "platform/grid/GridModel.h"

#include <QSize>
#include <algorithm>

#include "platform/palette/Contrast.h"

namespace vantrel::grid {

// What a row holds beyond its place in a record set; most rows of a long list have none.
struct RowExtra {
    // ownCells true means cells is the row's whole content and any record-set link is no longer
    // read.
    bool ownCells = false;
    QVariantList cells;
    QColor color;
    int height = 0;  // 0: the default height
    // -1 means no child band; otherwise the number in bands_ of the band this row owns, whose
    // Band::owner points back at this row.
    int child = -1;
};

// A row costs two ints and a null pointer until a colour, height, child band or own cells ask for
// RowExtra through more(), which allocates it on first use; every read therefore tests extra
// before touching it.
struct GridModel::Row {
    int source = -1;  // index into the band's record sets; -1: the row's own cells
    // The record number within that set, counted from 0.
    int record = 0;
    std::unique_ptr<RowExtra> extra;

    RowExtra& more() {
        if (!extra) extra = std::make_unique<RowExtra>();
        return *extra;
    }
};

// parent is the band number above and owner the row in it, both -1 for band 0. ownHeights counts
// rows whose extra->height is above 0; setRowHeight and removeRows keep it in step, so uniform()
// needs no scan.
struct GridModel::Band {
    struct Source {
        std::shared_ptr<const db::Recordset> rows;
        // For each column, the field of rows it shows; a negative entry reads as an empty cell in
        // rawCell.
        QVector<int> fieldOfColumn;
    };
    int parent = -1;
    int owner = -1;
    GridLayout layout;
    std::vector<Row> rows;
    std::vector<Source> sources;
    std::vector<int> children;
    int ownHeights = 0;

    bool uniform() const { return ownHeights == 0 && children.empty(); }
    // Null for an index outside the layout, which is how reads past the last column come back
    // empty and writes there are ignored.
    const GridColumn* column(int c) const { return c >= 0 && c < layout.columns.size() ? &layout.columns[c] : nullptr; }
    GridColumn* column(int c) { return c >= 0 && c < layout.columns.size() ? &layout.columns[c] : nullptr; }
};

namespace {

// Index ids: a cell of band b carries 2b, the band row holding band b carries 2b + 1.
quintptr cellId(int band) { return static_cast<quintptr>(band) * 2; }
quintptr bandRowId(int band) { return static_cast<quintptr>(band) * 2 + 1; }
// Drops the low bit, so a cell id and a band-row id of one band give that band: ids 6 and 7 both
// map to band 3.
int bandOfId(quintptr id) { return static_cast<int>(id / 2); }

}  // namespace

// Band 0 exists from construction on; clear shrinks bands_ to it, and the root-level counts and
// headerData read bands_[0] without a check.
GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) { bands_.push_back(std::make_unique<Band>()); }

GridModel::~GridModel() = default;

// Null for a number out of range and also for a dropped band, since dropBand resets the slot
// instead of erasing it, which keeps the numbers of later bands unchanged.
GridModel::Band* GridModel::bandPtr(int band) const {
    return band >= 0 && band < static_cast<int>(bands_.size()) ? bands_[band].get() : nullptr;
}

GridModel::Row* GridModel::rowPtr(int band, int row) const {
    Band* b = bandPtr(band);
    return b && row >= 0 && row < static_cast<int>(b->rows.size()) ? &b->rows[row] : nullptr;
}

bool GridModel::hasBand(int band) const { return bandPtr(band) != nullptr; }
int GridModel::parentBand(int band) const { return hasBand(band) ? bandPtr(band)->parent : -1; }
int GridModel::ownerRow(int band) const { return hasBand(band) ? bandPtr(band)->owner : -1; }

// A full model reset: shrinking bands_ to one cuts off every child band, and band 0 loses its rows
// and record sets but keeps its layout.
void GridModel::clear() {
    beginResetModel();
    bands_.resize(1);
    Band& top = *bands_[0];
    top.rows.clear();
    top.sources.clear();
    top.children.clear();
    top.ownHeights = 0;
    current_ = 0;
    endResetModel();
    // Sent whatever band 0 was before, since with no rows and no children it is uniform now.
    emit rowUniformityChanged(0);
}

// Returning the previous band lets a caller restore it afterwards, as loadChildBandLayout does.
int GridModel::setCurrentBand(int band) {
    const int before = current_;
    if (hasBand(band)) current_ = band;
    return before;
}

// Rows --------------------------------------------------------------------------------------------

void GridModel::appendRows(int band, int count) {
    // New rows have source -1 and no RowExtra, so every cell reads empty.
    Band& b = *bandPtr(band);
    if (count <= 0) return;
    const int first = static_cast<int>(b.rows.size());
    beginInsertRows(bandRoot(band), first, first + count - 1);
    b.rows.resize(b.rows.size() + count);
    endInsertRows();
    // The rows of a child band sit under its band row in the parent, so that index is refreshed as
    // well.
    if (band != 0) emit dataChanged(bandRowIndex(band), bandRowIndex(band));
}

// With values the row gets its own cells at once; with none it stays empty and allocates nothing.
int GridModel::addRow(const QVariantList& values) {
    Band& b = cur();
    const int row = static_cast<int>(b.rows.size());
    beginInsertRows(bandRoot(current_), row, row);
    b.rows.emplace_back();
    if (!values.isEmpty()) {
        RowExtra& extra = b.rows.back().more();
        extra.ownCells = true;
        extra.cells = values;  // every value is kept, also those beyond the band's columns
    }
    endInsertRows();
    if (current_ != 0) emit dataChanged(bandRowIndex(current_), bandRowIndex(current_));
    // Sent after endInsertRows, so listeners already see the row.
    emit rowAdded(row);
    return row;
}

int GridModel::rowCount() const { return static_cast<int>(cur().rows.size()); }

// A negative count changes nothing. From 5 rows, 8 appends rows 5 to 7 and 2 removes rows 2 to 4.
void GridModel::setRowCount(int count) {
    const int now = rowCount();
    if (count > now) appendRows(current_, count - now);
    if (count >= 0 && count < now) removeRows(current_, count, now - count);
}

void GridModel::removeRow(int row) {
    if (rowPtr(current_, row)) removeRows(current_, row, 1);
}

// Drops the band and, depth first, every band below it. When the current band is dropped its
// parent becomes current; dropping a band whose grandchild is current moves current_ up one level
// in the recursion and one more here.
void GridModel::dropBand(int band) {
    Band* b = bandPtr(band);
    if (!b) return;
    for (int child : b->children) dropBand(child);
    if (current_ == band) current_ = b->parent;
    bands_[band].reset();
}

// Child bands of removed rows are dropped; those of later rows have owner moved up by count, so
// owner keeps matching the row index. Removing rows 2 and 3 moves a child owned by row 5 to row 3.
void GridModel::removeRows(int band, int first, int count) {
    Band& b = *bandPtr(band);
    const bool wasUniform = b.uniform();
    beginRemoveRows(bandRoot(band), first, first + count - 1);
    const int last = first + count - 1;
    std::vector<int> kept;
    for (int child : b.children) {
        Band& c = *bandPtr(child);
        if (c.owner < first) {
            kept.push_back(child);
        } else if (c.owner > last) {
            c.owner -= count;
            kept.push_back(child);
        } else {
            dropBand(child);
        }
    }
    b.children = std::move(kept);
    // ownHeights is lowered before the rows go, since afterwards their heights can no longer be
    // counted.
    for (int r = first; r <= last; ++r) {
        if (b.rows[r].extra && b.rows[r].extra->height > 0) --b.ownHeights;
    }
    b.rows.erase(b.rows.begin() + first, b.rows.begin() + last + 1);
    // With no rows left nothing points into the record sets, so they are released and the next
    // load starts again at source 0.
    if (b.rows.empty()) b.sources.clear();
    endRemoveRows();
    if (band != 0) emit dataChanged(bandRowIndex(band), bandRowIndex(band));
    // The change may come from rows with own heights or from dropped child bands.
    if (wasUniform != b.uniform()) emit rowUniformityChanged(band);
}

void GridModel::loadRecordset(db::Recordset&& rows, const QStringList& fieldOfColumn) {
    loadRecordset(std::make_shared<const db::Recordset>(std::move(rows)), fieldOfColumn);
}

void GridModel::loadRecordset(std::shared_ptr<const db::Recordset> rows, const QStringList& fieldOfColumn) {
    // A null or empty record set adds no rows and is not kept.
    if (!rows || rows->recordCount() == 0) return;
    Band& b = cur();
    Band::Source source{rows, {}};
    if (fieldOfColumn.isEmpty()) {
        for (int f = 0; f < rows->fieldCount(); ++f) source.fieldOfColumn << f;
    } else {
        for (const QString& field : fieldOfColumn) source.fieldOfColumn << rows->indexOf(field);
    }
    // Caps the count so the row total stays within int: with 10 rows present at most INT_MAX - 10
    // records are added.
    const int count = static_cast<int>(std::min<qsizetype>(rows->recordCount(), INT_MAX - b.rows.size()));
    const int first = static_cast<int>(b.rows.size());
    const int sourceIndex = static_cast<int>(b.sources.size());
    b.sources.push_back(std::move(source));
    beginInsertRows(bandRoot(current_), first, first + count - 1);
    b.rows.resize(first + count);
    // The new rows point at records 0 to count - 1 of the source just appended.
    for (int i = 0; i < count; ++i) {
        b.rows[first + i].source = sourceIndex;
        b.rows[first + i].record = i;
    }
    endInsertRows();
    if (current_ != 0) emit dataChanged(bandRowIndex(current_), bandRowIndex(current_));
}

// Cells -------------------------------------------------------------------------------------------

QVariant GridModel::rawCell(const Band& band, const Row& row, int column) const {
    if (row.extra && row.extra->ownCells) return row.extra->cells.value(column);
    if (row.source < 0) return QVariant();
    const Band::Source& s = band.sources[row.source];
    const int field = s.fieldOfColumn.value(column, -1);
    return field < 0 ? QVariant() : s.rows->at(row.record, field);
}

QVariant GridModel::cellValue(int row, int column) const {
    const Row* r = rowPtr(current_, row);
    if (!r || column < 0) return QVariant();
    const GridColumn* c = cur().column(column);
    // A column past the layout still reads the raw cell, as Text, so values addRow kept beyond the
    // band's columns stay readable.
    return CellValue(rawCell(cur(), *r, column), c ? c->kind : CellKind::Text);
}

// A row read from a record set takes its own copy of its cells when one is written.
void GridModel::detach(Band& band, Row& row) const {
    // The copy is as wide as the larger of the layout and the field map, so no field the row
    // showed is lost; afterwards source is -1 and this row no longer reads the shared record set.
    RowExtra& extra = row.more();
    if (extra.ownCells) return;
    int width = static_cast<int>(band.layout.columns.size());
    if (row.source >= 0) width = std::max(width, static_cast<int>(band.sources[row.source].fieldOfColumn.size()));
    QVariantList cells;
    cells.reserve(width);
    for (int c = 0; c < width; ++c) cells << rawCell(band, row, c);
    extra.cells = cells;
    extra.ownCells = true;
    row.source = -1;
}

bool GridModel::writeCell(int band, int row, int column, const QVariant& value) {
    Band* b = bandPtr(band);
    Row* r = rowPtr(band, row);
    // Only columns inside the layout can be written; rows and bands that do not exist give false.
    if (!r || !b->column(column)) return false;
    detach(*b, *r);
    QVariantList& cells = r->extra->cells;
    while (cells.size() <= column) cells << QVariant();
    cells[column] = value;
    const QModelIndex i = cellIndex(band, row, column);
    emit dataChanged(i, i);
    return true;
}

bool GridModel::setCellValue(int row, int column, const QVariant& value) { return writeCell(current_, row, column, value); }

QColor GridModel::rowColor(int row) const {
    const Row* r = rowPtr(current_, row);
    return r && r->extra ? r->extra->color : QColor();
}

void GridModel::setRowColor(int row, const QColor& color) {
    Row* r = rowPtr(current_, row);
    if (!r) return;
    r->more().color = color;
    // Background and text colour of every cell come from the row colour, so the whole row is
    // refreshed.
    emit dataChanged(cellIndex(current_, row, 0), cellIndex(current_, row, std::max(0, columnCount() - 1)));
}

int GridModel::rowHeight(int row) const {
    const Row* r = rowPtr(current_, row);
    return r && r->extra && r->extra->height > 0 ? r->extra->height : defaultRowHeight_;
}

void GridModel::setRowHeight(int row, int pixels) {
    Row* r = rowPtr(current_, row);
    if (!r) return;
    Band& b = cur();
    const bool wasUniform = b.uniform();
    RowExtra& extra = r->more();
    // Zero or less clears the row's own height. ownHeights moves by +1, -1 or 0: 0 to 30 adds one,
    // 30 to 0 takes one away, 30 to 40 leaves it.
    const int height = pixels > 0 ? pixels : 0;
    b.ownHeights += (height > 0) - (extra.height > 0);
    extra.height = height;
    if (wasUniform != b.uniform()) emit rowUniformityChanged(current_);
    emit dataChanged(cellIndex(current_, row, 0), cellIndex(current_, row, std::max(0, columnCount() - 1)));
    // The row's height changes the size of the band row holding this band in its parent.
    if (current_ != 0) emit dataChanged(bandRowIndex(current_), bandRowIndex(current_));
}

void GridModel::setDefaultRowHeight(int pixels) {
    // Zero or less is ignored, so the default stays positive.
    if (pixels > 0) defaultRowHeight_ = pixels;
}

bool GridModel::hasUniformRows(int band) const {
    const Band* b = bandPtr(band);
    // An unknown band counts as uniform.
    return !b || b->uniform();
}

bool GridModel::hasChildBands(int band) const {
    const Band* b = bandPtr(band);
    return b && !b->children.empty();
}

// Child bands -------------------------------------------------------------------------------------

LayoutLoad GridModel::loadChildBandLayout(int row, const QString& path, const GridLayout& builtIn) {
    // The file is read even when the row does not exist, and the load result is returned in every
    // case.
    LayoutLoad load = ReadLayoutFile(path, builtIn);
    Row* r = rowPtr(current_, row);
    if (!r) return load;
    const int existing = childBand(row);
    if (existing >= 0) {
        // An existing child band is made current only for setLayout, then the band current before
        // is restored.
        const int before = setCurrentBand(existing);
        setLayout(load.layout);
        setCurrentBand(before);
        return load;
    }
    Band& b = cur();
    const bool wasUniform = b.uniform();
    // New bands are numbered by the vector's size, so a dropped slot is never reused.
    const int band = static_cast<int>(bands_.size());
    // The band row is inserted as the single child of the row's column-0 cell, where index and
    // rowCount look for it.
    beginInsertRows(cellIndex(current_, row, 0), 0, 0);
    auto child = std::make_unique<Band>();
    child->parent = current_;
    child->owner = row;
    child->layout = load.layout;
    child->layout.order = child->layout.displayOrder();
    bands_.push_back(std::move(child));
    b.children.push_back(band);
    r->more().child = band;
    endInsertRows();
    // A new child band always ends uniformity, so the signal is sent only when the band was
    // uniform before.
    if (wasUniform) emit rowUniformityChanged(current_);
    return load;
}

int GridModel::childBand(int row) const {
    const Row* r = rowPtr(current_, row);
    // A child number whose band was dropped reads as -1.
    return r && r->extra && hasBand(r->extra->child) ? r->extra->child : -1;
}

// Columns -----------------------------------------------------------------------------------------

void GridModel::changeColumns(int band, int count) {
    Band& b = *bandPtr(band);
    const int now = static_cast<int>(b.layout.columns.size());
    // A negative or unchanged count does nothing.
    if (count == now || count < 0) return;
    const QModelIndex root = bandRoot(band);
    if (count > now) {
        beginInsertColumns(root, now, count - 1);
        // Added columns take GridColumn's defaults; removing cuts from the end while rows keep
        // their own cells, which show again if columns grow back.
        for (int c = now; c < count; ++c) b.layout.columns << GridColumn{};
    } else {
        beginRemoveColumns(root, count, now - 1);
        b.layout.columns.resize(count);
    }
    // The order is rebuilt so it lists each remaining column once.
    b.layout.order = b.layout.displayOrder();
    count > now ? endInsertColumns() : endRemoveColumns();
}

void GridModel::layoutTouched(int band) {
    // Header sections exist only for band 0, since headerData reads bands_[0].
    if (band == 0 && columnCount(QModelIndex()) > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount(QModelIndex()) - 1);
    emit bandLayoutChanged(band);
}

int GridModel::columnCount() const { return static_cast<int>(cur().layout.columns.size()); }

void GridModel::setColumnCount(int count) {
    changeColumns(current_, count);
    layoutTouched(current_);
}

QString GridModel::columnName(int column) const {
    const GridColumn* c = cur().column(column);
    return c ? c->name : QString();
}

QString GridModel::columnTitle(int column) const {
    const GridColumn* c = cur().column(column);
    return !c ? QString() : c->title.isEmpty() ? c->name : c->title;
}

int GridModel::columnWidth(int column) const {
    const GridColumn* c = cur().column(column);
    return c ? c->width : 0;
}

bool GridModel::isColumnHidden(int column) const {
    const GridColumn* c = cur().column(column);
    return c && c->hidden;
}

int GridModel::columnEditMode(int column) const {
    const GridColumn* c = cur().column(column);
    return c ? c->editMode : 0;
}

CellKind GridModel::columnKind(int column) const {
    const GridColumn* c = cur().column(column);
    return c ? c->kind : CellKind::Text;
}

QStringList GridModel::dropDownEntries(int column) const {
    const GridColumn* c = cur().column(column);
    return c ? c->entries : QStringList();
}

// Writes one column field and signals only on a real change; an index outside the layout is
// ignored.
template <typename T>
void GridModel::setColumnField(int column, T GridColumn::*member, const T& value) {
    GridColumn* c = cur().column(column);
    if (!c || c->*member == value) return;
    c->*member = value;
    layoutTouched(current_);
}

void GridModel::setColumnName(int column, const QString& name) { setColumnField(column, &GridColumn::name, name); }
void GridModel::setColumnTitle(int column, const QString& title) { setColumnField(column, &GridColumn::title, title); }
// A negative width is stored as 0.
void GridModel::setColumnWidth(int column, int twips) { setColumnField(column, &GridColumn::width, std::max(0, twips)); }
void GridModel::setColumnHidden(int column, bool hidden) { setColumnField(column, &GridColumn::hidden, hidden); }
void GridModel::setColumnEditMode(int column, int mode) { setColumnField(column, &GridColumn::editMode, mode); }
void GridModel::setColumnFormat(int column, const QString& format) { setColumnField(column, &GridColumn::format, format); }

void GridModel::setColumnKind(int column, CellKind kind) {
    GridColumn* c = cur().column(column);
    if (!c || c->kind == kind) return;
    c->kind = kind;
    layoutTouched(current_);
    // Changing the kind changes how every cell of the column is shown and aligned, so the whole
    // column is refreshed.
    if (rowCount() > 0) emit dataChanged(cellIndex(current_, 0, column), cellIndex(current_, rowCount() - 1, column));
}

void GridModel::addDropDownEntry(int column, const QString& entry) {
    GridColumn* c = cur().column(column);
    // No signal is sent for a new entry.
    if (c && !c->entries.contains(entry)) c->entries << entry;
}

GridLayout GridModel::layoutOf(int band) const {
    const Band* b = bandPtr(band);
    // An unknown band gives an empty layout.
    return b ? b->layout : GridLayout();
}

GridColumn GridModel::columnAt(int band, int column) const {
    const Band* b = bandPtr(band);
    const GridColumn* c = b ? b->column(column) : nullptr;
    return c ? *c : GridColumn{};
}

void GridModel::setLayout(const GridLayout& layout) {
    Band& b = cur();
    // The column count is changed first, so views get the column insert or remove before names,
    // widths and kinds are replaced.
    changeColumns(current_, static_cast<int>(layout.columns.size()));
    b.layout = layout;
    // The stored order is normalised so it lists every column once.
    b.layout.order = layout.displayOrder();
    layoutTouched(current_);
    if (!b.rows.empty() && !b.layout.columns.isEmpty()) {
        emit dataChanged(cellIndex(current_, 0, 0), cellIndex(current_, rowCount() - 1, columnCount() - 1));
    }
}

void GridModel::setColumnOrder(int band, const QVector<int>& order) {
    Band* b = bandPtr(band);
    if (!b) return;
    GridLayout probe = b->layout;
    probe.order = order;
    // The order is normalised on a copy; when the result equals the stored order nothing is stored
    // or signalled.
    if (probe.displayOrder() == b->layout.order) return;
    b->layout.order = probe.displayOrder();
    emit bandLayoutChanged(band);
}

bool GridModel::saveLayout(const QString& path) const { return WriteLayoutFile(path, layout()); }

LayoutLoad GridModel::loadLayout(const QString& path, const GridLayout& builtIn) {
    LayoutLoad load = ReadLayoutFile(path, builtIn);
    // Whatever ReadLayoutFile gives, from the file or built in, is applied to the current band;
    // source and problem go back to the caller.
    setLayout(load.layout);
    return load;
}

// Item model --------------------------------------------------------------------------------------

QModelIndex GridModel::bandRowIndex(int band) const {
    const Band* b = bandPtr(band);
    // The band row of a child band is (0, 0) under its owner row's column-0 cell; band 0 has none.
    if (!b || b->parent < 0) return QModelIndex();
    return createIndex(0, 0, bandRowId(band));
}

QModelIndex GridModel::cellIndex(int band, int row, int column) const {
    return index(row, column, bandRoot(band));
}

// Band rows carry odd ids, cells even ones.
bool GridModel::isBandRow(const QModelIndex& index) { return index.isValid() && (index.internalId() & 1); }

int GridModel::bandOf(const QModelIndex& index) const {
    // Band rows and indexes of another model give -1, so setData refuses them.
    return index.isValid() && index.model() == this && !isBandRow(index) ? bandOfId(index.internalId()) : -1;
}

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0) return QModelIndex();
    // Under the root or a band row, indexes are cells of that band, checked against its rows and
    // its layout columns.
    if (!parent.isValid() || isBandRow(parent)) {
        const int band = parent.isValid() ? bandOfId(parent.internalId()) : 0;
        const Band* b = bandPtr(band);
        if (!b || row >= static_cast<int>(b->rows.size()) || column >= b->layout.columns.size()) return QModelIndex();
        return createIndex(row, column, cellId(band));
    }
    // Under a cell only (0, 0) below column 0 exists, and only when the row owns a live child
    // band; it is that band's band row.
    if (row != 0 || column != 0 || parent.column() != 0) return QModelIndex();
    const Row* r = rowPtr(bandOfId(parent.internalId()), parent.row());
    if (!r || !r->extra || !hasBand(r->extra->child)) return QModelIndex();
    return createIndex(0, 0, bandRowId(r->extra->child));
}

// Cells of band 0 have no parent. A cell of a child band has its band row as parent: id 6 (band 3)
// goes to id 7. A band row's parent is its owner row's column-0 cell in the parent band.
QModelIndex GridModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return QModelIndex();
    const int band = bandOfId(child.internalId());
    const Band* b = bandPtr(band);
    if (!b || b->parent < 0) return QModelIndex();
    if (!isBandRow(child)) return createIndex(0, 0, bandRowId(band));
    return createIndex(b->owner, 0, cellId(b->parent));
}

int GridModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(bands_[0]->rows.size());
    if (isBandRow(parent)) {
        const Band* b = bandPtr(bandOfId(parent.internalId()));
        return b ? static_cast<int>(b->rows.size()) : 0;
    }
    // Only a column-0 cell can hold a band row, and only one.
    if (parent.column() != 0) return 0;
    const Row* r = rowPtr(bandOfId(parent.internalId()), parent.row());
    return r && r->extra && hasBand(r->extra->child) ? 1 : 0;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(bands_[0]->layout.columns.size());
    if (isBandRow(parent)) {
        const Band* b = bandPtr(bandOfId(parent.internalId()));
        return b ? static_cast<int>(b->layout.columns.size()) : 0;
    }
    // A cell owning a band row has one column under it.
    return rowCount(parent) > 0 ? 1 : 0;
}

bool GridModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0 && columnCount(parent) > 0; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    const int band = bandOfId(index.internalId());
    // A band row carries only its band number, through ChildBandRole.
    if (isBandRow(index)) return role == ChildBandRole ? QVariant(band) : QVariant();
    const Band* b = bandPtr(band);
    const Row* r = rowPtr(band, index.row());
    const GridColumn* c = b ? b->column(index.column()) : nullptr;
    if (!r || !c) return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // CheckBox cells show no text; their tick comes through CheckStateRole.
        return c->kind == CellKind::CheckBox ? QVariant() : QVariant(DisplayText(rawCell(*b, *r, index.column()), c->kind, c->format));
    case Qt::EditRole: return CellValue(rawCell(*b, *r, index.column()), c->kind);
    case Qt::CheckStateRole:
        if (c->kind != CellKind::CheckBox) return QVariant();
        return IsTicked(rawCell(*b, *r, index.column())) ? Qt::Checked : Qt::Unchecked;
    // A width of -1 leaves the width to the view.
    case Qt::SizeHintRole: return QSize(-1, r->extra && r->extra->height > 0 ? r->extra->height : defaultRowHeight_);
    case Qt::BackgroundRole: return r->extra && r->extra->color.isValid() ? QVariant(r->extra->color) : QVariant();
    // A row of a colour of its own gets the text that reads on it, whatever the desktop's text colour.
    case Qt::ForegroundRole:
        return r->extra && r->extra->color.isValid() ? QVariant(palette::TextColourOn(r->extra->color)) : QVariant();
    case Qt::TextAlignmentRole:
        // Number cells are right-aligned; the others take the view's default alignment.
        return c->kind == CellKind::Number ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case BandRole: return band;
    case ChildBandRole: return r->extra && hasBand(r->extra->child) ? QVariant(r->extra->child) : QVariant();
    default: return QVariant();
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int band = bandOf(index);
    // Refuses indexes that are not cells of this model and cells whose flags give neither editing
    // nor ticking.
    if (band < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    QVariant stored = value;
    if (role == Qt::CheckStateRole) {
        // The tick keeps the kind of value the program put there: True/False or 1/0.
        const bool ticked = value.toInt() == Qt::Checked;
        const Band& b = *bandPtr(band);
        const QVariant before = rawCell(b, *rowPtr(band, index.row()), index.column());
        // A cell holding false becomes true when ticked; one holding 0 or nothing becomes 1.
        stored = before.typeId() == QMetaType::Bool ? QVariant(ticked) : QVariant(ticked ? 1 : 0);
    } else if (role != Qt::EditRole) {
        return false;
    }
    // The value is stored as given; CellValue converts it by kind only when read.
    if (!writeCell(band, index.row(), index.column(), stored)) return false;
    // Sent only for edits through setData, not for setCellValue.
    emit cellEdited(band, index.row(), index.column());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (isBandRow(index)) return Qt::ItemIsEnabled;
    const Band* b = bandPtr(bandOfId(index.internalId()));
    const GridColumn* c = b ? b->column(index.column()) : nullptr;
    if (!c) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Every mode but read-only gives one edit flag: CheckBox columns become user-checkable, the
    // other kinds editable.
    if (c->editMode != kEditModeReadOnly) f |= c->kind == CellKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal titles always come from band 0, with the name when no title is set.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    const GridColumn* c = bands_[0]->column(section);
    if (!c) return QVariant();
    return c->title.isEmpty() ? c->name : c->title;
}

}  // namespace vantrel::grid
