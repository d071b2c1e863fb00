#include "shared/SchemaUpgrade.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlScript.h"
#include "platform/db/TextFold.h"
#include "shared/DatabaseRights.h"
#include "shared/DatabaseScripts.h"

namespace vantrel::shared {

namespace {

// Any number, the same in every program: it serialises upgrades of one PostgreSQL database.
constexpr qint64 kUpgradeLockKey = 7305412011;

bool postgres(const db::Connection& connection) { return connection.dialect() == db::Dialect::PostgreSQL; }

// A to Z lowered and nothing else, as both engines' user name columns compare.
QString asciiLower(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

// PostgreSQL's layout is read from its catalog, which shows every table whatever rights the role
// has on it; information_schema leaves out the tables the role may not use.
db::Statement columnQuery(const db::Connection& connection, const QString& table, const QString& column) {
    if (postgres(connection)) {
        return {QStringLiteral("SELECT 1 FROM pg_catalog.pg_attribute a "
                               "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                               "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE n.nspname = current_schema() AND c.relname = ? AND a.attname = ? "
                               "AND a.attnum > 0 AND NOT a.attisdropped"),
                {table.toLower(), column.toLower()}};
    }
    return {QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}};
}

bool hasColumn(const db::Connection& connection, db::Recordset rs, const QString& column) {
    if (postgres(connection)) return !rs.isEmpty();
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.value(0).toString().compare(column, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

db::Statement indexQuery(const db::Connection& connection) {
    return {postgres(connection) ? QStringLiteral("SELECT i.relname FROM pg_catalog.pg_index x "
                                                  "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                                                  "JOIN pg_catalog.pg_namespace n ON n.oid = i.relnamespace "
                                                  "WHERE n.nspname = current_schema()")
                                 : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"),
            {}};
}

QSet<QString> indexNames(db::Recordset rs) {
    QSet<QString> names;
    for (; !rs.eof(); rs.moveNext()) names.insert(rs.value(0).toString().toLower());
    return names;
}

struct IndexStatement {
    QString name;
    QString table;
    bool unique = false;
    QString sql;
};

// The indexes the delivered scripts make on the connection's engine.
QVector<IndexStatement> scriptedIndexes(const db::Connection& connection) {
    static const QRegularExpression create(QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+) ON (\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QVector<IndexStatement> indexes;
    for (const QString& statement : db::SplitSqlScript(SchemaScript(connection))) {
        const QRegularExpressionMatch m = create.match(statement);
        if (m.hasMatch()) indexes.append({m.captured(2), m.captured(3), !m.captured(1).isEmpty(), statement});
    }
    return indexes;
}

// The values that more than one row holds, as the index would compare them, at most kShown of them.
QStringList duplicates(db::Connection& connection, const IndexStatement& index) {
    static const QRegularExpression parts(QStringLiteral("\\(([^)]*)\\)\\s*(WHERE\\s+(.*))?$"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = parts.match(index.sql.trimmed());
    if (!m.hasMatch()) return {};
    const QString columns = m.captured(1);
    const QString where = m.captured(3).trimmed();
    constexpr int kShown = 20;
    QStringList values;
    for (db::Recordset rs = connection.query(QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %1 HAVING COUNT(*) > 1 ORDER BY %1")
                                                 .arg(columns, index.table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
         !rs.eof(); rs.moveNext()) {
        if (values.size() == kShown) {
            values << QStringLiteral("...");
            break;
        }
        QStringList cells;
        for (int f = 0; f < rs.fieldCount(); ++f) cells << QLatin1Char('"') + rs.value(f).toString() + QLatin1Char('"');
        values << cells.join(QStringLiteral(" / "));
    }
    return values;
}

// What the administrator is told of a unique index the rows break: which values to resolve, and
// that the programs keep the rule for every row they write meanwhile.
QString unenforcedNote(db::Connection& connection, const IndexStatement& index) {
    const QString found = duplicates(connection, index).join(QStringLiteral(", "));
    if (index.name.compare(QLatin1String("UX_CedingContact_ActiveUsername"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("More than one active user has the user name %1. Give all but one of them another user name, "
                              "or delete them. Until then the database cannot keep one active user per user name itself, "
                              "but no user is saved with a user name that another active user has.")
            .arg(found);
    }
    if (index.name.compare(QLatin1String("UX_Plans_PlanName"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("More than one plan has the name %1. Rename or delete all but one of them. Until then the "
                              "database cannot keep one plan per name itself, but no plan is saved with a name that "
                              "another plan has.")
            .arg(found);
    }
    return QStringLiteral("%1 is not made: rows of %2 already break the rule it keeps (%3). The programs keep the rule "
                          "for every row they write.")
        .arg(index.name, index.table, found);
}

// Active user names that are one name as sign-in compares them (every cased letter folded) but two
// under the rule of an earlier release and of the unique index (A to Z alone): "jürgen.müller" and
// "JÜRGEN.MÜLLER". Each such group is named; the rows stay, and no save makes another pair.
QStringList foldedTwinNotesOf(db::Recordset rs) {
    QMap<QString, QStringList> byFolded;
    for (; !rs.eof(); rs.moveNext()) {
        const QString name = rs.value(0).toString();
        byFolded[db::FoldCase(name)] << name;
    }
    QStringList notes;
    for (const QStringList& names : std::as_const(byFolded)) {
        QSet<QString> underIndex;
        for (const QString& name : names) underIndex.insert(asciiLower(name));
        if (underIndex.size() < 2) continue;
        QStringList quoted;
        for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
        notes << QStringLiteral("The active users %1 have user names that differ only in the case of a letter, which an "
                                "earlier release allowed; they sign in as one name. Each of them can still be saved as it "
                                "is, but no user is given one of these names anew. Give all but one of them another user "
                                "name, or delete them.")
                     .arg(quoted.join(QStringLiteral(", ")));
    }
    return notes;
}

struct Needs {
    bool orderColumn = false;
    bool passwordColumn = false;
    QVector<IndexStatement> indexes;
    bool any() const { return orderColumn || passwordColumn || !indexes.isEmpty(); }
    // The tables the upgrade alters or indexes.
    QStringList tables() const {
        QStringList names;
        if (orderColumn) names << QStringLiteral("ConfigInfo");
        if (passwordColumn) names << QStringLiteral("CedingContact");
        for (const IndexStatement& index : indexes) names << index.table;
        return names;
    }
};

Needs needsOf(const db::Connection& connection, const std::vector<db::Recordset>& layout) {
    Needs n;
    n.orderColumn = !hasColumn(connection, layout[0], QStringLiteral("ConfigInfoID"));
    n.passwordColumn = !hasColumn(connection, layout[1], QStringLiteral("PasswordHash"));
    const QSet<QString> present = indexNames(layout[2]);
    for (const IndexStatement& index : scriptedIndexes(connection)) {
        if (!present.contains(index.name.toLower())) n.indexes.append(index);
    }
    return n;
}

// The layout's reads need no answer of each other: they travel together.
Needs needs(db::Connection& connection) { return needsOf(connection, connection.queryAll(LayoutReads(connection))); }

void addOrderColumn(db::Connection& connection) {
    if (postgres(connection)) {
        // The new column numbers the rows as the table holds them, the order in which they are read.
        connection.executeRaw(QStringLiteral("ALTER TABLE ConfigInfo ALTER COLUMN ConfigKey TYPE text"));
        connection.executeRaw(QStringLiteral(
            "ALTER TABLE ConfigInfo ADD COLUMN ConfigInfoID BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
        return;
    }
    // SQLite changes neither a collation nor a key in place: the table is rebuilt, rows in the
    // order they were added. Its indexes go with the old table and are made again below.
    connection.executeRaw(QStringLiteral("ALTER TABLE ConfigInfo RENAME TO ConfigInfo_before"));
    connection.executeRaw(QStringLiteral(
        "CREATE TABLE ConfigInfo (ConfigKey TEXT COLLATE BINARY NOT NULL, TextValue TEXT COLLATE NOCASE, "
        "LongValue INTEGER, ConfigInfoID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    connection.executeRaw(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) "
                                         "SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo_before ORDER BY rowid"));
    connection.executeRaw(QStringLiteral("DROP TABLE ConfigInfo_before"));
}

}  // namespace

std::vector<db::Statement> LayoutReads(const db::Connection& connection) {
    return {
        columnQuery(connection, QStringLiteral("ConfigInfo"), QStringLiteral("ConfigInfoID")),
        columnQuery(connection, QStringLiteral("CedingContact"), QStringLiteral("PasswordHash")),
        indexQuery(connection),
    };
}

const QString kActiveUserNamesRead =
    QStringLiteral("SELECT Username FROM CedingContact WHERE Active = 1 AND Username IS NOT NULL ORDER BY CedingContactID");

QStringList FoldedTwinNotes(db::Connection& connection) { return foldedTwinNotesOf(connection.query(kActiveUserNamesRead)); }

QStringList FoldedTwinNotes(const db::Recordset& names) { return foldedTwinNotesOf(names); }

void RequireIcuCollation(db::Connection& connection) {
    if (!postgres(connection)) return;
    if (!connection.query(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = 'und-x-icu'")).isEmpty()) return;
    throw MissingCollation(Error::kGenericFailure,
                           QStringLiteral("The PostgreSQL server has no ICU collations (\"und-x-icu\"), by which the searches "
                                          "compare every letter in any case. Use a server built with ICU, as Debian's is."));
}

SchemaUpgradeResult UpgradeSchema(db::Connection& connection) { return UpgradeSchema(connection, connection.queryAll(LayoutReads(connection))); }

SchemaUpgradeResult UpgradeSchema(db::Connection& connection, const std::vector<db::Recordset>& layout) {
    SchemaUpgradeResult result;
    // Looked at first without a lock: a database that is up to date costs a few reads.
    const Needs first = needsOf(connection, layout);
    if (!first.any()) return result;
    // A server that lacks what the new indexes use, or a role that may not make the change, is told
    // before any statement that would fail.
    RequireIcuCollation(connection);
    RequireUpgradeRights(connection, first.tables(), first.orderColumn || !first.indexes.isEmpty());

    db::Transaction transaction(connection);
    // Another program may be upgrading it this moment: wait for it, then look again.
    if (postgres(connection)) {
        connection.query(QStringLiteral("SELECT CAST(pg_advisory_xact_lock(?) AS text)"), {kUpgradeLockKey});
    }
    const Needs n = needs(connection);
    if (n.orderColumn) addOrderColumn(connection);
    if (n.passwordColumn) connection.executeRaw(QStringLiteral("ALTER TABLE CedingContact ADD COLUMN PasswordHash TEXT"));
    const QSet<QString> present = indexNames(connection.query(indexQuery(connection).sql));
    for (const IndexStatement& index : scriptedIndexes(connection)) {
        if (present.contains(index.name.toLower())) continue;
        if (!index.unique) {
            connection.executeRaw(index.sql);
            result.changed = true;
            continue;
        }
        // Rows that break the rule already stay as they are; the rule is left to the writing code.
        try {
            db::Transaction attempt(connection);
            connection.executeRaw(index.sql);
            attempt.commit();
            result.changed = true;
        } catch (const Error& e) {
            if (!db::IsUniqueViolation(e)) throw;
            result.notEnforced << unenforcedNote(connection, index);
        }
    }
    result.changed = result.changed || n.orderColumn || n.passwordColumn;
    result.notEnforced << FoldedTwinNotes(connection);
    transaction.commit();
    return result;
}

}  // namespace vantrel::shared
