/*
 * Checks the database the programs set up, on SQLite and PostgreSQL alike: the same tables,
 * columns and indexes, the upgrade of an earlier settings table, the reference rows and
 * administrator written at setup, and a SQLite creation that neither overwrites a file nor leaves
 * one behind. Table layouts come from two sources, the CREATE TABLE statements of the schema
 * scripts and the catalog of a database actually made. Both give the same shape: a map from
 * lower-cased table name to its lower-cased columns in order, so either can be compared to the
 * other with QCOMPARE. Tests with a _data function run once per engine row from
 * test::AddEngineRows.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/core/Error.h"
#include "platform/db/SqlScript.h"
#include "shared/Password.h"
#include "shared/Schema.h"
#include "support/TestDatabase.h"

using namespace vantrel;

namespace {

// table -> its columns, lower-cased, in order
using Layout = QMap<QString, QStringList>;

// Counts only statements that are wholly a CREATE TABLE; any other statement is skipped. The
// greedy body capture spans lines and runs to the last ")", and each body line yields the word
// before its first space. For example, "CREATE TABLE Foo (\n ID INTEGER,\n Name TEXT,\n PRIMARY
// KEY (ID)\n)" gives foo -> [id, name], so the parse depends on one column per line.
Layout layoutOfScript(const QString& script) {
    Layout layout;
    const QRegularExpression create(QStringLiteral("^CREATE TABLE (\\w+) \\((.*)\\)$"),
                                    QRegularExpression::DotMatchesEverythingOption);
    for (const QString& statement : db::SplitSqlScript(script)) {
        const auto m = create.match(statement);
        if (!m.hasMatch()) continue;
        QStringList columns;
        for (const QString& line : m.captured(2).split(QLatin1Char('\n'))) {
            const QString item = line.trimmed();
            if (item.isEmpty() || item.startsWith(QLatin1String("PRIMARY KEY"))) continue;
            columns << item.section(QLatin1Char(' '), 0, 0).toLower();
        }
        layout.insert(m.captured(1).toLower(), columns);
    }
    return layout;
}

// Names are lower-cased because PostgreSQL folds unquoted names to lower case while SQLite keeps
// them as written, so the two catalogs would never compare equal otherwise.
Layout layoutOfDatabase(test::TestDatabase& t) {
    Layout layout;
    auto& c = t.connection();
    if (t.engine() == QLatin1String("sqlite")) {
        db::Recordset tables = c.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
        for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
            const QString table = tables.value(0).toString();
            QStringList columns;
            db::Recordset info = c.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
            for (; !info.eof(); info.moveNext()) columns << info.value("name").toString().toLower();
            layout.insert(table.toLower(), columns);
        }
    } else {
        // Ordering by table and then ordinal_position makes each table's columns arrive in
        // declared order; layout[...] creates a table's entry at its first column.
        db::Recordset rs = c.query(
            "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = 'public' "
            "ORDER BY table_name, ordinal_position");
        for (; !rs.eof(); rs.moveNext()) layout[rs.value(0).toString().toLower()] << rs.value(1).toString().toLower();
    }
    return layout;
}

// Sorted so the list compares with a QMap's keys, which come out in ascending order.
QStringList lower(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << n.toLower();
    out.sort();
    return out;
}

}  // namespace

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // A database of an earlier build: settings keys compared without regard to case, no column
    // for the order of their rows. The upgrade keeps every row, in order, once.
    void earlierSettingsTableIsUpgradedKeepingItsRows_data() { test::AddEngineRows(); }
    // Replaces the ConfigInfo the setup made with the earlier shape: case-insensitive keys
    // (citext, or COLLATE NOCASE) and no ConfigInfoID. The rows 'Email' and 'email' differ only in
    // case.
    void earlierSettingsTableIsUpgradedKeepingItsRows() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        db::Connection& c = t.connection();
        const bool postgres = engine == QLatin1String("postgresql");
        c.executeRaw(QStringLiteral("DROP TABLE ConfigInfo"));
        c.executeRaw(postgres ? QStringLiteral("CREATE TABLE ConfigInfo (ConfigKey citext NOT NULL, TextValue citext, LongValue INTEGER)")
                              : QStringLiteral("CREATE TABLE ConfigInfo (ConfigKey TEXT COLLATE NOCASE NOT NULL, "
                                               "TextValue TEXT COLLATE NOCASE, LongValue INTEGER)"));
        c.executeRaw(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES "
                                    "('Zeta', 'z', NULL), ('Email', 'mail.example', NULL), ('email', NULL, 7)"));
        QVERIFY(dbsetup::UpgradeDatabase(c));
        // With rows ordered by the new ConfigInfoID, the cells checked below are Zeta's key,
        // Email's text and email's number, so the rows are kept in insertion order and none is
        // merged away.
        const db::Recordset rs = c.query(QStringLiteral("SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID"));
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.at(0, 0).toString(), QStringLiteral("Zeta"));
        QCOMPARE(rs.at(1, 1).toString(), QStringLiteral("mail.example"));
        QCOMPARE(rs.at(2, 2).toInt(), 7);
        // Under the old collation 'email' would match both Email and email. Exactly one row means
        // keys now match only in their own case.
        QCOMPARE(c.query(QStringLiteral("SELECT LongValue FROM ConfigInfo WHERE ConfigKey = ?"), {QStringLiteral("email")}).recordCount(), 1);
        // No ConfigInfoID is given, so the upgraded column has to assign one itself. It must land
        // after the three kept rows, at row 3.
        c.execute(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES (?, ?)"), {QStringLiteral("New"), 1});
        QCOMPARE(c.query(QStringLiteral("SELECT ConfigKey FROM ConfigInfo ORDER BY ConfigInfoID")).at(3, 0).toString(),
                 QStringLiteral("New"));
        // A second upgrade of an already upgraded database is expected to report false.
        QVERIFY(!dbsetup::UpgradeDatabase(c));
    }
    // The SQLite TestDatabase is built from the same script, so its catalog checks the
    // regular-expression parse against what SQLite itself made.
    void bothScriptsDefineTheSameTables() {
        test::TestDatabase t(QStringLiteral("sqlite"));
        QFile pg(QStringLiteral(":/db/postgresql/schema.sql"));
        QFile lite(QStringLiteral(":/db/sqlite/schema.sql"));
        QVERIFY(pg.open(QIODevice::ReadOnly) && lite.open(QIODevice::ReadOnly));
        const Layout pgLayout = layoutOfScript(QString::fromUtf8(pg.readAll()));
        const Layout liteLayout = layoutOfScript(QString::fromUtf8(lite.readAll()));
        QCOMPARE(pgLayout.size(), 27);
        QCOMPARE(pgLayout, liteLayout);
        // keys() of a QMap is sorted, matching the sorted, lower-cased table list.
        QCOMPARE(QStringList(liteLayout.keys()), lower(schema::AllTables()));
        // The script parse above agrees with what SQLite made of the script.
        QCOMPARE(layoutOfDatabase(t), liteLayout);
    }

    // Compares two live catalogs rather than scripts, then spot-checks two tables' columns, one of
    // them in full order.
    void enginesHoldTheSameTablesAndColumns() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server named");
        test::TestDatabase lite(QStringLiteral("sqlite"));
        test::TestDatabase pg(QStringLiteral("postgresql"));
        const Layout a = layoutOfDatabase(lite);
        QCOMPARE(a.size(), 27);
        QCOMPARE(layoutOfDatabase(pg), a);
        QVERIFY(a.value("cedingcontact").contains("passwordhash"));
        QCOMPARE(a.value("xmlresponsequeue"),
                 QStringList({"id", "contactid", "jobxml", "requestxml", "responsestatus", "timestart", "timestop",
                              "errormessage", "requestguid"}));
    }

    // Both engines run the one index script; each index it names is made on each engine.
    void indexes_data() { test::AddEngineRows(); }
    // Every statement of the shared index script must be a CREATE [UNIQUE] INDEX on a table that
    // schema::AllTables names; any other statement fails the test instead of being skipped.
    void indexes() {
        QFETCH(QString, engine);
        QFile file(QStringLiteral(":/db/common/indexes.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList scripted;
        const QRegularExpression create(QStringLiteral("^CREATE (?:UNIQUE )?INDEX (\\w+) ON (\\w+) "));
        for (const QString& statement : db::SplitSqlScript(QString::fromUtf8(file.readAll()))) {
            const auto m = create.match(statement);
            QVERIFY2(m.hasMatch(), qPrintable(statement));
            QVERIFY2(schema::AllTables().contains(m.captured(2)), qPrintable(statement));
            scripted << m.captured(1).toLower();
        }
        QVERIFY(scripted.contains("ix_request_caseid_contactid"));
        // PostgreSQL's own: the surname and the application number folded, for the case searches.
        if (engine == QLatin1String("postgresql")) {
            // The two folded indexes exist only on PostgreSQL, so they are added to the expected
            // list for that engine alone.
            scripted << QStringLiteral("ix_applicant_surname_folded") << QStringLiteral("ix_cedingcase_applicationid_folded");
        }
        scripted.sort();

        test::TestDatabase t(engine);
        // Indexes the engines make on their own are left out: SQLite's start with "sqlite", and
        // PostgreSQL names its primary-key indexes with "_pkey". Both lists are sorted, so their
        // order does not matter.
        const QString sql = engine == QLatin1String("sqlite")
                                ? "SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite%'"
                                : "SELECT indexname FROM pg_indexes WHERE schemaname = 'public' AND indexname NOT LIKE '%_pkey'";
        QStringList made;
        for (db::Recordset rs = t.connection().query(sql); !rs.eof(); rs.moveNext()) made << rs.value(0).toString().toLower();
        made.sort();
        QCOMPARE(made, scripted);
    }

    void deliveredRows_data() { test::AddEngineRows(); }
    void deliveredRows() {
        QFETCH(QString, engine);
        dbsetup::Options options;
        // The apostrophe in the name would end a quoted SQL literal, so it checks that the name
        // reaches the table unchanged.
        options.adminUser = QStringLiteral("Dana O'Hara");
        options.adminPassword = QStringLiteral("s3cret");
        test::TestDatabase t(engine, options);
        auto& c = t.connection();
        // Collects the first column of every row as text, so counts come back as strings such as
        // "51".
        auto names = [&](const QString& sql) {
            QStringList out;
            for (db::Recordset rs = c.query(sql); !rs.eof(); rs.moveNext()) out << rs.value(0).toString();
            return out;
        };
        QCOMPARE(names("SELECT ReceiveMethod FROM ReceiveMethod ORDER BY ReceiveMethodID"),
                 QStringList({"Email (Cert Recommended)", "PC Fax", "RightFax", "Paper", "Winzip (Not Secure)"}));
        QCOMPARE(names("SELECT BenefitID FROM BenefitRef ORDER BY BenefitID"), QStringList({"4", "6", "7"}));
        const QStringList statuses = names("SELECT Name FROM CedingStatusRef");
        for (const char* s : {"Open", "Placed", "Terminated", "Declined", "Retained"}) QVERIFY2(statuses.contains(QLatin1String(s)), s);
        QVERIFY(names("SELECT Name FROM ReinsurerStatusRef").contains("PROCESSING"));
        QCOMPARE(names("SELECT TableDesc FROM Rate WHERE Factor = 0"), QStringList{"n/a"});
        QVERIFY(names("SELECT Description FROM ImpairmentRef").size() >= 20);
        QVERIFY(names("SELECT Abbreviation FROM FlatExtraRef").size() >= 2);
        QCOMPARE(names("SELECT Name FROM CountryRef WHERE CountryCode IN ('USA', 'CAN') ORDER BY Name"),
                 QStringList({"Canada", "United States"}));
        QVERIFY(names("SELECT CountryCode FROM CountryRef").size() > 200);
        QCOMPARE(names("SELECT Country_Code FROM StateRef WHERE State_Code = 'CA'"), QStringList{"USA"});
        QCOMPARE(names("SELECT Country_Code FROM StateRef WHERE State_Code = 'ON'"), QStringList{"CAN"});
        QCOMPARE(names("SELECT count(*) FROM StateRef WHERE Country_Code = 'USA'"), QStringList{"51"});

        // Every caption of the four label arrays, with the captions the window starts with.
        const QMap<QString, int> sizes = {{"lblApplicant", 17}, {"lblBenefit", 6}, {"lblContacts", 4}, {"lblResponse", 15}};
        // The number of lIndex rows for each label array must match its caption count, for example
        // 17 for lblApplicant.
        for (auto it = sizes.begin(); it != sizes.end(); ++it) {
            QCOMPARE(names(QStringLiteral("SELECT lIndex FROM Labels WHERE FieldName = '%1'").arg(it.key())).size(),
                     it.value());
        }
        QCOMPARE(names("SELECT FieldValue FROM Labels WHERE FieldName = 'lblApplicant' AND lIndex = 1"),
                 QStringList{"*First Name:"});
        QCOMPARE(names("SELECT FieldValue FROM Labels WHERE FieldName = 'lblResponse' AND lIndex = 14"),
                 QStringList{"Reinsurer's Comments:"});
        QCOMPARE(names("SELECT FieldValue FROM Labels WHERE FieldName = 'lblBenefit' AND lIndex = 1"),
                 QStringList{"*Total Reinsurance Amt:"});

        // The delivered administrator; the password is kept only as its hash.
        db::Recordset admin = c.query("SELECT Username, AccessLevel, Active, UserType, PasswordHash FROM CedingContact");
        QCOMPARE(admin.recordCount(), 1);
        QCOMPARE(admin.value("Username").toString(), QStringLiteral("Dana O'Hara"));
        QCOMPARE(admin.value("AccessLevel").toInt(), 1);
        QCOMPARE(admin.value("Active").toInt(), 1);
        // The clear-text password is not stored; the test only checks that it verifies against the
        // stored hash.
        QVERIFY(shared::VerifyPassword("s3cret", admin.value("PasswordHash").toString()));

        // One row for each setting the programs read (their values: the administration tests).
        QCOMPARE(names("SELECT count(*) FROM ConfigInfo"), QStringList{"16"});
        // Equal to the row count, so no setting key is written twice.
        QCOMPARE(names("SELECT count(DISTINCT ConfigKey) FROM ConfigInfo"), QStringList{"16"});
        QCOMPARE(names("SELECT count(*) FROM Reinsurer"), QStringList{"0"});
    }

    void sampleData_data() { test::AddEngineRows(); }
    // Uses the default test options, whose sample rows give at least two active reinsurers and
    // exactly one default plan with a contact.
    void sampleData() {
        QFETCH(QString, engine);
        test::TestDatabase t(engine);
        auto& c = t.connection();
        QVERIFY(c.query("SELECT ReinsurerID FROM Reinsurer WHERE Active = 1").recordCount() >= 2);
        QVERIFY(c.query("SELECT DISTINCT ReceiveMethodID FROM ReinsurerContact").recordCount() >= 3);
        QCOMPARE(c.query("SELECT PlanID FROM Plans WHERE PlanDefault = 1").recordCount(), 1);
        QVERIFY(c.query("SELECT pc.ContactID FROM PlanContacts pc JOIN Plans p ON p.PlanID = pc.PlanID "
                        "WHERE p.PlanDefault = 1")
                    .recordCount() >= 1);
        QCOMPARE(c.query("SELECT ConfigKey FROM ConfigInfo WHERE ConfigKey IN ('Email', 'SenderApp_PrinterPath')")
                     .recordCount(),
                 2);
        QCOMPARE(c.query("SELECT CedingContactID FROM CedingContact WHERE UserType = 'Underwriter' AND Active = 1")
                     .recordCount(),
                 1);
        QVERIFY(c.query("SELECT CedingCompanyID FROM CedingCompany").recordCount() >= 1);
    }

    // The first creation also makes the missing Database folder. The second creation on the same
    // path must throw and leave the file's bytes as they were.
    void creatingNeverOverwritesOrLeavesHalfAFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Database/Vantrel.db");
        dbsetup::Options options;
        options.adminUser = QStringLiteral("a");
        dbsetup::CreateSQLiteDatabase(path, options);
        const QByteArray before = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!before.isEmpty());
        QVERIFY_THROWS_EXCEPTION(Error, dbsetup::CreateSQLiteDatabase(path, options));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);

        const QString other = dir.filePath("Other.db");
        options.isoCountriesFile = dir.filePath("no-such-countries.json");
        // A missing countries file makes creation fail. The root listing then holds no file at
        // all: neither Other.db nor anything written on the way. The earlier Vantrel.db sits in
        // the Database subfolder, which QDir::Files does not list.
        QVERIFY_THROWS_EXCEPTION(Error, dbsetup::CreateSQLiteDatabase(other, options));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
