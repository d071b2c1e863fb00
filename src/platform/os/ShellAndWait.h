#pragma once

#include <QString>
#include <QStringList>

namespace vantrel::os {

// Starts a program by its absolute path with an argument list (no shell), waits without a time
// limit for it to end and returns its exit code. A program that cannot be started returns -1 at once.
int ShellAndWait(const QString& program, const QStringList& arguments);

}  // namespace vantrel::os
