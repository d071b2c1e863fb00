#include "platform/os/ShellAndWait.h"

#include <QFileInfo>
#include <QProcess>

namespace vantrel::os {

int ShellAndWait(const QString& program, const QStringList& arguments) {
    const QFileInfo info(program);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable()) return -1;
    QProcess process;
    // The started program shares our terminal and environment, as a program started by hand would.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) return -1;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

}  // namespace vantrel::os
