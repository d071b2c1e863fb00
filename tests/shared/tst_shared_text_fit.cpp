/*
 * Checks that the texts of the three programs' windows fit their controls. The first tests build
 * small windows from shared::MakeControl and prove the fit rule: a control grows when its text is
 * set by the program, neighbours move out of its way, and typed text and hand-sized columns are
 * left alone. The later tests open real windows and dialogs with sample data and pass each one
 * through look(). That helper collects misfits into misfits_ under a state name and saves a
 * screenshot, and report() then fails the test with the whole list. init() clears misfits_ before
 * every test, so each report covers only its own test's windows.
 */
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "admin/frmReassign.h"
#include "admin/frmReassignCompanyContacts.h"
#include "admin/frmSearchContacts.h"
#include "admin/AdminWindowFixture.h"
#include "console/cases/CaseFlow.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "console/cases/dialogs/frmChgAppNum.h"
#include "console/startup/Main.h"
#include "console/startup/PictureButton.h"
#include "fixtures/report/ReportFixture.h"
#include "platform/os/Clock.h"
#include "platform/report/Report.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "shared/frmAbout.h"
#include "shared/frmLogin.h"
#include "shared/Geometry.h"
#include "shared/frmReport.h"
#include "support/DialogLook.h"
#include "support/ProgramDatabase.h"
#include "support/Shots.h"
#include "support/TextFit.h"

using namespace vantrel;
using test::flow::Flow;

// Every window, tab and dialog of the three programs at its first size, with sample content, at
// the desktop's font or, when VANTREL_TEST_LARGER_FONT names a number, at that many points more.
class TestSharedTextFit : public QObject {
    Q_OBJECT

    QStringList misfits_;

    // The window as shown, once it has settled; what does not fit is kept under the state's name.
    void look(QWidget* window, const QString& state) {
        // Dialogs opened through openDialog are already shown by the program, so show() is only
        // called for windows that are not.
        if (!window->isVisible()) window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Settling first lets the layouts that follow the show finish, so only what still does not
        // fit after them is counted.
        test::Settle(window);
        // Each misfit is prefixed with the state name, so the final report says which window and
        // state it came from.
        for (const QString& misfit : test::TextsThatDoNotFit(window)) misfits_ << state + QStringLiteral(": ") + misfit;
        test::SaveShot(window->grab(), state);
    }
    // Opens a dialog as the program does, and looks at it while it is open.
    void openDialog(prompt::ScriptedPrompter& script, const QString& state, const std::function<void()>& open,
                    std::function<void(QDialog*)> before = {}) {
        // The optional before callback is handed on to WhileDialogOpen; the callers here use it to
        // fill a dialog's fields before it is looked at.
        test::WhileDialogOpen(script, state, open, [this, state](QDialog* dialog) { look(dialog, state); }, before);
    }
    void report(const char* what) {
        // The failure message gives the count of what PrintEach returns and then lists each one on
        // its own line.
        const QStringList found = test::PrintEach(misfits_);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 text(s) of the %2 do not fit:\n").arg(found.size()).arg(what) +
                                             found.join(u'\n')));
    }

