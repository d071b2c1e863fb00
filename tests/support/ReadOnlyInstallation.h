#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "shared/ConfigFile.h"
#include "shared/ProgramFolder.h"

namespace vantrel::test {

// The programs' folder as a package installs it for every user of a machine: config.xml naming
// the database and readable, nothing in it writable by the user (0555, config.xml 0444; where the
// tests run as root, who may write anything, both made immutable too where the file system lets
// them). It is the program folder while it lives; the one before is back afterwards.
class ReadOnlyInstallation {
public:
    ReadOnlyInstallation(const QString& connectionString, const QString& configText = shared::DefaultConfigText())
        : previous_(shared::ProgramFolder()) {
        shared::EnsureConfigFile(dir_.path());
        QFile file(configPath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(configText.toUtf8());
        file.close();
        shared::SaveConnectionString(fromFolder(connectionString, previous_), dir_.path());
        ::chmod(QFile::encodeName(configPath()).constData(), 0444);
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0555);
        if (::geteuid() == 0) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), configPath(), dir_.path()});
        shared::SetProgramFolder(dir_.path());
        before_ = contents();
    }
    ~ReadOnlyInstallation() {
        shared::SetProgramFolder(previous_);
        if (::geteuid() == 0) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dir_.path(), configPath()});
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0700);
    }
    QString path() const { return dir_.path(); }
    QString configPath() const { return QDir(dir_.path()).filePath(shared::kConfigFileName); }
    // Every name in the folder with its bytes, mode and time of change, to show that none changed.
    QStringList contents() const {
        QStringList all;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            struct stat info {};
            ::lstat(QFile::encodeName(name).constData(), &info);
            QFile file(name);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            all << QStringLiteral("%1 %2 %3.%4 %5")
                       .arg(name)
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_mtim.tv_sec)
                       .arg(info.st_mtim.tv_nsec)
                       .arg(QString::fromLatin1(bytes.toHex()));
        }
        all.sort();
        return all;
    }
    bool unchanged() const { return contents() == before_; }

private:
    // A database file the string names from the folder before, named from anywhere.
    static QString fromFolder(QString connectionString, const QString& folder) {
        const QString key = QStringLiteral("Data Source=");
        const qsizetype at = connectionString.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0 && connectionString.mid(at + key.size(), 1) != QStringLiteral("/")) {
            connectionString.insert(at + key.size(), folder + u'/');
        }
        return connectionString;
    }

    QTemporaryDir dir_;
    QString previous_;
    QStringList before_;
};

}  // namespace vantrel::test
