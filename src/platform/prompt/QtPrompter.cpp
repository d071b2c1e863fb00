/*
 * Implements the real program's prompter on Qt's standard dialogs, each parented to the active
 * window. message maps the prompt's icon and button set onto a QMessageBox and maps the pressed
 * button back to an Answer. input returns the typed text, or "" when the user cancels. file goes
 * through files, which picks the open, multi-open or save dialog from the prompt's kind and turns
 * a cancel into nullopt. dialog runs a QDialog modally.
 */
#include "platform/prompt/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vantrel::prompt {

namespace {

// Every Buttons value has its case; the return after the switch only answers a value outside the
// enum.
QMessageBox::StandardButtons standardButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Icon::None and any value outside the enum both give a box with no icon.
QMessageBox::Icon messageIcon(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Any result outside the seven listed buttons is taken as Cancel.
Answer toAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

}  // namespace

Answer QtPrompter::message(const Prompt& prompt) {
    QMessageBox box(messageIcon(prompt.icon), prompt.title, prompt.text, standardButtons(prompt.buttons),
                    QApplication::activeWindow());
    return toAnswer(box.exec());
}

QString QtPrompter::input(const Prompt& prompt) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), prompt.title, prompt.text,
                                               QLineEdit::Normal, prompt.defaultText, &ok);
    // ok is false when the user cancels, so a cancel gives "" even where a default text was
    // offered.
    return ok ? text : QString();
}

QString QtPrompter::file(const Prompt& prompt) {
    const std::optional<QStringList> paths = files(prompt);
    // files never returns an empty list, so value(0) is the first chosen path whenever there is
    // one.
    return paths ? paths->value(0) : QString();
}

std::optional<QStringList> QtPrompter::files(const Prompt& prompt) {
    QWidget* parent = QApplication::activeWindow();
    QStringList paths;
    switch (prompt.kind) {
    // defaultText already holds the filters joined by ";;", which is the filter string these Qt
    // calls take.
    case Kind::OpenFiles:
        paths = QFileDialog::getOpenFileNames(parent, prompt.title, prompt.startPath, prompt.defaultText);
        break;
    case Kind::SaveFile:
        // Callers ask about overwriting in their own words; the dialog adds no question and no extension.
        paths << QFileDialog::getSaveFileName(parent, prompt.title, prompt.startPath, prompt.defaultText, nullptr,
                                              QFileDialog::DontConfirmOverwrite);
        break;
    // Kind::OpenFile, and any kind not named above, gets the single-file open dialog.
    default:
        paths << QFileDialog::getOpenFileName(parent, prompt.title, prompt.startPath, prompt.defaultText);
        break;
    }
    // Qt's dialogs answer a cancel with nothing chosen.
    paths.removeAll(QString());
    if (paths.isEmpty()) return std::nullopt;
    return paths;
}

int QtPrompter::dialog(QObject* dialog) {
    auto* d = qobject_cast<QDialog*>(dialog);
    // Anything that is not a QDialog, nullptr included, is not shown and gives 0.
    return d ? d->exec() : 0;
}

}  // namespace vantrel::prompt
