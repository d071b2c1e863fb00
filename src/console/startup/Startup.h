#pragma once

#include <QString>

#include "shared/Identify.h"
#include "shared/ProgramConnection.h"

namespace vantrel::startup {

// True when the user name may come from the command line or the login dialog. Inserts the
// setting, switched on, when the database has none.
bool IsLoginScreenEnabled();

using shared::ConnectionPromptText;
using shared::kLoginPasswordMessage;
using shared::kLoginRetryMessage;

inline const QString kNoAccessMessage = QStringLiteral("You do not have access rights to Vantrel");
inline const QString kLoadErrorContext = QStringLiteral("Error occured loading main form.");

}  // namespace vantrel::startup
