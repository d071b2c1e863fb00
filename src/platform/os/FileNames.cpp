#include "platform/os/FileNames.h"

#include <QFile>
#include <QStringList>
#include <dirent.h>
#include <sys/stat.h>

namespace vantrel::os {

namespace {

bool controlCharacter(QChar c) {
    return c.category() == QChar::Other_Control || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF;
}

bool existsAsIs(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// True when the folder holds an entry that reads as the name but is other bytes.
bool otherBytesReadAs(const QByteArray& folder, const QString& name) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    const QByteArray bytes = QFile::encodeName(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw != bytes && QFile::decodeName(raw) == name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace

FileNameFault FindFileNameFault(const QString& path) {
    const QStringList parts = path.split(QLatin1Char('/'));
    const auto fault = [&](FileNameFault::Kind kind, qsizetype i) {
        return FileNameFault{kind, parts.at(i), i + 1 < parts.size()};
    };
    for (qsizetype i = 0; i < parts.size(); ++i) {
        for (const QChar c : parts.at(i)) {
            if (controlCharacter(c)) return fault(FileNameFault::ControlCharacter, i);
        }
    }
    // A name decoded from bytes that are not UTF-8 holds U+FFFD in their place.
    if (!path.contains(QChar(QChar::ReplacementCharacter)) || existsAsIs(QFile::encodeName(path))) return {};
    QString folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const QString here = i == 0 ? part : folder + QLatin1Char('/') + part;
        if (!part.isEmpty() && !existsAsIs(QFile::encodeName(here))) {
            const QByteArray parent = i == 0 ? QByteArray(".") : folder.isEmpty() ? QByteArray("/") : QFile::encodeName(folder);
            if (otherBytesReadAs(parent, part)) return fault(FileNameFault::NotUtf8, i);
            return {};  // missing: kept back when the case is saved, as any missing file
        }
        folder = here;
    }
    return {};
}

}  // namespace vantrel::os
