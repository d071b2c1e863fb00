// Database faults under an open case, on the real window as a user's day meets them: the SQLite file
// moved or deleted under the program, a PostgreSQL server of the test's own stopped and started
// again or ending the program's session, another program holding the write lock. What the user is
// told, that nothing is claimed saved or half-written, and that the next save works without a
// restart.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/OwnServers.h"
#include "support/TestDatabase.h"
#include "CaseFlow.h"

using namespace vantrel;
using prompt::Answer;
using namespace vantrel::test::flow;
using vantrel::test::OwnServer;

namespace {

const QString kTabError = QStringLiteral("Error in clicking tabs: ");

// The first name stored for the applicant, through a connection of its own.
QString storedFirstName(const QString& connectionString, const QString& folder, qint64 applicantId) {
    db::Connection c;
    c.open(connectionString, folder);
    return c.query(QStringLiteral("SELECT FirstName FROM Applicant WHERE ApplicantID = ?"), {applicantId}).value(0).toString();
}

QString integrityOf(const QString& file) {
    db::Connection c;
    c.open(QStringLiteral("Provider=SQLite; Data Source=%1;").arg(db::ConnectionString::quote(file)), QString());
    return c.query(QStringLiteral("PRAGMA integrity_check")).value(0).toString();
}

const QStringList kCompanions = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

}  // namespace

class TestCasesFaults : public QObject {
    Q_OBJECT

    OwnServer server_;
    QByteArray runServer_;

private slots:
    void initTestCase() {
        // The PostgreSQL rows run on a server of the test's own, when the run names one at all.
        runServer_ = qgetenv("VANTREL_TEST_PG");
        if (runServer_.isEmpty()) return;
        QVERIFY(server_.start());
        qputenv("VANTREL_TEST_PG", server_.adminString().toUtf8());
    }
    void cleanupTestCase() {
        server_.stop();
        if (!runServer_.isEmpty()) qputenv("VANTREL_TEST_PG", runServer_);
    }

