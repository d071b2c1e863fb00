// The program's PostgreSQL session ended under each command of the case window, at each of its
// statements in turn (an administrator's termination, a failover, a restart): every command is
// stored whole or not at all, the user is told once in plain words that the connection was lost,
// no success is claimed for what was not stored, the window shows what is stored, and the user's
// next try works. And the first action after the server ended an idle session works.
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "CaseFlow.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/data/Database.h"
#include "platform/db/ConnectionString.h"
#include "support/InterruptedCommand.h"

using namespace vantrel;
using namespace vantrel::test::flow;
using test::InterruptedCommand;
using test::Stored;
using cases::MyCasesTab;

namespace {

using Command = InterruptedCommand<Flow>;

// The contacts of the stored case's requests, and those ticked in the Contacts tab's grid.
QStringList storedContacts(Flow& f) {
    return test::ColumnValues(f.db.connection().query(QStringLiteral("SELECT DISTINCT ContactID FROM Request WHERE CaseID = ? "
                                                                     "ORDER BY ContactID"),
                                                      {f.caseId}),
                              0);
}
QStringList tickedContacts(Flow& f) {
    const grid::GridModel* m = f.contacts().dtReinsurers->model();
    QList<qint64> ids;
    for (int row = 0; row < m->rowCount(); ++row) {
        if (m->cellValue(row, cases::ContactsTab::kSendToCol).toInt() != 0) {
            ids << m->cellValue(row, cases::ContactsTab::kReinsContactIDCol).toLongLong();
        }
    }
    std::sort(ids.begin(), ids.end());
    QStringList out;
    for (const qint64 id : ids) out << QString::number(id);
    return out;
}

// "" when the condition holds, else the text.
QString unless(bool ok, const QString& what) { return ok ? QString() : what; }

QString tabShown(Flow& f, int tab) {
    return unless(f.w.CaseTabs->currentIndex() == tab,
                  QStringLiteral("the window is on tab %1, not %2").arg(f.w.CaseTabs->currentIndex()).arg(tab));
}

QString caseShown(Flow& f, const QString& number) {
    if (f.w.plngCaseID() != QString::number(f.caseId)) return QStringLiteral("the window no longer holds the case");
    return unless(f.w.txtApplicationNum->text() == number,
                  QStringLiteral("the number box shows \"%1\"").arg(f.w.txtApplicationNum->text()));
}

// The first of the checks that found something wrong; "" when none did.
QString firstOf(const QStringList& wrongs) {
    for (const QString& w : wrongs) {
        if (!w.isEmpty()) return w;
    }
    return {};
}

Command caseCommand() {
    Command c;
    c.make = [] { return std::make_unique<Flow>(QStringLiteral("postgresql")); };
    c.tables = schema::kCaseTables + schema::kQueueTables;
    return c;
}

const QStringList kThreeContacts = {QString::number(kMara), QString::number(kPriya), QString::number(kJune)};

// The stored case on the Contacts tab, offered to Mara and Priya by its plan and to June by hand.
void onContactsWithThreeContacts(Flow& f) {
    f.storedCase(QStringLiteral("IN-1"));
    attachDocument(f);
    f.clickTab(cases::kContactsTab);
    f.chooseUnderwriter();
    Flow::tick(f.contacts().dtReinsurers, f.contactRow(kJune), cases::ContactsTab::kSendToCol, true);
}

// The stored case sent to three contacts, each with a response, on the Response tab.
void onResponses(Flow& f, bool placedWhole) {
    f.storedCase(QStringLiteral("IN-2"));
    f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET StatusCode = 'CASE_OPEN' WHERE CaseID = ?"), {f.caseId});
    for (const qint64 contact : {kMara, kPriya, kJune}) {
        f.db.rows.addRequest(f.baseId, f.caseId, contact, schema::request_status::kSent, 1);
    }
    if (placedWhole) {
        f.db.connection().execute(QStringLiteral("UPDATE Placed SET PlacedReinsuranceAmt = ? WHERE CedingCaseBenefitID = ? AND "
                                                 "ContactID = ?"),
                                  {QVariant::fromValue(dollars(500000)), f.baseId, kPriya});
    }
    f.clickTab(cases::kResponseTab);
}

// The user puts the row of the case's job to Mara in hand, in the list as it was read last.
void selectMarasJob(Flow& f) {
    MyCasesTab& t = f.w.myCasesTab();
    grid::DataGrid* g = t.dtMyCases;
    for (int row = 0; row < g->model()->rowCount(); ++row) {
        if (g->model()->cellValue(row, 0).toLongLong() == f.caseId && g->model()->cellValue(row, 1).toLongLong() == kMara) {
            g->bandView(0)->setCurrentIndex(g->model()->cellIndex(0, row, 2));
        }
    }
    QCOMPARE(t.txtCaseID->text(), QString::number(f.caseId));
}

// A submitted case whose sending to Mara failed, two benefits offered to her, on My Cases.
void withAFailedSending(Flow& f) {
    f.caseId = f.db.rows.addCase(QStringLiteral("IN-3"), schema::case_status::kOpen, dollars(500000));
    f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET CedingCompanyID = 1, CedingUWContactID = ?, "
                                             "CedingAdminContactID = ? WHERE CaseID = ?"),
                              {data::CurrentUser().ContactID, data::CurrentUser().ContactID, f.caseId});
    f.applicantId = f.db.rows.addApplicant(f.caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
    f.baseId = f.db.rows.addBenefit(f.caseId, f.applicantId, schema::benefit::kTotalReinsurance, dollars(500000));
    const qint64 waiver = f.db.rows.addBenefit(f.caseId, f.applicantId, schema::benefit::kWaiverOfPremium, dollars(50000));
    f.db.rows.addImage(f.caseId, QStringLiteral("//fileserver/underwriting/"), QStringLiteral("application.pdf"));
    for (const qint64 benefit : {f.baseId, waiver}) f.db.rows.addRequest(benefit, f.caseId, kMara, QStringLiteral("REQUEST_FAILED"), 1);
    f.db.rows.addSendQueueRow(f.caseId, kMara, schema::send_status::kFailed);
    f.db.rows.addResponseQueueRow(f.caseId, kMara, QStringLiteral("Sending"));
    f.clickTab(cases::kMyCasesTab);
    f.w.myCasesTab().ServicesTab->setCurrentIndex(MyCasesTab::kSubmissions);
    selectMarasJob(f);
}

