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

// The file in the user's own folder (UserFolder) that holds the case window's settings as the
// user left them; config.xml in the program's folder holds the installation's.
inline const QString kUserSettingsFileName = QStringLiteral("settings.xml");

// The case window's settings as this user has them: the values of the named settings in the order
// asked, each from the user's settings file in userFolder where it holds it, else from config.xml in
// the program's folder, each a whole number of 16 bits. Reading stops at the first that cannot be
// read (a file, a setting in neither, a text that is no such number); `error` then says why and the
// values read before it are returned.
QVector<int> ReadSettings(const QString& folder, const QString& userFolder, const QStringList& ids, QString& error);
// Stores each named setting with its text in the user's settings file, made with its folder
// readable by the user alone; config.xml is left as it is. Only settings that config.xml or the
// user's file holds are stored: throws vantrel::Error at the first that neither holds (or for the
// reason config.xml cannot be read then), or when the user's file cannot be written; the file is
// then left as it was.
void WriteSettings(const QString& folder, const QString& userFolder, const QVector<QPair<QString, QString>>& values);

}  // namespace vantrel::shared
