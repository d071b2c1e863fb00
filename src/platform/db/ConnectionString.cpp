#include "platform/db/ConnectionString.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <optional>

namespace vantrel::db {

namespace {

struct Pair {
    QString key;            // lower case, inner blanks single
    QString writtenKey;     // as written, trimmed
    QString value;          // quotes removed
    qsizetype valueStart;   // where the value stands as written, quotes included
    qsizetype valueEnd;
    bool unclosed = false;  // its opening quote is never closed: the value runs to the end
};

// Reads "Key=Value;" pairs. A value in double or single quotes may hold ';' and its own quote doubled.
// What stands between the semicolons and is no pair (text without "=", text after a closing quote)
// goes to stray, when asked for.
QVector<Pair> split(const QString& text, QStringList* stray = nullptr) {
    QVector<Pair> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto noPair = [&](qsizetype from, qsizetype to) {
        const QString piece = text.mid(from, to - from).trimmed();
        if (stray && !piece.isEmpty()) *stray << piece;
    };
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype nextSemi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (nextSemi >= 0 && nextSemi < eq)) {
            // A piece without "=" before the next ";" (or at the end).
            noPair(i, nextSemi < 0 ? n : nextSemi);
            if (nextSemi < 0) break;
            i = nextSemi + 1;
            continue;
        }
        Pair pair;
        pair.writtenKey = text.mid(i, eq - i).trimmed();
        pair.key = pair.writtenKey.simplified().toLower();
        qsizetype j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' ')) ++j;
        pair.valueStart = j;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j++);
            pair.unclosed = true;
            while (j < n) {
                if (text.at(j) == quote) {
                    if (j + 1 < n && text.at(j + 1) == quote) {
                        pair.value += quote;
                        j += 2;
                        continue;
                    }
                    ++j;
                    pair.unclosed = false;
                    break;
                }
                pair.value += text.at(j++);
            }
            pair.valueEnd = j;
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            noPair(j, semi < 0 ? n : semi);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            qsizetype end = semi < 0 ? n : semi;
            i = end + 1;
            while (end > j && text.at(end - 1).isSpace()) --end;
            pair.value = text.mid(j, end - j);
            pair.valueEnd = end;
        }
        if (!pair.key.isEmpty()) {
            pairs << pair;
        } else {
            noPair(eq, pair.valueEnd);
        }
    }
    return pairs;
}

bool isPassword(const Pair& p) { return p.key == QLatin1String("password") || p.key == QLatin1String("pwd"); }

// The value of the n-th password under key ("" for any password key), as written, quotes included.
std::optional<QString> writtenPassword(const QString& text, const QVector<Pair>& pairs, const QString& key, int n) {
    for (const Pair& p : pairs) {
        if (isPassword(p) && (key.isEmpty() || p.key == key) && n-- == 0) {
            return text.mid(p.valueStart, p.valueEnd - p.valueStart);
        }
    }
    return std::nullopt;
}

}  // namespace

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    QStringList stray;
    for (const Pair& p : split(text, &stray)) {
        // Whatever follows the quote was read into this value: nothing else of the string counts.
        if (p.unclosed) {
            cs.unclosedQuote_ = true;
            cs.problem_ = QStringLiteral("The connection string's value of \"%1\" opens a quote that is never closed.")
                              .arg(p.writtenKey);
            return cs;
        }
        const auto given = cs.values_.constFind(p.key);
        if (given != cs.values_.cend() && *given != p.value && cs.problem_.isEmpty()) {
            cs.problem_ = QStringLiteral("The connection string gives the key \"%1\" twice, with different values.")
                              .arg(p.writtenKey);
        }
        if (given == cs.values_.cend()) {
            cs.values_.insert(p.key, p.value);
            cs.written_.append(p.writtenKey);
        }
    }
    if (cs.problem_.isEmpty() && !stray.isEmpty()) {
        cs.problem_ = QStringLiteral("The connection string holds \"%1\", which is no Key=Value pair.").arg(stray.first());
    }
    return cs;
}

QString ConnectionString::problem(const QStringList& knownKeys, const QString& providerName) const {
    if (!problem_.isEmpty()) return problem_;
    for (const QString& written : written_) {
        const QString key = written.simplified().toLower();
        const bool known = std::any_of(knownKeys.cbegin(), knownKeys.cend(),
                                       [&](const QString& k) { return k.compare(key, Qt::CaseInsensitive) == 0; });
        if (!known) {
            return QStringLiteral("The connection string holds the key \"%1\", which the %2 provider does not know.")
                .arg(written, providerName);
        }
    }
    return QString();
}

bool ConnectionString::has(const QString& key) const { return values_.contains(key.toLower()); }

QString ConnectionString::value(const QString& key) const { return values_.value(key.toLower()); }

QString ConnectionString::provider() const { return value(QStringLiteral("provider")).trimmed().toUpper(); }

QString ConnectionString::quote(const QString& value) {
    const QString quoteChar = QStringLiteral("\"");
    return quoteChar + QString(value).replace(quoteChar, quoteChar + quoteChar) + quoteChar;
}

QString ConnectionString::hidePassword(const QString& text) {
    const QVector<Pair> pairs = split(text);
    QString shown = text;
    // From the last pair back, so the places of the earlier ones still hold.
    for (auto p = pairs.crbegin(); p != pairs.crend(); ++p) {
        if (isPassword(*p) && p->valueEnd > p->valueStart) {
            shown.replace(p->valueStart, p->valueEnd - p->valueStart, kHiddenPassword);
        }
    }
    return shown;
}

QString ConnectionString::restorePassword(const QString& answer, const QString& original) {
    const QVector<Pair> answerPairs = split(answer);
    const QVector<Pair> originalPairs = split(original);
    // The n-th password under a key in the answer stands for the n-th under that key in the
    // original; one whose key was renamed, for the password in the same place among them all.
    struct Restore {
        qsizetype start, end;
        QString value;
    };
    QVector<Restore> restores;
    QHash<QString, int> seen;
    int place = 0;
    for (const Pair& p : answerPairs) {
        if (!isPassword(p)) continue;
        const int n = seen[p.key]++;
        const int all = place++;
        if (answer.mid(p.valueStart, p.valueEnd - p.valueStart) != kHiddenPassword) continue;
        auto stored = writtenPassword(original, originalPairs, p.key, n);
        if (!stored) stored = writtenPassword(original, originalPairs, QString(), all);
        if (stored) restores.append({p.valueStart, p.valueEnd, *stored});
    }
    QString restored = answer;
    for (auto r = restores.crbegin(); r != restores.crend(); ++r) restored.replace(r->start, r->end - r->start, r->value);
    return restored;
}

}  // namespace vantrel::db
