/*
 * Drives the My Cases tab of the case window against a database seeded with send-queue and
 * polling-queue rows for three cases, checking which rows each access level sees, how header
 * clicks order the next load, what the columns read, what each action writes, and how failures and
 * saved layouts behave. The Queues fixture seeds every row in its constructor and ticks both view
 * boxes. Its helpers read the grid (shown, column), put a row in hand (select), and snapshot every
 * status (states, changes). Each test builds a Queues, enters the tab, picks an inner page, acts,
 * then compares grid text or the before/after snapshots. The script fixture records prompts, and
 * most tests require that none appeared.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest>

#include "CaseTabsFixture.h"
#include "console/cases/MyCasesTab.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "support/Controls.h"
#include "support/ReadOnlyInstallation.h"

using namespace vantrel;
using cases::MyCasesTab;
using prompt::Answer;
using test::Control;

namespace {

// Contact ids as they appear in the ContactID columns; 40002 and 40003 are inserted by Queues
// itself, the others must already exist in the base database.
constexpr qint64 kMara = 1;         // Northgate Re, whose extranet is polled
constexpr qint64 kPriya = 3;        // Halvorsen Life Re
constexpr qint64 kTomas = 4;        // Halvorsen Life Re
constexpr qint64 kJune = 5;         // Brightwater Reinsurance
constexpr qint64 kFarUser = 40002;  // a ceding contact, level 3
constexpr qint64 kFarContact = 40003;  // a reinsurer contact of Halvorsen Life Re

// The cast comes first so the product is computed in 64 bits: 1000000 * 10000 is 10^10, beyond
// int. For example, millions(3) gives 3×10^10 units, which the Total Face Amt column reads as
// "3000000", so one unit is a ten-thousandth.
db::Currency millions(int n) { return db::Currency::fromUnits(qint64(n) * 1000000 * 10000); }

// Queue rows in every state, as the sender and polling services leave them:
//   A (underwriter 40002): to Mara failed ("no route"), to Priya sent; polling Sending, Recieved.
//   B (administrator 40002): to contact 40003 pending; polling Pending.
//   C (neither): to June failed, to Tomas sent; polling of June Sent.
struct Queues : test::CaseWindowDatabase {
    // Contacts 40002 and 40003 are inserted before the cases and requests that refer to them.
    explicit Queues(const QString& engine, int level = schema::access::kAdministrator) : CaseWindowDatabase(engine, level) {
        auto& c = connection();
        c.execute("INSERT INTO CedingContact (CedingContactID, DefaultCedingCompanyID, UserType, FirstName, LastName, "
                  "Username, AccessLevel, Active) VALUES (40002, 1, 'Underwriter', 'Ivy', 'Farrow', 'ivy', 3, 1)");
        c.execute("INSERT INTO ReinsurerContact (ReinsurerContactID, ReinsurerID, FirstName, LastName, Email, "
                  "ReceiveMethodID, Active) VALUES (40003, (SELECT ReinsurerID FROM Reinsurer WHERE Name = "
                  "'Halvorsen Life Re'), 'Noor', 'Farside', 'noor@halvorsen-re.example.test', 1, 1)");
        cases["A"] = addCase("APP-A", 3, kFarUser, 3);
        cases["B"] = addCase("APP-B", 1, 2, kFarUser);
        cases["C"] = addCase("APP-C", 2, 2, 3);
        request("A", kMara, "REQUEST_FAILED", "Failed");
        request("A", kPriya, "REQUEST_SENT", "Sent");
        request("B", kFarContact, "REQUEST_PENDING", "Pending");
        request("C", kJune, "REQUEST_FAILED", "Failed");
        request("C", kTomas, "REQUEST_SENT", "Sent");
        // Only case A's send row to contact 1 gets an error text and a stop time; every other send
        // row keeps both null, which columnsReadAsDesigned reads as empty cells. The queue's ID
        // column holds the CaseID.
        c.execute("UPDATE XMLSendQueue SET ErrorMessage = 'no route', TimeStop = ? WHERE ID = ? AND ContactID = ?",
                  {QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), cases["A"], kMara});
        rows.addResponseQueueRow(cases["A"], kMara, "Sending");
        rows.addResponseQueueRow(cases["A"], kPriya, "Recieved");
        rows.addResponseQueueRow(cases["B"], kFarContact, "Pending");
        rows.addResponseQueueRow(cases["C"], kJune, "Sent");
        // Only at case-manager level does the current user become contact 40002, so an own-rows
        // filter keeps A (underwriter 40002) and B (administrator 40002) and drops C.
        if (level == schema::access::kCaseManager) data::CurrentUser().ContactID = kFarUser;
        // Both boxes are ticked before any test enters the tab, so the first load lists every row
        // unless a test unticks them first.
        tab().chkViewSent->setChecked(true);
        tab().chkViewReceived->setChecked(true);
    }
    ~Queues() {
        // Leaving the tab empties the list shown and keeps its layout.
        if (window.CaseTabs->currentIndex() == cases::kMyCasesTab) window.CaseTabs->setCurrentIndex(cases::kApplicantTab);
        tab().ServicesTab->setCurrentIndex(MyCasesTab::kSubmissions);
    }

    // Each case gets one applicant, one total-reinsurance benefit of 1 million and one image row.
    // The benefit id is stored per case so request() can attach requests to it.
    qint64 addCase(const char* number, int faceMillions, qint64 underwriter, qint64 administrator) {
        const qint64 id = rows.addCase(QString::fromLatin1(number), "CASE_OPEN", millions(faceMillions));
        // The underwriter and administrator columns are the ones the case-manager filter in
        // listsShowTheUsersRows is checked against.
        connection().execute("UPDATE CedingCase SET CedingUWContactID = ?, CedingAdminContactID = ? WHERE CaseID = ?",
                             {underwriter, administrator, id});
        const qint64 applicant = rows.addApplicant(id, "Lee", "Ann");
        benefits[id] = rows.addBenefit(id, applicant, schema::benefit::kTotalReinsurance, millions(1));
        rows.addImage(id, "//fileserver/underwriting/", "application.pdf");
        return id;
    }
    void request(const char* letter, qint64 contact, const char* status, const char* job) {
        const qint64 id = cases[letter];
        rows.addRequest(benefits[id], id, contact, status, QString::fromLatin1(status) == "REQUEST_PENDING" ? 0 : 1);
        // One send-queue row per request, its SendStatus set to the job text that states() later
        // reads back.
        rows.addSendQueueRow(id, contact, job);
    }
    // Compares as strings, so it accepts both cell values and line-edit text; an id matching no
    // case is returned as given, e.g. an empty box stays empty.
    QString letter(const QVariant& id) const {
        for (auto it = cases.begin(); it != cases.end(); ++it) {
            if (QString::number(it.value()) == id.toString()) return it.key();
        }
        return id.toString();
    }

    MyCasesTab& tab() { return window.myCasesTab(); }
    // The Replies page uses dtReplies; any other page value falls to dtMyCases.
    grid::DataGrid* grid(MyCasesTab::ServicesPage page) { return page == MyCasesTab::kReplies ? tab().dtReplies : tab().dtMyCases; }
    void enter() { window.CaseTabs->setCurrentIndex(cases::kMyCasesTab); }
    // Header clicks and view-box changes take effect only when this button is clicked.
    void refresh(MyCasesTab::ServicesPage page) {
        (page == MyCasesTab::kReplies ? tab().cmdRepliesRefresh : tab().cmdSubmissionsRefresh)->click();
    }
    // Each row as "case contact status", in the list's order.
    QStringList shown(MyCasesTab::ServicesPage page) {
        const grid::GridModel* m = grid(page)->model();
        QStringList out;
        for (int row = 0; row < m->rowCount(); ++row) {
            // Column 0 is the case id, rendered as its letter; column 1 is the contact id in raw
            // form.
            out << QStringLiteral("%1 %2 %3").arg(letter(m->cellValue(row, 0)), m->cellValue(row, 1).toString(),
                                                  m->cellValue(row, MyCasesTab::kCaseStatusCol).toString());
        }
        return out;
    }
    // Reads display data rather than cellValue, so dates and amounts come out formatted as the
    // user sees them, e.g. "3000000" for a face of 3 million.
    QStringList column(MyCasesTab::ServicesPage page, int c) {
        const grid::GridModel* m = grid(page)->model();
        QStringList out;
        for (int row = 0; row < m->rowCount(); ++row) out << m->data(m->cellIndex(0, row, c)).toString();
        return out;
    }
    // The user puts the row of a case and contact in hand.
    void select(MyCasesTab::ServicesPage page, const char* letter, qint64 contact) {
        // Matches raw case and contact values and makes column 2 of band 0 current. If nothing
        // matches, QFAIL records the failure and returns from this helper only.
        grid::DataGrid* g = grid(page);
        for (int row = 0; row < g->model()->rowCount(); ++row) {
            if (g->model()->cellValue(row, 0).toLongLong() == cases[letter] && g->model()->cellValue(row, 1).toLongLong() == contact) {
                g->bandView(0)->setCurrentIndex(g->model()->cellIndex(0, row, 2));
                return;
            }
        }
        QFAIL("no such row");
    }
    // Emits the header's sectionClicked signal directly, reaching whatever the tab connected to
    // it, without a mouse event.
    void clickHeader(MyCasesTab::ServicesPage page, int c) { emit grid(page)->bandView(0)->header()->sectionClicked(c); }

    // The statuses of every request, response and queue row, by case letter and contact.
    QStringList states() {
        QStringList out;
        // Each row becomes "Table letter/contact: status", e.g. "Send A/1: Failed".
        const auto read = [&](const char* table, const char* sql) {
            for (db::Recordset rs = connection().query(QString::fromLatin1(sql)); !rs.eof(); rs.moveNext()) {
                out << QStringLiteral("%1 %2/%3: %4").arg(QLatin1String(table), letter(rs.value(0)), rs.value(1).toString(),
                                                          rs.value(2).toString());
            }
        };
        read("Request", "SELECT CaseID, ContactID, StatusCode FROM Request");
        // Response rows take their case and contact from their Request, joined on RequestID.
        read("Response", "SELECT Request.CaseID, Request.ContactID, Response.StatusCode FROM Response "
                         "INNER JOIN Request ON Request.RequestID = Response.RequestID");
        read("Send", "SELECT ID, ContactID, SendStatus FROM XMLSendQueue");
        read("Poll", "SELECT ID, ContactID, ResponseStatus FROM XMLResponseQueue");
        // Sorting makes the lines' order independent of query order, so changes() can pair the two
        // snapshots line by line.
        out.sort();
        return out;
    }
    // What changed between two states, as "before -> after" of each row that changed.
    static QStringList changes(const QStringList& before, const QStringList& after) {
        QStringList out;
        // Lines are paired by position only up to the shorter list. A line past that point is
        // never compared, so a row added or removed at the end goes unreported.
        for (int i = 0; i < before.size() && i < after.size(); ++i) {
            // For example, "Send A/1: Failed" before and "Send A/1: Sent" after give "Send A/1:
            // Failed -> Sent"; section keeps only the status after ": ".
            if (before[i] != after[i]) out << before[i] + QStringLiteral(" -> ") + after[i].section(QStringLiteral(": "), 1);
        }
        return out;
    }

    // cases maps a letter to its CaseID; benefits maps a CaseID to the benefit its requests attach
    // to.
    QMap<QString, qint64> cases;
    QMap<qint64, qint64> benefits;
};

// Sorted, in shown() form; tests compare them against sorted(shown()).
const QStringList kEverySubmission = {"A 1 Failed", "A 3 Sent", "B 40003 Pending", "C 4 Sent", "C 5 Failed"};
const QStringList kEveryReply = {"A 1 Sending", "A 3 Recieved", "B 40003 Pending", "C 5 Sent"};

// Takes the list by value, so the caller's list keeps its grid order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

}  // namespace

class TestCasesMyCases : public QObject {
    Q_OBJECT
private slots:
    // The rows each level sees, with and without the view box, which counts from the next REFRESH.
    void listsShowTheUsersRows_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("viewAll");
        QTest::addColumn<QStringList>("expected");
        const int S = MyCasesTab::kSubmissions, R = MyCasesTab::kReplies;
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "administrator, every submission") << 1 << S << true << kEverySubmission;
            // With the view box unticked, submissions keep only Failed and Pending rows, so both
            // Sent rows drop out.
            test::EngineRow(e, "administrator, failed and pending") << 1 << S << false << QStringList{"A 1 Failed", "B 40003 Pending", "C 5 Failed"};
            test::EngineRow(e, "case administrator, every submission") << 2 << S << true << kEverySubmission;
            test::EngineRow(e, "case administrator, failed and pending") << 2 << S << false << QStringList{"A 1 Failed", "B 40003 Pending", "C 5 Failed"};
            // Contact 40002 is A's underwriter and B's administrator.
            test::EngineRow(e, "case manager, own submissions") << 3 << S << true << QStringList{"A 1 Failed", "A 3 Sent", "B 40003 Pending"};
            test::EngineRow(e, "case manager, own failed and pending") << 3 << S << false << QStringList{"A 1 Failed", "B 40003 Pending"};
            test::EngineRow(e, "administrator, every reply") << 1 << R << true << kEveryReply;
            // Unticked, replies drop only the Recieved row.
            test::EngineRow(e, "administrator, not yet received") << 1 << R << false << QStringList{"A 1 Sending", "B 40003 Pending", "C 5 Sent"};
            test::EngineRow(e, "case administrator, not yet received") << 2 << R << false << QStringList{"A 1 Sending", "B 40003 Pending", "C 5 Sent"};
            test::EngineRow(e, "case manager, own replies") << 3 << R << true << QStringList{"A 1 Sending", "A 3 Recieved", "B 40003 Pending"};
            test::EngineRow(e, "case manager, own replies not received") << 3 << R << false << QStringList{"A 1 Sending", "B 40003 Pending"};
        }
    }
    void listsShowTheUsersRows() {
        QFETCH(QString, engine);
        QFETCH(int, level);
        QFETCH(int, page);
        QFETCH(bool, viewAll);
        QFETCH(QStringList, expected);
        Queues q(engine, level);
        const auto p = static_cast<MyCasesTab::ServicesPage>(page);
        QCheckBox* view = p == MyCasesTab::kReplies ? q.tab().chkViewReceived : q.tab().chkViewSent;
        // The box is set the opposite way before entering, so the load on entry uses that setting.
        view->setChecked(!viewAll);
        q.enter();
        q.tab().ServicesTab->setCurrentIndex(page);
        const QStringList before = q.shown(p);
        // Ticking the box back must not reload: the list stays as it was until REFRESH.
        view->setChecked(viewAll);
        QCOMPARE(q.shown(p), before);
        q.refresh(p);
        QCOMPARE(sorted(q.shown(p)), expected);
        QVERIFY(q.script.seen().isEmpty());
        // The first row is in hand, and selected.
        QCOMPARE(q.grid(p)->bandView(0)->currentIndex().row(), 0);
        QLineEdit* caseBox = p == MyCasesTab::kReplies ? q.tab().txtResponseCaseID : q.tab().txtCaseID;
        QLineEdit* contactBox = p == MyCasesTab::kReplies ? q.tab().txtResponseContactID : q.tab().txtContactID;
        // Compares with the unsorted first row, i.e. the row the grid actually shows first.
        QCOMPARE(q.letter(caseBox->text()) + u' ' + contactBox->text(), q.shown(p).first().section(u' ', 0, 1));
    }

    // A header click orders the next load; "Case Status" always ascends; entering the inner tab
    // uses the chosen order once.
    void headerClicksOrderTheNextLoad_data() { test::AddEngineRows(); }
    void headerClicksOrderTheNextLoad() {
        QFETCH(QString, engine);
        Queues q(engine);
        const auto S = MyCasesTab::kSubmissions, R = MyCasesTab::kReplies;
        const auto reinsurers = [&] { return q.column(S, MyCasesTab::kReinsurerCol); };
        const QStringList ascending = {"Brightwater Reinsurance", "Halvorsen Life Re", "Halvorsen Life Re", "Halvorsen Life Re",
                                       "Northgate Re"};
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // The design order on entry sorts by status, which here is alphabetical.
        const QStringList statusOrder = {"Failed", "Failed", "Pending", "Sent", "Sent"};

        q.enter();
        QCOMPARE(q.column(S, MyCasesTab::kCaseStatusCol), statusOrder);
        const QStringList shown = q.shown(S);
        // A header click alone only records the order; the rows stay as shown until the next load.
        q.clickHeader(S, MyCasesTab::kReinsurerCol);
        QCOMPARE(q.shown(S), shown);
        // The labels hold the pending sort column and a direction digit; after one Reinsurer click
        // they read "2" and "1".
        QCOMPARE(q.tab().lblSort->text() + q.tab().lblSortDirection->text(), QStringLiteral("21"));
        q.refresh(S);
        QCOMPARE(reinsurers(), ascending);
        q.clickHeader(S, MyCasesTab::kReinsurerCol);
        q.refresh(S);
        // A second click on the same column reverses the order at the next load.
        QCOMPARE(reinsurers(), descending);
        // Two clicks on the status leave it ascending.
        q.clickHeader(S, MyCasesTab::kCaseStatusCol);
        q.clickHeader(S, MyCasesTab::kCaseStatusCol);
        // Case Status keeps direction "0" however often it is clicked.
        QCOMPARE(q.tab().lblSortDirection->text(), QStringLiteral("0"));
        q.refresh(S);
        QCOMPARE(q.column(S, MyCasesTab::kCaseStatusCol), statusOrder);

        // A Replies click changes the Replies order only.
        q.clickHeader(S, MyCasesTab::kReinsurerCol);
        q.tab().ServicesTab->setCurrentIndex(R);
        q.clickHeader(R, MyCasesTab::kApplicationIDCol);
        QCOMPARE(q.tab().lblResponseSort->text(), QStringLiteral("3"));
        // The Replies click leaves the Submissions label at column 2.
        QCOMPARE(q.tab().lblSort->text(), QStringLiteral("2"));
        // Back on Submissions the chosen order holds once, then the design order returns.
        q.tab().ServicesTab->setCurrentIndex(S);
        // Returning to Submissions loads with the pending order. The labels then read "60", i.e.
        // column 6 (Case Status) with direction 0, so the following REFRESH gives the status order
        // again.
        QCOMPARE(reinsurers(), ascending);
        QCOMPARE(q.tab().lblSort->text() + q.tab().lblSortDirection->text(), QStringLiteral("60"));
        q.refresh(S);
        QCOMPARE(q.column(S, MyCasesTab::kCaseStatusCol), statusOrder);
    }

    // The columns' titles and what their cells read, empty values included.
    void columnsReadAsDesigned_data() { test::AddEngineRows(); }
    void columnsReadAsDesigned() {
        QFETCH(QString, engine);
        Queues q(engine);
        // A null face amount, checked below to read "0".
        q.connection().execute("UPDATE CedingCase SET TotalFaceAmt = NULL WHERE CaseID = ?", {q.cases["C"]});
        // A null TimeStart on B's polling row; the Replies Request Date column reads from that
        // field, so its cell is checked below to be empty.
        q.connection().execute("UPDATE XMLResponseQueue SET TimeStart = NULL WHERE ID = ?", {q.cases["B"]});
        q.enter();
        for (const auto page : {MyCasesTab::kSubmissions, MyCasesTab::kReplies}) {
            q.tab().ServicesTab->setCurrentIndex(page);
            const grid::GridModel* m = q.grid(page)->model();
            QStringList titles;
            for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString();
            // Both pages share the same eight titles in the same order.
            QCOMPARE(titles, (QStringList{"CaseID", "ContactID", "Reinsurer", "ApplicationID", "Total Face Amt", "Request Date",
                                          "Case Status", "Last Error"}));
            // Every cell of the first row must be read-only on both pages.
            for (int c = 0; c < m->columnCount(); ++c) QVERIFY(!(m->flags(m->cellIndex(0, 0, c)) & Qt::ItemIsEditable));
        }
        // Status order: A/1, C/5, B/40003, then the sent rows.
        const auto S = MyCasesTab::kSubmissions;
        q.tab().ServicesTab->setCurrentIndex(S);
        q.select(S, "A", kMara);
        // The row number comes from the current index, because rows are in status order rather
        // than letter order.
        const int a = q.grid(S)->bandView(0)->currentIndex().row();
        // The send row's stop time, set in the constructor, formatted as month/day/year with a
        // 12-hour clock.
        QCOMPARE(q.column(S, MyCasesTab::kRequestDateCol).at(a), QStringLiteral("03/05/2026 2:07:09 pm"));
        QCOMPARE(q.column(S, MyCasesTab::kLastErrorCol).at(a), QStringLiteral("no route"));
        QCOMPARE(q.column(S, MyCasesTab::kApplicationIDCol).at(a), QStringLiteral("APP-A"));
        QCOMPARE(q.column(S, MyCasesTab::kTotalFaceAmtCol).at(a), QStringLiteral("3000000"));
        q.select(S, "C", kJune);
        const int c = q.grid(S)->bandView(0)->currentIndex().row();
        // A null face reads "0", while null date and error cells read empty.
        QCOMPARE(q.column(S, MyCasesTab::kTotalFaceAmtCol).at(c), QStringLiteral("0"));
        QCOMPARE(q.column(S, MyCasesTab::kRequestDateCol).at(c), QString());
        QCOMPARE(q.column(S, MyCasesTab::kLastErrorCol).at(c), QString());
        // Selecting a row also fills the case and contact boxes the actions read.
        QCOMPARE(q.letter(q.tab().txtCaseID->text()) + q.tab().txtContactID->text(), QStringLiteral("C5"));
        const auto R = MyCasesTab::kReplies;
        q.tab().ServicesTab->setCurrentIndex(R);
        q.select(R, "B", kFarContact);
        QCOMPARE(q.column(R, MyCasesTab::kRequestDateCol).at(q.grid(R)->bandView(0)->currentIndex().row()), QString());
        QCOMPARE(q.tab().txtResponseContactID->text(), QStringLiteral("40003"));
    }

    // Each action changes exactly its rows, then reads its list again.
    void actionsChangeTheirRows_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("row");  // the row in hand: case letter and contact
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("shownAfter");
        for (const QString& e : test::Engines()) {
            // Mark Sent changes only the pending row in hand, in Request and in its send row.
            test::EngineRow(e, "Mark Sent, pending requests") << "Mark Sent" << "B 40003"
                << QStringList{"Request B/40003: REQUEST_PENDING -> REQUEST_SENT", "Send B/40003: Pending -> Sent"} << "B 40003 Sent";
            // Mark Sent All changes every failed request and send row, whatever row is in hand;
            // pending B is left as it is.
            test::EngineRow(e, "Mark Sent All") << "Mark Sent All" << "B 40003"
                << QStringList{"Request A/1: REQUEST_FAILED -> REQUEST_SENT", "Request C/5: REQUEST_FAILED -> REQUEST_SENT",
                               "Send A/1: Failed -> Sent", "Send C/5: Failed -> Sent"} << "A 1 Sent";
            // Northgate polls its extranet: its polling job is queued again too.
            test::EngineRow(e, "Resend") << "Resend" << "A 1"
                << QStringList{"Poll A/1: Sending -> Pending", "Request A/1: REQUEST_FAILED -> REQUEST_PENDING",
                               "Send A/1: Failed -> Pending"} << "A 1 Pending";
            // A double click on a submission resends it. C/5's polling row stays Sent, unlike the
            // Resend of A/1.
            test::EngineRow(e, "double click on a submission") << "Submissions double click" << "C 5"
                << QStringList{"Request C/5: REQUEST_FAILED -> REQUEST_PENDING", "Send C/5: Failed -> Pending"} << "C 5 Pending";
            // Resend All requeues both failed jobs, and only A/1's polling row, the extranet one.
            test::EngineRow(e, "Resend All") << "Resend All" << "A 3"
                << QStringList{"Poll A/1: Sending -> Pending", "Request A/1: REQUEST_FAILED -> REQUEST_PENDING",
                               "Request C/5: REQUEST_FAILED -> REQUEST_PENDING", "Send A/1: Failed -> Pending",
                               "Send C/5: Failed -> Pending"} << "C 5 Pending";
            // Mark Received moves the polling row and fills the Response status, which was empty
            // before.
            test::EngineRow(e, "Mark Received") << "Mark Received" << "A 1"
                << QStringList{"Poll A/1: Sending -> Recieved", "Response A/1:  -> Recieved"} << "A 1 Recieved";
            // Resending the response request touches only the polling row.
            test::EngineRow(e, "Resend of the response request") << "Resend Response" << "C 5"
                << QStringList{"Poll C/5: Sent -> Pending"} << "C 5 Pending";
            test::EngineRow(e, "double click on a reply") << "Replies double click" << "A 3"
                << QStringList{"Poll A/3: Recieved -> Pending"} << "A 3 Pending";
        }
    }
    void actionsChangeTheirRows() {
        QFETCH(QString, engine);
        QFETCH(QString, action);
        QFETCH(QString, row);
        QFETCH(QStringList, expected);
        QFETCH(QString, shownAfter);
        Queues q(engine);
        MyCasesTab& t = q.tab();
        // Index 0 of cmdRemove and cmdResend acts on the row in hand; index 1 acts on every failed
        // job.
        const QMap<QString, QPushButton*> buttons = {{"Mark Sent", t.cmdRemove[0]},     {"Mark Sent All", t.cmdRemove[1]},
                                                     {"Resend", t.cmdResend[0]},        {"Resend All", t.cmdResend[1]},
                                                     {"Mark Received", t.cmdClearResponse2},
                                                     {"Resend Response", t.cmdResendResponse0}};
        // The two double-click actions have no button, so value() gives nullptr for them.
        QPushButton* button = buttons.value(action);
        // A button's page follows from its frame: the reply-status frame means Replies. A
        // double-click action's page follows from its name.
        const bool replies = button ? button->parentWidget() == t.fraChgReplyStatus : action.startsWith("Replies");
        const auto page = replies ? MyCasesTab::kReplies : MyCasesTab::kSubmissions;
        q.enter();
        t.ServicesTab->setCurrentIndex(page);
        q.select(page, qPrintable(row.section(u' ', 0, 0)), row.section(u' ', 1).toLongLong());
        const QStringList before = q.states();
        if (button) {
            button->click();
        } else {
            QTreeView* view = q.grid(page)->bandView(0);
            // The view's doubleClicked signal is emitted on the row in hand, as a user's double
            // click would.
            emit view->doubleClicked(view->currentIndex());
        }
        // The action must have changed exactly the expected status rows.
        QCOMPARE(Queues::changes(before, q.states()), expected);
        QVERIFY2(q.script.seen().isEmpty(), qPrintable(q.script.messages().join(" | ")));
        // The list is read again after the action, so the row shows its new status.
        QVERIFY(q.shown(page).contains(shownAfter));
    }

    // A read-only user acts on nothing; only an administrator acts on every failed job, whatever
    // reaches the handler.
    void actionsRefusedByLevel_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("level");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "case administrator") << 2;
            test::EngineRow(e, "case manager") << 3;
            test::EngineRow(e, "reporter") << 4;
        }
    }
    void actionsRefusedByLevel() {
        QFETCH(QString, engine);
        QFETCH(int, level);
        Queues q(engine, level);
        q.enter();
        MyCasesTab& t = q.tab();
        // For each level tested here, every non-administrator one, the all-failed buttons are
        // disabled.
        QVERIFY(!t.cmdResend[1]->isEnabled());
        QVERIFY(!t.cmdRemove[1]->isEnabled());
        q.select(MyCasesTab::kSubmissions, "A", kMara);
        const QStringList before = q.states();
        // The handlers are called directly to pass the disabled buttons; they must still change
        // nothing.
        t.cmdResend_Click(1);
        t.cmdRemove_Click(1);
        // A reporter also gets the single-row actions and double clicks on both pages, none of
        // which may write.
        if (level == schema::access::kReporter) {
            t.cmdRemove[0]->click();
            t.cmdResend[0]->click();
            emit t.dtMyCases->cellDblClick(0, 0);
            t.ServicesTab->setCurrentIndex(MyCasesTab::kReplies);
            q.select(MyCasesTab::kReplies, "A", kMara);
            t.cmdClearResponse2->click();
            t.cmdResendResponse0->click();
            emit t.dtReplies->cellDblClick(0, 0);
        }
        QCOMPARE(q.states(), before);
        QVERIFY(q.script.seen().isEmpty());
    }

    // No row in hand, or ids that are no whole numbers: the buttons do nothing.
    void actionsWithoutARowDoNothing_data() { test::AddEngineRows(); }
    void actionsWithoutARowDoNothing() {
        QFETCH(QString, engine);
        Queues q(engine);
        MyCasesTab& t = q.tab();
        q.enter();
        const QStringList before = q.states();
        // A case id that is not a whole number stops both single-row actions.
        t.txtCaseID->setText(QStringLiteral("12abc"));
        t.cmdRemove[0]->click();
        t.cmdResend[0]->click();
        t.txtCaseID->setText(QString::number(q.cases["A"]));
        // A valid case id with an empty contact box stops them too.
        t.txtContactID->clear();
        t.cmdRemove[0]->click();
        t.cmdResend[0]->click();
        QCOMPARE(q.states(), before);
        // An empty list: REFRESH leaves the ids empty, and every action, the failed-jobs ones
        // included, does nothing, though failed jobs are queued.
        t.chkViewSent->setChecked(false);
        // Every request becomes sent, while the send rows stay Failed, so failed jobs stay queued
        // though the unticked list is empty.
        q.connection().execute("UPDATE Request SET StatusCode = 'REQUEST_SENT'");
        const QStringList emptied = q.states();
        q.refresh(MyCasesTab::kSubmissions);
        QVERIFY(q.shown(MyCasesTab::kSubmissions).isEmpty());
        QVERIFY(t.txtCaseID->text().isEmpty() && t.txtContactID->text().isEmpty());
        // With nothing in hand, even the all-failed buttons must not touch the still-failed send
        // rows.
        for (QPushButton* b : {t.cmdRemove[0], t.cmdRemove[1], t.cmdResend[0], t.cmdResend[1]}) b->click();
        // Mark Received with the case id box empty.
        t.ServicesTab->setCurrentIndex(MyCasesTab::kReplies);
        QVERIFY(!q.shown(MyCasesTab::kReplies).isEmpty());
        // The Replies list still has rows, but an empty case box alone stops Mark Received.
        t.txtResponseCaseID->clear();
        t.cmdClearResponse2->click();
        QCOMPARE(q.states(), emptied);
        QVERIFY(q.script.seen().isEmpty());
    }

    // A failing change is undone whole and shown; a failing read is shown and leaves the list
    // empty; the window goes on working.
    void errorsAreShownAndTheWindowGoesOn_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("row");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "Mark Sent") << "XMLSendQueue" << int(MyCasesTab::kSubmissions) << "A 1";
            test::EngineRow(e, "Mark Sent All") << "XMLSendQueue" << int(MyCasesTab::kSubmissions) << "";
            test::EngineRow(e, "Mark Received") << "XMLResponseQueue" << int(MyCasesTab::kReplies) << "A 1";
        }
    }
    void errorsAreShownAndTheWindowGoesOn() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        QFETCH(int, page);
        QFETCH(QString, row);
        Queues q(engine);
        MyCasesTab& t = q.tab();
        const auto p = static_cast<MyCasesTab::ServicesPage>(page);
        q.enter();
        t.ServicesTab->setCurrentIndex(page);
        if (!row.isEmpty()) q.select(p, qPrintable(row.section(u' ', 0, 0)), row.section(u' ', 1).toLongLong());
        const QStringList before = q.states();
        // Every UPDATE on the chosen queue table fails. Mark Sent also updates Request, so an
        // unchanged snapshot shows the earlier update was undone as well.
        test::ForceFailureOn(q, table, "UPDATE");
        // The prompt that reports the failure is answered OK.
        q.script.answer(Answer::Ok);
        if (p == MyCasesTab::kReplies) t.cmdClearResponse2->click();
        else if (row.isEmpty()) t.cmdRemove[1]->click();
        else t.cmdRemove[0]->click();
        QCOMPARE(q.states(), before);
        QCOMPARE(q.script.seen().size(), 1);
        // A failed change is reported with a critical icon.
        QCOMPARE(q.script.seen().first().icon, prompt::Icon::Critical);
        QVERIFY(q.script.messages().first().contains("forced failure"));
        // The list still shows every row after the failed change.
        QCOMPARE(sorted(q.shown(p)), p == MyCasesTab::kReplies ? kEveryReply : kEverySubmission);

        // The list cannot be read: its message, an empty list, no row in hand; then it reads again.
        const char* queue = p == MyCasesTab::kReplies ? "XMLResponseQueue" : "XMLSendQueue";
        // Renaming the queue table makes the list's read fail until it is renamed back.
        q.connection().executeRaw(QStringLiteral("ALTER TABLE %1 RENAME TO HiddenQueue").arg(QLatin1String(queue)));
        q.script.answer(Answer::Ok);
        q.refresh(p);
        QCOMPARE(q.script.seen().size(), 2);
        // A failed read is reported with no icon, unlike the critical one for a failed change.
        QCOMPARE(q.script.seen().last().icon, prompt::Icon::None);
        QVERIFY(q.shown(p).isEmpty());
        QVERIFY((p == MyCasesTab::kReplies ? t.txtResponseCaseID : t.txtCaseID)->text().isEmpty());
        q.connection().executeRaw(QStringLiteral("ALTER TABLE HiddenQueue RENAME TO %1").arg(QLatin1String(queue)));
        q.refresh(p);
        QCOMPARE(sorted(q.shown(p)), p == MyCasesTab::kReplies ? kEveryReply : kEverySubmission);
        QVERIFY(q.script.unexpected().isEmpty());
    }

    // Installed read-only for every user: a widened column stays at the next inner-tab change and
    // at the next start, kept in the user's own folder; until then the delivered layout applies,
    // and the folder is untouched.
    void layoutsOfAReadOnlyInstallationAreTheUsers() {
        Queues q(QStringLiteral("sqlite"));
        // Makes the installation read-only for the test; unchanged() later checks that nothing in
        // it was written.
        const test::ReadOnlyInstallation installed(q.connectionString());
        q.enter();
        QTreeView* view = q.tab().dtMyCases->bandView(0);
        const int delivered = view->header()->sectionSize(MyCasesTab::kReinsurerCol);
        // The reinsurer column is widened by 60 from its delivered width.
        view->header()->resizeSection(MyCasesTab::kReinsurerCol, delivered + 60);
        q.tab().ServicesTab->setCurrentIndex(MyCasesTab::kReplies);
        // Switching inner pages and back must keep the widened width.
        q.tab().ServicesTab->setCurrentIndex(MyCasesTab::kSubmissions);
        QCOMPARE(view->header()->sectionSize(MyCasesTab::kReinsurerCol), delivered + 60);
        // Leaving the tab is the point where the layout file appears in the user's folder.
        q.window.CaseTabs->setCurrentIndex(cases::kApplicantTab);
        QVERIFY(installed.unchanged());
        QVERIFY(QFile::exists(MyCasesTab::LayoutPath(MyCasesTab::kSubmissions)));

        // A second tab on the same window stands for the next start; ServicesTab_Click loads the
        // page's layout.
        cases::MyCasesTab restarted(q.window, nullptr);
        restarted.ServicesTab_Click(MyCasesTab::kSubmissions);
        QCOMPARE(restarted.dtMyCases->model()->layout().columns.at(MyCasesTab::kReinsurerCol).width,
                 q.tab().dtMyCases->model()->layout().columns.at(MyCasesTab::kReinsurerCol).width);
        QVERIFY2(q.script.seen().isEmpty(), qPrintable(q.script.messages().join(" | ")));
        QVERIFY(installed.unchanged());
    }

    // Widths the user sets survive a restart; a missing file gives the built-in layout; a file
    // cannot make a column editable or change what it shows; the delivered files are the built-in ones.
    void layoutsAreKept() {
        Queues q(QStringLiteral("sqlite"));
        const QString path = MyCasesTab::LayoutPath(MyCasesTab::kSubmissions);
        QVERIFY(path.startsWith(shared::UserFolder() + u'/'));
        q.enter();
        QTreeView* view = q.tab().dtMyCases->bandView(0);
        // 160 pixels are stored as 2400, fifteen times the pixel width.
        view->header()->resizeSection(MyCasesTab::kReinsurerCol, 160);
        // After REFRESH the file already holds the new width.
        q.refresh(MyCasesTab::kSubmissions);
        QCOMPARE(grid::ReadLayoutFile(path, {}).layout.columns.at(MyCasesTab::kReinsurerCol).width, 2400);
        q.window.CaseTabs->setCurrentIndex(cases::kApplicantTab);

        const auto restartedLayout = [&q] {
            cases::MyCasesTab restarted(q.window, nullptr);
            restarted.ServicesTab_Click(MyCasesTab::kSubmissions);
            return restarted.dtMyCases->model()->layout();
        };
        QCOMPARE(restartedLayout().columns.at(MyCasesTab::kReinsurerCol).width, 2400);
        QVERIFY(QFile::remove(path));
        // With the file removed, a start falls back to the built-in layout exactly.
        QCOMPARE(restartedLayout(), MyCasesTab::SubmissionsLayout());

        grid::GridLayout edited = MyCasesTab::SubmissionsLayout();
        // A file asking for an editable text column keeps only its width; edit mode and kind stay
        // as built in.
        edited.columns[MyCasesTab::kRequestDateCol].editMode = 0;
        edited.columns[MyCasesTab::kRequestDateCol].kind = grid::CellKind::Text;
        edited.columns[MyCasesTab::kRequestDateCol].width = 3000;
        QVERIFY(grid::WriteLayoutFile(path, edited));
        const grid::GridColumn date = restartedLayout().columns.at(MyCasesTab::kRequestDateCol);
        QCOMPARE(date.width, 3000);
        QCOMPARE(date.editMode, grid::kEditModeReadOnly);
        QCOMPARE(date.kind, grid::CellKind::DateTime);

        for (const auto page : {MyCasesTab::kSubmissions, MyCasesTab::kReplies}) {
            // The delivered files are looked up in the source's layouts folder, under the same
            // file name as the user's copy.
            const QString delivered =
                QDir(QStringLiteral(VANTREL_CASES_SOURCE "/layouts")).filePath(QFileInfo(MyCasesTab::LayoutPath(page)).fileName());
            const grid::LayoutLoad load = grid::ReadLayoutFile(delivered, {});
            // The delivered file must load from its own content rather than a fallback, and match
            // the built-in layout.
            QCOMPARE(load.source, grid::LayoutSource::File);
            QCOMPARE(load.layout, page == MyCasesTab::kReplies ? MyCasesTab::RepliesLayout() : MyCasesTab::SubmissionsLayout());
        }
    }
};

QTEST_MAIN(TestCasesMyCases)
#include "tst_cases_mycases.moc"
