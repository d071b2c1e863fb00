#include "shared/TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>
#include <QtMath>
#include <algorithm>
#include <functional>

namespace vantrel::shared {

namespace {

constexpr int kNone = -1;

QSize pushButtonRoom(const QPushButton* button) {
    const QString text = button->text();
    if (text.isEmpty()) return QSize(kNone, kNone);
    const QFontMetrics fm = button->fontMetrics();
    QSize content = fm.size(Qt::TextShowMnemonic, text);
    if (!button->icon().isNull()) {
        content.rwidth() += button->iconSize().width() + 4;
        content.setHeight(std::max(content.height(), button->iconSize().height()));
    }
    const QStyle* style = button->style();
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                       2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return QSize(content.width() + margin, content.height() + margin);
}

QSize comboRoom(const QComboBox* combo) {
    const QString text = combo->currentText();
    if (text.isEmpty()) return QSize(kNone, kNone);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = text;
    const QFontMetrics fm = combo->fontMetrics();
    QSize content(fm.horizontalAdvance(text), std::max(fm.height(), 14) + 2);
    if (!combo->itemIcon(combo->currentIndex()).isNull()) content.rwidth() += combo->iconSize().width() + 4;
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo);
}

QSize lineEditRoom(const QLineEdit* edit) {
    const QString text = edit->displayText();
    if (text.isEmpty()) return QSize(kNone, kNone);
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QFontMetrics fm = edit->fontMetrics();
    const QMargins tm = edit->textMargins();
    const QMargins cm = edit->contentsMargins();
    // A line edit keeps 2 pixels either side of its text, and lays the text out one pixel wider
    // for its cursor: a text without that pixel scrolls by it.
    const QSize content(fm.horizontalAdvance(text) + 1 + 4 + tm.left() + tm.right() + cm.left() + cm.right(),
                        fm.height() + tm.top() + tm.bottom() + cm.top() + cm.bottom());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, edit);
}

// What the control's text needs; kNone where it asks nothing. What the user typed in a value box
// scrolls as it should; a value the program shows, or one the user cannot scroll (read-only,
// disabled), shows all of it.
QSize textRoom(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return QSize(kNone, kNone);
        if (label->wordWrap()) return QSize(kNone, label->heightForWidth(label->width()));
        return label->sizeHint();
    }
    if (const auto* button = qobject_cast<const QPushButton*>(w)) return pushButtonRoom(button);
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        if (static_cast<const QAbstractButton*>(w)->text().isEmpty()) return QSize(kNone, kNone);
        return w->sizeHint();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        if (group->title().isEmpty()) return QSize(kNone, kNone);
        return QSize(group->minimumSizeHint().width(), kNone);
    }
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        // Every tab's caption in one row, without scroll arrows.
        return QSize(tabs->tabBar()->sizeHint().width() + (tabs->documentMode() ? 0 : 4), kNone);
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return comboRoom(combo);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        if (!edit->isReadOnly() && edit->isEnabled() && edit->isModified()) return QSize(kNone, kNone);
        return lineEditRoom(edit);
    }
    return QSize(kNone, kNone);
}

Qt::Alignment alignmentOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->alignment();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->alignment();
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// A container placed by a layout is the layout's to size.
bool placedByLayout(const QWidget* w) { return w->parentWidget() && w->parentWidget()->layout(); }

constexpr const char* kFollowed = "vantrelFollowsText";
// Set on a column header: the columns the user sized by hand.
constexpr const char* kUserSized = "vantrelUserSized";
// Set on what the rule made larger than its twips: the window's own layout code may move it later.
constexpr const char* kGrown = "vantrelGrownForText";
bool isFixed(const QWidget* w) { return w->minimumSize() == w->maximumSize(); }

bool spanOverlaps(int a1, int a2, int b1, int b2) { return a1 <= b2 && b1 <= a2; }
bool sideBySide(const QRect& a, const QRect& b) { return spanOverlaps(a.top(), a.bottom(), b.top(), b.bottom()); }
bool oneAboveTheOther(const QRect& a, const QRect& b) { return spanOverlaps(a.left(), a.right(), b.left(), b.right()); }

// The space kept between a control and a neighbour it pushes: what the form had, within reason;
// where that is not known (kUnknown), the least of it.
constexpr int kUnknown = -1;
int gapKept(int had) { return had == kUnknown ? 2 : std::clamp(had, 2, 6); }

// The other controls a widget's parent places itself; a layout places its own.
QList<QWidget*> neighboursOf(const QWidget* w) {
    QList<QWidget*> found;
    const QWidget* parent = w->parentWidget();
    if (!parent || parent->layout() || w->isWindow()) return found;
    for (QObject* o : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (sibling && sibling != w && !sibling->isWindow()) found << sibling;
    }
    return found;
}

void holdInParents(QWidget* control, QSize grew = QSize(0, 0));

