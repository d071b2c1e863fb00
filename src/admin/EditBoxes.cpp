#include "admin/EditBoxes.h"

#include <QComboBox>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include "shared/ComboClick.h"

namespace vantrel::admin {

void SetBoxesOpen(const QList<QWidget*>& boxes, bool open) {
    for (QWidget* box : boxes) {
        box->setEnabled(open);
        QPalette palette = box->palette();
        const QColor colour = open ? box->style()->standardPalette().color(QPalette::Active, QPalette::Base)
                                   : box->style()->standardPalette().color(QPalette::Active, QPalette::Button);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, colour);
        }
        box->setPalette(palette);
    }
}

QString ComboId(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return {};
    return combo->currentData().toString();
}

void SelectComboId(QComboBox* combo, const QString& id) {
    shared::SelectComboIndex(combo, id.isEmpty() ? -1 : combo->findData(id));
}

}  // namespace vantrel::admin
