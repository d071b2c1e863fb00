#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/grid/DataGrid.h"

using namespace vantrel::grid;

namespace {

QString fixture(const QString& name) { return QStringLiteral(VANTREL_FIXTURES_DIR "/grid/") + name; }

GridLayout columns(const QStringList& names, int width = 1200) {
    GridLayout layout;
    for (const QString& name : names) {
        GridColumn c;
        c.name = name;
        c.width = width;
        layout.columns << c;
    }
    return layout;
}

// A top band of benefits whose rows each own a band of answers, as the Response tab builds it.
struct BandedGrid {
    DataGrid grid;
    QVector<int> bands;
    BandedGrid() {
        GridModel* m = grid.model();
        m->setLayout(columns({"ApplicationID", "FirstName", "Surname", "Name", "ReinsuranceAmt"}));
        for (int i = 0; i < 3; ++i) {
            const int row = m->addRow({"A-1", "Ann", QStringLiteral("Surname %1").arg(i), "Life", 100000 * (i + 1)});
            m->loadChildBandLayout(row, fixture("child-band.dte"), {});
            bands << m->childBand(row);
            const int top = m->setCurrentBand(bands.last());
            m->addDropDownEntry(3, "TD");
            m->addDropDownEntry(3, "PD");
            for (int j = 0; j <= i; ++j) m->addRow({QStringLiteral("Re %1").arg(j), "Accepted", 5000, "TD", 900 + j});
            m->setCurrentBand(top);
        }
        grid.resize(900, 600);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }
};

// The cell a screen reader takes as the grid's focus, as "header: text", with its tick when it has one.
QString focusedCell(QTreeView* view) {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* cell = grid ? grid->focusChild() : nullptr;
    if (!cell || !cell->tableCellInterface()) return QStringLiteral("no cell");
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    QString spoken = (headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name)) + QStringLiteral(": ") +
                     cell->text(QAccessible::Name);
    if (cell->state().checkable) spoken += cell->state().checked ? QStringLiteral("[ticked]") : QStringLiteral("[not ticked]");
    // Qt makes a header cell anew at each call and keeps none: its cache takes them, to delete them.
    for (QAccessibleInterface* header : headers) QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    return spoken;
}

// The Contacts tab's kind of grid: read-only columns, one hidden, and a Send To tick.
struct ContactsGrid {
    static constexpr int kSendTo = 4;
    DataGrid grid;
    ContactsGrid() {
        GridModel* m = grid.model();
        m->setLayout(columns({"Reinsurer", "Contact", "ContactID", "Delivery Method", "Send To"}));
        for (int c = 0; c < kSendTo; ++c) m->setColumnEditMode(c, kEditModeReadOnly);
        m->setColumnHidden(2, true);
        m->setColumnKind(kSendTo, CellKind::CheckBox);
        for (int i = 0; i < 3; ++i) m->addRow({QStringLiteral("Re %1").arg(i), QStringLiteral("Ann %1").arg(i), i, "Paper", 0});
        grid.resize(700, 200);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
    }
    QTreeView* view() const { return grid.bandView(0); }
};

void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

QPoint centreOf(QTreeView* view, const QModelIndex& index) { return view->visualRect(index).center(); }

void click(QTreeView* view, const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, centreOf(view, index));
}

}  // namespace

class TestPlatformGrid : public QObject {
    Q_OBJECT
private slots:
    void childBandsShowTheirOwnColumns() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        QCOMPARE(m->columnCount(), 5);
        QVERIFY(!g.grid.isRowExpanded(0));
        QVERIFY(!g.grid.bandView(g.bands[0]));

        g.grid.expandRow(1);
        QVERIFY(g.grid.isRowExpanded(1));
        QTreeView* child = g.grid.bandView(g.bands[1]);
        QVERIFY(child);
        QTRY_VERIFY(child->isVisible());
        // The child band's columns as the layout file gives them: order, widths, hidden column.
        QHeaderView* header = child->header();
        QCOMPARE(header->count(), 5);
        QCOMPARE(header->logicalIndex(0), 1);
        QCOMPARE(header->logicalIndex(1), 0);
        QCOMPARE(header->sectionSize(0), 2100 / 15);
        QCOMPARE(header->sectionSize(3), 1800 / 15);
        QVERIFY(header->isSectionHidden(4));
        m->setCurrentBand(g.bands[1]);
        QCOMPARE(m->columnTitle(3), QStringLiteral("Final Flat Extra Code"));
        QCOMPARE(m->rowCount(), 2);
        // The whole band shows without a scroll bar of its own, below its owner row.
        QTreeView* top = g.grid.bandView(0);
        const QRect owner = top->visualRect(m->cellIndex(0, 1, 0));
        QTRY_VERIFY(child->geometry().top() >= owner.bottom());
        QTRY_VERIFY(child->height() >= child->header()->height() + 2 * m->rowHeight(0));

