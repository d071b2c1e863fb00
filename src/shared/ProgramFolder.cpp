/*
 * Finds the folders the programs use, and keeps the running program's folder and message-box title
 * as process-wide state that the setters replace. Home and base folders follow the environment
 * first and fall back to the account's entry. MakeUserFolder walks a folder's path from the root,
 * making each missing part readable by the user alone.
 */
#include "shared/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::shared {

namespace {
QString g_folder;
QString g_title = QStringLiteral("Vantrel");
}  // namespace

// An empty override means the executable's own folder.
QString ProgramFolder() { return g_folder.isEmpty() ? QCoreApplication::applicationDirPath() : g_folder; }

void SetProgramFolder(const QString& folder) { g_folder = folder; }

QString HomeFolder() {
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home)) return QDir::cleanPath(home);
    const passwd* account = ::getpwuid(::geteuid());
    // Without HOME and without an account entry, the home is empty, and so are the folders built
    // on it.
    return account && account->pw_dir ? QFile::decodeName(account->pw_dir) : QString();
}

QString BaseFolder(const char* variable, const QString& inHome) {
    // A relative path is no base folder: it would name a folder under wherever the program started.
    const QString set = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(set)) return QDir::cleanPath(set);
    const QString home = HomeFolder();
    return home.isEmpty() ? QString() : QDir(home).filePath(inHome);
}

QString UserFolder() {
    const QString base = BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("VantrelConsole"));
}

bool MakeUserFolder(const QString& folder, QString* why) {
    const auto failed = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (!QDir::isAbsolutePath(folder)) return failed(QStringLiteral("The user has no home folder."));
    QString path;
    for (const QString& part : QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray name = QFile::encodeName(path);
        // An existing part counts as made; only new parts are created with mode 0700, and existing
        // ones keep their own permissions.
        if (::mkdir(name.constData(), 0700) == 0 || errno == EEXIST) continue;
        // A parent that exists but cannot be read is found by the next step.
        if (errno == EACCES && QFileInfo::exists(path)) continue;
        return failed(QStringLiteral("The folder %1 cannot be made: %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The last part may exist as a file, which mkdir also reports as EEXIST, so the result is
    // checked here.
    if (!QFileInfo(folder).isDir()) return failed(QStringLiteral("%1 is not a folder.").arg(folder));
    return true;
}

QString ProgramTitle() { return g_title; }

void SetProgramTitle(const QString& title) { g_title = title; }

}  // namespace vantrel::shared
