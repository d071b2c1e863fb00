#pragma once

#include <QString>
#include <optional>

namespace vantrel::admin::data {

// The config.xml written beside each outside service: the connection string it uses and the kind
// of database (provider) it reaches.

// The folder of a program: its path up to and including the last "/"; "" for a path without one.
QString ProgramFolderOf(const QString& programPath);
// The document, built through the DOM: one line, no whitespace between its parts.
QString ServiceConfigText(const QString& connectionString, const QString& provider);

struct ServiceConfig {
    QString connectionString;
    std::optional<QString> provider;  // none when the document has no provider attribute
};
// The document beside a program; none when the program file or the document is missing. A
// document that cannot be parsed or lacks the connection element throws vantrel::Error.
std::optional<ServiceConfig> ReadServiceConfig(const QString& programPath);
// Writes the document into the folder as config.xml: an existing file keeps its owner, group and
// mode (none of it for everybody), a new one is readable by owner and group only, and a symbolic
// link in its place is refused. Throws vantrel::Error naming the file; it is then as it was.
void WriteServiceConfigFile(const QString& folder, const QString& text);

}  // namespace vantrel::admin::data
