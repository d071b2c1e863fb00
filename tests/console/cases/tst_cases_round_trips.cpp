// The round trips each action of an underwriter's day with one case takes on a PostgreSQL server,
// driven in the real windows: a server across a network makes the user wait for each one, so an
// action takes few, and a case of several benefits, documents and contacts takes as many as a case
// of one each.
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "CaseFlow.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "platform/grid/GridModel.h"
#include "platform/db/ConnectionString.h"
#include "shared/ProgramConnection.h"
#include "support/RoundTripProxy.h"

using namespace vantrel;
using namespace vantrel::test::flow;

namespace {

// The program's connection through a relay that counts its round trips from the moment an action
// starts; what it sends is kept too, for whoever follows a count up (VANTREL_SHOW_STATEMENTS).
class Counter final : public db::StatementObserver {
public:
    explicit Counter(const QString& connectionString) {
        const auto cs = db::ConnectionString::parse(test::PostgresAdminConnectionString());
        proxy_ = std::make_unique<test::RoundTripProxy>(cs.value(QStringLiteral("server")).trimmed(),
                                                        cs.value(QStringLiteral("port")).trimmed().toInt());
        if (!proxy_->listening()) qFatal("the relay does not listen: %s", qPrintable(proxy_->failure()));
        if (!shared::OpenConnection(proxy_->connectionString(connectionString))) qFatal("no connection through the relay");
        shared::dbConn().setObserver(this);
    }
    ~Counter() override { shared::dbConn().setObserver(nullptr); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    void sent(const QString& sql, const QVariantList&, bool) override { statements_ << sql; }
    void start() {
        statements_.clear();
        proxy_->reset();
    }
    int count() const { return static_cast<int>(proxy_->roundTrips()); }
    const QStringList& statements() const { return statements_; }

private:
    std::unique_ptr<test::RoundTripProxy> proxy_;
    QStringList statements_;
};

struct Size {
    int benefits;   // 1 to 3: the base, the waiver of premium, the accidental death benefit
    int documents;
    int contacts;  // ticked, of the active contacts 1 to 6
};

struct Action {
    QString name;
    int roundTrips;
};

// A document that exists, so that it is sent with the case.
QString writeDocument(const QTemporaryDir& folder, int n) {
    const QString name = QStringLiteral("doc%1.txt").arg(n);
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write("Attending physician's statement.\n");
    return name;
}

void tickContacts(Flow& f, int contacts) {
    const grid::GridModel* m = f.contacts().dtReinsurers->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        const qint64 id = m->cellValue(row, cases::ContactsTab::kReinsContactIDCol).toLongLong();
        Flow::tick(f.contacts().dtReinsurers, row, cases::ContactsTab::kSendToCol, id >= 1 && id <= contacts);
    }
}

// The day's mix with one case of the given size, in the real window; the round trips of each
// action, in the order taken.
QList<Action> caseDay(const Size& size) {
    QList<Action> day;
    QTemporaryDir folder;
    std::unique_ptr<Counter> counter;
    qint64 caseId = 0;
    const auto measured = [&](const QString& name, const std::function<void()>& act) {
        counter->start();
        act();
        day << Action{name, counter->count()};
        if (qEnvironmentVariableIsSet("VANTREL_SHOW_STATEMENTS")) {
            qInfo("%s: %d", qPrintable(name), counter->count());
            for (const QString& sql : counter->statements()) qInfo("    %s", qPrintable(sql.left(160)));
        }
    };
    // The case and another of the user's, stored before the window opens.
    Flow f(QStringLiteral("postgresql"), schema::access::kCaseAdministrator, [&](Flow& f) {
        caseId = f.db.rows.addCase(QStringLiteral("RT-1"), schema::case_status::kIncomplete, dollars(500000));
        const qint64 applicant = f.db.rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        f.db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ?, NationalIdentifier = '123-45-6789', "
                                                 "BirthCountryCode = 'USA', BirthStateCode = 'NY', ProductPlan = "
                                                 "(SELECT PlanID FROM Plans WHERE PlanDefault = 1) WHERE ApplicantID = ?"),
                                  {QDate(1968, 4, 12), applicant});
        const QList<int> kinds = {schema::benefit::kTotalReinsurance, schema::benefit::kWaiverOfPremium,
                                  schema::benefit::kAccidentalDeath};
        for (int b = 0; b < size.benefits; ++b) f.db.rows.addBenefit(caseId, applicant, kinds.at(b), dollars(b == 0 ? 500000 : 50000));
        for (int d = 0; d < size.documents; ++d) f.db.rows.addImage(caseId, folder.path(), writeDocument(folder, d));
        const qint64 other = f.db.rows.addCase(QStringLiteral("RT-2"), schema::case_status::kIncomplete, dollars(250000));
        const qint64 otherApplicant = f.db.rows.addApplicant(other, QStringLiteral("Okafor"), QStringLiteral("Bea"));
        f.db.rows.addBenefit(other, otherApplicant, schema::benefit::kTotalReinsurance, dollars(250000));
        counter = std::make_unique<Counter>(f.db.connectionString());
        counter->start();
    });
    day << Action{QStringLiteral("Case Management to the case window"), counter->count()};
    f.script.answer(prompt::Answer::No);  // not saving the other case first
    const auto getApp = [&f](const QString& number) {
        f.w.txtApplicationNum->setText(number);
        f.w.cmdGet->click();
    };
    measured(QStringLiteral("Get App, first of the day"), [&] { getApp(QStringLiteral("RT-2")); });
    f.clickTab(cases::kMyCasesTab);
    measured(QStringLiteral("the next case from My Cases"), [&] { getApp(QStringLiteral("RT-1")); });
    if (f.w.plngCaseID() != QString::number(caseId)) qWarning("the case was not opened");
    measured(QStringLiteral("leave Applicant"), [&] {
        f.applicant().txtOccupation->setText(QStringLiteral("Pilot"));
        f.clickTab(cases::kBenefitTab);
    });
    measured(QStringLiteral("leave Benefit"), [&] {
        f.benefit().txttotalreinsuranceamt->setValue(dollars(400000));
        if (size.benefits > 1) f.benefit().txtwpamt->setValue(dollars(60000));
        if (size.benefits > 2) f.benefit().txtadbamt->setValue(dollars(60000));
        f.clickTab(cases::kContactsTab);
    });
    tickContacts(f, size.contacts);
    f.chooseUnderwriter();
    measured(QStringLiteral("Submit"), [&] { f.contacts().cmdSubmit0->click(); });
    if (!f.w.IsNoCaseLoaded()) qWarning("the case was not submitted: %s", qPrintable(f.script.messages().join(" / ")));
    // The reinsurers answer, the first contact placing every benefit whole.
    f.db.connection().execute(QStringLiteral("UPDATE Request SET StatusCode = 'REQUEST_SENT', Sent = 1 WHERE CaseID = ?"), {caseId});
    f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET StatusCode = 'CASE_OPEN' WHERE CaseID = ?"), {caseId});
    f.db.connection().execute(QStringLiteral("UPDATE Placed SET PlacedReinsuranceAmt = (SELECT B.ReinsuranceAmt FROM CedingCaseBenefit B "
                                             "WHERE B.CedingCaseBenefitID = Placed.CedingCaseBenefitID) WHERE ContactID = 1 AND "
                                             "CedingCaseBenefitID IN (SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ?)"),
                              {caseId});
    measured(QStringLiteral("reopen (Get, then the Response tab)"), [&] {
        getApp(QStringLiteral("RT-1"));
        f.clickTab(cases::kResponseTab);
    });
    cases::ResponseTab& r = f.w.responseTab();
    measured(QStringLiteral("the answer's Save"), [&] {
        grid::GridModel* m = r.DataTable->model();
        m->setCurrentBand(m->childBand(0));
        r.DataTable_CellClick(0, 0);
        r.cboReinsStatus->setCurrentIndex(r.cboReinsStatus->findText(QStringLiteral("APPROVED")));
        r.cmdResponseSave->click();
    });
    measured(QStringLiteral("placing (leave the Response tab)"), [&] { f.clickTab(cases::kMyCasesTab); });
    if (!f.script.messages().contains(QStringLiteral("Case has been placed.\r\nCase is now CLOSED."))) {
        qWarning("the case was not placed: %s", qPrintable(f.script.messages().join(" / ")));
    }
    return day;
}

