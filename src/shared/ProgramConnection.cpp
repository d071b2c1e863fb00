#include "shared/ProgramConnection.h"

#include <QStringList>

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompts.h"
#include "shared/ConfigAccess.h"
#include "shared/ConfigFile.h"
#include "shared/DatabaseRights.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"

namespace vantrel::shared {

namespace {

struct OpenFailure {
    QString error;    // why the last opening failed
    QString refusal;  // the same when the user must be told why
    QStringList upgradeNotes;
    bool upgraded = false;
    // The string reached the database and another string would not help: told, without the prompt.
    bool ends = false;
};

OpenFailure& lastFailure() {
    static OpenFailure failure;
    return failure;
}

}  // namespace

db::Connection& dbConn() {
    // Never destroyed: the driver registry it would unregister from may be gone at exit.
    static auto* connection = new db::Connection();
    return *connection;
}

bool EnsureConnectionOpen() {
    if (dbConn().state() != 0) return true;
    // Read anew at every opening, so a string changed meanwhile takes effect now.
    return OpenConnection(GetConnectionString());
}

bool OpenConnection(const QString& connectionString) {
    dbConn().close();
    OpenFailure& failure = lastFailure();
    try {
        const SchemaUpgradeResult upgrade = OpenProgramDatabase(dbConn(), connectionString);
        failure = {};
        failure.upgradeNotes = upgrade.notEnforced;
        failure.upgraded = upgrade.changed;
        return true;
    } catch (const db::ForeignDatabase& e) {
        failure = {e.description(), e.description(), {}};
        return false;
    } catch (const db::OpenFailureToTell& e) {
        failure = {e.description(), e.description(), {}};
        failure.ends = dynamic_cast<const UpgradeNeedsOwner*>(&e) || dynamic_cast<const MissingCollation*>(&e);
        return false;
    } catch (const Error& e) {
        failure = {e.description(), QString(), {}};
        return false;
    }
}

SchemaUpgradeResult OpenProgramDatabase(db::Connection& connection, const QString& connectionString) {
    // The layout's and the rights' reads go with the opening's own.
    bool rightsRead = false;
    std::vector<db::Recordset> layout =
        connection.open(connectionString, ProgramFolder(), schema::AllTables(), [&rightsRead](const db::Connection& opened) {
            std::vector<db::Statement> statements = LayoutReads(opened);
            rightsRead = opened.dialect() == db::Dialect::PostgreSQL;
            if (rightsRead) statements.push_back(TableRightsRead());
            return statements;
        });
    try {
        db::Recordset rights;
        if (rightsRead) {
            rights = std::move(layout.back());
            layout.pop_back();
        }
        const SchemaUpgradeResult upgrade = UpgradeSchema(connection, layout);
        for (const QString& note : upgrade.notEnforced) qWarning("%s", qUtf8Printable(note));
        // Read again after a change of the layout: it is what the programs meet from now on.
        if (upgrade.changed || !rightsRead) {
            RequireTableRights(connection);
        } else {
            RequireTableRights(connection, rights);
        }
        return upgrade;
    } catch (...) {
        connection.close();
        throw;
    }
}

QStringList ConnectionStringExamples() {
    return {
        QStringLiteral("SQLite"),
        QStringLiteral("Provider=SQLite; Data Source=(database file path);"),
        QString(),
        QStringLiteral("PostgreSQL"),
        QStringLiteral("Provider=PostgreSQL; Server=(server); Port=(port); Database=(database); User ID=(username); "
                       "Password=(password);"),
    };
}

QString ConnectionPromptText() {
    const QStringList lines = QStringList{QStringLiteral("Unable to connect to the database."), QString(),
                                          QStringLiteral("Please enter a valid connect string of the format: "), QString()} +
                              ConnectionStringExamples();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString AskConnectionString(const QString& current, const QString& title) {
    // A config.xml this user may not read holds the string all the same: another typed now could not
    // be kept, so the reason is told and the start ends.
    if (const QString unreadable = ConfigFileUnreadable(ProgramFolder()); !unreadable.isEmpty()) {
        prompt::MsgBox(unreadable, title, prompt::Icon::Critical);
        return QString();
    }
    // A database that opens but is not ours, a string that cannot be used or a server's refusal is
    // named, so the user knows what to change.
    if (!ConnectionRefusal().isEmpty()) prompt::MsgBox(ConnectionRefusal(), title, prompt::Icon::Critical);
    if (lastFailure().ends) return QString();
    // The string is offered again, but a password in it is not shown.
    const QString answer = prompt::InputBox(ConnectionPromptText(), title, db::ConnectionString::hidePassword(current));
    const QString restored = db::ConnectionString::restorePassword(answer, current);
    return restored.trimmed().isEmpty() ? QString() : restored;
}

QString ConnectionOpenError() { return lastFailure().error; }

QString ConnectionRefusal() { return lastFailure().refusal; }

QStringList ConnectionUpgradeNotes() { return lastFailure().upgradeNotes; }

bool ConnectionUpgraded() { return lastFailure().upgraded; }

db::Recordset OpenRecordset(const QString& sql, const QVariantList& params) {
    EnsureConnectionOpen();
    return dbConn().query(sql, params);
}

std::vector<db::Recordset> OpenRecordsets(const std::vector<db::Statement>& statements) {
    EnsureConnectionOpen();
    return dbConn().queryAll(statements);
}

void ExecuteSQL(const QString& sql, const QVariantList& params) {
    EnsureConnectionOpen();
    dbConn().execute(sql, params);
}

void ExecuteSQLLater(const QString& sql, const QVariantList& params) {
    EnsureConnectionOpen();
    dbConn().executeLater(sql, params);
}

qint64 InsertAndGetKey(const QString& sql, const QVariantList& params, const QString& keyColumn) {
    EnsureConnectionOpen();
    return dbConn().insertReturningKey(sql, params, keyColumn);
}

}  // namespace vantrel::shared