// A value the program shows in a box: it takes the room it needs only as far as its window stays
// within its screen's available area; past that it scrolls in the room it has. Captions, column
// headers and list items are not values: they always get their room.
bool isValue(const QWidget* w) { return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w); }

// The window a value is being fitted in, while it is, and whether the fit would take it past its
// screen.
struct ValueFit {
    const QWidget* window = nullptr;
    bool pastScreen = false;
};
ValueFit valueFit;

// The largest a window may be made: its screen's available area less its frame, or where it
// already stands past that, its own size; invalid without a screen.
QSize roomOnScreen(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return QSize();
    const QSize frame = window->frameGeometry().size() - window->size();
    return (screen->availableGeometry().size() - frame).expandedTo(window->size());
}

// Whether the rule may give a window that size: a value's fit never takes it past that room; the
// value scrolls instead. Captions grow the window as far as the room goes (growTo).
bool mayResizeWindow(QWidget* window, QSize wanted) {
    if (window != valueFit.window) return true;
    const QSize room = roomOnScreen(window);
    if (!room.isValid()) return true;
    const bool past = wanted.width() > room.width() || wanted.height() > room.height();
    if (past) valueFit.pastScreen = true;
    return !past;
}

// Grows a container to size, and marks it grown; false where its window may not be that size. A
// container of fixed size keeps a fixed size; its layout, if any, makes room for it. A window grows
// no further than its screen's available area: its own layout code then places what it holds in
// the room it has, and what still does not fit scrolls.
bool growTo(QWidget* container, QSize size) {
    bool cut = false;
    if (container->isWindow()) {
        if (!mayResizeWindow(container, size)) return false;
        const QSize room = roomOnScreen(container);
        if (room.isValid() && (size.width() > room.width() || size.height() > room.height())) {
            size = size.boundedTo(room);
            cut = true;
        }
    }
    if (isFixed(container)) {
        container->setFixedSize(size);
    } else {
        container->resize(size);
    }
    container->setProperty(kGrown, true);
    if (cut) {
        QResizeEvent again(container->size(), container->size());
        QCoreApplication::sendEvent(container, &again);
    }
    return true;
}

// The scroll area that shows this widget as the whole of what it holds; null for any other.
const QScrollArea* scrollAreaHolding(const QWidget* w) {
    const QWidget* viewport = w->parentWidget();
    const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->widget() == w ? area : nullptr;
}

// A control grown from `before` to its box now covers neighbours it left clear: what lies after it
// in its row moves right, what lies below it in its column moves down, each with the others that
// start at the same edge (a column of boxes stays a column), a row moving down with the captions
// before it, and so on for what those then cover. Containers the moved ones overrun grow.
void pushNeighbours(QWidget* control, const QRect& before, bool gapsKnown = true) {
    struct Moved {
        QWidget* widget;
        QRect before;
    };
    QList<Moved> work{{control, before}};
    QList<QWidget*> moved;
    QHash<const QWidget*, QRect> start;
    for (const QWidget* n : neighboursOf(control)) start.insert(n, n->geometry());
    for (int step = 0; !work.isEmpty() && step < 1000; ++step) {
        const Moved m = work.takeFirst();
        const QRect now = m.widget->geometry();
        const QList<QWidget*> neighbours = neighboursOf(m.widget);
        for (QWidget* n : neighbours) {
            const QRect r = n->geometry();
            if (r.intersects(m.before) || !r.intersects(now)) continue;
            QPoint by;
            if (sideBySide(r, m.before) && r.left() > m.before.right()) {
                by.setX(now.right() + 1 + gapKept(gapsKnown ? r.left() - m.before.right() - 1 : kUnknown) - r.left());
            } else if (oneAboveTheOther(r, m.before) && r.top() > m.before.bottom()) {
                by.setY(now.bottom() + 1 + gapKept(gapsKnown ? r.top() - m.before.bottom() - 1 : kUnknown) - r.top());
            } else {
                continue;
            }
            QList<QWidget*> going;
            for (QWidget* other : neighbours) {
                if (by.x() > 0 ? other->x() == r.left() : other->y() == r.top()) going << other;
            }
            // A row moving down takes the captions before it in its row along, as the rows stood
            // when the push began.
            if (by.y() > 0) {
                for (QWidget* other : QList<QWidget*>(going)) {
                    const QRect o = start.value(other, other->geometry());
                    for (QWidget* caption : neighbours) {
                        if (going.contains(caption) || !start.contains(caption)) continue;
                        const QRect c = start.value(caption);
                        if (c.right() < o.left() && c.height() <= o.height() &&
                            spanOverlaps(c.center().y(), c.center().y(), o.top(), o.bottom())) {
                            going << caption;
                        }
                    }
                }
            }
            for (QWidget* other : std::as_const(going)) {
                const QRect o = other->geometry();
                work << Moved{other, o};
                other->move(o.topLeft() + by);
                if (!moved.contains(other)) moved << other;
            }
        }
    }
    for (QWidget* w : std::as_const(moved)) holdInParents(w);
}

