#pragma once

#include <QString>

namespace vantrel::db {

class CopyProgress;

// A copy of a SQLite file that is only looked at: read as checkSqliteFile reads it, so that nothing
// is written beside it. Written as Connection::backupTo writes; false when progress stopped it.
bool copyLookedAtSqliteFile(const QString& sourcePath, const QString& targetPath, CopyProgress* progress);

}  // namespace vantrel::db
