#pragma once

#include <QString>

namespace vantrel {
class Error;
}

namespace vantrel::shared {

// The main program's one error box: context, ": ", number, a line break and the description.
void ShowError(const QString& context, int number, const QString& description);
void ShowError(const QString& context, const Error& error);

}  // namespace vantrel::shared
