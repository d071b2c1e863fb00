#include "admin/data/DatabaseBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "admin/data/mdlDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteLook.h"
#include "shared/DatabaseScripts.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"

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

constexpr int kUnusable = 3709;  // as a database that does not open

// The files SQLite keeps beside a database.
const QStringList kCompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// A path with its folder resolved, the name itself left as it is (it may not be there yet).
QString inResolvedFolder(const QString& path) {
    const QFileInfo info(path);
    return canonical(info.absolutePath()) + QLatin1Char('/') + info.fileName();
}

bool sameInode(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Columns that the upgrade of a database of the earlier layout adds.
bool addedByUpgrade(const QString& table, const QString& column) {
    static const QStringList added = {QStringLiteral("configinfo.configinfoid"), QStringLiteral("cedingcontact.passwordhash")};
    return added.contains(table.toLower() + QLatin1Char('.') + column.toLower());
}

// The tables and columns of the schema as delivered, made in memory.
const db::SqliteLayout& deliveredLayout() {
    static const db::SqliteLayout layout = [] {
        const db::Connection sqliteForm;  // closed: only its engine picks the script
        return db::sqliteLayoutOfScript(shared::SchemaScript(sqliteForm));
    }();
    return layout;
}

[[noreturn]] void unusable(const QString& path, const QString& why) {
    throw db::ForeignDatabase(kUnusable, QStringLiteral("The file %1 cannot be used by the programs: %2").arg(path, why));
}

// Compares the file's tables with those the programs read. With upgraded, the columns the upgrade
// adds must be there too. Returns whether any of those is missing.
bool requireDeliveredLayout(const QString& path, const db::SqliteLayout& layout, bool upgraded) {
    const db::SqliteLayout& delivered = deliveredLayout();
    QStringList tables = delivered.columns.keys();
    tables.sort();
    QStringList missing;
    bool earlier = false;
    for (const QString& key : tables) {
        const QString name = delivered.names.value(key);
        const QString kind = layout.kinds.value(key);
        if (kind.isEmpty()) unusable(path, QStringLiteral("the table %1 is missing.").arg(name));
        if (kind != QLatin1String("table")) unusable(path, QStringLiteral("%1 is a %2, not a table.").arg(layout.names.value(key), kind));
        QStringList present;
        for (const QString& column : layout.columns.value(key)) present << column.toLower();
        for (const QString& column : delivered.columns.value(key)) {
            if (present.contains(column.toLower())) continue;
            if (!upgraded && addedByUpgrade(name, column)) {
                earlier = true;
                continue;
            }
            missing << name + QLatin1Char('.') + column;
        }
    }
    if (missing.size() == 1) unusable(path, QStringLiteral("the column %1 is missing.").arg(missing.first()));
    if (!missing.isEmpty()) unusable(path, QStringLiteral("the columns %1 are missing.").arg(missing.join(QStringLiteral(", "))));
    QStringList triggers;
    for (auto it = layout.kinds.cbegin(); it != layout.kinds.cend(); ++it) {
        if (it.value() == QLatin1String("trigger")) triggers << layout.names.value(it.key());
    }
    triggers.sort();
    if (!triggers.isEmpty()) {
        unusable(path, QStringLiteral("it holds the trigger %1, which would write besides the programs.").arg(triggers.join(QStringLiteral(", "))));
    }
    if (layout.encoding != QLatin1String("UTF-8")) {
        unusable(path, QStringLiteral("its text is stored as %1; the programs use UTF-8.").arg(layout.encoding));
    }
    return earlier;
}

// A database file of the earlier layout, at the given path that nothing else holds, brought up to date.
void upgradeFile(const QString& path) {
    db::Connection copy;
    copy.open(QStringLiteral("Provider=SQLite; Data Source=%1;").arg(db::ConnectionString::quote(path)), QString());
    shared::UpgradeSchema(copy);
    // A single file again, as it is restored.
    copy.executeRaw(QStringLiteral("PRAGMA journal_mode=DELETE"));
    copy.close();
}

void removeWithCompanions(const QString& path) {
    QFile::remove(path);
    for (const QString& suffix : kCompanionSuffixes) QFile::remove(path + suffix);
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

bool SameFile(const QString& a, const QString& b) { return canonical(a) == canonical(b) || sameInode(a, b); }

bool IsDatabaseFileOrCompanion(const QString& target, const QString& database) {
    QStringList targetNames = {inResolvedFolder(target)};
    const QFileInfo link(target);
    if (link.isSymLink()) targetNames << inResolvedFolder(link.symLinkTarget());
    for (const QString& base : {QFileInfo(database).absoluteFilePath(), canonical(database)}) {
        for (const QString& suffix : QStringList{QString()} + kCompanionSuffixes) {
            const QString file = base + suffix;
            if (sameInode(target, file) || targetNames.contains(inResolvedFolder(file))) return true;
        }
    }
    return false;
}

QString BackupFileName(const QDateTime& when) {
    const int hour = when.time().hour();
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("Vantrel-%1-%2%3")
        .arg(when.date().toString(QStringLiteral("yyyy-MM-dd")))
        .arg(twelve, 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

DatabaseFileLayout CheckDatabaseFile(const QString& path) {
    db::checkSqliteFile(path, schema::AllTables());
    const db::SqliteLayout layout = db::readSqliteLayout(path);
    return {requireDeliveredLayout(path, layout, false), layout.pageSize};
}

bool BackupDatabase(const QString& source, const QString& target, db::CopyProgress* progress) {
    if (SameFile(source, liveFile())) return dbConn().backupTo(target, progress);
    CheckDatabaseFile(source);
    return db::copySqliteFile(source, target, progress);
}

bool RestoreDatabase(const QString& source, db::CopyProgress* progress) {
    const DatabaseFileLayout candidate = CheckDatabaseFile(source);
    const QString live = liveFile();
    const int pageSize = dbConn().query(QStringLiteral("PRAGMA page_size")).value(0).toInt();
    if (!candidate.earlierLayout && candidate.pageSize == pageSize) {
        dbConn().restoreFrom(source, progress);
        return true;
    }
    // Made ready aside, under one name beside the database, so that it is restored in one write
    // and the database is never of the earlier layout.
    const QFileInfo liveInfo(live);
    const QString prepared = liveInfo.absolutePath() + QStringLiteral("/.") + liveInfo.fileName() + QStringLiteral(".restoring");
    struct Remove {
        QString path;
        ~Remove() { removeWithCompanions(path); }
    } remove{prepared};
    removeWithCompanions(prepared);
    if (!db::copyLookedAtSqliteFile(source, prepared, progress)) return false;
    if (candidate.pageSize != pageSize) db::setSqlitePageSize(prepared, pageSize);
    if (candidate.earlierLayout) upgradeFile(prepared);
    requireDeliveredLayout(source, db::readSqliteLayout(prepared), true);
    dbConn().restoreFrom(prepared, progress);
    return true;
}

}  // namespace vantrel::admin::data
