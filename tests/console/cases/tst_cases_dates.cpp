// Dates of birth and reply times on the real case window, under the time zone the run names
// (tests/CMakeLists.txt runs it under several): a day whose midnight the zone skipped, or a day the
// zone never had, is kept, shown, queued and saved again as the calendar day it is, whether this
// program typed it or a program in another zone stored it.
#include <QCheckBox>
#include <QPushButton>
#include <QtTest>
#include <pugixml.hpp>

#include "CaseFlow.h"
#include "console/cases/MyCasesTab.h"
#include "console/data/Submission.h"
#include "platform/grid/GridModel.h"
#include "shared/XmlText.h"

using namespace vantrel;
using namespace vantrel::test::flow;
using cases::MyCasesTab;

namespace {

struct Birthday {
    const char* typed;     // as the user types it
    const char* stored;    // the column's text on either engine
    const char* document;  // the DOB attribute of the Cases document
};

// The days each zone makes hard: its midnight skipped (Sao Paulo, Santiago), the day it never had
// (Kiritimati), and New York's change days in the zones around it.
const Birthday kSaoPaulo[] = {{"11/02/1985", "1985-11-02 00:00:00", "11/2/1985"}};
const Birthday kSantiago[] = {{"09/30/1973", "1973-09-30 00:00:00", "9/30/1973"}};
const Birthday kKiritimati[] = {{"12/31/1994", "1994-12-31 00:00:00", "12/31/1994"}};
const Birthday kNewYorkDays[] = {{"05/06/1977", "1977-05-06 00:00:00", "5/6/1977"},
                                 {"03/08/2026", "2026-03-08 00:00:00", "3/8/2026"},
                                 {"11/01/2026", "2026-11-01 00:00:00", "11/1/2026"}};

// The run's own days; every day where the run names no zone of the list.
QList<Birthday> daysOfTheZone() {
    const QByteArray zone = qgetenv("TZ");
    if (zone == "America/Sao_Paulo") return {std::begin(kSaoPaulo), std::end(kSaoPaulo)};
    if (zone == "America/Santiago") return {std::begin(kSantiago), std::end(kSantiago)};
    if (zone == "Pacific/Kiritimati") return {std::begin(kKiritimati), std::end(kKiritimati)};
    if (zone == "UTC" || zone == "Pacific/Pago_Pago" || zone == "America/New_York") {
        return {std::begin(kNewYorkDays), std::end(kNewYorkDays)};
    }
    QList<Birthday> all;
    for (const auto& list : {QList<Birthday>(std::begin(kSaoPaulo), std::end(kSaoPaulo)),
                             QList<Birthday>(std::begin(kSantiago), std::end(kSantiago)),
                             QList<Birthday>(std::begin(kKiritimati), std::end(kKiritimati)),
                             QList<Birthday>(std::begin(kNewYorkDays), std::end(kNewYorkDays))}) {
        all += list;
    }
    return all;
}

QString storedDob(Flow& f) {
    return f.db.rows.scalar(QStringLiteral("SELECT CAST(DOB AS TEXT) FROM Applicant WHERE CaseID = ?"), {f.caseId}).toString();
}

}  // namespace