private slots:
    void init() { misfits_.clear(); }
    void initTestCase() {
        // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the
        // desktop font stays as it is then.
        const int more = qEnvironmentVariableIntValue("VANTREL_TEST_LARGER_FONT");
        if (more > 0) {
            QFont font = QApplication::font();
            // For example, a 9-point desktop font with VANTREL_TEST_LARGER_FONT=4 becomes 13
            // points for every widget made afterwards.
            font.setPointSizeF(font.pointSizeF() + more);
            QApplication::setFont(font);
        }
        // The font in use is logged so the saved shots and misfits can be matched to it.
        qInfo("font: %s", qPrintable(QApplication::font().toString()));
    }

    // A text set after the window shows, with nothing painted: each control grows (a grid's column
    // widens), and what it would then cover moves out of its way.
    void textsSetLater_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("caption") << "lblCaption";
        QTest::newRow("shown value") << "txtShown";
        QTest::newRow("value set in a box") << "txtSet";
        QTest::newRow("list value") << "cboValue";
        QTest::newRow("column header") << "lstRows";
        QTest::newRow("cell value") << "lstRowsValue";
        QTest::newRow("list item") << "lstItems";
    }
    void textsSetLater() {
        QFETCH(QString, control);
        QWidget window;
        using shared::MakeControl;
        auto* caption = MakeControl<QLabel>(&window, QStringLiteral("lblCaption"), {120, 120, 900, 285}, QStringLiteral("Name:"));
        // The caption ends at 120+900=1020 and this box starts at 1080; the grown caption must not
        // cross that gap, which the check at the end tests.
        auto* box = MakeControl<QLineEdit>(&window, QStringLiteral("txtName"), {1080, 120, 1500, 285});
        auto* shown = MakeControl<QLineEdit>(&window, QStringLiteral("txtShown"), {120, 600, 1500, 285});
        shown->setReadOnly(true);
        // The set box sits at 2880, below the tree's bottom at 1560+1200=2760, so its growth
        // covers nothing.
        auto* set = MakeControl<QLineEdit>(&window, QStringLiteral("txtSet"), {120, 2880, 1500, 285});
        auto* value = MakeControl<QComboBox>(&window, QStringLiteral("cboValue"), {120, 1080, 1500, 330});
        value->addItems({QStringLiteral("A"), QStringLiteral("Sample Mutual Life Insurance Company")});
        auto* rows = MakeControl<QTreeWidget>(&window, QStringLiteral("lstRows"), {120, 1560, 3000, 1200});
        rows->setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Name")});
        auto* items = MakeControl<QListWidget>(&window, QStringLiteral("lstItems"), {120, 3300, 1500, 900});
        items->addItem(QStringLiteral("Hypertension"));
        // This box starts at 1740, right of the list's end at 120+1500=1620; the list's growth
        // must push it aside, which the last check tests.
        auto* beside = MakeControl<QLineEdit>(&window, QStringLiteral("txtBeside"), {1740, 3300, 1200, 285});
        // The rectangles passed to MakeControl use the same units as the Twips arguments here.
        window.resize(shared::Twips(3300), shared::Twips(4500));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        // A baseline with every text fitting, so any misfit found later comes from the change made
        // below.
        QVERIFY(test::TextsThatDoNotFit(&window).isEmpty());
        const QString longer = QStringLiteral("Sample Mutual Life Insurance Company:");
        if (control == "lblCaption") caption->setText(longer);
        if (control == "txtShown") shown->setText(longer);
        if (control == "txtSet") set->setText(QStringLiteral("12/31/2027 12/31/2027"));
        if (control == "cboValue") value->setCurrentIndex(1);
        if (control == "lstRows") rows->headerItem()->setText(0, QStringLiteral("ReinsContactID"));
        // Giving rows as the parent adds the item to the tree; the tree owns it.
        if (control == "lstRowsValue") new QTreeWidgetItem(rows, {longer, longer});
        if (control == "lstItems") items->addItem(QStringLiteral("Chronic Obstructive Pulmonary Disease (COPD)"));
        // Several rounds of events let the fit rule's deferred resizes and the moves they cause
        // all take place before measuring.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        {
            const QStringList misfits = test::TextsThatDoNotFit(&window);
            QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
        }
        QVERIFY(!box->geometry().intersects(caption->geometry()));
        QVERIFY(!beside->geometry().intersects(items->geometry()));
    }

    // A box grown taller pushes the boxes below it down: each caption moves with its box, so no
    // caption stands beside another row's box.
    void captionsKeepTheirRows() {
        QWidget window;
        QList<QLabel*> captions;
        QList<QLineEdit*> boxes;
        for (int row = 0; row < 4; ++row) {
            // Rows are 360 apart. A caption at top+30 with height 255 has its middle at top+157.5,
            // the same as its 315-high box, so each caption starts centred on its box.
            const int top = 120 + row * 360;
            captions << shared::MakeControl<QLabel>(&window, QStringLiteral("lblRow_%1").arg(row), {120, top + 30, 1000, 255},
                                                    QStringLiteral("Row %1:").arg(row));
            boxes << shared::MakeControl<QLineEdit>(&window, QStringLiteral("txtRow_%1").arg(row), {1200, top, 1500, 315});
        }
        window.resize(shared::Twips(3000), shared::Twips(3000));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QFont large = boxes[1]->font();
        // Two and a half times the font makes the box need more than its 315-high rectangle,
        // forcing the rows below to move.
        large.setPointSizeF(large.pointSizeF() * 2.5);
        boxes[1]->setFont(large);
        boxes[1]->setText(QStringLiteral("Tall"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        // This confirms the box really grew; otherwise the caption checks below would prove
        // nothing.
        QVERIFY(boxes[1]->height() > shared::Twips(315));
        for (int row = 0; row < 4; ++row) {
            const QRect box = boxes[row]->geometry();
            const int middle = captions[row]->geometry().center().y();
            QVERIFY2(middle >= box.top() && middle <= box.bottom(),
                     qPrintable(QStringLiteral("row %1: caption's middle at %2, its box from %3 to %4")
                                    .arg(row).arg(middle).arg(box.top()).arg(box.bottom())));
        }
        const QStringList misfits = test::TextsThatDoNotFit(&window);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
    }

    // What the user types in a box scrolls there: the box keeps its width, at any font; the
    // same text set by the program would grow it.
    void typedTextScrolls() {
        QWidget window;
        auto* box = shared::MakeControl<QLineEdit>(&window, QStringLiteral("txtName"), {120, 120, 1500, 285});
        window.resize(shared::Twips(3300), shared::Twips(900));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int width = box->width();
        box->setFocus();
        // keyClicks types as a user would, so the box must scroll rather than grow, unlike the
        // programmatic setText cases above.
        QTest::keyClicks(box, QStringLiteral("Sample Mutual Life Insurance Company"));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QCOMPARE(box->width(), width);
        {
            const QStringList misfits = test::TextsThatDoNotFit(&window);
            QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
        }
    }

    // A line edit lays its text out one pixel wider than the text, for its cursor: in a box one
    // pixel short the text scrolls by that pixel. The rule gives a shown value that pixel, and the
    // measure of what does not fit counts it.
    void shownValueKeepsTheCursorPixel_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("application number") << "LP-2024-000117";
        QTest::newRow("date") << "03/31/2027";
        QTest::newRow("name") << "Sample Mutual Life Insurance Company";
    }
    void shownValueKeepsTheCursorPixel() {
        QFETCH(QString, text);
        QWidget window;
        // Only box is made through MakeControl and follows the fit rule; shorter and wide are
        // plain QLineEdits placed by hand after the layout settles.
        auto* box = shared::MakeControl<QLineEdit>(&window, QStringLiteral("txtShown"), {120, 120, 300, 330});
        // Boxes the rule does not follow: one as wide as the rule leaves the box but a pixel less,
        // and one far wider, where the text stands unscrolled.
        auto* shorter = new QLineEdit(&window);
        shorter->setObjectName(QStringLiteral("txtShorter"));
        auto* wide = new QLineEdit(&window);
        for (QLineEdit* edit : {box, shorter, wide}) {
            edit->setReadOnly(true);
            edit->setText(text);
        }
        window.resize(shared::Twips(12000), shared::Twips(1800));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::Settle(&window);
        // This box is one pixel narrower than the fitted box, so it shows the text scrolled by the
        // cursor pixel.
        shorter->setGeometry(0, box->geometry().bottom() + 10, box->width() - 1, box->height());
        wide->setGeometry(0, shorter->geometry().bottom() + 10, box->width() + 200, box->height());
        test::Settle(&window);
        // Where the text's first letter is drawn in its box.
        const auto inkLeft = [](QLineEdit* edit) {
            const QImage image = edit->grab().toImage();
            // Three pixels at each side are skipped for the frame, and only the middle half of the
            // rows is scanned; the first column with a dark pixel marks the text's left edge.
            for (int x = 3; x < image.width() - 3; ++x) {
                for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
                    if (qGray(image.pixel(x, y)) < 128) return x;
                }
            }
            return -1;
        };
        QVERIFY(inkLeft(wide) >= 0);
        // The same left edge as in the wide box shows that the fitted box draws its text
        // unscrolled.
        QCOMPARE(inkLeft(box), inkLeft(wide));
        QVERIFY2(inkLeft(shorter) != inkLeft(wide), "a box one pixel short shows its text unscrolled");
        QStringList misfits = test::TextsThatDoNotFit(&window);
        // Only txtShorter is reported, so the measure counts the cursor pixel: the fitted box
        // passes and the one-pixel-short box does not.
        QCOMPARE(misfits.size(), 1);
        QVERIFY2(misfits.first().startsWith(QStringLiteral("QLineEdit txtShorter")), qPrintable(misfits.first()));
    }

    // A column the user makes narrower by hand stays so: its value is reachable by widening it again.
    void columnSizedByHand() {
        QWidget window;
        auto* rows = shared::MakeControl<QTreeWidget>(&window, QStringLiteral("lstRows"), {120, 120, 4500, 1500});
        rows->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("ID")});
        new QTreeWidgetItem(rows, {QStringLiteral("Sample Mutual Life Insurance Company"), QStringLiteral("1")});
        window.resize(shared::Twips(4800), shared::Twips(1800));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QHeaderView* header = rows->header();
        // The fit rule has already widened column 0 to its text, which the next check confirms.
        const int fitted = header->sectionSize(0);
        QVERIFY(fitted >= rows->fontMetrics().horizontalAdvance(QStringLiteral("Sample Mutual Life Insurance Company")));
        const int y = header->height() / 2;
        // Pressing one pixel inside the section's right edge takes the resize handle, and dragging
        // to half the width narrows the column by hand.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(fitted - 1, y));
        QTest::mouseMove(header->viewport(), QPoint(fitted / 2, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(fitted / 2, y));
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QVERIFY2(header->sectionSize(0) < fitted, qPrintable(QString::number(header->sectionSize(0))));
        // Scrolling and resizing the window both give the fit rule a chance to run again; the
        // narrowed column must survive both.
        rows->verticalScrollBar()->setValue(0);
        window.resize(window.width() + 10, window.height());
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
        QVERIFY(header->sectionSize(0) < fitted);
    }

    // The case window as a user of a new installation first meets it: opened from the main menu,
    // before any plan or case is set up. The window is made once in a program, so this comes
    // before every other look at it.
    void caseWindowFromTheMenu() {
        dbsetup::Options options = test::TestDatabase::sampleOptions();
        // Without sample data the database matches a new installation, with no plan or case set
        // up.
        options.sampleData = false;
        test::ProgramDatabase db(QStringLiteral("sqlite"), test::ProgramDatabase::Config::NamesTheDatabase, options);
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter scope{script};
        // The current user is reset here and again at the end, so other tests do not inherit this
        // administrator.
        data::CurrentUser() = data::User();
        data::CurrentUser().UserName = QStringLiteral("test.admin");
        data::CurrentUser().AccessLevel = schema::access::kCaseAdministrator;
        startup::Main menu;
        menu.Form_Load();
        menu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // Clicking the picture button opens the case window, and instance() then returns that same
        // window to look at.
        QTest::mouseClick(menu.picCaseManagement, Qt::LeftButton);
        cases::CaseMgt& window = cases::CaseMgt::instance();
        QVERIFY(window.isVisible());
        look(&window, "case window from the main menu");
        // No prompt appeared that the script was not set up to expect.
        QVERIFY(script.unexpected().isEmpty());
        window.close();
        data::CurrentUser() = data::User();
        report("case window from the main menu");
    }

    void mainProgram() {
        {
            // This scope destroys the menu, login and about windows before the case flow begins.
            startup::Main menu;
            look(&menu, "main menu");
            shared::frmLogin login;
            look(&login, "login");
            shared::frmAbout about;
            look(&about, "about");
        }
        Flow f(QStringLiteral("sqlite"));
        f.openCaseWithNeighbour();
        // The image row points at a file that does not exist, giving the images list a row to show
        // without a real file.
        f.db.rows.addImage(f.caseId, QStringLiteral("/nowhere/scan.pdf"), QStringLiteral("scan.pdf"));
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        f.everyTab([&](const QString& tab) { look(&f.w, QStringLiteral("case window, %1 tab").arg(tab)); });
        // A size a user gives the window: the tabs lay themselves out again.
        f.clickTab(cases::kContactsTab);
        f.w.resize(1100, 700);
        look(&f.w, "case window at 1100x700, Contacts tab");
        f.clickTab(cases::kResponseTab);
        // This confirms the click switched tabs before a dialog is opened from it.
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kResponseTab));
        openDialog(f.script, "Add Row", [&] { test::Control<QPushButton>(f.w, "cmdAddRow")->click(); });
        // The before callback puts a new number in the dialog, so the look covers a filled field.
        openDialog(f.script, "Change App #", [&] { f.w.cmdChangeAppNum->click(); }, [](QDialog* d) {
            test::Control<QLineEdit>(*d, "txtNewAppNum")->setText(QStringLiteral("FL-7000000"));
        });
        f.clickTab(cases::kApplicantTab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), int(cases::kApplicantTab));
        openDialog(f.script, "case search", [&] { f.w.mnuSearch->trigger(); });
        openDialog(f.script, "case search, names found", [&] { f.w.mnuSearch->trigger(); }, [](QDialog* d) {
            auto* search = qobject_cast<cases::SearchCase*>(d);
            search->txtlastname->setText(QStringLiteral("Okafor"));
            search->cmdSearchName->click();
        });
        f.w.txtApplicationNum->setText(QStringLiteral("FL"));
        // The answer is queued before the click because the save question comes up before the
        // chooser opens.
        f.script.answer(prompt::Answer::No);  // the save question for the case shown
        openDialog(f.script, "application number chooser", [&] { f.w.cmdGet->click(); });
        report("main program");
    }

    // The case window lays its tab out again on each resize: what the fit rule grew is placed from
    // its grown size, so laying out again leaves the window as it is.
    void caseWindowKeepsItsSize() {
        Flow f(QStringLiteral("sqlite"));
        f.storedCase(QStringLiteral("FL-7"));
        f.db.rows.addRequest(f.baseId, f.caseId, test::flow::kMara, QStringLiteral("REQUEST_SENT"), 1);
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        f.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.w));
        // Tab 0 is already current when the window shows, so only the later tabs are clicked.
        for (int tab = 0; tab < 5; ++tab) {
            if (tab > 0) f.clickTab(tab);
            test::Settle(&f.w);
            const QSize size = f.w.size();
            // Three more layouts must leave the size unchanged; if grown controls were placed from
            // their first size, each pass would move or grow the window again.
            for (int i = 0; i < 3; ++i) {
                f.w.Form_Resize();
                test::Settle(&f.w);
            }
            QCOMPARE(f.w.size(), size);
        }
    }

    void administrationProgram() {
        test::AdminWindowFixture a(QStringLiteral("sqlite"));
        QVERIFY(a.start());
        a.window->show();
        // Every tab of the administration window is shown and looked at in turn.
        for (int tab = 0; tab < a.window->sstAdmin->count(); ++tab) {
            a.window->sstAdmin->setCurrentIndex(tab);
            look(a.window.get(), QStringLiteral("administration, %1 tab").arg(a.window->sstAdmin->tabText(tab)));
        }
        const qint64 open = a.rows().addCase(QStringLiteral("APP-1"), QStringLiteral("CASE_OPEN"));
        // Giving the open case the underwriter contact 2 gives the reassign dialog, which names
        // contact 2, a case to show.
        a.db->connection().execute("UPDATE CedingCase SET CedingUWContactID = 2 WHERE CaseID = ?", {open});
        {
            admin::frmReassign dialog(a.window->CurrentUser(), a.window.get());
            dialog.txtType->setText(QStringLiteral("Underwriter"));
            dialog.txtContactID->setText(QStringLiteral("2"));
            dialog.txtContact->setText(QStringLiteral("Una Writerton"));
            look(&dialog, "reassign cases");
        }
        {
            admin::frmReassignCompanyContacts dialog(a.window->CurrentUser(), a.window.get());
            dialog.txtCompanyID->setText(QStringLiteral("1"));
            dialog.txtCompanyName->setText(QStringLiteral("Sample Mutual Life Insurance Company"));
            look(&dialog, "reassign company contacts");
        }
        {
            admin::frmSearchContacts dialog(a.window.get());
            look(&dialog, "contact search");
            dialog.txtCompany->setText(QStringLiteral("North"));
            dialog.cmdSearchCompany->click();
            look(&dialog, "contact search, found");
        }
        report("administration program");
    }

    void reportsProgram() {
        // A fixed clock keeps the dates shown on the reports the same on every run.
        os::FixedClock clock{QDateTime(QDate(2027, 3, 31), QTime(10, 0))};
        os::ScopedClock useClock{clock};
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter{script};
        test::ReportWorld world(QStringLiteral("sqlite"));
        reports::frmMain window;
        // An empty quit action keeps the chooser from quitting the test application.
        window.setQuitAction([] {});
        window.Form_Load();
        look(&window, "reports chooser");
        // The report viewer is looked at once for each program that opens it, with the same
        // placed-cases report.
        for (auto program : {shared::frmReport::Program::Console, shared::frmReport::Program::Reports}) {
            auto placed = report::Report::fromTemplateFile(test::PlacedCasesTemplate());
            placed->setDataSource(test::PlacedCases());
            shared::frmReport* viewer = shared::frmReport::Instance(program);
            viewer->ShowReport(placed);
            look(viewer, program == shared::frmReport::Program::Console ? "Print Response" : "report viewer");
            viewer->close();
            // Deferred deletions are carried out now, so the next Instance call does not meet a
            // viewer still waiting to be deleted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        report("reports program");
    }
};

// QTEST_MAIN makes the QApplication that initTestCase changes the font of and every widget here
// needs.
QTEST_MAIN(TestSharedTextFit)
#include "tst_shared_text_fit.moc"