// The tab control whose page this is; null for any other widget.
const QTabWidget* tabsOfPage(const QWidget* page) {
    const QWidget* stack = page->parentWidget();
    if (!stack || !qobject_cast<const QStackedWidget*>(stack)) return nullptr;
    return qobject_cast<const QTabWidget*>(stack->parentWidget());
}

// How far a container's frame reaches into its edges, as what it holds sees it: a group's frame
// line; for a page of a tab control, which may lie over the control's frame, that frame. The top
// is the title's or the strip's, under which the form places its controls itself.
QMargins frameEdges(const QWidget* container) {
    if (const auto* group = qobject_cast<const QGroupBox*>(container)) return group->isFlat() ? QMargins() : QMargins(1, 0, 1, 1);
    const QTabWidget* tabs = tabsOfPage(container);
    if (!tabs || tabs->documentMode()) return QMargins();
    const int frame = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    const QPoint start = container->mapTo(tabs, QPoint(0, 0));
    const QPoint end = container->mapTo(tabs, QPoint(container->width(), container->height()));
    return QMargins(std::max(0, frame - start.x()), 0, std::max(0, end.x() - (tabs->width() - frame)),
                    std::max(0, end.y() - (tabs->height() - frame)));
}

// The leftmost a control may stand in its container: clear of the frame, by the least gap.
int leftmost(const QWidget* control) {
    const QWidget* container = control->parentWidget();
    const int frame = container ? frameEdges(container).left() : 0;
    return frame > 0 ? frame + gapKept(kUnknown) : 0;
}

// The topmost a control may stand in its container: on a tab control's page, below the strip.
int topmost(const QWidget* control) {
    const QWidget* page = control->parentWidget();
    const QTabWidget* tabs = page ? tabsOfPage(page) : nullptr;
    if (!tabs) return 0;
    return std::max(0, tabs->tabBar()->geometry().bottom() + 1 - page->mapTo(tabs, QPoint(0, 0)).y());
}

// The size a container needs to hold a child inside its frame: one that overruns it stands the
// least gap inside it after growing.
QSize sizeHolding(const QWidget* container, const QRect& child) {
    const QMargins frame = frameEdges(container);
    const QSize edge(frame.right(), frame.bottom());
    const auto needed = [](int has, int end, int frame) {
        if (end + frame <= has) return has;
        return end + frame + (frame > 0 ? gapKept(kUnknown) : 0);
    };
    return QSize(needed(container->width(), child.right() + 1, edge.width()),
                 needed(container->height(), child.bottom() + 1, edge.height()));
}

// The control that sizes a container placed by a layout (a tab page: its tab control).
QWidget* sizerOf(QWidget* container) {
    for (QWidget* w = container->parentWidget(); w; w = w->parentWidget()) {
        if (w->isWindow() || w->property(kFollowed).toBool()) return w;
    }
    return nullptr;
}

// The control whose growth is being held, and whether its window's code has placed what the window
// holds since.
struct Holding {
    QPointer<QWidget> origin;
    bool laidOut = false;
};
Holding holding;

void holdOnce(QWidget* control, QSize grew);
bool growWindow(QWidget* window, QSize size);

// Grows the containers a control overruns, up to the window, and moves what they then cover. A
// container that a layout places grows by making the control that sizes it larger; where there is
// none, what overruns it moves back inside it. A container that grew (by `grew`) keeps the room its
// own container left around it, as the window's layout code does when it next places it.
void holdInParents(QWidget* control, QSize grew) {
    if (holding.origin) {
        holdOnce(control, grew);
        return;
    }
    holding = Holding{control, false};
    holdOnce(control, grew);
    holding = Holding{};
}

void holdOnce(QWidget* control, QSize grew) {
    QWidget* child = control;
    for (QWidget* parent = control->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (const QScrollArea* area = scrollAreaHolding(child)) {
            // What a scroll area holds scrolls in it: its window grows to show it whole, as far as
            // its screen allows.
            QWidget* window = area->window();
            const QSize more = (child->size() - area->viewport()->size()).expandedTo(QSize(0, 0));
            if (!more.isNull() && !window->isMaximized() && !window->isFullScreen()) growTo(window, window->size() + more);
            return;
        }
        const QRect room = child->geometry();
        QSize wanted = sizeHolding(parent, room);
        if (wanted == parent->size()) return;
        if (wanted.width() > parent->width()) wanted.setWidth(std::max(wanted.width(), parent->width() + grew.width()));
        if (wanted.height() > parent->height()) wanted.setHeight(std::max(wanted.height(), parent->height() + grew.height()));
        if (placedByLayout(parent) && !isFixed(parent) && !parent->isWindow()) {
            QWidget* sizer = sizerOf(parent);
            if (!sizer) {
                child->move(std::max(0, std::min(room.left(), parent->width() - room.width())),
                            std::max(0, std::min(room.top(), parent->height() - room.height())));
                return;
            }
            const QSize more = wanted - parent->size();
            const QRect before = sizer->geometry();
            if (sizer->isWindow()) {
                growWindow(sizer, sizer->size() + more);
                return;
            }
            if (!growTo(sizer, sizer->size() + more)) return;
            pushNeighbours(sizer, before);
            holdInParents(sizer, sizer->size() - before.size());
            return;
        }
        const QRect before = parent->geometry();
        if (parent->isWindow()) {
            growWindow(parent, wanted);
            return;
        }
        if (!growTo(parent, wanted) || placedByLayout(parent)) return;
        grew = parent->size() - before.size();
        pushNeighbours(parent, before);
    }
}

