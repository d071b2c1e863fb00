/*
 * Opens and closes groups of edit boxes, and reads and sets the id carried by the two-column combo
 * boxes. A box's open or closed state is kept in a dynamic property. paintBox reads that property
 * to decide the box's palette. One application-wide event filter repaints closed boxes when a
 * palette changes. The property being unset marks a box the filter has not yet been installed on.
 */
#include "admin/EditBoxes.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "platform/palette/Contrast.h"
#include "shared/ComboClick.h"

namespace vantrel::admin {

namespace {

const char* const kClosedProperty = "vantrelClosedBox";
// The three colour groups are recoloured together, so a closed box looks the same whether its
// window is active, inactive or disabled.
constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// A closed box in the desktop's button face, its text made to read on it; an open one wears the
// desktop's own palette, whose Base is the window-background colour.
void paintBox(QWidget* box) {
    if (!box->property(kClosedProperty).toBool()) {
        // Only a palette this code set is reset. A box that never had one set keeps the inherited
        // palette untouched.
        if (box->testAttribute(Qt::WA_SetPalette)) box->setPalette(QPalette());
        return;
    }
    const QPalette desktop = QApplication::palette(box);
    QPalette palette = box->palette();
    bool changed = false;
    for (const QPalette::ColorGroup group : kGroups) {
        const QColor face = desktop.color(group, QPalette::Button);
        const QColor text = palette::ReadableOn(desktop.color(group, QPalette::Text), {face});
        // Groups already right are skipped, and setPalette runs only on a real change. setPalette
        // raises PaletteChange, which the filter answers by calling paintBox again, so the second
        // pass finds nothing to change and the loop ends.
        if (palette.color(group, QPalette::Base) == face && palette.color(group, QPalette::Text) == text) continue;
        palette.setColor(group, QPalette::Base, face);
        palette.setColor(group, QPalette::Text, text);
        changed = true;
    }
    if (changed) box->setPalette(palette);
}

// Paints a closed box again when the desktop's palette changes under it.
class ClosedBoxColours : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
            if (auto* box = qobject_cast<QWidget*>(watched)) paintBox(box);
        }
        // Returning false lets the box still handle the palette event itself.
        return false;
    }
};

QObject* closedBoxColours() {
    // The filter is created once and parented to the application. The QPointer goes null if the
    // filter is ever destroyed, and the next call then makes a new one.
    static QPointer<ClosedBoxColours> filter;
    if (!filter) filter = new ClosedBoxColours(qApp);
    return filter;
}

}  // namespace

void SetBoxesOpen(const QList<QWidget*>& boxes, bool open) {
    for (QWidget* box : boxes) {
        box->setEnabled(open);
        // A null property means this box has never passed through here, so the filter is installed
        // exactly once per box.
        if (box->property(kClosedProperty).isNull()) box->installEventFilter(closedBoxColours());
        // The property is set before painting, because paintBox decides between the open and
        // closed palettes from it.
        box->setProperty(kClosedProperty, !open);
        paintBox(box);
    }
}

QString ComboId(const QComboBox* combo) {
    // With nothing selected, index -1, the id is empty rather than the data of some row.
    if (combo->currentIndex() < 0) return {};
    return combo->currentData().toString();
}

void SelectComboId(QComboBox* combo, const QString& id) {
    // An empty id selects index -1. So does an id no row carries, because findData returns -1 for
    // it.
    shared::SelectComboIndex(combo, id.isEmpty() ? -1 : combo->findData(id));
}

}  // namespace vantrel::admin
