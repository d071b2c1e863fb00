#pragma once

#include <QString>
#include <QStringList>

#include "platform/core/ScopedInstall.h"

namespace vantrel::os {

// Why a file is never handed to the desktop's program: the desktop might run it rather than show it.
enum class Runnable {
    No,
    ExecutableBit,  // someone may execute it
    ScriptStart,    // begins with "#!"
    ProgramHeader,  // a Linux (ELF) or Windows (MZ) program
    DesktopEntry,   // a desktop launcher, whatever its name
    RunnableName,   // named as a script, program, package or launcher (".sh", ".py", ".desktop", ...)
    Unchecked,      // missing, not a regular file, or unreadable, so its content is unknown
};

// Looks at the file's name, the name and permissions of the file it stands for (links followed) and its
// first bytes.
Runnable RunnableReason(const QString& path);
// The same judged from what has been read of the file already: its path as given, the real path of
// the file it stands for, whether someone may execute it, and its first bytes.
Runnable RunnableReason(const QString& path, const QString& real, bool executable, const QByteArray& head);

// Starts the desktop's program for a local file.
class DesktopOpener {
public:
    virtual ~DesktopOpener() = default;
    // False when the desktop had no program for it or could not start one.
    virtual bool openLocalFile(const QString& path) = 0;
};

// The installed opener, else the desktop's own (QDesktopServices).
DesktopOpener& currentDesktopOpener();
// Installs an opener (not owned); nullptr restores the desktop's own. Returns the previous one.
DesktopOpener* installDesktopOpener(DesktopOpener* opener);

// Hands a local file, by its real path, to the current opener. A file for which RunnableReason is
// anything but No never reaches an opener: the answer is false.
bool OpenWithDesktop(const QString& path);

// The opener of tests: records each file it is given and starts nothing.
class RecordingDesktopOpener final : public DesktopOpener {
public:
    bool openLocalFile(const QString& path) override {
        opened_ << path;
        return succeeds_;
    }
    const QStringList& opened() const { return opened_; }
    // What the desktop answers: false as when no program is set up for the file.
    void setSucceeds(bool succeeds) { succeeds_ = succeeds; }

private:
    QStringList opened_;
    bool succeeds_ = true;
};

// Installs an opener for the life of a scope.
using ScopedDesktopOpener = ScopedInstall<DesktopOpener, &installDesktopOpener>;

}  // namespace vantrel::os
