#include "shared/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <pugixml.hpp>
#include <sstream>

#include "platform/core/Error.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

namespace {

constexpr int kObjectNotSet = 91;
constexpr int kFileNotFound = 53;
constexpr int kPathAccessError = 75;
// Keeps a connection string of blanks alone in its element as it was typed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QString configPath(const QString& folder) { return QDir(folder).filePath(kConfigFileName); }

bool loadDocument(const QString& path, pugi::xml_document& doc, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("The file %1 cannot be read.").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions);
    if (!result) {
        if (why) *why = QStringLiteral("%1 is not well-formed XML: %2").arg(path, QString::fromUtf8(result.description()));
        return false;
    }
    return true;
}

// Replaces the file in one step, so a failed write leaves the old file whole; the file
// holds a connection string and so is not readable by everybody.
void saveDocument(const pugi::xml_document& doc, const QString& path) {
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !file.commit()) {
        throw Error(kPathAccessError, QStringLiteral("Unable to write %1: %2").arg(path, file.errorString()));
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

}  // namespace

QString SettingXPath(const QString& id) {
    return QStringLiteral("/Application[@id='Vantrel Console']/Settings/Setting[@id='%1']").arg(id);
}

QString DefaultConfigText() {
    const QString crlf = QStringLiteral("\r\n");
    const QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\"?>"),
        QStringLiteral("<Application id=\"Vantrel Console\">"),
        QStringLiteral("\t<Database>"),
        QStringLiteral("\t\t<Connection id=\"Vantrel\">%1</Connection>").arg(kDefaultConnectionString),
        QStringLiteral("\t</Database>"),
        QStringLiteral("\t<Settings>"),
        QStringLiteral("\t\t<Setting id=\"WindowState\">0</Setting>"),
        QStringLiteral("\t\t<Setting id=\"CustomFields\">1</Setting>"),
        QStringLiteral("\t\t<Setting id=\"ViewImage\">1</Setting>"),
        QStringLiteral("\t\t<Setting id=\"ViewSent\">1</Setting>"),
        QStringLiteral("\t\t<Setting id=\"ViewReceived\">1</Setting>"),
        QStringLiteral("\t</Settings>"),
        QStringLiteral("</Application>"),
    };
    return lines.join(crlf) + crlf;
}

void EnsureConfigFile() { EnsureConfigFile(ProgramFolder()); }

void EnsureConfigFile(const QString& folder) {
    const QString text = DefaultConfigText();
    const QString path = configPath(folder);
    if (QFileInfo::exists(path)) return;
    pugi::xml_document doc;
    const QByteArray bytes = text.toUtf8();
    doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions);
    saveDocument(doc, path);
}

QString ReadConfigValue(const QString& folder, const QString& xpath) {
    pugi::xml_document doc;
    if (!loadDocument(configPath(folder), doc, nullptr)) return QString();
    try {
        const pugi::xpath_node node = doc.select_node(xpath.toUtf8().constData());
        if (!node.node()) return QString();
        return QString::fromUtf8(node.node().text().get());
    } catch (const pugi::xpath_exception&) {
        return QString();
    }
}

void WriteConfigValue(const QString& folder, const QString& xpath, const QString& value) {
    const QString path = configPath(folder);
    if (!QFileInfo::exists(path)) throw Error(kFileNotFound, QStringLiteral("File not found: %1").arg(path));
    pugi::xml_document doc;
    QString why;
    if (!loadDocument(path, doc, &why)) throw Error(Error::kGenericFailure, why);
    const pugi::xpath_node node = doc.select_node(xpath.toUtf8().constData());
    if (!node.node()) {
        throw Error(kObjectNotSet, QStringLiteral("%1 has no element %2.").arg(path, xpath));
    }
    node.node().text().set(value.toUtf8().constData());
    saveDocument(doc, path);
}

QString GetConnectionString() { return GetConnectionString(ProgramFolder()); }

QString GetConnectionString(const QString& folder) { return ReadConfigValue(folder, kConnectionXPath); }

void SaveConnectionString(const QString& connectionString) { SaveConnectionString(connectionString, ProgramFolder()); }

void SaveConnectionString(const QString& connectionString, const QString& folder) {
    WriteConfigValue(folder, kConnectionXPath, connectionString);
}

}  // namespace vantrel::shared
