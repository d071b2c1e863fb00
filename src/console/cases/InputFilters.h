#pragma once

#include <QString>
#include <optional>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;

namespace vantrel::cases {


// What a filtered box lets through as keys are typed.
enum class InputKind {
    Name,    // the name character set
    Ssn,     // backspace, hyphen, digits
    Amount,  // backspace, digits
    Number,  // backspace, digits, one full stop
};

// The character code of a key press as the filters see it (8 backspace, 13 Enter, 3 copy, 22 paste,
// 24 cut, 26 undo, otherwise the typed character), or kNoCharacter for a key that types no character
// (Tab, the arrows, Home, End, Delete, function keys): those always pass. An Alt chord with a
// character is kNothingTyped, which no filter lets through.
constexpr int kNoCharacter = -1;
constexpr int kNothingTyped = 0;
int KeyCharacterCode(const QKeyEvent& event);

// The name character set: the editing codes, space, apostrophe, hyphen, full stop, digits, colon,
// letters and the left brace.
bool FilterNameKey(int code);

// Whether a key typed into a box of that kind is typed. text, cursor and selectionLength describe the
// box before the key: a full stop that replaces the box's one full stop passes.
bool KeyPasses(InputKind kind, int code, const QString& text, int cursor, int selectionLength = 0);

// The kind of each filtered box of the case window by its system name; nullopt for any other box.
std::optional<InputKind> InputKindOf(const QString& boxName);

// The date-of-birth box: the entry mask while it has the focus; the prompt "MM/DD/YYYY" when it is
// left without a date.
void SetDateMask(QLineEdit* box);
void CheckDateMask(QLineEdit* box);
// What the date box holds as typed; "" while it shows the prompt.
QString DateBoxText(const QLineEdit* box);

// Installs on a box the key filter its system name calls for (InputKindOf); a box of no filtered
// name gets none. Enter in the box clicks enterClicks when given (the application number's Get App).
void InstallInputFilter(QLineEdit* box, QAbstractButton* enterClicks = nullptr);
// The date-of-birth mask: SetDateMask as the box gets the focus, CheckDateMask as it loses it.
void InstallDateMask(QLineEdit* box);

}  // namespace vantrel::cases
