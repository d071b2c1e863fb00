/*
 * Checks the console's request services on every configured engine: writing a request with its
 * Response and Placed rows, unticking a contact, moving a contact's requests back to pending,
 * specific comments, the case's contacts, deleting a request chain and the case-wide state
 * queries. CaseWithBenefits builds each fixture, a case with one applicant and three benefits
 * whose ID sits in the FakeCaseWindow the services read the case from, and it counts rows directly
 * for the checks. For the refusal cases, AddRefusalRows defines the data rows and stopAsTheRowSays
 * applies the current row's failure before the service is called.
 */
#include <QtTest>

#include "console/data/Database.h"
#include "console/data/Requests.h"
#include "platform/db/DbError.h"
#include "shared/Schema.h"
#include "support/FakeCaseWindow.h"
#include "support/ProgramDatabase.h"

using namespace vantrel;
namespace request_status = schema::request_status;
namespace send_status = schema::send_status;

namespace {

// Contact ID used by the "contact missing" rows, where a service must find no contact to offer to.
constexpr qint64 kMissingContact = 999;

// The ways a service that writes a request's rows can be stopped: a contact that does not exist, no
// case in the window, or a forced failure on one of the tables it writes.
void AddRefusalRows(const QStringList& writtenTables) {
    // For every engine: one row for a missing contact, one for an empty case ID and one per
    // written table whose INSERT is forced to fail. For {"Response", "Placed"} that gives four
    // rows per engine.
    QTest::addColumn<QString>("engine");
    QTest::addColumn<qint64>("contactId");
    QTest::addColumn<bool>("caseLoaded");
    QTest::addColumn<QString>("failingTable");
    for (const QString& e : test::Engines()) {
        test::EngineRow(e, "contact missing") << kMissingContact << true << QString();
        // Contact 3 is offered to successfully in other tests, so in this row only the missing
        // case stops the service.
        test::EngineRow(e, "no case loaded") << qint64(3) << false << QString();
        for (const QString& table : writtenTables) {
            test::EngineRow(e, qPrintable(table + QStringLiteral(" insert fails"))) << qint64(3) << true << table;
        }
    }
}

// A submitted-looking case: one applicant with benefits 4, 6 and 7, open in the case window.
struct CaseWithBenefits : test::ProgramDatabase {
    // The three benefits share one amount and one applicant. caseId, base, wp and adb keep the new
    // keys for the tests.
    explicit CaseWithBenefits(const QString& engine) : ProgramDatabase(engine) {
        caseId = rows.addCase(QStringLiteral("APP-100"));
        const qint64 applicant = rows.addApplicant(caseId, QStringLiteral("Okafor"), QStringLiteral("Ada"));
        const db::Currency amount = db::Currency::fromUnits(100000LL * db::Currency::kScale);
        base = rows.addBenefit(caseId, applicant, schema::benefit::kTotalReinsurance, amount);
        wp = rows.addBenefit(caseId, applicant, schema::benefit::kWaiverOfPremium, amount);
        adb = rows.addBenefit(caseId, applicant, schema::benefit::kAccidentalDeath, amount);
        // The services read the case from this string. Clearing it is how a window with no case
        // loaded is reproduced.
        window.plngCaseID = QString::number(caseId);
    }
    // Stops the service as the current row of AddRefusalRows says; returns the contact to offer to.
    qint64 stopAsTheRowSays() {
        QFETCH(qint64, contactId);
        QFETCH(bool, caseLoaded);
        QFETCH(QString, failingTable);
        if (!caseLoaded) window.plngCaseID.clear();
        if (!failingTable.isEmpty()) test::ForceFailureOn(*this, failingTable, "INSERT");
        return contactId;
    }
    // Reads the reinsurer from the seeded contact, so expectations follow the seed data rather
    // than fixed reinsurer IDs.
    qint64 reinsurerOf(qint64 contactId) {
        return rows.scalar("SELECT ReinsurerID FROM ReinsurerContact WHERE ReinsurerContactID = ?", {contactId})
            .toLongLong();
    }
    int requestsOf(qint64 contactId, qint64 caseId) {
        return rows.count("Request", "CaseID = ? AND ContactID = ?", {caseId, contactId});
    }
    // Counts only responses whose request belongs to the given case and contact.
    int responsesOf(qint64 contactId, qint64 caseId) {
        return rows.count("Response", "RequestID IN (SELECT RequestID FROM Request WHERE CaseID = ? AND ContactID = ?)",
                          {caseId, contactId});
    }
    // Keyed by contact and benefit, not reinsurer, because two contacts can share one reinsurer.
    int placedOf(qint64 contactId, qint64 benefitId) {
        return rows.count("Placed", "ContactID = ? AND CedingCaseBenefitID = ?", {contactId, benefitId});
    }
    QString statusOf(qint64 requestId) {
        return rows.scalar("SELECT StatusCode FROM Request WHERE RequestID = ?", {requestId}).toString();
    }
    // The queue's ID column holds the case ID. The untick test compares this with an empty
    // QVariant where the queue row must be gone.
    QVariant queueStatus(qint64 caseId, qint64 contactId) {
        return rows.scalar("SELECT SendStatus FROM XMLSendQueue WHERE ID = ? AND ContactID = ?", {caseId, contactId});
    }
    // Another case with a base benefit of its own, for rows that must not count.
    struct Other {
        qint64 caseId;
        qint64 benefit;
    };
    // A second case with its own applicant and base benefit, so tests can show that a service
    // leaves rows outside the window's case alone.
    Other addOtherCase() {
        const qint64 other = rows.addCase(QStringLiteral("APP-200"));
        const qint64 applicant = rows.addApplicant(other, QStringLiteral("Lund"), QStringLiteral("Eva"));
        return {other, rows.addBenefit(other, applicant, schema::benefit::kTotalReinsurance, db::Currency())};
    }

