#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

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

// The part of a widget that shows on screen: cut by every container up to its window.
inline QRect ShownPart(const QWidget* w) {
    QRect shown = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent && !child->isWindow(); parent = parent->parentWidget()) {
        shown.translate(child->pos());
        shown &= parent->rect();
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

}  // namespace textfit

// Every label, button, check box, tab, group title, column header and shown value of a window
// whose text does not fit the widget, or whose widget is cut off by its container, as a user sees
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
        const QRect shown = ShownPart(w);
        if (needs.width() > w->width()) found << Describe(w, text, needs.width(), w->width(), what);
        if (needs.height() > w->height()) found << Describe(w, text, needs.height(), w->height(), "height");
        if (shown.size() != w->size()) {
            found << QStringLiteral("%1 %2 \"%3\": cut off by its container (%4x%5 of %6x%7 shown, in %8 %9 of %10x%11)")
                         .arg(w->metaObject()->className(), w->objectName(), text)
                         .arg(shown.width())
                         .arg(shown.height())
                         .arg(w->width())
                         .arg(w->height())
                         .arg(w->parentWidget()->metaObject()->className(), w->parentWidget()->objectName())
                         .arg(w->parentWidget()->width())
                         .arg(w->parentWidget()->height());
        }
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisible() || w->window() != window) continue;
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
            check(edit, edit->displayText(), QSize(fm.horizontalAdvance(edit->displayText()) + frame, fm.height()),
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
        }
    }
    return found;
}

}  // namespace vantrel::test
