#pragma once

#include <QString>

#include "platform/os/MountTable.h"

namespace vantrel::data {

// The network form ("//server/share/rest") of a path on a network mount; a local path comes back
// unchanged; "" when a network path's remote name cannot be had, or the path is in network form
// already. Stored paths use "/" as separator.
QString GetUNCPath(const QString& path);
QString GetUNCPath(const QString& path, const os::MountTable& mounts);

// The mount point that holds the path.
QString GetPathRoot(const QString& path, const os::MountTable& mounts);
// The part of the path below its mount point, without a leading "/".
QString GetPathAfterRoot(const QString& path, const os::MountTable& mounts);
bool IsNetworkPath(const QString& path, const os::MountTable& mounts);
// "//server/share" with both names present.
bool IsUNCPath(const QString& path);
QString AddTrailingSlash(const QString& text);

// The reverse of GetUNCPath: where a stored network path ("//server/share/rest") can be reached on
// this machine, through the network mount of that share; a local path comes back unchanged; "" when
// no mount here serves the share.
QString GetLocalPath(const QString& path);
QString GetLocalPath(const QString& path, const os::MountTable& mounts);

}  // namespace vantrel::data
