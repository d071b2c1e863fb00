/*
 * Makes the test's folder the program folder and a temporary folder the user's configuration base,
 * after noting both as they were, and writes config.xml there; the destructor closes the program's
 * connection and puts both back.
 */
#include "support/ProgramDatabase.h"

#include <QCoreApplication>
#include <QFile>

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
    : TestDatabase(engine, options), previousFolder_(setFolder()), previousUserBase_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userBase_.path()));
    // Closed before the folder changes, so no connection opened from the previous folder stays
    // open into this test.
    shared::dbConn().close();
    shared::SetProgramFolder(folder());
    shared::EnsureConfigFile();
    if (config == Config::NamesTheDatabase) shared::SaveConnectionString(connectionString());
}

ProgramDatabase::~ProgramDatabase() {
    shared::dbConn().close();
    shared::SetProgramFolder(previousFolder_);
    qputenv("XDG_CONFIG_HOME", previousUserBase_);
}

}  // namespace vantrel::test
