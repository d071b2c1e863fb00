#pragma once

#include <QDateTime>
#include <QString>

namespace vantrel::db {
class CopyProgress;
}

namespace vantrel::admin::data {

// Backup and restore of the SQLite database file while other programs have it open.

// True when the connection string reaches a database file (SQLite) rather than a server.
bool IsFileDatabase(const QString& connectionString);
// The database file the string names, as an absolute path: a relative Data Source is taken from
// the program's folder; "" when the string names none.
QString DatabaseFilePath(const QString& connectionString);
// Paths compared as the files they reach: canonical paths, exactly, or one file under two names.
bool SameFile(const QString& a, const QString& b);
// Whether writing onto target would write over the database file or one of the files SQLite keeps
// beside it (its write-ahead log, shared memory and journal), by whatever name or link it is
// reached, and whether those are there yet or not.
bool IsDatabaseFileOrCompanion(const QString& target, const QString& database);
// "Vantrel-", the date and the hour of the twelve-hour clock with AM or PM: Vantrel-2003-05-01-02PM.
QString BackupFileName(const QDateTime& when);

// How a sound database file of this system stands.
struct DatabaseFileLayout {
    bool earlierLayout = false;  // without the columns that the upgrade adds
    int pageSize = 0;
};
// Throws db::ForeignDatabase, saying why, unless the file is a sound database of this system that
// the programs can work with: every table and column they read (those the upgrade adds aside),
// tables that are tables, no triggers, text in UTF-8. Writes nothing, beside the file neither.
DatabaseFileLayout CheckDatabaseFile(const QString& path);
// A consistent copy of the database in use (while others go on writing) or of another database
// file of this system (opened read-only and checked first). With progress, step by step; false
// when progress stopped it, leaving nothing.
bool BackupDatabase(const QString& source, const QString& target, db::CopyProgress* progress = nullptr);
// Replaces the database in use with a checked database file of this system, through the program's
// connection; other programs that hold the database read the restored rows. A file of the earlier
// layout, or with pages of another size, is first copied aside and brought up to date there. A
// failure changes nothing; false when progress stopped it before it began to write.
bool RestoreDatabase(const QString& source, db::CopyProgress* progress = nullptr);

}  // namespace vantrel::admin::data
