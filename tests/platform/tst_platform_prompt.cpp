/*
 * Tests the prompt layer. Each free prompt call (MsgBox, InputBox, the Ask* file calls, ShowModal)
 * goes to whichever Prompter the innermost ScopedPrompter installed. Most cases install a
 * ScriptedPrompter, queue its replies, and then check what it recorded through seen(),
 * unexpected(), messages() and pending(). One case drives QtPrompter against real QFileDialogs:
 * each dialog is answered from a zero-delay timer queued just before the prompt, and a ModalGuard
 * rejects anything left open. Forwarding shows that a prompter overriding only message, input,
 * file and dialog still serves the multi-file and save calls.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/core/OpenTransactions.h"
#include "platform/prompt/Prompts.h"
#include "platform/prompt/QtPrompter.h"
#include "platform/prompt/ScriptedPrompter.h"

using namespace vantrel::prompt;

namespace {

// A prompter written before the multi-file dialog, which only forwards the calls it knows.
class Forwarding final : public Prompter {
public:
    // Keeps a reference to the target, so the target must outlive this object, as the
    // ScriptedPrompter in its test does.
    explicit Forwarding(Prompter& target) : target_(target) {}
    // Only these four calls are overridden; the test below expects the base class to serve the
    // multi-file and save calls through file().
    Answer message(const Prompt& p) override { return target_.message(p); }
    QString input(const Prompt& p) override { return target_.input(p); }
    QString file(const Prompt& p) override { return target_.file(p); }
    int dialog(QObject* d) override { return target_.dialog(d); }

private:
    Prompter& target_;
};

// What a real file dialog looked like when it came up, and how the test closed it.
struct DialogSeen {
    QString title;
    // These defaults differ from what the real-dialog checks expect (AcceptSave, ExistingFiles),
    // so a dialog that never came up fails the checks instead of passing.
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QStringList nameFilters;
    QString directory;
    // Text that was already in the file-name box before the test typed its answer, or empty when
    // the box was not found.
    QString typed;
    // Starts true so that the save check, which wants false, fails unless the dialog really turned
    // the confirmation off.
    bool asksToOverwrite = true;
};

// While it lives, closes whatever has stayed open modally for a second, so that a question nobody
// answers fails the test instead of hanging it.
class ModalGuard {
public:
    // Every 500 ms the timer compares the active modal widget with the one it saw on the previous
    // tick. Only a widget that is still the same on two ticks in a row is shut, so a dialog that
    // has just opened always gets at least one tick to be answered.
    ModalGuard() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activeModalWidget();
            if (open && open == seen_) {
                // A QDialog is rejected so that its exec() returns as a cancel; any other modal
                // widget is only closed.
                if (auto* dialog = qobject_cast<QDialog*>(open)) {
                    dialog->reject();
                } else {
                    open->close();
                }
            }
            // A QPointer turns null when its widget is deleted, so a dialog freed between ticks
            // cannot match a new one created at the same address.
            seen_ = open;
        });
        timer_.start(500);
    }

private:
    QTimer timer_;
    // The modal widget seen on the last tick, or null when none was open.
    QPointer<QWidget> seen_;
};

// Answers the file dialog that the next prompt opens: types the given names, or cancels when there are
// none.
void answerNextFileDialog(DialogSeen& seen, const QString& names) {
    // The zero-delay timer fires only once the event loop runs, which happens inside the modal
    // exec() of the next prompt's dialog. That is why this must be called just before the prompt.
    // seen is captured by reference and must outlive that prompt, while names is copied.
    QTimer::singleShot(0, [&seen, names] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // If no file dialog is modal by then, nothing is recorded and the open dialog is left to
        // the ModalGuard.
        if (!dialog) return;
        seen.title = dialog->windowTitle();
        seen.acceptMode = dialog->acceptMode();
        seen.fileMode = dialog->fileMode();
        seen.nameFilters = dialog->nameFilters();
        seen.directory = dialog->directory().absolutePath();
        seen.asksToOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // The file-name box is looked up by its object name; if it is not found, typed stays empty
        // and the dialog is accepted with whatever it already holds.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        seen.typed = edit ? edit->text() : QString();
        // No names means a cancel: the dialog is rejected, and the tests expect every kind of file
        // prompt to report that as nullopt.
        if (names.isEmpty()) {
            dialog->reject();
            return;
        }
        // Several files are typed as space-separated quoted names, as in the two-file case below.
        if (edit) edit->setText(names);
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog keeps its override protected
    });
}

}  // namespace

// Each private slot is one test, and QtTest runs them in the order they are declared.
class TestPlatformPrompt : public QObject {
    Q_OBJECT
private slots:
    // Replies are taken in the order they were queued: Yes goes to the message box, the typed text
    // to the input box and the path to the open dialog. seen() keeps each prompt's title, icon,
    // buttons and default text.
    void answersInOrderAndRecordsEachPrompt() {
        ScriptedPrompter script;
        script.answer(Answer::Yes).type(QStringLiteral("typed")).chooseFile(QStringLiteral("/tmp/a.pdf"));
        ScopedPrompter scope(script);
        QCOMPARE(MsgBox("Delete?", "Delete App", Icon::Question, Buttons::YesNo), Answer::Yes);
        QCOMPARE(InputBox("Name?", "Vantrel", "offered"), QStringLiteral("typed"));
        QCOMPARE(OpenFileName("Open", "*.pdf"), QStringLiteral("/tmp/a.pdf"));
        // pending() counts queued replies not yet used, so zero means every scripted reply was
        // consumed.
        QCOMPARE(script.pending(), 0);
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 3);
        QCOMPARE(script.seen().at(0).title, QStringLiteral("Delete App"));
        QCOMPARE(script.seen().at(0).icon, Icon::Question);
        QCOMPARE(script.seen().at(0).buttons, Buttons::YesNo);
        QCOMPARE(script.seen().at(1).defaultText, QStringLiteral("offered"));
    }

    // The only queued reply is for an input box, so the test expects the message box to be
    // declined with Cancel, logged with its text, and the reply kept.
    void unexpectedPromptsAreDeclinedAndRecorded() {
        ScriptedPrompter script;
        script.type(QStringLiteral("not for a message box"));
        ScopedPrompter scope(script);
        QCOMPARE(MsgBox("Sure?", "Vantrel", Icon::Question, Buttons::YesNo), Answer::Cancel);
        QCOMPARE(script.unexpected().size(), 1);
        QVERIFY(script.unexpected().first().contains(QStringLiteral("Sure?")));
        // The scripted reply is still there for the input box that was meant.
        QCOMPARE(InputBox("Name?", "Vantrel"), QStringLiteral("not for a message box"));
        // With the queue empty, a message box with default buttons still gets Ok, and it is logged
        // as the second unexpected prompt.
        QCOMPARE(MsgBox("Done", "Vantrel"), Answer::Ok);
        QCOMPARE(script.unexpected().size(), 2);
    }

    // ShowModal passes the object itself to the onDialog callback and returns what the callback
    // returns. seen() reads the objectName and the windowTitle property, which here is set on a
    // plain QObject rather than a widget.
    void dialogsRunTheirScriptWithTheDialog() {
        ScriptedPrompter script;
        QObject dialog;
        dialog.setObjectName(QStringLiteral("frmLogin"));
        dialog.setProperty("windowTitle", QStringLiteral("Vantrel Login"));
        QObject* received = nullptr;
        script.onDialog([&](QObject* d) {
            received = d;
            return 1;
        });
        ScopedPrompter scope(script);
        QCOMPARE(ShowModal(&dialog), 1);
        QCOMPARE(received, &dialog);
        QCOMPARE(script.seen().first().objectName, QStringLiteral("frmLogin"));
        QCOMPARE(script.seen().first().title, QStringLiteral("Vantrel Login"));
    }

    // Six replies for six prompts: a list, a save path, an empty path and three cancels. The empty
    // path comes back as an engaged optional holding an empty string, while each cancelFile()
    // gives nullopt for open, open-many and save alike.
    void fileDialogsTellACancelFromAnAnswer() {
        ScriptedPrompter script;
        const QStringList chosen{QStringLiteral("/docs/b.pdf"), QStringLiteral("/docs/a.tif"), QStringLiteral("/docs/c.txt")};
        script.chooseFiles(chosen)
            .chooseFile(QStringLiteral("/backup/Vantrel-2003-05-01-02PM"))
            .chooseFile(QString())
            .cancelFile()
            .cancelFile()
            .cancelFile();
        ScopedPrompter scope(script);
        const QStringList filters{QStringLiteral("Database Files (*.db)"), QStringLiteral("All Files (*)")};

        QCOMPARE(AskOpenFiles(QStringLiteral("Browse")), std::optional<QStringList>(chosen));
        QCOMPARE(AskSaveFile(QStringLiteral("Select Backup Location"), QStringLiteral("/data/Vantrel-2003-05-01-02PM"),
                             filters),
                 std::optional<QString>(QStringLiteral("/backup/Vantrel-2003-05-01-02PM")));
        // An empty answer is an answer, not a cancel.
        QCOMPARE(AskOpenFile(QStringLiteral("Select Database to Backup")), std::optional<QString>(QString()));
        QCOMPARE(AskOpenFile(QStringLiteral("Select Database to Restore")), std::nullopt);
        QCOMPARE(AskOpenFiles(QStringLiteral("Browse")), std::nullopt);
        QCOMPARE(AskSaveFile(QStringLiteral("Verify Restore Location")), std::nullopt);
        QCOMPARE(script.pending(), 0);
        QVERIFY(script.unexpected().isEmpty());

        // The second prompt was the save. Its start path is kept in startPath, and its filter list
        // is joined with ";;" into defaultText, the form Qt file dialogs take.
        const Prompt& save = script.seen().at(1);
        QCOMPARE(save.kind, Kind::SaveFile);
        QCOMPARE(save.title, QStringLiteral("Select Backup Location"));
        QCOMPARE(save.startPath, QStringLiteral("/data/Vantrel-2003-05-01-02PM"));
        QCOMPARE(save.defaultText, QStringLiteral("Database Files (*.db);;All Files (*)"));
        QCOMPARE(script.seen().at(0).kind, Kind::OpenFiles);
        QCOMPARE(script.seen().at(3).kind, Kind::OpenFile);
    }

    // A two-file reply to a one-file question is expected to give nullopt and one unexpected entry
    // that quotes the title. The list reply is used up, so OpenFileName then gets the cancel as an
    // empty string, and the next call gets the path.
    void oneFileDialogsRefuseSeveralFilesAndOldCallsStillWork() {
        ScriptedPrompter script;
        script.chooseFiles({QStringLiteral("/a"), QStringLiteral("/b")}).cancelFile().chooseFile(QStringLiteral("/c.pdf"));
        ScopedPrompter scope(script);
        QCOMPARE(AskOpenFile(QStringLiteral("Open")), std::nullopt);
        QCOMPARE(script.unexpected().size(), 1);
        QVERIFY(script.unexpected().first().contains(QStringLiteral("\"Open\"")));
        QCOMPARE(OpenFileName(QStringLiteral("Open"), QStringLiteral("*.pdf")), QString());
        QCOMPARE(OpenFileName(QStringLiteral("Open"), QStringLiteral("*.pdf")), QStringLiteral("/c.pdf"));
    }

    // Through Forwarding only file() is available. A multi-file call gets the single path as a
    // one-item list, and a save answered with an empty string counts as a cancel. seen() still
    // records the kind that was asked for.
    void prompterWithoutTheNewCallsAnswersThroughItsOldOne() {
        ScriptedPrompter script;
        script.chooseFile(QStringLiteral("/docs/a.pdf")).chooseFile(QString());
        Forwarding forwarding(script);
        ScopedPrompter scope(forwarding);
        QCOMPARE(AskOpenFiles(QStringLiteral("Browse")), std::optional<QStringList>(QStringList{QStringLiteral("/docs/a.pdf")}));
        QCOMPARE(AskSaveFile(QStringLiteral("Save")), std::nullopt);  // "" is all an old prompter has for a cancel
        QCOMPARE(script.seen().at(0).kind, Kind::OpenFiles);
    }

    void realFileDialogsStartWhereAskedAndReportACancel() {
        // Three files are created in a temporary folder, so the dialogs have real files to pick
        // and one to save over.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* name : {"a.txt", "b.txt", "Vantrel.db"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            // Opening for writing creates the empty file, and the QFile closes it when it goes out
            // of scope.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QtPrompter qt;
        ScopedPrompter scope(qt);
        // Declared after the prompter scope and before any prompt, so it runs for every dialog
        // below and is destroyed first.
        ModalGuard guard;
        const QStringList filters{QStringLiteral("Database Files (*.db)"), QStringLiteral("All Files (*)")};

        // Saving over an existing file: the caller asks about overwriting, so the dialog does not.
        DialogSeen seen;
        // The answer names a file that already exists. Because the dialog has DontConfirmOverwrite
        // set, the accept goes through and the result is that file's full path in the folder.
        answerNextFileDialog(seen, QStringLiteral("Vantrel.db"));
        QCOMPARE(AskSaveFile(QStringLiteral("Select Backup Location"), dir.filePath(QStringLiteral("Vantrel-2003-05-01-02PM")),
                             filters),
                 std::optional<QString>(dir.filePath(QStringLiteral("Vantrel.db"))));
        QCOMPARE(seen.title, QStringLiteral("Select Backup Location"));
        QCOMPARE(seen.acceptMode, QFileDialog::AcceptSave);
        // The start path names a file in the folder, so the dialog opens in that folder with the
        // file's name already in the box.
        QCOMPARE(seen.directory, dir.path());
        QCOMPARE(seen.typed, QStringLiteral("Vantrel-2003-05-01-02PM"));
        QCOMPARE(seen.nameFilters, filters);
        QVERIFY(!seen.asksToOverwrite);

        seen = DialogSeen();
        // The names come back in the order they were typed, not sorted, each joined to the
        // dialog's folder.
        answerNextFileDialog(seen, QStringLiteral("\"b.txt\" \"a.txt\""));
        QCOMPARE(AskOpenFiles(QStringLiteral("Browse"), dir.path()),
                 std::optional<QStringList>(QStringList{dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("a.txt"))}));
        QCOMPARE(seen.fileMode, QFileDialog::ExistingFiles);

        // Each kind is cancelled by rejecting its dialog. qt.files() is called directly with a
        // hand-built Prompt and must give nullopt for all three kinds.
        for (const Kind kind : {Kind::OpenFile, Kind::OpenFiles, Kind::SaveFile}) {
            seen = DialogSeen();
            answerNextFileDialog(seen, QString());
            Prompt prompt;
            prompt.kind = kind;
            prompt.title = QStringLiteral("Cancelled");
            prompt.startPath = dir.path();
            QCOMPARE(qt.files(prompt), std::nullopt);
            QCOMPARE(seen.title, QStringLiteral("Cancelled"));
        }
    }

    // A prompt shown while a transaction of the process is open is recorded as unexpected, answered
    // all the same; held messages come afterwards, in their order, and a nested hold hands its
    // messages to the one around it.
    void promptsDuringATransactionAndHeldMessages() {
        ScriptedPrompter script;
        // Four replies: Yes for the question, then Ok for each of the three message boxes said
        // later.
        script.answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Ok).answer(Answer::Ok);
        ScopedPrompter scope(script);
        {
            // The counter is raised and lowered by hand around the prompt. The unexpected entry
            // written while it is above zero names the transaction as well as the message.
            ++vantrel::OpenTransactionCount();
            QCOMPARE(MsgBox("Sure?", "t", Icon::Question, Buttons::YesNo), Answer::Yes);
            --vantrel::OpenTransactionCount();
        }
        QCOMPARE(script.unexpected().size(), 1);
        QVERIFY(script.unexpected().first().contains(QStringLiteral("Sure?")));
        QVERIFY(script.unexpected().first().contains(QStringLiteral("transaction")));
        {
            // Messages said inside a hold are not shown yet, but the first still returns Ok.
            // seen() stays at the one earlier question through all three, and none of them is
            // logged as unexpected even though the transaction is open.
            MessageHold outer;
            ++vantrel::OpenTransactionCount();
            QCOMPARE(MsgBox("first", "t"), Answer::Ok);
            {
                MessageHold inner;
                MsgBox("second", "t");
                // After release(), neither "second" nor "third" reaches the script until the outer
                // hold ends. They then arrive in the order they were said, after "first".
                inner.release();
                MsgBox("third", "t");
            }
            QCOMPARE(script.seen().size(), 1);
            --vantrel::OpenTransactionCount();
        }
        QCOMPARE(script.messages(), (QStringList{"Sure?", "first", "second", "third"}));
        QCOMPARE(script.unexpected().size(), 1);
        QCOMPARE(script.pending(), 0);
    }

    // Scopes nest like a stack: destroying b puts back the prompter that a installed, so each
    // message reaches the prompter that was installed when it was shown.
    void scopeRestoresThePreviousPrompter() {
        ScriptedPrompter outer, inner;
        ScopedPrompter a(outer);
        {
            ScopedPrompter b(inner);
            MsgBox("inner", "t");
        }
        MsgBox("outer", "t");
        QCOMPARE(inner.messages(), QStringList{QStringLiteral("inner")});
        QCOMPARE(outer.messages(), QStringList{QStringLiteral("outer")});
    }
};

// Creates a QApplication before running the slots, which the real file dialogs and the
// modal-widget checks need.
QTEST_MAIN(TestPlatformPrompt)
#include "tst_platform_prompt.moc"
