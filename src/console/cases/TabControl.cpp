#include "console/cases/TabControl.h"

#include <QEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

#include "shared/Geometry.h"

namespace vantrel::cases {

namespace {
// Where the tabs' first controls stand, in twips from the control's top.
constexpr int kPagesTop = 375;
}  // namespace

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
// the strip kept above them. The pages' controls start below a strip of the font the tabs were
// drawn for; a taller strip (a larger font) moves the pages down by what it takes more.
void TabControl::coverWithPages() {
    if (auto* pages = findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const int lower = std::max(0, tabBar()->geometry().bottom() + 1 - shared::Twips(kPagesTop));
        pages->setGeometry(rect().adjusted(0, lower, 0, 0));
    }
    tabBar()->raise();
}

}  // namespace vantrel::cases
