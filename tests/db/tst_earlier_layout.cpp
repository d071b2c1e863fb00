// A database of the earlier layout, as a user moving to this system brings it, opened by each
// program as it opens its database: brought up to date once, every row kept, the settings in their order.
#include <QDir>
#include <QProcess>
#include <QtTest>
#include <mutex>
#include <thread>

#include "admin/data/CedingContacts.h"
#include "admin/data/mdlDatabase.h"
#include "platform/os/LogonName.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ProgramConnection.h"
#include "shared/SchemaUpgrade.h"
#include "support/EarlierLayout.h"
#include "support/ProgramDatabase.h"
#include "support/ProgramStart.h"

using namespace vantrel;
using prompt::ScriptedPrompter;

namespace {

dbsetup::Options logonAdministrator() {
    dbsetup::Options o = test::TestDatabase::sampleOptions();
    o.adminUser = os::LogonUserName();
    return o;
}

bool hasIndex(db::Connection& c, const QString& name) {
    const QString sql = c.dialect() == db::Dialect::PostgreSQL ? QStringLiteral("SELECT 1 FROM pg_indexes WHERE indexname = ?")
                                                              : QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?");
    return !c.query(sql, {c.dialect() == db::Dialect::PostgreSQL ? name.toLower() : name}).isEmpty();
}

// What a program's opening showed: its messages, or why it did not open.
QStringList openIn(const QString& program, test::ProgramDatabase& db, int expectedBoxes) {
    ScriptedPrompter script;
    for (int i = 0; i < expectedBoxes; ++i) script.answer(prompt::Answer::Ok);
    prompt::ScopedPrompter scope(script);
    QStringList out;
    if (program != QLatin1String("setup")) {
        if (test::StartProgram(program)) out << QStringLiteral("(quit)");
    } else {
        QProcess setup;
        const QStringList target =
            db.engine() == QLatin1String("sqlite")
                ? QStringList{QStringLiteral("--sqlite"), QDir(db.folder()).filePath(QStringLiteral("Database/Vantrel.db"))}
                : QStringList{QStringLiteral("--connection"), db.connectionString()};
        setup.start(QStringLiteral(VANTREL_DB_SETUP), target + QStringList{QStringLiteral("--if-missing")});
        if (!setup.waitForFinished(120000) || setup.exitCode() != 0) out << QStringLiteral("(failed)");
        for (const QString& line : QString::fromUtf8(setup.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)) out << line;
    }
    shared::dbConn().close();
    return out + script.messages() + script.unexpected();
}

}  // namespace

