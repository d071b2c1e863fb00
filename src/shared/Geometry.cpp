#include "shared/Geometry.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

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
    // A line edit keeps 2 pixels either side of its text.
    const QSize content(fm.horizontalAdvance(text) + 4 + tm.left() + tm.right() + cm.left() + cm.right(),
                        fm.height() + tm.top() + tm.bottom() + cm.top() + cm.bottom());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, edit);
}

// What the control's text needs; kNone where it asks nothing. A value box that may be typed in
// scrolls its text as it should; one that only shows a value shows all of it.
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
        if (!edit->isReadOnly()) return QSize(kNone, kNone);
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

// Grows the containers a control overruns, up to the window. A container that a layout places
// cannot grow: what overruns it moves back inside it, where there is room.
void holdInParents(QWidget* control) {
    QWidget* child = control;
    for (QWidget* parent = control->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        const QRect room = child->geometry();
        const QSize wanted = parent->size().expandedTo(QSize(room.right() + 1, room.bottom() + 1));
        if (wanted == parent->size()) return;
        const bool fixed = parent->minimumSize() == parent->maximumSize();
        if (parent->isWindow()) {
            if (fixed) {
                parent->setFixedSize(wanted);
            } else {
                parent->resize(wanted);
            }
            return;
        }
        if (fixed) {
            // A container of fixed size keeps a fixed size; its layout, if any, makes room for it.
            parent->setFixedSize(wanted);
        } else if (placedByLayout(parent)) {
            child->move(std::max(0, std::min(room.left(), parent->width() - room.width())),
                        std::max(0, std::min(room.top(), parent->height() - room.height())));
            return;
        } else {
            parent->resize(wanted);
        }
        if (placedByLayout(parent)) return;
    }
}

// Widens the columns whose header does not fit. A last column stretched to the view's edge cannot be
// widened by itself: the view needs that much more width, which is returned.
int fitHeaders(QWidget* view, bool& changed) {
    int more = 0;
    for (QHeaderView* header : view->findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || header->isHidden()) continue;
        int last = -1;
        for (int v = header->count() - 1; v >= 0 && last < 0; --v) {
            if (!header->isSectionHidden(header->logicalIndex(v))) last = header->logicalIndex(v);
        }
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            const int needed = header->sectionSizeHint(i);
            if (header->sectionSize(i) >= needed) continue;
            if (i == last && header->stretchLastSection()) {
                if (header->parentWidget() == view) more = std::max(more, needed - header->sectionSize(i));
                continue;
            }
            const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
            if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed) continue;
            header->resizeSection(i, needed);
            changed = true;
        }
    }
    return more;
}

// Checks a control again after the events that can change its text's room: painting covers a
// value set later, showing and the font cover the rest. The check waits for the event loop, so a
// control never changes size while it paints.
class TextFollower final : public QObject {
public:
    static TextFollower& instance() {
        static auto* follower = new TextFollower;
        return *follower;
    }

    void follow(QWidget* control) { control->installEventFilter(this); }

    // Item views repaint their headers and rows in viewports of their own.
    void followViewports(QWidget* control) {
        for (QAbstractScrollArea* area : control->findChildren<QAbstractScrollArea*>()) {
            area->viewport()->installEventFilter(this);
            area->viewport()->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(control)));
        }
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control)) {
            area->viewport()->installEventFilter(this);
            area->viewport()->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(control)));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            schedule(watched);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char* kOwner = "vantrelTextOwner";

    void schedule(QObject* watched) {
        QObject* owner = watched->property(kOwner).value<QObject*>();
        auto* control = qobject_cast<QWidget*>(owner ? owner : watched);
        if (!control || waiting_.contains(control)) return;
        waiting_.insert(control);
        pending_ << control;
        if (pending_.size() == 1) QMetaObject::invokeMethod(this, &TextFollower::run, Qt::QueuedConnection);
    }

    void run() {
        const QList<QPointer<QWidget>> controls = std::exchange(pending_, {});
        waiting_.clear();
        for (const QPointer<QWidget>& control : controls) {
            if (control && control->isVisible()) FitTextSize(control);
        }
    }

    QList<QPointer<QWidget>> pending_;
    QSet<const QObject*> waiting_;
};

}  // namespace

bool FitTextSize(QWidget* control) {
    TextFollower::instance().followViewports(control);
    bool changed = false;
    const int wider = fitHeaders(control, changed);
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
        box.moveTo(std::max(0, box.left()), std::max(0, box.top()));
    }
    if (box != control->geometry()) {
        control->setGeometry(box);
        changed = true;
    }
    if (changed && !control->isWindow()) holdInParents(control);
    return changed;
}

void FollowTextSize(QWidget* control) { TextFollower::instance().follow(control); }

void CenterOnScreen(QWidget* window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->move(area.left() + (area.width() - window->width()) / 2,
                     area.top() + (area.height() - window->height()) / 2);
    }
}

}  // namespace vantrel::shared
