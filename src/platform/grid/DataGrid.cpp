#include "platform/grid/DataGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/access/AccessibleOverride.h"
#include "platform/db/NumberText.h"
#include "platform/textbox/TextEntry.h"

namespace vantrel::grid {

class BandView;

namespace {

void tellTicked(QObject* view, const QModelIndex& cell);

constexpr int kTwipsPerPixel = 15;
int toPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }
int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// A band's header shows that band's titles; the model's header data holds only band 0's.
class BandHeader : public QHeaderView {
public:
    BandHeader(GridModel* model, int band, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), model_(model), band_(band) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const GridColumn c = model_->columnAt(band_, logicalIndex);
        option->text = c.title.isEmpty() ? c.name : c.title;
    }
    // Measured with the band's own titles, which the model's header data holds only for the top band.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        QStyleOptionHeader option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this)
            .expandedTo(QHeaderView::sectionSizeFromContents(logicalIndex));
    }

private:
    GridModel* model_;
    int band_;
};

// Check boxes drawn in the middle of their cell and ticked by a click anywhere in it; drop-down
// columns marked with an arrow and edited in a list of their entries.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (GridModel::isBandRow(index)) return;  // covered by the band's own view
        const GridColumn c = column(index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        if (c.kind == CellKind::CheckBox) {
            const bool ticked = opt.checkState == Qt::Checked;
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            opt.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            QStyleOptionViewItem box = opt;
            box.rect = checkRect(opt, style);
            box.state = (opt.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange)) |
                        (ticked ? QStyle::State_On : QStyle::State_Off);
            if (c.editMode == kEditModeReadOnly) box.state &= ~QStyle::State_Enabled;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, opt.widget);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        if (!c.entries.isEmpty() && c.editMode != kEditModeReadOnly) {
            QStyleOption arrow;
            arrow.initFrom(opt.widget);
            const int side = std::min(opt.rect.height(), 12);
            arrow.rect = QRect(opt.rect.right() - side - 2, opt.rect.center().y() - side / 2, side, side);
            arrow.palette = opt.palette;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, opt.widget);
        }
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (!(index.flags() & Qt::ItemIsUserCheckable)) return QStyledItemDelegate::editorEvent(event, model, option, index);
        bool toggle = false;
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
            break;
        }
        case QEvent::MouseButtonDblClick: return true;  // the two releases already ticked and unticked
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
            break;
        }
        default: break;
        }
        if (!toggle) return false;
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (!model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) return false;
        tellTicked(parent(), index);
        return true;
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const GridColumn c = column(index);
        if (c.entries.isEmpty() && c.kind == CellKind::Number) {
            // Edited as its full text: Qt's own editor of a double keeps two decimals.
            auto* box = new QLineEdit(parent);
            box->setFrame(false);
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return box;
        }
        if (c.entries.isEmpty()) {
            // A text cell's editor takes a paste as every other one-line box does.
            QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
            textbox::UseTextEntry(editor);
            return editor;
        }
        auto* combo = new QComboBox(parent);
        combo->addItems(c.entries);
        auto* self = const_cast<GridDelegate*>(this);
        connect(combo, &QComboBox::activated, self, [self, combo] {
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible()) combo->showPopup();
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        if (auto* box = numberBox(editor, index)) {
            box->setText(db::NumberText(index.data(Qt::EditRole)));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        if (auto* box = numberBox(editor, index)) {
            // Text that is no number leaves the cell as it was.
            const QString text = box->text().trimmed();
            bool ok = false;
            const qlonglong whole = QLocale::c().toLongLong(text, &ok);
            if (ok) {
                model->setData(index, whole, Qt::EditRole);
                return;
            }
            const double number = QLocale::c().toDouble(text, &ok);
            if (ok && std::isfinite(number)) model->setData(index, number, Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (GridModel::isBandRow(index)) {
            editor->setGeometry(option.rect);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    }

private:
    GridColumn column(const QModelIndex& index) const { return model_->columnAt(model_->bandOf(index), index.column()); }
    QLineEdit* numberBox(QWidget* editor, const QModelIndex& index) const {
        const GridColumn c = column(index);
        return c.entries.isEmpty() && c.kind == CellKind::Number ? qobject_cast<QLineEdit*>(editor) : nullptr;
    }

    static QRect checkRect(const QStyleOptionViewItem& opt, QStyle* style) {
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &opt, opt.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &opt, opt.widget);
        return QRect(opt.rect.center().x() - w / 2, opt.rect.center().y() - h / 2, w, h);
    }

    GridModel* model_;
};

}  // namespace

// A cell with a check box, as Qt's own cell for it except that its action is called "toggle":
// Orca speaks a cell's tick, and a change of it, only for an action of that name, and Qt calls
// it "Toggle". Qt may drop its cell at any change of the rows: this one then answers as gone.
class TickCell : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TickCell(QAccessibleInterface* cell) : cellId_(QAccessible::uniqueId(cell)) {}
    QAccessibleInterface* cell() const { return QAccessible::accessibleInterface(cellId_); }

    bool isValid() const override { return cell() && cell()->isValid(); }
    QObject* object() const override { return cell() ? cell()->object() : nullptr; }
    QWindow* window() const override { return cell() ? cell()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        return cell() ? cell()->relations(match) : QList<QPair<QAccessibleInterface*, QAccessible::Relation>>{};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return cell() ? cell()->parent() : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override { return cell() ? cell()->text(t) : QString(); }
    void setText(QAccessible::Text t, const QString& text) override {
        if (cell()) cell()->setText(t, text);
    }
    QRect rect() const override { return cell() ? cell()->rect() : QRect(); }
    QAccessible::Role role() const override { return cell() ? cell()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (cell()) s = cell()->state();
        else s.invalid = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return cell() ? cell()->interface_cast(type) : nullptr;
    }

    QStringList actionNames() const override {
        QStringList names = cell() && cell()->actionInterface() ? cell()->actionInterface()->actionNames() : QStringList{};
        for (QString& name : names) {
            if (name == toggleAction()) name = kToggle;
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (cell() && cell()->actionInterface()) cell()->actionInterface()->doAction(name == kToggle ? toggleAction() : name);
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        return cell() && cell()->actionInterface() ? cell()->actionInterface()->keyBindingsForAction(name == kToggle ? toggleAction() : name)
                                                   : QStringList{};
    }

private:
    static inline const QString kToggle = QStringLiteral("toggle");
    QAccessible::Id cellId_;
};

class BandCell;
class BandColumnHeader;

// A band's view as assistive technology reads it: Qt's item views give their cells as children
// but leave out widgets set in cells, so the child bands' views follow the cells here. The grid's
// view is called by the grid's name; a child band's by the row that holds it. A cell of the top
// band with a check box is given as a TickCell over Qt's.
//
// Qt's accessible tree counts every band's columns and titles as the top band's (its model's at
// the top), so a child band's cells and column headers are made here (BandCell, BandColumnHeader),
// its columns in the order shown. Its rows are numbered after the grid's rows above it, so that no
// two rows of a grid share a number: Orca reads a row whole only when its number differs from the
// last cell's, whichever band that was in. The rows above a child band answer as its first row, so
// that every row its table counts has cells.
class BandAccessible : public access::Override, public QAccessibleTableInterface {
public:
    using Override::Override;
    ~BandAccessible() override;
    QAccessibleInterface* focusChild() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The table of a child band.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (QAccessibleTableInterface* qt = base()->tableInterface()) qt->modelChange(event);
    }

    // The rows Qt's own table counts for the view: those shown, band rows included.
    int shownRowCount() const;
    // The cell assistive technology has for a cell index of this band, and a child band's header
    // for a column.
    QAccessibleInterface* cellFor(const QModelIndex& index) const;
    QAccessibleInterface* headerFor(int logical) const;
    // The accessible view of a band's view.
    static BandAccessible* of(const BandView* view);

private:
    BandView* view() const;
    bool ownCells() const;
    QAccessibleInterface* tickCellFor(QAccessibleInterface* cell) const;

    // The TickCell for each row and column shown, by id.
    mutable QHash<std::pair<int, int>, QAccessible::Id> tickCells_;
    // A child band's cells, by their index's (id, row, column), and its column headers.
    mutable QHash<std::pair<quintptr, std::pair<int, int>>, QAccessible::Id> cells_;
    mutable QHash<int, QAccessible::Id> headers_;
};

// The view of one band. A row that owns a child band is followed by its band row, which holds the
// child band's own view, so each band shows its own columns under its own header.
class BandView : public QTreeView {
    Q_OBJECT
public:
    BandView(DataGrid* grid, int band, QWidget* parent = nullptr)
        : QTreeView(parent), grid_(grid), model_(grid->model()), band_(band) {
        access::InstallOverride(staticMetaObject.className(), [](QAccessibleInterface* base) { return new BandAccessible(base); });
        setHeader(new BandHeader(model_, band, this));
        setModel(model_);
        setRootIndex(model_->bandRoot(band));
        setItemDelegate(new GridDelegate(model_, this));  // one a view: editors report to their own view
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        // Rows are selected whole, but a cell is current (and framed), so the arrows reach each cell.
        setAllColumnsShowFocus(false);
        // A double click is the grid's own event, not an edit or an expand.
        setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        setExpandsOnDoubleClick(false);
        header()->setSectionsClickable(true);
        header()->setSectionsMovable(true);
        header()->setStretchLastSection(false);
        header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (band != 0) {
            setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setObjectName(QStringLiteral("band%1").arg(band));
        }

        connect(header(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            if (applying_ || isStretched(column)) return;
            const int before = model_->setCurrentBand(band_);
            model_->setColumnWidth(column, toTwips(size));
            model_->setCurrentBand(before);
        });
        connect(header(), &QHeaderView::sectionMoved, this, [this] {
            if (applying_) return;
            QVector<int> order;
            for (int v = 0; v < header()->count(); ++v) order << header()->logicalIndex(v);
            model_->setColumnOrder(band_, order);
        });
        connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
            model_->setCurrentBand(band_);
            emit grid_->headerClick(column);
        });
        connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { grid_->cellEvent(i, false); });
        connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) { grid_->cellEvent(i, true); });
        connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
            if (model_->bandOf(current) != band_) return;
            model_->setCurrentBand(band_);
            emit grid_->rowChange(current.row());
        });
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            model_->setCurrentBand(band_);
            emit grid_->rowSelect(currentIndex().isValid() ? currentIndex().row() : -1);
        });
        connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
            if (GridModel::isBandRow(i)) {
                collapse(i);  // a band row shows its rows in its own view
                return;
            }
            const QVariant child = i.data(GridModel::ChildBandRole);
            if (child.isValid()) showNested(child.toInt());
            bandShapeChanged();
        });
        connect(this, &QTreeView::collapsed, this, [this] { bandShapeChanged(); });
        connect(model_, &GridModel::bandLayoutChanged, this, [this](int b) {
            if (b == band_) applyLayout();
        });
        connect(model_, &GridModel::rowUniformityChanged, this, [this](int b) {
            if (b == band_) applyRowShape();
        });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] {
            applyLayout();
            applyRowShape();
        });
        applyLayout();
        applyRowShape();
    }

    int band() const { return band_; }
    DataGrid* grid() const { return grid_; }

    // The first column's index of each row shown, top to bottom, band rows included.
    QModelIndexList shownRows() const {
        QModelIndexList rows;
        for (QModelIndex i = model_->index(0, 0, rootIndex()); i.isValid(); i = indexBelow(i)) rows << i;
        return rows;
    }
    // Where a row stands among those shown.
    int shownRowOf(const QModelIndex& index) const {
        int row = 0;
        for (QModelIndex above = indexAbove(index.siblingAtColumn(0)); above.isValid(); above = indexAbove(above)) ++row;
        return row;
    }
    int bandColumnCount() const { return model_->columnCount(rootIndex()); }
    QString columnTitle(int column) const {
        const GridColumn c = model_->columnAt(band_, column);
        return c.title.isEmpty() ? c.name : c.title;
    }
    // While Qt tells assistive technology of a cell by its own numbering, and the cell it tells of
    // as current.
    bool tellingByQt() const { return tellingByQt_; }
    QModelIndex toldByQt() const { return toldByQt_; }

    // What Space does on a tick.
    void toggle(const QModelIndex& tick) {
        if (!(tick.flags() & Qt::ItemIsUserCheckable)) return;
        const bool ticked = tick.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model_->setData(tick, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        tellTicked(tick);
        grid_->cellEvent(tick, false);
    }

    // The views of the child bands this view holds, top to bottom, as far as they show.
    QList<BandView*> nestedViews() const {
        QList<BandView*> views;
        for (QObject* o : viewport()->children()) {
            auto* view = qobject_cast<BandView*>(o);
            if (view && !view->isHidden()) views << view;
        }
        std::sort(views.begin(), views.end(), [](const BandView* a, const BandView* b) { return a->y() < b->y(); });
        return views;
    }
    // The view of the band above, for a child band's view.
    BandView* outerView() const { return band_ == 0 ? nullptr : grid_->viewFor(model_->parentBand(band_)); }
    // What the row holding this child band shows in its first column.
    QString ownerText() const {
        const BandView* outer = outerView();
        if (!outer) return QString();
        const QModelIndex owner = model_->bandRowIndex(band_).parent();
        for (int visual = 0; visual < outer->header()->count(); ++visual) {
            const int column = outer->header()->logicalIndex(visual);
            if (!outer->header()->isSectionHidden(column)) return owner.siblingAtColumn(column).data().toString();
        }
        return QString();
    }

    void showNested(int child) {
        if (grid_->viewFor(child)) return;
        const QModelIndex bandRow = model_->bandRowIndex(child);
        auto* view = new BandView(grid_, child);
        grid_->registerView(child, view);
        setFirstColumnSpanned(0, bandRow.parent(), true);
        setIndexWidget(bandRow, view);
    }

    // A child band's view is as high as its rows, so only the grid's outer view scrolls up and down.
    QSize sizeHint() const override {
        if (band_ == 0) return QTreeView::sizeHint();
        int height = 2 * frameWidth() + header()->sizeHint().height();
        const QModelIndex root = rootIndex();
        const int rows = model_->rowCount(root);
        for (int r = 0; r < rows; ++r) {
            const QModelIndex i = model_->index(r, 0, root);
            height += i.data(Qt::SizeHintRole).toSize().height();
            const QVariant child = i.data(GridModel::ChildBandRole);
            if (child.isValid() && isExpanded(i)) {
                if (QTreeView* nested = grid_->bandView(child.toInt())) height += nested->sizeHint().height();
            }
        }
        const int indent = rootIsDecorated() ? indentation() : 0;
        if (header()->length() + indent > viewport()->width()) height += horizontalScrollBar()->sizeHint().height();
        return QSize(header()->length() + indent + 2 * frameWidth(), height);
    }

    // Lets the view of the band above give this band row its new height.
    void relayout() { scheduleDelayedItemsLayout(); }

    // Tells assistive technology that a cell's tick changed: the cell is made current first, so a
    // screen reader speaks the change on the cell it has in focus.
    void tellTicked(const QModelIndex& cell) {
        if (!cell.isValid()) return;
        if (currentIndex() != cell) selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        tellOfCell(event, cell);
    }

protected:
    // Qt tells of the view's focus, not of its current cell, so a screen reader arriving in the
    // grid speaks the grid's name alone: the current cell, and so its row, is told once the
    // view's own focus has been.
    void focusInEvent(QFocusEvent* event) override {
        QTreeView::focusInEvent(event);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!hasFocus() || !currentIndex().isValid()) return;
                QAccessibleEvent focus(this, QAccessible::Focus);
                tellOfCell(focus, currentIndex());
            },
            Qt::QueuedConnection);
    }

    // The keyboard does what a click does: Space ticks the row's check box (the tick of the
    // current cell, else the row's first tick), and Enter, or Space on a row without a tick, is a
    // click on its current cell.
    void keyPressEvent(QKeyEvent* event) override {
        const QModelIndex current = currentIndex();
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (state() == EditingState || !plain || !current.isValid() || GridModel::isBandRow(current)) {
            QTreeView::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Select:
            if (const QModelIndex tick = tickOf(current); tick.isValid()) {
                toggle(tick);
                event->accept();
                return;
            }
            grid_->cellEvent(current, false);
            break;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            grid_->cellEvent(current, false);
            break;
        default: break;
        }
        QTreeView::keyPressEvent(event);
    }

    // Right and Left move the current cell along its row, so a screen reader speaks each cell with
    // its column; a row with a child band still opens with Right and closes with Left.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        const QModelIndex current = currentIndex();
        if ((action != MoveRight && action != MoveLeft) || !current.isValid() || GridModel::isBandRow(current)) {
            return QTreeView::moveCursor(action, modifiers);
        }
        const QModelIndex first = current.siblingAtColumn(0);
        const bool opens = action == MoveRight && !isExpanded(first) && model_->hasChildren(first);
        const bool closes = action == MoveLeft && isExpanded(first);
        if (opens || closes) return QTreeView::moveCursor(action, modifiers);
        const int step = action == MoveRight ? 1 : -1;
        for (int v = header()->visualIndex(current.column()) + step; v >= 0 && v < header()->count(); v += step) {
            const int column = header()->logicalIndex(v);
            if (!header()->isSectionHidden(column)) return current.siblingAtColumn(column);
        }
        return QTreeView::moveCursor(action, modifiers);  // at the row's end: scroll as before
    }

    // Qt tells of the current cell, and of selections, by its own numbering of the cells, which
    // counts the top band's columns: a child band's accessible view reads it while Qt tells.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        const QScopedValueRollback telling(tellingByQt_, true);
        const QScopedValueRollback told(toldByQt_, QPersistentModelIndex(current));
        QTreeView::currentChanged(current, previous);
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
        const QScopedValueRollback telling(tellingByQt_, true);
        QTreeView::selectionChanged(selected, deselected);
    }

    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
        if (!GridModel::isBandRow(index)) QTreeView::drawBranches(painter, rect, index);
    }

    void rowsInserted(const QModelIndex& parent, int start, int end) override {
        QTreeView::rowsInserted(parent, start, end);
        if (model_->bandOf(parent) == band_) setFirstColumnSpanned(0, parent, true);
    }

    void resizeEvent(QResizeEvent* event) override {
        QTreeView::resizeEvent(event);
        if (band_ != 0) bandShapeChanged();
    }

