/*
 * Decides whether a local file may be handed to the desktop's program, and hands it over only when
 * nothing marks it as runnable. RunnableReason follows links, then checks the given and real names
 * against a fixed list of endings. It next checks the execute permissions, then the first 4096
 * bytes for a script line, a program header or a launcher group. OpenWithDesktop runs that check
 * and passes the canonical path to the installed opener, or to one built on QDesktopServices when
 * none is installed.
 */
#include "platform/os/DesktopOpener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <utility>

namespace vantrel::os {

namespace {

class SystemDesktopOpener final : public DesktopOpener {
public:
    bool openLocalFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

DesktopOpener* g_opener = nullptr;

// Endings the desktop runs, installs or launches rather than shows. Never destroyed: a document
// reader's thread may look at it while the program ends.
bool hasRunnableName(const QString& fileName) {
    static const QSet<QString>& endings = *new QSet<QString>{
        // launchers and shortcuts
        "desktop", "kdelnk", "lnk", "pif", "url", "webloc", "jnlp", "hta", "reg", "inf", "scf",
        // shell and other scripts
        "sh", "bash", "zsh", "ksh", "csh", "tcsh", "fish", "dash", "command", "py", "pyw", "pyc", "pyo", "pyz",
        "pl", "pm", "rb", "php", "phar", "lua", "tcl", "tk", "awk", "js", "mjs", "cjs", "jse", "vbs", "vbe", "wsf",
        "wsh", "ps1", "psm1", "bat", "cmd",
        // programs, libraries and packages
        "exe", "com", "scr", "cpl", "msi", "msp", "dll", "so", "bin", "run", "out", "elf", "appimage", "jar",
        "class", "deb", "rpm", "apk", "snap", "flatpak", "flatpakref", "flatpakrepo"};
    // Only the text after the last dot counts, lowercased: "notes.tar.SH" gives "sh" and matches,
    // while a name with no dot never does.
    const int dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && endings.contains(fileName.mid(dot + 1).toLower());
}

Runnable runnableContent(QByteArray head) {
    // A UTF-8 byte order mark is dropped first, so a marked script or launcher is still
    // recognised.
    if (head.startsWith("\xEF\xBB\xBF")) head.remove(0, 3);
    if (head.startsWith("#!")) return Runnable::ScriptStart;
    if (head.startsWith("\x7F" "ELF")) return Runnable::ProgramHeader;
    // A Windows program's header holds zero bytes; a text that merely begins with "MZ" does not.
    if (head.startsWith("MZ") && head.size() >= 64 && head.left(64).contains('\0')) return Runnable::ProgramHeader;
    // Only the first line that is neither blank nor a comment decides, so a launcher group further
    // down is not seen.
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith('#')) continue;
        const QByteArray group = text.toLower();
        if (group == "[desktop entry]" || group == "[kde desktop entry]") return Runnable::DesktopEntry;
        break;
    }
    return Runnable::No;
}

}  // namespace

Runnable RunnableReason(const QString& path) {
    const QFileInfo given(path);
    const QString real = given.canonicalFilePath();
    // An empty canonical path means the file, or a link's target, is missing.
    if (real.isEmpty()) return Runnable::Unchecked;
    const QFileInfo target(real);
    if (!target.isFile()) return Runnable::Unchecked;
    const bool executable = target.permissions() & (QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    // Name and permissions first: a file that is runnable by them is not opened.
    if (hasRunnableName(given.fileName()) || hasRunnableName(target.fileName()) || executable) {
        // An empty head is passed because the name or permissions already decide the answer
        // without reading the file.
        return RunnableReason(path, real, executable, QByteArray());
    }
    QFile file(real);
    if (!file.open(QIODevice::ReadOnly)) return Runnable::Unchecked;
    return RunnableReason(path, real, executable, file.read(4096));
}

Runnable RunnableReason(const QString& path, const QString& real, bool executable, const QByteArray& head) {
    if (real.isEmpty()) return Runnable::Unchecked;
    // The name rule comes before the executable bit, so an executable named "x.sh" reports
    // RunnableName.
    if (hasRunnableName(QFileInfo(path).fileName()) || hasRunnableName(QFileInfo(real).fileName())) return Runnable::RunnableName;
    if (executable) return Runnable::ExecutableBit;
    return runnableContent(head.left(4096));
}

DesktopOpener& currentDesktopOpener() {
    static SystemDesktopOpener system;
    return g_opener ? *g_opener : system;
}

DesktopOpener* installDesktopOpener(DesktopOpener* opener) { return std::exchange(g_opener, opener); }

bool OpenWithDesktop(const QString& path) {
    if (RunnableReason(path) != Runnable::No) return false;
    // The opener gets the canonical path, the same file the check looked at.
    return currentDesktopOpener().openLocalFile(QFileInfo(path).canonicalFilePath());
}

}  // namespace vantrel::os
