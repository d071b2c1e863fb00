/*
 * Reads the process's mount list and finds which mount holds a path. parse splits the text into
 * lines and blank-separated fields, takes root, mount point, type and source from each well-formed
 * line, and unescapes their octal sequences. current feeds it /proc/self/mountinfo. find scans
 * every entry for the longest mount point that contains the path. IsNetworkFileSystem checks a
 * type against a fixed list of SMB and NFS types.
 */
#include "platform/os/MountTable.h"

#include <QFile>
#include <QStringList>

namespace vantrel::os {

namespace {

// mountinfo escapes blanks, tabs, newlines and backslashes as three octal digits.
QString unescape(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: "\040" becomes a blank (octal 40 is 32), and
        // i skips past the digits; a malformed escape stays as text.
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

bool isUnder(const QString& path, const QString& mountPoint) {
    // The root mount holds every absolute path; otherwise the slash check keeps "/mnt/a" from
    // matching "/mnt/ab".
    if (mountPoint == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

}  // namespace

bool IsNetworkFileSystem(const QString& fsType) {
    static const QStringList kinds = {QStringLiteral("cifs"), QStringLiteral("smb3"), QStringLiteral("smbfs"),
                                      QStringLiteral("nfs"), QStringLiteral("nfs4")};
    return kinds.contains(fsType);
}

MountTable MountTable::parse(const QString& mountinfo) {
    MountTable table;
    const QStringList lines = mountinfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const qsizetype dash = fields.indexOf(QStringLiteral("-"));
        // id, parent, major:minor, root, mount point, options, [optional...], -, type, source, options
        if (dash < 6 || dash + 2 >= fields.size()) continue;
        MountEntry entry;
        entry.root = unescape(fields.at(3));
        entry.mountPoint = unescape(fields.at(4));
        entry.fsType = fields.at(dash + 1);
        entry.source = unescape(fields.at(dash + 2));
        table.entries_ << entry;
    }
    return table;
}

MountTable MountTable::current() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parse(QString::fromUtf8(file.readAll()));
}

const MountEntry* MountTable::find(const QString& absolutePath) const {
    const MountEntry* best = nullptr;
    // Later mounts over the same point hide earlier ones, so ">=" keeps the last of equals.
    for (const MountEntry& e : entries_) {
        if (!isUnder(absolutePath, e.mountPoint)) continue;
        if (!best || e.mountPoint.size() >= best->mountPoint.size()) best = &e;
    }
    return best;
}

}  // namespace vantrel::os