private:
    // Sends an event of this view as of the accessible child that is the cell: the interface a
    // screen reader has for the cell, the one its focus went to.
    void tellOfCell(QAccessibleEvent& event, const QModelIndex& cell) {
        if (!QAccessible::isActive()) return;
        BandAccessible* view = BandAccessible::of(this);
        QAccessibleInterface* item = view ? view->cellFor(cell) : nullptr;
        if (!item) return;
        event.setChild(view->indexOfChild(item));
        QAccessible::updateAccessibility(&event);
    }

    // The check box a key ticks on the row of a cell: the cell's own, or the row's first one.
    QModelIndex tickOf(const QModelIndex& cell) const {
        if (cell.flags() & Qt::ItemIsUserCheckable) return cell;
        for (int c = 0; c < model_->columnCount(cell.parent()); ++c) {
            const QModelIndex i = cell.siblingAtColumn(c);
            if (i.flags() & Qt::ItemIsUserCheckable) return i;
        }
        return QModelIndex();
    }

    bool isStretched(int column) const {
        if (!header()->stretchLastSection()) return false;
        for (int v = header()->count() - 1; v >= 0; --v) {
            const int logical = header()->logicalIndex(v);
            if (!header()->isSectionHidden(logical)) return logical == column;
        }
        return false;
    }

    void applyLayout() {
        applying_ = true;
        const GridLayout layout = model_->layoutOf(band_);
        const QVector<int> order = layout.displayOrder();
        for (int v = 0; v < order.size() && order.size() == header()->count(); ++v) {
            const int from = header()->visualIndex(order[v]);
            if (from != v) header()->moveSection(from, v);
        }
        for (int c = 0; c < layout.columns.size() && c < header()->count(); ++c) {
            header()->setSectionHidden(c, layout.columns[c].hidden);
            if (!layout.columns[c].hidden) header()->resizeSection(c, toPixels(layout.columns[c].width));
        }
        applying_ = false;
        if (band_ != 0) bandShapeChanged();
    }

    void applyRowShape() {
        const bool children = model_->hasChildBands(band_);
        setUniformRowHeights(model_->hasUniformRows(band_));
        setRootIsDecorated(children);
        applying_ = true;
        header()->setStretchLastSection(children && band_ == 0);
        applying_ = false;
    }

    // This band's height or width changed: the view above lays its band row out again.
    void bandShapeChanged() {
        if (band_ == 0) return;
        if (BandView* above = grid_->viewFor(model_->parentBand(band_))) above->relayout();
    }

    DataGrid* grid_;
    GridModel* model_;
    int band_;
    bool applying_ = false;
    bool tellingByQt_ = false;
    QPersistentModelIndex toldByQt_;
};

