/*
 * Qt Test cases for the case window's Contacts tab, most of them run once per database engine
 * listed by their data functions. ContactsCase adds a ceding company, a ceding contact and a
 * reinsurer contact keyed above 32767, then a case of one applicant with two benefits, and opens
 * that case. Its helpers reload the tab in a fixed Clear, LoadDefaults, Load order, tick Send To
 * cells through the grid model, and read back the ticks and the specific-reinsurer combo. Each
 * test drives the tab's methods, then checks row counts in Request, Response, Placed, CedingCase
 * and XMLSendQueue and the prompts the fixture's script recorded.
 */
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "CaseTabsFixture.h"
#include "console/cases/CaseDocuments.h"
#include "console/data/CaseContacts.h"
#include "console/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "support/CaseFixture.h"
#include "support/Controls.h"
#include "support/LockRecorder.h"
#include "support/TextEntry.h"

using namespace vantrel;
using test::Amount;
using test::Control;
namespace benefit = schema::benefit;
using Col = cases::ContactsTab::ReinsurerColumn;

namespace {

// Sample contacts (see CaseFixture): 1 Mara of the default plan (extranet), 3 Priya of the default
// plan (e-mail), 4 Tomas (PC Fax), 5 June (paper); and parties with keys above 32767.
constexpr qint64 kMara = 1;
constexpr qint64 kPriya = 3;
constexpr qint64 kTomasByFax = 4;
constexpr qint64 kJune = 5;
// 32767 is the largest signed 16-bit value, so a 16-bit conversion anywhere between the grid and
// the stored Request rows would change this key.
constexpr qint64 kFarContact = 40003;

// A case of one applicant of the default plan with a base and a waiver benefit, on the Contacts tab.
struct ContactsCase : test::CaseWindowDatabase {
    // The access level defaults to case administrator; readOnlyUserWritesNothing passes the
    // reporter level instead. The three far-keyed rows are inserted before the case is built and
    // opened.
    explicit ContactsCase(const QString& engine, int accessLevel = schema::access::kCaseAdministrator)
        : CaseWindowDatabase(engine, accessLevel) {
        auto& c = connection();
        // Company 40001 is the one chooseCedingContacts picks by its name and that a save is
        // expected to store as CedingCompanyID.
        c.execute("INSERT INTO CedingCompany (CedingCompanyID, Name, ID, Active) VALUES (40001, 'Far Harbor Life', 'FAR01', 1)");
        // Contact 40002 shows as "Ivy Farrow" in the underwriter combo and is expected as
        // CedingUWContactID after a save.
        c.execute("INSERT INTO CedingContact (CedingContactID, DefaultCedingCompanyID, UserType, FirstName, LastName, "
                  "Username, AccessLevel, Active) VALUES (40002, 40001, 'Underwriter', 'Ivy', 'Farrow', 'ivy', 3, 1)");
        // This is kFarContact. Its ReinsurerID is looked up by the reinsurer's name rather than
        // written as a number.
        c.execute("INSERT INTO ReinsurerContact (ReinsurerContactID, ReinsurerID, FirstName, MiddleName, LastName, "
                  "ReceiveMethodID, Active) VALUES (40003, (SELECT ReinsurerID FROM Reinsurer WHERE Name = 'Halvorsen Life Re'), "
                  "'Noor', NULL, 'Farside', 1, 1)");
        caseId = rows.addCase(QStringLiteral("APP-9"));
        applicantId = rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        // With two benefits, each ticked contact gets two requests on a save, so three contacts
        // give 6.
        base = rows.addBenefit(caseId, applicantId, benefit::kTotalReinsurance, Amount("400000"));
        wp = rows.addBenefit(caseId, applicantId, benefit::kWaiverOfPremium, Amount("50000"));
        open(caseId, {applicantId});
    }
    // tab() reads the window each time it is called, so it always refers to the window the fixture
    // opened.
    cases::ContactsTab& tab() { return window.contactsTab(); }
    // The order matters: the tab is emptied, the user's defaults are filled, then the case's own
    // data is loaded over them. checks() calls only the first two steps.
    void load() {
        tab().ClearContactsTab();
        tab().LoadContactsTabDefaults();
        tab().LoadContactsTab();
    }
    // Scans the rows and compares the ReinsContactID cell as text. A missing contact stops the
    // whole run with qFatal, because every later row lookup would be wrong; the return after it
    // only satisfies the compiler.
    int rowOf(qint64 contactId) {
        const grid::GridModel* m = tab().dtReinsurers->model();
        for (int row = 0; row < m->rowCount(); ++row) {
            if (m->cellValue(row, Col::kReinsContactIDCol).toString() == QString::number(contactId)) return row;
        }
        qFatal("contact %lld has no row", contactId);
        return -1;
    }
    // A tick set or cleared as the user does it, through the grid.
    void tick(qint64 contactId, bool on) {
        // Writing the check state through setData with CheckStateRole takes the same model path as
        // a click. A QVERIFY failure here returns only from this helper, but the failure is still
        // recorded against the test.
        grid::GridModel* m = tab().dtReinsurers->model();
        QVERIFY(m->setData(m->cellIndex(0, rowOf(contactId), Col::kSendToCol), on ? Qt::Checked : Qt::Unchecked,
                           Qt::CheckStateRole));
    }
    bool ticked(qint64 contactId) {
        // Any nonzero cell value counts as ticked.
        return tab().dtReinsurers->model()->cellValue(rowOf(contactId), Col::kSendToCol).toInt() != 0;
    }
    // The item texts in combo order, shaped as "First M Last ; Reinsurer" in the expectations
    // below.
    QStringList specificEntries() {
        QStringList entries;
        for (int i = 0; i < tab().cboSpecificReinsurer->count(); ++i) entries << tab().cboSpecificReinsurer->itemText(i);
        return entries;
    }
    void chooseCedingContacts() {
        // SetComboValue reports whether the text was found, so a missing company or underwriter
        // fails the test here and not at a later comparison.
        QVERIFY(window.SetComboValue(tab().cboCedingCo, QStringLiteral("Far Harbor Life")));
        QVERIFY(window.SetComboValue(tab().cboUnder, QStringLiteral("Ivy Farrow")));
    }
    // Counts Request rows that match the SQL condition, with params bound in order to its
    // placeholders.
    int requests(const QString& where, const QVariantList& params = {}) { return rows.count("Request", where, params); }