// Where a grown or moved box stands clear of the neighbours it now covers and did not at `before`:
// away from one before it (to its left, above it); back from one after it where the other side is
// free, so a caption placed a fixed step above its box grows upwards. What it still covers after
// it is pushed away.
QRect standClear(const QWidget* control, const QRect& before, QRect box, bool gapsKnown = true) {
    const auto gap = [gapsKnown](int had) { return gapKept(gapsKnown ? had : kUnknown); };
    const QList<QWidget*> neighbours = neighboursOf(control);
    const auto newlyCovered = [&](const QRect& b) {
        for (const QWidget* n : neighbours) {
            if (n->geometry().intersects(b) && !n->geometry().intersects(before)) return true;
        }
        return false;
    };
    for (const QWidget* n : neighbours) {
        const QRect r = n->geometry();
        if (r.intersects(before) || !r.intersects(box)) continue;
        if (sideBySide(r, before) && r.right() < before.left()) {
            box.moveLeft(std::max(box.left(), r.right() + 1 + gap(before.left() - r.right() - 1)));
        } else if (oneAboveTheOther(r, before) && r.bottom() < before.top()) {
            box.moveTop(std::max(box.top(), r.bottom() + 1 + gap(before.top() - r.bottom() - 1)));
        }
    }
    for (const QWidget* n : neighbours) {
        const QRect r = n->geometry();
        if (r.intersects(before) || !r.intersects(box)) continue;
        QRect back = box;
        if (sideBySide(r, before) && r.left() > before.right()) {
            back.moveRight(r.left() - 1 - gap(r.left() - before.right() - 1));
        } else if (oneAboveTheOther(r, before) && r.top() > before.bottom()) {
            back.moveBottom(r.top() - 1 - gap(r.top() - before.bottom() - 1));
        } else {
            continue;
        }
        const bool inside = back.left() >= std::min(leftmost(control), before.left()) &&
                            back.top() >= std::min(topmost(control), before.top());
        if (inside && !newlyCovered(back)) box = back;
    }
    return box;
}

// What a view's items need to show their text whole: the text, the style's margins either side of
// it, and the check box or picture beside it. What an item needs besides its text is measured by the
// style once for each kind of item (scrolling measures every row shown again).
class ItemRoom {
public:
    explicit ItemRoom(const QAbstractItemView* view) : view_(view), metrics_(view->font()) {}

    int width(const QModelIndex& index, const QString& text) {
        QStyleOptionViewItem option;
        option.initFrom(view_);
        option.widget = view_;
        option.features = QStyleOptionViewItem::HasDisplay;
        if (index.data(Qt::CheckStateRole).isValid()) option.features |= QStyleOptionViewItem::HasCheckIndicator;
        if (index.data(Qt::DecorationRole).isValid()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            const int side = view_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view_);
            option.decorationSize = view_->iconSize().isValid() ? view_->iconSize() : QSize(side, side);
        }
        const QVariant font = index.data(Qt::FontRole);
        if (font.isValid()) {
            option.font = font.value<QFont>();
            option.fontMetrics = QFontMetrics(option.font);
            option.text = text;
            return measured(option);
        }
        auto besides = besides_.find(int(option.features));
        if (besides == besides_.end()) {
            option.text = QStringLiteral("x");
            besides = besides_.insert(int(option.features), measured(option) - textWidth(option.text));
        }
        return textWidth(text) + *besides;
    }

private:
    // A text is elided where its width, to the fraction of a pixel, exceeds its room.
    int textWidth(const QString& text) const { return qCeil(metrics_.horizontalAdvance(text)); }
    int measured(const QStyleOptionViewItem& option) const {
        return view_->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), view_).width();
    }

    const QAbstractItemView* view_;
    QFontMetricsF metrics_;
    QHash<int, int> besides_;
};

