// Every "at most one" rule, and users each on cases of their own, with programs released into the
// same operation at the same moment, round after round: each program a process of its own with its
// own connection (race_child).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

#include "admin/PlansTab.h"
#include "admin/UsersTab.h"
#include "platform/os/LogonName.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;

namespace {

constexpr int kRounds = 25;
// Users each on cases of their own, and the cases each makes.
constexpr int kCaseUsers = 8;
constexpr int kCaseRounds = 5;

// Programs on the database of one folder, each waiting for its next operation.
class Programs {
public:
    Programs(int count, const QString& folder) {
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            process->setProcessEnvironment(env);
            process->setProcessChannelMode(QProcess::SeparateChannels);
            process->start(QStringLiteral(VANTREL_RACE_CHILD), {folder});
            processes_.push_back(std::move(process));
        }
        for (auto& process : processes_) ready_ = ready_ && answer(*process) == QLatin1String("ready");
    }
    ~Programs() {
        for (auto& process : processes_) {
            process->closeWriteChannel();
            if (!process->waitForFinished(30000)) process->kill();
            process->waitForFinished(5000);
        }
    }
    bool ready() const { return ready_; }
    int count() const { return static_cast<int>(processes_.size()); }
    // The operation given to every program at once, and their answers sorted.
    QStringList all(const QString& operation) {
        QStringList answers = each(QStringList(count(), operation));
        answers.sort();
        return answers;
    }
    // An operation of its own given to each program, all at once; their answers in the same order.
    QStringList each(const QStringList& operations) {
        for (int i = 0; i < count(); ++i) processes_[i]->write(operations.value(i).toUtf8() + '\n');
        for (auto& process : processes_) process->waitForBytesWritten(10000);
        QStringList answers;
        for (auto& process : processes_) answers << answer(*process);
        return answers;
    }

private:
    static QString answer(QProcess& process) {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(180000)) {
                return QStringLiteral("(no answer) ") + QString::fromUtf8(process.readAllStandardError());
            }
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    std::vector<std::unique_ptr<QProcess>> processes_;
    bool ready_ = true;
};

dbsetup::Options logonAdministrator() {
    dbsetup::Options o = test::TestDatabase::sampleOptions();
    o.adminUser = os::LogonUserName();
    return o;
}

struct World {
    explicit World(const QString& engine) : db(engine, test::ProgramDatabase::Config::NamesTheDatabase, logonAdministrator()) {
        test::ReplaceSetting(db.connection(), QStringLiteral("LoginScreenEnabled"), "LongValue", 0);
        for (db::Recordset rs = db.connection().query(
                 QStringLiteral("SELECT ReinsurerContactID FROM ReinsurerContact WHERE Active = 1 ORDER BY ReinsurerContactID"));
             !rs.eof() && contacts.size() < 3; rs.moveNext()) {
            contacts << rs.value(0).toString();
        }
    }
    int count(const QString& sql, const QVariantList& params) { return db.connection().query(sql, params).value(0).toInt(); }
    // A new case with one applicant and the given benefits.
    qint64 newCase(int round, const QList<int>& benefits) {
        const qint64 caseId = db.rows.addCase(QStringLiteral("RACE-%1").arg(round));
        // Its ceding contacts, whom the send jobs name.
        db.connection().execute(QStringLiteral("UPDATE CedingCase SET CedingAdminContactID = (SELECT MIN(CedingContactID) FROM "
                                               "CedingContact WHERE Active = 1), CedingUWContactID = (SELECT MAX(CedingContactID) "
                                               "FROM CedingContact WHERE Active = 1) WHERE CaseID = ?"),
                                {caseId});
        db.rows.addImage(caseId, QStringLiteral("//fileserver/underwriting/race/"), QStringLiteral("app.pdf"));
        const qint64 applicant = db.rows.addApplicant(caseId, QStringLiteral("Racer"), QStringLiteral("Ada"));
        for (const int benefit : benefits) db.rows.addBenefit(caseId, applicant, benefit, db::Currency::fromUnits(100000LL * 10000));
        return caseId;
    }
    test::ProgramDatabase db;
    QStringList contacts;
};

}  // namespace

