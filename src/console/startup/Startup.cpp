#include "console/startup/Startup.h"

#include <QStringList>

#include "console/data/Database.h"
#include "shared/Schema.h"

namespace vantrel::startup {

bool IsLoginScreenEnabled() {
    const db::Recordset rs =
        data::OpenRecordset(QStringLiteral("SELECT * FROM ConfigInfo WHERE ConfigKey = ?"), {schema::config_key::kLoginScreenEnabled});
    if (rs.isEmpty()) {
        data::ExecuteSQL(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES (?, ?)"),
                         {schema::config_key::kLoginScreenEnabled, 1});
        return true;
    }
    const QVariant value = rs.value("LongValue");
    return !value.isNull() && value.toLongLong() > 0;
}

QString ConnectionPromptText() {
    const QStringList lines = {
        QStringLiteral("Unable to connect to the database."),
        QString(),
        QStringLiteral("Please enter a valid connect string of the format: "),
        QString(),
        QStringLiteral("SQLite"),
        QStringLiteral("Provider=SQLite; Data Source=(database file path);"),
        QString(),
        QStringLiteral("PostgreSQL"),
        QStringLiteral("Provider=PostgreSQL; Server=(server); Port=(port); Database=(database); User ID=(username); "
                       "Password=(password);"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace vantrel::startup