// What the values in the rows a tree view shows now need, by column. Rows scrolled to later are
// measured when they show; a row holding a widget of its own (a child band) is that widget's.
QHash<int, int> valuesNeed(const QTreeView* view) {
    QHash<int, int> needs;
    const QHeaderView* header = view->header();
    if (!view->model() || header->count() == 0) return needs;
    int first = -1;
    for (int v = 0; v < header->count() && first < 0; ++v) {
        if (!header->isSectionHidden(header->logicalIndex(v))) first = header->logicalIndex(v);
    }
    if (first < 0) return needs;
    const int bottom = view->viewport()->height();
    ItemRoom room(view);
    for (QModelIndex row = view->indexAt(QPoint(1, 1)).siblingAtColumn(0); row.isValid(); row = view->indexBelow(row)) {
        const QRect place = view->visualRect(row.siblingAtColumn(first));
        if (place.top() >= bottom) break;
        if (view->isFirstColumnSpanned(row.row(), row.parent()) || view->indexWidget(row)) continue;
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QModelIndex index = row.siblingAtColumn(c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            // The tree's own column also holds the row's indent and its branch.
            const int indent = view->visualRect(index).left() - header->sectionViewportPosition(c);
            needs[c] = std::max(needs.value(c), room.width(index, text) + std::max(0, indent));
        }
    }
    return needs;
}

// How much wider a list must be for its widest item to show whole, without scrolling sideways.
int listWider(const QWidget* control) {
    const auto* list = qobject_cast<const QListView*>(control);
    if (!list || !list->model() || list->viewMode() != QListView::ListMode || list->isWrapping()) return 0;
    int widest = 0;
    ItemRoom room(list);
    const QModelIndex root = list->rootIndex();
    for (int r = 0; r < list->model()->rowCount(root); ++r) {
        const QModelIndex index = list->model()->index(r, list->modelColumn(), root);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) widest = std::max(widest, room.width(index, text) + 2 * list->spacing());
    }
    return std::max(0, widest - list->viewport()->width());
}

// Widens the columns whose header or values shown do not fit: a grid's columns fit their header and
// values as far as they need, and the grid scrolls sideways where together they are wider than it.
// Hidden columns stay hidden; columns only widen, and not those the user sized by hand. A last column stretched to the view's edge cannot
// be widened by itself: the view needs that much more width for its header, which is returned; for
// a value it stops stretching and is made as wide as the value.
int fitHeaders(QWidget* view, bool& changed) {
    int more = 0;
    for (QHeaderView* header : view->findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || header->isHidden()) continue;
        const auto* tree = qobject_cast<const QTreeView*>(header->parentWidget());
        const QHash<int, int> values = tree && tree->header() == header ? valuesNeed(tree) : QHash<int, int>();
        int last = -1;
        for (int v = header->count() - 1; v >= 0 && last < 0; --v) {
            if (!header->isSectionHidden(header->logicalIndex(v))) last = header->logicalIndex(v);
        }
        const QVariantList userSized = header->property(kUserSized).toList();
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || userSized.contains(i)) continue;
            const int title = header->sectionSizeHint(i);
            const int needed = std::max(title, values.value(i));
            if (header->sectionSize(i) >= needed) continue;
            if (i == last && header->stretchLastSection()) {
                if (values.value(i) <= header->sectionSize(i)) {
                    if (header->parentWidget() == view) more = std::max(more, title - header->sectionSize(i));
                    continue;
                }
                // A value longer than the room left: the column is as wide as it, and scrolls.
                header->setStretchLastSection(false);
            }
            const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
            if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed) continue;
            header->resizeSection(i, needed);
            changed = true;
        }
    }
    return more;
}

// Checks a control again after what can change its text's room: a new text (its size hint changes,
// so its container is asked to lay out again), a new value in a box, new column headers, a font or
// style, a show or a resize. Painting is not among them: it is the hot path. The check waits for
// the event loop, so a control never changes size while it is being changed. A grown control that
// the window's own code moves onto a neighbour is moved clear of it the same way.
class TextFollower final : public QObject {
public:
    static TextFollower& instance() {
        static auto* follower = new TextFollower;
        return *follower;
    }

