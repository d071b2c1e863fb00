#pragma once

#include <QPalette>

namespace vantrel::palette {

// The palette with every text role of every colour group made to read on the backgrounds it is
// drawn on (a dimmed text lightened or darkened no more than that); what reads is left as it is.
QPalette ReadablePalette(const QPalette& palette);

// Keeps the application's palette readable: now, and after each palette the desktop sets. A
// palette that reads already is left to the desktop untouched.
void KeepTextsReadable();

}  // namespace vantrel::palette
