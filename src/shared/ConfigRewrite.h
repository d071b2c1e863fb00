#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::shared {

// Writes a config.xml, which holds a connection string with its password, as the administrator
// set it up. An existing file keeps its owner, group and mode, except that nobody outside them may
// read it: it is replaced in one step by a whole new file given the same owner, group and mode
// where this user may do so (the user's own file in a folder the user may write), else written in
// place (a user who may write the file but not its folder). A new file is readable by its owner
// and group only. A symbolic link is never written through. Throws vantrel::Error naming the file
// and the reason when it cannot be written; the file is then as it was.
void RewriteConfigFile(const QString& path, const QByteArray& bytes);

}  // namespace vantrel::shared
