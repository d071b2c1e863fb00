#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QtMath>

#include "platform/grid/DataGrid.h"

namespace vantrel::test {

// Lets a window shown take its final shape: the events after showing and painting.
inline void Settle(QWidget* window) {
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        window->repaint();
        QApplication::processEvents();
    }
}

namespace textfit {

inline QString Plain(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

// Where a container shows what it holds: inside the frame lines at its sides and bottom (a widget
// drawn over them hides the frame and is cut off there). At the top stand a group's title and a tab
// control's strip, under which the form places its controls itself.
inline QRect Room(const QWidget* container) {
    QRect room = container->rect();
    if (const auto* group = qobject_cast<const QGroupBox*>(container)) {
        // A group's frame is a line of one pixel.
        if (!group->isFlat()) room.adjust(1, 0, -1, -1);
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(container)) {
        if (!tabs->documentMode()) {
            const int frame = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
            room.adjust(frame, 0, -frame, -frame);
        }
    }
    return room;
}

// The part of a widget that shows on screen: cut by every container up to its window.
inline QRect ShownPart(const QWidget* w) {
    QRect shown = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent && !child->isWindow(); parent = parent->parentWidget()) {
        shown.translate(child->pos());
        shown &= Room(parent);
        child = parent;
    }
    return shown;
}

inline QString Describe(const QWidget* w, const QString& text, int needs, int has, const char* what) {
    return QStringLiteral("%1 %2 \"%3\": %4 needs %5 px, has %6")
        .arg(w->metaObject()->className(), w->objectName(), text, QLatin1String(what))
        .arg(needs)
        .arg(has);
}

inline QString HeaderText(const QHeaderView* header, int section) {
    // A child band's header shows the band's own titles.
    for (const QObject* o = header; o; o = o->parent()) {
        if (const auto* grid = qobject_cast<const grid::DataGrid*>(o)) {
            const QString name = header->parentWidget()->objectName();
            const int band = name.startsWith(QLatin1String("band")) ? name.mid(4).toInt() : 0;
            const grid::GridColumn c = grid->model()->columnAt(band, section);
            return c.title.isEmpty() ? c.name : c.title;
        }
    }
    return header->model() ? header->model()->headerData(section, Qt::Horizontal).toString() : QString();
}

// Whether a widget paints over what lies beneath it: an empty label or a plain container shows
// what is under it.
inline bool Paints(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty() || !label->pixmap().isNull();
    if (w->metaObject() == &QWidget::staticMetaObject) return w->autoFillBackground();
    return true;
}

// The first widget shown above the given part of a widget (in its own coordinates), at any level
// up to its window: a sibling, or a sibling of a container it lies in, stacked later.
inline const QWidget* CoveredBy(const QWidget* w, QRect part, QRect* where = nullptr) {
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent && !child->isWindow(); parent = parent->parentWidget()) {
        part.translate(child->pos());
        const QObjectList& stack = parent->children();
        for (qsizetype i = stack.indexOf(const_cast<QWidget*>(child)) + 1; i < stack.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(stack.at(i));
            if (!above || above->isWindow() || !above->isVisible() || !Paints(above)) continue;
            if (above->geometry().intersects(part)) {
                if (where) *where = above->geometry() & part;
                return above;
            }
        }
        child = parent;
    }
    return nullptr;
}

// Where a label's letters stand in it: a caption's own line, not the room its font keeps above them.
inline QRect Ink(const QLabel* label, const QString& text) {
    const QFontMetrics fm = label->fontMetrics();
    const int m = label->margin();
    const QRect cr = label->contentsRect().adjusted(m, m, -m, -m);
    if (label->wordWrap()) {
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                   fm.boundingRect(cr, Qt::TextWordWrap | int(label->alignment()), text).size(), cr);
    }
    const QRect line = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                           QSize(fm.horizontalAdvance(text), fm.height()), cr);
    return fm.tightBoundingRect(text).translated(line.left(), line.top() + fm.ascent());
}