    // The window passed to every service. The IDs stay 0 until the constructor has written the
    // case.
    test::FakeCaseWindow window;
    qint64 caseId = 0;
    qint64 base = 0;
    qint64 wp = 0;
    qint64 adb = 0;
};

}  // namespace

class TestDataRequests : public QObject {
    Q_OBJECT
private slots:
    void createPendingRequestWritesTheChain_data() { test::AddEngineRows(); }
    // One call must write exactly one Request, one Response and one Placed row, all tied to
    // benefit base, contact 3 and that contact's reinsurer. The request date may lie up to a
    // second either side of the call.
    void createPendingRequestWritesTheChain() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(data::CreatePendingRequest(c.window, c.base, 3));
        const db::Recordset request = c.connection().query("SELECT * FROM Request");
        QCOMPARE(request.recordCount(), 1);
        const qint64 requestId = request.value("RequestID").toLongLong();
        QCOMPARE(request.value("CedingCaseBenefitID").toLongLong(), c.base);
        QCOMPARE(request.value("CaseID").toLongLong(), c.caseId);
        QCOMPARE(request.value("ReinsurerID").toLongLong(), c.reinsurerOf(3));
        QCOMPARE(request.value("ContactID").toLongLong(), qint64(3));
        QCOMPARE(request.value("StatusCode").toString(), request_status::kPending);
        QCOMPARE(request.value("Sent").toInt(), 0);
        const QDateTime date = db::Recordset::toDateTime(request.value("RequestDate"));
        QVERIFY(date >= test::Wall(before) && date <= test::Wall(QDateTime::currentDateTime().addSecs(1)));

        const db::Recordset response = c.connection().query("SELECT * FROM Response");
        QCOMPARE(response.recordCount(), 1);
        QCOMPARE(response.value("RequestID").toLongLong(), requestId);
        QCOMPARE(response.value("CaseID").toLongLong(), c.caseId);
        // The reply's status stays NULL until a reply is saved.
        QVERIFY(response.value("StatusCode").isNull());

