/*
 * Checks on PostgreSQL that the connected role holds what the programs need, and turns any
 * shortfall into an exception whose message says what is missing and how to get it.
 * TableRightsRead asks in one statement for every table-and-right pair the role lacks;
 * RequireTableRights runs it, or takes its rows read along with other reads, and groups the tables
 * by their missing rights into lines and a GRANT. RequireUpgradeRights reads the current schema's
 * tables with their owners and the role's CREATE right, and refuses when the role is not a member
 * of an owner or, where needed, may not create.
 */
#include "shared/DatabaseRights.h"

#include <QMap>
#include <QSet>

#include "platform/db/Connection.h"
#include "platform/db/ErrorNumbers.h"
#include "shared/Schema.h"

namespace vantrel::shared {

namespace {

const QString kBreak = QStringLiteral("\r\n");

// "SELECT, INSERT and DELETE"
QString spoken(const QStringList& rights) {
    // Fewer than two rights need no joining words: {"UPDATE"} gives "UPDATE" and an empty list
    // gives ""; {"SELECT", "INSERT", "DELETE"} gives "SELECT, INSERT and DELETE".
    if (rights.size() < 2) return rights.join(QString());
    return rights.mid(0, rights.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + rights.last();
}

}  // namespace

// The table names travel as one comma-separated parameter, split back in order; a name that
// to_regclass cannot resolve joins no row, so an absent table is not reported. Only rights not
// held give rows, ordered by the listed tables, then SELECT, INSERT, UPDATE, DELETE.
db::Statement TableRightsRead() {
    // Every table and right in one statement: it runs at every start. Tables resolve as the
    // programs' statements resolve them, along the search path.
    return {QStringLiteral("SELECT t.name, p.wanted, quote_ident(n.nspname), quote_ident(current_user) "
                       "FROM unnest(string_to_array(CAST(? AS text), ',')) WITH ORDINALITY AS t(name, place) "
                       "CROSS JOIN unnest(ARRAY['SELECT', 'INSERT', 'UPDATE', 'DELETE']) WITH ORDINALITY AS p(wanted, rank) "
                       "JOIN pg_catalog.pg_class c ON c.oid = to_regclass(t.name) "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE NOT has_table_privilege(c.oid, p.wanted) ORDER BY t.place, p.rank"),
            {schema::AllTables().join(QLatin1Char(','))}};
}

void RequireTableRights(db::Connection& connection) {
    if (connection.dialect() != db::Dialect::PostgreSQL) return;
    const db::Statement read = TableRightsRead();
    RequireTableRights(connection, connection.query(read.sql, read.params));
}

void RequireTableRights(const db::Connection& connection, const db::Recordset& rs) {
    if (connection.dialect() != db::Dialect::PostgreSQL || rs.isEmpty()) return;
    const QStringList tables = schema::AllTables();

    // Tables that lack the same rights share a line, in the order the tables are listed.
    QMap<QString, QStringList> missing;  // table -> its missing rights
    QStringList order;                   // the tables, as the GRANT names them too
    QStringList qualified;
    QSet<QString> schemas;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) {
        const QString table = rs.at(row, 0).toString();
        const QString schemaName = rs.at(row, 2).toString();
        // A table's first row records its place and its schema-qualified name; rows arrive grouped
        // by table in list order, so order follows the schema's list.
        if (!missing.contains(table)) {
            order << table;
            qualified << schemaName + QLatin1Char('.') + table;
        }
        missing[table] << rs.at(row, 1).toString();
        schemas.insert(schemaName);
    }
    // Each row carries current_user, so the first row is enough.
    const QString role = rs.at(0, 3).toString();
    QStringList groups;  // the rights, as spoken
    QMap<QString, QStringList> tablesOf;
    // Tables whose spoken rights read the same share a line, placed where the first of them comes:
    // A and B lacking INSERT and C lacking SELECT and INSERT give "INSERT on A, B" then "SELECT
    // and INSERT on C".
    for (const QString& table : order) {
        const QString rights = spoken(missing.value(table));
        if (!tablesOf.contains(rights)) groups << rights;
        tablesOf[rights] << table;
    }
    QStringList lines{QStringLiteral("The database role %1 lacks rights that the programs need on this system's tables:").arg(role)};
    for (const QString& rights : groups) {
        const QStringList& on = tablesOf.value(rights);
        lines << QStringLiteral("    %1 on %2").arg(rights, on.size() == tables.size() ? QStringLiteral("every table")
                                                                                     : on.join(QStringLiteral(", ")));
    }
    // ALL TABLES IN SCHEMA is offered only when every listed table lacks something and all of them
    // sit in one schema; otherwise the tables are named one by one.
    const QString grant = order.size() == tables.size() && schemas.size() == 1
                              ? QStringLiteral("ALL TABLES IN SCHEMA %1").arg(*schemas.cbegin())
                              : qualified.join(QStringLiteral(", "));
    lines << QString() << QStringLiteral("The database's administrator can give them with:")
          << QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO %2;").arg(grant, role);
    throw MissingRights(db::kCannotOpen, lines.join(kBreak));
}

void RequireUpgradeRights(db::Connection& connection, const QStringList& tables, bool createsInSchema) {
    if (connection.dialect() != db::Dialect::PostgreSQL || tables.isEmpty()) return;
    QSet<QString> wanted;
    // Names are compared lower-cased on both sides, so the list's spelling need not match the
    // letter case of relname.
    for (const QString& table : tables) wanted.insert(table.toLower());
    const db::Recordset rs = connection.query(
        QStringLiteral("SELECT c.relname, quote_ident(pg_get_userbyid(c.relowner)), pg_has_role(c.relowner, 'MEMBER'), "
                       "quote_ident(current_user), has_schema_privilege(n.oid, 'CREATE'), quote_ident(n.nspname) "
                       "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.relname"));
    QStringList owners;
    QString role;
    QString schemaName;
    bool mayCreate = true;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) {
        if (!wanted.contains(rs.at(row, 0).toString().toLower())) continue;
        role = rs.at(row, 3).toString();
        schemaName = rs.at(row, 5).toString();
        // All rows share the current schema, so the last wanted row's CREATE right stands for it;
        // with no wanted table found it stays true and nothing is thrown.
        mayCreate = rs.at(row, 4).toBool();
        const QString owner = rs.at(row, 1).toString();
        // pg_has_role with MEMBER is true for the owner itself and for its members; each other
        // owner is named once.
        if (!rs.at(row, 2).toBool() && !owners.contains(owner)) owners << owner;
    }
    const QString opening =
        QStringLiteral("The database's layout is an earlier one and must be brought up to date before the programs can use it");
    if (!owners.isEmpty()) {
        const QString owner = owners.join(QStringLiteral(" and "));
        throw UpgradeNeedsOwner(
            db::kCannotOpen,
            QStringLiteral("%1, which only the role that owns its tables, %2, can do; the programs connect as %3. Start "
                           "one of the programs once with a connection string whose User ID is %2, or run VantrelDbSetup "
                           "--connection \"...\" --if-missing with it, then start the programs again. Nothing was changed.")
                .arg(opening, owner, role));
    }
    // Reached only when ownership passed, so the CREATE message speaks of a role that owns the
    // tables.
    if (createsInSchema && !mayCreate) {
        // Its new indexes and numbering column are made in the tables' schema.
        throw UpgradeNeedsOwner(db::kCannotOpen,
                                QStringLiteral("%1, which needs CREATE on the schema %2 as well as ownership of the "
                                               "tables; the role %3 owns them but may not create in the schema. The database's "
                                               "administrator can give it with:\r\nGRANT CREATE ON SCHEMA %2 TO %3;\r\n"
                                               "Nothing was changed.")
                                    .arg(opening, schemaName, role));
    }
}

}  // namespace vantrel::shared
