#pragma once

class QComboBox;

namespace vantrel::shared {

// A combo's click is QComboBox::activated: Qt raises it for a user's choice, and SelectComboIndex
// raises it for a selection made by code, also when the index does not change or nothing is
// selected (-1). Windows connect their _Click handlers to activated, so both roads run them.
void SelectComboIndex(QComboBox* combo, int index);

}  // namespace vantrel::shared
