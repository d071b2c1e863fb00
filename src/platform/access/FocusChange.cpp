#include "platform/access/FocusChange.h"

#include <QLineEdit>
#include <QMetaObject>
#include <QVariant>

namespace vantrel::access {

namespace {

// The box's latest focus: a change waiting for an earlier one is dropped.
constexpr char kFocusCount[] = "vantrelFocusCount";

}  // namespace

void ChangeAfterFocus(QLineEdit* box, Qt::FocusReason reason, std::function<void()> change) {
    const bool selectsAll = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    const int focus = box->property(kFocusCount).toInt() + 1;
    box->setProperty(kFocusCount, focus);
    QMetaObject::invokeMethod(
        box,
        [box, focus, selectsAll, change = std::move(change)] {
            if (!box->hasFocus() || box->property(kFocusCount).toInt() != focus) return;
            const bool whole = selectsAll && box->selectedText() == box->text();
            change();
            // As Qt itself does at such a focus: a masked box puts the cursor at its start.
            if (whole && box->inputMask().isEmpty()) box->selectAll();
            else if (selectsAll && !box->inputMask().isEmpty()) box->setCursorPosition(0);
        },
        Qt::QueuedConnection);
}

}  // namespace vantrel::access
