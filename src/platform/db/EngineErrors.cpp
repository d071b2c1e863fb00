#include "platform/db/Connection.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <sqlite3.h>

#include "platform/db/ConnectionParts.h"
#include "platform/db/DbError.h"

namespace vantrel::db {

namespace {

// The first line of an engine's message without its severity word: PostgreSQL's detail lines
// ("Failing row contains ...") quote the values of the row.
QString primaryMessage(const QString& text) {
    QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char* severity : {"ERROR:", "FATAL:", "PANIC:"}) {
        if (line.startsWith(QLatin1String(severity))) return line.mid(static_cast<qsizetype>(qstrlen(severity))).trimmed();
    }
    return line;
}

}  // namespace

bool isNoFreeConnection(const QString& text, const QString& sqlState) {
    if (sqlState == QLatin1String("53300")) return true;
    for (const char* words : {"too many clients already", "remaining connection slots are reserved",
                              "no more connections allowed", "query_wait_timeout", "pgbouncer cannot connect to server", "too many connections for"}) {
        if (text.contains(QLatin1String(words), Qt::CaseInsensitive)) return true;
    }
    return false;
}

QString withoutSeverity(const QString& text) {
    static const QRegularExpression severity(QStringLiteral("\\b(FATAL|PANIC):\\s*"));
    return QString(text).remove(severity);
}

// SQLite has no states of its own: a refused constraint is the standard's integrity violation,
// anything else a general error.
QString sqliteState(int code) { return (code & 0xff) == SQLITE_CONSTRAINT ? QStringLiteral("23000") : QStringLiteral("HY000"); }

bool IsUniqueViolation(const Error& error) {
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    if (!dbError) return false;
    constexpr int kSqliteUnique = 2067, kSqlitePrimaryKey = 1555;
    for (const DbErrorEntry& entry : dbError->entries()) {
        if (entry.sqlState == QLatin1String("23505")) return true;
        if (entry.source == QLatin1String("SQLite") && entry.sqlState == QLatin1String("23000") &&
            (entry.nativeError == kSqliteUnique || entry.nativeError == kSqlitePrimaryKey ||
             entry.description.contains(QLatin1String("UNIQUE constraint failed")))) {
            return true;
        }
    }
    return false;
}

bool IsTransactionConflict(const Error& error) {
    const auto* dbError = dynamic_cast<const DbError*>(&error);
    if (!dbError) return false;
    return std::any_of(dbError->entries().cbegin(), dbError->entries().cend(), [](const DbErrorEntry& entry) {
        return entry.sqlState == QLatin1String("40P01") || entry.sqlState == QLatin1String("40001");
    });
}

int StateNumber(const QString& sqlState) {
    bool digits = false;
    const int plain = sqlState.toInt(&digits);
    if (digits) return plain;
    int number = 0;
    for (qsizetype i = 0; i < qMin<qsizetype>(sqlState.size(), 5); ++i) {
        number |= ((sqlState.at(i).unicode() - '0') & 0x3F) << (6 * i);
    }
    return number;
}

[[noreturn]] void Connection::fail(const QSqlError& error) const {
    bool numeric = false;
    const int number = error.nativeErrorCode().toInt(&numeric);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    const QString primary = primaryMessage(text);
    const QString state = dialect_ == Dialect::PostgreSQL ? error.nativeErrorCode() : sqliteState(number);
    // The driver ends its text with the state, "()" when the server gave none (a lost connection):
    // the state is told once, and an empty one not at all.
    if (text.endsWith(QLatin1String("()"))) text = text.chopped(2).trimmed();
    const QString stated = QStringLiteral("(%1)").arg(error.nativeErrorCode());
    if (!numeric && !error.nativeErrorCode().isEmpty() && !text.contains(stated)) text += u' ' + stated;
    // A state with letters gets a number of its own, so that one failure is told from another.
    const int shown = numeric ? number : error.nativeErrorCode().isEmpty() ? Error::kGenericFailure : StateNumber(error.nativeErrorCode());
    fail(Failure{shown, text, primary, state});
}

[[noreturn]] void Connection::fail(const Failure& failure) const {
    // What failed is the commit that the file's move refused; the engine says only "constraint failed".
    if (sqliteFileMoved_) {
        sqliteFileMoved_ = false;
        fail(movedFileFailure(watchedSqlite_));
    }
    const QString description = primaryOnly_ > 0 ? failure.primary : failure.description;
    DbErrorEntry entry;
    entry.description = description;
    entry.source = dialect_ == Dialect::SQLite ? QStringLiteral("SQLite")
                   : dialect_ == Dialect::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                     : QStringLiteral("Qt SQL");
    entry.sqlState = failure.sqlState;
    entry.nativeError = failure.number;
    // A session the server ended: the statement, and the transaction it was part of, did not happen.
    // Told in plain words; the state stays, for whether the statement may be sent again.
    if (dialect_ == Dialect::PostgreSQL && (sessionLost() || isNoFreeConnection(failure.description, failure.sqlState))) {
        entry.description =
            isNoFreeConnection(failure.description, failure.sqlState) ? kNoFreeConnectionText : kConnectionLostText;
        const bool full = isNoFreeConnection(failure.description, failure.sqlState);
        entry.nativeError = full ? kNoFreeConnectionNumber : kConnectionLostNumber;
        if (entry.sqlState.isEmpty()) entry.sqlState = QStringLiteral("08006");
        errors_ = {entry};
        throw ConnectionLost(entry.nativeError, entry.description, errors_);
    }
    errors_ = {entry};
    if (depth_ > 0 && (failure.sqlState == QLatin1String("40P01") || failure.sqlState == QLatin1String("40001"))) conflict_ = errors_;
    throw DbError(failure.number, description, errors_);
}

}  // namespace vantrel::db
