#include "shared/ComboClick.h"

#include <QComboBox>

namespace vantrel::shared {

void SelectComboIndex(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(combo->currentIndex());
}

}  // namespace vantrel::shared
