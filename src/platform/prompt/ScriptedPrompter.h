#pragma once

#include <QStringList>
#include <QVector>
#include <deque>
#include <functional>

#include "platform/prompt/Prompts.h"

namespace vantrel::prompt {

// The test responder: answers prompts from a script, in order, and records every prompt.
// A prompt that the script does not expect is recorded in unexpected() and declined,
// so a test never blocks on a modal window; so is, answered all the same, any prompt shown while
// a database transaction of the process is open.
class ScriptedPrompter final : public Prompter {
public:
    using DialogScript = std::function<int(QObject* dialog)>;
    using MessageScript = std::function<Answer(const Prompt& prompt)>;

    ScriptedPrompter& answer(Answer answer);
    // The next message box is answered by the script, which may act while the box is shown.
    ScriptedPrompter& answerWith(MessageScript respond);
    ScriptedPrompter& type(const QString& text);  // the reply to an input box
    ScriptedPrompter& chooseFile(const QString& path);
    ScriptedPrompter& chooseFiles(const QStringList& paths);  // the reply to a multi-file open dialog
    ScriptedPrompter& cancelFile();                          // the user cancels the next file dialog
    ScriptedPrompter& onDialog(DialogScript script);

    Answer message(const Prompt& prompt) override;
    QString input(const Prompt& prompt) override;
    QString file(const Prompt& prompt) override;
    int dialog(QObject* dialog) override;
    std::optional<QStringList> files(const Prompt& prompt) override;

    const QVector<Prompt>& seen() const { return seen_; }
    const QStringList& unexpected() const { return unexpected_; }
    qsizetype pending() const { return static_cast<qsizetype>(script_.size()); }
    // Texts of the message boxes seen, in order.
    QStringList messages() const;

private:
    struct Reply {
        Kind kind;
        Answer answer = Answer::None;
        QString text;
        DialogScript dialog;
        QStringList paths = {};  // file dialogs: several paths; otherwise text holds the one
        bool cancelled = false;
        MessageScript respond = {};
    };
    bool take(Kind kind, const Prompt& prompt, Reply& reply);

    std::deque<Reply> script_;
    QVector<Prompt> seen_;
    QStringList unexpected_;
};

}  // namespace vantrel::prompt
