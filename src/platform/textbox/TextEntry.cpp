#include "platform/textbox/TextEntry.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <limits>

namespace vantrel::textbox {

namespace {

const char* const kLimitProperty = "characterLimit";
const QString kFilterName = QStringLiteral("textEntryFilter");
constexpr qsizetype kNoLimit = std::numeric_limits<qsizetype>::max();

// The characters XML 1.0 can carry.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// What ends a line, or moves on to the next tab stop.
bool isBreakOrTab(char32_t c) {
    return (c >= 0x9 && c <= 0xD) || c == 0x85 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool keptInMultiLine(char32_t c) { return c == 0x9 || c == 0xA || c == 0xD; }

QString withoutControls(const QString& text) {
    QString out;
    for (const QChar ch : text) {
        if (!isControl(ch.unicode())) out.append(ch);
    }
    return out;
}

// The box the text goes into, whichever kind it is.
class Box {
public:
    explicit Box(QWidget* control)
        : line_(qobject_cast<QLineEdit*>(control)), plain_(qobject_cast<QPlainTextEdit*>(control)),
          rich_(qobject_cast<QTextEdit*>(control)) {}

    bool isText() const { return line_ || plain_ || rich_; }
    bool editable() const {
        if (line_) return !line_->isReadOnly();
        return plain_ ? !plain_->isReadOnly() : !rich_->isReadOnly();
    }
    QWidget* viewport() const { return plain_ ? plain_->viewport() : rich_ ? rich_->viewport() : nullptr; }

    // What the box takes of a text entered at its cursor (replacing its selection).
    QString admitted(const QString& text) const {
        if (!line_) return EnteredText(text, Lines::Many);
        const bool ownRules = line_->validator() || !line_->inputMask().isEmpty();
        return FittedText(ownRules ? text : EnteredText(text, Lines::One), room());
    }

    // Characters that still fit, the selection given up.
    qsizetype room() const {
        const int limit = line_ ? CharacterLimit(line_) : 0;
        if (limit <= 0) return kNoLimit;
        QString kept = line_->text();
        if (line_->hasSelectedText()) kept.remove(line_->selectionStart(), line_->selectionLength());
        return std::max<qsizetype>(0, limit - CharacterCount(kept));
    }

    void insert(const QString& text) const {
        if (line_) line_->insert(text);
        if (plain_) plain_->insertPlainText(text);
        if (rich_) rich_->insertPlainText(text);
    }

    // Puts the cursor where a drop or a middle click at that point of the box (or its viewport) goes.
    void placeCursor(const QPoint& at) const {
        if (line_) {
            line_->deselect();
            line_->setCursorPosition(line_->cursorPositionAt(at));
        }
        if (plain_) plain_->setTextCursor(plain_->cursorForPosition(at));
        if (rich_) rich_->setTextCursor(rich_->cursorForPosition(at));
    }

    void paste() const {
        if (line_) line_->paste();
        if (plain_) plain_->paste();
        if (rich_) rich_->paste();
    }

    // Enters text as the box takes it; false where that is the text itself, for Qt to enter.
    bool enterAdmitted(const QString& text) const {
        const QString admittedText = admitted(text);
        if (admittedText == text) return false;
        insert(admittedText);
        return true;
    }

    bool isLine() const { return line_; }
    QLineEdit* line() const { return line_; }

private:
    QLineEdit* line_;
    QPlainTextEdit* plain_;
    QTextEdit* rich_;
};

// Watches the box (and a multi-line box's viewport, which takes its mouse, drops and menu) for
// every way text enters it other than code.
class EntryFilter : public QObject {
public:
    explicit EntryFilter(QWidget* control) : QObject(control), control_(control) {}

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // Found again for each event: while the box is destroyed (its viewport and children go
        // after its own destructor has run) it is no longer a text box, and nothing here runs on it.
        const Box box(control_);
        if (!box.isText() || (!box.editable() && event->type() != QEvent::ChildPolished)) return false;
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste)) return box.enterAdmitted(QGuiApplication::clipboard()->text());
            // A typed character beyond the limit is refused, as Qt refuses one beyond its maxLength.
            const QString typed = withoutControls(key->text());
            return box.isLine() && !typed.isEmpty() && CharacterCount(typed) > box.room();
        }
        case QEvent::InputMethod: {
            auto* method = static_cast<QInputMethodEvent*>(event);
            const QString commit = method->commitString();
            const QString admitted = box.admitted(commit);
            if (commit.isEmpty() || admitted == commit) return false;
            QInputMethodEvent taken(method->preeditString(), method->attributes());
            taken.setCommitString(admitted, method->replacementStart(), method->replacementLength());
            QCoreApplication::sendEvent(box.isLine() ? static_cast<QObject*>(box.line()) : parent(), &taken);
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasText()) return false;
            const QString text = drop->mimeData()->text();
            if (box.admitted(text) == text) return false;
            // Entered as a copy: the dragged text stays where it was.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(box.viewport() ? box.viewport() : static_cast<QWidget*>(parent()), &leave);
            box.placeCursor(drop->position().toPoint());
            box.enterAdmitted(text);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QClipboard* clipboard = QGuiApplication::clipboard();
            if (mouse->button() != Qt::MiddleButton || !clipboard->supportsSelection()) return false;
            const QString text = clipboard->text(QClipboard::Selection);
            if (box.admitted(text) == text) return false;
            box.placeCursor(mouse->position().toPoint());
            box.enterAdmitted(text);
            return true;
        }
        case QEvent::ChildPolished:
            // The box's own menu, shown: its Paste enters what the box takes.
            if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child())) takeMenuPaste(menu, box);
            return false;
        default:
            return false;
        }
    }

