/*
 * Shows the main program's error box. A database error that reports a lock held by another program
 * (SQLite's busy code, or the lock state PostgreSQL reports) or SQLite's full disk gets the
 * context and plain words; every other error shows context, number and description.
 */
#include "shared/ShowError.h"

#include <sqlite3.h>

#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompts.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

namespace {

// A write that met another program's lock, or a full disk, is told in words the user can act on,
// without the engine's number.
QString plainWords(const Error& error) {
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    if (!dbError) return QString();
    // Entries are checked in order and the first that matches decides.
    for (const db::DbErrorEntry& entry : dbError->entries()) {
        const bool sqlite = entry.source == QLatin1String("SQLite");
        // Masking with 0xff keeps SQLite's primary result code, so an extended busy or full code
        // still matches.
        if ((sqlite && (entry.nativeError & 0xff) == SQLITE_BUSY) ||
            (!sqlite && entry.sqlState == QLatin1String("55P03"))) {
            return kHeldByAnotherProgramText;
        }
        if (sqlite && (entry.nativeError & 0xff) == SQLITE_FULL) return kDiskFullText;
    }
    return QString();
}

}  // namespace

void ShowError(const QString& context, int number, const QString& description) {
    prompt::MsgBox(QStringLiteral("%1: %2\r\n%3").arg(context, QString::number(number), description), ProgramTitle(),
                   prompt::Icon::Critical, prompt::Buttons::Ok);
}

void ShowError(const QString& context, const Error& error) {
    const QString plain = plainWords(error);
    if (!plain.isEmpty()) {
        prompt::MsgBox(QStringLiteral("%1:\r\n%2").arg(context, plain), ProgramTitle(), prompt::Icon::Critical, prompt::Buttons::Ok);
        return;
    }
    ShowError(context, error.number(), error.description());
}

}  // namespace vantrel::shared