    void follow(QWidget* control) {
        control->installEventFilter(this);
        control->setProperty(kFollowed, true);
        if (QWidget* parent = control->parentWidget()) parent->installEventFilter(this);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            connect(edit, &QLineEdit::textChanged, this, [this, edit] { schedule(edit); });
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            connect(combo, &QComboBox::currentTextChanged, this, [this, combo] { schedule(combo); });
        }
    }

    // The item views in a control: their items, the rows they show, their column headers' titles,
    // count and widths.
    void followViews(QWidget* control) {
        QList<QAbstractItemView*> views = control->findChildren<QAbstractItemView*>();
        if (auto* self = qobject_cast<QAbstractItemView*>(control)) views << self;
        for (QAbstractItemView* view : views) {
            if (qobject_cast<QHeaderView*>(view) || view->property(kOwner).isValid() || !view->model()) continue;
            view->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(control)));
            const auto again = checkAgain(control);
            QAbstractItemModel* model = view->model();
            connect(model, &QAbstractItemModel::dataChanged, this, again);
            connect(model, &QAbstractItemModel::rowsInserted, this, again);
            connect(model, &QAbstractItemModel::modelReset, this, again);
            connect(model, &QAbstractItemModel::layoutChanged, this, again);
            // A list's every item is measured; a grid's rows when they show.
            if (!qobject_cast<QListView*>(view)) connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, again);
            if (auto* tree = qobject_cast<QTreeView*>(view)) connect(tree, &QTreeView::expanded, this, again);
        }
        for (QHeaderView* header : control->findChildren<QHeaderView*>()) {
            if (header->orientation() != Qt::Horizontal || header->property(kOwner).isValid()) continue;
            header->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(control)));
            QPointer<QWidget> owner(control);
            const auto again = checkAgain(control);
            header->viewport()->installEventFilter(this);
            connect(header, &QHeaderView::sectionCountChanged, this, again);
            connect(header, &QHeaderView::geometriesChanged, this, again);
            connect(header, &QHeaderView::sectionResized, this, [this, owner, header](int section, int before, int now) {
                // A column the user sizes by hand stays as the user leaves it.
                if (header->viewport()->property(kPressed).toBool()) {
                    QVariantList sized = header->property(kUserSized).toList();
                    if (!sized.contains(section)) header->setProperty(kUserSized, sized << section);
                    return;
                }
                if (owner && now < before) schedule(owner);
            });
            followModel(header, again);
        }
    }

    // The grown controls moved since the last check, to be cleared of their neighbours.
    QSet<const QObject*>& moves() { return moved_; }

    // Every control of the window that the rule follows, checked again.
    void checkAll(QWidget* window) {
        if (window->property(kFollowed).toBool()) schedule(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() == window && w->property(kFollowed).toBool()) schedule(w);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
            if (watched->property(kFollowed).toBool()) schedule(static_cast<QWidget*>(watched));
            break;
        case QEvent::ChildAdded:
            if (watched->property(kFollowed).toBool()) schedule(static_cast<QWidget*>(watched));
            break;
        case QEvent::LayoutRequest:
            // A control whose size hint changed asks its container: each control in it is checked.
            for (QObject* child : watched->children()) {
                if (child->isWidgetType() && child->property(kFollowed).toBool()) schedule(static_cast<QWidget*>(child));
            }
            if (watched->property(kFollowed).toBool()) schedule(static_cast<QWidget*>(watched));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // On a header: whether the user holds a column's edge.
            if (qobject_cast<QHeaderView*>(watched->parent())) watched->setProperty(kPressed, event->type() != QEvent::MouseButtonRelease);
            break;
        case QEvent::Move:
            if (watched->property(kGrown).toBool()) {
                moved_.insert(watched);
                schedule(static_cast<QWidget*>(watched));
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char* kOwner = "vantrelTextOwner";
    static constexpr const char* kPressed = "vantrelMousePressed";

    // Checks the control again later, if it is still there.
    std::function<void()> checkAgain(QWidget* control) {
        return [this, owner = QPointer<QWidget>(control)] {
            if (owner) schedule(owner);
        };
    }

    template <typename Again>
    void followModel(QHeaderView* header, const Again& again) {
        QAbstractItemModel* model = header->model();
        if (!model) return;
        connect(model, &QAbstractItemModel::headerDataChanged, this, again);
        connect(model, &QAbstractItemModel::modelReset, this, again);
        connect(model, &QAbstractItemModel::layoutChanged, this, again);
        connect(model, &QAbstractItemModel::columnsInserted, this, again);
    }

    void schedule(QWidget* control) {
        if (waiting_.contains(control)) return;
        waiting_.insert(control);
        pending_ << control;
        if (pending_.size() == 1) QMetaObject::invokeMethod(this, &TextFollower::run, Qt::QueuedConnection);
    }

    void run() {
        const QList<QPointer<QWidget>> controls = std::exchange(pending_, {});
        const QSet<const QObject*> moved = std::exchange(moved_, {});
        waiting_.clear();
        for (const QPointer<QWidget>& control : controls) {
            if (!control || !control->isVisible()) continue;
            followViews(control);
            FitTextSize(control);
            if (moved.contains(control.data())) clearAfterMove(control);
        }
    }

    // A grown control moved by its window's code: out of what lies before it, and what lies after it
    // out of its way.
    static void clearAfterMove(QWidget* control) {
        if (control->isWindow() || placedByLayout(control)) return;
        // Where it stood before tells nothing of its neighbours, which may have moved with it: each
        // one it covers counts, placed before or after it by its corner.
        const QRect corner(control->geometry().topLeft(), QSize(1, 1));
        const QRect box = standClear(control, corner, control->geometry(), false);
        if (box != control->geometry()) control->move(box.topLeft());
        pushNeighbours(control, corner, false);
        holdInParents(control);
    }

    QList<QPointer<QWidget>> pending_;
    QSet<const QObject*> waiting_;
    QSet<const QObject*> moved_;
};

// Grows the control to what its text needs, pushing its neighbours and growing its containers.
bool growToText(QWidget* control) {
    bool changed = false;
    const int wider = std::max(fitHeaders(control, changed), listWider(control));
    QSize needed = textRoom(control);
    if (wider > 0) needed.setWidth(std::max(needed.width(), control->width() + wider));
    QRect box = control->geometry();
    const Qt::Alignment align = alignmentOf(control);
    if (needed.width() > box.width()) {
        const int more = needed.width() - box.width();
        if (align & Qt::AlignRight) {
            box.setLeft(box.left() - more);
        } else if (align & Qt::AlignHCenter) {
            box.adjust(-more / 2, 0, more - more / 2, 0);
        } else {
            box.setWidth(needed.width());
        }
    }
    if (needed.height() > box.height()) {
        const int more = needed.height() - box.height();
        const auto* label = qobject_cast<const QLabel*>(control);
        if ((label && label->wordWrap()) || (align & Qt::AlignTop)) {
            box.setHeight(needed.height());
        } else if (align & Qt::AlignBottom) {
            box.setTop(box.top() - more);
        } else {
            box.adjust(0, -more / 2, 0, more - more / 2);
        }
    }
    if (!control->isWindow() && !placedByLayout(control)) {
        box.moveTo(std::max(std::min(leftmost(control), control->x()), box.left()),
                   std::max(std::min(topmost(control), control->y()), box.top()));
        box = standClear(control, control->geometry(), box);
    }
    const QRect before = control->geometry();
    if (box != before) {
        control->setGeometry(box);
        control->setProperty(kGrown, true);
        changed = true;
    }
    if (changed && !control->isWindow()) {
        pushNeighbours(control, before);
        holdInParents(control);
    }
    return changed;
}

// Where the widgets of a window stand, to put them back: a value's fit that would take the window
// past its screen, or the values that grew the window emptied again.
class Placement {
public:
    Placement() = default;
    explicit Placement(QWidget* window) : window_(window), size_(window->size()) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window) continue;
            places_ << Place{w, w->geometry(), w->minimumSize(), w->maximumSize(), w->property(kGrown)};
        }
    }

    QSize windowSize() const { return size_; }

    // Then, unless told not to, the window's own code places what it holds at its size again.
    void restore(bool placeAgain = true) const {
        if (!window_) return;
        const bool resized = window_->size() != size_;
        if (resized) window_->resize(size_);
        // Containers before what they hold, as they were found.
        for (const Place& p : places_) {
            if (!p.widget) continue;
            p.widget->setMinimumSize(p.min);
            p.widget->setMaximumSize(p.max);
            p.widget->setGeometry(p.geometry);
            p.widget->setProperty(kGrown, p.grown);
        }
        if (!resized && placeAgain) {
            QResizeEvent again(size_, size_);
            QCoreApplication::sendEvent(window_, &again);
        }
    }

