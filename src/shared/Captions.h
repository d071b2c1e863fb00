#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace vantrel::shared {

// A label's caption as a screen reader speaks it: as shown, so without a mnemonic's ampersand
// (a label shows one only as its buddy's), and without the required-field star ("*Last Name:"
// is "Last Name:").
QString SpokenCaption(const QLabel* label);

// Makes a label the caption of the control beside it for assistive technology: the control's
// accessible name is the caption as spoken, and the label becomes its buddy (the pair is
// "labelled by" and "label for" to a screen reader). A caption with an ampersand is left without
// a buddy: a buddy would make the ampersand a mnemonic, hidden and underlining the next letter.
// A required caption ("*...") too: a reader would speak the label's star.
void CaptionFor(QLabel* label, QWidget* control);

// Sets a caption's text; the control it captions is called by the new one.
void SetCaption(QLabel* label, const QString& text);

}  // namespace vantrel::shared
