#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vantrel::db {

// "Key=Value;" pairs as in an OLE DB connection string. Keys compare without regard to case;
// a value may stand in double or single quotes when it holds a ';'.
class ConnectionString {
public:
    static ConnectionString parse(const QString& text);

    bool has(const QString& key) const;
    QString value(const QString& key) const;  // "" when missing
    // The Provider value as written, trimmed and upper-cased.
    QString provider() const;
    // Why the string cannot be used by a provider that knows knownKeys (any letter case), naming
    // the key: a key it does not know, a key given twice with different values, a piece that is
    // no Key=Value pair. "" when there is nothing wrong with its form.
    QString problem(const QStringList& knownKeys, const QString& providerName) const;
    // A value opens a quote that is never closed: the rest of the string, Provider and all, may
    // have been read into it, so the string is refused before anything else is read of it.
    bool unclosedQuote() const { return unclosedQuote_; }

    // A value written so that parse reads it back whole, whatever it holds (";", quotes, "="):
    // in double quotes, with its own double quotes doubled.
    static QString quote(const QString& value);

    // The string with every password value (Password or Pwd, however often given) replaced by
    // kHiddenPassword, for showing it.
    static QString hidePassword(const QString& text);
    // An answer to a prompt that showed hidePassword(original): where a password of the answer
    // still holds the hidden value, the original's password under the same key and in the same
    // order is put back (or, for a renamed key, the one in the same place among all passwords).
    static QString restorePassword(const QString& answer, const QString& original);
    static inline const QString kHiddenPassword = QStringLiteral("********");

private:
    QMap<QString, QString> values_;  // lower-case key -> value (the first given)
    QStringList written_;            // each key once, as first written
    bool unclosedQuote_ = false;
    QString problem_;                // a fault of the string's form, whatever the provider
};

// The checks of a string's form that come before anything is opened; a refusal is a
// BadConnectionString that says what is wrong.
// What each provider reads from its string; any other key is refused rather than ignored.
extern const QStringList kSQLiteKeys;
extern const QStringList kPostgreSQLKeys;
// A provider that exists on Windows alone.
bool isWindowsOnlyProvider(const QString& provider);
[[noreturn]] void badString(const QString& why);
// The client library's start-up keywords and values from the string, its port and TLS keys each
// checked first.
QList<QPair<QByteArray, QByteArray>> postgresParameters(const ConnectionString& cs, const QString& baseFolder);

}  // namespace vantrel::db
