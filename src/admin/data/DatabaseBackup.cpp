#include "admin/data/DatabaseBackup.h"

#include <QDir>
#include <QFileInfo>

#include "admin/data/mdlDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"

namespace vantrel::admin::data {

namespace {

QString canonical(const QString& path) {
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : found;
}

// The file of the database in use, as its connection has it open.
QString liveFile() {
    shared::EnsureConnectionOpen();
    return dbConn().databaseFile();
}

}  // namespace

bool IsFileDatabase(const QString& connectionString) {
    return db::ConnectionString::parse(connectionString).provider() == QLatin1String("SQLITE");
}

QString DatabaseFilePath(const QString& connectionString) {
    const QString source = db::ConnectionString::parse(connectionString).value(QStringLiteral("data source")).trimmed();
    if (source.isEmpty()) return QString();
    return QDir::cleanPath(QDir(shared::ProgramFolder()).absoluteFilePath(source));
}

bool SameFile(const QString& a, const QString& b) { return canonical(a) == canonical(b); }

QString BackupFileName(const QDateTime& when) {
    const int hour = when.time().hour();
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("Vantrel-%1-%2%3")
        .arg(when.date().toString(QStringLiteral("yyyy-MM-dd")))
        .arg(twelve, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

void CheckDatabaseFile(const QString& path) { db::checkSqliteFile(path, schema::AllTables()); }

void BackupDatabase(const QString& source, const QString& target) {
    if (SameFile(source, liveFile())) {
        dbConn().backupTo(target);
        return;
    }
    CheckDatabaseFile(source);
    db::copySqliteFile(source, target);
}

void RestoreDatabase(const QString& source) {
    CheckDatabaseFile(source);
    shared::EnsureConnectionOpen();
    dbConn().restoreFrom(source);
}

}  // namespace vantrel::admin::data
