// The rights of the roles a PostgreSQL database is used through: the programs' role opens with its
// four rights and is told which are missing, an earlier layout waits for the tables' owner, and the
// set-up tool leaves a set-up database alone. Roles and databases of the test's own, on the run's
// server; PostgreSQL only.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUuid>
#include <QtTest>
#include <unistd.h>

#include "console/startup/Main.h"
#include "platform/db/ConnectionString.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/DatabaseRights.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"
#include "platform/db/RunTransaction.h"
#include "support/EarlierLayout.h"
#include "support/ProgramDatabase.h"
#include "support/ProgramStart.h"

using namespace vantrel;
using prompt::ScriptedPrompter;

namespace {

// Appends the first 12 hex digits of a random UUID to the prefix, lower-cased. The names go into
// SQL unquoted and PostgreSQL folds unquoted identifiers to lower case, so lower case keeps the
// name made and the name dropped the same. For example, "vt_app_" becomes "vt_app_" followed by 12
// lower-case hex digits.
QString uniqueName(const char* prefix) {
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
}

// Parses the test's admin connection string; its server and port are reused for every connection
// string the test builds.
db::ConnectionString adminString() { return db::ConnectionString::parse(test::PostgresAdminConnectionString()); }

// Builds a connection string to the admin string's server and port for any database and role. Only
// the password goes through ConnectionString::quote; the database and role names are inserted as
// given.
QString stringFor(const QString& database, const QString& role, const QString& password) {
    const db::ConnectionString admin = adminString();
    return QStringLiteral("Provider=PostgreSQL; Server=%1; Port=%2; Database=%3; User ID=%4; Password=%5;")
        .arg(admin.value(QStringLiteral("server")), admin.value(QStringLiteral("port")), database, role,
             db::ConnectionString::quote(password));
}

// Uses the admin's own user and password but points at another database. Grants on tables and
// ALTER DEFAULT PRIVILEGES act only inside the database they run in, so they need this.
QString adminStringFor(const QString& database) {
    return stringFor(database, adminString().value(QStringLiteral("user id")), adminString().value(QStringLiteral("password")));
}

// Opens a fresh admin connection to the named database and runs the statements one by one in
// order. An error thrown by one statement leaves the statements after it unrun.
void runAsSuperuser(const QString& database, const QStringList& statements) {
    db::Connection c;
    c.open(adminStringFor(database), QString());
    for (const QString& sql : statements) c.executeRaw(sql);
}

// A login role as ServerObjects::role makes it; the password is the one used in the role's
// connection strings.
struct Role {
    QString name;
    QString password;
};

// Roles and databases made on the server for one test, dropped when it goes: the databases first,
// so that the roles hold rights nowhere.
class ServerObjects {
public:
    ServerObjects() = default;
    ServerObjects(const ServerObjects&) = delete;
    ServerObjects& operator=(const ServerObjects&) = delete;
    // Uses one admin connection for all the drops. DROP DATABASE cannot run inside the database it
    // drops, and WITH (FORCE) ends sessions still connected to it. IF EXISTS covers adopted names
    // whose CREATE never ran. Errors are only warned about, because an exception leaving a
    // destructor during stack unwinding would terminate the run.
    ~ServerObjects() {
        try {
            db::Connection server;
            server.open(test::PostgresAdminConnectionString(), QString());
            for (const QString& database : databases_) {
                server.executeRaw(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            }
            for (const QString& role : roles_) server.executeRaw(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        } catch (const Error& e) {
            qWarning("cleaning up: %s", qUtf8Printable(e.description()));
        }
    }

    // A login role with a password of its own.
    Role role(const char* prefix) {
        // Records the name before the role is created, so the destructor tries to drop it even if
        // the CREATE fails. The password is a whole 32-hex-digit UUID.
        const Role made{adopt(uniqueName(prefix), roles_), QUuid::createUuid().toString(QUuid::Id128)};
        db::Connection server;
        server.open(test::PostgresAdminConnectionString(), QString());
        server.executeRaw(server.query(QStringLiteral("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L', CAST(? AS text), "
                                                      "CAST(? AS text))"),
                                       {made.name, made.password})
                              .value(0)
                              .toString());
        return made;
    }
    // An empty database as the guide makes one.
    QString database(const char* prefix) {
        // CREATE DATABASE runs from the postgres database because the new database does not exist
        // yet. PostgreSQL allows an LC_CTYPE other than the template's only when copying
        // template0.
        const QString name = adopt(uniqueName(prefix), databases_);
        runAsSuperuser(QStringLiteral("postgres"),
                       {QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LC_CTYPE 'C'").arg(name)});
        return name;
    }
    // Names the statements of others make, dropped all the same.
    QString adoptRole(const QString& name) { return adopt(name, roles_); }
    // Like adoptRole: the statement that makes the database is not ServerObjects' own, but the
    // destructor still drops it.
    QString adoptDatabase(const QString& name) { return adopt(name, databases_); }

private:
    // For example, making role a and then role b leaves the list as [b, a], so b is dropped before
    // a.
    static QString adopt(const QString& name, QStringList& list) {
        list.prepend(name);  // dropped in the reverse order of making
        return name;
    }
    // Names of the databases to drop, newest first; the destructor drops all of them before any
    // role.
    QStringList databases_;
    // Names of the roles to drop, newest first.
    QStringList roles_;
};

// Takes the database name out of the test database's connection string, so that statements can run
// there as the superuser.
QString databaseOf(const test::TestDatabase& t) {
    return db::ConnectionString::parse(t.connectionString()).value(QStringLiteral("database"));
}

// This exact text goes into the GRANT statements the test runs and into the GRANT lines it expects
// in messages, so its spacing must match what the opening prints.
const QString kFourRights = QStringLiteral("SELECT, INSERT, UPDATE, DELETE");

// The layout as the catalog holds it: the columns of the tables an upgrade alters, and the indexes.
QStringList layout(db::Connection& c) {
    // Lists each column as "table.column type" from information_schema, then the name of every
    // index in public, each part sorted. Unquoted names arrive lower-cased, as in
    // "configinfo.configinfoid bigint". Comparing the lists taken before and after a refused
    // opening shows that nothing was altered.
    QStringList parts;
    for (db::Recordset rs = c.query(QStringLiteral(
             "SELECT table_name || '.' || column_name || ' ' || data_type FROM information_schema.columns "
             "WHERE table_schema = 'public' AND table_name IN ('configinfo', 'cedingcontact') ORDER BY 1"));
         !rs.eof(); rs.moveNext()) {
        parts << rs.value(0).toString();
    }
    for (db::Recordset rs = c.query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = 'public' ORDER BY 1"));
         !rs.eof(); rs.moveNext()) {
        parts << rs.value(0).toString();
    }
    return parts;
}

// What a program's start showed when the database refused it, and whether it ended.
struct Start {
    // The texts of the message prompts the script answered, in order.
    QStringList messages;
    // What test::StartProgram returned: whether the program ended.
    bool quit = false;
    // Set when the connection-string prompt was among the prompts the script saw.
    bool askedForString = false;
    // Prompts the script met without a scripted answer; each test expects none.
    QStringList unexpected;
};

// Scripts one OK for the message that shows the refusal. For programs other than reports it also
// types an empty string at the connection prompt; reports is expected never to ask, so it gets no
// typed answer.
Start startProgram(const QString& program) {
    ScriptedPrompter script;
    // The refusal, then the connection prompt, which the user leaves empty.
    script.answer(prompt::Answer::Ok);
    if (program != QLatin1String("reports")) script.type(QString());
    prompt::ScopedPrompter scope(script);
    Start start;
    start.quit = test::StartProgram(program);
    // Closes the global connection the start may have opened, so that it does not carry over into
    // the next test.
    shared::dbConn().close();
    start.messages = script.messages();
    for (const prompt::Prompt& seen : script.seen()) {
        if (seen.text == shared::ConnectionPromptText()) start.askedForString = true;
    }
    start.unexpected = script.unexpected();
    return start;
}

// Prefix that marks an error other than the expected refusal, so that a test can tell the two
// apart and print either one.
const QString kOtherError = QStringLiteral("(another error) ");

// Why the program's opening refused the database, as the kind of refusal it must be; "" when it
// opened, and any other error's text after kOtherError.
template <typename Refusal>
QString refusalOf(db::Connection& c, const QString& connectionString) {
    // The Refusal handler has to come before the Error handler: were Refusal derived from Error,
    // the other order would catch every refusal as another error.
    try {
        shared::OpenProgramDatabase(c, connectionString);
        return QString();
    } catch (const Refusal& e) {
        return e.description();
    } catch (const Error& e) {
        return kOtherError + e.description();
    }
}

// Sample set-up options, with the administrator set to the operating system's logon user.
dbsetup::Options logonAdministrator() {
    dbsetup::Options o = test::TestDatabase::sampleOptions();
    o.adminUser = os::LogonUserName();
    return o;
}

// exitCode stays -1 when the tool timed out or crashed; out and err then stay empty or hold what
// it wrote.
struct SetupRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built set-up tool at the path the build passes in as VANTREL_DB_SETUP.
SetupRun runSetup(const QStringList& arguments) {
    QProcess setup;
    setup.start(QStringLiteral(VANTREL_DB_SETUP), arguments);
    SetupRun run;
    // Waits at most 120000 ms, that is two minutes. On timeout it returns -1 with no output;
    // QProcess's destructor then kills the process.
    if (!setup.waitForFinished(120000)) return run;
    // A crash is reported as -1, so that it can never read as success or as the tool's own failure
    // code.
    run.exitCode = setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
    run.out = QString::fromUtf8(setup.readAllStandardOutput());
    run.err = QString::fromUtf8(setup.readAllStandardError());
    return run;
}

// Returns the sorted names of the tables in schema public. A set-up run that is meant to change
// nothing must leave this list the same.
QStringList tablesOf(const QString& database) {
    db::Connection c;
    c.open(adminStringFor(database), QString());
    QStringList names;
    for (db::Recordset rs = c.query(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1"));
         !rs.eof(); rs.moveNext()) {
        names << rs.value(0).toString();
    }
    return names;
}

// The code lines of the README's section for the database administrator, block by block.
QVector<QStringList> guideBlocks() {
    // The README is read from the source tree, so the test runs the guide's text exactly as
    // shipped.
    QFile file(QStringLiteral(VANTREL_SOURCE_DIR "/README.md"));
    // A README that cannot be read gives no blocks; the guide test then finds fewer than 8
    // statements and fails.
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QVector<QStringList> blocks;
    bool inSection = false;
    bool inBlock = false;
    for (const QString& line : lines) {
        // Every "## " heading sets inSection anew, so only the exact administrator heading turns
        // it on, and the next heading turns it off.
        if (line.startsWith(QLatin1String("## "))) inSection = line == QLatin1String("## For the database administrator");
        if (!inSection) continue;
        // Markdown indented code: four leading spaces, which are stripped. A new block starts only
        // after inBlock was cleared.
        if (line.startsWith(QLatin1String("    "))) {
            if (!inBlock) blocks.append(QStringList());
            blocks.last() << line.mid(4);
            inBlock = true;
        } else if (!line.trimmed().isEmpty()) {
            inBlock = false;
        }
    }
    return blocks;
}

}  // namespace

class TestDbRights : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and skips it when the run names no PostgreSQL admin
    // connection.
    void init() {
        if (test::PostgresAdminConnectionString().isEmpty()) QSKIP("VANTREL_TEST_PG names no PostgreSQL server");
    }

    // The guide's statements and command, as written, with the names and passwords of this test: the
    // owner sets the database up, and the programs' role opens it as a program does and works in it.
    void guideSetUpOpensAndWorks() {
        const QVector<QStringList> blocks = guideBlocks();
        ServerObjects made;
        // These three names are adopted before the guide's statements create them, so the
        // destructor drops them even if a later step fails.
        const QString database = made.adoptDatabase(uniqueName("vt_guide_"));
        const QString owner = made.adoptRole(uniqueName("vt_owner_"));
        const QString app = made.adoptRole(uniqueName("vt_app_"));
        const QString password = QUuid::createUuid().toString(QUuid::Id128);
        const db::ConnectionString admin = adminString();
        // Fills in the guide's placeholders. The role names go first. The word-bounded pattern
        // then replaces only a standalone vantrel, not part of a longer word such as vantrel_app.
        // Last come the password and the admin string's server and port.
        const auto ours = [&](QString text) {
            text.replace(QStringLiteral("vantrel_owner"), owner).replace(QStringLiteral("vantrel_app"), app);
            text.replace(QRegularExpression(QStringLiteral("\\bvantrel\\b")), database);
            return text.replace(QStringLiteral("(password)"), password)
                .replace(QStringLiteral("(server)"), admin.value(QStringLiteral("server")))
                .replace(QStringLiteral("(port)"), admin.value(QStringLiteral("port")));
        };
        QStringList statements;
        QString command;
        QString config;
        bool openedAfterSetUp = false;
        QString pooler;
        // Sorts each block: a block starting with an XML declaration is config.xml, and one
        // starting with [databases] is the pooler's ini. In any other block, each line is either
        // the set-up command or one SQL statement.
        for (const QStringList& block : blocks) {
            if (block.first().startsWith(QLatin1String("<?xml"))) {
                config = ours(block.join(u'\n')) + u'\n';
                continue;
            }
            if (block.first() == QLatin1String("[databases]")) {
                pooler = ours(block.join(u'\n')) + u'\n';
                continue;
            }
            for (const QString& line : block) {
                const QString text = ours(line);
                if (text.startsWith(QLatin1String("build/bin/VantrelDbSetup "))) {
                    command = text;
                    // splitCommand honours the quotes around the connection string. The program
                    // path is dropped because runSetup starts the built tool by its own path.
                    QStringList arguments = QProcess::splitCommand(text);
                    arguments.removeFirst();
                    const SetupRun run = runSetup(arguments);
                    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
                    // The default privileges gave the programs' role its rights on the new tables.
                    db::Connection c;
                    // Opening as the programs' role right after the set-up shows that the default
                    // privileges reached tables the owner just created; this throws if they did
                    // not.
                    shared::OpenProgramDatabase(c, stringFor(database, app, password));
                    openedAfterSetUp = true;
                    continue;
                }
                // Each remaining line must be one whole statement ending in ';'. A statement split
                // over lines would fail here rather than run in pieces.
                QVERIFY2(text.endsWith(u';'), qPrintable(text));
                statements << text;
                // Roles, databases and ON DATABASE grants are cluster-wide, or come before the
                // database exists, so they run from postgres. Everything else runs inside the new
                // database.
                const bool onServer = text.startsWith(QLatin1String("CREATE ROLE ")) ||
                                      text.startsWith(QLatin1String("CREATE DATABASE ")) ||
                                      text.contains(QLatin1String(" ON DATABASE "));
                runAsSuperuser(onServer ? QStringLiteral("postgres") : database, {text});
            }
        }
        // The guide gives what the administrator needs; this reads it all.
        QVERIFY2(statements.size() >= 8, qPrintable(statements.join(u'\n')));
        QVERIFY(statements.contains(QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA public GRANT %2 ON TABLES TO %3;")
                                        .arg(owner, kFourRights, app)));
        QVERIFY2(command.contains(QStringLiteral("User ID=%1;").arg(owner)), qPrintable(command));
        QVERIFY(openedAfterSetUp);
        QVERIFY(config.contains(QStringLiteral("User ID=%1;").arg(app)));

        // The programs' role owns nothing and may create nothing.
        {
            db::Connection asApp;
            asApp.open(stringFor(database, app, password), QString());
            // Three checks as the programs' role: whether it may create in the database, whether
            // it may create in schema public, and how many relations it owns.
            const db::Recordset rs = asApp.query(QStringLiteral(
                "SELECT has_database_privilege(current_database(), 'CREATE'), has_schema_privilege('public', 'CREATE'), "
                "(SELECT count(*) FROM pg_class WHERE relowner = (SELECT oid FROM pg_roles WHERE rolname = current_user))"));
            QCOMPARE(rs.value(0).toBool(), false);
            QCOMPARE(rs.value(1).toBool(), false);
            QCOMPARE(rs.value(2).toInt(), 0);
        }

        // The main program started in a folder whose config.xml is the guide's.
        QTemporaryDir folder;
        {
            QFile file(QDir(folder.path()).filePath(shared::kConfigFileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(config.toUtf8());
        }
        // Kept so the folder can be restored once the program has run from the temporary folder.
        const QString previousFolder = shared::ProgramFolder();
        shared::SetProgramFolder(folder.path());
        // Done as the superuser before the start, so the start reads a setting of 0.
        runAsSuperuser(database, {QStringLiteral("UPDATE ConfigInfo SET LongValue = 0 WHERE ConfigKey = 'LoginScreenEnabled'")});
        ScriptedPrompter script;
        {
            prompt::ScopedPrompter scope(script);
            startup::Main menu;
            menu.Form_Load();
            QVERIFY(!menu.quitRequested());
        }
        QCOMPARE(script.messages(), QStringList());
        QCOMPARE(script.unexpected(), QStringList());
        // The connection the start opened from the guide's config.xml is the programs' role's.
        QCOMPARE(shared::dbConn().query(QStringLiteral("SELECT current_user")).value(0).toString(), app);
        // Rows written, changed and removed, keys generated, as the programs do.
        const qint64 caseId = shared::InsertAndGetKey(
            QStringLiteral("INSERT INTO CedingCase (ApplicationID, StatusCode) VALUES (?, ?)"),
            {QStringLiteral("GUIDE-1"), schema::case_status::kIncomplete}, QStringLiteral("CaseID"));
        shared::ExecuteSQL(QStringLiteral("INSERT INTO XMLSendQueue (ID, ContactID, SendStatus) VALUES (?, 1, ?)"),
                           {caseId, schema::send_status::kPending});
        shared::ExecuteSQL(QStringLiteral("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?"),
                           {schema::case_status::kOpen, caseId});
        QCOMPARE(shared::OpenRecordset(QStringLiteral("SELECT StatusCode FROM CedingCase WHERE CaseID = ?"), {caseId})
                     .value(0)
                     .toString(),
                 schema::case_status::kOpen);
        shared::ExecuteSQL(QStringLiteral("DELETE FROM XMLSendQueue WHERE ID = ?"), {caseId});
        shared::ExecuteSQL(QStringLiteral("DELETE FROM CedingCase WHERE CaseID = ?"), {caseId});
        QCOMPARE(shared::OpenRecordset(QStringLiteral("SELECT count(*) FROM CedingCase WHERE CaseID = ?"), {caseId})
                     .value(0)
                     .toInt(),
                 0);
        shared::dbConn().close();
        // Restores the earlier folder, except that when it was the application's own directory an
        // empty string is given back instead.
        shared::SetProgramFolder(previousFolder == QCoreApplication::applicationDirPath() ? QString() : previousFolder);

        // The guide's pooler, on this machine's loopback, with the programs' role in its users' file:
        // a program opens through it and writes in a transaction.
        QVERIFY2(pooler.contains(QLatin1String("pool_mode = transaction")), qPrintable(pooler));
        QTemporaryDir poolerDir;
        // Sets the folder to mode 0755, so that pgbouncer can still read it when it runs as the
        // postgres user under root.
        QVERIFY(QFile::setPermissions(poolerDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                            QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
        const QString users = QDir(poolerDir.path()).filePath(QStringLiteral("userlist.txt"));
        const QString pidFile = QDir(poolerDir.path()).filePath(QStringLiteral("pgbouncer.pid"));
        // A random port from 20000 to 39999, to avoid clashing with the guide's default port of
        // 6432 and with other runs.
        const QString listenPort = QString::number(20000 + QRandomGenerator::global()->bounded(20000));
        // Replaces the guide's own values with loopback, the random port, the test server's port
        // and this folder's users file. A value the guide does not spell exactly this way is left
        // unreplaced.
        pooler.replace(QStringLiteral("listen_addr = 0.0.0.0"), QStringLiteral("listen_addr = 127.0.0.1"))
            .replace(QStringLiteral("listen_port = 6432"), QStringLiteral("listen_port = ") + listenPort)
            .replace(QStringLiteral("port=5432"), QStringLiteral("port=") + admin.value(QStringLiteral("port")))
            .replace(QStringLiteral("/etc/pgbouncer/userlist.txt"), users);
        // An empty unix_socket_dir stops pgbouncer from opening a Unix socket; the log and the pid
        // file stay inside the temporary folder.
        pooler += QStringLiteral("unix_socket_dir =\nlogfile = %1/pgbouncer.log\npidfile = %2\n").arg(poolerDir.path(), pidFile);
        // Writes the ini file and a users file that holds the programs' role and its password,
        // each quoted, and sets each file to mode 0644.
        for (const auto& [name, text] : {std::pair{QStringLiteral("pgbouncer.ini"), pooler},
                                        std::pair{QStringLiteral("userlist.txt"), QStringLiteral("\"%1\" \"%2\"\n").arg(app, password)}}) {
            QFile file(QDir(poolerDir.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup));
        }
        // pgbouncer refuses to run as root.
        const bool root = geteuid() == 0;
        QStringList start{QStringLiteral("/usr/sbin/pgbouncer"), QStringLiteral("-d"), QDir(poolerDir.path()).filePath(QStringLiteral("pgbouncer.ini"))};
        // As root, pgbouncer is started through runuser as postgres. The "--" ends runuser's
        // options, so -d is passed on to pgbouncer.
        if (root) {
            start = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} + start;
            // Its log and process file are written as that user.
            QCOMPARE(QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres"), poolerDir.path()}), 0);
        }
        // With -d, pgbouncer detaches, so execute returns once it has started. Outside root,
        // takeFirst moves the pgbouncer path out of the list, leaving only its arguments.
        QVERIFY(QProcess::execute(root ? QStringLiteral("runuser") : start.takeFirst(), start) == 0);
        // Kills the pooler by the pid in its pid file when the test leaves, including when a
        // failed check returns early; without a pid file nothing is killed.
        auto stopPooler = qScopeGuard([&] {
            QFile pid(pidFile);
            if (pid.open(QIODevice::ReadOnly)) QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(pid.readAll()).trimmed()});
        });
        const QString pooled = QStringLiteral("Provider=PostgreSQL; Server=127.0.0.1; Port=%1; Database=%2; User ID=%3; Password=%4;")
                                   .arg(listenPort, database, app, db::ConnectionString::quote(password));
        db::Connection viaPooler;
        // pgbouncer writes its pid file once it runs; connecting before that could be refused, so
        // this waits up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile), 10000);
        // Turns a thrown Error into a test failure that shows its text, instead of letting the
        // exception leave the test function.
        try {
            shared::OpenProgramDatabase(viaPooler, pooled);
            // Inserts and updates in one transaction, which in transaction mode the pooler keeps
            // on a single server connection.
            db::RunTransaction(viaPooler, [&] {
                const qint64 key = viaPooler.insertReturningKey(QStringLiteral("INSERT INTO CedingCase (ApplicationID, StatusCode) VALUES (?, ?)"),
                                                                {QStringLiteral("GUIDE-2"), schema::case_status::kIncomplete},
                                                                QStringLiteral("CaseID"));
                viaPooler.execute(QStringLiteral("UPDATE CedingCase SET StatusCode = ? WHERE CaseID = ?"), {schema::case_status::kOpen, key});
            });
        } catch (const Error& e) {
            QFAIL(qPrintable(e.description()));
        }
        // Read back after the commit, so the value checked is the committed one.
        QCOMPARE(viaPooler.query(QStringLiteral("SELECT StatusCode FROM CedingCase WHERE ApplicationID = ?"), {QStringLiteral("GUIDE-2")})
                     .value(0)
                     .toString(),
                 schema::case_status::kOpen);
    }

    // A role that lacks rights is refused at the opening, told which and the GRANT that gives them;
    // that GRANT, run by the administrator, lets it open.
    void refusedWithoutARight_data() {
        QTest::addColumn<QStringList>("revoked");  // revoked after all four were given on every table
        QTest::addColumn<bool>("grantedFirst");
        QTest::addColumn<QStringList>("lines");     // the rights and tables named, %1 the role
        QTest::addColumn<QString>("grant");         // the GRANT statement given, %1 the role
        // The expected lines say "on" where the REVOKE says "ON". In the GRANT, .arg(kFourRights)
        // fills %1 and leaves %2 as the lowest marker, so the later grant.arg(role) fills it:
        // "GRANT SELECT, INSERT, UPDATE, DELETE ON public.ApplicantImpairments TO vt_app_…;".
        QTest::newRow("DELETE on ApplicantImpairments")
            << QStringList{QStringLiteral("DELETE ON ApplicantImpairments")} << true
            << QStringList{QStringLiteral("    DELETE on ApplicantImpairments")}
            << QStringLiteral("GRANT %1 ON public.ApplicantImpairments TO %2;").arg(kFourRights);
        QTest::newRow("INSERT on XMLSendQueue")
            << QStringList{QStringLiteral("INSERT ON XMLSendQueue")} << true
            << QStringList{QStringLiteral("    INSERT on XMLSendQueue")}
            << QStringLiteral("GRANT %1 ON public.XMLSendQueue TO %2;").arg(kFourRights);
        QTest::newRow("all on ConfigInfo")
            << QStringList{QStringLiteral("ALL ON ConfigInfo")} << true
            << QStringList{QStringLiteral("    SELECT, INSERT, UPDATE and DELETE on ConfigInfo")}
            << QStringLiteral("GRANT %1 ON public.ConfigInfo TO %2;").arg(kFourRights);
        // The expected lines and table order are not the order the rights were revoked in: rights
        // missing on several tables come as one line, and the GRANT names every table from the
        // lines once.
        QTest::newRow("grouped by the rights missing")
            << QStringList{QStringLiteral("UPDATE ON XMLResponseQueue, XMLSendQueue"), QStringLiteral("DELETE ON Placed"),
                           QStringLiteral("SELECT, DELETE ON StateRef")}
            << true
            << QStringList{QStringLiteral("    DELETE on Placed"), QStringLiteral("    UPDATE on XMLSendQueue, XMLResponseQueue"),
                           QStringLiteral("    SELECT and DELETE on StateRef")}
            << QStringLiteral("GRANT %1 ON public.Placed, public.XMLSendQueue, public.XMLResponseQueue, public.StateRef TO %2;")
                   .arg(kFourRights);
        // Nothing is granted or revoked, so the role lacks every right; the message names every
        // table and grants on all tables in the schema.
        QTest::newRow("none given") << QStringList() << false
                                    << QStringList{QStringLiteral("    SELECT, INSERT, UPDATE and DELETE on every table")}
                                    << QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2;").arg(kFourRights);
    }
    void refusedWithoutARight() {
        QFETCH(QStringList, revoked);
        QFETCH(bool, grantedFirst);
        QFETCH(QStringList, lines);
        QFETCH(QString, grant);
        ServerObjects made;
        const Role app = made.role("vt_app_");
        test::TestDatabase t(QStringLiteral("postgresql"));
        const QString database = databaseOf(t);
        QStringList statements;
        // Rows that revoke first give all four rights on every table, so only the revoked rights
        // are missing.
        if (grantedFirst) statements << QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(kFourRights, app.name);
        for (const QString& what : revoked) statements << QStringLiteral("REVOKE %1 FROM %2").arg(what, app.name);
        runAsSuperuser(database, statements);
        // Read through the test database's own connection, not the refused role's.
        const QStringList before = layout(t.connection());

        db::Connection c;
        const QString refusal = refusalOf<shared::MissingRights>(c, stringFor(database, app.name, app.password));
        QVERIFY2(!refusal.isEmpty(), "opened");
        QVERIFY2(!refusal.startsWith(kOtherError), qPrintable(refusal));
        // A refused opening must not leave the connection open.
        QVERIFY(!c.isOpen());
        // The expected message: a heading that names the role, the lines of missing rights, an
        // empty line, a sentence, and the GRANT, joined by CRLF.
        const QStringList expected =
            QStringList{QStringLiteral("The database role %1 lacks rights that the programs need on this system's tables:")
                            .arg(app.name)} +
            lines + QStringList{QString(), QStringLiteral("The database's administrator can give them with:"), grant.arg(app.name)};
        QCOMPARE(refusal.split(QStringLiteral("\r\n")), expected);
        // The refusal happened before anything changed in the layout.
        QCOMPARE(layout(t.connection()), before);

        // The statement it gives is the one that mends it.
        runAsSuperuser(database, {grant.arg(app.name)});
        // The same Connection object is reused after the refusal and opens this time.
        shared::OpenProgramDatabase(c, stringFor(database, app.name, app.password));
        QVERIFY(c.isOpen());
    }

    // A database of the earlier layout is brought up to date by the owner of its tables only, with
    // CREATE on their schema: another role, and an owner without it, are told so before any change is
    // tried, and open once the owner has opened it.
    void earlierLayoutWaitsForTheOwner_data() {
        // A row whose value is "owner" opens as the owner role itself.
        QTest::addColumn<QString>("rights");  // of the role that opens: "four", "none", "member" (of the owner role)
        QTest::addColumn<bool>("ownerMayCreate");  // the owner has CREATE on the schema public
        QTest::newRow("the four rights") << QStringLiteral("four") << true;
        QTest::newRow("no rights") << QStringLiteral("none") << true;
        QTest::newRow("member of the owner") << QStringLiteral("member") << true;
        QTest::newRow("the owner without CREATE on the schema") << QStringLiteral("owner") << false;
    }
    void earlierLayoutWaitsForTheOwner() {
        QFETCH(QString, rights);
        QFETCH(bool, ownerMayCreate);
        ServerObjects made;
        const Role owner = made.role("vt_owner_");
        // In the "owner" row the opening role is the owner, so that row checks that the owner
        // alone, without CREATE, is still told what it lacks.
        const Role app = rights == QLatin1String("owner") ? owner : made.role("vt_app_");
        test::TestDatabase t(QStringLiteral("postgresql"));
        const QString database = databaseOf(t);
        // MakeEarlierLayout runs on the test database's own connection, as the role that made the
        // database.
        test::MakeEarlierLayout(t.connection());
        QStringList statements;
        // Each of this system's tables is given to the owner role, so the upgrade needs that role.
        for (const QString& table : schema::AllTables()) statements << QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(table, owner.name);
        if (ownerMayCreate) statements << QStringLiteral("GRANT CREATE ON SCHEMA public TO %1").arg(owner.name);
        if (rights == QLatin1String("four")) {
            statements << QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(kFourRights, app.name);
        }
        // Membership lets the programs' role act with the owner role's rights, so it can alter the
        // tables the owner owns.
        if (rights == QLatin1String("member")) statements << QStringLiteral("GRANT %1 TO %2").arg(owner.name, app.name);
        runAsSuperuser(database, statements);
        const QStringList before = layout(t.connection());

        db::Connection c;
        // A member counts as the owner: its opening reports a change, and the new column and
        // unique index appear. The row ends here.
        if (rights == QLatin1String("member")) {
            QVERIFY(shared::OpenProgramDatabase(c, stringFor(database, app.name, app.password)).changed);
            QVERIFY(layout(t.connection()).contains(QStringLiteral("configinfo.configinfoid bigint")));
            QVERIFY(layout(t.connection()).contains(QStringLiteral("ux_plans_planname")));
            return;
        }
        // Any other opening role must be refused with UpgradeNeedsOwner before anything is
        // altered.
        const QString refusal = refusalOf<shared::UpgradeNeedsOwner>(c, stringFor(database, app.name, app.password));
        QVERIFY2(!refusal.isEmpty(), "opened");
        QVERIFY2(!refusal.startsWith(kOtherError), qPrintable(refusal));
        QVERIFY(!c.isOpen());
        QVERIFY2(refusal.startsWith(QStringLiteral("The database's layout is an earlier one and must be brought up to date")),
                 qPrintable(refusal));
        const QString grantCreate = QStringLiteral("GRANT CREATE ON SCHEMA public TO %1;").arg(owner.name);
        // With CREATE, the message names the owner and the set-up tool's command. Without it, the
        // message holds the GRANT CREATE statement on a line of its own.
        if (ownerMayCreate) {
            QVERIFY2(refusal.contains(QStringLiteral("only the role that owns its tables, %1, can do; the programs connect as %2.")
                                          .arg(owner.name, app.name)),
                     qPrintable(refusal));
            QVERIFY2(refusal.contains(QStringLiteral("VantrelDbSetup --connection \"...\" --if-missing")), qPrintable(refusal));
        } else {
            QVERIFY2(refusal.contains(QStringLiteral("\r\n%1\r\n").arg(grantCreate)), qPrintable(refusal));
        }
        // The server's own wording must not reach the user, which shows that the refusal came
        // before any ALTER was tried.
        for (const char* serverWords : {"must be owner", "permission denied", "ERROR"}) {
            QVERIFY2(!refusal.contains(QLatin1String(serverWords)), qPrintable(refusal));
        }
        QCOMPARE(layout(t.connection()), before);

        // The owner's opening brings it up to date; then the programs' role opens it, or is told of
        // the rights it lacks.
        if (!ownerMayCreate) runAsSuperuser(database, {grantCreate});
        // Closed after the upgrade, so the same object can open again as the programs' role.
        QVERIFY(shared::OpenProgramDatabase(c, stringFor(database, owner.name, owner.password)).changed);
        c.close();
        // The upgrade gives the role no rights, so a role with none is now refused for missing
        // rights. The other rows open with nothing left to change.
        if (rights == QLatin1String("none")) {
            QVERIFY_THROWS_EXCEPTION(shared::MissingRights,
                                     shared::OpenProgramDatabase(c, stringFor(database, app.name, app.password)));
        } else {
            QVERIFY(!shared::OpenProgramDatabase(c, stringFor(database, app.name, app.password)).changed);
            QVERIFY(c.isOpen());
        }
    }

    // Each program shows the refusal as it shows a database that is not this system's, and ends.
    void eachProgramShowsTheRefusal_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("earlierLayout");  // else the role lacks DELETE on ApplicantImpairments
        // Six rows: each of the three programs, once with a missing right and once with the
        // earlier layout.
        for (const char* program : {"console", "admin", "reports"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1/missing right").arg(QLatin1String(program))))
                << QString::fromLatin1(program) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1/earlier layout").arg(QLatin1String(program))))
                << QString::fromLatin1(program) << true;
        }
    }
    void eachProgramShowsTheRefusal() {
        QFETCH(QString, program);
        QFETCH(bool, earlierLayout);
        ServerObjects made;
        const Role app = made.role("vt_app_");
        // The database is made with the logon user as administrator, and the connection string
        // names the database.
        test::ProgramDatabase db(QStringLiteral("postgresql"), test::ProgramDatabase::Config::NamesTheDatabase,
                                 logonAdministrator());
        // LoginScreenEnabled is set to 0 before the start.
        test::ReplaceSetting(db.connection(), QStringLiteral("LoginScreenEnabled"), "LongValue", 0);
        const QString database = databaseOf(db);
        if (earlierLayout) test::MakeEarlierLayout(db.connection());
        QStringList statements{QStringLiteral("GRANT %1 ON ALL TABLES IN SCHEMA public TO %2").arg(kFourRights, app.name)};
        if (!earlierLayout) statements << QStringLiteral("REVOKE DELETE ON ApplicantImpairments FROM %1").arg(app.name);
        runAsSuperuser(database, statements);
        // Saved as the connection string the programs read at start-up, so each one opens as the
        // programs' role.
        shared::SaveConnectionString(stringFor(database, app.name, app.password));

        const Start start = startProgram(program);
        QCOMPARE(start.unexpected, QStringList());
        QVERIFY(start.quit);
        // One message only: the refusal. The start then ends with no further messages.
        QCOMPARE(start.messages.size(), 1);
        // With the earlier layout, the tables belong to the admin string's user, who made them, so
        // that user is expected to be named as the owner.
        const QString said = earlierLayout ? QStringLiteral("only the role that owns its tables, %1, can do; the programs connect as %2.")
                                                 .arg(adminString().value(QStringLiteral("user id")), app.name)
                                           : QStringLiteral("\r\n    DELETE on ApplicantImpairments\r\n");
        QVERIFY2(start.messages.first().contains(said), qPrintable(start.messages.first()));
        // The main and administration programs then ask for another connection string, unless the
        // string was right and only the role that owns the tables can bring them up to date.
        QCOMPARE(start.askedForString, program != QLatin1String("reports") && !earlierLayout);
    }

    // The set-up tool on a database that holds this system's tables, all or some, says so in words,
    // changes nothing and ends with a failure.
    void setUpTwiceSaysSo_data() {
        // Tables dropped after the first set-up, so the second run meets some of this system's
        // tables but not all of them.
        QTest::addColumn<QStringList>("dropped");  // tables dropped after the first set-up
        QTest::addColumn<bool>("ifMissing");
        QTest::newRow("set up") << QStringList() << false;
        QTest::newRow("some tables") << QStringList{QStringLiteral("Placed"), QStringLiteral("Response")} << false;
        QTest::newRow("some tables, if missing") << QStringList{QStringLiteral("Placed"), QStringLiteral("Response")} << true;
    }
    void setUpTwiceSaysSo() {
        QFETCH(QStringList, dropped);
        QFETCH(bool, ifMissing);
        ServerObjects made;
        // A fresh database that nothing has set up yet, so the first run must succeed.
        const QString database = made.database("vt_setup_");
        const QString connection = adminStringFor(database);
        const SetupRun first = runSetup({QStringLiteral("--connection"), connection});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QStringList statements;
        for (const QString& table : dropped) statements << QStringLiteral("DROP TABLE %1").arg(table);
        runAsSuperuser(database, statements);
        // Taken before the second run, so the comparison below shows that the run changed nothing.
        const QStringList tables = tablesOf(database);

        QStringList arguments{QStringLiteral("--connection"), connection};
        if (ifMissing) arguments << QStringLiteral("--if-missing");
        const SetupRun second = runSetup(arguments);
        // A positive exit code: the tool refused rather than crashed or timed out, which both give
        // -1.
        QVERIFY2(second.exitCode > 0, qPrintable(second.out + second.err));
        QCOMPARE(second.out, QString());
        // With 2 tables dropped from N, the message reads "holds N-2 of this system's N tables (",
        // followed by the names. --if-missing is expected to change none of this.
        const QString said =
            dropped.isEmpty()
                ? QStringLiteral("VantrelDbSetup: The database %1 is already set up: it holds this system's tables. Nothing was changed.")
                      .arg(database)
                : QStringLiteral("VantrelDbSetup: The database %1 holds %2 of this system's %3 tables (")
                      .arg(database)
                      .arg(schema::AllTables().size() - dropped.size())
                      .arg(schema::AllTables().size());
        QVERIFY2(second.err.startsWith(said), qPrintable(second.err));
        QVERIFY2(second.err.contains(QStringLiteral("Nothing was changed.")), qPrintable(second.err));
        // None of the server's wording may show, which shows that the tool did not try to create a
        // table.
        for (const char* sqlWords : {"CREATE", "already exists", "relation", "ERROR"}) {
            QVERIFY2(!second.err.contains(QLatin1String(sqlWords)), qPrintable(second.err));
        }
        // Exactly one newline, so the whole explanation is a single line on standard error.
        QCOMPARE(second.err.count(u'\n'), 1);
        QCOMPARE(tablesOf(database), tables);
    }
};

// QTEST_MAIN supplies main(): it creates the application object and runs the private slots, with
// init before each one.
QTEST_MAIN(TestDbRights)
#include "tst_db_rights.moc"