class TestCasesDates : public QObject {
    Q_OBJECT

private slots:
    // The date typed on the Applicant tab, or stored as its day by a program elsewhere, is the day
    // stored when the tab is left, the day the case shows when opened again, the day the Cases
    // document carries, and the same day again when the tab is saved once more.
    void aDateOfBirthStaysItsDay_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("document");
        for (const QString& e : test::Engines()) {
            for (const Birthday& b : daysOfTheZone()) {
                for (const bool typed : {true, false}) {
                    QTest::addRow("%s %s %s", qPrintable(e), b.typed, typed ? "typed" : "stored elsewhere")
                        << e << typed << QString::fromLatin1(b.typed) << QString::fromLatin1(b.stored)
                        << QString::fromLatin1(b.document);
                }
            }
        }
    }
    void aDateOfBirthStaysItsDay() {
        QFETCH(QString, engine);
        QFETCH(bool, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, document);
        Flow f(engine);
        CaseMgt& w = f.w;
        const auto messages = [&] { return f.script.messages().join(QStringLiteral(" / ")); };
        if (typed) {
            f.typeHeader(QStringLiteral("DOB-1"), 500000);
            f.typeApplicant(QStringLiteral("Ada"), QStringLiteral("Okafor"), QStringLiteral("123456789"), QStringLiteral("NY"), {});
            f.applicant().txtDOB->setText(shown);
            f.clickTab(cases::kBenefitTab);
            QVERIFY2(f.script.messages().isEmpty(), qPrintable(messages()));
            f.caseId = w.plngCaseID().toLongLong();
        } else {
            f.storedCase();
            // A program in another zone wrote the day's text.
            f.db.connection().execute(QStringLiteral("UPDATE Applicant SET DOB = ? WHERE CaseID = ?"), {stored, f.caseId});
            qint64 id = f.caseId;
            w.ReceiveCaseID(id);
            QCOMPARE(f.applicant().txtDOB->text(), shown);
            f.clickTab(cases::kBenefitTab);
            QVERIFY2(f.script.messages().isEmpty(), qPrintable(messages()));
        }
        QCOMPARE(storedDob(f), stored);

        // Queued for the plan's contacts.
        f.clickTab(cases::kContactsTab);
        f.chooseUnderwriter();
        f.clickTab(cases::kResponseTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(messages()));
        attachDocument(f);
        data::SendCase(QString::number(f.caseId), QString());
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(messages()));
        const db::Recordset queued = f.db.connection().query(QStringLiteral("SELECT CaseXML FROM XMLSendQueue WHERE ID = ?"), {f.caseId});
        QVERIFY(!queued.isEmpty());
        for (db::Recordset rs = queued; !rs.eof(); rs.moveNext()) {
            pugi::xml_document doc;
            QVERIFY(shared::XmlFromString(doc, rs.value(0).toString()));
            const pugi::xml_node applicant = doc.select_node("//Applicant").node();
            QVERIFY(applicant);
            QCOMPARE(QString::fromUtf8(applicant.attribute("DOB").value()), document);
        }

        // Opened again, shown as the day, and saved again as the day.
        qint64 id = f.caseId;
        w.ReceiveCaseID(id);
        f.clickTab(cases::kApplicantTab);
        QCOMPARE(f.applicant().txtDOB->text(), shown);
        f.applicant().txtOccupation->setText(QStringLiteral("Pilot"));
        f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.messages().isEmpty(), qPrintable(messages()));
        QCOMPARE(f.db.rows.count(QStringLiteral("Applicant"), QStringLiteral("Occupation = 'Pilot'")), 1);
        QCOMPARE(storedDob(f), stored);
    }

    // A reply time as the polling service stores it, in New York's skipped hour and in an ordinary
    // one, shows in the Replies list as the time stored.
    void aReplyTimeShowsAsStored_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "skipped hour") << "2026-03-08 02:30:00" << "03/08/2026 2:30:00 am";
            test::EngineRow(e, "ordinary afternoon") << "2026-03-05 14:07:09" << "03/05/2026 2:07:09 pm";
        }
    }
    void aReplyTimeShowsAsStored() {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Flow f(engine, schema::access::kAdministrator);
        const qint64 caseId = f.db.rows.addCase(QStringLiteral("APP-R"), QStringLiteral("CASE_OPEN"), dollars(1000000));
        const qint64 applicant = f.db.rows.addApplicant(caseId, QStringLiteral("Lee"), QStringLiteral("Ann"));
        const qint64 benefit = f.db.rows.addBenefit(caseId, applicant, schema::benefit::kTotalReinsurance, dollars(1000000));
        f.db.rows.addRequest(benefit, caseId, kMara, QStringLiteral("REQUEST_SENT"), 1);
        f.db.rows.addResponseQueueRow(caseId, kMara, QStringLiteral("Recieved"));
        f.db.connection().execute(QStringLiteral("UPDATE XMLResponseQueue SET TimeStart = ? WHERE ID = ?"), {stored, caseId});

        f.clickTab(cases::kMyCasesTab);
        MyCasesTab& tab = f.w.myCasesTab();
        tab.ServicesTab->setCurrentIndex(MyCasesTab::kReplies);
        tab.chkViewReceived->setChecked(true);
        tab.cmdRepliesRefresh->click();
        const grid::GridModel* m = tab.dtReplies->model();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->data(m->cellIndex(0, 0, MyCasesTab::kRequestDateCol)).toString(), shown);
        tab.ServicesTab->setCurrentIndex(MyCasesTab::kSubmissions);
        f.clickTab(cases::kApplicantTab);
    }
};

QTEST_MAIN(TestCasesDates)
#include "tst_cases_dates.moc"
