#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "admin/clsVantrelUser.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ConfigFile.h"
#include "shared/ProgramConnection.h"
#include "shared/Schema.h"
#include "support/ProgramDatabase.h"
#include "support/ReadOnlyInstallation.h"

using namespace vantrel;
using admin::clsVantrelUser;
using prompt::ScriptedPrompter;
namespace mdl = admin::data;

namespace {

QStringList configRows(test::TestDatabase& db) {
    QStringList rows;
    for (db::Recordset rs = db.connection().query("SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID");
         !rs.eof(); rs.moveNext()) {
        rows << QStringLiteral("%1=%2/%3").arg(rs.value(0).toString(),
                                               rs.value(1).isNull() ? QStringLiteral("null") : rs.value(1).toString(),
                                               rs.value(2).isNull() ? QStringLiteral("null") : rs.value(2).toString());
    }
    return rows;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAdminData : public QObject {
    Q_OBJECT

private slots:
    // Keys are matched exactly, values stored as passed, rows kept in the order they were added.
    void configWriters_data() { test::AddEngineRows(); }
    void configWriters() {
        QFETCH(QString, engine);
        test::ProgramDatabase db(engine);
        QVERIFY(mdl::ConnectDatabase());
        db.connection().execute("DELETE FROM ConfigInfo");
        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);

        QVERIFY(mdl::InsertConfigText("Email", "it's smtp.example.test"));
        QVERIFY(mdl::InsertConfigText("email", "lower"));
        QVERIFY(mdl::InsertConfigLong("FontSize", " 12 "));
        QVERIFY(mdl::InsertConfigLong("SenderApp_Threads", "2.5"));
        QVERIFY(!mdl::InsertConfigLong("SenderApp_Interval", "twenty"));
        QVERIFY(!mdl::InsertConfigLong("SenderApp_Interval", ""));
        QVERIFY(mdl::UpdateConfigText("Email", "O'Brien's server"));
        QVERIFY(mdl::UpdateConfigLong("FontSize", "-3"));
        QVERIFY(!mdl::UpdateConfigLong("FontSize", "1e400"));
        QVERIFY(mdl::UpdateConfigText("NoSuchKey", "x"));  // matched no row, and says so not
        QCOMPARE(configRows(db), (QStringList{"Email=O'Brien's server/null", "email=lower/null", "FontSize=null/-3",
                                              "SenderApp_Threads=null/3"}));
        // A statement the database refuses answers false, silently.
        db.connection().execute("ALTER TABLE ConfigInfo RENAME TO ConfigInfoGone");
        QVERIFY(!mdl::UpdateConfigText("Email", "x"));
        QVERIFY(!mdl::InsertConfigLong("FontSize", "1"));
        QVERIFY(script.seen().isEmpty());
    }

    // The prompt offers the stored string with its password hidden; only a string that opened is stored.
    void connectDatabase() {
        test::ProgramDatabase db(QStringLiteral("sqlite"));
        const QString config = QDir(db.folder()).filePath("config.xml");
        const QString missing = QStringLiteral("Provider=SQLite; Data Source=Database/Gone.db; Password=Sup3r;");
        shared::SaveConnectionString(missing);
        ScriptedPrompter script;
        // SQLite takes no password: each string is refused by that key's name, then offered again.
        script.answer(prompt::Answer::Ok)
            .type("Provider=SQLite; Data Source=Database/AlsoGone.db; Password=********;")
            .answer(prompt::Answer::Ok)
            .type(db.connectionString());
        {
            prompt::ScopedPrompter scope(script);
            QVERIFY(mdl::ConnectDatabase());
        }
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.seen().size(), 4);
        for (const prompt::Prompt& p : script.seen()) QVERIFY2(!p.text.contains("Sup3r"), qPrintable(p.text));
        QVERIFY(script.seen().at(0).text.contains("\"Password\""));
        QCOMPARE(script.seen().at(1).title, mdl::kProgramTitle);
        QCOMPARE(script.seen().at(1).text, shared::ConnectionPromptText());
        QCOMPARE(script.seen().at(1).defaultText, QStringLiteral("Provider=SQLite; Data Source=Database/Gone.db; Password=********;"));
        // The kept stars stood for the stored password; the failed answer was never stored.
        QCOMPARE(mdl::CurrentConnectionString(), db.connectionString());
        QCOMPARE(shared::GetConnectionString(), db.connectionString());
        QCOMPARE(mdl::dbConn().state(), 1);

        // An empty answer ends, the stored string untouched.
        mdl::CloseDatabase();
        shared::SaveConnectionString(missing);
        const QByteArray before = readFile(config);
        ScriptedPrompter nothing;
        nothing.answer(prompt::Answer::Ok).type("   ");
        {
            prompt::ScopedPrompter scope(nothing);
            QVERIFY(!mdl::ConnectDatabase());
        }
        QVERIFY(nothing.unexpected().isEmpty());
        QCOMPARE(nothing.seen().size(), 2);
        QCOMPARE(readFile(config), before);
        QCOMPARE(mdl::dbConn().state(), 0);

        // Without config.xml the prompt starts empty, and a working answer serves this run only.
        QVERIFY(QFile::remove(config));
        ScriptedPrompter fresh;
        fresh.type(db.connectionString());
        {
            prompt::ScopedPrompter scope(fresh);
            QVERIFY(mdl::ConnectDatabase());
        }
        QCOMPARE(fresh.seen().size(), 1);
        QCOMPARE(fresh.seen().at(0).defaultText, QString());
        QVERIFY(!QFile::exists(config));
        QCOMPARE(mdl::dbConn().state(), 1);
    }

