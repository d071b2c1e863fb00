#pragma once

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vantrel::shared {

inline const QString kConfigFileName = QStringLiteral("config.xml");
inline const QString kConnectionXPath =
    QStringLiteral("/Application[@id='Vantrel Console']/Database/Connection[@id='Vantrel']");
inline const QString kDefaultConnectionString = QStringLiteral("Provider=SQLite; Data Source=Database/Vantrel.db;");

// The element path of one of the case window's settings ("WindowState", "ViewSent", ...).
QString SettingXPath(const QString& id);
// The text of the default document, line by line with CR LF.
QString DefaultConfigText();

// Writes the default document when config.xml is missing; leaves an existing file alone.
// Throws vantrel::Error when the file cannot be written.
void EnsureConfigFile();
void EnsureConfigFile(const QString& folder);

// The connection string of config.xml; "" on any failure.
QString GetConnectionString();
QString GetConnectionString(const QString& folder);

// Replaces the connection string, unchanged, and saves the file. Throws vantrel::Error when the
// file is missing or malformed or has no connection element; the file is then left as it was.
void SaveConnectionString(const QString& connectionString);
void SaveConnectionString(const QString& connectionString, const QString& folder);

// Reads and writes one text of the document by element path, for the case window's settings.
// Reading gives "" on any failure; writing throws as SaveConnectionString does.
QString ReadConfigValue(const QString& folder, const QString& xpath);
void WriteConfigValue(const QString& folder, const QString& xpath, const QString& value);

// The case window's settings, read in one read of the document: the values of the named settings in
// the order asked, each a whole number of 16 bits. Reading stops at the first that cannot be read
// (the file, a missing element, a text that is no such number); `error` then says why and the values
// read before it are returned.
QVector<int> ReadSettings(const QString& folder, const QStringList& ids, QString& error);
// Sets each named setting to its text and saves the document once. Throws vantrel::Error at the
// first failure (the file, a missing element); the file is then left as it was. Elements that are
// missing are never created.
void WriteSettings(const QString& folder, const QVector<QPair<QString, QString>>& values);

}  // namespace vantrel::shared
