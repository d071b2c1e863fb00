#pragma once

#include <QString>

namespace vantrel::shared {

// What the user is told when no program of the desktop opens a user guide: the file to open.
QString GuideNotOpenedMessage(const QString& path);

// Hands a user guide (a PDF file) to the desktop's program for it. When none opens it, the user
// is told which file it is, so that it can be opened by hand. False then.
bool OpenUserGuide(const QString& path);

}  // namespace vantrel::shared
