#pragma once

#include <QString>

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

}  // namespace vantrel::shared
