#include "shared/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <fcntl.h>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Error.h"
#include "platform/core/ErrorNumbers.h"
#include "shared/ConfigRewrite.h"
#include "shared/ProgramFolder.h"

namespace vantrel::shared {

namespace {

// Far more than the document ever holds; a larger file is not one of ours.
constexpr qint64 kMaxConfigBytes = 1024 * 1024;
// Keeps a connection string of blanks alone in its element as it was typed.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

QString configPath(const QString& folder) { return QDir(folder).filePath(kConfigFileName); }

QString cannotRead(const QString& path) { return QStringLiteral("The file %1 cannot be read.").arg(path); }

QString tooLarge(const QString& path) {
    return QStringLiteral("The file %1 is larger than a configuration file can be (1 MB).").arg(path);
}

// Why the file is not read as the document, or "". Only a regular file of sensible size is read:
// a pipe would wait for a writer and a device might never end.
QString refusal(const QString& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return QStringLiteral("The file %1 is not a regular file.").arg(path);
    if (info.st_size > kMaxConfigBytes) return tooLarge(path);
    return QString();
}

bool readConfigBytes(const QString& path, QByteArray& bytes, QString& why) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        why = cannotRead(path);
        return false;
    }
    why = refusal(path, info);
    if (!why.isEmpty()) return false;
    // Opened without waiting and looked at again, in case another file took the name meanwhile.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        why = cannotRead(path);
        return false;
    }
    why = ::fstat(fd, &info) != 0 ? cannotRead(path) : refusal(path, info);
    if (!why.isEmpty()) return false;
    bytes = file.read(kMaxConfigBytes + 1);
    if (file.error() != QFileDevice::NoError) why = cannotRead(path);
    else if (bytes.size() > kMaxConfigBytes) why = tooLarge(path);
    return why.isEmpty();
}

// Loads the document; encoding tells what the file was written in.
bool loadDocument(const QString& path, pugi::xml_document& doc, QString* why, pugi::xml_encoding* encoding = nullptr) {
    QByteArray bytes;
    QString reason;
    if (!readConfigBytes(path, bytes, reason)) {
        if (why) *why = reason;
        return false;
    }
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions);
    if (result.status == pugi::status_out_of_memory) {
        if (why) *why = QStringLiteral("There is not enough memory to read %1.").arg(path);
        return false;
    }
    if (!result) {
        if (why) *why = QStringLiteral("%1 is not well-formed XML: %2").arg(path, QString::fromUtf8(result.description()));
        return false;
    }
    if (encoding) *encoding = result.encoding;
    return true;
}

// The document is always saved as UTF-8. One read from another encoding (a latin-1 declaration,
// a UTF-16 mark) has its declaration say so, or its text would read wrongly next time.
void declareUtf8(pugi::xml_document& doc) {
    const pugi::xml_node declaration = doc.first_child();
    if (declaration.type() != pugi::node_declaration) return;
    if (pugi::xml_attribute encoding = declaration.attribute("encoding")) encoding.set_value("UTF-8");
}

// Saves the document as the administrator set the file up (owner, group, mode), never through a
// link; a new file is not readable by everybody from the moment it bears its name.
void saveDocument(const pugi::xml_document& doc, const QString& path) {
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    RewriteConfigFile(path, QByteArray(text.data(), qsizetype(text.size())));
}

// Failures of the libraries underneath (an allocation, a path expression) reach the caller as the
// program's own error, which start-up reports.
template <typename Work>
void withOwnErrors(Work&& work) {
    try {
        work();
    } catch (const Error&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(error_number::kOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        throw Error(Error::kGenericFailure, QString::fromLocal8Bit(e.what()));
    }
}

// Sets the text of each element path and saves the file once; a missing element leaves the file
// as it was.
void writeNodes(const QString& folder, const QVector<QPair<QString, QString>>& nodes) {
    const QString path = configPath(folder);
    if (!QFileInfo::exists(path)) throw Error(error_number::kFileNotFound, QStringLiteral("File not found: %1").arg(path));
    withOwnErrors([&] {
        pugi::xml_document doc;
        QString why;
        pugi::xml_encoding encoding = pugi::encoding_utf8;
        if (!loadDocument(path, doc, &why, &encoding)) throw Error(Error::kGenericFailure, why);
        for (const auto& [xpath, text] : nodes) {
            const pugi::xpath_node node = doc.select_node(xpath.toUtf8().constData());
            if (!node.node()) {
                throw Error(error_number::kObjectNotSet, QStringLiteral("%1 has no element %2.").arg(path, xpath));
            }
            node.node().text().set(text.toUtf8().constData());
        }
        if (encoding != pugi::encoding_utf8) declareUtf8(doc);
        saveDocument(doc, path);
    });
}

constexpr const char* kSettingsXPath = "/Application[@id='Vantrel Console']/Settings";

QString userSettingsPath(const QString& userFolder) { return QDir(userFolder).filePath(kUserSettingsFileName); }

pugi::xml_node settingNode(const pugi::xml_document& doc, const QString& id) {
    return doc.select_node(SettingXPath(id).toUtf8().constData()).node();
}

// The user's settings; a user without the file (or without a home) has none. False, with the
// reason, for a file that is there but cannot be read as settings.
bool loadUserSettings(const QString& userFolder, pugi::xml_document& doc, QString* why) {
    if (userFolder.isEmpty()) return true;
    const QString path = userSettingsPath(userFolder);
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink()) return true;
    return loadDocument(path, doc, why);
}

