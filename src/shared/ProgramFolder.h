#pragma once

#include <QString>

namespace vantrel::shared {

// The folder of the running program, where config.xml and the database live.
QString ProgramFolder();
// Tests point the program at a temporary folder; "" restores the program's own.
void SetProgramFolder(const QString& folder);

// The user's home folder: $HOME when it is an absolute path, else the account's.
QString HomeFolder();
// A folder of the user's base folders as the desktop names them: the variable when it holds an
// absolute path, else the home folder and the usual place (".config", ".cache").
QString BaseFolder(const char* variable, const QString& inHome);
// Where the programs keep what is each user's own (the case window's settings, the layouts of the
// lists a user changes), so that one installation serves every user of a machine:
// $XDG_CONFIG_HOME/VantrelConsole, else ~/.config/VantrelConsole.
QString UserFolder();
// Makes the folder and any missing parent, each readable by the user alone. False, with the reason,
// when it cannot be made.
bool MakeUserFolder(const QString& folder, QString* why = nullptr);

// The title of the running program's message boxes ("Vantrel" for the main program).
QString ProgramTitle();
void SetProgramTitle(const QString& title);

}  // namespace vantrel::shared