int wholeDay(const QList<Action>& day) {
    int sum = 0;
    for (const Action& a : day) sum += a.roundTrips;
    return sum;
}

}  // namespace

class TestCasesRoundTrips : public QObject {
    Q_OBJECT

private slots:
    void init() {
        if (!test::Engines().contains(QStringLiteral("postgresql"))) QSKIP("no PostgreSQL server (VANTREL_TEST_PG)");
    }

    // Each action in a few round trips, the whole day in a few dozen.
    void eachActionInFewRoundTrips_data() {
        QTest::addColumn<int>("benefits");
        QTest::addColumn<int>("documents");
        QTest::addColumn<int>("contacts");
        QTest::newRow("one each") << 1 << 1 << 1;
        QTest::newRow("3 benefits, 5 documents, 5 contacts") << 3 << 5 << 5;
    }
    void eachActionInFewRoundTrips() {
        QFETCH(int, benefits);
        QFETCH(int, documents);
        QFETCH(int, contacts);
        const QList<Action> day = caseDay({benefits, documents, contacts});
        QStringList over;
        for (const Action& a : day) {
            qInfo("%-40s %3d", qPrintable(a.name), a.roundTrips);
            if (a.roundTrips > 8) over << QStringLiteral("%1: %2").arg(a.name).arg(a.roundTrips);
        }
        qInfo("%-40s %3d", "the whole day", wholeDay(day));
        QVERIFY2(over.isEmpty(), qPrintable(over.join(QStringLiteral("; "))));
        QVERIFY2(wholeDay(day) <= 40, qPrintable(QString::number(wholeDay(day))));
    }

    // A larger case waits as long: each action at most one round trip more than for a case of one
    // benefit, one document and one contact.
    void largerCaseTakesAsMany() {
        const QList<Action> small = caseDay({1, 1, 1});
        const QList<Action> large = caseDay({3, 5, 5});
        QCOMPARE(large.size(), small.size());
        QStringList grown;
        for (int i = 0; i < small.size(); ++i) {
            if (large.at(i).roundTrips > small.at(i).roundTrips + 1) {
                grown << QStringLiteral("%1: %2 against %3").arg(small.at(i).name).arg(large.at(i).roundTrips).arg(small.at(i).roundTrips);
            }
        }
        QVERIFY2(grown.isEmpty(), qPrintable(grown.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestCasesRoundTrips)
#include "tst_cases_round_trips.moc"
