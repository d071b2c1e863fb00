#pragma once

#include "platform/prompt/Prompts.h"

namespace vantrel::prompt {

// The prompter of the real programs: Qt message boxes, input boxes and file dialogs.
class QtPrompter final : public Prompter {
public:
    Answer message(const Prompt& prompt) override;
    QString input(const Prompt& prompt) override;
    QString file(const Prompt& prompt) override;
    int dialog(QObject* dialog) override;
    std::optional<QStringList> files(const Prompt& prompt) override;
};

}  // namespace vantrel::prompt
