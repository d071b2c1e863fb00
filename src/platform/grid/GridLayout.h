#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vantrel::grid {

// How a column shows its cells.
enum class CellKind {
    Text,      // as stored
    Number,    // a number; Null or not numeric reads as 0
    DateTime,  // a date shown with the column's format text
    CheckBox,  // ticked when the value is not 0, False or empty
};

// The edit mode that makes a column read-only; any other mode lets the user edit it.
inline constexpr int kEditModeReadOnly = 2;

// One column of a band. The width is in twips, as every size the windows give.
struct GridColumn {
    QString name;
    QString title;  // empty: the name is shown
    int width = 1200;
    bool hidden = false;
    int editMode = 0;
    CellKind kind = CellKind::Text;
    QString format;       // for DateTime, e.g. "MM/DD/YYYY h:mm:ss p\m"
    QStringList entries;  // the drop-down list; filled by the program, not kept in layout files

    bool operator==(const GridColumn&) const = default;
};

// The columns of a band by cell index, and the order in which they are shown.
struct GridLayout {
    QVector<GridColumn> columns;
    QVector<int> order;  // cell indexes in display order; empty: as numbered

    // The display order with every column once, whatever order holds.
    QVector<int> displayOrder() const;
    bool operator==(const GridLayout& other) const {
        return columns == other.columns && displayOrder() == other.displayOrder();
    }
};

// What a layout load found.
enum class LayoutSource {
    File,        // read from the file
    Missing,     // no file: the built-in layout
    Unreadable,  // not a layout of this list: the built-in layout
};

struct LayoutLoad {
    GridLayout layout;
    LayoutSource source = LayoutSource::Missing;
    QString problem;  // why the file was not used, for a log line
};

// Reads a layout file. A missing or unreadable file, or one whose column count differs from the
// built-in layout's (when that has columns), gives the built-in layout; nothing is shown to the user.
LayoutLoad ReadLayoutFile(const QString& path, const GridLayout& builtIn);

// Writes the layout in one step, so a failed write leaves the previous file whole. False when the
// file cannot be written.
bool WriteLayoutFile(const QString& path, const GridLayout& layout);

// The text a cell shows for its value in a column of the given kind and format.
QString DisplayText(const QVariant& value, CellKind kind, const QString& format);

// The value a cell holds in a column of the given kind (Number turns Null and text into numbers).
QVariant CellValue(const QVariant& stored, CellKind kind);

bool IsTicked(const QVariant& value);

}  // namespace vantrel::grid
