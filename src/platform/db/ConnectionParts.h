#pragma once

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/ErrorNumbers.h"
#include "platform/db/Recordset.h"

struct sqlite3;
struct pg_conn;
struct pg_result;

// What the files of the connection share among themselves; nothing outside this folder includes it.
namespace vantrel::db {

constexpr int kStatementCacheLimit = 128;
constexpr int kBusyTimeoutMs = 15000;

// "(database) is not a Vantrel database: (reason)", and the refusal that says so.
QString notOurs(const QString& database, const QString& reason);
[[noreturn]] void refuse(const QString& database, const QString& reason);
// Table names compare without regard to case, as the engines compare them.
void requireTables(const QStringList& tables, const QStringList& required, const QString& database);
void requireTables(const Recordset& tables, const QStringList& required, const QString& database);

// SQLite's own handle of the driver's connection (SqliteReader.cpp); nullptr when the driver hands
// out none.
sqlite3* sqliteHandle(const QString& connectionName);

// PostgreSQL's error of a statement, or of the connection without a result.
QSqlError postgresError(pg_conn* pg, const pg_result* result);
// Reads the results of the statement sent next on the connection: its rows, the rows it touched
// (affected, when given) and its first error (PostgresReader.cpp).
Recordset readPostgres(pg_conn* pg, qint64* affected, std::optional<QSqlError>& error);

// Whether a server's or pooler's refusal says it has no free connection: the server's own limit
// (53300), or a pooler's full pool or client limit (EngineErrors.cpp).
bool isNoFreeConnection(const QString& text, const QString& sqlState = {});
// The client library's text without its severity words ("FATAL:  ") (EngineErrors.cpp).
QString withoutSeverity(const QString& text);

// The standard state of a SQLite result code (EngineErrors.cpp).
QString sqliteState(int code);
// A write refused because the file is no longer the one at the path it was opened from
// (SqliteMoved.cpp).
Connection::Failure movedFileFailure(sqlite3* db);

// Why this user cannot use the SQLite file at the path, in words for the user, or an empty text
// (SqliteAccess.cpp): a folder on the way that cannot be entered or a file that cannot be read (a
// file that is not there is not told here); a file, a working file or a folder that cannot be
// written; a full disk, or a disk error, behind an engine's result code met at opening.
QString sqliteUnreachable(const QString& path);
QString sqliteUnwritable(sqlite3* db, const QString& path);
QString sqliteDiskProblem(int code, const QString& path);

}  // namespace vantrel::db
