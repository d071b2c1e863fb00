#pragma once

#include <QString>

namespace vantrel::startup {

// True when the user name may come from the command line or the login dialog. Inserts the
// setting, switched on, when the database has none.
bool IsLoginScreenEnabled();

// The prompt of the input box that asks for a connection string.
QString ConnectionPromptText();

inline const QString kNoAccessMessage = QStringLiteral("You do not have access rights to Vantrel");
inline const QString kLoadErrorContext = QStringLiteral("Error occured loading main form.");
// Shown from the second sign-in attempt on; it does not tell whether the name or the password was wrong.
inline const QString kLoginRetryMessage = QStringLiteral("The username or password is not correct.  Please try again.");
inline const QString kLoginPasswordMessage = QStringLiteral("Please enter the password for this user name.");

}  // namespace vantrel::startup
