/*
 * Builds, reads and writes the connection document kept beside an outside service.
 * ServiceConfigText produces the XML text through pugixml, ReadServiceConfig finds the document in
 * the program's folder (via ProgramFolderOf) and takes the connection element's text and optional
 * provider attribute, and WriteServiceConfigFile hands text to the shared rewrite under the shared
 * file name. Read and write share only that file name and no state.
 */
#include "admin/data/ServiceConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "platform/core/Error.h"
#include "shared/ConfigFile.h"
#include "shared/ConfigRewrite.h"
#include "shared/XmlText.h"

namespace vantrel::admin::data {

namespace {

// Far more than the document ever holds.
constexpr qint64 kMaxDocumentBytes = 1024 * 1024;

}  // namespace

QString ProgramFolderOf(const QString& programPath) {
    // Only "/" counts as a separator: "/opt/app/sender" has its last slash at 8, so the folder is
    // left(9) = "/opt/app/"; a backslash path gives "".
    const qsizetype slash = programPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : programPath.left(slash + 1);
}

QString ServiceConfigText(const QString& connectionString, const QString& provider) {
    pugi::xml_document document;
    pugi::xml_node application = document.append_child("Application");
    shared::SetAttribute(application, "id", QStringLiteral("Vantrel Console"));
    pugi::xml_node connection = application.append_child("Database").append_child("Connection");
    shared::SetAttribute(connection, "id", QStringLiteral("Vantrel"));
    shared::SetAttribute(connection, "provider", provider);
    shared::SetText(connection, connectionString);
    return shared::XmlToString(document, /*declaration=*/true);
}

std::optional<ServiceConfig> ReadServiceConfig(const QString& programPath) {
    // A program that is not there is answered with none before any document is looked for, so the
    // folder of a missing program is never searched.
    if (programPath.isEmpty() || !QFileInfo(programPath).isFile()) return std::nullopt;
    const QString path = ProgramFolderOf(programPath) + shared::kConfigFileName;
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw Error(error_number::kPathAccessError, QStringLiteral("The file %1 cannot be read.").arg(path));
    // One byte past the limit is read so that a larger file is caught by its size below instead of
    // being cut short and parsed as if whole.
    const QByteArray bytes = file.read(kMaxDocumentBytes + 1);
    pugi::xml_document document;
    if (bytes.size() > kMaxDocumentBytes ||
        !document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_declaration)) {
        throw Error(Error::kGenericFailure, QStringLiteral("%1 is not a well-formed configuration document").arg(path));
    }
    // The element is found by the shared XPath; when several match, select_node takes the first.
    const pugi::xml_node connection = document.select_node(shared::kConnectionXPath.toUtf8().constData()).node();
    if (!connection) throw Error(error_number::kObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
    // Provider starts as none and is set only when the attribute exists, so an empty attribute
    // gives "" while a missing one gives none; an empty element gives an empty connection string.
    ServiceConfig config{QString::fromUtf8(connection.text().get()), std::nullopt};
    if (const pugi::xml_attribute provider = connection.attribute("provider")) config.provider = QString::fromUtf8(provider.value());
    return config;
}

void WriteServiceConfigFile(const QString& folder, const QString& text) {
    shared::RewriteConfigFile(QDir(folder).filePath(shared::kConfigFileName), text.toUtf8());
}

}  // namespace vantrel::admin::data
