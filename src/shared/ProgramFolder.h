#pragma once

#include <QString>

namespace vantrel::shared {

// The folder of the running program, where config.xml and the database live.
QString ProgramFolder();
// Tests point the program at a temporary folder; "" restores the program's own.
void SetProgramFolder(const QString& folder);

// The title of the running program's message boxes ("Vantrel" for the main program).
QString ProgramTitle();
void SetProgramTitle(const QString& title);

}  // namespace vantrel::shared
