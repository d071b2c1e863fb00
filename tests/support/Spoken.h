#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>

namespace vantrel::test {

// A control as assistive technology meets it, and the name a screen reader speaks for it.
inline QAccessibleInterface* Accessible(QObject* o) { return QAccessible::queryAccessibleInterface(o); }
inline QString SpokenName(QObject* o) {
    QAccessibleInterface* i = Accessible(o);
    return i ? i->text(QAccessible::Name) : QString();
}

}  // namespace vantrel::test
