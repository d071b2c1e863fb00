#pragma once

#include <QString>
#include <QVector>

namespace vantrel::os {

struct MountEntry {
    QString root;        // the folder of the mounted file system that appears at the mount point
    QString mountPoint;  // where it appears here
    QString fsType;
    QString source;      // "//server/share" for SMB, "server:/export" for NFS
};

// The mounts of this process, as /proc/self/mountinfo lists them.
class MountTable {
public:
    static MountTable parse(const QString& mountinfo);
    // nullopt-free: an unreadable table gives an empty one.
    static MountTable current();

    const QVector<MountEntry>& entries() const { return entries_; }
    // The mount that holds an absolute path: the one with the longest mount point above it.
    const MountEntry* find(const QString& absolutePath) const;

private:
    QVector<MountEntry> entries_;
};

bool IsNetworkFileSystem(const QString& fsType);

}  // namespace vantrel::os
