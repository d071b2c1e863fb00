#pragma once

#include <QHash>
#include <QPointer>
#include <QTreeView>
#include <QWidget>

#include "platform/grid/GridModel.h"

namespace vantrel::grid {

class BandView;

// The banded data grid control. Cells, rows, columns and layout files are the model's (model());
// what needs the screen is here: selection, expanding child bands, redrawing and the events.
// Every event first makes the band it happened in current and passes indices of that band.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    GridModel* model() const { return model_; }

    // Stop (False) and resume (True) redrawing, so a long load does not flicker.
    void setRedraw(bool on);
    bool redraw() const { return redraw_; }

    // Selection in the current band.
    int nextSelectedRow(int after) const;  // after -1 first; -1 when no further row is selected
    void setRowSelected(int row, bool selected);

    // Child bands of the current band's rows.
    void expandRow(int row);
    void collapseRow(int row);
    bool isRowExpanded(int row) const;
    void expandAllRows();
    void collapseAllRows();

    // The program's own row change (after a reload, with row 0).
    void raiseRowChange(int row) { emit rowChange(row); }

    // The view showing a band; nullptr while the band is not on screen.
    QTreeView* bandView(int band) const;

signals:
    void cellClick(int row, int column);
    void cellDblClick(int row, int column);
    void cellChange(int row, int column);
    void rowSelect(int row);
    void rowChange(int row);
    void rowAdded(int row);
    void headerClick(int column);

private:
    friend class BandView;
    BandView* viewFor(int band) const;
    BandView* showBand(int band);  // expands the rows above it so the band has a view
    void registerView(int band, BandView* view);
    void cellEvent(const QModelIndex& index, bool doubleClick);
    void bandEvent(int band);

    GridModel* model_;
    BandView* top_;
    QHash<int, QPointer<BandView>> views_;
    bool redraw_ = true;
};

}  // namespace vantrel::grid
