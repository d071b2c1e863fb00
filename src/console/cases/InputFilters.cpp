#include "console/cases/InputFilters.h"

#include <QAbstractButton>
#include <QDate>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <array>

#include "platform/access/FocusChange.h"
#include "platform/textbox/TextBoxKeys.h"
#include "platform/textbox/TextEntry.h"


namespace vantrel::cases {

namespace {

constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kHyphen = 45;
constexpr int kFullStop = 46;

constexpr int kNameMaxLength = 50;
const QString kDateEntryMask = QStringLiteral("99/99/9999");
// Every character a literal, so the box shows the prompt and takes no typing until its next focus.
const QString kDatePromptMask = QStringLiteral("MM/\\D\\D/YYYY");

bool isDigit(int code) { return code >= '0' && code <= '9'; }

struct FilteredBox {
    const char* name;
    InputKind kind;
};

// txtlastname is the applicant's last-name box as the applicant tab names it; txtLastName the same box
// spelled as the filters list it.
constexpr std::array<FilteredBox, 11> kBoxes = {{
    {"txtFirstName", InputKind::Name},
    {"txtMiddleName", InputKind::Name},
    {"txtLastName", InputKind::Name},
    {"txtlastname", InputKind::Name},
    {"txtApplicationNum", InputKind::Name},
    {"txtSSN", InputKind::Ssn},
    {"txtTotalFaceAmt", InputKind::Amount},
    {"txttotalreinsuranceamt", InputKind::Amount},
    {"txtwpamt", InputKind::Amount},
    {"txtadbamt", InputKind::Amount},
    {"txtUserDefNum2", InputKind::Number},
}};

bool isNavigationKey(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Delete:
    case Qt::Key_Insert:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Menu:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

// A box's key filter; a dropped key is eaten before the box sees it.
class KeyFilter : public QObject {
public:
    // enterClicks: for the application number, whose Enter runs the window's Get App.
    KeyFilter(QLineEdit* box, InputKind kind, QAbstractButton* enterClicks)
        : QObject(box), box_(box), kind_(kind), enterClicks_(enterClicks) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress) return false;
        const int code = KeyCharacterCode(*static_cast<QKeyEvent*>(event));
        // The application number's Enter gets the case typed (a disabled Get App does nothing).
        if (code == kEnter && enterClicks_) enterClicks_->click();
        const bool selected = box_->hasSelectedText();
        if (KeyPasses(kind_, code, box_->text(), selected ? box_->selectionStart() : box_->cursorPosition(),
                      selected ? static_cast<int>(box_->selectedText().size()) : 0)) {
            return false;
        }
        const bool secondFullStop = kind_ == InputKind::Number && code == kFullStop;
        if ((kind_ == InputKind::Amount || kind_ == InputKind::Number) && !secondFullStop) box_->setFocus();
        return true;
    }

private:
    QLineEdit* box_;
    InputKind kind_;
    QAbstractButton* enterClicks_;
};

class DateMaskFilter : public QObject {
public:
    explicit DateMaskFilter(QLineEdit* box) : QObject(box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_) return false;
        // The mask goes on once the focus is announced: a screen reader then speaks the box by its name.
        if (event->type() == QEvent::FocusIn) {
            access::ChangeAfterFocus(box_, static_cast<QFocusEvent*>(event)->reason(), [box = box_] { SetDateMask(box); });
        }
        // The box's own menu takes the focus only for a moment.
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            CheckDateMask(box_);
        }
        return false;
    }

private:
    QLineEdit* box_;
};

// Installing twice (the window's constructor, then a later call) leaves one filter on the box.
template <typename Filter, typename... Args>
void installOnce(QLineEdit* box, const QString& name, Args... args) {
    if (box->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new Filter(box, args...);
    filter->setObjectName(name);
    box->installEventFilter(filter);
}

}  // namespace

int KeyCharacterCode(const QKeyEvent& event) {
    const int key = event.key();
    if (event.matches(QKeySequence::Copy)) return 3;
    if (event.matches(QKeySequence::Paste)) return 22;
    if (event.matches(QKeySequence::Cut)) return 24;
    if (event.matches(QKeySequence::Undo)) return 26;
    if (isNavigationKey(key)) return kNoCharacter;
    if (key == Qt::Key_Backspace) return kBackspace;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return kEnter;
    if (key == Qt::Key_Escape) return 27;
    // An Alt chord that reaches a box is no mnemonic: it types nothing.
    if (textbox::IsAltChord(event)) return kNothingTyped;
    if (event.modifiers() & Qt::ControlModifier) {
        // Control with a letter is that letter's control code; with anything else it types nothing.
        return key >= Qt::Key_A && key <= Qt::Key_Z ? key - Qt::Key_A + 1 : kNoCharacter;
    }
    const QString text = event.text();
    return text.isEmpty() ? kNoCharacter : text.at(0).unicode();
}

bool FilterNameKey(int code) {
    switch (code) {
    case 3:
    case 8:
    case 22:
    case 24:
    case 26:
    case 32:
    case 39:
    case 45:
    case 46:
    case 123:
        return true;
    default:
        return (code >= 48 && code <= 58) || (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
    }
}

bool KeyPasses(InputKind kind, int code, const QString& text, int cursor, int selectionLength) {
    if (code == kNoCharacter) return true;
    switch (kind) {
    case InputKind::Name:
        return FilterNameKey(code);
    case InputKind::Ssn:
        return code == kBackspace || code == kHyphen || isDigit(code);
    case InputKind::Amount:
        return code == kBackspace || isDigit(code);
    case InputKind::Number:
        if (code == kFullStop) {
            // What the typed stop replaces does not count.
            const QString kept = selectionLength > 0 ? text.left(cursor) + text.mid(cursor + selectionLength) : text;
            return !kept.contains(QLatin1Char('.'));
        }
        return code == kBackspace || isDigit(code);
    }
    return false;
}

std::optional<InputKind> InputKindOf(const QString& boxName) {
    for (const FilteredBox& box : kBoxes) {
        if (boxName == QLatin1String(box.name)) return box.kind;
    }
    return std::nullopt;
}

void SetDateMask(QLineEdit* box) {
    if (box->inputMask().section(QLatin1Char(';'), 0, 0) != kDateEntryMask) box->setInputMask(kDateEntryMask);
}

void CheckDateMask(QLineEdit* box) {
    // Read as month/day/year only, so a month of 13 or a day of 32 is no date either.
    if (!QDate::fromString(box->text(), QStringLiteral("M/d/yyyy")).isValid()) box->setInputMask(kDatePromptMask);
}

QString DateBoxText(const QLineEdit* box) {
    return box->inputMask().section(QLatin1Char(';'), 0, 0) == kDatePromptMask ? QString() : box->text();
}

void InstallInputFilter(QLineEdit* box, QAbstractButton* enterClicks) {
    const std::optional<InputKind> kind = InputKindOf(box->objectName());
    if (!kind) return;
    installOnce<KeyFilter>(box, QStringLiteral("keyFilter"), *kind, enterClicks);
    if (*kind == InputKind::Name || *kind == InputKind::Ssn) textbox::LimitCharacters(box, kNameMaxLength);
}

void InstallDateMask(QLineEdit* box) { installOnce<DateMaskFilter>(box, QStringLiteral("dateMaskFilter")); }

}  // namespace vantrel::cases
