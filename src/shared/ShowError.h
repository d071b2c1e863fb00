#pragma once

#include <QString>

namespace vantrel {
class Error;
}

namespace vantrel::shared {

// The main program's one error box: context, ": ", number, a line break and the description.
void ShowError(const QString& context, int number, const QString& description);
// A write that met another program's lock, or a full disk, shows the context and the plain words
// below in place of the number and the engine's text.
void ShowError(const QString& context, const Error& error);

inline const QString kHeldByAnotherProgramText =
    QStringLiteral("Another program is writing to the database at the moment, so nothing was saved.  Please try "
                   "again in a moment.");
inline const QString kDiskFullText =
    QStringLiteral("The disk that holds the database is full, so nothing was saved.  Please make room on it, then try again.");

}  // namespace vantrel::shared
