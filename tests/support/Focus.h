#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <QtTest>

namespace vantrel::test {

// Moves the focus into a widget of the active window as Tab does. What a box shows on taking the
// focus comes once the focus is announced, before any key: that has run too.
inline void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(widget->hasFocus());
    QCoreApplication::processEvents();
}

}  // namespace vantrel::test
