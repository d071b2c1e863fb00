#include "platform/db/ConnectionString.h"

#include <QVector>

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

const Pair* passwordOf(const QVector<Pair>& pairs) {
    for (const Pair& p : pairs) {
        if (p.key == QLatin1String("password") || p.key == QLatin1String("pwd")) return &p;
    }
    return nullptr;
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

QString ConnectionString::hidePassword(const QString& text) {
    const QVector<Pair> pairs = split(text);
    const Pair* p = passwordOf(pairs);
    if (!p || p->valueEnd <= p->valueStart) return text;
    return text.left(p->valueStart) + kHiddenPassword + text.mid(p->valueEnd);
}

QString ConnectionString::restorePassword(const QString& answer, const QString& original) {
    const QVector<Pair> answerPairs = split(answer);
    const Pair* p = passwordOf(answerPairs);
    if (!p || answer.mid(p->valueStart, p->valueEnd - p->valueStart) != kHiddenPassword) return answer;
    const QVector<Pair> originalPairs = split(original);
    const Pair* old = passwordOf(originalPairs);
    if (!old) return answer;
    return answer.left(p->valueStart) + original.mid(old->valueStart, old->valueEnd - old->valueStart) +
           answer.mid(p->valueEnd);
}

}  // namespace vantrel::db
