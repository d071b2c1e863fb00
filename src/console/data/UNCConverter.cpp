/*
 * Converts between local paths on network mounts and their "//server/share/rest" form, using a
 * mount table. GetUNCPath normalises separators and finds the mount holding the path. It then
 * turns that mount's source into a remote name with remoteName, and appends the part of the path
 * below the mount point. GetLocalPath goes the other way: it scans the network mounts for the
 * remote name that is the longest prefix of the path, then swaps it for that mount's mount point.
 * The overloads without a table use MountTable::current().
 */
#include "console/data/UNCConverter.h"

#include <QDir>

namespace vantrel::data {

namespace {

// The network name of a mount's source: SMB sources are "//server/share[/folder]",
// NFS ones "server:/export[/folder]".
QString remoteName(const os::MountEntry& mount) {
    // For the NFS source "fs1:/exports/data/", the colon is at 3 and the leading "/" of the export
    // is dropped. That gives "//fs1/exports/data/", and the trailing-slash loop makes it
    // "//fs1/exports/data".
    QString source = mount.source;
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!source.startsWith(QLatin1String("//"))) {
        const qsizetype colon = source.indexOf(QLatin1Char(':'));
        // No colon, or a colon first, leaves no server name, and the empty result makes callers
        // give up.
        if (colon <= 0) return QString();
        QString exportPath = source.mid(colon + 1);
        while (exportPath.startsWith(QLatin1Char('/'))) exportPath.remove(0, 1);
        source = QStringLiteral("//") + source.left(colon) + QLatin1Char('/') + exportPath;
    }
    while (source.size() > 2 && source.endsWith(QLatin1Char('/'))) source.chop(1);
    // A bind mount shows a folder inside the share.
    if (!mount.root.isEmpty() && mount.root != QLatin1String("/") && !source.endsWith(mount.root)) {
        // For source "//srv/share" with root "/sub", this gives "//srv/share/sub". A source that
        // already ends with the root is left alone.
        source += mount.root;
    }
    return source;
}

// QDir::cleanPath resolves "." and "..", collapses repeated separators and drops a trailing one.
QString cleanAbsolute(const QString& path) { return QDir::cleanPath(path); }

}  // namespace

QString AddTrailingSlash(const QString& text) {
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

// "//srv/share" and "//srv/share/x" pass. "//srv" has no second slash, "//srv/" has an empty share
// (size 6 is not above 5+1), and "///x" has no server.
bool IsUNCPath(const QString& path) {
    if (!path.startsWith(QLatin1String("//")) || path.startsWith(QLatin1String("///"))) return false;
    const qsizetype slash = path.indexOf(QLatin1Char('/'), 2);
    if (slash <= 2) return false;
    const qsizetype shareEnd = path.indexOf(QLatin1Char('/'), slash + 1);
    return (shareEnd < 0 ? path.size() : shareEnd) > slash + 1;
}

QString GetPathRoot(const QString& path, const os::MountTable& mounts) {
    const os::MountEntry* mount = mounts.find(cleanAbsolute(path));
    return mount ? mount->mountPoint : QString();
}

QString GetPathAfterRoot(const QString& path, const os::MountTable& mounts) {
    const QString clean = cleanAbsolute(path);
    const QString root = GetPathRoot(clean, mounts);
    if (root.isEmpty()) return clean;
    // Under root "/mnt/data", "/mnt/data/a/b" leaves "/a/b", and the loop below trims it to "a/b".
    // Under root "/", one character is skipped. Without a mount, the whole cleaned path comes
    // back.
    QString rest = clean.mid(root == QLatin1String("/") ? 1 : root.size());
    while (rest.startsWith(QLatin1Char('/'))) rest.remove(0, 1);
    return rest;
}

bool IsNetworkPath(const QString& path, const os::MountTable& mounts) {
    const os::MountEntry* mount = mounts.find(cleanAbsolute(path));
    return mount && os::IsNetworkFileSystem(mount->fsType);
}

QString GetUNCPath(const QString& path) { return GetUNCPath(path, os::MountTable::current()); }

QString GetUNCPath(const QString& path, const os::MountTable& mounts) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Already in network form: its root is no local device.
    if (p.startsWith(QLatin1String("//"))) return QString();
    // A relative path comes back as given, with any backslashes kept.
    if (!QDir::isAbsolutePath(p)) return path;
    const QString clean = cleanAbsolute(p);
    const os::MountEntry* mount = mounts.find(clean);
    // A path on a local file system, or on no known mount, comes back unchanged.
    if (!mount || !os::IsNetworkFileSystem(mount->fsType)) return path;
    const QString remote = remoteName(*mount);
    if (remote.isEmpty()) return QString();
    // With mount "/mnt/share" from "//srv/share", "/mnt/share/a/b.txt" becomes "//srv/share/" plus
    // "a/b.txt".
    QString result = AddTrailingSlash(remote) + GetPathAfterRoot(clean, mounts);
    // A folder path keeps its trailing separator.
    if (p.endsWith(QLatin1Char('/')) && !result.endsWith(QLatin1Char('/'))) result += QLatin1Char('/');
    // A result without both server and share names, such as "//srv/", gives "".
    return IsUNCPath(result) ? result : QString();
}

QString GetLocalPath(const QString& path) { return GetLocalPath(path, os::MountTable::current()); }

QString GetLocalPath(const QString& path, const os::MountTable& mounts) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A path not in network form is not looked up.
    if (!p.startsWith(QLatin1String("//"))) return path;
    // Server and share names are not case-sensitive; the mount that serves the most of the path wins.
    const os::MountEntry* best = nullptr;
    // Starting at -1 lets the first matching mount win. After that, only a strictly longer remote
    // name replaces it, so among equal lengths the first in entry order stays.
    qsizetype bestLength = -1;
    for (const os::MountEntry& mount : mounts.entries()) {
        if (!os::IsNetworkFileSystem(mount.fsType)) continue;
        const QString remote = remoteName(mount);
        if (!IsUNCPath(remote) || remote.size() <= bestLength) continue;
        if (!p.startsWith(remote, Qt::CaseInsensitive)) continue;
        // A match must end at a separator, so "//srv/share" does not serve "//srv/shared/x".
        if (p.size() > remote.size() && p.at(remote.size()) != QLatin1Char('/')) continue;
        best = &mount;
        bestLength = remote.size();
    }
    if (!best) return QString();
    QString rest = p.mid(bestLength);
    while (rest.startsWith(QStringLiteral("//"))) rest.remove(0, 1);
    // Under a mount at "/", the rest is already the absolute local path. For example, "//srv/s/a"
    // becomes "/a", and the bare share becomes "/".
    if (best->mountPoint == QLatin1String("/")) return rest.isEmpty() ? QStringLiteral("/") : rest;
    return best->mountPoint + rest;
}

}  // namespace vantrel::data
