#include "console/startup/Startup.h"

#include <QStringList>

#include "console/data/Database.h"
#include "shared/Schema.h"

namespace vantrel::startup {

namespace {

db::Recordset readLoginScreenSetting() {
    return data::OpenRecordset(QStringLiteral("SELECT * FROM ConfigInfo WHERE ConfigKey = ?"),
                               {schema::config_key::kLoginScreenEnabled});
}

// Programs starting at once may all find the row missing: the insert adds it only where none is,
// and no other program's insert can come between its test and its write.
void insertMissingLoginScreenSetting() {
    data::InTransaction([] {
        if (data::dbConn().dialect() == db::Dialect::PostgreSQL) {
            // Readers go on; a second inserter waits for this transaction's end.
            data::ExecuteSQL(QStringLiteral("LOCK TABLE ConfigInfo IN SHARE ROW EXCLUSIVE MODE"));
        }
        data::ExecuteSQL(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, LongValue) SELECT ?, ? "
                                        "WHERE NOT EXISTS (SELECT 1 FROM ConfigInfo WHERE ConfigKey = ?)"),
                         {schema::config_key::kLoginScreenEnabled, 1, schema::config_key::kLoginScreenEnabled});
    });
}

}  // namespace

bool IsLoginScreenEnabled() {
    db::Recordset rs = readLoginScreenSetting();
    if (rs.isEmpty()) {
        insertMissingLoginScreenSetting();
        // The row now there decides, whichever program inserted it.
        rs = readLoginScreenSetting();
        if (rs.isEmpty()) return true;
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
