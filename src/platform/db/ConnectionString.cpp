#include "platform/db/ConnectionString.h"

namespace vantrel::db {

namespace {

struct Span {
    qsizetype start = -1;  // of the value
    qsizetype end = -1;
};

// Where the value of the Password key stands in the text, as parse() reads it.
Span passwordSpan(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' ')) ++j;
        qsizetype valueStart = j;
        qsizetype valueEnd;
        qsizetype next;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j);
            qsizetype k = j + 1;
            while (k < n) {
                if (text.at(k) == quote) {
                    if (k + 1 < n && text.at(k + 1) == quote) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            valueEnd = qMin(k + 1, n);
            const qsizetype semi = text.indexOf(QLatin1Char(';'), valueEnd);
            next = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            valueEnd = semi < 0 ? n : semi;
            while (valueEnd > valueStart && text.at(valueEnd - 1) == QLatin1Char(' ')) --valueEnd;
            next = semi < 0 ? n : semi + 1;
        }
        if (key == QLatin1String("password") || key == QLatin1String("pwd")) return {valueStart, valueEnd};
        i = next;
    }
    return {};
}

}  // namespace

QString ConnectionString::hidePassword(const QString& text) {
    const Span span = passwordSpan(text);
    if (span.start < 0 || span.end <= span.start) return text;
    return text.left(span.start) + kHiddenPassword + text.mid(span.end);
}

QString ConnectionString::restorePassword(const QString& answer, const QString& original) {
    const Span span = passwordSpan(answer);
    if (span.start < 0 || answer.mid(span.start, span.end - span.start) != kHiddenPassword) return answer;
    const Span old = passwordSpan(original);
    if (old.start < 0) return answer;
    return answer.left(span.start) + original.mid(old.start, old.end - old.start) + answer.mid(span.end);
}

ConnectionString ConnectionString::parse(const QString& text) {
    ConnectionString cs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) break;
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' ')) ++j;
        QString value;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar quote = text.at(j);
            ++j;
            // A doubled quote inside a quoted value stands for one quote.
            while (j < n) {
                if (text.at(j) == quote) {
                    if (j + 1 < n && text.at(j + 1) == quote) {
                        value += quote;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text.at(j++);
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), j);
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        if (!key.isEmpty()) cs.values_.insert(key, value);
    }
    return cs;
}

bool ConnectionString::has(const QString& key) const { return values_.contains(key.toLower()); }

QString ConnectionString::value(const QString& key) const { return values_.value(key.toLower()); }

QString ConnectionString::provider() const { return value(QStringLiteral("provider")).trimmed().toUpper(); }

}  // namespace vantrel::db