namespace {
void tellTicked(QObject* view, const QModelIndex& cell) {
    if (auto* band = qobject_cast<BandView*>(view)) band->tellTicked(cell);
}
}  // namespace

namespace {

// A band's rows and, after them, those of the child bands it shows.
int readingRows(const BandView* view) {
    BandAccessible* face = BandAccessible::of(view);
    int rows = face ? face->shownRowCount() : 0;
    for (const BandView* nested : view->nestedViews()) rows += readingRows(nested);
    return rows;
}

// The number a band's first row has among the grid's rows as assistive technology reads them: the
// grid's own rows come first, then each child band's, after the rows of the band above it and
// those of the bands before it there.
int firstReadingRow(const BandView* view) {
    const BandView* outer = view ? view->outerView() : nullptr;
    if (!outer) return 0;
    BandAccessible* above = BandAccessible::of(outer);
    int row = firstReadingRow(outer) + (above ? above->shownRowCount() : 0);
    for (const BandView* before : outer->nestedViews()) {
        if (before == view) break;
        row += readingRows(before);
    }
    return row;
}

QRect onScreen(const QWidget* widget, const QRect& rect) {
    return rect.isEmpty() ? QRect() : QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
}

}  // namespace

// What a child band's own header and cell have in common: no object or children of their own, a
// place in their view, which they answer as gone without.
class BandLeaf : public QAccessibleInterface {
public:
    explicit BandLeaf(BandView* view) : view_(view) {}
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<BandView> view_;
};