    // The string is written back only when it changed, so an installation the user may not write
    // opens without a word; a string that cannot be stored is told, naming the file, and a link
    // in the file's place is never written through.
    void connectionStringKeptAsInstalled() {
        test::ProgramDatabase db(QStringLiteral("sqlite"));
        {
            const test::ReadOnlyInstallation installed(db.connectionString());
            ScriptedPrompter script;
            prompt::ScopedPrompter scope(script);
            const bool opened = mdl::ConnectDatabase();
            QVERIFY2(opened, qPrintable(shared::GetConnectionString() + " / " + shared::ConnectionOpenError()));
            QVERIFY(script.seen().isEmpty());
            QVERIFY(installed.unchanged());
            mdl::CloseDatabase();
        }
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath("other.xml");
        const QString config = QDir(db.folder()).filePath("config.xml");
        shared::SaveConnectionString(QStringLiteral("Provider=SQLite; Data Source=Database/Gone.db;"));
        QVERIFY(QFile::rename(config, target));
        QVERIFY(QFile::link(target, config));
        const QByteArray before = readFile(target);
        ScriptedPrompter script;
        script.type(db.connectionString()).answer(prompt::Answer::Ok);
        bool opened = false;
        {
            prompt::ScopedPrompter scope(script);
            opened = mdl::ConnectDatabase();
        }
        QVERIFY2(opened, qPrintable(script.messages().join(" | ")));
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.pending(), 0);
        const QString told = script.seen().last().text;
        QVERIFY2(told.startsWith(mdl::kConnectionNotStored) && told.contains(config) && told.contains("symbolic link"),
                 qPrintable(told));
        QCOMPARE(readFile(target), before);
        QVERIFY(QFileInfo(config).isSymLink());
        QCOMPARE(mdl::dbConn().state(), 1);
        mdl::CloseDatabase();
    }

    void loginScreenSetting_data() { test::AddEngineRows(); }
    void loginScreenSetting() {
        QFETCH(QString, engine);
        test::ProgramDatabase db(engine);
        QVERIFY(mdl::ConnectDatabase());
        db.connection().execute("DELETE FROM ConfigInfo");
        // A key in other letter case is another setting.
        db.connection().execute("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES ('loginscreenenabled', 0)");
        QVERIFY(mdl::IsLoginScreenEnabled());
        QCOMPARE(configRows(db), (QStringList{"loginscreenenabled=null/0", "LoginScreenEnabled=null/1"}));
        db.connection().execute("UPDATE ConfigInfo SET LongValue = NULL WHERE ConfigKey = 'LoginScreenEnabled'");
        QVERIFY(!mdl::IsLoginScreenEnabled());
        db.connection().execute("UPDATE ConfigInfo SET LongValue = 0 WHERE ConfigKey = 'LoginScreenEnabled'");
        QVERIFY(!mdl::IsLoginScreenEnabled());
    }

    // Every key the system stores has exactly one rule, found only by its exact name.
    void configKeyRules() {
        namespace key = schema::config_key;
        QSet<QString> names;
        for (const key::Key& k : key::kKeys) names.insert(k.name);
        QCOMPARE(names.size(), key::kKeys.size());
        QCOMPARE(key::kKeys.size(), 19);
        QVERIFY(key::FindKey(QStringLiteral("sendingenabled")) == nullptr);
        const key::Key* interval = key::FindKey(key::kSenderAppInterval);
        QVERIFY(interval);
        QCOMPARE(key::ColumnName(interval->column), QStringLiteral("LongValue"));
        QCOMPARE(interval->missing, key::WhenMissing::CreatedWithValue);
        QCOMPARE(interval->created.toInt(), 20);
        QCOMPARE(interval->shown.toInt(), 20);
        QCOMPARE(key::FindKey(key::kSenderAppPath)->missing, key::WhenMissing::KeyOnly);
        QCOMPARE(key::FindKey(key::kResponseAppStopTime)->created.toInt(), 18);
        QCOMPARE(key::FindKey(key::kFaxDialOutNumber)->missing, key::WhenMissing::NeverCreated);
    }

    // The administration user: the first contact of the name by key, writes by key, and only an
    // administrator may change users.
    void administrationUser_data() { test::AddEngineRows(); }
    void administrationUser() {
        QFETCH(QString, engine);
        test::ProgramDatabase db(engine);
        QVERIFY(mdl::ConnectDatabase());
        auto& c = db.connection();
        const QString logon = os::LogonUserName();
        test::ReplaceSetting(c, "LoginScreenEnabled", "LongValue", 0);
        // Two active rows of one user name, as a database upgraded with them holds them.
        c.executeRaw("DROP INDEX UX_CedingContact_ActiveUsername");
        const auto add = [&](const QString& name, int level, int active) {
            return c.insertReturningKey("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active) "
                                        "VALUES ('Underwriter', 'T', 'T', ?, ?, ?)",
                                        {name, level, active}, "CedingContactID");
        };
        const qint64 first = add(logon, 1, 1);
        const qint64 second = add(logon, 3, 1);
        const qint64 inactive = add(logon, 4, 0);
        const qint64 other = add("other", 4, 1);
        const auto level = [&](qint64 id) {
            return db.rows.scalar("SELECT AccessLevel FROM CedingContact WHERE CedingContactID = ?", {id}).toInt();
        };

        ScriptedPrompter script;
        prompt::ScopedPrompter scope(script);
        for (int i = 0; i < 4; ++i) script.answer(prompt::Answer::Ok);
        clsVantrelUser user;
        QCOMPARE(user.UserName(), QString());
        QCOMPARE(user.AccessLevel(), 0);
        // Not yet identified: no right to change anyone, and nothing written.
        QVERIFY(!user.SaveUser(other, 1, mdl::dbConn()));
        QVERIFY(!user.SetContactUser("x", other, mdl::dbConn()));
        QVERIFY(!user.RemoveUser("other", mdl::dbConn()));
        QVERIFY(!user.RefreshUserInfo(mdl::dbConn()));
        QCOMPARE(script.messages(), (QStringList{clsVantrelUser::kSaveRefused, clsVantrelUser::kAddRefused,
                                                 clsVantrelUser::kRemoveRefused}));
        for (const prompt::Prompt& p : script.seen()) {
            QCOMPARE(p.title, mdl::kProductName);
            QCOMPARE(p.icon, prompt::Icon::Critical);
        }
        QCOMPARE(level(other), 4);
        QCOMPARE(db.rows.scalar("SELECT Active FROM CedingContact WHERE CedingContactID = ?", {other}).toInt(), 1);

        // Identified by the logon name: the first active contact by key decides.
        QVERIFY(user.GetUser(mdl::dbConn(), QString(), nullptr));
        QCOMPARE(user.UserName(), logon);
        QCOMPARE(user.AccessLevel(), 1);
        QCOMPARE(user.ContactID(), first);
        // The level goes to the contact being saved, not to every row of its name.
        QVERIFY(user.SaveUser(second, 2, mdl::dbConn()));
        QCOMPARE(level(second), 2);
        QCOMPARE(level(inactive), 4);
        QCOMPARE(level(first), 1);
        QVERIFY(user.SetContactUser("renamed", other, mdl::dbConn()));
        QCOMPARE(db.rows.scalar("SELECT Username FROM CedingContact WHERE CedingContactID = ?", {other}).toString(),
                 QStringLiteral("renamed"));
        const std::optional<db::Recordset> list = user.UserList(mdl::dbConn());
        QVERIFY(list);
        QCOMPARE(list->recordCount(), db.rows.count("CedingContact"));
        QCOMPARE(list->fieldCount(), 4);

        // A change to the administrator's own row is followed, rights included.
        c.execute("UPDATE CedingContact SET AccessLevel = 3 WHERE CedingContactID = ?", {first});
        QVERIFY(user.RefreshUserInfo(mdl::dbConn()));
        QCOMPARE(user.AccessLevel(), 3);
        QVERIFY(!user.SaveUser(second, 1, mdl::dbConn()));
        QCOMPARE(level(second), 2);
        c.execute("UPDATE CedingContact SET AccessLevel = 1 WHERE CedingContactID = ?", {first});
        QVERIFY(user.RefreshUserInfo(mdl::dbConn()));
        // Once the row no longer matches, the held values stay.
        QVERIFY(user.RemoveUser(logon, mdl::dbConn()));
        QCOMPARE(db.rows.count("CedingContact", "Username = ? AND Active = 1", {logon}), 0);
        QVERIFY(!user.RefreshUserInfo(mdl::dbConn()));
        QCOMPARE(user.AccessLevel(), 1);
        QCOMPARE(user.UserName(), logon);
        QCOMPARE(script.messages().size(), 4);

        // A failed list shows its own box and gives none.
        c.execute("ALTER TABLE CedingContact RENAME TO CedingContactGone");
        script.answer(prompt::Answer::Ok);
        QVERIFY(!user.UserList(mdl::dbConn()));
        QVERIFY(script.messages().last().startsWith(clsVantrelUser::kUserListError));
        QVERIFY(script.unexpected().isEmpty());
    }
};

QTEST_MAIN(TestAdminData)
#include "tst_admin_data.moc"
