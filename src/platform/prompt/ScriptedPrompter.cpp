/*
 * Answers prompts from a queue of scripted replies, taken from the front in the order they were
 * added. Each builder method pushes one Reply and returns the prompter, so that calls chain. Every
 * prompt method goes through take, which records the prompt in seen_, flags it in unexpected_ when
 * a transaction is open, and pops the front reply only when its kind matches. An empty script or a
 * mismatch is recorded and declined with a fallback answer, so nothing waits. Every file dialog
 * kind shares the OpenFile reply, and file forwards to files.
 */
#include "platform/prompt/ScriptedPrompter.h"

#include <QObject>
#include <QVariant>

#include "platform/core/OpenTransactions.h"

namespace vantrel::prompt {

namespace {
// Names the prompt kind in the messages that unexpected() collects; all three file kinds read as
// "file dialog".
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Message:
        return "message box";
    case Kind::Input:
        return "input box";
    case Kind::OpenFile:
    case Kind::SaveFile:
    case Kind::OpenFiles:
        return "file dialog";
    case Kind::Dialog:
        return "dialog";
    }
    return "prompt";
}
}  // namespace

ScriptedPrompter& ScriptedPrompter::answer(Answer answer) {
    script_.push_back({Kind::Message, answer, {}, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::answerWith(MessageScript respond) {
    // The reply's answer stays None: message calls respond instead whenever it is set.
    Reply reply{Kind::Message, Answer::None, {}, {}};
    reply.respond = std::move(respond);
    script_.push_back(std::move(reply));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::type(const QString& text) {
    script_.push_back({Kind::Input, Answer::None, text, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseFile(const QString& path) {
    script_.push_back({Kind::OpenFile, Answer::None, path, {}});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::chooseFiles(const QStringList& paths) {
    // The paths go in paths and text stays empty; the reply's kind is OpenFile, which any file
    // dialog takes.
    script_.push_back({Kind::OpenFile, Answer::None, {}, {}, paths});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::cancelFile() {
    // The sixth member is cancelled: files answers this reply with nullopt.
    script_.push_back({Kind::OpenFile, Answer::None, {}, {}, {}, true});
    return *this;
}

ScriptedPrompter& ScriptedPrompter::onDialog(DialogScript script) {
    script_.push_back({Kind::Dialog, Answer::None, {}, std::move(script)});
    return *this;
}

bool ScriptedPrompter::take(Kind kind, const Prompt& prompt, Reply& reply) {
    // The prompt is recorded before any matching, so seen() also holds the prompts that were
    // declined.
    seen_ << prompt;
    // A box waiting for the user while a transaction is open would keep every other program
    // from writing for as long as it waits.
    if (OpenTransactionCount() > 0) {
        // This is only recorded: the prompt still takes its reply below and is answered.
        unexpected_ << QStringLiteral("%1 \"%2\" (%3) shown while a transaction is open")
                           .arg(QString::fromLatin1(kindName(kind)), prompt.text, prompt.title);
    }
    // Every kind of file dialog takes the next file reply.
    const Kind expected = kind == Kind::SaveFile || kind == Kind::OpenFiles ? Kind::OpenFile : kind;
    // On a mismatch the front reply is not popped: it stays there for the next prompt of its own
    // kind.
    if (script_.empty() || script_.front().kind != expected) {
        unexpected_ << QStringLiteral("unexpected %1 \"%2\" (%3)")
                           .arg(QString::fromLatin1(kindName(kind)), prompt.text, prompt.title);
        return false;
    }
    reply = std::move(script_.front());
    script_.pop_front();
    return true;
}

Answer ScriptedPrompter::message(const Prompt& prompt) {
    Reply reply;
    if (!take(Kind::Message, prompt, reply)) {
        // A declined box with only an OK button is answered Ok; any other button set is answered
        // Cancel.
        return prompt.buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
    // A reply pushed by answerWith has respond set, and that takes precedence over the stored
    // answer.
    return reply.respond ? reply.respond(prompt) : reply.answer;
}

QString ScriptedPrompter::input(const Prompt& prompt) {
    Reply reply;
    if (!take(Kind::Input, prompt, reply)) return QString();
    return reply.text;
}

QString ScriptedPrompter::file(const Prompt& prompt) {
    const std::optional<QStringList> paths = files(prompt);
    return paths ? paths->value(0) : QString();
}

std::optional<QStringList> ScriptedPrompter::files(const Prompt& prompt) {
    Reply reply;
    if (!take(prompt.kind, prompt, reply) || reply.cancelled) return std::nullopt;
    // chooseFile leaves its path in text and chooseFiles puts its list in paths; an empty paths
    // list falls back to text, so chooseFiles with an empty list answers with one empty path.
    QStringList paths = reply.paths.isEmpty() ? QStringList{reply.text} : reply.paths;
    // Several paths for a dialog that takes one are recorded and declined; a multi-file dialog
    // accepts any count.
    if (paths.size() > 1 && prompt.kind != Kind::OpenFiles) {
        unexpected_ << QStringLiteral("%1 files for the one-file dialog \"%2\"")
                           .arg(QString::number(paths.size()), prompt.title);
        return std::nullopt;
    }
    return paths;
}

int ScriptedPrompter::dialog(QObject* dialog) {
    Prompt prompt;
    prompt.kind = Kind::Dialog;
    // The dialog is described from its object name and its windowTitle property, read through the
    // property system, so any QObject is accepted; nullptr, or an object without that property,
    // gives "".
    prompt.objectName = dialog ? dialog->objectName() : QString();
    prompt.title = dialog ? dialog->property("windowTitle").toString() : QString();
    // The object name serves as the text, so an unexpected-dialog message names the dialog.
    prompt.text = prompt.objectName;
    Reply reply;
    if (!take(Kind::Dialog, prompt, reply)) return 0;
    // The onDialog script receives the dialog itself and returns the result code; a reply without
    // a script gives 0.
    return reply.dialog ? reply.dialog(dialog) : 0;
}

QStringList ScriptedPrompter::messages() const {
    QStringList texts;
    for (const Prompt& p : seen_) {
        if (p.kind == Kind::Message) texts << p.text;
    }
    return texts;
}

}  // namespace vantrel::prompt
