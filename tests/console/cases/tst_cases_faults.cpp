// Database faults under an open case, on the real window as a user's day meets them: the SQLite file
// moved or deleted under the program. What the user is told, that nothing is claimed saved or
// half-written, and that the next save works without a restart.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CaseMgt.h"
#include "console/cases/ContactsTab.h"
#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shared/Schema.h"
#include "support/TestDatabase.h"
#include "CaseFlow.h"

using namespace vantrel;
using prompt::Answer;
using namespace vantrel::test::flow;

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

private slots:

    // The database file and its companions renamed or removed while a case is open: leaving the
    // Applicant tab says that the change was not saved, once, and writes nowhere. Renamed back, the
    // next save is stored; removed, every later save is refused alike, and a copy put back at the
    // path is not written by a connection that had the other file open.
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

        // The next try: back to the applicant, typed again and left again.
        f.clickTab(cases::kApplicantTab);
        f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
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
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
        data::dbConn().close();
        QCOMPARE(storedFirstName(f.db.connectionString(), f.db.folder(), f.applicantId),
                 removed ? QStringLiteral("Ada") : QStringLiteral("Adaeze"));
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));
        f.db.connection().open(f.db.connectionString(), f.db.folder());
    }
};

QTEST_MAIN(TestCasesFaults)
#include "tst_cases_faults.moc"