private:
    static void takeMenuPaste(QMenu* menu, const Box& box) {
        QAction* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
        if (!paste || paste->property("entryPaste").toBool()) return;
        paste->setProperty("entryPaste", true);
        QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
        QObject::connect(paste, &QAction::triggered, menu, [box] {
            if (!box.enterAdmitted(QGuiApplication::clipboard()->text())) box.paste();
        });
    }

    QWidget* control_;
};

}  // namespace

QString EnteredText(const QString& text, Lines lines) {
    QString out;
    out.reserve(text.size());
    bool blank = false;  // a run of breaks inside the text, waiting to be one blank
    for (qsizetype i = 0; i < text.size();) {
        const QChar ch = text.at(i);
        qsizetype units = 1;
        char32_t c = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(ch, text.at(i + 1));
            units = 2;
        } else if (ch.isSurrogate()) {
            c = 0xFFFF;  // half of a pair: no character
        }
        const qsizetype at = i;
        i += units;
        if (lines == Lines::One && isBreakOrTab(c)) {
            blank = !out.isEmpty();
            continue;
        }
        if (!isXmlChar(c) || (isControl(c) && !(lines == Lines::Many && keptInMultiLine(c)))) continue;
        if (blank) out.append(QLatin1Char(' '));
        blank = false;
        out.append(QStringView(text).mid(at, units));
    }
    return out;
}

qsizetype CharacterCount(QStringView text) {
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && text.at(i - 1).isHighSurrogate()) --count;
    }
    return count;
}

QString FittedText(const QString& text, qsizetype room) {
    if (CharacterCount(text) <= room) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype count = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        count += CharacterCount(QStringView(text).mid(end, next - end));
        if (count > room) break;
        end = next;
    }
    return text.left(end);
}

void LimitCharacters(QLineEdit* box, int characters) {
    UseTextEntry(box);
    box->setProperty(kLimitProperty, characters);
}

int CharacterLimit(const QLineEdit* box) { return box->property(kLimitProperty).toInt(); }

namespace {

// toPlainText() turns a no-break space into a space; the raw text keeps it, and holds Qt's own
// separators where toPlainText() gives line breaks.
QString rawWithLineBreaks(const QTextDocument* document) {
    QString text = document->toRawText();
    for (QChar& ch : text) {
        switch (ch.unicode()) {
        case 0xFDD0:  // a frame's start
        case 0xFDD1:  // a frame's end
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            ch = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

}  // namespace

QString BoxText(const QPlainTextEdit* box) { return rawWithLineBreaks(box->document()); }
QString BoxText(const QTextEdit* box) { return rawWithLineBreaks(box->document()); }

void UseTextEntry(QWidget* control) {
    const Box box(control);
    if (!box.isText() || control->findChild<QObject*>(kFilterName, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new EntryFilter(control);
    filter->setObjectName(kFilterName);
    control->installEventFilter(filter);
    if (QWidget* viewport = box.viewport()) viewport->installEventFilter(filter);
}

}  // namespace vantrel::textbox
