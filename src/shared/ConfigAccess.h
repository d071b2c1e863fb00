#pragma once

#include <QDir>
#include <QString>

#include "platform/core/FileAccess.h"
#include "shared/ConfigFile.h"

namespace vantrel::shared {

// Why this user cannot read the program folder's config.xml (a folder on the way that may not be
// entered, a file without read access), or "" when it can or is not there yet.
inline QString ConfigFileUnreadable(const QString& folder) {
    return CannotReadReason(QDir(folder).filePath(kConfigFileName), QStringLiteral("The settings file"));
}

}  // namespace vantrel::shared