        m->setCurrentBand(0);
        g.grid.collapseRow(1);
        QVERIFY(!g.grid.isRowExpanded(1));
        QTRY_VERIFY(!child->isVisible());

        g.grid.expandAllRows();
        for (int row = 0; row < 3; ++row) QVERIFY(g.grid.isRowExpanded(row));
        for (int band : g.bands) QTRY_VERIFY(g.grid.bandView(band) && g.grid.bandView(band)->isVisible());
        g.grid.collapseAllRows();
        for (int row = 0; row < 3; ++row) QVERIFY(!g.grid.isRowExpanded(row));
        // Collapse all, then expand all, leaves every band open.
        g.grid.expandAllRows();
        for (int row = 0; row < 3; ++row) QVERIFY(g.grid.isRowExpanded(row));

        // A reload numbers its bands again; each new band gets a view of its own.
        m->clear();
        m->addRow({"A-2"});
        m->loadChildBandLayout(0, fixture("child-band.dte"), {});
        m->setCurrentBand(m->childBand(0));
        m->addRow({"Re 9"});
        m->setCurrentBand(0);
        QVERIFY(!g.grid.isRowExpanded(0));
        g.grid.expandRow(0);
        QTreeView* reloaded = g.grid.bandView(m->childBand(0));
        QVERIFY(reloaded && reloaded != child);
        QTRY_VERIFY(reloaded->isVisible());
        QCOMPARE(reloaded->model()->rowCount(reloaded->rootIndex()), 1);
    }

    // Every event makes its band current and passes that band's indices.
    void eventsCarryTheIndicesOfTheirBand() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        g.grid.expandAllRows();
        QSignalSpy cellClick(&g.grid, &DataGrid::cellClick);
        QSignalSpy cellDblClick(&g.grid, &DataGrid::cellDblClick);
        QSignalSpy rowChange(&g.grid, &DataGrid::rowChange);
        QSignalSpy rowSelect(&g.grid, &DataGrid::rowSelect);
        QSignalSpy headerClick(&g.grid, &DataGrid::headerClick);
        QSignalSpy rowAdded(&g.grid, &DataGrid::rowAdded);
        struct Place {
            int band, row, column;
        };
        for (const Place& p : {Place{0, 2, 3}, Place{g.bands[2], 2, 0}, Place{g.bands[1], 1, 2}, Place{0, 0, 1}}) {
            QTreeView* view = g.grid.bandView(p.band);
            QTRY_VERIFY(view && view->isVisible());
            const QModelIndex index = m->cellIndex(p.band, p.row, p.column);
            for (QSignalSpy* spy : {&cellClick, &cellDblClick, &rowChange, &rowSelect, &headerClick}) spy->clear();
            m->setCurrentBand(p.band == 0 ? g.bands[0] : 0);
            click(view, index);
            QCOMPARE(m->currentBand(), p.band);
            QCOMPARE(cellClick.size(), 1);
            QCOMPARE(cellClick.first(), (QVariantList{p.row, p.column}));
            QCOMPARE(rowChange.last(), QVariantList{p.row});
            QCOMPARE(rowSelect.last(), QVariantList{p.row});

            m->setCurrentBand(p.band == 0 ? g.bands[0] : 0);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centreOf(view, index));
            QCOMPARE(m->currentBand(), p.band);
            QCOMPARE(cellDblClick.last(), (QVariantList{p.row, p.column}));

            m->setCurrentBand(p.band == 0 ? g.bands[0] : 0);
            QHeaderView* header = view->header();
            const int x = header->sectionViewportPosition(p.column) + header->sectionSize(p.column) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
            QCOMPARE(m->currentBand(), p.band);
            QCOMPARE(headerClick.size(), 1);
            QCOMPARE(headerClick.first(), QVariantList{p.column});

            m->setCurrentBand(p.band);
            rowAdded.clear();
            const int added = m->addRow();
            QCOMPARE(rowAdded.size(), 1);
            QCOMPARE(rowAdded.first(), QVariantList{added});
            m->removeRow(added);
        }
        // The program's own row change after a reload.
        rowChange.clear();
        g.grid.raiseRowChange(0);
        QCOMPARE(rowChange.size(), 1);
        QCOMPARE(rowChange.first(), QVariantList{0});
    }

    void checkBoxClickRaisesCellChange() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        g.grid.expandRow(2);
        const int band = g.bands[2];
        m->setCurrentBand(band);
        m->setColumnKind(1, CellKind::CheckBox);  // "Send To" style: 1 ticked, 0 not
        m->setCellValue(2, 1, 0);
        QSignalSpy cellChange(&g.grid, &DataGrid::cellChange);
        QTreeView* view = g.grid.bandView(band);
        QTRY_VERIFY(view && view->isVisible());
        m->setCurrentBand(0);
        click(view, m->cellIndex(band, 2, 1));
        QCOMPARE(cellChange.size(), 1);
        QCOMPARE(cellChange.first(), (QVariantList{2, 1}));
        QCOMPARE(m->currentBand(), band);
        QCOMPARE(m->cellValue(2, 1), QVariant(1));
        click(view, m->cellIndex(band, 2, 1));
        QCOMPARE(m->cellValue(2, 1), QVariant(0));
        QCOMPARE(cellChange.size(), 2);
        // A program write is not a user's change.
        m->setCellValue(0, 1, 1);
        QCOMPARE(cellChange.size(), 2);
    }

    // The keyboard does what a click does, sent to the grid that has the focus. Space on a row with
    // a check box ticks and unticks it, wherever the row's current cell is, with the same cell
    // change as a click; Enter is a click on the current cell. On a row without a tick that can
    // change, Space and Enter are clicks on the current cell and change nothing.
    void keysActAsClicks_data() {
        QTest::addColumn<bool>("tickable");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ticks");
        QTest::newRow("Space ticks") << true << int(Qt::Key_Space) << true;
        QTest::newRow("Enter clicks") << true << int(Qt::Key_Return) << false;
        QTest::newRow("keypad Enter clicks") << true << int(Qt::Key_Enter) << false;
        QTest::newRow("Space on a read-only tick clicks") << false << int(Qt::Key_Space) << false;
    }
    void keysActAsClicks() {
        QFETCH(bool, tickable);
        QFETCH(int, key);
        QFETCH(bool, ticks);
        constexpr int kSendTo = 3;
        DataGrid grid;
        GridModel* m = grid.model();
        m->setLayout(columns({"Reinsurer", "Contact", "Delivery Method", "Send To"}));
        for (int c = 0; c < kSendTo; ++c) m->setColumnEditMode(c, kEditModeReadOnly);
        m->setColumnKind(kSendTo, CellKind::CheckBox);
        if (!tickable) m->setColumnEditMode(kSendTo, kEditModeReadOnly);
        for (int i = 0; i < 3; ++i) m->addRow({QStringLiteral("Re %1").arg(i), "Ann", "Paper", 0});
        grid.resize(600, 200);
        grid.show();
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        QCOMPARE(QApplication::focusWidget(), grid.bandView(0));
        QSignalSpy cellChange(&grid, &DataGrid::cellChange);
        QSignalSpy cellClick(&grid, &DataGrid::cellClick);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(grid.bandView(0)->currentIndex().row(), 2);
        QCOMPARE(grid.bandView(0)->currentIndex().column(), 0);
        for (const int after : {1, 0}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            QCOMPARE(m->cellValue(2, kSendTo), QVariant(ticks ? after : 0));
            QCOMPARE(m->cellValue(1, kSendTo), QVariant(0));
            const QList<QVariantList> changed = ticks ? QList<QVariantList>{{2, kSendTo}} : QList<QVariantList>();
            QCOMPARE(cellChange, changed);
            QCOMPARE(cellClick, (QList<QVariantList>{{2, ticks ? kSendTo : 0}}));
            cellChange.clear();
            cellClick.clear();
        }
    }

    // The rows of an open child band are reached with Up and Down, row by row, and left for the
    // band above; a closed band is passed over. Enter on a child row is a click on it, in its band.
    void enterOnAChildRowReachedWithArrows() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        g.grid.expandAllRows();
        g.grid.collapseRow(2);
        g.grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g.grid));
        for (int band : {g.bands[0], g.bands[1]}) QTRY_VERIFY(g.grid.bandView(band) && g.grid.bandView(band)->isVisible());
        g.grid.setFocus();
        struct Place {
            int band, row;
        };
        const auto at = [&g](const Place& p) {
            auto* view = qobject_cast<QTreeView*>(QApplication::focusWidget());
            return view && view == g.grid.bandView(p.band) && view->currentIndex().row() == p.row;
        };
        QVERIFY(at({0, 0}));
        const Place down[] = {{g.bands[0], 0}, {0, 1}, {g.bands[1], 0}, {g.bands[1], 1}, {0, 2}, {0, 2}};
        for (const Place& p : down) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QVERIFY2(at(p), qPrintable(QStringLiteral("band %1 row %2").arg(p.band).arg(p.row)));
        }
        const Place up[] = {{g.bands[1], 1}, {g.bands[1], 0}, {0, 1}, {g.bands[0], 0}, {0, 0}, {0, 0}};
        for (const Place& p : up) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QVERIFY2(at(p), qPrintable(QStringLiteral("band %1 row %2").arg(p.band).arg(p.row)));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QSignalSpy cellClick(&g.grid, &DataGrid::cellClick);
        m->setCurrentBand(0);
        const int column = qobject_cast<QTreeView*>(QApplication::focusWidget())->currentIndex().column();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(cellClick.size(), 1);
        QCOMPARE(cellClick.first(), (QVariantList{0, column}));
        QCOMPARE(m->currentBand(), g.bands[0]);
    }

    // As a screen reader numbers the rows it moves through, top to bottom and back: each row of the
    // grid and of its child bands has a number of its own (it reads a row whole only when the
    // number changes), found as it finds it (the focused cell's place among its table's children),
    // and the row its table gives at that number is the focused cell's, all of it on that line.
    void rowsAreNumberedOnceAcrossTheGrid() {
        BandedGrid g;
        g.grid.expandAllRows();
        g.grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g.grid));
        for (int band : g.bands) QTRY_VERIFY(g.grid.bandView(band) && g.grid.bandView(band)->isVisible());
        g.grid.setFocus();
        const auto readRow = [](QString* text) -> int {
            auto* view = qobject_cast<QTreeView*>(QApplication::focusWidget());
            QAccessibleInterface* table = view ? QAccessible::queryAccessibleInterface(view) : nullptr;
            QAccessibleInterface* cell = table ? table->focusChild() : nullptr;
            if (!cell || !table->tableInterface()) return -1;
            // Qt may make a cell anew at each call: the same cell is the same text at the same place.
            const auto same = [](QAccessibleInterface* a, QAccessibleInterface* b) {
                return a && b && a->rect() == b->rect() && a->text(QAccessible::Name) == b->text(QAccessible::Name);
            };
            QAccessibleInterface* placed = table->child(table->indexOfChild(cell));
            if (!same(placed, cell) || !placed->tableCellInterface()) return -2;
            const int row = placed->tableCellInterface()->rowIndex();
            if (!same(table->tableInterface()->cellAt(row, placed->tableCellInterface()->columnIndex()), cell)) return -3;
            QStringList cells;
            for (int c = 0; c < table->tableInterface()->columnCount(); ++c) {
                QAccessibleInterface* other = table->tableInterface()->cellAt(row, c);
                if (!other) return -4;
                if (other->state().invisible || other->rect().isEmpty()) continue;  // a column not shown
                if (other->rect().center().y() != cell->rect().center().y()) return -5;
                cells << other->text(QAccessible::Name);
            }
            *text = cells.join(u'|');
            return row;
        };
        QList<int> down;
        QStringList rows;
        for (int step = 0; step < 9; ++step) {
            if (step > 0) press(Qt::Key_Down);
            QString text;
            down << readRow(&text);
            rows << text;
        }
        QString numbers;
        for (const int row : down) numbers += QString::number(row) + u' ';
        QVERIFY2(*std::min_element(down.begin(), down.end()) >= 0, qPrintable(numbers));
        QCOMPARE(rows.first().section(u'|', 0, 2), QStringLiteral("A-1|Ann|Surname 0"));
        // A child band's row in the order its columns are shown, its hidden column left out.
        QCOMPARE(rows.at(1), QStringLiteral("Accepted|Re 0|5000|TD"));
        QCOMPARE(rows.at(5).section(u'|', 2, 2), QStringLiteral("Surname 2"));
        QCOMPARE(rows.at(8), QStringLiteral("Accepted|Re 2|5000|TD"));
        // Its columns are its own, with its own titles, as a screen reader finds a column's header
        // (the header of the cell in the table's first row).
        QAccessibleTableInterface* band = QAccessible::queryAccessibleInterface(g.grid.bandView(g.bands[2]))->tableInterface();
        QStringList titles;
        for (int c = 0; c < band->columnCount(); ++c) {
            const QList<QAccessibleInterface*> header = band->cellAt(0, c)->tableCellInterface()->columnHeaderCells();
            titles << (header.isEmpty() ? QString() : header.first()->text(QAccessible::Name));
        }
        QCOMPARE(titles, (QStringList{"Reins Status", "Reinsurer", "Placed Amt", "Final Flat Extra Code", "RequestID"}));
        QList<int> up;
        for (int step = 0; step < 8; ++step) {
            press(Qt::Key_Up);
            QString text;
            up << readRow(&text);
        }
        std::reverse(up.begin(), up.end());
        QCOMPARE(up, down.mid(0, 8));
        QVERIFY2(QSet<int>(down.begin(), down.end()).size() == down.size(), qPrintable(numbers));
    }

    // A tick in a child band is a cell a screen reader can tick by its "toggle" action, as Space does,
    // and its state is the model's.
    void childBandTickIsToggledByItsAction() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        const int top = m->setCurrentBand(g.bands[1]);
        m->setColumnKind(2, CellKind::CheckBox);
        m->setCurrentBand(top);
        g.grid.expandAllRows();
        QTRY_VERIFY(g.grid.bandView(g.bands[1]) && g.grid.bandView(g.bands[1])->isVisible());
        QAccessibleInterface* band = QAccessible::queryAccessibleInterface(g.grid.bandView(g.bands[1]));
        const int column = g.grid.bandView(g.bands[1])->header()->visualIndex(2);
        QAccessibleInterface* tick = band->tableInterface()->cellAt(band->tableInterface()->rowCount() - 1, column);
        QVERIFY(tick && tick->state().checkable);
        QVERIFY(tick->actionInterface() && tick->actionInterface()->actionNames().contains(QStringLiteral("toggle")));
        const bool before = tick->state().checked;
        QSignalSpy cellClick(&g.grid, &DataGrid::cellClick);
        tick->actionInterface()->doAction(QStringLiteral("toggle"));
        QCOMPARE(tick->state().checked, !before);
        QCOMPARE(m->currentBand(), g.bands[1]);
        QCOMPARE(m->cellValue(1, 2).toInt() != 0, !before);
        QCOMPARE(cellClick.size(), 1);
        QCOMPARE(cellClick.first(), (QVariantList{1, 2}));
    }

    // Right and Left move the current cell along the row, past hidden columns and no further than
    // its ends; a screen reader then has that cell, with its column's header. The row stays
    // selected whole, and moving along it is no row change.
    void arrowsMoveAlongTheRowWithHeaders() {
        ContactsGrid g;
        QVERIFY(g.view()->hasFocus());
        press(Qt::Key_Down);
        QCOMPARE(focusedCell(g.view()), QStringLiteral("Reinsurer: Re 1"));
        QSignalSpy rowChange(&g.grid, &DataGrid::rowChange);
        QStringList heard;
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left,
                            Qt::Key_Left}) {
            press(key);
            heard << focusedCell(g.view());
        }
        QCOMPARE(heard, (QStringList{"Contact: Ann 1", "Delivery Method: Paper", "Send To: [not ticked]", "Send To: [not ticked]",
                                     "Delivery Method: Paper", "Contact: Ann 1", "Reinsurer: Re 1", "Reinsurer: Re 1"}));
        QCOMPARE(rowChange.size(), 0);
        const QModelIndexList selected = g.view()->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().row(), 1);
        // Down from a cell keeps its column.
        press(Qt::Key_Right);
        press(Qt::Key_Down);
        QCOMPARE(focusedCell(g.view()), QStringLiteral("Contact: Ann 2"));
        QCOMPARE(rowChange.size(), 1);
    }

    // A row with a child band still opens with Right and closes with Left; once open, Right moves
    // along the row.
    void rightOpensAChildBandFirst() {
        BandedGrid g;
        g.grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g.grid));
        g.grid.setFocus();
        QTreeView* view = g.grid.bandView(0);
        QVERIFY(view->hasFocus());
        QCOMPARE(view->currentIndex().column(), 0);
        press(Qt::Key_Right);
        QVERIFY(g.grid.isRowExpanded(0));
        QCOMPARE(view->currentIndex().column(), 0);
        press(Qt::Key_Right);
        QVERIFY(g.grid.isRowExpanded(0));
        QCOMPARE(view->currentIndex().column(), 1);
        press(Qt::Key_Left);
        QVERIFY(!g.grid.isRowExpanded(0));
        QCOMPARE(view->currentIndex().column(), 1);
        press(Qt::Key_Left);
        QCOMPARE(view->currentIndex().column(), 0);
        QCOMPARE(view->currentIndex().row(), 0);
    }

    // A tick changed by Space (from any cell of the row) or by a click becomes the cell a screen
    // reader has in focus, so the change is spoken on it; a tick that cannot change stays as it was.
    void tickChangeIsOnTheFocusedCell_data() {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("Space") << false;
        QTest::newRow("click") << true;
    }
    void tickChangeIsOnTheFocusedCell() {
        QFETCH(bool, byClick);
        ContactsGrid g;
        GridModel* m = g.grid.model();
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        QSignalSpy rowChange(&g.grid, &DataGrid::rowChange);
        for (const bool after : {true, false}) {
            if (byClick) {
                click(g.view(), m->cellIndex(0, 1, ContactsGrid::kSendTo));
            } else {
                press(Qt::Key_Space);
            }
            QCOMPARE(m->cellValue(1, ContactsGrid::kSendTo).toInt(), after ? 1 : 0);
            QCOMPARE(focusedCell(g.view()), after ? QStringLiteral("Send To: [ticked]") : QStringLiteral("Send To: [not ticked]"));
            // Orca speaks a tick, and its change, only on a cell with an action called "toggle",
            // and the change only on the very object the focus went to (the view's child).
            QAccessibleInterface* view = QAccessible::queryAccessibleInterface(g.view());
            QAccessibleInterface* focused = view->focusChild();
            QVERIFY(focused && focused->actionInterface());
            QVERIFY2(focused->actionInterface()->actionNames().contains(QStringLiteral("toggle")),
                     qPrintable(focused->actionInterface()->actionNames().join(u',')));
            QCOMPARE(view->child(view->indexOfChild(focused)), focused);
        }
        QCOMPARE(rowChange.size(), 0);
        m->setColumnEditMode(ContactsGrid::kSendTo, kEditModeReadOnly);
        press(Qt::Key_Space);
        QCOMPARE(m->cellValue(1, ContactsGrid::kSendTo).toInt(), 0);
    }

    void dropDownColumnOffersItsEntries() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        g.grid.expandRow(0);
        const int band = g.bands[0];
        QTreeView* view = g.grid.bandView(band);
        QTRY_VERIFY(view && view->isVisible());
        QSignalSpy cellChange(&g.grid, &DataGrid::cellChange);
        const QModelIndex index = m->cellIndex(band, 0, 3);
        view->setCurrentIndex(index);
        view->edit(index);
        auto* combo = view->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        QCOMPARE(offered, (QStringList{"TD", "PD"}));  // each entry once, however often it was added
        QCOMPARE(combo->currentText(), QStringLiteral("TD"));
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        m->setCurrentBand(band);
        QCOMPARE(m->cellValue(0, 3).toString(), QStringLiteral("PD"));
        QCOMPARE(cellChange.size(), 1);
        QCOMPARE(cellChange.first(), (QVariantList{0, 3}));
    }

    // A grid that goes while a cell's editor is open, with a changed text in it: the editor's text is
    // committed as the views go, and nothing is told to the window that held the grid.
    void gridGoingWithAnEditorOpenTellsNothing_data() {
        QTest::addColumn<bool>("childBand");
        QTest::newRow("top band") << false;
        QTest::newRow("child band") << true;
    }
    void gridGoingWithAnEditorOpenTellsNothing() {
        QFETCH(bool, childBand);
        auto* g = new BandedGrid;
        GridModel* m = g->grid.model();
        int band = 0;
        if (childBand) {
            g->grid.expandRow(0);
            band = g->bands[0];
        }
        QTreeView* view = g->grid.bandView(band);
        QTRY_VERIFY(view && view->isVisible());
        int told = 0;
        QObject window;
        connect(&g->grid, &DataGrid::cellChange, &window, [&told] { ++told; });
        const QModelIndex index = m->cellIndex(band, 0, 1);
        view->setCurrentIndex(index);
        view->setFocus();
        view->edit(index);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, "changed");
        delete g;
        QCOMPARE(told, 0);
    }

    void editModeTwoRefusesEdits_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dropDown");
        QTest::newRow("text") << int(CellKind::Text) << false;
        QTest::newRow("check box") << int(CellKind::CheckBox) << false;
        QTest::newRow("drop-down") << int(CellKind::Text) << true;
    }

    void editModeTwoRefusesEdits() {
        QFETCH(int, kind);
        QFETCH(bool, dropDown);
        DataGrid grid;
        GridModel* m = grid.model();
        m->setLayout(columns({"Path", "Ok to Send?"}));
        m->setColumnKind(1, CellKind(kind));
        if (dropDown) m->addDropDownEntry(1, "Hold");
        m->addRow({"/tmp/", kind == int(CellKind::CheckBox) ? QVariant(true) : QVariant("Pending")});
        m->setColumnEditMode(1, kEditModeReadOnly);
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy cellChange(&grid, &DataGrid::cellChange);
        QTreeView* view = grid.bandView(0);
        const QModelIndex index = m->cellIndex(0, 0, 1);
        const QVariant before = m->cellValue(0, 1);
        click(view, index);
        click(view, index);  // a click on the selected cell would start an edit
        view->edit(index);
        QTest::keyClick(view->viewport(), Qt::Key_Space);
        QTest::keyClicks(view->viewport(), "x");
        QVERIFY(!view->viewport()->findChild<QLineEdit*>());
        QVERIFY(!view->viewport()->findChild<QComboBox*>());
        QCOMPARE(m->cellValue(0, 1), before);
        QVERIFY(cellChange.isEmpty());
        // The column beside it stays editable.
        view->edit(m->cellIndex(0, 0, 0));
        QVERIFY(view->viewport()->findChild<QLineEdit*>());
    }

    // A number cell is edited as its whole text and written back as the number typed: opening and
    // closing its editor loses none of its digits.
    void numberCellsKeepEveryDigit_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");  // "" leaves the text as shown
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("0.1234567 unchanged") << QVariant(0.1234567) << "" << "0.1234567" << QVariant(0.1234567);
        QTest::newRow("12345678.25 unchanged") << QVariant(12345678.25) << "" << "12345678.25" << QVariant(12345678.25);
        QTest::newRow("17 digits unchanged") << QVariant(0.1 + 0.2) << "" << "0.30000000000000004" << QVariant(0.1 + 0.2);
        QTest::newRow("999999999.99 typed") << QVariant(qlonglong(5)) << "999999999.99" << "5" << QVariant(999999999.99);
        QTest::newRow("whole number beyond a double typed")
            << QVariant(0.5) << "9007199254740993" << "0.5" << QVariant(qlonglong(9007199254740993));
        QTest::newRow("no number typed: kept") << QVariant(1234567.5) << "abc" << "1234567.5" << QVariant(1234567.5);
    }
    void numberCellsKeepEveryDigit() {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QVariant, after);
        DataGrid grid;
        GridModel* m = grid.model();
        m->setLayout(columns({"Name", "Amount"}));
        m->setColumnKind(1, CellKind::Number);
        m->addRow({"Re 1", stored});
        grid.resize(400, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTreeView* view = grid.bandView(0);
        const QModelIndex index = m->cellIndex(0, 0, 1);
        view->setCurrentIndex(index);
        view->edit(index);
        auto* box = view->viewport()->findChild<QLineEdit*>();
        QVERIFY(box);
        QCOMPARE(box->text(), shown);
        if (!typed.isEmpty()) box->setText(typed);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!view->viewport()->findChild<QLineEdit*>());
        // The type and every digit (QVariant's own comparison of doubles is fuzzy).
        const auto exact = [](const QVariant& v) {
            return QLatin1String(v.typeName()) + u' ' +
                   (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17) : v.toString());
        };
        QCOMPARE(exact(m->cellValue(0, 1)), exact(after));
    }

    void rowColourAndHeight() {
        BandedGrid g;
        GridModel* m = g.grid.model();
        const QColor cyan(0, 255, 255);
        for (int row = 0; row < 3; ++row) m->setRowColor(row, cyan);
        m->setRowHeight(1, m->rowHeight(1) + 10);
        QCOMPARE(m->rowColor(2), cyan);
        QCOMPARE(m->rowHeight(1), m->defaultRowHeight() + 10);
        QTreeView* top = g.grid.bandView(0);
        QTRY_COMPARE(top->visualRect(m->cellIndex(0, 1, 0)).height(), m->defaultRowHeight() + 10);
        QCOMPARE(top->visualRect(m->cellIndex(0, 2, 0)).height(), m->defaultRowHeight());
        // The colour is painted: the middle of an unselected cell shows it.
        top->clearSelection();
        top->setCurrentIndex(QModelIndex());
        const QRect cell = top->visualRect(m->cellIndex(0, 2, 4));
        const QImage shot = top->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(cell.right() - 3, cell.center().y()), cyan);
    }

    void nextSelectedRowWalksAMultiSelection() {
        DataGrid grid;
        GridModel* m = grid.model();
        m->setLayout(columns({"Case Number", "Case Status"}));
        for (int i = 0; i < 6; ++i) m->addRow({i, "CASE_OPEN"});
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTreeView* view = grid.bandView(0);
        QCOMPARE(grid.nextSelectedRow(-1), -1);
        click(view, m->cellIndex(0, 1, 0));
        click(view, m->cellIndex(0, 3, 0), Qt::ControlModifier);
        click(view, m->cellIndex(0, 4, 1), Qt::ControlModifier | Qt::ShiftModifier);  // 3 to 4 as one range
        QVector<int> walked;
        for (int row = grid.nextSelectedRow(-1); row >= 0 && walked.size() < 6; row = grid.nextSelectedRow(row)) walked << row;
        QCOMPARE(walked, (QVector<int>{1, 3, 4}));
        QCOMPARE(grid.nextSelectedRow(4), -1);
        QCOMPARE(grid.nextSelectedRow(1), 3);
    }

    // What the user changes on screen is what the layout file keeps.
    void layoutSavedAndReadBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath("dtMyCases.dte");
        const GridLayout builtIn = columns({"CaseID", "ContactID", "Reinsurer", "ApplicationID"});
        GridLayout changed;
        {
            DataGrid grid;
            grid.model()->setLayout(builtIn);
            grid.resize(600, 200);
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
            QHeaderView* header = grid.bandView(0)->header();
            header->resizeSection(2, 200);
            header->moveSection(3, 0);
            changed = grid.model()->layout();
            QCOMPARE(changed.columns[2].width, 200 * 15);
            QCOMPARE(changed.displayOrder(), (QVector<int>{3, 0, 1, 2}));
            QVERIFY(grid.model()->saveLayout(path));
        }
        DataGrid grid;
        QCOMPARE(grid.model()->loadLayout(path, builtIn).source, LayoutSource::File);
        QCOMPARE(grid.model()->layout(), changed);
        QHeaderView* header = grid.bandView(0)->header();
        QCOMPARE(header->logicalIndex(0), 3);
        QCOMPARE(header->sectionSize(2), 200);
    }

    void missingOrCorruptFileGivesTheBuiltInLayout_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/dtReplies.dte");
        QTest::newRow("corrupt") << fixture("corrupt.dte");
    }

    void missingOrCorruptFileGivesTheBuiltInLayout() {
        QFETCH(QString, path);
        GridLayout builtIn = columns({"CaseID", "ContactID", "Reinsurer"}, 900);
        builtIn.columns[2].title = QStringLiteral("Reinsurer Name");
        DataGrid grid;
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const LayoutLoad load = grid.model()->loadLayout(path, builtIn);
        QVERIFY(load.source != LayoutSource::File);
        QCOMPARE(grid.model()->layout(), builtIn);
        QCOMPARE(grid.bandView(0)->header()->sectionSize(2), 60);
        // Nothing was put in front of the user.
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestPlatformGrid)
#include "tst_platform_grid.moc"
