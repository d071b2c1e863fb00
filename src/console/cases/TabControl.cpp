#include "console/cases/TabControl.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>

#include "shared/Geometry.h"

namespace vantrel::cases {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {}

int TabControl::stripHeight() const { return tabBar()->sizeHint().height() * shared::kTwipsPerPixel; }

bool TabControl::event(QEvent* event) {
    const bool handled = QTabWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) coverWithPages();
    return handled;
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    coverWithPages();
}

void TabControl::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    coverWithPages();
}

void TabControl::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    coverWithPages();
}

// The base class puts the pages below the strip; they are moved to the control's own corner and
// the strip kept above them.
void TabControl::coverWithPages() {
    if (auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        pages->setGeometry(rect());
    }
    tabBar()->raise();
}

}  // namespace vantrel::cases