class TestEarlierLayout : public QObject {
    Q_OBJECT
private slots:
    void opensUpToDate_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("duplicates");  // rows that break the rules the new indexes keep
        for (const QString& engine : test::Engines()) {
            for (const char* program : {"console", "admin", "reports", "setup"}) {
                for (const bool duplicates : {false, true}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2%3").arg(engine, QLatin1String(program),
                                                                           duplicates ? QStringLiteral("/duplicates") : QString())))
                        << engine << QString::fromLatin1(program) << duplicates;
                }
            }
        }
    }
    void opensUpToDate() {
        QFETCH(QString, engine);
        QFETCH(QString, program);
        QFETCH(bool, duplicates);
        test::ProgramDatabase db(engine, test::ProgramDatabase::Config::NamesTheDatabase, logonAdministrator());
        db::Connection& c = db.connection();
        test::ReplaceSetting(c, QStringLiteral("LoginScreenEnabled"), "LongValue", 0);
        c.execute(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES "
                                 "('Zeta', 'z', NULL), ('Email', 'mail.example', NULL), ('email', NULL, 7), ('Omega', 'o', NULL)"));
        test::MakeEarlierLayout(c);
        // A row changed later: PostgreSQL then reads it last, and that order is the one to keep.
        c.execute(QStringLiteral("UPDATE ConfigInfo SET TextValue = 'zz' WHERE ConfigKey = 'Zeta'"));
        if (duplicates) {
            c.execute(QStringLiteral("INSERT INTO Plans (PlanName, PlanDefault) VALUES ('sample term 20', 0)"));
            c.execute(QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active) "
                                     "VALUES ('Underwriter', 'Twin', 'Writer', 'SAMPLE.UNDERWRITER', 3, 1)"));
        }
        const QStringList settings = test::SettingsRows(c);
        const QStringList counts = test::TableCounts(c);
        QVERIFY(!test::SettingsRows(c).isEmpty());

        const QStringList shown = openIn(program, db, duplicates && program == QLatin1String("admin") ? 1 : 0);
        // Each note names the values held twice (either spelling, as the database compares them)
        // and says the rule still holds for the rows the programs write.
        const auto notesSaid = [](const QStringList& notes) {
            return notes.size() == 2 &&
                   notes.at(0).startsWith(QLatin1String("More than one active user has the user name \"")) &&
                   notes.at(0).contains(QLatin1String("\"sample.underwriter\"."), Qt::CaseInsensitive) &&
                   notes.at(0).endsWith(QLatin1String("no user is saved with a user name that another active user has.")) &&
                   notes.at(1).contains(QLatin1String("More than one plan has the name \"sample term 20\"."), Qt::CaseInsensitive) &&
                   notes.at(1).endsWith(QLatin1String("no plan is saved with a name that another plan has."));
        };
        if (!duplicates || program == QLatin1String("console") || program == QLatin1String("reports")) {
            QCOMPARE(shown, QStringList());
        } else if (program == QLatin1String("setup")) {
            QStringList notes = shown;
            for (QString& line : notes) line.remove(QStringLiteral("VantrelDbSetup: "));
            QVERIFY2(notesSaid(notes), qPrintable(shown.join(u'\n')));
        } else {
            // Brought up to date this once, and said so.
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown.at(0).startsWith(admin::data::kUpgradedWithDuplicates), qPrintable(shown.at(0)));
            QVERIFY2(notesSaid(shown.at(0).mid(admin::data::kUpgradedWithDuplicates.size()).trimmed().split(QStringLiteral("\r\n\r\n"))),
                     qPrintable(shown.at(0)));
            // The next start names them again, but does not claim to have brought anything up to date.
            ScriptedPrompter script;
            script.answer(prompt::Answer::Ok);
            prompt::ScopedPrompter scope(script);
            QVERIFY(admin::data::ConnectDatabase());
            shared::dbConn().close();
            QCOMPARE(script.messages(),
                     QStringList{QString(shown.at(0)).replace(admin::data::kUpgradedWithDuplicates, admin::data::kDuplicatesHeld)});
        }

        // The settings window adds the settings it misses, after the rows there were.
        const QStringList after = test::SettingsRows(c, QStringLiteral(" ORDER BY ConfigInfoID"));
        QCOMPARE(after.mid(0, settings.size()), settings);
        if (program != QLatin1String("admin")) QCOMPARE(after.size(), settings.size());
        const auto withoutSettings = [](QStringList list) {
            list.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("ConfigInfo=")); });
            return list;
        };
        QCOMPARE(withoutSettings(test::TableCounts(c)), withoutSettings(counts));
        QCOMPARE(c.query(QStringLiteral("SELECT count(PasswordHash) FROM CedingContact")).value(0).toInt(), 0);
        // Keys compare exactly now.
        QCOMPARE(c.query(QStringLiteral("SELECT LongValue FROM ConfigInfo WHERE ConfigKey = 'email'")).recordCount(), 1);
        QCOMPARE(hasIndex(c, QStringLiteral("UX_Plans_PlanName")), !duplicates);
        QCOMPARE(hasIndex(c, QStringLiteral("UX_CedingContact_ActiveUsername")), !duplicates);
        if (engine == QLatin1String("postgresql")) {
            QVERIFY(hasIndex(c, QStringLiteral("IX_Applicant_Surname_Folded")));
            QVERIFY(hasIndex(c, QStringLiteral("IX_CedingCase_ApplicationID_Folded")));
        }

        // Once: the next opening finds nothing to do, and says again what it cannot enforce.
        const shared::SchemaUpgradeResult again = shared::UpgradeSchema(c);
        QVERIFY(!again.changed);
        QCOMPARE(again.notEnforced.size(), duplicates ? 2 : 0);
        if (duplicates) QVERIFY(notesSaid(again.notEnforced));
        QCOMPARE(test::SettingsRows(c, QStringLiteral(" ORDER BY ConfigInfoID")), after);
    }

    // A server without ICU's collations, met by the upgrade: each program and the set-up say so in
    // the set-up's words, never the server's, and the programs ask for no other string.
    void noCollationTold_data() {
        QTest::addColumn<QString>("program");
        for (const char* program : {"console", "admin", "reports", "setup"}) QTest::newRow(program) << QString::fromLatin1(program);
    }
    void noCollationTold() {
        QFETCH(QString, program);
        if (!test::Engines().contains(QLatin1String("postgresql"))) QSKIP("Needs a PostgreSQL server (VANTREL_TEST_PG).");
        test::ProgramDatabase db(QStringLiteral("postgresql"), test::ProgramDatabase::Config::NamesTheDatabase, logonAdministrator());
        db::Connection& c = db.connection();
        test::ReplaceSetting(c, QStringLiteral("LoginScreenEnabled"), "LongValue", 0);
        test::MakeEarlierLayout(c);
        // Collations belong to a database: this copy stands for a server built without ICU.
        c.executeRaw(QStringLiteral("DROP COLLATION pg_catalog.\"und-x-icu\""));
        const QStringList layout = test::TableCounts(c);

        const QStringList shown = openIn(program, db, program == QLatin1String("setup") ? 0 : 1);
        const QString said = QStringLiteral("The PostgreSQL server has no ICU collations (\"und-x-icu\")");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(0), program == QLatin1String("setup") ? QStringLiteral("(failed)") : QStringLiteral("(quit)"));
        QVERIFY2(shown.at(1).contains(said), qPrintable(shown.join(u'\n')));
        for (const char* serverWords : {"ERROR", "42704", "LINE", "CREATE INDEX", "Unable to connect to the database"}) {
            QVERIFY2(!shown.at(1).contains(QLatin1String(serverWords)), qPrintable(shown.at(1)));
        }
        // Nothing of the upgrade was made.
        QVERIFY(!hasIndex(c, QStringLiteral("UX_Plans_PlanName")));
        QCOMPARE(test::TableCounts(c), layout);
    }

    // Two active users whose names an earlier release let differ in a letter beyond A to Z: the
    // administrator is told their names, and each can still be saved as it is, but no save makes
    // such a pair anew.
    void foldedTwinsToldAndSaveable_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("upgradedBy");  // the program that opened the database first
        for (const QString& engine : test::Engines()) {
            for (const char* program : {"admin", "console"}) {
                QTest::newRow(qPrintable(engine + QLatin1Char('/') + QLatin1String(program))) << engine << QString::fromLatin1(program);
            }
        }
    }
    void foldedTwinsToldAndSaveable() {
        QFETCH(QString, engine);
        QFETCH(QString, upgradedBy);
        test::ProgramDatabase db(engine, test::ProgramDatabase::Config::NamesTheDatabase, logonAdministrator());
        db::Connection& c = db.connection();
        test::ReplaceSetting(c, QStringLiteral("LoginScreenEnabled"), "LongValue", 0);
        test::MakeEarlierLayout(c);
        QList<qint64> twins;
        for (const QString& name : {QStringLiteral("jürgen.müller"), QStringLiteral("JÜRGEN.MÜLLER")}) {
            twins << c.insertReturningKey(QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, "
                                                         "AccessLevel, Active) VALUES ('Underwriter', 'Jürgen', 'Müller', ?, 3, 1)"),
                                          {name}, QStringLiteral("CedingContactID"));
        }
        const qint64 other = c.insertReturningKey(
            QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active) "
                           "VALUES ('Underwriter', 'Jo', 'Other', 'jo.other', 3, 1)"),
            {}, QStringLiteral("CedingContactID"));

        if (upgradedBy != QLatin1String("admin")) QCOMPARE(openIn(upgradedBy, db, 0), QStringList());
        const QStringList shown = openIn(QStringLiteral("admin"), db, 1);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).startsWith(upgradedBy == QLatin1String("admin") ? admin::data::kUpgradedWithDuplicates
                                                                             : admin::data::kDuplicatesHeld),
                 qPrintable(shown.at(0)));
        QCOMPARE(shown.at(0).count(QStringLiteral("\"jürgen.müller\"")), 1);
        QVERIFY2(shown.at(0).contains(QStringLiteral("The active users \"jürgen.müller\", \"JÜRGEN.MÜLLER\" have user names "
                                                     "that differ only in the case of a letter")),
                 qPrintable(shown.at(0)));
        // The rule of the index holds for every other name.
        QVERIFY(hasIndex(c, QStringLiteral("UX_CedingContact_ActiveUsername")));

        QVERIFY(shared::EnsureConnectionOpen());
        QCOMPARE(admin::data::OtherActiveContactWithUsername(QStringLiteral("jürgen.müller"), twins.at(0)), std::nullopt);
        QCOMPARE(admin::data::OtherActiveContactWithUsername(QStringLiteral("JÜRGEN.MÜLLER"), twins.at(1)), std::nullopt);
        // A rename into the pair, within it, or a new user of the name is refused.
        QCOMPARE(admin::data::OtherActiveContactWithUsername(QStringLiteral("Jürgen.Müller"), other), twins.at(0));
        QCOMPARE(admin::data::OtherActiveContactWithUsername(QStringLiteral("Jürgen.Müller"), twins.at(1)), twins.at(0));
        QCOMPARE(admin::data::FindCedingContactByUsername(QStringLiteral("jÜrgen.mÜller")).active, std::optional<qint64>(twins.at(0)));
        // A deleted twin brought back would make the pair again.
        c.execute(QStringLiteral("UPDATE CedingContact SET Active = 0 WHERE CedingContactID = ?"), {twins.at(1)});
        QCOMPARE(admin::data::OtherActiveContactWithUsername(QStringLiteral("JÜRGEN.MÜLLER"), twins.at(1)), twins.at(0));
        shared::dbConn().close();
    }

    // Programs that open one earlier-layout database at the same moment upgrade it once between them.
    void upgradedOnceByTwoAtOnce_data() { test::AddEngineRows(); }
    void upgradedOnceByTwoAtOnce() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        test::MakeEarlierLayout(t.connection());
        const QStringList settings = test::SettingsRows(t.connection());
        QVector<bool> changed(2);
        QStringList failures;
        std::mutex guard;
        std::vector<std::thread> threads;
        for (int i = 0; i < 2; ++i) {
            threads.emplace_back([&, i] {
                try {
                    db::Connection program;  // a connection belongs to its thread
                    program.open(t.connectionString(), t.folder());
                    changed[i] = shared::UpgradeSchema(program).changed;
                } catch (const Error& e) {
                    const std::lock_guard<std::mutex> lock(guard);
                    failures << e.description();
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        QCOMPARE(failures, QStringList());
        QCOMPARE(changed.count(true), 1);
        QCOMPARE(test::SettingsRows(t.connection(), QStringLiteral(" ORDER BY ConfigInfoID")), settings);
    }
};

QTEST_MAIN(TestEarlierLayout)
#include "tst_earlier_layout.moc"
