#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "platform/core/ScopedInstall.h"

class QObject;

namespace vantrel::prompt {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class Answer { None = 0, Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };
enum class Kind { Message, Input, OpenFile, SaveFile, Dialog, OpenFiles };

// One question put to the user, as a test responder records it.
struct Prompt {
    Kind kind = Kind::Message;
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString defaultText;  // input boxes: the text offered; file dialogs: the filters, joined by ";;"
    QString objectName;   // modal dialogs: the dialog's name
    QString startPath;    // file dialogs: the file or folder the dialog starts on
};

// Every message box, input box, file dialog and modal dialog goes through here, so that
// tests can answer them.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer message(const Prompt& prompt) = 0;
    // The typed text; "" when the user cancels, as an input box reports it.
    virtual QString input(const Prompt& prompt) = 0;
    // The chosen path; "" when cancelled.
    virtual QString file(const Prompt& prompt) = 0;
    // Shows a dialog (a QDialog) modally and returns its result code.
    virtual int dialog(QObject* dialog) = 0;
    // The chosen paths, in the dialog's order; nullopt when cancelled. By default one path from
    // file(), "" taken as a cancel, so that a prompter which only forwards file() still answers.
    virtual std::optional<QStringList> files(const Prompt& prompt);
};

Prompter& current();
// Installs a prompter (not owned); nullptr restores the console fallback. Returns the previous one.
Prompter* install(Prompter* prompter);

Answer MsgBox(const QString& text, const QString& title, Icon icon = Icon::None, Buttons buttons = Buttons::Ok);
QString InputBox(const QString& text, const QString& title, const QString& defaultText = QString());
QString OpenFileName(const QString& title, const QString& filter);
int ShowModal(QObject* dialog);

// File dialogs that tell a cancel (nullopt) from an answer. startPath: the file or folder the dialog
// starts on; filters in Qt's form ("Access Database Files (*.mdb)"), none offering every file. The save
// dialog does not ask about overwriting: its callers ask in their own words.
std::optional<QString> AskOpenFile(const QString& title, const QString& startPath = QString(),
                                   const QStringList& filters = QStringList());
std::optional<QStringList> AskOpenFiles(const QString& title, const QString& startPath = QString(),
                                        const QStringList& filters = QStringList());
std::optional<QString> AskSaveFile(const QString& title, const QString& startPath = QString(),
                                   const QStringList& filters = QStringList());

// Installs a prompter for the life of a scope.
using ScopedPrompter = ScopedInstall<Prompter, &install>;

// Holds the message boxes asked for while it is installed and shows them, in their order, through
// the prompter that was current before, once it is released (at the latest when it goes). A change
// that runs in a transaction holds its messages so, so that no box waits for the user while the
// transaction holds the database: released after the commit or the rollback. A held box is taken
// as answered OK; a box with other buttons, an input box or a dialog needs its answer now and goes
// straight through.
class MessageHold final : public Prompter {
public:
    MessageHold();
    ~MessageHold() override;
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;

    // Puts the earlier prompter back and shows what was held; later messages are no longer held.
    void release();
    // Puts the earlier prompter back and forgets what was held: what a change that was undone
    // whole had to say (a lost connection, told once by its caller) goes with it.
    void discard();

    Answer message(const Prompt& prompt) override;
    QString input(const Prompt& prompt) override;
    QString file(const Prompt& prompt) override;
    int dialog(QObject* dialog) override;
    std::optional<QStringList> files(const Prompt& prompt) override;

private:
    Prompter& target();

    Prompter* previous_;
    bool installed_ = true;
    QVector<Prompt> held_;
};

}  // namespace vantrel::prompt
