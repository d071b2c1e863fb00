#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace vantrel {
class Error;
}
namespace vantrel::db {
class Connection;
}

namespace vantrel::shared {

// The PostgreSQL server has no ICU collations, by which the searches and their indexes fold every
// cased letter; the string is right, but no program can work on this server.
class MissingCollation : public db::OpenFailureToTell {
public:
    using db::OpenFailureToTell::OpenFailureToTell;
};

// On PostgreSQL, throws MissingCollation unless the server has ICU's root collation; one read.
void RequireIcuCollation(db::Connection& connection);

struct SchemaUpgradeResult {
    bool changed = false;
    // A rule whose unique index could not be made because the rows already break it, one line each,
    // naming the values held twice; the rows stay and the programs work on, the writing code
    // keeping the rule for every row it writes (shared::LockRule). Also, when the upgrade ran, each
    // group of active user names that differ only in a letter's case beyond A to Z.
    QStringList notEnforced;
};

// Brings a database of an earlier layout to the present one in one transaction, keeping every row:
// the settings table gets exactly compared keys and the column that keeps its rows in the order they
// were added, the contacts get their password column, and every index of the delivered scripts that
// is missing is made. Does nothing (and writes nothing) to a database that is up to date apart from
// unique indexes its rows break. Programs that open the database at once upgrade it once.
// Throws shared::MissingCollation or shared::UpgradeNeedsOwner, before any change is tried, when an
// upgrade is needed and the server cannot fold letters as the searches do or the role may not alter
// the tables; vantrel::Error when the upgrade fails; then nothing of it is written.
SchemaUpgradeResult UpgradeSchema(db::Connection& connection);
// The reads by which it finds whether the layout is up to date, to travel with other reads, and the
// upgrade with their results at hand.
std::vector<db::Statement> LayoutReads(const db::Connection& connection);
SchemaUpgradeResult UpgradeSchema(db::Connection& connection, const std::vector<db::Recordset>& layout);

// Each group of active user names that are one name as sign-in compares them (every cased letter
// folded) but two under the A to Z rule an earlier release kept, named in a line for the administrator.
QStringList FoldedTwinNotes(db::Connection& connection);
// The active user names those notes are made of, and the notes of rows it returned.
extern const QString kActiveUserNamesRead;
QStringList FoldedTwinNotes(const db::Recordset& names);

// Opens a connection as every program opens its database: this system's tables are required, and a
// database of an earlier layout is brought up to date, and on PostgreSQL the role must have the rights
// the programs use on every table. Throws db::DbError (db::ForeignDatabase for a database that is not
// this system's, shared::MissingRights for a role without them) or the upgrade's Error; then the
// connection is closed.
// Returns what the upgrade did and could not enforce. The program's own connection (OpenConnection)
// opens so.
SchemaUpgradeResult OpenProgramDatabase(db::Connection& connection, const QString& connectionString);
// What the upgrade of the program connection's last opening could not enforce.
QStringList ConnectionUpgradeNotes();
// Whether that opening changed the database's layout.
bool ConnectionUpgraded();

}  // namespace vantrel::shared
