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
#include <QTreeWidget>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/grid/GridModel.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/ComboClick.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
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

const QString kNoCase =
    QStringLiteral("This tab cannot load without a case.  You will be provided with a fresh Applicant tab.");
const QString kBirthState = QStringLiteral("Please ensure you have the correct birth state.");
const QString kPlaced = QStringLiteral("Case has been placed.\r\nCase is now CLOSED.");

// A stored case of one primary applicant that Get App finds by its number.
qint64 caseToFind(Flow& f, const QString& number, const QString& surname) {
    const qint64 id = f.db.rows.addCase(number, schema::case_status::kIncomplete, dollars(250000));
    f.db.rows.addApplicant(id, surname, QStringLiteral("Bea"));
    return id;
}

// The stored case open, sent to Mara, who answered; placing the base benefit whole or none of it.
void sentToMara(Flow& f, bool placedWhole) {
    f.storedCase();
    db::Connection& other = f.db.connection();
    other.execute(QStringLiteral("UPDATE CedingCase SET StatusCode = 'CASE_OPEN' WHERE CaseID = ?"), {f.caseId});
    f.db.rows.addRequest(f.baseId, f.caseId, kMara, QStringLiteral("REQUEST_SENT"), 1);
    if (placedWhole) {
        other.execute(QStringLiteral("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ?"),
                      {QVariant::fromValue(dollars(500000)), f.baseId});
    }
}

