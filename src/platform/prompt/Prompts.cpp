/*
 * Routes every prompt (message, text input, file choice, dialog) to the prompter now installed, or
 * to a console prompter that prints to standard error and declines when none is. install swaps the
 * current prompter and hands back the one it replaced. A MessageHold installs itself as it is
 * built. It keeps plain OK messages and passes everything else on to the prompter it replaced. On
 * release it puts that prompter back and shows the kept messages through whatever is current then.
 * The free functions fill in a Prompt and send it to current().
 */
#include "platform/prompt/Prompts.h"

#include <QObject>
#include <cstdio>
#include <utility>

namespace vantrel::prompt {

namespace {

// Used where no window system prompter was installed (command-line tools): prints and declines.
class ConsolePrompter final : public Prompter {
public:
    // No one is asked: OK-style prompts count as accepted, yes/no ones as declined, and any other
    // buttons as cancelled.
    Answer message(const Prompt& p) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(p.title), qUtf8Printable(p.text));
        switch (p.buttons) {
        case Buttons::Ok:
        case Buttons::OkCancel:
            return Answer::Ok;
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }
    // Prints the question and answers with an empty string, as if nothing were typed.
    QString input(const Prompt& p) override {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(p.title), qUtf8Printable(p.text));
        return QString();
    }
    QString file(const Prompt&) override { return QString(); }
    int dialog(QObject*) override { return 0; }
};

ConsolePrompter& fallback() {
    static ConsolePrompter instance;
    return instance;
}

// Null until install is called; while it is null, current() answers through the console fallback.
Prompter* g_current = nullptr;

}  // namespace

Prompter& current() { return g_current ? *g_current : fallback(); }

// Returns the prompter it replaced so a caller can put it back; installing null brings back the
// console fallback.
Prompter* install(Prompter* prompter) { return std::exchange(g_current, prompter); }

// The replaced prompter is kept in previous_, and target() answers through it, or through the
// fallback if it was null.
MessageHold::MessageHold() : previous_(install(this)) {}

MessageHold::~MessageHold() { release(); }

Prompter& MessageHold::target() { return previous_ ? *previous_ : fallback(); }

// installed_ makes the restore happen once, so discard followed by the destructor does not
// reinstall twice. The held messages are swapped out before they are shown, so a second release
// shows nothing again.
void MessageHold::release() {
    if (installed_) {
        installed_ = false;
        install(previous_);
    }
    // Shown through whatever is current now: an enclosing hold keeps them in turn.
    const QVector<Prompt> held = std::exchange(held_, {});
    for (const Prompt& p : held) current().message(p);
}

void MessageHold::discard() {
    held_.clear();
    release();
}

// Only plain OK messages are held, and they are answered Ok at once; anything that needs a choice
// goes to the replaced prompter now.
Answer MessageHold::message(const Prompt& prompt) {
    if (prompt.buttons != Buttons::Ok) return target().message(prompt);
    held_ << prompt;
    return Answer::Ok;
}

QString MessageHold::input(const Prompt& prompt) { return target().input(prompt); }

QString MessageHold::file(const Prompt& prompt) { return target().file(prompt); }

int MessageHold::dialog(QObject* dialog) { return target().dialog(dialog); }

std::optional<QStringList> MessageHold::files(const Prompt& prompt) { return target().files(prompt); }

Answer MsgBox(const QString& text, const QString& title, Icon icon, Buttons buttons) {
    Prompt p;
    p.kind = Kind::Message;
    p.text = text;
    p.title = title;
    p.icon = icon;
    p.buttons = buttons;
    return current().message(p);
}

QString InputBox(const QString& text, const QString& title, const QString& defaultText) {
    Prompt p;
    p.kind = Kind::Input;
    p.text = text;
    p.title = title;
    p.defaultText = defaultText;
    return current().input(p);
}

QString OpenFileName(const QString& title, const QString& filter) {
    Prompt p;
    p.kind = Kind::OpenFile;
    p.title = title;
    p.defaultText = filter;
    return current().file(p);
}

int ShowModal(QObject* dialog) { return current().dialog(dialog); }

// Default for prompters that pick a single file: an empty path means cancelled and becomes
// nullopt; otherwise it is a list of one.
std::optional<QStringList> Prompter::files(const Prompt& prompt) {
    const QString path = file(prompt);
    if (path.isEmpty()) return std::nullopt;
    return QStringList{path};
}

namespace {

std::optional<QStringList> askFiles(Kind kind, const QString& title, const QString& startPath,
                                    const QStringList& filters) {
    Prompt p;
    p.kind = kind;
    p.title = title;
    p.startPath = startPath;
    // All filters travel in defaultText, joined by ";;".
    p.defaultText = filters.join(QStringLiteral(";;"));
    return current().files(p);
}

// A cancel stays nullopt; an empty list gives an empty string, since value(0) falls back to a
// default-constructed QString.
std::optional<QString> firstOf(const std::optional<QStringList>& paths) {
    if (!paths) return std::nullopt;
    return paths->value(0);
}

}  // namespace

std::optional<QString> AskOpenFile(const QString& title, const QString& startPath, const QStringList& filters) {
    return firstOf(askFiles(Kind::OpenFile, title, startPath, filters));
}

std::optional<QStringList> AskOpenFiles(const QString& title, const QString& startPath, const QStringList& filters) {
    return askFiles(Kind::OpenFiles, title, startPath, filters);
}

std::optional<QString> AskSaveFile(const QString& title, const QString& startPath, const QStringList& filters) {
    return firstOf(askFiles(Kind::SaveFile, title, startPath, filters));
}

}  // namespace vantrel::prompt