// The status the Submissions list shows for the case and Mara.
QString listedStatus(Flow& f) {
    const grid::GridModel* m = f.w.myCasesTab().dtMyCases->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        if (m->cellValue(row, 0).toLongLong() == f.caseId && m->cellValue(row, 1).toLongLong() == kMara) {
            return m->cellValue(row, MyCasesTab::kCaseStatusCol).toString();
        }
    }
    return QStringLiteral("(not listed)");
}

Command command(const QString& name) {
    Command c = caseCommand();
    if (name == "Submit") {
        c.prepare = onContactsWithThreeContacts;
        c.act = [](Flow& f) { f.contacts().cmdSubmit0->click(); };
        // The tab's save stands on its own, as when the tab is left: its requests wait to be sent.
        c.firstPart = [](Flow& f) { QVERIFY(f.contacts().SaveContactsTab()); };
        c.shows = [](Flow& f, Stored stored) {
            if (stored == Stored::Whole) return unless(f.w.IsNoCaseLoaded(), QStringLiteral("the submitted case is still shown"));
            // The ticks the user gave, which are the case's requests once the tab's save is stored.
            const QStringList ticked = tickedContacts(f);
            const QStringList expected = stored == Stored::Nothing ? kThreeContacts : storedContacts(f);
            return firstOf({caseShown(f, QStringLiteral("IN-1")), tabShown(f, cases::kContactsTab),
                            unless(ticked == expected, QStringLiteral("the Contacts tab ticks %1, not %2")
                                                           .arg(ticked.join(u','), expected.join(u',')))});
        };
        c.successTexts = {QStringLiteral("There are no pending requests")};
    } else if (name == "leaving Applicant") {
        c.prepare = [](Flow& f) {
            f.storedCase(QStringLiteral("IN-1"));
            f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
            f.applicant().txtOccupation->setText(QStringLiteral("Pilot"));
            const QList<QListWidgetItem*> items = f.applicant().lvImpairments->findItems(QStringLiteral("Hypertension"), Qt::MatchExactly);
            QCOMPARE(items.size(), 1);
            items.first()->setCheckState(Qt::Checked);
            f.w.txtTotalFaceAmt->setValue(dollars(750000));
        };
        c.act = [](Flow& f) { f.clickTab(cases::kBenefitTab); };
        c.shows = [](Flow& f, Stored stored) {
            if (stored == Stored::Whole) return tabShown(f, cases::kBenefitTab);
            return firstOf({tabShown(f, cases::kApplicantTab), caseShown(f, QStringLiteral("IN-1")),
                            unless(f.applicant().txtFirstName->text() == QStringLiteral("Adaeze"),
                                   QStringLiteral("the typed first name is gone")),
                            unless(f.w.txtTotalFaceAmt->value() == dollars(750000), QStringLiteral("the typed face amount is gone"))});
        };
    } else if (name == "leaving Benefit") {
        c.prepare = [](Flow& f) {
            f.storedCase(QStringLiteral("IN-1"));
            f.clickTab(cases::kBenefitTab);
            f.benefit().txttotalreinsuranceamt->setValue(dollars(400000));
            f.benefit().txtwpamt->setValue(dollars(50000));
            f.benefit().txtadbamt->setValue(dollars(25000));
            // The header is saved with the tab.
            f.w.txtTotalFaceAmt->setValue(dollars(750000));
        };
        c.act = [](Flow& f) { f.clickTab(cases::kContactsTab); };
        c.shows = [](Flow& f, Stored stored) {
            if (stored == Stored::Whole) return tabShown(f, cases::kContactsTab);
            return firstOf({tabShown(f, cases::kBenefitTab), caseShown(f, QStringLiteral("IN-1")),
                            unless(f.benefit().txtwpamt->value() == dollars(50000), QStringLiteral("the typed waiver amount is gone"))});
        };
    } else if (name == "leaving Contacts") {
        c.prepare = [](Flow& f) {
            onContactsWithThreeContacts(f);
            f.w.txtTotalFaceAmt->setValue(dollars(750000));
        };
        c.act = [](Flow& f) { f.clickTab(cases::kMyCasesTab); };
        c.shows = [](Flow& f, Stored stored) {
            if (stored == Stored::Whole) return tabShown(f, cases::kMyCasesTab);
            return firstOf({tabShown(f, cases::kContactsTab), caseShown(f, QStringLiteral("IN-1")),
                            unless(tickedContacts(f) == kThreeContacts,
                                   QStringLiteral("the Contacts tab ticks %1").arg(tickedContacts(f).join(u',')))});
        };
    } else if (name == "Response save") {
        c.prepare = [](Flow& f) {
            onResponses(f, false);
            cases::ResponseTab& t = f.w.responseTab();
            grid::GridModel* m = t.DataTable->model();
            m->setCurrentBand(m->childBand(0));
            t.DataTable_CellClick(1, 0);
            t.cboReinsStatus->setCurrentIndex(t.cboReinsStatus->findText(QStringLiteral("DECLINED")));
            t.txtPlacedAmt->setText(QStringLiteral("125,000.00"));
        };
        c.act = [](Flow& f) { f.w.responseTab().cmdResponseSave->click(); };
        c.shows = [](Flow& f, Stored stored) {
            if (stored == Stored::Whole) return tabShown(f, cases::kResponseTab);
            return firstOf({tabShown(f, cases::kResponseTab), caseShown(f, QStringLiteral("IN-2")),
                            unless(f.w.responseTab().txtPlacedAmt->value() == dollars(125000),
                                   QStringLiteral("the typed placed amount is gone"))});
        };
    } else if (name == "placing") {
        c.prepare = [](Flow& f) { onResponses(f, true); };
        c.act = [](Flow& f) { f.clickTab(cases::kMyCasesTab); };
        // The user comes back to the Response tab and leaves it again.
        c.again = [](Flow& f) {
            f.clickTab(cases::kResponseTab);
            f.clickTab(cases::kMyCasesTab);
        };
        c.shows = [](Flow& f, Stored stored) {
            const bool placedShown = f.w.CaseStatusText() == schema::ceding_status::kPlaced;
            if (stored == Stored::Whole) return unless(placedShown, QStringLiteral("the header does not show the case placed"));
            return firstOf({caseShown(f, QStringLiteral("IN-2")),
                            unless(!placedShown, QStringLiteral("the header shows the case \"Placed\", which is not stored"))});
        };
        c.successTexts = {QStringLiteral("Case has been placed."), QStringLiteral("Placed Amount Exceeds")};
    } else if (name == "Resend") {
        c.prepare = withAFailedSending;
        c.act = [](Flow& f) { f.w.myCasesTab().cmdResend[0]->click(); };
        c.again = [](Flow& f) {
            selectMarasJob(f);
            f.w.myCasesTab().cmdResend[0]->click();
        };
        c.shows = [](Flow& f, Stored) {
            const QString stored = f.db.rows.scalar(QStringLiteral("SELECT SendStatus FROM XMLSendQueue WHERE ID = ? AND ContactID = ?"),
                                                    {f.caseId, kMara})
                                       .toString();
            return unless(listedStatus(f) == stored,
                          QStringLiteral("the Submissions list shows \"%1\" for a job stored \"%2\"").arg(listedStatus(f), stored));
        };
    }
    return c;
}