        const db::Recordset placed = c.connection().query("SELECT * FROM Placed");
        QCOMPARE(placed.recordCount(), 1);
        QCOMPARE(placed.value("ReinsurerID").toLongLong(), c.reinsurerOf(3));
        QCOMPARE(placed.value("CedingCaseBenefitID").toLongLong(), c.base);
        QCOMPARE(placed.value("ContactID").toLongLong(), qint64(3));
        // Unlike InsertResponseAndPlaced, this path stores a placed amount of zero rather than
        // NULL.
        QVERIFY(!placed.value("PlacedReinsuranceAmt").isNull());
        QCOMPARE(db::Currency::fromVariant(placed.value("PlacedReinsuranceAmt")).units(), qint64(0));
    }

    // Saving the Contacts tab again offers the same benefit to the same contact once more.
    void createPendingRequestAgainSetsItBackToPending_data() { test::AddEngineRows(); }
    // The first request is marked sent with a fixed date. The second call must reuse the same
    // rows, return the status to pending and keep both Sent = 1 and the original RequestDate.
    void createPendingRequestAgainSetsItBackToPending() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        QVERIFY(data::CreatePendingRequest(c.window, c.base, 3));
        const QDateTime firstOffer(QDate(2024, 5, 6), QTime(7, 8, 9));
        c.connection().execute("UPDATE Request SET StatusCode = ?, Sent = 1, RequestDate = ?",
                               {request_status::kSent, firstOffer});
        QVERIFY(data::CreatePendingRequest(c.window, c.base, 3));
        QCOMPARE(c.requestsOf(3, c.caseId), 1);
        QCOMPARE(c.responsesOf(3, c.caseId), 1);
        QCOMPARE(c.placedOf(3, c.base), 1);
        const db::Recordset request = c.connection().query("SELECT StatusCode, Sent, RequestDate FROM Request");
        QCOMPARE(request.value("StatusCode").toString(), request_status::kPending);
        QCOMPARE(request.value("Sent").toInt(), 1);
        QCOMPARE(db::Recordset::toDateTime(request.value("RequestDate")), test::Wall(firstOffer));
    }

    void createPendingRequestRefusedWritesNothing_data() { AddRefusalRows({"Response", "Placed"}); }
    // The Response rows carry the new RequestID, so the Request row is written first. No Request
    // row even when Response or Placed fails shows that the whole chain is undone.
    void createPendingRequestRefusedWritesNothing() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        QVERIFY(!data::CreatePendingRequest(c.window, c.base, c.stopAsTheRowSays()));
        QCOMPARE(c.rows.count("Request"), 0);
        QCOMPARE(c.rows.count("Response"), 0);
        QCOMPARE(c.rows.count("Placed"), 0);
    }

    // The add-benefit dialog offers a new benefit to every contact of the case within the same second.
    void sentRequestsForAnAddedBenefit_data() { test::AddEngineRows(); }
    // Contacts 1, 3 and 5 each get their own sent request. Its Response has no status and its
    // Placed row no amount.
    void sentRequestsForAnAddedBenefit() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        for (const qint64 contact : {1, 3, 5}) {
            const qint64 requestId = data::InsertSentRequest(c.window, c.adb, contact);
            QVERIFY(requestId > 0);
            QVERIFY(data::InsertResponseAndPlaced(c.window, requestId, c.adb, contact));
            const db::Recordset request =
                c.connection().query("SELECT * FROM Request WHERE RequestID = ?", {requestId});
            QCOMPARE(request.value("ContactID").toLongLong(), contact);
            QCOMPARE(request.value("ReinsurerID").toLongLong(), c.reinsurerOf(contact));
            QCOMPARE(request.value("CaseID").toLongLong(), c.caseId);
            QCOMPARE(request.value("StatusCode").toString(), request_status::kSent);
            QCOMPARE(c.rows.count("Response", "RequestID = ? AND CaseID = ? AND StatusCode IS NULL", {requestId, c.caseId}),
                     1);
            // No placed amount until a reply is saved.
            QCOMPARE(c.rows.count("Placed", "ContactID = ? AND CedingCaseBenefitID = ? AND ReinsurerID = ? AND "
                                            "PlacedReinsuranceAmt IS NULL",
                                  {contact, c.adb, c.reinsurerOf(contact)}),
                     1);
        }
        QCOMPARE(c.rows.count("Request"), 3);
    }

    void insertSentRequestRefusedGivesMinusOne_data() { AddRefusalRows({"Request"}); }
    // A refusal returns -1 in place of a RequestID and leaves no Request row.
    void insertSentRequestRefusedGivesMinusOne() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        QCOMPARE(data::InsertSentRequest(c.window, c.adb, c.stopAsTheRowSays()), qint64(-1));
        QCOMPARE(c.rows.count("Request"), 0);
    }

    void insertResponseAndPlacedRefusedWritesNothing_data() { AddRefusalRows({"Response", "Placed"}); }
    // The Request row is written first, with no failure in place. Only InsertResponseAndPlaced is
    // stopped, and it must leave neither a Response nor a Placed row, even when only the Placed
    // insert fails.
    void insertResponseAndPlacedRefusedWritesNothing() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        const qint64 requestId = data::InsertSentRequest(c.window, c.adb, 3);
        QVERIFY(requestId > 0);
        QVERIFY(!data::InsertResponseAndPlaced(c.window, requestId, c.adb, c.stopAsTheRowSays()));
        QCOMPARE(c.rows.count("Response"), 0);
        QCOMPARE(c.rows.count("Placed"), 0);
    }

    // Unticking a contact: the Contacts tab removes what was never submitted and marks the rest sent.
    void untickingAContact_data() {
        // Columns: the Sent flag given to both pending requests of contact 1, how many of its
        // requests should remain, the placed rows kept per submitted benefit, the send job's
        // status before, and the queue status expected after. An empty QVariant means the queue
        // row is removed.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("requestsLeft");
        QTest::addColumn<int>("placedLeft");  // of each submitted benefit
        QTest::addColumn<QString>("job");     // the contact's send job before
        QTest::addColumn<QVariant>("queueStatus");
        for (const QString& e : test::Engines()) {
            // Never submitted: the two pending requests and their rows are deleted, leaving only
            // the dialog's sent request, and the pending job is removed.
            test::EngineRow(e, "before submission") << 0 << 1 << 0 << send_status::kPending << QVariant();
            // Submitted but not delivered: all three requests stay and are marked sent, and the
            // failed job becomes sent.
            test::EngineRow(e, "after a failed delivery") << 1 << 3 << 1 << send_status::kFailed << QVariant(send_status::kSent);
        }
    }
    void untickingAContact() {
        QFETCH(QString, engine);
        QFETCH(int, sent);
        QFETCH(int, requestsLeft);
        QFETCH(int, placedLeft);
        QFETCH(QString, job);
        QFETCH(QVariant, queueStatus);
        CaseWithBenefits c(engine);
        // addRequest also writes each request's Response and Placed rows, which the counts below
        // rely on.
        c.rows.addRequest(c.base, c.caseId, 1, request_status::kPending, sent);
        c.rows.addRequest(c.wp, c.caseId, 1, request_status::kPending, sent);
        // Added by the add-benefit dialog: sent already, never part of a submission.
        c.rows.addRequest(c.adb, c.caseId, 1, request_status::kSent, 0);
        c.rows.addSendQueueRow(c.caseId, 1, job);
        // What must stay as it is: another contact of the case, the same contact in another case.
        const qint64 other = c.rows.addRequest(c.base, c.caseId, 3);
        c.rows.addSendQueueRow(c.caseId, 3, send_status::kPending);
        const auto [otherCase, otherBase] = c.addOtherCase();
        const qint64 elsewhere = c.rows.addRequest(otherBase, otherCase, 1);
        c.rows.addSendQueueRow(otherCase, 1, send_status::kPending);

        // Removal runs first, so marking applies only to the requests that remain.
        data::RemoveUnsentContact(c.window, 1);
        data::MarkContactSent(c.window, 1);

        QCOMPARE(c.requestsOf(1, c.caseId), requestsLeft);
        QCOMPARE(c.responsesOf(1, c.caseId), requestsLeft);
        // Every remaining request of contact 1 carries the sent status after MarkContactSent.
        QCOMPARE(c.rows.count("Request", "CaseID = ? AND ContactID = 1 AND StatusCode = ?", {c.caseId, request_status::kSent}),
                 requestsLeft);
        // The extra two are contact 3's response and the other case's response. Before submission
        // that gives 1 + 2 = 3.
        QCOMPARE(c.rows.count("Response"), requestsLeft + 2);  // none left behind without its request
        QCOMPARE(c.placedOf(1, c.base), placedLeft);
        QCOMPARE(c.placedOf(1, c.wp), placedLeft);
        // The request added by the dialog keeps its placed row in both cases, even with Sent = 0,
        // because its status is already sent.
        QCOMPARE(c.placedOf(1, c.adb), 1);
        QCOMPARE(c.queueStatus(c.caseId, 1), queueStatus);

        // Contact 3 in this case and contact 1 in the other case must be left exactly as they
        // were.
        QCOMPARE(c.statusOf(other), request_status::kPending);
        QCOMPARE(c.responsesOf(3, c.caseId), 1);
        QCOMPARE(c.placedOf(3, c.base), 1);
        QCOMPARE(c.queueStatus(c.caseId, 3).toString(), send_status::kPending);
        QCOMPARE(c.statusOf(elsewhere), request_status::kPending);
        QCOMPARE(c.responsesOf(1, otherCase), 1);
        QCOMPARE(c.queueStatus(otherCase, 1).toString(), send_status::kPending);
    }

    void pendingRequestsOfAContact_data() { test::AddEngineRows(); }
    // Contact 1 has a sent and a failed request in this case. Contact 3 has a sent request here
    // and a pending one in the other case, and contact 1 also has a sent request there.
    void pendingRequestsOfAContact() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        const qint64 sent = c.rows.addRequest(c.base, c.caseId, 1, request_status::kSent, 1);
        const qint64 failed = c.rows.addRequest(c.wp, c.caseId, 1, request_status::kFailed, 1);
        const qint64 other = c.rows.addRequest(c.base, c.caseId, 3, request_status::kSent, 1);
        const auto [otherCase, otherBase] = c.addOtherCase();
        const qint64 elsewhere = c.rows.addRequest(otherBase, otherCase, 1, request_status::kSent, 1);
        c.rows.addRequest(otherBase, otherCase, 3);
        // At first contact 1 has nothing pending in the window's case.
        QVERIFY(data::ContactHasNoPendingRequest(c.window, 1));

        // Both of contact 1's requests in this case return to pending, whatever their status was.
        // Contact 3's request and the other case's request keep theirs.
        data::SetContactRequestsPending(c.window, 1);
        QCOMPARE(c.statusOf(sent), request_status::kPending);
        QCOMPARE(c.statusOf(failed), request_status::kPending);
        QCOMPARE(c.statusOf(other), request_status::kSent);
        QCOMPARE(c.statusOf(elsewhere), request_status::kSent);
        QVERIFY(!data::ContactHasNoPendingRequest(c.window, 1));
        // Contact 3's pending request in the other case does not count, so the check is limited to
        // the window's case.
        QVERIFY(data::ContactHasNoPendingRequest(c.window, 3));
    }

    void specificComments_data() { test::AddEngineRows(); }
    // Contact 1 has two requests in the case and contact 3 one. The comment text holds a quote and
    // a semicolon and must come back unchanged on both of contact 1's requests, while contact 3's
    // stays NULL.
    void specificComments() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        c.rows.addRequest(c.base, c.caseId, 1);
        c.rows.addRequest(c.wp, c.caseId, 1);
        c.rows.addRequest(c.base, c.caseId, 3);
        const QString comments = QStringLiteral("Call O'Neil first; APS to follow");
        QVERIFY(data::SaveContactSpecificComments(c.window, 1, comments));
        db::Recordset rs = data::GetContactSpecificComments(c.window, 1);
        QCOMPARE(rs.recordCount(), 2);
        for (; !rs.eof(); rs.moveNext()) QCOMPARE(rs.value("SpecificComments").toString(), comments);
        QVERIFY(data::GetContactSpecificComments(c.window, 3).value("SpecificComments").isNull());

        // A contact without requests in the case: nothing to store, and no failure.
        QVERIFY(data::SaveContactSpecificComments(c.window, 5, QStringLiteral("lost")));
        QCOMPARE(c.rows.count("Request", "SpecificComments IS NOT NULL"), 2);

        test::ForceFailureOn(c, "Request", "UPDATE");
        // A failed UPDATE is reported as false rather than thrown.
        QVERIFY(!data::SaveContactSpecificComments(c.window, 1, QStringLiteral("changed")));
    }

    void caseContactIDsAreDistinct_data() { test::AddEngineRows(); }
    // Contact 1 appears twice and contact 3 once, each with a different status, and contact 5 only
    // in the other case. The result must be {1, 3}, with each contact once and none from another
    // case.
    void caseContactIDsAreDistinct() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        c.rows.addRequest(c.base, c.caseId, 1);
        c.rows.addRequest(c.wp, c.caseId, 1, request_status::kSent, 1);
        c.rows.addRequest(c.base, c.caseId, 3, request_status::kFailed, 1);
        const auto other = c.addOtherCase();
        c.rows.addRequest(other.benefit, other.caseId, 5);
        QList<qint64> contacts;
        const db::Recordset rs = data::GetCaseContactIDs(c.window);
        for (qsizetype r = 0; r < rs.recordCount(); ++r) contacts << rs.at(r, 0).toLongLong();
        // Sorted before comparing, so only the set of IDs is checked, not the reader's row order.
        std::sort(contacts.begin(), contacts.end());
        QCOMPARE(contacts, (QList<qint64>{1, 3}));
    }

    // Contacts 1 and 2 work for the same reinsurer, so only the contact tells their placed rows apart.
    void deleteRequestChainKeepsTheOtherContacts_data() { test::AddEngineRows(); }
    // Contacts 1, 2 and 3 each have a request for the added benefit, and contact 1 also has one
    // for the base benefit. Deleting contact 1's request for the added benefit must remove only
    // its Request, Response and Placed rows, so three of each remain.
    void deleteRequestChainKeepsTheOtherContacts() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        // Checked first: without a shared reinsurer this test could not show that placed rows are
        // matched by contact.
        QCOMPARE(c.reinsurerOf(1), c.reinsurerOf(2));
        const qint64 first = c.rows.addRequest(c.adb, c.caseId, 1, request_status::kSent);
        c.rows.addRequest(c.adb, c.caseId, 2, request_status::kSent);
        c.rows.addRequest(c.adb, c.caseId, 3, request_status::kSent);
        c.rows.addRequest(c.base, c.caseId, 1, request_status::kSent);

        data::DeleteRequestChain(c.adb, first);
        QCOMPARE(c.rows.count("Request", "RequestID = ?", {first}), 0);
        QCOMPARE(c.rows.count("Response", "RequestID = ?", {first}), 0);
        QCOMPARE(c.placedOf(1, c.adb), 0);
        QCOMPARE(c.placedOf(2, c.adb), 1);
        QCOMPARE(c.placedOf(3, c.adb), 1);
        QCOMPARE(c.placedOf(1, c.base), 1);
        QCOMPARE(c.rows.count("Request"), 3);
        QCOMPARE(c.rows.count("Response"), 3);
    }

    void deleteRequestChainIsAllOrNothing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("failingTable");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "response") << "Response";
            test::EngineRow(e, "request") << "Request";
        }
    }
    // A failed DELETE on either table is thrown as DbError, not reported as a result. The Request,
    // Response and Placed rows must all still be there afterwards, so no part of the chain is
    // deleted.
    void deleteRequestChainIsAllOrNothing() {
        QFETCH(QString, engine);
        QFETCH(QString, failingTable);
        CaseWithBenefits c(engine);
        const qint64 request = c.rows.addRequest(c.adb, c.caseId, 1, request_status::kSent);
        test::ForceFailureOn(c, failingTable, "DELETE");
        QVERIFY_THROWS_EXCEPTION(db::DbError, data::DeleteRequestChain(c.adb, request));
        QCOMPARE(c.rows.count("Request", "RequestID = ?", {request}), 1);
        QCOMPARE(c.rows.count("Response", "RequestID = ?", {request}), 1);
        QCOMPARE(c.placedOf(1, c.adb), 1);
    }

    // Each listed status becomes a request on the base benefit for its own contact (1, 2, ...),
    // and sent is the Sent flag given to all of them. An empty list gives a case with no requests,
    // so every query is false.
    void caseRequestStates_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QVariantList>("statuses");  // a null stores no status
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("hasSent");
        QTest::addColumn<bool>("hasPending");
        QTest::addColumn<bool>("hasNonPending");
        QTest::addColumn<bool>("hasResponses");
        const QVariant pending(request_status::kPending);
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "no requests") << QVariantList{} << 0 << false << false << false << false;
            test::EngineRow(e, "all pending") << QVariantList{pending, pending} << 0 << false << true << false << true;
            // A pending status written in other letters still counts as pending and not as
            // non-pending.
            test::EngineRow(e, "pending in other letters")
                << QVariantList{QStringLiteral("request_pending")} << 0 << false << true << false << true;
            test::EngineRow(e, "submitted, one sent")
                << QVariantList{pending, request_status::kSent} << 1 << true << true << true << true;
            test::EngineRow(e, "failed") << QVariantList{request_status::kFailed} << 0 << false << false << true << true;
            // A NULL status is neither pending nor non-pending, yet the request's Response still
            // counts.
            test::EngineRow(e, "no status") << QVariantList{QVariant()} << 0 << false << false << false << true;
        }
    }
    // The other case holds a sent request, so any false expectation here also shows that the
    // queries look only at the window's case.
    void caseRequestStates() {
        QFETCH(QString, engine);
        QFETCH(QVariantList, statuses);
        QFETCH(int, sent);
        QFETCH(bool, hasSent);
        QFETCH(bool, hasPending);
        QFETCH(bool, hasNonPending);
        QFETCH(bool, hasResponses);
        CaseWithBenefits c(engine);
        // Another case that has everything, which must not count for this one.
        const auto other = c.addOtherCase();
        c.rows.addRequest(other.benefit, other.caseId, 1, request_status::kSent, 1);
        qint64 contact = 0;
        for (const QVariant& status : statuses) {
            const qint64 request = c.rows.addRequest(c.base, c.caseId, ++contact, request_status::kPending, sent);
            // The status is written after the request is inserted, so that a NULL can be stored
            // too.
            c.connection().execute("UPDATE Request SET StatusCode = ? WHERE RequestID = ?", {status, request});
        }
        QCOMPARE(data::CaseHasSentRequests(c.window), hasSent);
        QCOMPARE(data::CaseHasPendingRequests(c.window), hasPending);
        QCOMPARE(data::CaseHasNonPendingRequest(c.window), hasNonPending);
        QCOMPARE(data::CaseHasResponses(c.window), hasResponses);
    }

    void caseRequestStatesNeedACase_data() { test::AddEngineRows(); }
    // With the case ID cleared, these services must throw Error rather than answer for no case.
    void caseRequestStatesNeedACase() {
        QFETCH(QString, engine);
        CaseWithBenefits c(engine);
        c.window.plngCaseID.clear();
        QVERIFY_THROWS_EXCEPTION(Error, data::CaseHasPendingRequests(c.window));
        QVERIFY_THROWS_EXCEPTION(Error, data::CaseHasNonPendingRequest(c.window));
        QVERIFY_THROWS_EXCEPTION(Error, data::RemoveUnsentContact(c.window, 1));
    }
};

// Runs the tests under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestDataRequests)
#include "tst_data_requests.moc"