private:
    struct Place {
        QPointer<QWidget> widget;
        QRect geometry;
        QSize min, max;
        QVariant grown;
    };
    QPointer<QWidget> window_;
    QSize size_;
    QList<Place> places_;
};

// How a window's shown widgets stand: the pairs side by side that cover one another, and those that
// overrun their container (what a scroll area holds may).
struct Standing {
    QSet<std::pair<const QWidget*, const QWidget*>> covered;
    QSet<const QWidget*> overrun;

    explicit Standing(const QWidget* window) {
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            if (w->window() != window || !w->isVisible() || scrollAreaHolding(w)) continue;
            const QWidget* parent = w->parentWidget();
            if (parent && !placedByLayout(w) && sizeHolding(parent, w->geometry()) != parent->size()) overrun.insert(w);
            for (const QWidget* n : neighboursOf(w)) {
                if (n->isVisible() && w->geometry().intersects(n->geometry())) covered.insert({w, n});
            }
        }
    }
};

// Grows the window to size, unless its own layout code, placing what it holds at the size it has,
// makes room: the window's code knows what may shrink (a grid, a comments box), the rule does not.
// Where that leaves the grown control smaller, it or its containers overrun, or anything overrun
// or covering what it did not, the window grows as asked. What overran before and waits its turn
// is no matter.
bool growWindow(QWidget* window, QSize size) {
    QWidget* origin = holding.origin;
    if (holding.laidOut || !origin || origin->window() != window) return growTo(window, size);
    holding.laidOut = true;
    const Placement before(window);
    const QSize grown = origin->size();
    const QSet<const QObject*> moves = TextFollower::instance().moves();
    Standing was(window);
    for (const QWidget* w = origin; w; w = w->parentWidget()) was.overrun.remove(w);
    QResizeEvent again(window->size(), window->size());
    QCoreApplication::sendEvent(window, &again);
    Standing now(window);
    if (origin->size() == grown && now.overrun.subtract(was.overrun).isEmpty() && now.covered.subtract(was.covered).isEmpty()) {
        return false;
    }
    before.restore(false);
    TextFollower::instance().moves() = moves;
    return growTo(window, size);
}

// The values that grew a window, each with how the window stood before it first did, in the order
// they grew it: while the rule alone has sized the window since, an emptied one takes it back to
// how it stood before that value, and those after it grow again.
struct ValueGrowth {
    struct Grown {
        QPointer<QWidget> box;
        Placement before;
    };
    QList<Grown> values;
    QSize sizeAfter;

