/*
 * Splits a script into statements and runs them in order. SplitSqlScript walks the text once,
 * remembering an open quote, replacing each "--" comment with a newline and cutting at semicolons
 * outside quotes; RunSqlScript sends each piece to executeRaw and rethrows a failure with the
 * statement's first 200 characters.
 */
#include "platform/db/SqlScript.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace vantrel::db {

QStringList SplitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar ch = script.at(i);
        if (!quote.isNull()) {
            current += ch;
            // A doubled quote, as in 'it''s', closes and at once reopens, so it stays inside the
            // string.
            if (ch == quote) quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('-') && i + 1 < script.size() && script.at(i + 1) == QLatin1Char('-')) {
            while (i < script.size() && script.at(i) != QLatin1Char('\n')) ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) quote = ch;
        if (ch == QLatin1Char(';')) {
            const QString statement = current.trimmed();
            // Empty pieces, as from ";;" or a lone comment, are dropped.
            if (!statement.isEmpty()) statements << statement;
            current.clear();
            continue;
        }
        current += ch;
    }
    const QString rest = current.trimmed();
    if (!rest.isEmpty()) statements << rest;
    return statements;
}

void RunSqlScript(Connection& connection, const QString& script) {
    for (const QString& statement : SplitSqlScript(script)) {
        try {
            connection.executeRaw(statement);
        } catch (const DbError& e) {
            throw DbError(e.number(), QStringLiteral("%1\nin: %2").arg(e.description(), statement.left(200)));
        }
    }
}

}  // namespace vantrel::db
