#pragma once

#include <QString>

#include "shared/DatabaseScripts.h"

namespace vantrel::db {
class Connection;
}

namespace vantrel::dbsetup {

inline const QString kIsoCountriesFile = QStringLiteral("/usr/share/iso-codes/json/iso_3166-1.json");

struct Options {
    QString adminUser;      // the delivered administrator; "" for the logon name of this process
    QString adminPassword;  // "" leaves the administrator without a password
    bool sampleData = false;
    QString isoCountriesFile = kIsoCountriesFile;
};

// Creates the tables, the delivered rows and the administrator (and the sample data when asked)
// in one transaction on an empty database. Throws vantrel::Error, before anything is written, for a
// database that holds any of this system's tables.
void SetUpDatabase(db::Connection& connection, const Options& options);

// Creates a new SQLite database file; refuses an existing file. On failure no file is left.
void CreateSQLiteDatabase(const QString& path, const Options& options);

// Brings a database set up by an earlier build to the present schema, keeping every row: settings
// keys that compare exactly, and the column that keeps their rows in the order they were added.
// Returns whether anything was changed.
bool UpgradeDatabase(db::Connection& connection);

// The script texts as delivered, which the programs carry too.
using shared::ReferenceScript;
using shared::SampleScript;
using shared::SchemaScript;

}  // namespace vantrel::dbsetup
