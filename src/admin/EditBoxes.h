#pragma once

#include <QList>
#include <QString>

class QComboBox;
class QWidget;

namespace vantrel::admin {

// Open boxes are enabled in the window colour; closed ones disabled in the button-face colour.
void SetBoxesOpen(const QList<QWidget*>& boxes, bool open);

// The two-column combo boxes: column 0 is the text, column 1 (the item data) the id as text.
QString ComboId(const QComboBox* combo);
// Selects the first row whose id is the one given, raising the combo's click; none selects none.
void SelectComboId(QComboBox* combo, const QString& id);

}  // namespace vantrel::admin
