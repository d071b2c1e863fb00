#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

struct sqlite3;

namespace vantrel::db {

enum class Dialect;

// Letter case folded for comparison, the same whatever the program's or the server's locale: every
// cased letter to its lower case by Unicode's own mapping (no language's rules: "I" is "i" under
// Turkish too), and a final sigma as any other sigma.
QString FoldCase(const QString& text);

// The SQL that folds an expression as FoldCase does: SQLite through vantrel_fold, which every
// Connection registers; PostgreSQL through ICU's root locale, whatever the database's LC_CTYPE.
QString FoldedSql(Dialect dialect, const QString& expression);

// Registers vantrel_fold(text) on a SQLite connection. Only statements use it, never the schema,
// so clients without it still read and write every table.
bool RegisterTextFold(sqlite3* db);

// The text as a LIKE pattern under ESCAPE '\' where "%" and "_" match themselves (literal) or stay
// wildcards; a backslash always matches itself.
QString LikeEscaped(const QString& text, bool keepWildcards);

// Half-open ranges [from, to) of a column compared by SQLite's NOCASE that hold every text whose
// folding begins with the folding of the pattern's leading part before its first wildcard (the
// pattern as LikeEscaped gives it). Empty when no range narrows it (a pattern that starts with a
// wildcard): every row is a candidate. At most maxRanges of them: past that the prefix is cut short.
struct TextRange {
    QString from, to;
};
QVector<TextRange> FoldedPrefixRanges(const QString& likePattern, int maxRanges = 16);

// A condition of a statement with its values, in their order.
struct Condition {
    QString sql;
    QVariantList params;
};

// The column, folded, is like the pattern (as LikeEscaped gives it, under ESCAPE '\'), folded the
// same way on the server. On SQLite the column's NOCASE index is read over FoldedPrefixRanges; on
// PostgreSQL an index of the folded column (text_pattern_ops) serves the LIKE's fixed prefix.
Condition FoldedLike(Dialect dialect, const QString& column, const QString& likePattern);

// The column, folded, equals the value folded.
Condition FoldedEquals(Dialect dialect, const QString& column, const QString& value);

}  // namespace vantrel::db