    // Set by the constructor; base and wp are the benefit keys that requests are written against.
    qint64 caseId = 0;
    qint64 applicantId = 0;
    qint64 base = 0;
    qint64 wp = 0;
};

}  // namespace

class TestCasesContacts : public QObject {
    Q_OBJECT
private slots:
    void gridColumns() {
        // Reads the layout from the window instance without opening a case, so no engine rows are
        // needed.
        const cases::CaseMgt& window = cases::CaseMgt::instance();
        const grid::GridModel* m = Control<grid::DataGrid>(window, "dtReinsurers")->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c) titles << m->columnTitle(c);
        QCOMPARE(titles, (QStringList{"Reinsurer", "Contact", "Delivery Method", "Send To", "ReinsContactID"}));
        QCOMPARE(m->columnKind(Col::kSendToCol), grid::CellKind::CheckBox);
        QCOMPARE(Control<QPushButton>(window, "cmdSaveSpecificComment")->text(), QStringLiteral("Sa&ve"));
        // The three ceding combos sit in one frame, and the specific-reinsurer combo in another.
        for (const char* name : {"cboCedingCo", "cboAdmin", "cboUnder"}) {
            QCOMPARE(Control<QComboBox>(window, name)->parentWidget()->objectName(), QStringLiteral("fraContacts2"));
        }
        QCOMPARE(Control<QComboBox>(window, "cboSpecificReinsurer")->parentWidget()->objectName(), QStringLiteral("fraContacts4"));
        QVERIFY(window.hasLabel(QStringLiteral("lblContacts"), 3));
    }

    // A case never saved on this tab: the plan contacts of its applicants, each once, and the user's defaults.
    void firstLoadTicksThePlanContacts_data() { test::AddEngineRows(); }
    void firstLoadTicksThePlanContacts() {
        QFETCH(QString, engine);
        ContactsCase c(engine);
        // A second applicant of the same plan, so each plan contact reaches the tab twice.
        c.rows.addApplicant(c.caseId, QStringLiteral("Okafor"), QStringLiteral("Ben"), false);
        // An inactive contact of the plan has no row to tick.
        c.connection().execute("INSERT INTO PlanContacts (PlanID, ContactID) VALUES (1, 7)");
        // The query returns 1, 3 and 7 once per applicant; the single Mara and Priya entries
        // expected below show that the tab ticks each contact once.
        QCOMPARE(test::ColumnValues(data::GetCasePlanContacts(c.window.caseState()), "ContactID"), (QStringList{"1", "3", "7", "1", "3", "7"}));
        c.load();
        QVERIFY(c.script.seen().isEmpty());
        // Only ticked contacts are listed, in grid order. Inactive contact 7 has no row, so it
        // adds no entry.
        QCOMPARE(c.specificEntries(), (QStringList{"Mara J Testwood ; Northgate Re", "Priya Samplesen ; Halvorsen Life Re"}));
        for (const qint64 contact : {kMara, kPriya}) QVERIFY(c.ticked(contact));
        for (const qint64 contact : {kTomasByFax, kJune, kFarContact}) QVERIFY(!c.ticked(contact));
        QCOMPARE(c.tab().cboCedingCo->currentText(), QStringLiteral("Sample Mutual Life Insurance Company"));
        QCOMPARE(c.tab().cboAdmin->currentText(), QStringLiteral("Adam Casewell"));
        // No underwriter is chosen by default, so the combo index stays -1.
        QCOMPARE(c.tab().cboUnder->currentIndex(), -1);
        QVERIFY(c.tab().AnyContactTicked());
    }

    // Offering 2 benefits to 3 contacts locks the case once.
    void saveLocksTheCaseOnce_data() { test::AddEngineRows(); }
    void saveLocksTheCaseOnce() {
        QFETCH(QString, engine);
        ContactsCase c(engine);
        c.load();
        c.tick(kFarContact, true);
        c.chooseCedingContacts();
        test::LockRecorder locks(data::dbConn());
        QVERIFY(c.tab().SaveContactsTab());
        // 2 benefits x 3 ticked contacts (Mara and Priya from the plan, and kFarContact) = 6
        // requests.
        QCOMPARE(c.requests("CaseID = ?", {c.caseId}), 6);
        // LockRecorder collects the lock names taken in each transaction; the expected value is
        // one transaction that holds only this case's lock.
        QCOMPARE(locks.transactions, (QList<QStringList>{{QStringLiteral("case %1").arg(c.caseId)}}));
    }

    // 2 benefits x 3 contacts: 6 pending requests with 6 responses and 6 placed rows of 0, and
    // the case's contacts by keys above 32767; a second save offers everything again.
    void saveWritesARequestPerBenefitAndContact_data() { test::AddEngineRows(); }
    void saveWritesARequestPerBenefitAndContact() {
        QFETCH(QString, engine);
        ContactsCase c(engine);
        c.load();
        c.tick(kFarContact, true);
        c.chooseCedingContacts();
        c.tab().txtAllReinsurerComments->setPlainText(QStringLiteral("Smoker's questionnaire follows"));
        QVERIFY(c.tab().SaveContactsTab());
        QVERIFY(c.window.caseState().mblnContactsValid);
        QCOMPARE(c.requests("CaseID = ? AND StatusCode = 'REQUEST_PENDING' AND Sent = 0", {c.caseId}), 6);
        QCOMPARE(c.rows.count("Response", "CaseID = ?", {c.caseId}), 6);
        // Placed rows of amount 0 are counted across the whole table, one per request.
        QCOMPARE(c.rows.count("Placed", "PlacedReinsuranceAmt = 0"), 6);
        QCOMPARE(c.rows.chain(c.base), QStringLiteral("3/3/3"));
        // One request per benefit for the far-keyed contact, which shows its key was stored
        // unchanged.
        QCOMPARE(c.requests("ContactID = ?", {kFarContact}), 2);
        const db::Recordset saved = c.connection().query(
            "SELECT CedingCompanyID, CedingUWContactID, CedingAdminContactID, PublicComments FROM CedingCase WHERE CaseID = ?",
            {c.caseId});
        QCOMPARE(saved.value("CedingCompanyID").toLongLong(), 40001);
        QCOMPARE(saved.value("CedingUWContactID").toLongLong(), 40002);
        // The administrator was never chosen by hand, so the current user's default is stored.
        QCOMPARE(saved.value("CedingAdminContactID").toLongLong(), data::CurrentUser().ContactID);
        QCOMPARE(saved.value("PublicComments").toString(), QStringLiteral("Smoker's questionnaire follows"));
        QVERIFY(c.tab().lstIDs->count() == 0);

        // Priya's two requests are marked sent; the second save below is expected to bring all 6
        // back to pending without adding Response rows.
        c.connection().execute("UPDATE Request SET StatusCode = 'REQUEST_SENT', Sent = 1 WHERE ContactID = ?", {kPriya});
        QVERIFY(c.tab().SaveContactsTab());
        QCOMPARE(c.requests("StatusCode = 'REQUEST_PENDING'"), 6);
        QCOMPARE(c.rows.count("Response"), 6);
        // A contact ticked since: its new requests are born with their rows, the others keep theirs.
        c.tick(kJune, true);
        QVERIFY(c.tab().SaveContactsTab());
        // June adds one request per benefit: 6 + 2 = 8, each with its Response row.
        QCOMPARE(c.requests("CaseID = ?", {c.caseId}), 8);
        QCOMPARE(c.rows.count("Response", "CaseID = ?", {c.caseId}), 8);
        QCOMPARE(c.rows.count("Request", "NOT EXISTS (SELECT 1 FROM Response WHERE Response.RequestID = Request.RequestID)"), 0);
        QCOMPARE(c.rows.count("Placed", "ContactID = ? AND PlacedReinsuranceAmt = 0", {kJune}), 2);
        // June's new requests are still pending, so unticking removes them (see untick), and the
        // reload finds three ticked contacts.
        c.tick(kJune, false);

        // Loaded again: the ticks and the ceding contacts come from the case now.
        c.load();
        QVERIFY(c.script.seen().isEmpty());
        for (const qint64 contact : {kMara, kPriya, kFarContact}) QVERIFY(c.ticked(contact));
        QCOMPARE(c.tab().cboCedingCo->currentText(), QStringLiteral("Far Harbor Life"));
        QCOMPARE(c.tab().cboUnder->currentText(), QStringLiteral("Ivy Farrow"));
        QCOMPARE(c.tab().txtAllReinsurerComments->toPlainText(), QStringLiteral("Smoker's questionnaire follows"));
        // The three ticked contacts each have an entry; June is no longer ticked.
        QCOMPARE(c.specificEntries().size(), 3);
    }

    // A document attached after the case was sent (its "Original" tick cleared) offers every request
    // of each ticked contact that still has a pending one again, also a request that the case's
    // benefit rows do not reach; with the originals only, such a request keeps its state.
    void newDocumentsOfferTheCaseAgain_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("addedDocument");
        QTest::addColumn<QString>("strayStatus");
        for (const QString& e : test::Engines()) {
            // Each engine row is named for the document case, then gives the flag and the stray
            // request's expected status.
            test::EngineRow(e, "originals only") << false << "REQUEST_SENT";
            test::EngineRow(e, "a document added after sending") << true << "REQUEST_PENDING";
        }
    }
    void newDocumentsOfferTheCaseAgain() {
        QFETCH(QString, engine);
        QFETCH(bool, addedDocument);
        QFETCH(QString, strayStatus);
        ContactsCase c(engine);
        // A request of the case for Priya whose benefit row belongs to another case.
        const qint64 other = c.rows.addCase(QStringLiteral("APP-OTHER"));
        const qint64 otherApplicant = c.rows.addApplicant(other, QStringLiteral("Lane"), QStringLiteral("Ivy"));
        // The stray request carries this case's CaseID and Priya's contact but points at the other
        // case's benefit; it starts as already sent.
        const qint64 stray = c.rows.addRequest(c.rows.addBenefit(other, otherApplicant, benefit::kTotalReinsurance,
                                                                 Amount("1000")),
                                               c.caseId, kPriya, QStringLiteral("REQUEST_SENT"), 1);
        // The two added rows both have their fourth value true, except labs.pdf when addedDocument
        // is set. That value is the "Original" tick.
        grid::GridModel* documents = c.window.applicantTab().documents().dtImage->model();
        documents->clear();
        documents->addRow({QStringLiteral("//files/cases/"), QStringLiteral("aps.pdf"), true, true, QStringLiteral("Pending")});
        documents->addRow({QStringLiteral("//files/cases/"), QStringLiteral("labs.pdf"), true, !addedDocument,
                           QStringLiteral("Pending")});
        c.load();
        c.chooseCedingContacts();
        QVERIFY(c.tab().SaveContactsTab());
        // Emptied again once the save has read the rows, so the added documents reach no further
        // than this save.
        documents->clear();
        QCOMPARE(c.rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = ?", {stray}).toString(), strayStatus);
        // Mara's and Priya's requests for the two benefits make 4. The stray request makes it 5
        // only when it is offered again.
        QCOMPARE(c.requests("CaseID = ? AND StatusCode = 'REQUEST_PENDING' AND ContactID IN (?, ?)", {c.caseId, kMara, kPriya}),
                 addedDocument ? 5 : 4);
        QVERIFY(c.script.seen().isEmpty());
    }

    // A save that fails says so and returns false; requests written before a failure stay. A write
    // the database refuses is told as that write's failure, also where the writes travel together.
    void failedSaveStops_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("companyChosen");
        // The table and the operation, separated by one space.
        QTest::addColumn<QString>("refused");  // "table operation" the database refuses, or ""
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        for (const QString& e : test::Engines()) {
            // With no company chosen, the case update fails before any request is written.
            test::EngineRow(e, "no ceding company") << false << "" << "Failure to update case with contact information." << 0;
            // With Priya before Mara in the grid, a total of 1 means the save stops at Mara on the
            // first benefit, after only Priya's request for that benefit.
            test::EngineRow(e, "a request that cannot be written") << true << "" << "Failure to create a request record." << 1;
            test::EngineRow(e, "the case's update refused")
                << true << "CedingCase UPDATE" << "Failure to update case with contact information." << 0;
            // The refused insert leaves 0 requests, so the requests written together are not kept
            // in part.
            test::EngineRow(e, "the requests' insert refused") << true << "Request INSERT" << "Failure to create a request record." << 0;
        }
    }
    void failedSaveStops() {
        QFETCH(QString, engine);
        QFETCH(bool, companyChosen);
        QFETCH(QString, refused);
        QFETCH(QString, message);
        QFETCH(int, requests);
        ContactsCase c(engine);
        c.load();
        c.chooseCedingContacts();
        if (!companyChosen) c.tab().cboCedingCo->setCurrentIndex(-1);
        if (refused.isEmpty()) {
            // Mara's contact row is gone since the load; she comes after Priya in the grid.
            c.connection().execute("DELETE FROM ReinsurerContact WHERE ReinsurerContactID = ?", {kMara});
        } else {
            // Splits, for example, "CedingCase UPDATE" into "CedingCase" and "UPDATE".
            test::ForceFailureOn(c, refused.section(u' ', 0, 0), refused.section(u' ', 1, 1));
        }
        // Cleared first, so the check below shows that a failed save leaves the flag false.
        c.window.caseState().mblnContactsValid = false;
        QVERIFY(!c.tab().SaveContactsTab());
        QCOMPARE(c.script.messages(), QStringList{message});
        // The first prompt shown carries the critical icon.
        QCOMPARE(c.script.seen().first().icon, prompt::Icon::Critical);
        QCOMPARE(c.requests("CaseID = ?", {c.caseId}), requests);
        QVERIFY(!c.window.caseState().mblnContactsValid);
        // lstIDs is empty after a failed save as well as after a successful one.
        QCOMPARE(c.tab().lstIDs->count(), 0);
    }

    // A saved case whose underwriter is 0 or has no row loads all the same.
    void loadsWithoutAnUnderwriter_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("underwriterId");
        for (const QString& e : test::Engines()) {
            // Underwriter key 0 and a key with no row are both expected to leave the combo unset,
            // with no prompt.
            test::EngineRow(e, "underwriter 0") << qint64(0);
            test::EngineRow(e, "underwriter without a row") << qint64(99999);
        }
    }
    void loadsWithoutAnUnderwriter() {
        QFETCH(QString, engine);
        QFETCH(qint64, underwriterId);
        ContactsCase c(engine);
        // The comment is stored with spaces at both ends; the load is expected to show it trimmed.
        c.connection().execute("UPDATE CedingCase SET CedingCompanyID = 40001, CedingAdminContactID = ?, "
                               "CedingUWContactID = ?, PublicComments = '  All of it  ' WHERE CaseID = ?",
                               {data::CurrentUser().ContactID, underwriterId, c.caseId});
        // An existing request for June is expected to supply the ticks, so the plan's contacts are
        // not ticked.
        c.rows.addRequest(c.base, c.caseId, kJune);
        c.load();
        QVERIFY2(c.script.seen().isEmpty(), qPrintable(c.script.messages().join(" / ")));
        QCOMPARE(c.tab().cboCedingCo->currentText(), QStringLiteral("Far Harbor Life"));
        QCOMPARE(c.tab().cboUnder->currentIndex(), -1);
        QCOMPARE(c.tab().txtAllReinsurerComments->toPlainText(), QStringLiteral("All of it"));
        QVERIFY(c.ticked(kJune));
        QVERIFY(!c.ticked(kMara));  // the plan defaults are for a case never saved
        QCOMPARE(c.specificEntries(), QStringList{"June Placeholder ; Brightwater Reinsurance"});
    }

    // Unticking takes the contact back at once: its rows before Submit, its state after. The PC Fax
    // contact goes too although a PDF is attached.
    void untick_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<qint64>("contact");
        QTest::addColumn<bool>("submitted");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "before Submit") << kPriya << false;
            test::EngineRow(e, "after Submit") << kPriya << true;
            test::EngineRow(e, "PC Fax with a PDF, before Submit") << kTomasByFax << false;
            test::EngineRow(e, "PC Fax with a PDF, after Submit") << kTomasByFax << true;
        }
    }
    void untick() {
        QFETCH(QString, engine);
        QFETCH(qint64, contact);
        QFETCH(bool, submitted);
        ContactsCase c(engine);
        // A PDF is attached. It would block ticking the PC Fax contact (see tickingAFaxContact),
        // but it must not block unticking.
        c.rows.addImage(c.caseId, QStringLiteral("//files/cases/"), QStringLiteral("aps.pdf"));
        const QString status = submitted ? schema::request_status::kSent : schema::request_status::kPending;
        // Two requests per contact, one per benefit, all in the same status and sent flag.
        for (const qint64 b : {c.base, c.wp}) {
            c.rows.addRequest(b, c.caseId, contact, status, submitted ? 1 : 0);
            c.rows.addRequest(b, c.caseId, kJune, status, submitted ? 1 : 0);
        }
        // A job of a submitted case that is no longer waiting; a pending one goes on every untick.
        c.rows.addSendQueueRow(c.caseId, contact, submitted ? schema::send_status::kFailed : schema::send_status::kPending);
        c.rows.addSendQueueRow(c.caseId, kJune, schema::send_status::kPending);
        // An administrator and an underwriter are set so that the case loads complete.
        c.connection().execute("UPDATE CedingCase SET CedingAdminContactID = ?, CedingUWContactID = 40002 WHERE CaseID = ?",
                               {data::CurrentUser().ContactID, c.caseId});
        c.load();
        QVERIFY(c.ticked(contact));
        // Typed while the contact is chosen; unticking is expected to empty it.
        c.tab().txtSpecificComment->setPlainText(QStringLiteral("typed"));

        c.tick(contact, false);
        QVERIFY(c.script.seen().isEmpty());
        QVERIFY(!c.ticked(contact));
        QCOMPARE(c.specificEntries(), QStringList{"June Placeholder ; Brightwater Reinsurance"});
        QVERIFY(c.tab().txtSpecificComment->toPlainText().isEmpty());
        if (submitted) {
            // After Submit the contact's requests and Placed rows stay, and its one queue row is
            // expected with SendStatus 'Sent'.
            QCOMPARE(c.requests("ContactID = ? AND StatusCode = 'REQUEST_SENT'", {contact}), 2);
            QCOMPARE(c.rows.count("XMLSendQueue", "ContactID = ? AND SendStatus = 'Sent'", {contact}), 1);
            QCOMPARE(c.rows.count("Placed", "ContactID = ?", {contact}), 2);
        } else {
            QCOMPARE(c.requests("ContactID = ?", {contact}), 0);
            QCOMPARE(c.rows.count("Placed", "ContactID = ?", {contact}), 0);
            QCOMPARE(c.rows.count("XMLSendQueue", "ContactID = ?", {contact}), 0);
            // Only June's two Response rows remain out of the four.
            QCOMPARE(c.rows.count("Response"), 2);
        }
        // The other contact is untouched.
        QCOMPARE(c.requests("ContactID = ? AND StatusCode = ?", {kJune, status}), 2);
        QCOMPARE(c.rows.count("XMLSendQueue", "ContactID = ? AND SendStatus = 'Pending'", {kJune}), 1);
    }

    // Ticking a PC Fax contact asks whether every document can be faxed; ticking writes nothing.
    void tickingAFaxContact_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("stays");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "a PDF attached") << QStringList{"scan.TIFF", "aps.pdf"} << false;
            // Upper-case TIFF passes alongside tif and txt, so the extension check ignores case.
            test::EngineRow(e, "TIFF, tif and txt only") << QStringList{"scan.TIFF", "page.tif", "notes.txt"} << true;
            test::EngineRow(e, "no documents") << QStringList{} << true;
        }
    }
    void tickingAFaxContact() {
        QFETCH(QString, engine);
        QFETCH(QStringList, files);
        QFETCH(bool, stays);
        ContactsCase c(engine);
        // Images are added with status "Hold"; an empty list attaches none.
        for (const QString& file : files) c.rows.addImage(c.caseId, QStringLiteral("//files/cases/"), file, "Hold");
        c.load();
        // snapshot() is taken before and after, so an unchanged result shows that ticking wrote
        // nothing.
        const QStringList before = c.snapshot();
        c.tick(kTomasByFax, true);
        QCOMPARE(c.ticked(kTomasByFax), stays);
        QCOMPARE(c.script.messages(), stays ? QStringList() : QStringList{"Only TXT, TIF, or TIFF files may be attached for faxing"});
        // The fax prompt shows with no icon.
        if (!stays) QCOMPARE(c.script.seen().first().icon, prompt::Icon::None);
        QCOMPARE(c.specificEntries().contains("Tomas R Demoulin ; Halvorsen Life Re"), stays);
        QCOMPARE(c.snapshot(), before);
    }

    void checks_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("tickSomeone");
        QTest::addColumn<bool>("underwriter");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QString>("message");
        // Message texts kept exactly as the tab shows them.
        const QString noContact = QStringLiteral("Please ensure you have the selected the correct reinsurer contact.");
        const QString noCeding = QStringLiteral("Please ensure you have the correct Ceding Company, Administrator and Underwriter.");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "complete") << true << true << false << "";
            test::EngineRow(e, "no contact ticked") << false << true << false << noContact;
            test::EngineRow(e, "no underwriter") << true << false << false << noCeding;
            test::EngineRow(e, "submitted passes unseen") << false << false << true << "";
        }
    }
    void checks() {
        QFETCH(QString, engine);
        QFETCH(bool, tickSomeone);
        QFETCH(bool, underwriter);
        QFETCH(bool, submitted);
        QFETCH(QString, message);
        ContactsCase c(engine);
        // With no plan contacts, nothing is ticked until the test ticks June.
        c.connection().execute("DELETE FROM PlanContacts");
        // A sent request marks the case as submitted.
        if (submitted) c.rows.addRequest(c.base, c.caseId, kJune, schema::request_status::kSent, 1);
        // LoadContactsTab is left out, so the ticks come only from the defaults and from the tick
        // below.
        c.tab().ClearContactsTab();
        c.tab().LoadContactsTabDefaults();
        if (tickSomeone) c.tick(kJune, true);
        if (underwriter) c.chooseCedingContacts();
        // Both flags start opposite to the outcome most rows expect, so each comparison shows a
        // value that was written.
        c.window.caseState().mblnContactsValid = false;
        c.window.caseState().mblnContactTicked = true;
        c.tab().ValidateContactsTab();
        QCOMPARE(c.script.messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(c.window.caseState().mblnValidationFailed, !message.isEmpty());
        // A submitted case is not marked valid even with no message, and its ContactTicked flag is
        // cleared.
        QCOMPARE(c.window.caseState().mblnContactsValid, message.isEmpty() && !submitted);
        QCOMPARE(c.window.caseState().mblnContactTicked, !submitted);
        // CheckContactsTab shows no prompt of its own; on a submitted case it is still expected to
        // set ValidationFailed.
        c.tab().CheckContactsTab();
        QCOMPARE(c.script.seen().size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(c.window.caseState().mblnValidationFailed, !message.isEmpty() || submitted);
    }

    // "Sa&ve" saves the tab and the comment to the chosen contact; with no contact chosen it does nothing.
    void specificComment_data() { test::AddEngineRows(); }
    void specificComment() {
        QFETCH(QString, engine);
        ContactsCase c(engine);
        c.load();
        c.chooseCedingContacts();
        const QStringList before = c.snapshot();
        // No specific reinsurer is chosen yet, so the click shows nothing and writes nothing.
        c.tab().cmdSaveSpecificComment->click();
        QVERIFY(c.script.seen().isEmpty());
        QCOMPARE(c.snapshot(), before);

        const QString priya = QStringLiteral("Priya Samplesen ; Halvorsen Life Re");
        // Priya's entry exists because the plan ticked her on load; choosing her shows her empty
        // comment.
        QVERIFY(c.window.SetComboValue(c.tab().cboSpecificReinsurer, priya));  // ticked by the plan
        QVERIFY(c.tab().txtSpecificComment->toPlainText().isEmpty());
        c.tab().txtSpecificComment->setPlainText(QStringLiteral("Please see the O'Neill APS"));
        // Queues Ok as the answer to the prompt that the next click raises.
        c.script.answer(prompt::Answer::Ok);
        c.tab().cmdSaveSpecificComment->click();
        QCOMPARE(c.script.messages(), QStringList{"Comment Saved."});
        QCOMPARE(c.script.seen().first().icon, prompt::Icon::Exclamation);
        // The comment goes on both of Priya's requests; Mara's requests keep NULL.
        QCOMPARE(c.requests("ContactID = ? AND SpecificComments = ?", {kPriya, "Please see the O'Neill APS"}), 2);
        QCOMPARE(c.requests("ContactID = ? AND SpecificComments IS NULL", {kMara}), 2);

        // Chosen again after a reload, the comment shows.
        c.load();
        QVERIFY(c.window.SetComboValue(c.tab().cboSpecificReinsurer, priya));
        QCOMPARE(c.tab().txtSpecificComment->toPlainText(), QStringLiteral("Please see the O'Neill APS"));
    }

    // A reporter's writing handlers, called directly, change nothing.
    void readOnlyUserWritesNothing_data() { test::AddEngineRows(); }
    void readOnlyUserWritesNothing() {
        QFETCH(QString, engine);
        // Reporter access level, so every write below is expected to be refused without a prompt.
        ContactsCase c(engine, schema::access::kReporter);
        c.rows.addRequest(c.base, c.caseId, kJune);
        c.rows.addSendQueueRow(c.caseId, kJune);
        c.load();
        c.chooseCedingContacts();
        c.tick(kJune, true);
        c.tab().cboSpecificReinsurer->setCurrentIndex(0);
        c.tab().txtSpecificComment->setPlainText(QStringLiteral("not stored"));
        const QStringList before = c.snapshot();
        QVERIFY(!c.tab().SaveContactsTab());
        // The handlers are called directly, so the button's state does not stand between them and
        // the data.
        c.tab().cmdSaveSpecificComment_Click();
        c.tick(kJune, false);
        // Unticking through the model, then calling the cell-change handler for that cell, as a
        // grid edit would.
        c.tab().dtReinsurers_CellChange(c.rowOf(kJune), Col::kSendToCol);
        QCOMPARE(c.snapshot(), before);
        QVERIFY(c.script.seen().isEmpty());
    }

    // Both comment boxes store what was pasted: a no-break space stays one, a tab and line breaks
    // stay, U+0000 goes; the same bytes on both engines.
    void pastedCommentsStoredAsTyped_data() { test::AddEngineRows(); }
    void pastedCommentsStoredAsTyped() {
        QFETCH(QString, engine);
        ContactsCase c(engine);
        // Shown first, as showing starts the window afresh; it stays shown, so this test comes last.
        c.window.show();
        // The window must be active before pasting, so the test waits for activation.
        c.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.window));
        // Opened again because showing started the window afresh.
        c.open(c.caseId, {c.applicantId});
        // The flag is raised only around the tab switch, then lowered again.
        c.window.mblnIgnoreTabClick = true;
        c.window.CaseTabs->setCurrentIndex(cases::kContactsTab);
        c.window.mblnIgnoreTabClick = false;
        c.load();
        c.chooseCedingContacts();
        // The expected stored text: CRLF becomes LF and the trailing U+0000 is dropped; the
        // no-break spaces and the tab are kept.
        const QString stored = QString::fromUtf8("Dr.\u00a0Okafor:\tAPS\u00a0to follow\nsoon");
        QVERIFY(test::PasteInto(c.tab().txtAllReinsurerComments, "Dr.\u00a0Okafor:\tAPS\u00a0to follow\r\nsoon" + QString(QChar(0))));
        QVERIFY(c.tab().SaveContactsTab());
        // Compares the stored bytes in hex, so any change in encoding or characters shows up byte
        // by byte.
        QCOMPARE(test::StoredBytes(c.connection(), "CedingCase", "PublicComments", "CaseID = ?", {c.caseId}).toHex(' '),
                 stored.toUtf8().toHex(' '));

        QVERIFY(c.window.SetComboValue(c.tab().cboSpecificReinsurer, QStringLiteral("Priya Samplesen ; Halvorsen Life Re")));
        QVERIFY(test::PasteInto(c.tab().txtSpecificComment, "Dr.\u00a0Okafor:\tAPS\u00a0to follow\r\nsoon" + QString(QChar(0))));
        // Ok is queued for the "Comment Saved." prompt.
        c.script.answer(prompt::Answer::Ok);
        c.tab().cmdSaveSpecificComment->click();
        QCOMPARE(c.script.messages().last(), QStringLiteral("Comment Saved."));
        // Both of Priya's requests are expected to hold the same bytes as the case-wide comment.
        QCOMPARE(test::StoredBytes(c.connection(), "Request", "SpecificComments", "ContactID = ?", {kPriya}).toHex(' '),
                 stored.toUtf8().toHex(' '));
    }
};

// QTEST_MAIN builds the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestCasesContacts)
#include "tst_cases_contacts.moc"
