#pragma once

class QKeyEvent;
class QWidget;

namespace vantrel::textbox {

// A key press holding Alt that would type a character: a chord no mnemonic took. AltGr, which
// writes the characters of a keyboard's third level, is no such chord.
bool IsAltChord(const QKeyEvent& event);

// The keys of a text box as the platform's boxes take them: Tab leaves a multi-line box as it
// leaves any other control, and an Alt chord types nothing; what is pasted, dropped or composed
// into it follows TextEntry.h.
// Any other control is left as it is.
void UseTextBoxKeys(QWidget* control);

}  // namespace vantrel::textbox
