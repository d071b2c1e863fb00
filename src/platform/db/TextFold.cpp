#include "platform/db/TextFold.h"

#include <QHash>
#include <sqlite3.h>

#include "platform/db/Connection.h"

namespace vantrel::db {

namespace {

constexpr char32_t kSmallSigma = U'\u03C3';
constexpr char32_t kFinalSigma = U'\u03C2';
// The one mark that lower-casing adds after a letter ("İ" lowers to "i" and it): a prefix holding it
// may have been typed as one letter in the stored text.
constexpr char32_t kCombiningDotAbove = U'\u0307';

// For each folded letter, every code point that folds to it, itself included.
const QHash<char32_t, QVector<char32_t>>& foldedTo() {
    static const QHash<char32_t, QVector<char32_t>> table = [] {
        QHash<char32_t, QVector<char32_t>> t;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            char32_t lower = QChar::toLower(c);
            // A capital whose lower case is more than one character ("İ"): a text holding it
            // begins, folded, with the first of them.
            if (lower == c && (QChar::isUpper(c) || QChar::isTitleCase(c))) lower = FoldCase(QString::fromUcs4(&c, 1)).toUcs4().value(0, c);
            if (lower == c) continue;
            QVector<char32_t>& variants = t[lower];
            if (variants.isEmpty()) variants << lower;
            variants << c;
        }
        t[kSmallSigma] << kFinalSigma;
        return t;
    }();
    return table;
}

// NOCASE compares A to Z as a to z and every other character by its code.
char32_t noCase(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// The characters of a text that NOCASE keeps apart and that all fold to what c folds to; none when
// the folding of c is not one character, which a range cannot follow.
QVector<char32_t> caseVariants(char32_t c) {
    if (c == kCombiningDotAbove) return {};
    const QList<uint> folded = FoldCase(QString::fromUcs4(&c, 1)).toUcs4();
    if (folded.size() != 1) return {};
    const char32_t f = folded.first();
    QVector<char32_t> classes;
    for (const char32_t v : foldedTo().value(f, {f})) {
        if (!classes.contains(noCase(v))) classes << noCase(v);
    }
    return classes;
}

void sqliteFold(sqlite3_context* context, int, sqlite3_value** argv) {
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) == SQLITE_NULL) return sqlite3_result_null(context);
    const unsigned char* text = sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    if (!text) return sqlite3_result_error_nomem(context);
    bool ascii = true, upper = false;
    for (int i = 0; i < size && ascii; ++i) {
        ascii = text[i] < 0x80;
        upper = upper || (text[i] >= 'A' && text[i] <= 'Z');
    }
    if (ascii && !upper) return sqlite3_result_text(context, reinterpret_cast<const char*>(text), size, SQLITE_TRANSIENT);
    if (ascii) {
        char* lowered = static_cast<char*>(sqlite3_malloc(size + 1));
        if (!lowered) return sqlite3_result_error_nomem(context);
        for (int i = 0; i < size; ++i) lowered[i] = static_cast<char>(text[i] >= 'A' && text[i] <= 'Z' ? text[i] + 32 : text[i]);
        return sqlite3_result_text(context, lowered, size, sqlite3_free);
    }
    const QByteArray folded = FoldCase(QString::fromUtf8(reinterpret_cast<const char*>(text), size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

}  // namespace

QString FoldCase(const QString& text) {
    // QString's case mapping is Unicode's, never the locale's.
    QString folded = text.toLower();
    folded.replace(QChar(kFinalSigma), QChar(kSmallSigma));
    return folded;
}

QString FoldedSql(Dialect dialect, const QString& expression) {
    if (dialect != Dialect::PostgreSQL) return QStringLiteral("vantrel_fold(%1)").arg(expression);
    // ICU's lower case under its root locale lowers the final sigma by its place in the word: made
    // the one sigma, so that a prefix ending on it still matches the longer word.
    return QStringLiteral("translate(lower(CAST(%1 AS text) COLLATE \"und-x-icu\"), 'ς', 'σ')").arg(expression);
}

bool RegisterTextFold(sqlite3* db) {
    return sqlite3_create_function_v2(db, "vantrel_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                      sqliteFold, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QString LikeEscaped(const QString& text, bool keepWildcards) {
    QString pattern;
    pattern.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == u'\\' || (!keepWildcards && (ch == u'%' || ch == u'_'))) pattern += u'\\';
        pattern += ch;
    }
    return pattern;
}

QVector<TextRange> FoldedPrefixRanges(const QString& likePattern, int maxRanges) {
    QVector<QString> prefixes{QString()};
    const QList<uint> codes = likePattern.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        char32_t c = codes.at(i);
        if (c == U'%' || c == U'_') break;
        if (c == U'\\') {
            if (++i == codes.size()) break;
            c = codes.at(i);
        }
        const QVector<char32_t> variants = caseVariants(c);
        if (variants.isEmpty() || prefixes.size() * variants.size() > maxRanges) break;
        QVector<QString> longer;
        for (const QString& prefix : std::as_const(prefixes)) {
            for (const char32_t v : variants) longer << prefix + QString::fromUcs4(&v, 1);
        }
        prefixes = longer;
    }
    if (prefixes.first().isEmpty()) return {};
    // Past every text that begins with the prefix: the highest character there is.
    const QString highest = QString::fromUcs4(U"\U0010FFFF");
    QVector<TextRange> ranges;
    for (const QString& prefix : std::as_const(prefixes)) ranges.append({prefix, prefix + highest});
    return ranges;
}

Condition FoldedLike(Dialect dialect, const QString& column, const QString& likePattern) {
    Condition c;
    if (dialect != Dialect::PostgreSQL) {
        QStringList ranges;
        for (const TextRange& range : FoldedPrefixRanges(likePattern)) {
            ranges << QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
            c.params << range.from << range.to;
        }
        if (!ranges.isEmpty()) c.sql = QLatin1Char('(') + ranges.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ");
    }
    c.sql += FoldedSql(dialect, column) + QStringLiteral(" LIKE ") + FoldedSql(dialect, QStringLiteral("?")) +
             QStringLiteral(" ESCAPE '\\'");
    c.params << likePattern;
    return c;
}

Condition FoldedEquals(Dialect dialect, const QString& column, const QString& value) {
    return {FoldedSql(dialect, column) + QStringLiteral(" = ") + FoldedSql(dialect, QStringLiteral("?")), {value}};
}

}  // namespace vantrel::db
