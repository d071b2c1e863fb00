#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <cmath>
#include <functional>
#include <memory>

// The contrast of each text of a window on what it is painted on, as the style paints it from the
// palette of the widget (for its role and state) and, in a list or grid, from the model's colours.
namespace vantrel::test::contrast {

// WCAG 2: relative luminance of an sRGB colour and the contrast of two; counted here on their own,
// apart from the programs' colour functions, so that a fault there shows.
inline double Luminance(const QColor& colour) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const QColor c = colour.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
// A translucent text (a placeholder) counts as drawn over its background.
inline double Ratio(const QColor& text, const QColor& background) {
    const double a = text.alphaF();
    const QColor shown = QColor::fromRgbF(float(text.redF() * a + background.redF() * (1 - a)),
                                          float(text.greenF() * a + background.greenF() * (1 - a)),
                                          float(text.blueF() * a + background.blueF() * (1 - a)));
    const double l1 = Luminance(shown), l2 = Luminance(background);
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

// Palettes as desktops give them, every role of every group set.
struct Scheme {
    QString name;
    QPalette palette;
};

inline QPalette MakePalette(const QColor& window, const QColor& windowText, const QColor& base, const QColor& text,
                            const QColor& button, const QColor& buttonText, const QColor& highlight,
                            const QColor& highlightedText, const QColor& disabledText, const QColor& disabledBase) {
    QPalette p(windowText, button, button.lighter(130), button.darker(130), button.darker(115), text, windowText.lighter(),
               base, window);
    p.setColor(QPalette::ButtonText, buttonText);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::AlternateBase, base.lighter(110));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, windowText);
    QColor placeholder = text;
    placeholder.setAlpha(128);
    p.setColor(QPalette::PlaceholderText, placeholder);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, disabledBase);
    return p;
}

// The light palette of the style itself; a dark one with the colours of a common dark desktop
// scheme, its disabled texts dimmed as that scheme dims them; a black high-contrast one.
inline Scheme Light() {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return {QStringLiteral("light"), fusion->standardPalette()};
}
inline Scheme Dark() {
    return {QStringLiteral("dark"),
            MakePalette(QColor(0x31363b), QColor(0xfcfcfc), QColor(0x1b1e20), QColor(0xfcfcfc), QColor(0x31363b),
                        QColor(0xfcfcfc), QColor(0x3daee9), QColor(0xfcfcfc), QColor(0x6e7175), QColor(0x1b1e20))};
}
inline Scheme HighContrast() {
    return {QStringLiteral("high contrast"),
            MakePalette(Qt::black, Qt::white, Qt::black, Qt::white, Qt::black, Qt::white, QColor(0x1aebff), Qt::black,
                        QColor(0x3ff23f), Qt::black)};
}

struct Finding {
    const QWidget* widget;
    QString what;  // the text, or the cell
    QColor text;
    QColor background;
    QPalette::ColorGroup group;
};

inline const char* GroupName(QPalette::ColorGroup g) {
    return g == QPalette::Active ? "active" : g == QPalette::Inactive ? "inactive" : "disabled";
}

// The groups a widget is seen in: an enabled one in an active and an inactive window.
inline QList<QPalette::ColorGroup> Groups(const QWidget* w) {
    if (!w->isEnabled()) return {QPalette::Disabled};
    return {QPalette::Active, QPalette::Inactive};
}
inline QPalette::ColorGroup Seen(const QWidget* w, QPalette::ColorGroup windowGroup) {
    return w->isEnabled() ? windowGroup : QPalette::Disabled;
}

// What a widget that paints no background of its own stands on: the first container up to its
// window that fills its background (a tab page stands on the tab control's pane, which the style
// paints in the button face).
inline QColor Behind(const QWidget* w, QPalette::ColorGroup windowGroup) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QPalette::ColorGroup g = Seen(p, windowGroup);
        if (qobject_cast<const QTabWidget*>(p)) return p->palette().color(g, QPalette::Button).lighter(104);
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(g, p->backgroundRole());
    }
    return w->palette().color(windowGroup, QPalette::Window);
}

inline QColor ColourOf(const QVariant& v) {
    if (v.canConvert<QBrush>() && v.userType() == QMetaType::QBrush) return v.value<QBrush>().color();
    return v.value<QColor>();
}

// The cells of a list or grid as the view paints them: the model's colours where it gives them, the
// view's text on its base otherwise (alternate rows on the alternate base), and a selected row in
// the highlight colours.
inline void CellsOf(const QAbstractItemView* view, QList<Finding>& out) {
    const QAbstractItemModel* model = view->model();
    if (!model) return;
    const auto* tree = qobject_cast<const QTreeView*>(view);
    int seen = 0;
    std::function<void(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
        for (int r = 0; r < model->rowCount(parent) && seen < 400; ++r) {
            for (int c = 0; c < model->columnCount(parent); ++c) {
                if (tree && tree->isColumnHidden(c)) continue;
                const QModelIndex i = model->index(r, c, parent);
                const QString text = i.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                ++seen;
                const QColor ownText = ColourOf(i.data(Qt::ForegroundRole));
                const QColor ownBack = ColourOf(i.data(Qt::BackgroundRole));
                for (const QPalette::ColorGroup g : Groups(view)) {
                    const QPalette& pal = view->palette();
                    const QColor back = ownBack.isValid() ? ownBack
                                        : view->alternatingRowColors() && r % 2 ? pal.color(g, QPalette::AlternateBase)
                                                                                 : pal.color(g, QPalette::Base);
                    const QString cell = QStringLiteral("row %1 column %2 \"%3\"").arg(r).arg(c).arg(text);
                    out << Finding{view, cell, ownText.isValid() ? ownText : pal.color(g, QPalette::Text), back, g};
                    out << Finding{view, cell + QStringLiteral(" selected"), pal.color(g, QPalette::HighlightedText),
                                   pal.color(g, QPalette::Highlight), g};
                }
            }
            const QModelIndex first = model->index(r, 0, parent);
            if (tree && model->hasChildren(first) && tree->isExpanded(first)) rows(first);
        }
    };
    rows(view->rootIndex());
}

