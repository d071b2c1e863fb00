// A PostgreSQL server of the test's own whose cluster is made under a Turkish locale, where "I"
// lowers to a dotless "ı": sign-in and the name searches find there what they find on SQLite, with
// the program in the C or the Turkish locale, and a database that would fold letter case under
// the Turkish locale is not set up.
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>
#include <clocale>

#include "admin/data/ReinsurerContacts.h"
#include "console/data/Applicants.h"
#include "platform/core/Error.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "shared/SignIn.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

QString script() { return QStringLiteral(VANTREL_SOURCE_DIR "/scripts/postgres-test-server.sh"); }

const char kTurkish[] = "tr_TR.UTF-8";

QString adminString(const QString& port, const QString& password, const QString& database) {
    return QStringLiteral("Provider=PostgreSQL; Server=127.0.0.1; Port=%1; Database=%2; User ID=vantrel_test; Password=%3;")
        .arg(port, database, password);
}

QStringList values(db::Recordset rs, const QString& field) {
    QStringList found;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) found << rs.value(field).toString();
    // The surname search gives no order of its own.
    found.sort();
    return found;
}

// What sign-in and each search find on the engine, one line each.
QStringList lookups(const QString& engine) {
    test::ProgramDatabase db(engine);
    const qint64 first = db.rows.addCase(QStringLiteral("LIFE-100"));
    db.rows.addApplicant(first, QStringLiteral("IBRAHIM"), QStringLiteral("Ilker"));
    const qint64 second = db.rows.addCase(QStringLiteral("life-200"));
    db.rows.addApplicant(second, QStringLiteral("smith"), QStringLiteral("Iris"));
    const qint64 third = db.rows.addCase(QStringLiteral("QZ-1"));
    db.rows.addApplicant(third, QStringLiteral("Ibrahimoğlu"), QStringLiteral("Ayşe"));
    const qint64 fourth = db.rows.addCase(QStringLiteral("ÜB-4"));
    db.rows.addApplicant(fourth, QStringLiteral("Müller"), QStringLiteral("Jörg"));
    db.rows.addApplicant(fourth, QStringLiteral("Παπας"), QStringLiteral("Νίκος"), false);
    db.rows.addApplicant(fourth, QStringLiteral("ıslak"), QStringLiteral("Irmak"), false);

    QStringList found;
    for (const QString& name : {QStringLiteral("SAMPLE.ADMIN"), QStringLiteral("Sample.Admin"), QStringLiteral("sample.admin")}) {
        const std::optional<shared::SignInUser> user = shared::FindUser(db.connection(), name);
        found << QStringLiteral("sign-in %1: %2").arg(name, user ? user->UserName : QStringLiteral("none"));
    }
    for (const QString& surname : {QStringLiteral("ibrahim"), QStringLiteral("Ibrahim"), QStringLiteral("IBRAHIMOĞLU"),
                                   QStringLiteral("SMITH"), QStringLiteral("Smi"), QStringLiteral("MÜLLER"), QStringLiteral("ΠΑΠΑΣ"),
                                   QStringLiteral("ISLAK"), QStringLiteral("IS")}) {
        found << QStringLiteral("surname %1: %2").arg(surname, values(data::FindCasesBySurname(surname), "Surname").join(','));
    }
    for (const QString& number : {QStringLiteral("LIFE-"), QStringLiteral("life-1"), QStringLiteral("Li"), QStringLiteral("üb"),
                                  QStringLiteral("_IFE")}) {
        found << QStringLiteral("number %1: %2")
                     .arg(number, values(data::FindCasesByApplicationNumber(number), "ApplicationID").join(','));
    }
    found << QStringLiteral("contact PRIYA SAMPLESEN: %1")
                 .arg(values(admin::data::SearchContactsByName(QStringLiteral("PRIYA"), QStringLiteral("SAMPLESEN")), "LastName")
                          .join(','));
    found << QStringLiteral("contact company HALVORSEN LIFE: %1")
                 .arg(values(admin::data::SearchContactsByCompany(QStringLiteral("HALVORSEN LIFE")), "LastName").join(','));
    return found;
}

}  // namespace

class TestPostgresLocale : public QObject {
    Q_OBJECT

