#include "support/ProgramDatabase.h"

#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"

namespace vantrel::test {

ProgramDatabase::ProgramDatabase(const QString& engine, Config config, const dbsetup::Options& options)
    : TestDatabase(engine, options) {
    shared::dbConn().close();
    shared::SetProgramFolder(folder());
    shared::EnsureConfigFile();
    if (config == Config::NamesTheDatabase) shared::SaveConnectionString(connectionString());
}

ProgramDatabase::~ProgramDatabase() {
    shared::dbConn().close();
    shared::SetProgramFolder(QString());
}

}  // namespace vantrel::test
