#include "platform/db/ConnectionString.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QVector>
#include <algorithm>
#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/ErrorNumbers.h"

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

namespace {

const QStringList kSslModes{QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};


}  // namespace

bool isWindowsOnlyProvider(const QString& provider) {
    return provider.startsWith(QLatin1String("MICROSOFT.JET")) || provider.startsWith(QLatin1String("MICROSOFT.ACE")) ||
           provider.contains(QLatin1String("SQLOLEDB")) || provider.contains(QLatin1String("MSDAORA")) ||
           provider.startsWith(QLatin1String("SQLNCLI")) || provider.startsWith(QLatin1String("MSOLEDBSQL"));
}

// What each provider reads from its string; any other key is refused rather than ignored, so that a
// mistyped security option never goes unnoticed.
const QStringList kSQLiteKeys{QStringLiteral("provider"), QStringLiteral("data source")};
const QStringList kPostgreSQLKeys{QStringLiteral("provider"),     QStringLiteral("server"),
                                  QStringLiteral("port"),         QStringLiteral("database"),
                                  QStringLiteral("user id"),      QStringLiteral("password"),
                                  QStringLiteral("ssl mode"),     QStringLiteral("ssl root cert"),
                                  QStringLiteral("ssl cert"),     QStringLiteral("ssl key"),
                                  QStringLiteral("connect timeout")};

void badString(const QString& why) { throw BadConnectionString(kCannotOpen, why); }

// The client library's start-up parameters from the string, its port and TLS keys each checked
// first. Only what a pooler passes on goes with the start-up: pgbouncer refuses "options".
QList<QPair<QByteArray, QByteArray>> postgresParameters(const ConnectionString& cs, const QString& baseFolder) {
    // A busy server may take longer than the default to let a program in; the string may say how long.
    QString timeout = QStringLiteral("5");
    if (cs.has(QStringLiteral("connect timeout"))) {
        bool ok = false;
        const int seconds = cs.value(QStringLiteral("connect timeout")).trimmed().toInt(&ok);
        if (!ok || seconds < 1 || seconds > 3600) {
            badString(QStringLiteral("The connection string's Connect Timeout \"%1\" is not a number of seconds (1 to 3600).")
                          .arg(cs.value(QStringLiteral("connect timeout")).trimmed()));
        }
        timeout = QString::number(seconds);
    }
    QList<QPair<QByteArray, QByteArray>> parameters;
    const auto add = [&](const char* keyword, const QString& value) {
        // An empty value leaves the client library's default, as a key not given does.
        if (!value.isEmpty()) parameters.append({QByteArray(keyword), value.toUtf8()});
    };
    add("host", cs.value(QStringLiteral("server")));
    const QString port = cs.value(QStringLiteral("port")).trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        if (!ok || number < 1 || number > 65535) {
            badString(QStringLiteral("The connection string's Port \"%1\" is not a port number (1 to 65535).").arg(port));
        }
        add("port", QString::number(number));
    }
    add("dbname", cs.value(QStringLiteral("database")));
    add("user", cs.value(QStringLiteral("user id")));
    add("password", cs.value(QStringLiteral("password")));
    add("connect_timeout", timeout);
    add("client_encoding", QStringLiteral("UTF8"));
    if (cs.has(QStringLiteral("ssl mode"))) {
        const QString mode = cs.value(QStringLiteral("ssl mode")).trimmed().toLower();
        if (!kSslModes.contains(mode)) {
            badString(QStringLiteral("The connection string's SSL Mode \"%1\" is not one of %2.")
                          .arg(cs.value(QStringLiteral("ssl mode")).trimmed(), kSslModes.join(QStringLiteral(", "))));
        }
        add("sslmode", mode);
    }
    const struct {
        const char* key;
        const char* name;
        const char* option;
    } files[] = {{"ssl root cert", "SSL Root Cert", "sslrootcert"},
                 {"ssl cert", "SSL Cert", "sslcert"},
                 {"ssl key", "SSL Key", "sslkey"}};
    for (const auto& f : files) {
        const QString key = QLatin1String(f.key);
        if (!cs.has(key)) continue;
        const QString written = cs.value(key).trimmed();
        // The client library passes over a certificate file it cannot find; a named one must be there.
        const QString path = QDir(baseFolder).absoluteFilePath(written);
        const QFileInfo info(path);
        if (written.isEmpty() || !info.isFile() || !info.isReadable()) {
            badString(QStringLiteral("The connection string's %1 names the file \"%2\", which cannot be read.")
                          .arg(QLatin1String(f.name), written));
        }
        add(f.option, path);
    }
    if (cs.has(QStringLiteral("ssl key")) && !cs.has(QStringLiteral("ssl cert"))) {
        badString(QStringLiteral("The connection string names an SSL Key without its SSL Cert."));
    }
    return parameters;
}

}  // namespace vantrel::db
