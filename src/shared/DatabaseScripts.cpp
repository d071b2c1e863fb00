/*
 * Reads the SQL scripts carried in the program's resources under :/db/, and for the schema joins
 * the script of the connection's engine to the shared index script.
 */
#include "shared/DatabaseScripts.h"

#include <QFile>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"

namespace vantrel::shared {

QString DatabaseScript(const QString& name) {
    QFile file(QStringLiteral(":/db/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(Error::kGenericFailure, QStringLiteral("The script %1 is missing from the program.").arg(name));
    }
    return QString::fromUtf8(file.readAll());
}

QString SchemaScript(const db::Connection& connection) {
    const bool postgres = connection.dialect() == db::Dialect::PostgreSQL;
    // Any dialect but PostgreSQL gets SQLite's tables; the newline keeps the schema's last line
    // apart from the first index line.
    return DatabaseScript(postgres ? QStringLiteral("postgresql/schema.sql") : QStringLiteral("sqlite/schema.sql")) +
           QLatin1Char('\n') + DatabaseScript(QStringLiteral("common/indexes.sql"));
}

QString ReferenceScript() { return DatabaseScript(QStringLiteral("data/reference.sql")); }

QString SampleScript() { return DatabaseScript(QStringLiteral("sample-data/sample.sql")); }

}  // namespace vantrel::shared