// A box stacked beneath a caption whose frame or contents the caption's letters are drawn over:
// the caption paints no background, so both show, even when the box is empty.
inline const QWidget* BoxUnder(const QLabel* label, const QRect& ink, QRect* where) {
    const QWidget* parent = label->parentWidget();
    if (!parent || label->isWindow()) return nullptr;
    const QRect part = ink.translated(label->pos());
    const QObjectList& stack = parent->children();
    for (qsizetype i = 0; i < stack.indexOf(const_cast<QLabel*>(label)); ++i) {
        const auto* below = qobject_cast<const QWidget*>(stack.at(i));
        if (!below || below->isWindow() || !below->isVisible()) continue;
        const bool box = qobject_cast<const QLineEdit*>(below) || qobject_cast<const QComboBox*>(below) ||
                         qobject_cast<const QAbstractScrollArea*>(below) || qobject_cast<const QAbstractSpinBox*>(below) ||
                         qobject_cast<const QPushButton*>(below);
        if (box && below->geometry().intersects(part)) {
            *where = below->geometry() & part;
            return below;
        }
    }
    return nullptr;
}


// A widget the program places on its window: not a part of a composite control (a combo's field,
// a tab bar's arrows, a tool bar's buttons), nor the contents of a view, which scroll within it.
inline bool PlacedOnItsWindow(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p)) {
            return false;
        }
    }
    return true;
}

// Where an item's text is drawn in its cell: the style keeps a margin either side of it and
// elides what is longer than the rest.
inline QRect ItemTextRect(const QAbstractItemView* view, const QModelIndex& index, const QString& text) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.rect = view->visualRect(index);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::CheckStateRole).isValid()) option.features |= QStyleOptionViewItem::HasCheckIndicator;
    if (index.data(Qt::DecorationRole).isValid()) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int side = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(side, side);
    }
    const QVariant align = index.data(Qt::TextAlignmentRole);
    option.displayAlignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
    return view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
}

// The rows of a view that show now: a list's every row (it should not scroll sideways), a grid's
// rows within its viewport (its columns may scroll sideways: a value there is reachable). A row
// holding a widget of its own (a child band) is that widget's to show.
inline QList<QModelIndex> RowsShown(const QAbstractItemView* view) {
    QList<QModelIndex> rows;
    const QAbstractItemModel* model = view->model();
    if (!model) return rows;
    if (qobject_cast<const QListView*>(view)) {
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) rows << model->index(r, 0, view->rootIndex());
        return rows;
    }
    const auto* tree = qobject_cast<const QTreeView*>(view);
    if (!tree) return rows;
    const QHeaderView* header = tree->header();
    int shownColumn = -1;
    for (int v = 0; v < header->count() && shownColumn < 0; ++v) {
        if (!header->isSectionHidden(header->logicalIndex(v))) shownColumn = header->logicalIndex(v);
    }
    if (shownColumn < 0) return rows;
    const int bottom = view->viewport()->height();
    for (QModelIndex i = tree->indexAt(QPoint(1, 1)).siblingAtColumn(0); i.isValid(); i = tree->indexBelow(i)) {
        if (tree->visualRect(i.siblingAtColumn(shownColumn)).top() >= bottom) break;
        if (tree->isFirstColumnSpanned(i.row(), i.parent()) || view->indexWidget(i)) continue;
        rows << i;
    }
    return rows;
}

