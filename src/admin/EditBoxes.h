#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QWidget;

namespace vantrel::admin {

// Open boxes are enabled in the desktop's window-background colour; closed ones disabled in its
// button-face colour, with a text that reads on it. Both follow a palette the desktop changes.
void SetBoxesOpen(const QList<QWidget*>& boxes, bool open);

// The two-column combo boxes: column 0 is the text, column 1 (the item data) the id as text.
QString ComboId(const QComboBox* combo);
// Selects the first row whose id is the one given, raising the combo's click; none selects none.
void SelectComboId(QComboBox* combo, const QString& id);

}  // namespace vantrel::admin
