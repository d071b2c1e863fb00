#include "platform/db/RunTransaction.h"

#include <QRandomGenerator>
#include <QThread>

namespace vantrel::db {

void PauseBeforeAttempt(int attempt) {
    const int ceiling = 20 * attempt;
    QThread::msleep(static_cast<unsigned long>(ceiling / 2 + QRandomGenerator::global()->bounded(ceiling)));
}

void ThrowConflictRefusal(const Connection& connection) {
    QVector<DbErrorEntry> entries = connection.conflictErrors();
    const int number = entries.isEmpty() ? Error::kGenericFailure : entries.first().nativeError;
    // The server's own report quotes its processes and the rows it waited on: not for the user.
    for (DbErrorEntry& entry : entries) entry.description = kConflictRefusal;
    throw DbError(number, kConflictRefusal, entries);
}

}  // namespace vantrel::db
