#pragma once

#include <QStringList>

#include "platform/db/Connection.h"
#include "shared/Schema.h"

namespace vantrel::test {

// Turns a delivered database into one of the earlier layout, rows kept: the settings table without
// its order column and with keys that ignore case, the contacts without their password column, and
// none of the indexes this system added.
inline void MakeEarlierLayout(db::Connection& c) {
    const bool postgres = c.dialect() == db::Dialect::PostgreSQL;
    c.executeRaw(postgres ? QStringLiteral("CREATE TABLE ConfigInfo_earlier (ConfigKey citext NOT NULL, TextValue citext, LongValue INTEGER)")
                          : QStringLiteral("CREATE TABLE ConfigInfo_earlier (ConfigKey TEXT COLLATE NOCASE NOT NULL, "
                                           "TextValue TEXT COLLATE NOCASE, LongValue INTEGER)"));
    c.executeRaw(QStringLiteral("INSERT INTO ConfigInfo_earlier (ConfigKey, TextValue, LongValue) "
                                "SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID"));
    c.executeRaw(QStringLiteral("DROP TABLE ConfigInfo"));
    c.executeRaw(QStringLiteral("ALTER TABLE ConfigInfo_earlier RENAME TO ConfigInfo"));
    c.executeRaw(QStringLiteral("CREATE INDEX IX_ConfigInfo_ConfigKey ON ConfigInfo (ConfigKey)"));
    c.executeRaw(QStringLiteral("ALTER TABLE CedingContact DROP COLUMN PasswordHash"));
    c.executeRaw(QStringLiteral("DROP INDEX UX_CedingContact_ActiveUsername"));
    c.executeRaw(QStringLiteral("DROP INDEX UX_Plans_PlanName"));
    if (postgres) {
        c.executeRaw(QStringLiteral("DROP INDEX IX_Applicant_Surname_Folded"));
        c.executeRaw(QStringLiteral("DROP INDEX IX_CedingCase_ApplicationID_Folded"));
    }
}

// The settings rows as a plain read returns them, a row a line: the order an earlier program saw.
inline QStringList SettingsRows(db::Connection& c, const QString& orderBy = QString()) {
    QStringList rows;
    for (db::Recordset rs = c.query(QStringLiteral("SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo") + orderBy);
         !rs.eof(); rs.moveNext()) {
        rows << QStringLiteral("%1|%2|%3").arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString());
    }
    return rows;
}

// The number of rows of every table, "table=count" in a fixed order.
inline QStringList TableCounts(db::Connection& c) {
    QStringList counts;
    for (const QString& table : schema::AllTables()) {
        counts << table + QLatin1Char('=') +
                      c.query(QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toString();
    }
    return counts;
}

}  // namespace vantrel::test
