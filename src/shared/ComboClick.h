#pragma once

class QComboBox;
class QString;

namespace vantrel::shared {

// A combo's click is QComboBox::activated: Qt raises it for a user's choice, and SelectComboIndex
// raises it for a selection made by code, also when the index does not change or nothing is
// selected (-1). Windows connect their _Click handlers to activated, so both roads run them.
void SelectComboIndex(QComboBox* combo, int index);

// Selects the entry showing the text, as SelectComboIndex does; false (nothing changed) when no entry does.
bool SelectComboText(QComboBox* combo, const QString& text);

}  // namespace vantrel::shared
