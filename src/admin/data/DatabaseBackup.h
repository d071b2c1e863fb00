#pragma once

#include <QDateTime>
#include <QString>

namespace vantrel::admin::data {

// Backup and restore of the SQLite database file while other programs have it open.

// True when the connection string reaches a database file (SQLite) rather than a server.
bool IsFileDatabase(const QString& connectionString);
// The database file the string names, as an absolute path: a relative Data Source is taken from
// the program's folder; "" when the string names none.
QString DatabaseFilePath(const QString& connectionString);
// Paths compared as the files they reach (canonical paths), exactly.
bool SameFile(const QString& a, const QString& b);
// "Vantrel-", the date and the hour of the twelve-hour clock with AM or PM: Vantrel-2003-05-01-02PM.
QString BackupFileName(const QDateTime& when);

// Throws db::ForeignDatabase, saying why, unless the file is a sound database of this system.
void CheckDatabaseFile(const QString& path);
// A consistent copy of the database in use (through the program's connection, while others go on
// writing) or of another database file of this system (opened read-only and checked first).
void BackupDatabase(const QString& source, const QString& target);
// Replaces the database in use with a checked database file of this system, through the program's
// connection; other programs that hold the database read the restored rows. A failure changes nothing.
void RestoreDatabase(const QString& source);

}  // namespace vantrel::admin::data
