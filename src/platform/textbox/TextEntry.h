#pragma once

#include <QString>
#include <QStringView>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace vantrel::textbox {

enum class Lines { One, Many };

// Text as a box takes it from a paste, a drop or an input method: no character XML 1.0 cannot carry
// (so what a queued document sends is what is stored) and no control character. A one-line box takes
// a run of line breaks and tabs inside the text as one blank and drops those at its ends; a
// multi-line box keeps its tabs and line breaks.
QString EnteredText(const QString& text, Lines lines);

// Characters as the database counts them: code points, a surrogate pair being one.
qsizetype CharacterCount(QStringView text);

// The longest start of text of at most room characters that ends where a character as the user
// sees it ends: never half of a pair, never a letter without its combining marks.
QString FittedText(const QString& text, qsizetype room);

// A one-line box takes at most that many characters, typed, pasted, dropped or composed alike.
// Qt's own maxLength counts UTF-16 units and cuts pairs in half, so it is never used for text.
void LimitCharacters(QLineEdit* box, int characters);
// The box's limit; 0 for none.
int CharacterLimit(const QLineEdit* box);

// A multi-line box's text as toPlainText() gives it, but with its no-break spaces kept.
QString BoxText(const QPlainTextEdit* box);
QString BoxText(const QTextEdit* box);

// Keeps what a text box takes to the rules above; any other control is left as it is. A box with a
// validator or an input mask has those decide what it takes, but its limit still holds.
void UseTextEntry(QWidget* control);

}  // namespace vantrel::textbox