// The item texts of a view that are elided or run past its viewport's side (for a list).
inline void CheckItems(const QAbstractItemView* view, QStringList& found) {
    const auto* tree = qobject_cast<const QTreeView*>(view);
    const bool list = qobject_cast<const QListView*>(view) != nullptr;
    if (!tree && !list) return;
    const QFontMetricsF fmf(view->font());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int columns = tree ? tree->header()->count() : 1;
    for (const QModelIndex& row : RowsShown(view)) {
        for (int c = 0; c < columns; ++c) {
            if (tree && tree->isColumnHidden(c)) continue;
            const QModelIndex index = row.siblingAtColumn(c);
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            const QRect room = ItemTextRect(view, index, text);
            const int has = list ? std::min(room.right(), view->viewport()->rect().right()) - room.left() + 1 : room.width();
            // The text is elided where its width, to the fraction of a pixel, exceeds the room.
            const int needs = qCeil(fmf.horizontalAdvance(text)) + 2 * margin;
            if (needs > has) found << Describe(view, text, needs, has, list ? "list item" : "cell value");
        }
    }
}

}  // namespace textfit

// Every label, button, check box, tab, group title, column header, shown value, list item and
// grid cell value (of the rows shown) of a window whose text does not fit the widget, and every
// widget placed on the window that is cut off by its container, as a user sees
// the window now. The room is measured here from the font alone, not by the layout helper's rule.
inline QStringList TextsThatDoNotFit(QWidget* window) {
    using namespace textfit;
    QStringList found;
    // Where the text stands in its widget, by its alignment; a widget without one shows it all over.
    auto at = [](const QWidget* w, QSize needs, Qt::Alignment align) {
        return QStyle::alignedRect(w->layoutDirection(), align, needs.boundedTo(w->size()).expandedTo(QSize(1, 1)), w->rect());
    };
    auto check = [&](const QWidget* w, const QString& text, QSize needs, const char* what, QRect part = QRect()) {
        QRect where;
        if (const QWidget* above = CoveredBy(w, part.isNull() ? w->rect() : part, &where)) {
            found << QStringLiteral("%1 %2 \"%3\": covered by %4 %5 (%6x%7 px)")
                         .arg(w->metaObject()->className(), w->objectName(), text, above->metaObject()->className(),
                              above->objectName())
                         .arg(where.width())
                         .arg(where.height());
        }
        if (needs.width() > w->width()) found << Describe(w, text, needs.width(), w->width(), what);
        if (needs.height() > w->height()) found << Describe(w, text, needs.height(), w->height(), "height");
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != window) continue;
        // Any widget placed on the window, an empty box or frame as well, shows whole. A tab
        // control's strip, stack and pages are its own to place (a page may lie over its frame).
        const QRect shown = ShownPart(w);
        const QWidget* parent = w->parentWidget();
        const bool tabPart = qobject_cast<const QTabWidget*>(parent) ||
                             (parent && qobject_cast<const QTabWidget*>(parent->parentWidget()) &&
                              qobject_cast<const QStackedWidget*>(parent));
        if (shown.size() != w->size() && PlacedOnItsWindow(w, window) && !tabPart) {
            found << QStringLiteral("%1 %2: cut off by its container (%3x%4 of %5x%6 shown, in %7 %8 of %9x%10)")
                         .arg(w->metaObject()->className(), w->objectName())
                         .arg(shown.width())
                         .arg(shown.height())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(w->parentWidget()->metaObject()->className(), w->parentWidget()->objectName())
                         .arg(w->parentWidget()->width())
                         .arg(w->parentWidget()->height());
        }
        const QFontMetrics fm = w->fontMetrics();
        const QStyle* style = w->style();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
            const int frame = 2 * label->frameWidth() + 2 * label->margin();
            const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | int(label->alignment());
            const QString text = label->textFormat() == Qt::RichText ? label->text() : label->text();
            const QRect room = fm.boundingRect(QRect(0, 0, label->wordWrap() ? label->width() - frame : 100000, 100000),
                                               flags, Plain(text));
            check(label, text, QSize(room.width() + frame, room.height() + frame), "label",
                  at(label, QSize(room.width() + frame, room.height() + frame), label->alignment()));
            QRect where;
            if (const QWidget* below = BoxUnder(label, Ink(label, Plain(text)), &where)) {
                found << QStringLiteral("%1 %2 \"%3\": drawn over %4 %5 (%6x%7 px)")
                             .arg(label->metaObject()->className(), label->objectName(), text,
                                  below->metaObject()->className(), below->objectName())
                             .arg(where.width())
                             .arg(where.height());
            }
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty()) continue;
            const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const QSize text = fm.size(Qt::TextShowMnemonic, button->text());
            check(button, button->text(), QSize(text.width() + frame, text.height()), "button",
                  at(button, text, Qt::AlignCenter));
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* box = static_cast<QAbstractButton*>(w);
            if (box->text().isEmpty()) continue;
            const bool check_ = qobject_cast<QCheckBox*>(w) != nullptr;
            const int indicator = style->pixelMetric(check_ ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                                     nullptr, box) +
                                  style->pixelMetric(check_ ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                                     nullptr, box);
            const QSize text = fm.size(Qt::TextShowMnemonic, box->text());
            const QSize needs(indicator + text.width(), text.height());
            check(box, box->text(), needs, "check box", at(box, needs, Qt::AlignLeft | Qt::AlignVCenter));
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty()) continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            option.textAlignment = group->alignment();
            const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            const int text = fm.horizontalAdvance(Plain(group->title()));
            check(group, group->title(), QSize(std::max(label.right() + 1, label.left() + text), 0), "group title",
                  QStyle::alignedRect(group->layoutDirection(), Qt::AlignCenter, fm.size(Qt::TextShowMnemonic, group->title()),
                                      label.isEmpty() ? QRect(0, 0, 1, 1) : label));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            const QString text = combo->currentText();
            if (text.isEmpty()) continue;
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            option.frame = combo->hasFrame();
            const QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            const int needs = fm.horizontalAdvance(text) - field.width() + combo->width();
            check(combo, text, QSize(needs, fm.height()), "shown value", field);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // What the user typed may scroll; a value the program shows, or one that cannot be
            // scrolled (read-only, disabled), shows whole.
            const bool shown = edit->isReadOnly() || !edit->isEnabled() || !edit->isModified();
            if (!shown || edit->displayText().isEmpty()) continue;
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
            // The text keeps 2 pixels either side inside the box's contents.
            const QRect inner = style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                    .marginsRemoved(edit->textMargins())
                                    .adjusted(2, 0, -2, 0);
            const int frame = edit->width() - inner.width();
            // Qt lays the text out one pixel wider, for the cursor: without that pixel it scrolls.
            check(edit, edit->displayText(), QSize(fm.horizontalAdvance(edit->displayText()) + 1 + frame, fm.height()),
                  "shown value", inner);
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                const QRect tab = tabs->tabRect(i);
                const int needs = fm.size(Qt::TextShowMnemonic, tabs->tabText(i)).width() +
                                  style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs) / 2;
                if (tab.width() < needs) found << Describe(tabs, tabs->tabText(i), needs, tab.width(), "tab");
                if (const QWidget* above = CoveredBy(tabs, tab)) {
                    found << Describe(tabs, tabs->tabText(i), 0, 0, "tab").section(u':', 0, 0) +
                                 QStringLiteral(": covered by %1 %2").arg(above->metaObject()->className(), above->objectName());
                }
                if (tab.right() >= tabs->width()) {
                    found << Describe(tabs, tabs->tabText(i), tab.right() + 1, tabs->width(), "tab bar's end");
                }
            }
        } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
            if (header->orientation() != Qt::Horizontal) continue;
            if (ShownPart(header).height() != header->height()) {
                found << Describe(header->parentWidget(), QStringLiteral("column headers"), header->height(),
                                  ShownPart(header).height(), "height shown");
            }
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i)) continue;
                const QString text = HeaderText(header, i);
                const int needs = fm.horizontalAdvance(text) + margin;
                if (header->sectionSize(i) < needs) {
                    found << Describe(header->parentWidget(), text, needs, header->sectionSize(i), "column header");
                }
            }
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            CheckItems(view, found);
        }
    }
    return found;
}

}  // namespace vantrel::test
