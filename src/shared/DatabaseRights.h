#pragma once

#include <QStringList>

#include "platform/db/DbError.h"

namespace vantrel::db {
class Connection;
class Recordset;
struct Statement;
}

namespace vantrel::shared {

// The role the program connects as lacks rights the programs need on this system's tables; the
// message names them and the GRANT statement that gives them. Nothing was written.
class MissingRights : public db::OpenFailureToTell {
public:
    using db::OpenFailureToTell::OpenFailureToTell;
};

// The database's layout must be brought up to date and the role the program connects as cannot:
// it does not own the tables (the message names the role that does) or may not create in their
// schema (the message gives the GRANT). No statement that changes the layout ran.
class UpgradeNeedsOwner : public db::OpenFailureToTell {
public:
    using db::OpenFailureToTell::OpenFailureToTell;
};

// On PostgreSQL, throws MissingRights unless the connected role may SELECT, INSERT, UPDATE and
// DELETE on every table of this system; one statement. SQLite has no rights: nothing is asked.
void RequireTableRights(db::Connection& connection);
// That statement, to travel with other reads, and the check on its rows.
db::Statement TableRightsRead();
void RequireTableRights(const db::Connection& connection, const db::Recordset& rights);

// On PostgreSQL, throws UpgradeNeedsOwner unless the connected role owns each of these tables or is
// a member of the role that does, as altering them requires, and, when the upgrade makes indexes or
// a numbering column, may create in their schema.
void RequireUpgradeRights(db::Connection& connection, const QStringList& tables, bool createsInSchema);

}  // namespace vantrel::shared
