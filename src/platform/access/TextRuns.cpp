/*
 * UseWholeTextRuns puts WholeTextRuns over Qt's own interface for line edits. The wrapper answers
 * attribute runs itself and passes every other text call to Qt's text interface for the same
 * object, asked for again on each call.
 */
#include "platform/access/TextRuns.h"

#include <QLineEdit>

#include "platform/access/AccessibleOverride.h"

namespace vantrel::access {

namespace {

class WholeTextRuns : public Override, public QAccessibleTextInterface {
public:
    using Override::Override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Offered only when Qt's own text interface exists, which the forwarding methods below
        // rely on.
        if (type == QAccessible::TextInterface && runs()) return static_cast<QAccessibleTextInterface*>(this);
        return Override::interface_cast(type);
    }

    // A line edit has no formatting: its whole text is one run.
    QString attributes(int offset, int* start, int* end) const override {
        const int count = characterCount();
        // Offsets from 0 up to the count itself, the place after the last character, all get the
        // whole run. For "500000" (count 6), offset 6 gives 0 to 6, while offset 7 gives -1 and
        // -1.
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return QString();
        }
        *start = 0;
        *end = count;
        // The run carries no attributes, only its bounds.
        return QString();
    }

    void selection(int n, int* start, int* end) const override { runs()->selection(n, start, end); }
    int selectionCount() const override { return runs()->selectionCount(); }
    void addSelection(int start, int end) override { runs()->addSelection(start, end); }
    void removeSelection(int n) override { runs()->removeSelection(n); }
    void setSelection(int n, int start, int end) override { runs()->setSelection(n, start, end); }
    int cursorPosition() const override { return runs()->cursorPosition(); }
    void setCursorPosition(int position) override { runs()->setCursorPosition(position); }
    QString text(int start, int end) const override { return runs()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return runs()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return runs()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return runs()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return runs()->characterCount(); }
    QRect characterRect(int offset) const override { return runs()->characterRect(offset); }
    int offsetAtPoint(const QPoint& point) const override { return runs()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override { runs()->scrollToSubstring(start, end); }

private:
    // Null when Qt's interface has no text interface.
    QAccessibleTextInterface* runs() const { return base()->textInterface(); }
};

}  // namespace

// Called again, the first maker stays and nothing changes.
void UseWholeTextRuns() {
    InstallOverride(QLineEdit::staticMetaObject.className(), [](QAccessibleInterface* base) { return new WholeTextRuns(base); });
}

}  // namespace vantrel::access
