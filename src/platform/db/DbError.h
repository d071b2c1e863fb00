#pragma once

#include <QString>
#include <QVector>

#include "platform/core/Error.h"

namespace vantrel::db {

// One entry of the engine's error list for a failed statement, as an error box shows it.
struct DbErrorEntry {
    QString description;
    QString source;    // the engine that reported it
    QString sqlState;  // the standard five-character state
    int nativeError = 0;
};

// A provider error (bad statement, lost connection, constraint) or a failure to open. A statement's
// error carries the engine's entries; an error raised before any statement ran carries none.
class DbError : public Error {
public:
    DbError(int number, QString description, QVector<DbErrorEntry> entries = {})
        : Error(number, std::move(description)), entries_(std::move(entries)) {}

    const QVector<DbErrorEntry>& entries() const noexcept { return entries_; }

private:
    QVector<DbErrorEntry> entries_;
};

// The database opened but is not one of this system's (empty, another program's, tables missing);
// nothing was written to it.
class ForeignDatabase : public DbError {
public:
    using DbError::DbError;
};

// A failure to open whose reason the user needs in order to correct the connection string.
class OpenFailureToTell : public DbError {
public:
    using DbError::DbError;
};

// The connection string cannot be used as written (a key the provider does not know, a key given
// twice, a value of the wrong form); nothing was opened.
class BadConnectionString : public OpenFailureToTell {
public:
    using OpenFailureToTell::OpenFailureToTell;
};

// The server or its client library refused the connection and said why (authentication, TLS).
class OpenRefused : public OpenFailureToTell {
public:
    using OpenFailureToTell::OpenFailureToTell;
};

// The session with the server ended (a restart, a termination, an idle timeout, the network)
// while a command ran, or could not be opened again before one: the server rolled back what the
// command had begun, so nothing of it is stored. Its description is the plain kConnectionLostText,
// never the client library's words.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// What the user is told of a lost connection, and the number shown with it (the standard state
// 08006, connection failure).
inline const QString kConnectionLostText =
    QStringLiteral("The connection to the database was lost, so nothing was saved.  Please try again.");
constexpr int kConnectionLostNumber = 8006;
// The number shown with a server's or pooler's refusal for want of a free connection (the standard
// state 53300, too many connections).
constexpr int kNoFreeConnectionNumber = 53300;

// The server, or a pooler in front of it, has no free connection for the program now.
inline const QString kNoFreeConnectionText =
    QStringLiteral("The database server has no free connection for this program at the moment, so nothing was "
                   "saved.  Please try again in a while; if this goes on, ask the database's administrator to "
                   "allow more connections.");
// A session that the server, or a pooler, ended as soon as the program had logged in.
inline const QString kEndedAtOpeningText =
    QStringLiteral("The database server, or the pooler in front of it, ended the connection as soon as it was opened, "
                   "most often because it had no free connection for this program at the moment.  Please try again "
                   "in a while; if this goes on, ask the database's administrator to allow more connections.");
class NoFreeConnection : public OpenFailureToTell {
public:
    using OpenFailureToTell::OpenFailureToTell;
};

// Whether the error is a statement refused by a unique index or key (PostgreSQL's state 23505,
// SQLite's unique and primary key constraints).
bool IsUniqueViolation(const Error& error);

// Whether the server ended the statement because it crossed another transaction: a deadlock
// (40P01) or a serialization failure (40001). The same work run again may well succeed.
bool IsTransactionConflict(const Error& error);

// The number shown for a standard state: a state of digits (23505) as it reads; one that holds
// letters (42P01, 40P01) its five characters packed six bits each, as PostgreSQL numbers its own
// error codes, so that each state has a number of its own.
int StateNumber(const QString& sqlState);

}  // namespace vantrel::db
