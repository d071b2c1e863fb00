#pragma once

#include <QObject>
#include <QString>

namespace vantrel::test {

// A control of a window found by its system name (objectName). A missing control, or one of
// another type, ends the test run naming it: a window test never goes on without its control.
template <typename T>
T* Control(const QObject& window, const QString& name) {
    T* found = window.findChild<T*>(name);
    if (!found) {
        qFatal("%s has no control %s of the type the test expects", qPrintable(window.objectName()), qPrintable(name));
    }
    return found;
}

}  // namespace vantrel::test
