#pragma once

#include <QtCore/qnamespace.h>
#include <functional>

class QLineEdit;

namespace vantrel::access {

// Runs a change of a box's text (its form, its mask) once Qt has told assistive technology that
// the box took the focus, if it still has it. A screen reader that sees the text or its caret
// change first takes the box as focused already and never speaks its name. The whole text that
// a Tab (or a mnemonic) into the box selected is the whole new text; a masked box has its cursor
// at its start.
void ChangeAfterFocus(QLineEdit* box, Qt::FocusReason reason, std::function<void()> change);

}  // namespace vantrel::access
