#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel {

// The advice that ends every message about a file or folder this user may not use.
inline const QString kAskForAccess =
    QStringLiteral("Ask the administrator of this computer to give your user account access to it.");

// Whether this user (not only the file's mode) allows the access (R_OK, W_OK, X_OK).
inline bool MayAccess(const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; }

// Why this user cannot read the file at the path, in words for the user, or "" when it can, or when
// it is simply not there. A folder on the way that may not be entered is named: the system would
// call the file one that does not exist. `named` says what the file is ("The database file").
inline QString CannotReadReason(const QString& path, const QString& named) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || MayAccess(path, R_OK)) return QString();
        return QStringLiteral("%1 %2 cannot be read: permission denied. %3").arg(named, path, kAskForAccess);
    }
    if (errno != EACCES) return QString();
    QStringList chain;
    for (QDir dir(QFileInfo(path).absolutePath());;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    QString folder = chain.last();
    for (const QString& step : chain) {
        if (!MayAccess(step, X_OK)) {
            folder = step;
            break;
        }
    }
    return QStringLiteral("The folder %1 cannot be entered (permission denied), so %2 %3 cannot be read. %4")
        .arg(folder, named.toLower(), path, kAskForAccess);
}

}  // namespace vantrel
