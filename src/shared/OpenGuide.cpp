/*
 * Hands a user guide to the desktop's program for it and, when none opens it, tells the user in a
 * message box which file to open by hand, worded by whether the file exists.
 */
#include "shared/OpenGuide.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/DesktopOpener.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

QString GuideNotOpenedMessage(const QString& path) {
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // A missing file is told apart from one that no program opened.
    if (!QFileInfo(path).isFile()) return QStringLiteral("The user guide was not found. It should be the file:\n\n%1").arg(file);
    return QStringLiteral("No program of this desktop opened the user guide. Open it with a PDF viewer; it is the "
                          "file:\n\n%1")
        .arg(file);
}

bool OpenUserGuide(const QString& path) {
    if (os::OpenWithDesktop(path)) return true;
    prompt::MsgBox(GuideNotOpenedMessage(path), ProgramTitle(), prompt::Icon::Information);
    return false;
}

}  // namespace vantrel::shared
