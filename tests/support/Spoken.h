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

// A box's text as a screen reader reads it: run by run of its attributes, each run's text asked
// for on its own, as Orca speaks a box it arrives in.
inline QString SpokenText(QObject* o) {
    QAccessibleInterface* i = Accessible(o);
    QAccessibleTextInterface* text = i ? i->textInterface() : nullptr;
    if (!text) return QString();
    QString read;
    for (int at = 0; at < text->characterCount();) {
        int start = -1, end = -1;
        text->attributes(at, &start, &end);
        if (start > at || end <= at) break;  // a run that holds no character of the text
        read += text->text(at, end);
        at = end;
    }
    return read;
}

}  // namespace vantrel::test
