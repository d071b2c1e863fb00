/*
 * SelectComboText looks for the first entry whose text matches exactly and passes its index to
 * SelectComboIndex, which raises activated with the combo's resulting index.
 */
#include "shared/ComboClick.h"

#include <QComboBox>

namespace vantrel::shared {

void SelectComboIndex(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(combo->currentIndex());
}

bool SelectComboText(QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            SelectComboIndex(combo, i);
            return true;
        }
    }
    return false;
}

}  // namespace vantrel::shared
