/*
 * Each ComboBox it constructs registers NamedComboBox for its class name; the first registration
 * is kept. The override answers only the name and passes every other question to Qt's own
 * interface.
 */
#include "platform/access/ComboBox.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "platform/access/AccessibleOverride.h"

namespace vantrel::access {

namespace {

class NamedComboBox : public Override {
public:
    using Override::Override;
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return Override::text(t);
        const auto* combo = static_cast<const QComboBox*>(object());
        // object() is null once the combo has been destroyed.
        if (!combo) return QString();
        if (!combo->accessibleName().isEmpty()) return combo->accessibleName();
        // Else its label's text, as Qt names other controls.
        const QWidget* parent = combo->parentWidget();
        // Only labels that share the combo's parent are searched, so a combo with no parent or no
        // such label gets an empty name; "&Status" comes back as "Status".
        for (const QLabel* label : parent ? parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly) : QList<QLabel*>{}) {
            if (label->buddy() == combo) return StripMnemonic(label->text());
        }
        return QString();
    }
};

}  // namespace

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    InstallOverride(staticMetaObject.className(), [](QAccessibleInterface* base) { return new NamedComboBox(base); });
}

}  // namespace vantrel::access