// The user's own file, readable by the user alone, replaced in one step.
void saveUserSettings(const pugi::xml_document& doc, const QString& userFolder) {
    QString why;
    if (!MakeUserFolder(userFolder, &why)) throw Error(error_number::kPathAccessError, why);
    const QString path = userSettingsPath(userFolder);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(text.data(), static_cast<qint64>(text.size())) < 0 || !file.commit()) {
        throw Error(error_number::kPathAccessError, QStringLiteral("Unable to write %1: %2").arg(path, file.errorString()));
    }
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
    const QString path = configPath(folder);
    if (QFileInfo::exists(path)) return;
    withOwnErrors([&] {
        pugi::xml_document doc;
        const QByteArray bytes = DefaultConfigText().toUtf8();
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), kParseOptions);
        saveDocument(doc, path);
    });
}

QString ReadConfigValue(const QString& folder, const QString& xpath) {
    try {
        pugi::xml_document doc;
        if (!loadDocument(configPath(folder), doc, nullptr)) return QString();
        const pugi::xpath_node node = doc.select_node(xpath.toUtf8().constData());
        if (!node.node()) return QString();
        return QString::fromUtf8(node.node().text().get());
    } catch (const std::exception&) {
        return QString();
    }
}

void WriteConfigValue(const QString& folder, const QString& xpath, const QString& value) {
    writeNodes(folder, {{xpath, value}});
}

QString GetConnectionString() { return GetConnectionString(ProgramFolder()); }

QString GetConnectionString(const QString& folder) { return ReadConfigValue(folder, kConnectionXPath); }

void SaveConnectionString(const QString& connectionString) { SaveConnectionString(connectionString, ProgramFolder()); }

void SaveConnectionString(const QString& connectionString, const QString& folder) {
    WriteConfigValue(folder, kConnectionXPath, connectionString);
}

QVector<int> ReadSettings(const QString& folder, const QString& userFolder, const QStringList& ids, QString& error) {
    QVector<int> values;
    error.clear();
    try {
        pugi::xml_document own;
        if (!loadUserSettings(userFolder, own, &error)) return values;
        pugi::xml_document installed;
        QString installedError;
        const bool hasInstalled = loadDocument(configPath(folder), installed, &installedError);
        for (const QString& id : ids) {
            pugi::xml_node node = settingNode(own, id);
            if (!node && hasInstalled) node = settingNode(installed, id);
            if (!node) {
                error = hasInstalled ? QStringLiteral("Object variable or With block variable not set") : installedError;
                return values;
            }
            const QString text = QString::fromUtf8(node.text().get()).trimmed();
            bool ok = false;
            const int value = text.toInt(&ok);
            if (!ok) {
                error = QStringLiteral("Type mismatch");
                return values;
            }
            if (value < -32768 || value > 32767) {
                error = QStringLiteral("Overflow");
                return values;
            }
            values << value;
        }
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return values;
}

void WriteSettings(const QString& folder, const QString& userFolder, const QVector<QPair<QString, QString>>& values) {
    withOwnErrors([&] {
        pugi::xml_document own;
        QString why;
        // A file of the user's that cannot be read as settings is made anew: it holds nothing else.
        if (!loadUserSettings(userFolder, own, &why)) own.reset();
        const QString path = configPath(folder);
        pugi::xml_document installed;
        QString installedError;
        const bool hasInstalled = loadDocument(path, installed, &installedError);
        for (const auto& [id, text] : values) {
            if (settingNode(own, id) || (hasInstalled && settingNode(installed, id))) continue;
            if (!hasInstalled && !QFileInfo::exists(path)) {
                throw Error(error_number::kFileNotFound, QStringLiteral("File not found: %1").arg(path));
            }
            if (!hasInstalled) throw Error(Error::kGenericFailure, installedError);
            throw Error(error_number::kObjectNotSet, QStringLiteral("%1 has no element %2.").arg(path, SettingXPath(id)));
        }
        pugi::xml_node settings = own.select_node(kSettingsXPath).node();
        if (!settings) {
            own.reset();
            pugi::xml_node declaration = own.append_child(pugi::node_declaration);
            declaration.append_attribute("version") = "1.0";
            pugi::xml_node application = own.append_child("Application");
            application.append_attribute("id") = "Vantrel Console";
            settings = application.append_child("Settings");
        }
        for (const auto& [id, text] : values) {
            pugi::xml_node node = settingNode(own, id);
            if (!node) {
                node = settings.append_child("Setting");
                node.append_attribute("id") = id.toUtf8().constData();
            }
            node.text().set(text.toUtf8().constData());
        }
        declareUtf8(own);
        saveUserSettings(own, userFolder);
    });
}

}  // namespace vantrel::shared