// The program waits a moment, not the whole busy timeout, for a lock another program holds.
void shortenLockWait(const QString& engine) {
    data::dbConn().execute(engine == QLatin1String("sqlite") ? QStringLiteral("PRAGMA busy_timeout = 100")
                                                             : QStringLiteral("SET lock_timeout = 100"));
}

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
        QVERIFY2(f.script.messages().size() == 1, qPrintable(f.script.messages().join(" / ")));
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
        // The held lock in plain words: another program, and that it can be tried again.
        QCOMPARE(told.first(), (entry ? QStringLiteral("Error in loading Contact tab defaults") : kTabError.chopped(2)) +
                                   QStringLiteral(":\r\n") + shared::kHeldByAnotherProgramText);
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
    // Get App whose reading of the case chosen fails (a table it reads renamed, or on PostgreSQL
    // locked by another program, for the moment), from a case shown or from none: the window shows
    // no case rather than one it could not read, the failure told once. The occupation typed then
    // is not dropped without a word when the tab is left, and the next Get App shows the case.
    void failedCaseLoadShowsNoCase_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("caseShown");
        for (const QString& e : test::Engines()) {
            for (const bool shown : {false, true}) {
                const QByteArray from = shown ? ", from a case shown" : ", from no case";
                test::EngineRow(e, QByteArray("table renamed" + from).constData()) << "rename" << shown;
                if (e == QLatin1String("postgresql")) test::EngineRow(e, QByteArray("table locked" + from).constData()) << "lock" << shown;
            }
        }
    }
    void failedCaseLoadShowsNoCase() {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        QFETCH(bool, caseShown);
        Flow f(engine);
        if (caseShown) f.storedCase();
        caseToFind(f, QStringLiteral("GL-1"), QStringLiteral("Lind"));
        caseToFind(f, QStringLiteral("GL-2"), QStringLiteral("Moss"));
        db::Connection& other = f.db.connection();
        if (fault == QLatin1String("lock")) shortenLockWait(engine);
        // The case's status names are read only by the case's load: the search finds both cases.
        const auto breakStatusNames = [&] {
            other.executeRaw(fault == QLatin1String("rename") ? QStringLiteral("ALTER TABLE CedingStatusRef RENAME TO CedingStatusRef_aside")
                                                              : QStringLiteral("BEGIN; LOCK TABLE CedingStatusRef IN ACCESS EXCLUSIVE MODE"));
        };
        const auto mendStatusNames = [&] {
            other.executeRaw(fault == QLatin1String("rename") ? QStringLiteral("ALTER TABLE CedingStatusRef_aside RENAME TO CedingStatusRef")
                                                              : QStringLiteral("ROLLBACK"));
        };
        f.w.txtApplicationNum->setText(QStringLiteral("GL"));
        if (caseShown) f.script.answer(Answer::No);  // nothing to save first
        f.script.onDialog([&](QObject* d) {
            breakStatusNames();
            auto* chooser = qobject_cast<cases::SearchAppNum*>(d);
            chooser->lstMatches->setCurrentItem(chooser->lstMatches->topLevelItem(0));
            chooser->cmdOK->click();
            return chooser->result();
        });
        f.script.answer(Answer::Ok);
        f.w.cmdGet->click();
        mendStatusNames();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        const QStringList told = f.script.messages().mid(caseShown ? 1 : 0);
        QVERIFY2(told.size() == 1, qPrintable(told.join(" / ")));
        QVERIFY(f.w.IsNoCaseLoaded());
        QCOMPARE(f.w.txtApplicationNum->text(), QString());
        QCOMPARE(f.applicant().txtlastname->text(), QString());
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));

        f.applicant().txtOccupation->setText(QStringLiteral("Welder"));
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().size(), (caseShown ? 1 : 0) + 2);
        QCOMPARE(f.script.messages().last(), kNoCase);
        QCOMPARE(f.count("Applicant", "Occupation = 'Welder'"), 0);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));

        f.w.txtApplicationNum->setText(QStringLiteral("GL-1"));
        f.w.cmdGet->click();
        QCOMPARE(f.script.messages().size(), (caseShown ? 1 : 0) + 2);
        QVERIFY(!f.w.IsNoCaseLoaded());
        QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("GL-1"));
        QCOMPARE(f.applicant().txtlastname->text(), QStringLiteral("Lind"));
    }

    // A list the case window could not read as it opened (the server restarting): the states or
    // the countries. The database answering again, the Applicant tab's check reads the list again,
    // says that no birth state was chosen, and the case is stored with the state then chosen.
    void listFailingAtOpenIsReadAgain_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "states") << "StateRef";
            test::EngineRow(e, "countries") << "CountryRef";
        }
    }
    void listFailingAtOpenIsReadAgain() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        Flow f(engine, schema::access::kCaseAdministrator, [&](Flow& opening) {
            // Opened before: an opening checks that every table is there.
            QVERIFY(data::EnsureConnectionOpen());
            opening.db.connection().executeRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %1_aside").arg(table));
            opening.script.answer(Answer::Ok).answer(Answer::Ok);
        });
        f.db.connection().executeRaw(QStringLiteral("ALTER TABLE %1_aside RENAME TO %1").arg(table));
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        const QStringList opening = f.script.messages();
        QVERIFY(!opening.isEmpty());
        for (const QString& box : opening) QVERIFY2(box.startsWith(QStringLiteral("Error Loading ")), qPrintable(box));

        cases::ApplicantTab& a = f.applicant();
        f.typeHeader(QStringLiteral("LS-1"), 500000);
        a.txtFirstName->setText(QStringLiteral("Ada"));
        a.txtlastname->setText(QStringLiteral("Okafor"));
        cases::SetDateMask(a.txtDOB);
        a.txtDOB->setText(QStringLiteral("04/12/1968"));
        // The user picks New York wherever the list offers it.
        const auto chooseNewYork = [&] {
            const int at = a.cboBirthState->findText(QStringLiteral("New York"));
            if (at >= 0) shared::SelectComboIndex(a.cboBirthState, at);
        };
        chooseNewYork();
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kBenefitTab);
        QCOMPARE(f.script.messages().mid(opening.size()), QStringList{kBirthState});
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        QCOMPARE(a.cboBirthCountry->currentText(),
                 f.db.rows.scalar(QStringLiteral("SELECT Name FROM CountryRef WHERE CountryCode = 'USA'")).toString());

        chooseNewYork();
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().size(), opening.size() + 1);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        QCOMPARE(f.count("Applicant", "FirstName = 'Ada' AND BirthCountryCode = 'USA' AND BirthStateCode = 'NY'"), 1);
    }

    // Placing a case whose status write then fails (another program holds the case table past the
    // program's wait): only the failure is told, the case stays open and shows the status it had.
    // With the table free, leaving the Response tab again places it, told once the status is stored.
    void failedPlacingLeavesTheCaseOpen_data() { test::AddEngineRows(); }
    void failedPlacingLeavesTheCaseOpen() {
        QFETCH(QString, engine);
        Flow f(engine);
        sentToMara(f, true);
        db::Connection& other = f.db.connection();
        f.clickTab(cases::kResponseTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kResponseTab));
        const QString shown = f.w.cboStatus->currentText();
        const auto stored = [&](const char* column) {
            return f.db.rows.scalar(QStringLiteral("SELECT %1 FROM CedingCase WHERE CaseID = ?").arg(QLatin1String(column)), {f.caseId})
                .toString();
        };
        const QString manualBefore = stored("ManualCedingStatusCode");

        shortenLockWait(engine);
        other.executeRaw(engine == QLatin1String("sqlite") ? QStringLiteral("BEGIN EXCLUSIVE")
                                                           : QStringLiteral("BEGIN; LOCK TABLE CedingCase IN EXCLUSIVE MODE"));
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kMyCasesTab);
        other.executeRaw(QStringLiteral("ROLLBACK"));
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        const QStringList told = f.script.messages();
        QCOMPARE(told, QStringList{QStringLiteral("Error in Place Case:\r\n") + shared::kHeldByAnotherProgramText});
        QCOMPARE(stored("StatusCode"), QStringLiteral("CASE_OPEN"));
        QCOMPARE(stored("ManualCedingStatusCode"), manualBefore);
        QCOMPARE(f.w.cboStatus->currentText(), shown);

        f.clickTab(cases::kResponseTab);
        QString statusWhenTold;
        f.script.answerWith([&](const prompt::Prompt&) {
            statusWhenTold = stored("StatusCode");
            return Answer::Ok;
        });
        f.clickTab(cases::kMyCasesTab);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages().mid(1), QStringList{kPlaced});
        QCOMPARE(statusWhenTold, QStringLiteral("CASE_CLOSED"));
        QCOMPARE(stored("ManualCedingStatusCode"),
                 f.db.rows.scalar(QStringLiteral("SELECT CedingStatusCode FROM CedingStatusRef WHERE Name = ?"),
                                  {schema::ceding_status::kPlaced})
                     .toString());
        QCOMPARE(f.w.cboStatus->currentText(), schema::ceding_status::kPlaced);
    }

    // A read of the Response tab's entry or of placing refused (a table only that read needs renamed
    // meanwhile): the rest is shown and done as when each read went alone, and the failure is told
    // only by the step that needs what it could not read.
    void refusedReadOnTheResponseTab_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("placedWhole");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "the answers' contacts") << "ReinsurerContact" << false;
            test::EngineRow(e, "status names, placed short") << "CedingStatusRef" << false;
            test::EngineRow(e, "status names, placed whole") << "CedingStatusRef" << true;
        }
    }
    void refusedReadOnTheResponseTab() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(bool, placedWhole);
        Flow f(engine);
        sentToMara(f, placedWhole);
        db::Connection& other = f.db.connection();
        const auto aside = [&](bool away) {
            const QString name = table + QStringLiteral("_aside");
            other.executeRaw(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(away ? table : name, away ? name : table));
        };
        const bool answersRefused = table == QLatin1String("ReinsurerContact");
        if (answersRefused) aside(true);
        f.clickTab(cases::kResponseTab);
        if (answersRefused) aside(false);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kResponseTab));
        grid::GridModel* m = f.w.responseTab().DataTable->model();
        m->setCurrentBand(0);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->cellValue(0, 1).toString(), QStringLiteral("Ada"));
        // The band of answers is there, empty when they could not be read.
        m->setCurrentBand(m->childBand(0));
        QCOMPARE(m->rowCount(), answersRefused ? 0 : 1);
        QCOMPARE(f.w.responseTab().cboReinsStatus->count(), 9);
        if (answersRefused) return;

        aside(true);
        const auto mend = qScopeGuard([&] { aside(false); });
        f.script.answer(Answer::Ok);
        f.clickTab(cases::kMyCasesTab);
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        const QStringList told = f.script.messages();
        if (placedWhole) {
            QVERIFY2(told.size() == 1 && told.first().startsWith(QStringLiteral("Error in Place Case:")), qPrintable(told.join(" / ")));
        } else {
            QVERIFY2(told.isEmpty(), qPrintable(told.join(" / ")));
        }
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
        QCOMPARE(f.count("Response", "CaseID = ? AND StatusCode = 'CASE_CLOSED'", {f.caseId}), 0);
    }

    // Submit to three contacts whose queue writes fail: refused by the database, for all three or
    // for one, or the program's session ended by the server at its first queue row (PostgreSQL).
    // No request is marked sent while its job is not queued: all three queued and the case sent,
    // or none, the case unsent and still shown and the user told once; one refused, the other two
    // sent and that one told and left to send. With the fault gone, Submit sends the case.
    void submitWhoseQueueWriteFails_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("fault");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "queue refused") << "refused";
            test::EngineRow(e, "one contact's job refused") << "one refused";
            if (e == QLatin1String("postgresql")) test::EngineRow(e, "session ended at the queue write") << "ended";
        }
    }
    void submitWhoseQueueWriteFails() {
        QFETCH(QString, engine);
        QFETCH(QString, fault);
        Flow f(engine);
        f.storedCase();
        attachDocument(f);
        f.clickTab(cases::kContactsTab);
        Flow::tick(f.contacts().dtReinsurers, f.contactRow(kJune), cases::ContactsTab::kSendToCol, true);
        f.chooseUnderwriter();
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        db::Connection& other = f.db.connection();
        if (fault == QLatin1String("refused")) {
            test::ForceFailureOn(f.db, QStringLiteral("XMLSendQueue"), QStringLiteral("INSERT"));
        } else if (fault == QLatin1String("one refused") && engine == QLatin1String("sqlite")) {
            other.executeRaw(QStringLiteral("CREATE TRIGGER refuse_june BEFORE INSERT ON XMLSendQueue WHEN NEW.ContactID = 5 "
                                            "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
        } else if (fault == QLatin1String("one refused")) {
            other.executeRaw(QStringLiteral("CREATE FUNCTION refuse_june() RETURNS trigger AS $$ BEGIN IF NEW.ContactID = 5 THEN "
                                            "RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END; $$ LANGUAGE plpgsql"));
            other.executeRaw(QStringLiteral("CREATE TRIGGER refuse_june BEFORE INSERT ON XMLSendQueue FOR EACH ROW EXECUTE "
                                            "FUNCTION refuse_june()"));
        } else {
            other.executeRaw(QStringLiteral("CREATE SEQUENCE ended_once"));
            other.executeRaw(QStringLiteral("CREATE FUNCTION ended_once() RETURNS trigger AS $$ BEGIN IF nextval('ended_once') = 1 "
                                            "THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END; $$ "
                                            "LANGUAGE plpgsql"));
            other.executeRaw(QStringLiteral("CREATE TRIGGER ended_once BEFORE INSERT ON XMLSendQueue FOR EACH ROW EXECUTE "
                                            "FUNCTION ended_once()"));
        }

        f.script.answer(Answer::Ok);
        f.contacts().cmdSubmit0->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        const QStringList told = f.script.messages();
        QCOMPARE(f.count("Request", "CaseID = ?", {f.caseId}), 3);
        const int queued = f.count("XMLSendQueue", "ID = ?", {f.caseId});
        if (fault == QLatin1String("one refused")) {
            QVERIFY2(told.size() == 1 && told.first().startsWith(QStringLiteral("These requests were not queued for sending:")) &&
                         told.first().count(QStringLiteral("(request ")) == 1,
                     qPrintable(told.join(" / ")));
            QCOMPARE(test::ColumnValues(other.query(QStringLiteral("SELECT ContactID FROM XMLSendQueue WHERE ID = ? ORDER BY ContactID"),
                                                    {f.caseId}),
                                        0),
                     (QStringList{QString::number(kMara), QString::number(kPriya)}));
            QCOMPARE(test::ColumnValues(other.query(QStringLiteral("SELECT ContactID FROM Request WHERE CaseID = ? AND Sent = 1 ORDER BY "
                                                                   "ContactID"),
                                                    {f.caseId}),
                                        0),
                     (QStringList{QString::number(kMara), QString::number(kPriya)}));
            QCOMPARE(f.count("Request", "CaseID = ? AND ContactID = ? AND Sent = 0 AND StatusCode = 'REQUEST_PENDING'",
                             {f.caseId, kJune}),
                     1);
            QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
            QVERIFY(f.w.IsNoCaseLoaded());
            return;
        }
        QVERIFY2(queued == 0 || (queued == 3 && fault == QLatin1String("ended")), qPrintable(QString::number(queued)));
        if (queued == 3) {
            // Stored whole: nothing failed that the user must hear of.
            QVERIFY2(told.isEmpty(), qPrintable(told.join(" / ")));
            QCOMPARE(f.count("Request", "CaseID = ? AND Sent = 1 AND StatusCode = 'REQUEST_PENDING'", {f.caseId}), 3);
            QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
            QVERIFY(f.w.IsNoCaseLoaded());
            return;
        }
        QVERIFY2(told.size() == 1, qPrintable(told.join(" / ")));
        const QString box = told.first();
        if (fault == QLatin1String("refused")) {
            QVERIFY2(box.startsWith(QStringLiteral("These requests were not queued for sending:")), qPrintable(box));
            QCOMPARE(box.count(QStringLiteral("(request ")), 3);
        } else {
            QVERIFY2(box.contains(db::kConnectionLostText), qPrintable(box));
        }
        QCOMPARE(f.count("Request", "CaseID = ? AND Sent = 0 AND StatusCode = 'REQUEST_PENDING'", {f.caseId}), 3);
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = ?", {f.caseId, schema::case_status::kIncomplete}), 1);
        QCOMPARE(f.w.plngCaseID(), QString::number(f.caseId));
        QCOMPARE(f.w.txtApplicationNum->text(), QStringLiteral("FL-7"));

        // The fault gone, Submit again sends the case as stored.
        const bool sqlite = engine == QLatin1String("sqlite");
        other.executeRaw(fault == QLatin1String("ended") ? QStringLiteral("DROP TRIGGER ended_once ON XMLSendQueue")
                         : sqlite ? QStringLiteral("DROP TRIGGER forced_xmlsendqueue_insert")
                                  : QStringLiteral("DROP TRIGGER forced_xmlsendqueue_insert ON XMLSendQueue"));
        f.contacts().cmdSubmit0->setEnabled(true);
        f.contacts().cmdSubmit0->click();
        QVERIFY2(f.script.unexpected().isEmpty(), qPrintable(f.script.unexpected().join(" / ")));
        QCOMPARE(f.script.messages(), told);
        QCOMPARE(f.count("XMLSendQueue", "ID = ? AND SendStatus = 'Pending'", {f.caseId}), 3);
        QCOMPARE(f.count("Request", "CaseID = ? AND Sent = 1", {f.caseId}), 3);
        QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
        QVERIFY(f.w.IsNoCaseLoaded());
    }
};

QTEST_MAIN(TestCasesFaults)
#include "tst_cases_faults.moc"
