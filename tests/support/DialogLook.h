#pragma once

#include <QDialog>
#include <QtTest>
#include <functional>

#include "platform/prompt/ScriptedPrompter.h"

namespace vantrel::test {

// Opens a modal dialog as the program does, through the prompts seam: the dialog is shown, made
// ready by before, handed to look while it is open, and closed.
inline void WhileDialogOpen(prompt::ScriptedPrompter& script, const QString& state, const std::function<void()>& open,
                            const std::function<void(QDialog*)>& look, const std::function<void(QDialog*)>& before = {}) {
    script.onDialog([look, before](QObject* d) {
        auto* dialog = qobject_cast<QDialog*>(d);
        dialog->show();
        if (before) before(dialog);
        look(dialog);
        dialog->reject();
        return int(QDialog::Rejected);
    });
    open();
    QVERIFY2(script.pending() == 0, qPrintable(state + QStringLiteral(" did not open")));
    QVERIFY2(script.unexpected().isEmpty(), qPrintable(state + QStringLiteral(": ") + script.unexpected().join(u'\n')));
}

}  // namespace vantrel::test