    // The database file and its companions renamed or removed while a case is open: leaving the
    // Applicant tab says that the change was not saved, once, writes nowhere and keeps the user on
    // the tab with what was typed. Renamed back, the next save is stored; removed, every later save
    // is refused alike: a copy put back at the path is not the file the connection opened.
    void saveIntoAMovedFileIsRefused_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("renamed") << false;
        QTest::newRow("removed") << true;
    }
    void saveIntoAMovedFileIsRefused() {
        QFETCH(bool, removed);
        Flow f(QStringLiteral("sqlite"));
        f.storedCase();
        const QString path = QFileInfo(QDir(f.db.folder()).filePath(QStringLiteral("Database/Vantrel.db"))).canonicalFilePath();
        const QString aside = path + QStringLiteral(".moved");
        const QString copy = path + QStringLiteral(".copy");
        QVERIFY(f.db.connection().backupTo(copy));
        f.db.connection().close();
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        for (const QString& companion : kCompanions) {
            if (!QFile::exists(path + companion)) continue;
            QVERIFY(removed ? QFile::remove(path + companion) : QFile::rename(path + companion, aside + companion));
        }
        const QString refusal = kTabError + QStringLiteral("1032\r\nThe database file %1 was moved or deleted after the "
                                                           "program opened it, so this change was not saved.")
                                                .arg(path);

        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages(), QStringList{refusal});
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QVERIFY(!f.w.caseState().mblnApplicantSaved);
        QVERIFY(!removed || !QFile::exists(path));
        // The user stays with what was typed, to save it again.
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Adaeze"));
        QVERIFY(f.applicant().fraAppInfo[0]->isEnabled());

        // The next try.
        if (removed) {
            QVERIFY(QFile::copy(copy, path));
            f.script.answer(Answer::Ok);
        } else {
            for (const QString& companion : kCompanions) {
                if (QFile::exists(aside + companion)) QVERIFY(QFile::rename(aside + companion, path + companion));
            }
        }
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages(), (removed ? QStringList{refusal, refusal} : QStringList{refusal}));
        QCOMPARE(f.w.caseState().mblnApplicantSaved, !removed);
        QCOMPARE(f.w.CaseTabs->currentIndex(), removed ? int(cases::kApplicantTab) : int(cases::kBenefitTab));
        data::dbConn().close();
        QCOMPARE(storedFirstName(f.db.connectionString(), f.db.folder(), f.applicantId),
                 removed ? QStringLiteral("Ada") : QStringLiteral("Adaeze"));
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));
        f.db.connection().open(f.db.connectionString(), f.db.folder());
    }

    // The program's server lost under an open case, stopped as a crash stops it: leaving the
    // Applicant tab shows one box, the tab change's, saying in plain words that the connection was
    // lost, and keeps what was typed; with the server there again the next leave stores it, on a
    // connection opened anew.
    void lostServerGivesOneBox() {
        if (runServer_.isEmpty()) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        Flow f(QStringLiteral("postgresql"));
        f.storedCase();
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        // Started again also when the test fails on the way, for the tests after it.
        auto resume = qScopeGuard([&] { server_.resume(); });
        server_.halt();

        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        // In plain words, without the client library's.
        QCOMPARE(f.script.messages(), QStringList{kTabError + QString::number(db::kConnectionLostNumber) +
                                                  QStringLiteral("\r\n") + db::kConnectionLostText});
        QVERIFY(!f.w.caseState().mblnApplicantSaved);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(f.applicant().txtFirstName->text(), QStringLiteral("Adaeze"));

        resume.dismiss();
        server_.resume();
        f.db.connection().open(f.db.connectionString(), QString());
        QCOMPARE(storedFirstName(f.db.connectionString(), QString(), f.applicantId), QStringLiteral("Ada"));
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages().size(), 1);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.benefit().txttotalreinsuranceamt->value(), dollars(500000));
        QCOMPARE(storedFirstName(f.db.connectionString(), QString(), f.applicantId), QStringLiteral("Adaeze"));
    }

    // The program's session ended by the server while the user typed (an administrator, a
    // failover): the leave that follows is the first command on a session opened anew, and stores
    // what was typed without a word.
    void leaveAfterAnEndedSessionSaves() {
        if (runServer_.isEmpty()) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
        Flow f(QStringLiteral("postgresql"));
        f.storedCase();
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        const QVariant session = data::dbConn().query(QStringLiteral("SELECT pg_backend_pid()")).value(0);
        f.db.connection().query(QStringLiteral("SELECT pg_terminate_backend(?)"), {session});
        QTRY_VERIFY(f.db.connection().query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {session}).isEmpty());

        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(storedFirstName(f.db.connectionString(), QString(), f.applicantId), QStringLiteral("Adaeze"));
        QVERIFY(data::dbConn().query(QStringLiteral("SELECT pg_backend_pid()")).value(0) != session);
    }

    // A change to the Contacts tab that a fault stopped (another program holds the write lock past
    // the program's wait, or a table the tab reads): Submit gives no reason of its own and, with the
    // fault over, submits the case as it is stored. A leave that failed keeps the user on the
    // Applicant tab, whose check and save Submit then runs; an entry that failed leaves the Contacts
    // tab unfilled, which Submit neither checks nor saves.
    void submitAfterAFailedTabChange_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("entry");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "leaving the Applicant tab") << false;
            if (e == QLatin1String("postgresql")) test::EngineRow(e, "entering the Contacts tab") << true;
        }
    }
    void submitAfterAFailedTabChange() {
        QFETCH(QString, engine);
        QFETCH(bool, entry);
        Flow f(engine);
        f.storedCase();
        attachDocument(f);
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        f.clickTab(cases::kApplicantTab);  // the contacts saved on the way
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));

        db::Connection& other = f.db.connection();
        const bool sqlite = engine == QLatin1String("sqlite");
        // The program waits a moment, not the whole busy timeout, before it gives up.
        data::dbConn().execute(sqlite ? QStringLiteral("PRAGMA busy_timeout = 100") : QStringLiteral("SET lock_timeout = 100"));
        other.executeRaw(sqlite  ? QStringLiteral("BEGIN EXCLUSIVE")
                         : entry ? QStringLiteral("BEGIN; LOCK TABLE ReinsurerContact IN ACCESS EXCLUSIVE MODE")
                                 : QStringLiteral("BEGIN; LOCK TABLE Applicant IN ACCESS EXCLUSIVE MODE"));
        f.script.answer(Answer::Ok).answer(Answer::Ok);
        f.clickTab(cases::kContactsTab);
        other.executeRaw(QStringLiteral("ROLLBACK"));
        const QStringList told = f.script.messages();
        QVERIFY2(told.size() == 1, qPrintable(told.join(" / ")));
        QVERIFY2(told.first().startsWith(entry ? QStringLiteral("Error in loading Contact tab defaults: ") : kTabError),
                 qPrintable(told.first()));
        QCOMPARE(f.w.CaseTabs->currentIndex(), entry ? int(cases::kContactsTab) : int(cases::kApplicantTab));

        f.contacts().cmdSubmit0->setEnabled(true);
        f.contacts().cmdSubmit0->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages(), told);
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
        QCOMPARE(test::ColumnValues(other.query(QStringLiteral("SELECT ContactID FROM XMLSendQueue WHERE ID = ? ORDER BY "
                                                               "ContactID"),
                                                {f.caseId}),
                                    0),
                 (QStringList{QString::number(kMara), QString::number(kPriya)}));
        QVERIFY(f.w.IsNoCaseLoaded());
        QCOMPARE(storedFirstName(f.db.connectionString(), f.db.folder(), f.applicantId), QStringLiteral("Adaeze"));
    }
};

QTEST_MAIN(TestCasesFaults)
#include "tst_cases_faults.moc"