QString databaseName(Flow& f) {
    return db::ConnectionString::parse(f.db.connectionString()).value(QStringLiteral("database")).trimmed();
}

}  // namespace

class TestCasesInterrupt : public QObject {
    Q_OBJECT

    // Every try on a database of its own, each a copy of one set up once.
    test::SetUpOnce setUpOnce_;

private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("VANTREL_TEST_PG")) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
    }

    // Each command, its session ended at each of its statements in turn.
    void everyStatement_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Submit", "leaving Applicant", "leaving Benefit", "leaving Contacts", "Response save", "placing",
                                 "Resend"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void everyStatement() {
        QFETCH(QString, name);
        const QString failed = test::TryEndingTheSessionAtEachStatement(command(name)).verdict(name);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // The server ends the session of a program left idle (idle_session_timeout): the first action
    // after the pause works, without a box.
    void firstActionAfterAnIdleTimeout_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("leaving a tab") << "leave";
        QTest::newRow("Submit") << "submit";
    }
    void firstActionAfterAnIdleTimeout() {
        QFETCH(QString, action);
        Flow f(QStringLiteral("postgresql"));
        // Set before the program's session opens: closed here, it opens anew at the next statement.
        f.db.connection().executeRaw(QStringLiteral("ALTER DATABASE %1 SET idle_session_timeout = '300ms'").arg(databaseName(f)));
        data::dbConn().close();
        f.storedCase(QStringLiteral("ID-1"));
        attachDocument(f);
        if (action == "submit") {
            f.clickTab(cases::kContactsTab);
            f.chooseUnderwriter();
        } else {
            f.applicant().txtFirstName->setText(QStringLiteral("Adaeze"));
        }
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        QCOMPARE(data::dbConn().query(QStringLiteral("SHOW idle_session_timeout")).value(0).toString(), QStringLiteral("300ms"));
        // Until the server has ended the idle session.
        QTRY_VERIFY_WITH_TIMEOUT(f.db.connection()
                                     .query(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                                                           "AND pid <> pg_backend_pid() AND backend_type = 'client backend'"))
                                     .isEmpty(),
                                 10000);

        if (action == "submit") f.contacts().cmdSubmit0->click();
        else f.clickTab(cases::kBenefitTab);
        QVERIFY2(f.script.seen().isEmpty(), qPrintable(f.script.messages().join(" / ")));
        if (action == "submit") {
            QVERIFY(f.w.IsNoCaseLoaded());
            QCOMPARE(f.count("CedingCase", "CaseID = ? AND StatusCode = 'CASE_OPEN'", {f.caseId}), 1);
            QCOMPARE(f.count("XMLSendQueue", "ID = ?", {f.caseId}), 2);
        } else {
            QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kBenefitTab));
            QCOMPARE(f.count("Applicant", "ApplicantID = ? AND FirstName = 'Adaeze'", {f.applicantId}), 1);
        }
    }
};

QTEST_MAIN(TestCasesInterrupt)
#include "tst_cases_interrupt.moc"