// Every text shown in the window, with the colours it is painted in.
inline QList<Finding> Texts(const QWidget* window) {
    QList<Finding> out;
    QList<const QWidget*> widgets{window};
    for (const QWidget* w : window->findChildren<QWidget*>()) widgets << w;
    for (const QWidget* w : widgets) {
        if (!w->isVisible() || (w != window && w->window() != window)) continue;
        const QPalette& pal = w->palette();
        for (const QPalette::ColorGroup windowGroup : {QPalette::Active, QPalette::Inactive}) {
            const QPalette::ColorGroup g = Seen(w, windowGroup);
            const auto add = [&](const QString& what, QPalette::ColorRole text, const QColor& background) {
                out << Finding{w, what, pal.color(g, text), background, g};
            };
            if (const auto* label = qobject_cast<const QLabel*>(w)) {
                if (label->text().isEmpty() || !label->pixmap().isNull()) continue;
                add(label->text(), label->foregroundRole(),
                    label->autoFillBackground() ? pal.color(g, label->backgroundRole()) : Behind(label, windowGroup));
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
                // What the user types, and the hint shown while the box is empty.
                add(edit->text(), QPalette::Text, pal.color(g, QPalette::Base));
                if (edit->text().isEmpty() && !edit->placeholderText().isEmpty())
                    add(edit->placeholderText(), QPalette::PlaceholderText, pal.color(g, QPalette::Base));
            } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
                if (!combo->isEditable()) add(combo->currentText(), QPalette::ButtonText, pal.color(g, QPalette::Button));
            } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
                const auto* button = qobject_cast<const QAbstractButton*>(w);
                if (!button->text().isEmpty()) add(button->text(), QPalette::WindowText, Behind(w, windowGroup));
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
                if (!button->text().isEmpty()) add(button->text(), QPalette::ButtonText, pal.color(g, QPalette::Button));
            } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
                if (group->title().isEmpty()) continue;
                // The title in the colour the style names for it, in the group's state (as the
                // group box hands it to the style).
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.palette.setCurrentColorGroup(g);
                const QColor text(QRgb(group->style()->styleHint(QStyle::SH_GroupBox_TextLabelColor, &option, group)));
                out << Finding{w, group->title(), text, Behind(w, windowGroup), g};
            } else if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
                for (int t = 0; t < tabs->count(); ++t) {
                    const QPalette::ColorGroup tg = tabs->isTabEnabled(t) ? g : QPalette::Disabled;
                    out << Finding{w, tabs->tabText(t), pal.color(tg, QPalette::WindowText), pal.color(g, QPalette::Button), tg};
                }
            } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
                if (!header->model()) continue;
                for (int s = 0; s < header->count(); ++s) {
                    if (header->isSectionHidden(s)) continue;
                    add(header->model()->headerData(s, header->orientation()).toString(), QPalette::ButtonText,
                        pal.color(g, QPalette::Button));
                }
            } else if (const auto* bar = qobject_cast<const QMenuBar*>(w)) {
                for (const QAction* a : bar->actions())
                    if (a->isVisible()) add(a->text(), QPalette::ButtonText, pal.color(g, QPalette::Window));
            } else if (qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) {
                add(QStringLiteral("(text)"), QPalette::Text, pal.color(g, QPalette::Base));
            }
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w)) CellsOf(view, out);
    }
    return out;
}

// The texts of the window that read at less than the least contrast, one line each, by name.
inline QStringList Unreadable(const QWidget* window, double least = 3.0) {
    QStringList lines;
    for (const Finding& f : Texts(window)) {
        const double ratio = Ratio(f.text, f.background);
        if (ratio >= least) continue;
        QString name = f.widget->objectName();
        for (const QWidget* p = f.widget->parentWidget(); name.isEmpty() && p; p = p->parentWidget())
            if (!p->objectName().isEmpty()) name = QStringLiteral("(in %1)").arg(p->objectName());
        const QString line = QStringLiteral("%1 %2 %3: %4 on %5, %6:1 (%7)")
                                 .arg(QLatin1String(f.widget->metaObject()->className()), name, f.what.left(60),
                                      f.text.name(QColor::HexArgb), f.background.name(), QString::number(ratio, 'f', 2),
                                      QLatin1String(GroupName(f.group)));
        if (!lines.contains(line)) lines << line;
    }
    return lines;
}

}  // namespace vantrel::test::contrast
