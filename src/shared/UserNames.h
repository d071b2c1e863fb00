#pragma once

#include <QString>

namespace vantrel::shared {

// The program's arguments after its own path, joined with blanks.
QString CommandLineText();
// The name after "/u" (exactly; "/U" is not recognised): between double quotes when a quote
// follows, otherwise up to the next blank. "" when the command line holds no "/u".
QString GetCommandLineUser(const QString& commandLine);
QString GetCommandLineUser();
// The operating system's logon name of the user running the program; "" when it has none.
QString GetWindowsUserName();

}  // namespace vantrel::shared