    qsizetype indexOf(const QWidget* box) const {
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values.at(i).box == box) return i;
        }
        return -1;
    }
};
QHash<const QWidget*, ValueGrowth>& valueGrowths() {
    static QHash<const QWidget*, ValueGrowth> growths;
    return growths;
}

// The tooltip the rule set, and what did not fit: the value, the window's size and the box's.
constexpr const char* kWholeValueTip = "vantrelWholeValueTip";
constexpr const char* kScrolledFor = "vantrelValueScrolledFor";
constexpr const char* kValuesWatched = "vantrelValuesWatched";

QString valueOf(const QWidget* control) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return QString();
}

void showWholeInTip(QWidget* control) {
    // A password never shows in clear.
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    if (edit && edit->echoMode() != QLineEdit::Normal) return;
    const QString set = control->property(kWholeValueTip).toString();
    if (!control->toolTip().isEmpty() && control->toolTip() != set) return;
    control->setToolTip(valueOf(control));
    control->setProperty(kWholeValueTip, valueOf(control));
}

void dropWholeValueTip(QWidget* control) {
    const QVariant set = control->property(kWholeValueTip);
    if (!set.isValid()) return;
    if (control->toolTip() == set.toString()) control->setToolTip(QString());
    control->setProperty(kWholeValueTip, QVariant());
    control->setProperty(kScrolledFor, QVariant());
}

bool fitValue(QWidget* control) {
    QWidget* window = control->window();
    auto& growths = valueGrowths();
    auto grown = growths.find(window);
    const qsizetype index = grown != growths.end() ? grown->indexOf(control) : -1;
    if (index >= 0 && valueOf(control).isEmpty()) {
        // A value that grew the window is emptied: the window goes back to how it stood before it,
        // and every control is fitted again, the values after it among them.
        dropWholeValueTip(control);
        if (window->size() != grown->sizeAfter) {
            growths.erase(grown);
            return false;
        }
        const Placement before = grown->values.at(index).before;
        grown->values.resize(index);
        before.restore();
        grown->sizeAfter = window->size();
        if (grown->values.isEmpty()) growths.erase(grown);
        TextFollower::instance().checkAll(window);
        return true;
    }
    const QSize needed = textRoom(control);
    if (needed.width() <= control->width()) {
        // Its length fits; a taller font is the font's, as for a caption.
        dropWholeValueTip(control);
        return growToText(control);
    }
    // Kept by a hash: a box's value is no property to read back.
    const QString scrolledFor = QStringLiteral("%1|%2x%3|%4x%5")
                                    .arg(qHash(valueOf(control)))
                                    .arg(window->width())
                                    .arg(window->height())
                                    .arg(control->width())
                                    .arg(control->height());
    if (control->property(kScrolledFor).toString() == scrolledFor) return false;
    Placement before(window);
    const QSet<const QObject*> moves = TextFollower::instance().moves();
    valueFit = ValueFit{window, false};
    growToText(control);
    const bool pastScreen = valueFit.pastScreen;
    valueFit = ValueFit{};
    if (pastScreen) {
        // It keeps its room and scrolls; its tooltip holds it whole. Putting back what the fit moved
        // is no move of the window's code to answer.
        before.restore();
        TextFollower::instance().moves() = moves;
        control->setProperty(kScrolledFor, scrolledFor);
        showWholeInTip(control);
        return false;
    }
    dropWholeValueTip(control);
    grown = growths.find(window);
    // Sized since by something else (the user): the values before that are its own now.
    if (grown != growths.end() && grown->sizeAfter != before.windowSize()) {
        growths.erase(grown);
        grown = growths.end();
    }
    if (grown == growths.end()) {
        grown = growths.insert(window, ValueGrowth{});
        if (!window->property(kValuesWatched).toBool()) {
            window->setProperty(kValuesWatched, true);
            QObject::connect(window, &QObject::destroyed, &TextFollower::instance(), [window] { valueGrowths().remove(window); });
        }
    }
    if (grown->indexOf(control) < 0) grown->values << ValueGrowth::Grown{control, std::move(before)};
    grown->sizeAfter = window->size();
    return true;
}

}  // namespace

bool FitTextSize(QWidget* control) {
    // The rule alone sizing a window that values grew keeps it in their account.
    const QWidget* window = control->window();
    auto grown = valueGrowths().find(window);
    const bool followed = grown != valueGrowths().end() && window->size() == grown->sizeAfter;
    const bool changed = control->isWindow() || !isValue(control) ? growToText(control) : fitValue(control);
    grown = valueGrowths().find(window);
    if (followed && grown != valueGrowths().end()) grown->sizeAfter = window->size();
    return changed;
}

void FollowTextSize(QWidget* control) { TextFollower::instance().follow(control); }

}  // namespace vantrel::shared