// A column header of a child band: its own title, where its view shows it.
class BandColumnHeader : public BandLeaf {
public:
    BandColumnHeader(BandView* view, int column) : BandLeaf(view), column_(column) {}
    int column() const { return column_; }

    bool isValid() const override { return view_ && column_ < view_->bandColumnCount(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? view_->columnTitle(column_) : QString();
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QHeaderView* header = view_->header();
        return onScreen(header->viewport(), QRect(header->sectionViewportPosition(column_), 0, header->sectionSize(column_), header->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) s.invalid = true;
        else if (view_->header()->isSectionHidden(column_)) s.invisible = true;
        return s;
    }

private:
    int column_;
};

// A cell of a child band, from its index: its text, place and tick as its view shows them. A cell
// whose row goes answers as gone.
class BandCell : public BandLeaf, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    BandCell(BandView* view, const QModelIndex& index) : BandLeaf(view), index_(index) {}
    const QPersistentModelIndex& index() const { return index_; }

    bool isValid() const override { return view_ && index_.isValid(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? index_.data(Qt::DisplayRole).toString() : QString();
    }
    QRect rect() const override {
        if (!isValid()) return QRect();
        return onScreen(view_->viewport(), view_->visualRect(index_).intersected(view_->viewport()->rect()));
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const Qt::ItemFlags flags = index_.flags();
        s.focusable = true;
        s.selectable = (flags & Qt::ItemIsSelectable) != 0;
        s.selected = view_->selectionModel()->isSelected(index_);
        s.focused = view_->currentIndex() == index_;
        s.editable = (flags & Qt::ItemIsEditable) != 0;
        if (flags & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            s.checked = index_.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        if (view_->header()->isSectionHidden(index_.column())) s.invisible = true;
        else if (!view_->viewport()->rect().intersects(view_->visualRect(index_))) s.offscreen = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface && state().checkable) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // Orca speaks a tick, and a change of it, only for an action of this name.
    QStringList actionNames() const override { return {kToggle}; }
    void doAction(const QString& name) override {
        if (name == kToggle && isValid()) view_->toggle(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    bool isSelected() const override { return isValid() && view_->selectionModel()->isSelected(index_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return isValid() ? view_->header()->visualIndex(index_.column()) : -1; }
    int rowIndex() const override { return isValid() ? firstReadingRow(view_) + view_->shownRowOf(index_) : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    static inline const QString kToggle = QStringLiteral("toggle");
    QPersistentModelIndex index_;
};

QList<QAccessibleInterface*> BandCell::columnHeaderCells() const {
    BandAccessible* face = isValid() ? BandAccessible::of(view_) : nullptr;
    QAccessibleInterface* header = face ? face->headerFor(index_.column()) : nullptr;
    return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

BandAccessible::~BandAccessible() {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    for (const QAccessible::Id id : std::as_const(headers_)) QAccessible::deleteAccessibleInterface(id);
}

BandView* BandAccessible::view() const { return qobject_cast<BandView*>(object()); }

BandAccessible* BandAccessible::of(const BandView* view) {
    return dynamic_cast<BandAccessible*>(QAccessible::queryAccessibleInterface(const_cast<BandView*>(view)));
}

bool BandAccessible::ownCells() const {
    const BandView* v = view();
    return v && v->band() != 0;
}

int BandAccessible::shownRowCount() const {
    if (ownCells()) return int(view()->shownRows().size());
    QAccessibleTableInterface* qt = base()->tableInterface();
    return qt ? qt->rowCount() : 0;
}

int BandAccessible::childCount() const {
    const BandView* v = view();
    const int nested = v ? int(v->nestedViews().size()) : 0;
    if (!ownCells()) return Override::childCount() + nested;
    const int columns = v->bandColumnCount();
    return columns + int(v->shownRows().size()) * columns + nested;
}

QAccessibleInterface* BandAccessible::headerFor(int logical) const {
    if (const auto known = headers_.constFind(logical); known != headers_.constEnd()) {
        if (QAccessibleInterface* header = QAccessible::accessibleInterface(*known)) return header;
    }
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new BandColumnHeader(view(), logical));
    headers_.insert(logical, id);
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* BandAccessible::cellFor(const QModelIndex& index) const {
    BandView* v = view();
    if (!index.isValid() || !v) return nullptr;
    if (!ownCells()) {
        QAccessibleTableInterface* qt = base()->tableInterface();
        return qt ? tickCellFor(qt->cellAt(v->shownRowOf(index), index.column())) : nullptr;
    }
    const std::pair<quintptr, std::pair<int, int>> at{index.internalId(), {index.row(), index.column()}};
    if (const auto known = cells_.constFind(at); known != cells_.constEnd()) {
        auto* cell = static_cast<BandCell*>(QAccessible::accessibleInterface(*known));
        if (cell && cell->index() == index) return cell;
        QAccessible::deleteAccessibleInterface(*known);
        cells_.erase(known);
    }
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new BandCell(v, index));
    cells_.insert(at, id);
    return QAccessible::accessibleInterface(id);
}

QAccessibleInterface* BandAccessible::tickCellFor(QAccessibleInterface* cell) const {
    QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
    if (!place || !cell->state().checkable) return cell;
    const std::pair<int, int> at{place->rowIndex(), place->columnIndex()};
    if (const auto known = tickCells_.constFind(at); known != tickCells_.constEnd()) {
        auto* tick = static_cast<TickCell*>(QAccessible::accessibleInterface(*known));
        QAccessibleInterface* held = tick ? tick->cell() : nullptr;
        if (held && held->isValid() && held->tableCellInterface()->rowIndex() == at.first &&
            held->tableCellInterface()->columnIndex() == at.second) {
            // Qt makes its cell anew at each call: the new one is no one's but this call's.
            if (held != cell) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
            return tick;
        }
        if (tick) QAccessible::deleteAccessibleInterface(*known);
        if (held && held != cell) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(held));
    }
    auto* tick = new TickCell(cell);
    tickCells_.insert(at, QAccessible::registerAccessibleInterface(tick));
    return tick;
}

QAccessibleInterface* BandAccessible::focusChild() const {
    if (!ownCells()) return tickCellFor(Override::focusChild());
    return cellFor(view()->currentIndex());
}

QAccessibleInterface* BandAccessible::child(int index) const {
    const QList<BandView*> nested = view() ? view()->nestedViews() : QList<BandView*>{};
    if (!ownCells()) {
        const int cells = Override::childCount();
        if (index < cells) return tickCellFor(Override::child(index));
        return index - cells < nested.size() ? QAccessible::queryAccessibleInterface(nested.at(index - cells)) : nullptr;
    }
    BandView* v = view();
    if (index < 0) return nullptr;
    const QModelIndexList rows = v->shownRows();
    if (v->tellingByQt()) {
        // Qt's own number: its header's cells, then each row shown as wide as the top band.
        if (v->toldByQt().isValid()) return cellFor(v->toldByQt());
        const int width = v->model()->columnCount(QModelIndex());
        const int row = width > 0 ? index / width - (v->header()->isHidden() ? 0 : 1) : -1;
        return row >= 0 && row < rows.size() ? cellFor(rows.at(row).siblingAtColumn(index % width)) : nullptr;
    }
    const int columns = v->bandColumnCount();
    if (index < columns) return headerFor(v->header()->logicalIndex(index));
    const int cell = index - columns;
    if (columns > 0 && cell / columns < rows.size()) {
        return cellAt(firstReadingRow(v) + cell / columns, cell % columns);
    }
    const int after = cell - int(rows.size()) * columns;
    return after < nested.size() ? QAccessible::queryAccessibleInterface(nested.at(after)) : nullptr;
}

int BandAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (const auto* nested = child ? qobject_cast<BandView*>(child->object()) : nullptr; nested && view()) {
        const int at = int(view()->nestedViews().indexOf(nested));
        if (at < 0) return -1;
        return (ownCells() ? childCount() - int(view()->nestedViews().size()) : Override::childCount()) + at;
    }
    if (!ownCells()) {
        for (const QAccessible::Id id : tickCells_) {
            if (child && QAccessible::accessibleInterface(id) == child) return Override::indexOfChild(static_cast<const TickCell*>(child)->cell());
        }
        return Override::indexOfChild(child);
    }
    const BandView* v = view();
    const int columns = v->bandColumnCount();
    for (const QAccessible::Id id : headers_) {
        if (child && QAccessible::accessibleInterface(id) == child) {
            return v->header()->visualIndex(static_cast<const BandColumnHeader*>(child)->column());
        }
    }
    for (const QAccessible::Id id : cells_) {
        if (child && QAccessible::accessibleInterface(id) == child) {
            const auto* cell = static_cast<const BandCell*>(child);
            if (!cell->isValid()) return -1;
            return columns + v->shownRowOf(cell->index()) * columns + v->header()->visualIndex(cell->index().column());
        }
    }
    return -1;
}

QAccessibleInterface* BandAccessible::childAt(int x, int y) const {
    const BandView* v = view();
    if (!v) return Override::childAt(x, y);
    for (BandView* nested : v->nestedViews()) {
        if (QRect(nested->mapToGlobal(QPoint(0, 0)), nested->size()).contains(x, y)) {
            return QAccessible::queryAccessibleInterface(nested);
        }
    }
    if (!ownCells()) return tickCellFor(Override::childAt(x, y));
    const QHeaderView* header = v->header();
    if (const QPoint at = header->viewport()->mapFromGlobal(QPoint(x, y)); header->viewport()->rect().contains(at)) {
        const int column = header->logicalIndexAt(at.x());
        return column >= 0 ? headerFor(column) : nullptr;
    }
    return cellFor(v->indexAt(v->viewport()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface* BandAccessible::parent() const {
    // A child band's view stands in a viewport of the view above, which item views do not show.
    if (const BandView* v = view(); v && v->outerView()) return QAccessible::queryAccessibleInterface(v->outerView());
    return Override::parent();
}

QString BandAccessible::text(QAccessible::Text t) const {
    const BandView* v = view();
    if (t != QAccessible::Name || !v || !v->accessibleName().isEmpty()) return Override::text(t);
    if (v->band() != 0) return v->ownerText();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(v->grid());
    return grid ? grid->text(QAccessible::Name) : QString();
}

void* BandAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface && ownCells()) return static_cast<QAccessibleTableInterface*>(this);
    return Override::interface_cast(type);
}

int BandAccessible::columnCount() const { return ownCells() ? view()->bandColumnCount() : 0; }

int BandAccessible::rowCount() const {
    if (!ownCells()) return 0;
    const int rows = int(view()->shownRows().size());
    return rows > 0 ? firstReadingRow(view()) + rows : 0;
}

// A row above the band's first answers as its first.
QAccessibleInterface* BandAccessible::cellAt(int row, int column) const {
    BandView* v = view();
    if (!ownCells() || column < 0 || column >= v->bandColumnCount()) return nullptr;
    const int logical = v->header()->logicalIndex(column);
    const QModelIndexList rows = v->shownRows();
    const int shown = qMax(0, row - firstReadingRow(v));
    if (row < 0 || shown >= rows.size()) return nullptr;
    const QModelIndex cell = rows.at(shown).siblingAtColumn(logical);
    return cellFor(cell.isValid() ? cell : rows.at(shown));  // a band row has one cell
}

QList<QAccessibleInterface*> BandAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    if (!ownCells()) return cells;
    for (const QModelIndex& index : view()->selectionModel()->selectedIndexes()) {
        if (QAccessibleInterface* cell = cellFor(index)) cells << cell;
    }
    return cells;
}

QList<int> BandAccessible::selectedRows() const {
    QList<int> rows;
    if (!ownCells()) return rows;
    const int first = firstReadingRow(view());
    for (const QModelIndex& index : view()->selectionModel()->selectedRows()) rows << first + view()->shownRowOf(index);
    return rows;
}

QString BandAccessible::columnDescription(int column) const {
    if (!ownCells() || column < 0 || column >= view()->bandColumnCount()) return QString();
    return view()->columnTitle(view()->header()->logicalIndex(column));
}

DataGrid::DataGrid(QWidget* parent) : QWidget(parent), model_(new GridModel(this)) {
    model_->setDefaultRowHeight(fontMetrics().height() + 6);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    top_ = new BandView(this, 0, this);
    box->addWidget(top_);
    registerView(0, top_);
    setFocusProxy(top_);
    // Band numbers start again after emptying: the views of the old bands must not stand for new ones.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        views_.clear();
        registerView(0, top_);
    });
    connect(model_, &GridModel::rowAdded, this, &DataGrid::rowAdded);
    connect(model_, &GridModel::cellEdited, this, [this](int band, int row, int column) {
        model_->setCurrentBand(band);
        emit cellChange(row, column);
    });
}

DataGrid::~DataGrid() {
    // An editor still open commits as the views go, after this: nothing is told from a grid half gone.
    disconnect(model_, nullptr, this, nullptr);
}

void DataGrid::registerView(int band, BandView* view) { views_.insert(band, view); }

BandView* DataGrid::viewFor(int band) const {
    if (band == 0) return top_;
    if (!model_->hasBand(band)) return nullptr;
    return views_.value(band).data();
}

QTreeView* DataGrid::bandView(int band) const { return viewFor(band); }

BandView* DataGrid::showBand(int band) {
    if (BandView* view = viewFor(band)) return view;
    if (!model_->hasBand(band)) return nullptr;
    const int above = model_->parentBand(band);
    BandView* parentView = showBand(above);
    if (!parentView) return nullptr;
    parentView->expand(model_->cellIndex(above, model_->ownerRow(band), 0));
    return viewFor(band);
}

void DataGrid::cellEvent(const QModelIndex& index, bool doubleClick) {
    const int band = model_->bandOf(index);
    if (band < 0) return;
    model_->setCurrentBand(band);
    if (doubleClick) {
        emit cellDblClick(index.row(), index.column());
    } else {
        emit cellClick(index.row(), index.column());
    }
}

void DataGrid::setRedraw(bool on) {
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on) top_->viewport()->update();
}

int DataGrid::nextSelectedRow(int after) const {
    const int band = model_->currentBand();
    BandView* view = viewFor(band);
    if (!view) return -1;
    const QModelIndex root = model_->bandRoot(band);
    int next = -1;
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        if (range.parent() != root || range.bottom() <= after) continue;
        const int candidate = std::max(range.top(), after + 1);
        if (next < 0 || candidate < next) next = candidate;
    }
    return next;
}

void DataGrid::setRowSelected(int row, bool selected) {
    const int band = model_->currentBand();
    BandView* view = showBand(band);
    const QModelIndex index = model_->cellIndex(band, row, 0);
    if (!view || !index.isValid()) return;
    view->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                              QItemSelectionModel::Rows);
}

void DataGrid::expandRow(int row) {
    const int band = model_->currentBand();
    const QModelIndex index = model_->cellIndex(band, row, 0);
    if (BandView* view = index.isValid() ? showBand(band) : nullptr) view->expand(index);
}

void DataGrid::collapseRow(int row) {
    const int band = model_->currentBand();
    const QModelIndex index = model_->cellIndex(band, row, 0);
    if (BandView* view = index.isValid() ? viewFor(band) : nullptr) view->collapse(index);
}

bool DataGrid::isRowExpanded(int row) const {
    const int band = model_->currentBand();
    const QModelIndex index = model_->cellIndex(band, row, 0);
    BandView* view = viewFor(band);
    return view && index.isValid() && model_->childBand(row) >= 0 && view->isExpanded(index);
}

void DataGrid::expandAllRows() {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->childBand(row) >= 0) expandRow(row);
    }
}

void DataGrid::collapseAllRows() {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->childBand(row) >= 0) collapseRow(row);
    }
}

}  // namespace vantrel::grid

#include "DataGrid.moc"
