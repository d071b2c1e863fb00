#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "support/CaseFixture.h"
#include "support/TestDatabase.h"

namespace vantrel::test {

// A fresh database that the program's own connection (data::dbConn) opens: the test's folder is
// the program folder, and its config.xml leads to the database. When it goes, the program's
// connection is closed and the program folder is the one it found again (a test's own database
// that outlives it, or none), so nothing of it reaches the next test. The user's own folder
// (settings, layouts) is one of its own too, and the one before is back afterwards.
class ProgramDatabase : public TestDatabase {
public:
    // What config.xml holds: this database's connection string, or the text a new installation
    // has, which reaches Database/Vantrel.db beside it (this database on SQLite).
    enum class Config { NamesTheDatabase, Delivered };

    explicit ProgramDatabase(const QString& engine, Config config = Config::NamesTheDatabase,
                             const dbsetup::Options& options = sampleOptions());
    ~ProgramDatabase();

    // Rows written straight into its tables.
    CaseFixture rows{*this};

private:
    QString previousFolder_;
    QByteArray previousUserBase_;
    QTemporaryDir userBase_;
};

}  // namespace vantrel::test
