#include "shared/ShowError.h"

#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

void ShowError(const QString& context, int number, const QString& description) {
    prompt::MsgBox(QStringLiteral("%1: %2\r\n%3").arg(context, QString::number(number), description), ProgramTitle(),
                   prompt::Icon::Critical, prompt::Buttons::Ok);
}

void ShowError(const QString& context, const Error& error) { ShowError(context, error.number(), error.description()); }

}  // namespace vantrel::shared