class TestConcurrentRules : public QObject {
    Q_OBJECT
private slots:
    // Leaving the Contacts tab (three programs) and Submit (two): one request, with its response
    // and placed row, per benefit and contact; one send job per case and contact.
    void oneRequestPerBenefitAndContact_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("programs");
        for (const QString& engine : test::Engines()) {
            test::EngineRow(engine, "contacts") << QStringLiteral("contacts") << 3;
            test::EngineRow(engine, "submit") << QStringLiteral("submit") << 2;
        }
    }
    void oneRequestPerBenefitAndContact() {
        QFETCH(QString, engine);
        QFETCH(QString, operation);
        QFETCH(int, programs);
        World w(engine);
        QCOMPARE(w.contacts.size(), 3);
        Programs p(programs, w.db.folder());
        QVERIFY(p.ready());
        const bool submit = operation == QLatin1String("submit");
        const QStringList contacts = submit ? w.contacts.mid(0, 2) : w.contacts;
        QStringList broken;
        for (int round = 0; round < kRounds; ++round) {
            const qint64 caseId = w.newCase(round, {4, 6});
            const QStringList answers = p.all(QStringLiteral("%1 %2 %3").arg(operation).arg(caseId).arg(contacts.join(u' ')));
            const int expected = 2 * static_cast<int>(contacts.size());
            const QVariantList c = {caseId};
            const int requests = w.count(QStringLiteral("SELECT count(*) FROM Request WHERE CaseID = ?"), c);
            const int pairs = w.count(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT CedingCaseBenefitID, ContactID "
                                                     "FROM Request WHERE CaseID = ?) r"), c);
            const int responses = w.count(QStringLiteral("SELECT count(*) FROM Response WHERE CaseID = ?"), c);
            const int placed = w.count(QStringLiteral("SELECT count(*) FROM Placed WHERE CedingCaseBenefitID IN "
                                                      "(SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ?)"), c);
            const int jobs = w.count(QStringLiteral("SELECT count(*) FROM XMLSendQueue WHERE ID = ?"), c);
            const int jobPairs = w.count(QStringLiteral("SELECT count(*) FROM (SELECT DISTINCT ID, ContactID FROM XMLSendQueue "
                                                        "WHERE ID = ?) q"), c);
            const bool ok = answers == QStringList(programs, QStringLiteral("ok")) && requests == expected &&
                            pairs == expected && responses == expected && placed == expected &&
                            jobs == (submit ? contacts.size() : 0) && jobPairs == jobs;
            if (!ok) {
                broken << QStringLiteral("round %1: %2 requests, %3 responses, %4 placed, %5 jobs; %6")
                              .arg(round).arg(requests).arg(responses).arg(placed).arg(jobs).arg(answers.join(QStringLiteral(" / ")));
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }

    // Users each working through cases of their own in the case window, on a database whose
    // default isolation is serializable, released together into every step: New App and the
    // Applicant tab, the benefits, the contacts, Submit and placing. Every step is done with no box
    // but the placing's own, and every case is stored whole: submitted, sent and placed.
    void ownCasesOnASerializableDatabase() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("needs a PostgreSQL server (VANTREL_TEST_PG)");
        World w(QStringLiteral("postgresql"));
        // For the sessions opened from now on: the programs'.
        w.db.connection().executeRaw(
            QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET default_transaction_isolation = serializable', "
                           "current_database()); END $$"));
        const QString document = QDir(w.db.folder()).filePath(QStringLiteral("aps.txt"));
        QFile file(document);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Attending physician's statement.\n");
        file.close();
        Programs p(kCaseUsers, w.db.folder());
        QVERIFY(p.ready());
        QCOMPARE(p.all(QStringLiteral("case-open")), QStringList(kCaseUsers, QStringLiteral("ok")));

        QStringList broken;
        const auto expect = [&](int round, const QStringList& answers, const QString& expected) {
            for (int i = 0; i < answers.size(); ++i) {
                if (answers.at(i) != expected) broken << QStringLiteral("round %1, user %2: %3").arg(round).arg(i).arg(answers.at(i));
            }
        };
        const QString placed = QStringLiteral("2 benefits on tab 4 | Case has been placed.\r\nCase is now CLOSED.")
                                   .replace(u'\r', u' ').replace(u'\n', u' ');
        const QRegularExpression made(QStringLiteral("^case (\\d+) on tab 1$"));
        for (int round = 0; round < kCaseRounds; ++round) {
            QStringList lines;
            for (int i = 0; i < kCaseUsers; ++i) lines << QStringLiteral("case-new SER-%1-%2 %3").arg(round).arg(i).arg(document);
            const QStringList answers = p.each(lines);
            QStringList placing;
            for (int i = 0; i < kCaseUsers; ++i) {
                const QRegularExpressionMatch m = made.match(answers.at(i));
                if (!m.hasMatch()) broken << QStringLiteral("round %1, user %2: %3").arg(round).arg(i).arg(answers.at(i));
                placing << QStringLiteral("case-place ") + (m.hasMatch() ? m.captured(1) : QStringLiteral("0"));
            }
            expect(round, p.all(QStringLiteral("case-benefits")), QStringLiteral("on tab 2"));
            expect(round, p.all(QStringLiteral("case-contacts")), QStringLiteral("on tab 3"));
            expect(round, p.all(QStringLiteral("case-submit")), QStringLiteral("submitted"));
            expect(round, p.each(placing), placed);
        }
        // The programs' sessions had the server's default.
        for (const QString& level : p.all(QStringLiteral("isolation"))) {
            QVERIFY2(level.startsWith(QStringLiteral("serializable,")), qPrintable(level));
        }

        // Each case: closed as placed; one applicant; the base and waiver benefits, each placed in
        // full; a request with its response and placed row per benefit and plan contact, all sent;
        // a send job per contact; its document.
        db::Recordset rs = w.db.connection().query(QStringLiteral(
            "SELECT c.ApplicationID, c.StatusCode, s.Name, "
            "(SELECT count(*) FROM Applicant a WHERE a.CaseID = c.CaseID), "
            "(SELECT count(*) FROM CedingCaseBenefit b WHERE b.CaseID = c.CaseID), "
            "(SELECT count(*) FROM CedingCaseBenefit b WHERE b.CaseID = c.CaseID AND b.ReinsuranceAmt = "
            "(SELECT SUM(p.PlacedReinsuranceAmt) FROM Placed p WHERE p.CedingCaseBenefitID = b.CedingCaseBenefitID)), "
            "(SELECT count(*) FROM Request r WHERE r.CaseID = c.CaseID), "
            "(SELECT count(*) FROM Request r WHERE r.CaseID = c.CaseID AND r.Sent = 1), "
            "(SELECT count(*) FROM Response r WHERE r.CaseID = c.CaseID), "
            "(SELECT count(*) FROM Placed p WHERE p.CedingCaseBenefitID IN "
            "(SELECT b.CedingCaseBenefitID FROM CedingCaseBenefit b WHERE b.CaseID = c.CaseID)), "
            "(SELECT count(*) FROM XMLSendQueue q WHERE q.ID = c.CaseID), "
            "(SELECT count(*) FROM CaseImage i WHERE i.CaseID = c.CaseID) "
            "FROM CedingCase c LEFT JOIN CedingStatusRef s ON s.CedingStatusCode = c.ManualCedingStatusCode "
            "ORDER BY c.ApplicationID"));
        const qsizetype steps = broken.size();
        int cases = 0, whole = 0;
        for (; !rs.eof(); rs.moveNext(), ++cases) {
            QStringList row;
            for (int f = 1; f < rs.fieldCount(); ++f) row << rs.value(f).toString();
            if (row.join(u' ') == QLatin1String("CASE_CLOSED Placed 1 2 2 4 4 4 4 2 1")) {
                ++whole;
            } else {
                broken << rs.value(0).toString() + QStringLiteral(" stored: ") + row.join(u' ');
            }
        }
        // The figures first: a long message is cut short.
        broken.prepend(QStringLiteral("%1 of %2 steps went otherwise; %3 of %4 cases stored, %5 whole")
                           .arg(steps).arg(kCaseUsers * kCaseRounds * 5).arg(cases).arg(kCaseUsers * kCaseRounds).arg(whole));
        QVERIFY2(steps == 0 && whole == kCaseUsers * kCaseRounds && cases == whole, qPrintable(broken.join(u'\n')));
    }

    // Two programs adding the same applicant to one case: one is added with its base benefit, the
    // other is told it is a duplicate.
    void oneApplicantPerFirstNameStateAndSsn_data() { test::AddEngineRows(); }
    void oneApplicantPerFirstNameStateAndSsn() {
        QFETCH(QString, engine);
        World w(engine);
        Programs p(2, w.db.folder());
        QVERIFY(p.ready());
        QStringList broken;
        for (int round = 0; round < kRounds; ++round) {
            const qint64 caseId = w.db.rows.addCase(QStringLiteral("RACE-%1").arg(round));
            const QStringList answers = p.all(QStringLiteral("applicant %1").arg(caseId));
            const int applicants = w.count(QStringLiteral("SELECT count(*) FROM Applicant WHERE CaseID = ?"), {caseId});
            const int benefits = w.count(QStringLiteral("SELECT count(*) FROM CedingCaseBenefit WHERE CaseID = ?"), {caseId});
            if (answers != QStringList{QStringLiteral("duplicate"), QStringLiteral("inserted")} || applicants != 1 || benefits != 1) {
                broken << QStringLiteral("round %1: %2 applicants, %3 benefits; %4").arg(round).arg(applicants).arg(benefits)
                              .arg(answers.join(QStringLiteral(" / ")));
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }

    // Two administrators saving the same new user name, or the same new plan name: one is saved,
    // the other gets the message the tab gives when the row is there already, also on a database
    // whose upgrade could not make the rule's unique index (rows broke it already). Two adding the
    // receive method of one new extranet get one row, with one key.
    void oneRowPerName_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("indexSkipped");
        for (const QString& engine : test::Engines()) {
            for (const char* operation : {"user", "plan", "receive"}) {
                test::EngineRow(engine, operation) << QString::fromLatin1(operation) << false;
            }
            for (const char* operation : {"user", "plan"}) {
                test::EngineRow(engine, qPrintable(QStringLiteral("%1, index skipped").arg(QLatin1String(operation))))
                    << QString::fromLatin1(operation) << true;
            }
        }
    }
    void oneRowPerName() {
        QFETCH(QString, engine);
        QFETCH(QString, operation);
        QFETCH(bool, indexSkipped);
        World w(engine);
        if (indexSkipped) {
            // As an earlier layout holds them: each program's upgrade tries the indexes and skips them.
            auto& c = w.db.connection();
            c.executeRaw(QStringLiteral("DROP INDEX UX_CedingContact_ActiveUsername"));
            c.executeRaw(QStringLiteral("DROP INDEX UX_Plans_PlanName"));
            c.execute(QStringLiteral("INSERT INTO Plans (PlanName, PlanDefault) VALUES ('sample term 20', 0)"));
            c.execute(QStringLiteral("INSERT INTO CedingContact (UserType, FirstName, LastName, Username, AccessLevel, Active) "
                                     "VALUES ('Underwriter', 'Twin', 'Writer', 'SAMPLE.UNDERWRITER', 3, 1)"));
        }
        Programs p(2, w.db.folder());
        QVERIFY(p.ready());
        const QMap<QString, QString> names = {{"user", "race.user.%1"}, {"plan", "Race Plan %1"}, {"receive", "Race Re %1 Extranet"}};
        const QMap<QString, QString> counts = {
            {"user", "SELECT count(*) FROM CedingContact WHERE Username = ? AND Active = 1"},
            {"plan", "SELECT count(*) FROM Plans WHERE PlanName = ?"},
            {"receive", "SELECT count(*) FROM ReceiveMethod WHERE ReceiveMethod = ?"}};
        QStringList broken;
        for (int round = 0; round < kRounds; ++round) {
            const QString name = names.value(operation).arg(round);
            const QStringList answers = p.all(operation + u' ' + name);
            const int rows = w.count(counts.value(operation), {name});
            QStringList expected;
            if (operation == QLatin1String("user")) {
                expected = {QStringLiteral("done | The Underwriter: Rae Concurrent has been saved."),
                            QStringLiteral("done | ") + admin::UsersTab::kUserNameTaken.arg(name)};
            } else if (operation == QLatin1String("plan")) {
                expected = {QStringLiteral("done | ") + admin::PlansTab::kNameTaken.arg(name), QStringLiteral("done | ") + admin::PlansTab::kSaved};
            } else if (answers.value(0).toLongLong() > 0) {
                expected = {answers.at(0), answers.at(0)};  // the one key, given to both
            }
            expected.sort();
            if (answers != expected || rows != 1) {
                broken << QStringLiteral("round %1: %2 rows; %3").arg(round).arg(rows).arg(answers.join(QStringLiteral(" / ")));
            }
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));
    }
};

QTEST_MAIN(TestConcurrentRules)
#include "tst_concurrent_rules.moc"
