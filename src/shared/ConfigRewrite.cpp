/*
 * Puts new bytes in the config file's place without ever following a link. RewriteConfigFile
 * refuses a link or a non-regular file and makes a missing file through replace. Otherwise replace
 * writes a temporary file beside it and renames it over the name, when this user may write the
 * folder and owns the file with its group. When that is not allowed, or permission keeps the
 * temporary file from being made, writeInPlace rewrites the existing file. Every failure throws
 * the path-access Error with a reason.
 */
#include "shared/ConfigRewrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"

namespace vantrel::shared {

namespace {

// Owner read and write, group read, nothing for others; only a file made where none was gets it.
constexpr mode_t kNewFileMode = 0640;

[[noreturn]] void fail(const QString& path, const QString& reason) {
    throw Error(error_number::kPathAccessError, QStringLiteral("Unable to write %1: %2").arg(path, reason));
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes at explicit offsets, so the file position does not matter; an interrupted call is
// retried, and a call that writes nothing gives false.
bool writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// The effective group or one of the supplementary groups.
bool inGroup(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[size_t(i)] == group) return true;
    }
    return false;
}

// Creating the temporary file and renaming it need write and search rights on the folder, checked
// with the effective ids.
bool mayWriteFolder(const QByteArray& folder) { return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0; }

// A whole new file takes the name; `old` (null for none) gives it owner, group and mode. Returns
// 0 or the error that kept the temporary file from being made, so that the caller can write in
// place instead; throws for a failure after that.
int replace(const QString& path, const QByteArray& bytes, const struct stat* old, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    QByteArray temporary = QFile::encodeName(QFileInfo(path).absolutePath()) + "/." +
                           QFile::encodeName(QFileInfo(path).fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    const auto cleanUp = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        fail(path, systemReason(error));
    };
    // Only root may give a file away; a user's own file keeps its group, which the user belongs to.
    if (old && ::fchown(fd, ::geteuid() == 0 ? old->st_uid : uid_t(-1), old->st_gid) != 0) cleanUp(errno);
    // Mode, content and a flush to disk all come before the rename, so the name only ever shows a
    // complete file.
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0) cleanUp(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, systemReason(error));
    }
    // A name that became a link meanwhile is replaced, never followed.
    if (::rename(temporary.constData(), name.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        fail(path, systemReason(error));
    }
    return 0;
}

void writeInPlace(const QString& path, const QByteArray& bytes, const struct stat& old, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(path, systemReason(errno));
    struct stat info {};
    const auto refuse = [&](const QString& reason) {
        ::close(fd);
        fail(path, reason);
    };
    if (::fstat(fd, &info) != 0) refuse(systemReason(errno));
    // Device and inode must match the earlier lstat.
    if (info.st_dev != old.st_dev || info.st_ino != old.st_ino || !S_ISREG(info.st_mode)) {
        refuse(QStringLiteral("it was replaced by another file while it was being written."));
    }
    // Only a mode that differs, such as 0644 against the wanted 0640, is changed.
    if ((info.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0) {
        refuse(QStringLiteral("every user of this computer may read it, and only its owner can change that "
                              "(chmod o-rwx)."));
    }
    // The room is taken first, so a full disk leaves the file as it was.
    if (bytes.size() > info.st_size) {
        const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()));
        // A file system without preallocation answers EOPNOTSUPP or EINVAL, and the write then
        // goes ahead anyway.
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL) refuse(systemReason(error));
    }
    // ftruncate cuts the rest of a longer old file: 120 old bytes rewritten with 100 leave exactly
    // 100.
    if (!writeAll(fd, bytes) || ::ftruncate(fd, off_t(bytes.size())) != 0 || ::fsync(fd) != 0) refuse(systemReason(errno));
    if (::close(fd) != 0) fail(path, systemReason(errno));
}

}  // namespace

void RewriteConfigFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    if (::lstat(name.constData(), &old) != 0) {
        if (errno != ENOENT) fail(path, systemReason(errno));
        const int error = replace(path, bytes, nullptr, kNewFileMode);
        if (error != 0) fail(path, systemReason(error));
        return;
    }
    if (S_ISLNK(old.st_mode)) {
        fail(path, QStringLiteral("it is a symbolic link, and the connection string is not written into the file it "
                                  "names. Put the file itself in its place."));
    }
    if (!S_ISREG(old.st_mode)) fail(path, QStringLiteral("it is not a regular file."));
    // Keeps the special, owner and group bits and drops the others': 0644 becomes 0640, 04755
    // becomes 04750.
    const mode_t mode = old.st_mode & 07770;
    const bool root = ::geteuid() == 0;
    // The new file takes the old one's owner and group, which a non-root user can only keep for a
    // file of their own.
    const bool mayReplace =
        mayWriteFolder(QFile::encodeName(QFileInfo(path).absolutePath())) && (root || (old.st_uid == ::geteuid() && inGroup(old.st_gid)));
    if (mayReplace) {
        const int error = replace(path, bytes, &old, mode);
        if (error == 0) return;
        // Only a permission refusal falls back to writing in place; any other error is reported.
        if (error != EACCES && error != EPERM) fail(path, systemReason(error));
    }
    writeInPlace(path, bytes, old, mode);
}

}  // namespace vantrel::shared
