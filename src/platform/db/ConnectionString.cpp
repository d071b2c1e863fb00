#include "platform/db/ConnectionString.h"

#include <QHash>
#include <QVector>
#include <optional>

namespace vantrel::db {

namespace {

struct Pair {
    QString key;            // lower case
    QString value;          // quotes removed
    qsizetype valueStart;   // where the value stands as written, quotes included
    qsizetype valueEnd;
};

// Reads "Key=Value;" pairs. A value in double or single quotes may hold ';' and its own quote doubled.
QVector<Pair> split(const QString& text) {
    QVector<Pair> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        Pair pair;
        pair.key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' ')) ++j;
        pair.valueStart = j;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j++);
            while (j < n) {
                if (text.at(j) == quote) {
                    if (j + 1 < n && text.at(j + 1) == quote) {
                        pair.value += quote;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                pair.value += text.at(j++);
            }
            pair.valueEnd = j;
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            qsizetype end = semi < 0 ? n : semi;
            i = end + 1;
            while (end > j && text.at(end - 1).isSpace()) --end;
            pair.value = text.mid(j, end - j);
            pair.valueEnd = end;
        }
        if (!pair.key.isEmpty()) pairs << pair;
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
    for (const Pair& p : split(text)) cs.values_.insert(p.key, p.value);
    return cs;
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
