/*
 * Sets up a text box's keys. Tab moves focus out of a multi-line box, the box joins the entry
 * rules of TextEntry, and an event filter owned by the box swallows each key press that IsAltChord
 * reports before the box can type it. The filter carries an object name, so calling UseTextBoxKeys
 * again on the same box installs no second one.
 */
#include "platform/textbox/TextBoxKeys.h"

#include "platform/access/TextRuns.h"
#include "platform/textbox/TextEntry.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vantrel::textbox {

namespace {

// Eats the chord before the box sees it; mnemonics were matched as shortcuts before any key press.
class AltChordFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Returning true stops the press here, so the box never inserts the character.
        return event->type() == QEvent::KeyPress && IsAltChord(*static_cast<QKeyEvent*>(event));
    }
};

}  // namespace

bool IsAltChord(const QKeyEvent& event) {
    // Alt together with GroupSwitch is taken as AltGr, which types characters and is let through.
    if (!(event.modifiers() & Qt::AltModifier) || (event.modifiers() & Qt::GroupSwitchModifier)) return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void UseTextBoxKeys(QWidget* control) {
    const bool multiLine = qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
    if (!multiLine && !qobject_cast<QLineEdit*>(control)) return;
    if (auto* text = qobject_cast<QTextEdit*>(control)) text->setTabChangesFocus(true);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) plain->setTabChangesFocus(true);
    UseTextEntry(control);
    access::UseWholeTextRuns();
    static const QString kFilterName = QStringLiteral("altChordFilter");
    if (control->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new AltChordFilter(control);
    filter->setObjectName(kFilterName);
    control->installEventFilter(filter);
}

}  // namespace vantrel::textbox
