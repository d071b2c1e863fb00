/*
 * Drives the report chooser window frmMain through clicks and keys against the ReportWorld rows,
 * then checks the prompts it shows, which filters it enables and the report the viewer displays.
 * Chooser sets up a fixed clock at 10:00 on 31 March 2027, a scripted prompter and the world, runs
 * an optional prepare step, then loads and shows the window. Most tests choose an option, fill
 * filters, press Run and inspect frmReport::Current. RowsHeldBack locks the database from a second
 * connection so that a run blocks until released, which exposes the busy state. Other tests cover
 * lists that fail to load, a missing database, how the program ends, and printing.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>

#include "fixtures/report/ReportFixture.h"
#include "platform/db/Connection.h"
#include "platform/os/Clock.h"
#include "platform/os/Printers.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "reports/ReportRun.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/frmReport.h"
#include "support/Controls.h"
#include "support/DefaultLocale.h"

using namespace vantrel;
using prompt::ScriptedPrompter;
using reports::frmMain;
using shared::frmReport;
using test::Control;
using test::ReportWorld;

namespace {

// Every prompt and the chooser window must carry this title; several tests compare against it.
const QString kTitle = QStringLiteral("Vantrel Console Reports");

// The chooser as the program starts it, on 31 March 2027, with its prompts answered by a script.
struct Chooser {
    // prepare: changes to the world's rows before the chooser reads its lists.
    explicit Chooser(const QString& engine = QStringLiteral("sqlite"), const std::function<void(ReportWorld&)>& prepare = {})
        : world(engine) {
        // The prepare step runs before Form_Load, so its changes are already in the tables when
        // the chooser fills its lists.
        if (prepare) prepare(world);
        // The quit action only counts calls, so a test can see that the program asked to end
        // without ending the test process.
        window.setQuitAction([this] { ++quits; });
        window.Form_Load();
        window.show();
    }
    QRadioButton* option(const QString& name) { return Control<QRadioButton>(window, "rptopt" + name); }
    // A click on the button's circle, as a user chooses.
    void choose(const QString& name) {
        QRadioButton* o = option(name);
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
    }
    void run() { QTest::mouseClick(Control<QPushButton>(window, "cmdRunReport"), Qt::LeftButton); }
    QLineEdit* box(const char* name) { return Control<QLineEdit>(window, name); }
    QComboBox* list(const char* name) { return Control<QComboBox>(window, name); }

    // Members are built in declaration order, so the clock and the prompter are installed before
    // the world and the window exist. Form_Load in the constructor body therefore sees the fixed
    // date, and any prompt goes to the script. The window is destroyed first and the clock last.
    os::FixedClock clock{QDateTime(QDate(2027, 3, 31), QTime(10, 0))};
    os::ScopedClock useClock{clock};
    ScriptedPrompter script;
    prompt::ScopedPrompter usePrompter{script};
    ReportWorld world;
    frmMain window;
    int quits = 0;
};

std::shared_ptr<report::Report> shownReport() {
    frmReport* viewer = frmReport::Current();
    // Returns null when no viewer is open.
    return viewer ? viewer->CRViewer1->reportSource() : nullptr;
}

// Holds a run's rows back until released: the database locked from another connection. When the
// run is to fail, a table or column it reads is gone by the release.
class RowsHeldBack {
public:
    RowsHeldBack(ReportWorld& world, const QString& engine, bool breakRun) : engine_(engine) {
        if (engine == QLatin1String("sqlite")) {
            // Readers wait for a writer only outside the write-ahead log, and only while nobody
            // else holds the file.
            const QString file = world.connection().databaseFile();
            // The world's own connection is closed so that only the locking connection holds the
            // file.
            world.connection().close();
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
            db.setDatabaseName(file);
            // On a failed open, QVERIFY records the failure and returns from the constructor
            // before any lock is taken.
            QVERIFY(db.open());
            // The journal mode leaves the write-ahead log so that the exclusive transaction below
            // also blocks readers.
            exec("PRAGMA journal_mode=DELETE");
            exec("BEGIN EXCLUSIVE");
            // The drop happens inside the held transaction, so the run's query sees the table gone
            // once release commits.
            if (breakRun) exec("DROP TABLE CedingCompany");
        } else {
            server_.open(world.connectionString(), world.folder());
            server_.begin();
            // Every schema table is locked in the strictest mode, which blocks reads as well as
            // writes until commit.
            server_.executeRaw(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(schema::AllTables().join(QStringLiteral(", "))));
            if (breakRun) server_.executeRaw(QStringLiteral("ALTER TABLE CedingCase RENAME COLUMN ApplicationID TO ApplicationNumber"));
        }
    }
    ~RowsHeldBack() {
        // Releases first, so the lock ends even when a test returns early, then drops the named
        // connection; passing false looks it up without reopening it.
        release();
        if (QSqlDatabase::contains(kName)) {
            QSqlDatabase::database(kName, false).close();
            QSqlDatabase::removeDatabase(kName);
        }
    }
    void release() {
        // Release may be called twice, from the test's timer and again from the destructor; only
        // the first call commits.
        if (released_) return;
        released_ = true;
        if (engine_ == QLatin1String("sqlite")) {
            exec("COMMIT");
        } else {
            server_.commit();
        }
    }

private:
    inline static const QString kName = QStringLiteral("rows-held-back");
    void exec(const char* sql) {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        // A failed statement records a test failure with the driver's error text.
        QVERIFY2(q.exec(QLatin1String(sql)), qPrintable(q.lastError().text()));
    }
    QString engine_;
    db::Connection server_;
    bool released_ = false;
};

// True only while an override cursor is set and it is the wait shape.
bool pointerBusy() { return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor; }

void closeViewer() {
    if (frmReport* w = frmReport::Current()) w->close();
    // Delivers pending deferred deletions so that a closed viewer that deletes itself is gone
    // before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestReportsChooser : public QObject {
    Q_OBJECT
private slots:
    // The template folder is set once and applies to all tests.
    void initTestCase() { reports::SetReportTemplateFolder(QStringLiteral(VANTREL_REPORT_TEMPLATES)); }
    void cleanup() { closeViewer(); }

    void startChoosesAllSentCasesAndFillsTheFilters() {
        Chooser c;
        QCOMPARE(c.window.windowTitle(), kTitle);
        QVERIFY(c.option("AllCasesWithSentStatus")->isChecked());
        QCOMPARE(c.window.GetSelectedReport(), QStringLiteral("AllCasesWithSentStatus"));
        // The default report reads no filter, so the date boxes and both lists start disabled.
        for (const char* filter : {"txtStartDate", "txtEndDate", "cmbReinsurers", "cmbCedingContacts"}) {
            QVERIFY2(!Control<QWidget>(c.window, filter)->isEnabled(), filter);
        }
        // These defaults match ReportWorld::rangeStart and rangeEnd for the fixed clock date.
        QCOMPARE(c.box("txtStartDate")->text(), QStringLiteral("02/28/2027"));
        QCOMPARE(c.box("txtEndDate")->text(), QStringLiteral("03/31/2027"));
        QStringList reinsurers, contacts;
        for (int i = 0; i < c.list("cmbReinsurers")->count(); ++i) reinsurers << c.list("cmbReinsurers")->itemText(i);
        for (int i = 0; i < c.list("cmbCedingContacts")->count(); ++i) contacts << c.list("cmbCedingContacts")->itemText(i);
        // O'Hara Re comes from the world's rows and the other four names from the base data; the
        // list is in name order.
        QCOMPARE(reinsurers,
                 (QStringList{"Brightwater Reinsurance", "Halvorsen Life Re", "Northgate Re", "O'Hara Re", "Old Quay Re"}));
        QCOMPARE(contacts.value(0), QStringLiteral("<All Contacts>"));
        // Six entries: the all-contacts entry plus five user names.
        QCOMPARE(contacts.size(), 6);
        // Neither list has an initial selection, so a report that needs one must be given it.
        QCOMPARE(c.list("cmbReinsurers")->currentIndex(), -1);
        QCOMPARE(c.list("cmbCedingContacts")->currentIndex(), -1);
        QVERIFY(!c.list("cmbReinsurers")->isEditable());
        QVERIFY(c.script.seen().isEmpty());
        QCOMPARE(c.window.connectionString(), c.world.connectionString());
    }

    void eachChoiceEnablesItsFilters_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("dates");
        QTest::addColumn<bool>("reinsurer");
        QTest::addColumn<bool>("contact");
        QTest::addColumn<bool>("selectable");
        auto row = [](const char* report, const char* caption, bool d, bool r, bool c, bool s = true) {
            QTest::newRow(report) << QString(report) << QString(caption) << d << r << c << s;
        };
        // Each row names an option, its caption, whether it enables the dates, the reinsurer list
        // and the contact list, and whether it can be chosen at all.
        row("AllCasesWithSentStatus", "All Sent Cases", false, false, false);
        row("AllCasesWithSentStatusBetween", "All Sent Cases by Date", true, false, false);
        row("CasesByReinsurer", "Sent Cases by Reinsurer", false, true, false);
        row("CasesByReinsurerBetween", "Sent Cases by Reinsurer and Date", true, true, false);
        row("AllPlacedCases", "All Placed Cases", false, false, false);
        row("AllPlacedCasesBetween", "All Placed Cases Placed by Date", true, false, false);
        row("AllOpenCases", "All Open Cases", false, false, false);
        row("AllOpenCasesBetween", "All Open Cases Entered by Date", true, false, false);
        // The two best-offer options are disabled; a click on them must leave the default choice
        // in place.
        row("BestOffers", "Summary of Best Offers by Reinsurer", false, true, false, false);
        row("BestOffersBetween", "Summary of Best Offers by Reinsurer and Date", true, true, false, false);
        row("QueuedAndPending", "Queued and Pending Cases", false, false, false);
        row("ResponseCheck", "Response Check by Contact(s)", false, false, true);
        // It reads no filter, yet enables the reinsurer list.
        row("ReplyTime", "Average Reply Time by Reinsurer", false, true, false);
    }
    void eachChoiceEnablesItsFilters() {
        QFETCH(QString, report);
        QFETCH(QString, caption);
        QFETCH(bool, dates);
        QFETCH(bool, reinsurer);
        QFETCH(bool, contact);
        QFETCH(bool, selectable);
        Chooser c;
        // Start from the opposite of what the choice should give, so every filter has to change.
        c.window.EnableDateRange();
        c.window.EnableReinsurerList();
        c.window.EnableContactList();
        // Each filter is set to the opposite of its expected state, so a pass proves that the
        // choice itself set it.
        if (!dates) c.window.EnableDateRange(); else c.window.DisableDateRange();
        if (!reinsurer) c.window.EnableReinsurerList(); else c.window.DisableReinsurerList();
        if (!contact) c.window.EnableContactList(); else c.window.DisableContactList();
        // A typed start date must survive the change of choice.
        c.box("txtStartDate")->setText("01/02/2027");
        QCOMPARE(c.option(report)->text(), caption);
        c.choose(report);
        if (!selectable) {
            QVERIFY(!c.option(report)->isEnabled());
            QVERIFY(!c.option(report)->isChecked());
            QCOMPARE(c.window.GetSelectedReport(), QStringLiteral("AllCasesWithSentStatus"));
            return;
        }
        QCOMPARE(c.window.GetSelectedReport(), report);
        QCOMPARE(c.box("txtStartDate")->isEnabled(), dates);
        QCOMPARE(c.box("txtEndDate")->isEnabled(), dates);
        QCOMPARE(c.list("cmbReinsurers")->isEnabled(), reinsurer);
        QCOMPARE(c.list("cmbCedingContacts")->isEnabled(), contact);
        QCOMPARE(c.box("txtStartDate")->text(), QStringLiteral("01/02/2027"));  // contents stay
    }

    void filterChecksShowTheirMessageAndChangeNothing_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("reinsurer");
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("message");
        const QString dates = "Please complete the date range...";
        const QString reinsurer = "Please select a reinsurer...";
        // The first row leaves both the dates and the reinsurer incomplete and expects the date
        // message, so the date check comes before the reinsurer check.
        QTest::newRow("dates first, before the reinsurer") << "CasesByReinsurerBetween" << "" << "03/31/2027" << "" << "" << dates;
        QTest::newRow("then the reinsurer") << "CasesByReinsurerBetween" << "02/28/2027" << "03/31/2027" << "" << "" << reinsurer;
        // "02/30/2027" has the right form but names no day, and "31.03.2027" below has the wrong
        // form; both count as an incomplete range.
        QTest::newRow("an impossible day") << "AllPlacedCasesBetween" << "02/30/2027" << "03/31/2027" << "" << "" << dates;
        QTest::newRow("an end date that is no date") << "AllOpenCasesBetween" << "02/28/2027" << "31.03.2027" << "" << "" << dates;
        QTest::newRow("sent by date") << "AllCasesWithSentStatusBetween" << "02/28/2027" << "" << "" << "" << dates;
        QTest::newRow("a reinsurer to list") << "CasesByReinsurer" << "" << "" << "" << "" << reinsurer;
        QTest::newRow("a user to check") << "ResponseCheck" << "" << "" << "Northgate Re" << "" << "Please select a user...";
    }
    void filterChecksShowTheirMessageAndChangeNothing() {
        QFETCH(QString, report);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, reinsurer);
        QFETCH(QString, contact);
        QFETCH(QString, message);
        Chooser c;
        c.choose(report);
        c.box("txtStartDate")->setText(start);
        c.box("txtEndDate")->setText(end);
        // findText gives -1 for a name not in the list, which leaves the list with no selection.
        c.list("cmbReinsurers")->setCurrentIndex(c.list("cmbReinsurers")->findText(reinsurer));
        c.list("cmbCedingContacts")->setCurrentIndex(c.list("cmbCedingContacts")->findText(contact));
        // One OK is queued for the one message the check shows.
        c.script.answer(prompt::Answer::Ok);
        c.run();
        QCOMPARE(c.script.messages(), QStringList{message});
        const prompt::Prompt& shown = c.script.seen().first();
        QCOMPARE(shown.title, kTitle);
        QCOMPARE(shown.icon, prompt::Icon::None);
        QCOMPARE(shown.buttons, prompt::Buttons::Ok);
        // No viewer and no last report: the run stopped at the check.
        QVERIFY(!frmReport::Current());
        QVERIFY(!c.window.lastReport());
    }

    void noChoiceAsksForAReport() {
        os::FixedClock clock(QDateTime(QDate(2027, 3, 31), QTime(10, 0)));
        os::ScopedClock useClock(clock);
        ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter(script);
        ReportWorld world("sqlite");
        // The window is built by hand and never shown, since the default option is checked only
        // once the window shows.
        frmMain window;  // loaded but not shown yet: nothing is selected
        window.Form_Load();
        QCOMPARE(window.GetSelectedReport(), QString());
        script.answer(prompt::Answer::Ok);
        window.cmdRunReport_Click();
        QCOMPARE(script.messages(), QStringList{"Please select a report..."});
    }

    // AddEngineRows supplies the engine column, so this test runs once for each database engine.
    void aRunShowsItsReportAndTheNextReplacesIt_data() { test::AddEngineRows(); }
    void aRunShowsItsReportAndTheNextReplacesIt() {
        QFETCH(QString, engine);
        Chooser c(engine);
        c.choose("AllPlacedCasesBetween");
        // A start date typed without its leading zero is accepted and appears as 02/28/2027 in the
        // report comments.
        c.box("txtStartDate")->setText("2/28/2027");
        c.run();
        QVERIFY(c.script.seen().isEmpty());
        frmReport* viewer = frmReport::Current();
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Vantrel Console Report"));
        // At least its first size, larger where a page and the commands need it.
        QCOMPARE(viewer->size().expandedTo(QSize(shared::Twips(13245), shared::Twips(8580))), viewer->size());
        auto first = shownReport();
        QCOMPARE(first, c.window.lastReport());
        QCOMPARE(first->reportComments(), QStringLiteral("Cases placed between 02/28/2027 and 03/31/2027"));
        // Two rows: APP-100's placements on 03/20 and at 15:00 on 03/31 fall in the range, while
        // APP-400's, at 23:59:59 on 02/27, does not.
        QCOMPARE(first->dataSource().recordCount(), 2);
        QVERIFY(first->missingFields().isEmpty());
        QVERIFY(c.window.isEnabled());  // the chooser stays usable

        c.choose("QueuedAndPending");
        c.run();
        // The second run reuses the open viewer and gives it a new report.
        QCOMPARE(frmReport::Current(), viewer);
        auto second = shownReport();
        QVERIFY(second != first);
        // Queued and Pending is drawn with the CasesByReinsurer template and keeps that template's
        // own comments.
        QCOMPARE(second->reportTemplate().name, QStringLiteral("CasesByReinsurer"));
        QCOMPARE(second->reportComments(), second->reportTemplate().comments);  // the template's own
        QCOMPARE(second->dataSource().recordCount(), 4);

        c.choose("CasesByReinsurer");
        // The apostrophe in the name must reach the query intact for this reinsurer to find its
        // rows.
        c.list("cmbReinsurers")->setCurrentIndex(c.list("cmbReinsurers")->findText("O'Hara Re"));
        c.run();
        QCOMPARE(shownReport()->reportComments(), QStringLiteral("O'Hara Re"));
        QCOMPARE(shownReport()->dataSource().recordCount(), 3);
        QVERIFY(c.script.seen().isEmpty());
    }

    // Two user names that differ only in the case of a letter beyond A to Z are one entry of the
    // user list, whatever the program's locale, and choosing it reports the cases of both, as the
    // names compare equal wherever the system compares text.
    void userNamesInAnotherCaseAreOneEntry_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        for (const QString& e : test::Engines()) {
            test::EngineRow(e, "C") << QStringLiteral("C");
            test::EngineRow(e, "tr_TR") << QStringLiteral("tr_TR");
        }
    }
    void userNamesInAnotherCaseAreOneEntry() {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        const test::ScopedDefaultLocale programLocale(locale);
        Chooser c(engine, [](ReportWorld& w) {
            db::Connection& db = w.connection();
            const QStringList names{"jürgen", "JÜRGEN", "IŞIK", "ışık"};
            QList<qint64> ids;
            for (const QString& name : names) {
                ids << db.insertReturningKey("INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, "
                                             "Username, AccessLevel, Active) VALUES (1, 'Administrator', 'T', 'C', ?, 2, 1)",
                                             {name}, "CedingContactID");
            }
            // The lower-case name administers APP-200 and the upper-case one APP-300, so one list
            // entry must find both cases.
            db.execute("UPDATE CedingCase SET CedingAdminContactID = ? WHERE CaseID = ?", {ids.at(0), w.caseB});
            db.execute("UPDATE CedingCase SET CedingAdminContactID = ? WHERE CaseID = ?", {ids.at(1), w.caseC});
        });
        QStringList contacts;
        for (int i = 0; i < c.list("cmbCedingContacts")->count(); ++i) contacts << c.list("cmbCedingContacts")->itemText(i);
        // The pattern accepts either case of the whole name; exactly one such entry must be in the
        // list.
        const QStringList jurgen = contacts.filter(QRegularExpression(QStringLiteral("^j(ü|Ü)rgen$"), QRegularExpression::CaseInsensitiveOption));
        // "I" and "ı" are different letters, folded as Unicode folds them: two entries.
        QCOMPARE(contacts.filter(QStringLiteral("ş"), Qt::CaseInsensitive).size(), 2);
        QCOMPARE(jurgen.size(), 1);
        c.choose("ResponseCheck");
        c.list("cmbCedingContacts")->setCurrentIndex(c.list("cmbCedingContacts")->findText(jurgen.first()));
        c.run();
        QVERIFY(c.script.seen().isEmpty());
        QStringList policies = test::ColumnValues(shownReport()->dataSource(), "PolicyNumber");
        // Each case can yield several rows, so duplicates are dropped before the two policy
        // numbers are compared.
        policies.removeDuplicates();
        policies.sort();
        QCOMPARE(policies, (QStringList{"APP-200", "APP-300"}));
    }

    // While a run reads its rows the pointer is busy and a second click starts nothing; once the
    // first page shows, or the run fails, the pointer and the button are back.
    void aRunIsBusyAndTakesNoSecondClick_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("fails");
        for (const QString& engine : test::Engines()) {
            test::EngineRow(engine, "shown") << false;
            test::EngineRow(engine, "failed") << true;
        }
    }
    void aRunIsBusyAndTakesNoSecondClick() {
        QFETCH(QString, engine);
        QFETCH(bool, fails);
        Chooser c(engine);
        auto* button = Control<QPushButton>(c.window, "cmdRunReport");
        // The lock is taken after the chooser has loaded its lists, so only the run waits on it.
        RowsHeldBack held(c.world, engine, fails);
        int busyTurns = 0;
        int clicks = 0;
        bool enabledDuring = true;
        std::shared_ptr<report::Report> during;
        QTimer watch;
        // The zero-interval timer fires whenever the event loop turns during the run. The first
        // turn with a busy pointer clicks Run and calls its slot directly, keeps lastReport and
        // releases the lock.
        connect(&watch, &QTimer::timeout, [&] {
            if (!pointerBusy()) return;
            ++busyTurns;
            // Later busy turns are only counted, so at most one second click is tried.
            if (clicks > 0) return;
            ++clicks;
            enabledDuring = button->isEnabled();
            QTest::mouseClick(button, Qt::LeftButton);
            c.window.cmdRunReport_Click();
            during = c.window.lastReport();
            held.release();
        });
        watch.start(0);
        // A failing run shows one error, which needs one OK answer.
        if (fails) c.script.answer(prompt::Answer::Ok);
        c.run();
        watch.stop();
        QVERIFY(busyTurns > 0);
        QCOMPARE(clicks, 1);
        QVERIFY(!enabledDuring);
        QVERIFY(!pointerBusy());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(button->isEnabled());
        // Gives the event loop time to start any run the second click may have queued, before
        // lastReport is checked against the one taken during the run.
        QTest::qWait(50);
        QCOMPARE(c.window.lastReport(), during);  // one run only
        if (fails) {
            QCOMPARE(c.script.seen().size(), 1);
            QVERIFY(!shownReport());
        } else {
            QVERIFY(c.script.seen().isEmpty());
            QCOMPARE(shownReport(), during);
            QVERIFY(shownReport()->dataSource().recordCount() > 0);
        }
    }

    // A list the start cannot read stays empty, and so does the one after it; the list before it is
    // there, and the failure is told once.
    void aListThatCannotBeReadStaysEmpty_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("reinsurers");
        QTest::addColumn<int>("contacts");
        for (const QString& e : test::Engines()) {
            // Breaking the reinsurer query empties both lists, because the user list is read after
            // it and is skipped.
            test::EngineRow(e, "reinsurer names") << "ALTER TABLE Reinsurer RENAME COLUMN Name TO Title" << 0 << 0;
            // Breaking the user query leaves all five reinsurers in place.
            test::EngineRow(e, "user names") << "ALTER TABLE CedingContact RENAME COLUMN Username TO Login" << 5 << 0;
        }
    }
    void aListThatCannotBeReadStaysEmpty() {
        QFETCH(QString, engine);
        QFETCH(QString, change);
        QFETCH(int, reinsurers);
        QFETCH(int, contacts);
        // The change runs in the prepare step, before Form_Load reads the lists.
        Chooser c(engine, [&](ReportWorld& w) { w.connection().executeRaw(change); });
        QCOMPARE(c.list("cmbReinsurers")->count(), reinsurers);
        QCOMPARE(c.list("cmbCedingContacts")->count(), contacts);
        // The one message, declined by the script as nothing answered it: the program goes on.
        QCOMPARE(c.script.seen().size(), 1);
        QCOMPARE(c.script.seen().first().title, kTitle);
        QVERIFY(!c.script.messages().first().isEmpty());
        QCOMPARE(c.quits, 0);
        QVERIFY(c.window.isVisible());
    }

    void aFailedRunShowsTheErrorAndKeepsTheViewer() {
        Chooser c;
        c.run();
        const auto shown = shownReport();
        QVERIFY(shown);
        // Once CedingCompany is dropped, the second run fails; the viewer must keep showing the
        // first report.
        c.world.connection().executeRaw("DROP TABLE CedingCompany");
        c.script.answer(prompt::Answer::Ok);
        c.run();
        QCOMPARE(c.script.seen().size(), 1);
        QCOMPARE(c.script.seen().first().title, kTitle);
        QVERIFY(!c.script.messages().first().isEmpty());
        QCOMPARE(shownReport(), shown);
    }

    // A run by the keyboard: Space on Run shows the report (or its error); once the viewer is
    // closed the focus is on Run again, so Space runs the report again and the program goes on.
    void aRunByKeysLeavesTheFocusOnRun_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("shown") << false;
        QTest::newRow("failed") << true;
    }
    void aRunByKeysLeavesTheFocusOnRun() {
        QFETCH(bool, fails);
        Chooser c;
        auto* run = Control<QPushButton>(c.window, "cmdRunReport");
        const auto backToTheChooser = [&] {
            closeViewer();
            c.window.activateWindow();
            // Waits until the chooser is truly active, so the focus checks that follow mean
            // something.
            QVERIFY(QTest::qWaitForWindowActive(&c.window));
        };
        backToTheChooser();
        run->setFocus();
        QCOMPARE(QApplication::focusWidget(), run);
        if (fails) {
            c.world.connection().executeRaw("DROP TABLE CedingCompany");
            c.script.answer(prompt::Answer::Ok);
            // A failing run shows an error each round, so one OK is queued for each of the two
            // rounds.
            c.script.answer(prompt::Answer::Ok);
        }
        for (int round = 1; round <= 2; ++round) {
            // Space goes to whatever holds the focus; in round 2 that only runs the report if the
            // focus returned to Run.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QCOMPARE(c.quits, 0);
            if (fails) {
                QCOMPARE(c.script.seen().size(), round);
                QVERIFY(!frmReport::Current());
            } else {
                QVERIFY(frmReport::Current() && frmReport::Current()->isVisible());
                QVERIFY(c.window.lastReport());
            }
            backToTheChooser();
            QVERIFY2(QApplication::focusWidget() == run,
                     qPrintable(QStringLiteral("round %1: the focus is on %2").arg(round).arg(
                         QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"))));
        }
        QVERIFY(c.window.isVisible());
        QVERIFY(c.script.unexpected().isEmpty());
    }

    void withoutADatabaseTheProgramEndsWritingNothing_data() {
        // An empty config means no config.xml is written at all.
        QTest::addColumn<QString>("config");  // "" for no config.xml at all
        QTest::newRow("no config.xml") << "";
        QTest::newRow("a database file that is not there")
            << "<Application id=\"Vantrel Console\"><Database><Connection id=\"Vantrel\">Provider=SQLite; "
               "Data Source=Database/Vantrel.db;</Connection></Database></Application>";
    }
    void withoutADatabaseTheProgramEndsWritingNothing() {
        QFETCH(QString, config);
        QTemporaryDir dir;
        if (!config.isEmpty()) {
            QFile f(dir.filePath("config.xml"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(config.toUtf8());
        }
        // The folder listing is taken before loading and compared at the end to show that the
        // program created no file, not even a database.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The program folder points at the temporary directory only for the load; it is cleared
        // afterwards so later tests use their own settings.
        shared::SetProgramFolder(dir.path());
        ScriptedPrompter script;
        script.answer(prompt::Answer::Ok);
        prompt::ScopedPrompter usePrompter(script);
        frmMain window;
        int quits = 0;
        window.setQuitAction([&] { ++quits; });
        window.Form_Load();
        shared::SetProgramFolder(QString());
        QCOMPARE(script.messages(), QStringList{"Unable to connect to database, please verify database connection in "
                                                "Administrative Services."});
        QCOMPARE(script.seen().first().icon, prompt::Icon::None);
        QCOMPARE(script.seen().first().title, kTitle);
        // Exactly one quit request follows the message, and both lists stay empty.
        QVERIFY(window.quitRequested());
        QCOMPARE(quits, 1);
        QCOMPARE(Control<QComboBox>(window, "cmbReinsurers")->count(), 0);
        QCOMPARE(Control<QComboBox>(window, "cmbCedingContacts")->count(), 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // Through the event loop as the program runs: closing the chooser by its frame leaves the viewer
    // and the program; closing the viewer too ends it. Exit ends both at once.
    void theProgramEndsWithItsLastWindowOrOnExit_data() {
        QTest::addColumn<bool>("exit");
        QTest::newRow("chooser closed, then the viewer") << false;
        QTest::newRow("Exit") << true;
    }
    void theProgramEndsWithItsLastWindowOrOnExit() {
        QFETCH(bool, exit);
        Chooser c;
        // The quit action now really ends the event loop, so QApplication::exec below can return.
        c.window.setQuitAction([] { QCoreApplication::quit(); });
        c.run();
        QVERIFY(frmReport::Current());
        bool viewerOutlivedChooser = false, ranAfterChooserClosed = false, stillRunning = false;
        // The steps go with it, so none is left for a later event loop.
        QObject steps;
        // Some passes of the event loop later: reached only when the program did not end.
        auto guard = [&] {
            // The guard lets two more passes of the loop go by, then marks the program as still
            // running and exits with 1, so a missing quit fails the test instead of hanging it.
            QTimer::singleShot(0, &steps, [&] {
                QTimer::singleShot(0, &steps, [&] {
                    stillRunning = true;
                    QCoreApplication::exit(1);
                });
            });
        };
        QTimer::singleShot(0, &steps, [&] {
            if (exit) {
                // Exit closes both windows at once, so only the guard is queued after it.
                Control<QPushButton>(c.window, "cmdCancel")->click();
                guard();
                return;
            }
            c.window.close();
            // Closing the chooser by its frame must leave the viewer open; two passes later the
            // viewer is closed, which should end the program.
            viewerOutlivedChooser = frmReport::Current() && frmReport::Current()->isVisible();
            QTimer::singleShot(0, &steps, [&] {
                QTimer::singleShot(0, &steps, [&] {
                    ranAfterChooserClosed = true;
                    frmReport::Current()->close();
                    guard();
                });
            });
        });
        // A normal quit returns 0; the guard's exit returns 1.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!stillRunning);
        QVERIFY(!c.window.isVisible());
        // Deferred deletions are flushed so that the closed viewer is gone before Current is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmReport::Current());
        if (!exit) QVERIFY(viewerOutlivedChooser && ranAfterChooserClosed);
    }

    void printingGivesAsManyPagesAsTheViewerShows() {
        Chooser c;
        // Enough pending requests for several pages.
        for (int i = 0; i < 120; ++i) {
            // Case names run from BULK-000 to BULK-119, padded to three digits, each with one
            // request to contact 3.
            const qint64 id = c.world.rows.addCase(QStringLiteral("BULK-%1").arg(i, 3, 10, QLatin1Char('0')), "CASE_OPEN");
            c.world.rows.addRequest(c.world.rows.addBenefit(id, c.world.rows.addApplicant(id, "Bulk", "Row"), 4, db::Currency()),
                                    id, 3);
        }
        c.choose("QueuedAndPending");
        c.run();
        report::ReportViewer* viewer = frmReport::Current()->CRViewer1;
        QTemporaryDir dir;
        const QString path = dir.filePath("printed.pdf");
        // The printers write to a PDF file, and the script accepts only the print dialog,
        // answering 0 to any other dialog.
        os::PdfFilePrinters printers(path);
        os::ScopedPrinters usePrinters(printers);
        c.script.onDialog([](QObject* d) { return qobject_cast<QPrintDialog*>(d) ? int(QDialog::Accepted) : 0; });
        QTest::mouseClick(Control<QToolButton>(*viewer, "cmdPrint"), Qt::LeftButton);
        QVERIFY(c.script.unexpected().isEmpty());
        QVERIFY(viewer->isPageCountKnown());
        QVERIFY(viewer->pageCount() > 2);
        const QStringList pages = test::PdfPageTexts(path);
        QCOMPARE(pages.size(), viewer->pageCount());
        // Over several reinsurers the title names none, and a reinsurer's requests that run on are
        // named again at the top of the next page.
        QVERIFY2(pages.first().startsWith("Cases by Reinsurer Requests queued"), qPrintable(pages.first().left(200)));
        QVERIFY(pages.first().contains("Reinsurer: Halvorsen Life Re"));
        QVERIFY(pages.at(1).contains("Reinsurer: Halvorsen Life Re (continued)"));
        // 124 requests: the 120 bulk ones plus the 4 rows the world alone gives this report.
        QVERIFY2(pages.last().contains("Requests: 124"), qPrintable(pages.last().right(200)));
    }
};

QTEST_MAIN(TestReportsChooser)
#include "tst_reports_chooser.moc"