    QTemporaryDir locales_;
    QString serverDir_, port_, password_;
    QByteArray previousServer_;

private slots:
    void initTestCase() {
        if (test::PostgresAdminConnectionString().isEmpty()) QSKIP("No PostgreSQL server named by VANTREL_TEST_PG.");
        // The locale is made in a folder of the test's own, so that nothing of the machine's is needed
        // but the locale sources; the server, run as another user, reads it there too.
        QVERIFY(locales_.isValid());
        QVERIFY(QFile::setPermissions(locales_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                           QFile::ExeOther));
        QProcess make;
        make.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("tr_TR"), QStringLiteral("-f"),
                                                 QStringLiteral("UTF-8"), locales_.filePath(QLatin1String(kTurkish))});
        QVERIFY(make.waitForFinished(120000));
        QVERIFY2(make.exitCode() == 0 || QDir(locales_.filePath(QLatin1String(kTurkish))).exists(),
                 make.readAllStandardError().constData());
        qputenv("LOCPATH", QFile::encodeName(locales_.path()));

        QProcess start;
        start.start(QStringLiteral("bash"), {script(), QStringLiteral("start"), QStringLiteral("--locale"), QLatin1String(kTurkish)});
        QVERIFY(start.waitForFinished(180000));
        QVERIFY2(start.exitCode() == 0, start.readAllStandardError().constData());
        const QStringList parts = QString::fromUtf8(start.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 3);
        serverDir_ = parts.at(0);
        port_ = parts.at(1);
        password_ = parts.at(2);

        db::Connection server;
        server.open(adminString(port_, password_, QStringLiteral("postgres")), QString());
        const db::Recordset rs = server.query(QStringLiteral("SELECT datctype FROM pg_database WHERE datname = 'postgres'"));
        QCOMPARE(rs.value(0).toString(), QLatin1String(kTurkish));
        // The tests' databases are made on this server from here on.
        previousServer_ = qgetenv("VANTREL_TEST_PG");
        qputenv("VANTREL_TEST_PG", adminString(port_, password_, QStringLiteral("postgres")).toUtf8());
    }

    void cleanupTestCase() {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
        if (!previousServer_.isEmpty()) qputenv("VANTREL_TEST_PG", previousServer_);
        if (!serverDir_.isEmpty()) QProcess::execute(QStringLiteral("bash"), {script(), QStringLiteral("stop"), serverDir_});
    }

    // Names typed in another letter case find on PostgreSQL what they find on SQLite, and SQLite
    // finds every one of them: every cased letter folds, by Unicode's rules and not Turkish ones.
    void namesMatchAsOnSqlite_data() {
        QTest::addColumn<QString>("programLocale");
        QTest::newRow("program in C") << QStringLiteral("C");
        QTest::newRow("program in Turkish") << QString::fromLatin1(kTurkish);
    }
    void namesMatchAsOnSqlite() {
        QFETCH(QString, programLocale);
        QVERIFY(std::setlocale(LC_ALL, programLocale.toLatin1().constData()));
        QLocale::setDefault(QLocale(programLocale == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("tr_TR")));
        const QStringList onSqlite = lookups(QStringLiteral("sqlite"));
        const QStringList expected{
            "sign-in SAMPLE.ADMIN: sample.admin",
            "sign-in Sample.Admin: sample.admin",
            "sign-in sample.admin: sample.admin",
            "surname ibrahim: IBRAHIM,Ibrahimoğlu",
            "surname Ibrahim: IBRAHIM,Ibrahimoğlu",
            "surname IBRAHIMOĞLU: Ibrahimoğlu",
            "surname SMITH: smith",
            "surname Smi: smith",
            "surname MÜLLER: Müller",
            "surname ΠΑΠΑΣ: Παπας",
            // The dotless "ı" is a letter of its own: "I" folds to "i" whatever the locale.
            "surname ISLAK: ",
            "surname IS: ",
            "number LIFE-: LIFE-100,life-200",
            "number life-1: LIFE-100",
            "number Li: LIFE-100,life-200",
            "number üb: ÜB-4",
            "number _IFE: LIFE-100,life-200",
            "contact PRIYA SAMPLESEN: Samplesen",
        };
        QCOMPARE(onSqlite.mid(0, expected.size()), expected);
        QVERIFY2(!onSqlite.last().endsWith(QLatin1String(": ")), qPrintable(onSqlite.last()));
        QCOMPARE(lookups(QStringLiteral("postgresql")), onSqlite);
    }

    // A database made with the Turkish cluster's own LC_CTYPE is refused before anything is
    // written, with the way to make one that folds as SQLite does.
    void setUpRefusesADatabaseThatFoldsByItsLocale() {
        const QString name = QStringLiteral("vt_tr_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12).toLower());
        db::Connection server;
        server.open(adminString(port_, password_, QStringLiteral("postgres")), QString());
        server.executeRaw(QStringLiteral("CREATE DATABASE %1").arg(name));
        {
            db::Connection c;
            c.open(adminString(port_, password_, name), QString());
            try {
                dbsetup::SetUpDatabase(c, test::TestDatabase::sampleOptions());
                QFAIL("a database folding letter case under tr_TR.UTF-8 was set up");
            } catch (const Error& e) {
                QVERIFY2(e.description().contains(QLatin1String("LC_CTYPE 'C'")), qPrintable(e.description()));
            }
            const db::Recordset tables = c.query(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'"));
            QCOMPARE(tables.value(0).toInt(), 0);
        }
        server.executeRaw(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
    }
};

QTEST_GUILESS_MAIN(TestPostgresLocale)
#include "tst_postgres_locale.moc"
