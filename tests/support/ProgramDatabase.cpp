#include "support/ProgramDatabase.h"

#include <QCoreApplication>

#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"

namespace vantrel::test {

namespace {
// The folder a test set, "" for the program's own.
QString setFolder() {
    const QString folder = shared::ProgramFolder();
    return folder == QCoreApplication::applicationDirPath() ? QString() : folder;
}
}  // namespace

ProgramDatabase::ProgramDatabase(const QString& engine, Config config, const dbsetup::Options& options)
    : TestDatabase(engine, options), previousFolder_(setFolder()) {
    shared::dbConn().close();
    shared::SetProgramFolder(folder());
    shared::EnsureConfigFile();
    if (config == Config::NamesTheDatabase) shared::SaveConnectionString(connectionString());
}

ProgramDatabase::~ProgramDatabase() {
    shared::dbConn().close();
    shared::SetProgramFolder(previousFolder_);
}

}  // namespace vantrel::test
