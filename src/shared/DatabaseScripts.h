#pragma once

#include <QString>

namespace vantrel::db {
class Connection;
}

namespace vantrel::shared {

// The delivered script texts, as the programs and the set-up tool carry them.
QString DatabaseScript(const QString& name);
// The tables of the connection's engine, then the indexes, whose text both engines share. A closed
// connection gives SQLite's.
QString SchemaScript(const db::Connection& connection);
QString ReferenceScript();
QString SampleScript();

}  // namespace vantrel::shared
