/*
 * Drives the three programs' windows, tabs and dialogs under light, dark and high-contrast
 * palettes, and fails a data row when any text reads below 3:1 against its background. Each row
 * picks a scheme and says whether it is applied before the windows are built or only after they
 * are open, so startScheme must run before the windows are made and changeScheme after. look()
 * shows and settles one window, gathers the contrast::Unreadable lines into offenders_ tagged with
 * the state, and can save a picture. report() then fails once, listing every offender; init and
 * cleanup clear offenders_ and restore the light palette between rows.
 */
#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QTabWidget>
#include <QtTest>
#include <functional>

#include "admin/AdminWindowFixture.h"
#include "admin/frmReassign.h"
#include "admin/frmSearchContacts.h"
#include "console/cases/CaseFlow.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/startup/Main.h"
#include "fixtures/report/ReportFixture.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/Clock.h"
#include "platform/palette/ReadablePalette.h"
#include "platform/report/Report.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "shared/frmAbout.h"
#include "shared/frmLogin.h"
#include "shared/frmReport.h"
#include "support/Contrast.h"
#include "support/Shots.h"
#include "support/TextFit.h"

using namespace vantrel;
using test::flow::Flow;
namespace contrast = test::contrast;

// Every window and tab of the three programs under the desktop's light, dark and high-contrast
// schemes, set as a desktop sets them: before the windows are made, or while they are open. Each
// text reads on what it is painted on, in every state.
class TestSharedContrast : public QObject {
    Q_OBJECT

    QStringList offenders_;
    // The row's scheme; its palette is applied either at once or by changeScheme, and its name
    // labels pictures and the failure message.
    contrast::Scheme scheme_;
    // True only between startScheme and changeScheme on a row whose scheme is applied while the
    // windows are open.
    bool later_ = false;

    // The scheme of the row: set now when the desktop had it at start; otherwise the light one now
    // and the row's scheme once the windows are open (changeScheme).
    void startScheme() {
        QFETCH(QString, scheme);
        QFETCH(bool, later);
        // Any scheme text other than "dark" or "high contrast" falls back to the light scheme.
        scheme_ = scheme == "dark" ? contrast::Dark() : scheme == "high contrast" ? contrast::HighContrast() : contrast::Light();
        later_ = later;
        // A row set while open starts under the light palette, so the windows are built as if the
        // desktop were light.
        QApplication::setPalette(later_ ? contrast::Light().palette : scheme_.palette);
    }
    void changeScheme() {
        if (later_) QApplication::setPalette(scheme_.palette);
        // Cleared so a second changeScheme call on the same row does nothing; calling startScheme
        // again re-arms it.
        later_ = false;
    }
    void look(QWidget* window, const QString& state) {
        if (!window->isVisible()) window->show();
        // A failing QVERIFY here returns only from look, not from the test, so the remaining
        // states are still measured.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        test::Settle(window);
        // Each line is prefixed with the state, for example "login: " followed by the widget and
        // its colours.
        for (const QString& line : contrast::Unreadable(window)) offenders_ << state + QStringLiteral(": ") + line;
        // A picture of each state, to look at, when a folder is named for them.
        const QString shots = qEnvironmentVariable("VANTREL_TEST_SHOTS");
        if (!shots.isEmpty()) {
            QString name = scheme_.name + QStringLiteral(" ") + state;
            // Runs of characters other than ASCII letters and digits become one dash, so "case
            // search, names found" turns into "case-search-names-found" after the scheme name and
            // a dash.
            window->grab().save(QDir(shots).filePath(name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), "-") + ".png"));
        }
    }
    void report(const char* what) {
        const QStringList found = test::PrintEach(offenders_);
        // Fails once for the whole row; with two offenders the message starts "2 text(s) of the
        // main program".
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 text(s) of the %2 read below 3:1 under the %3 scheme")
                                                 .arg(found.size())
                                                 .arg(QLatin1String(what), scheme_.name)));
    }
    // Five rows: three schemes set from the start, then dark and high contrast applied once the
    // windows exist.
    static void schemes() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("later");
        QTest::newRow("light") << "light" << false;
        QTest::newRow("dark") << "dark" << false;
        QTest::newRow("high contrast") << "high contrast" << false;
        QTest::newRow("dark, set while open") << "dark" << true;
        QTest::newRow("high contrast, set while open") << "high contrast" << true;
    }

private slots:
    void initTestCase() {
        // A style that paints from the palette, as the desktops' own do; the palette kept as each
        // program's start keeps it.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        palette::KeepTextsReadable();
    }
    void init() { offenders_.clear(); }
    // Runs even after a failed row, so the next row never starts under the previous scheme.
    void cleanup() { QApplication::setPalette(contrast::Light().palette); }

    // The measure itself: what it is told is painted, it finds unreadable, and no more.
    void measureFindsUnreadableTexts() {
        QWidget window;
        window.setObjectName(QStringLiteral("frmSample"));
        auto* caption = new QLabel(QStringLiteral("Name:"), &window);
        caption->setObjectName(QStringLiteral("lblName"));
        auto* box = new QLineEdit(QStringLiteral("Northgate Re"), &window);
        box->setObjectName(QStringLiteral("txtName"));
        box->move(0, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(contrast::Unreadable(&window), QStringList());
        // Near-identical greys on the box alone, so only it should be reported and the label must
        // stay readable.
        QPalette light = box->palette();
        light.setColor(QPalette::Base, QColor(0xeeeeee));
        light.setColor(QPalette::Text, QColor(0xdddddd));
        box->setPalette(light);
        const QStringList found = contrast::Unreadable(&window);
        // A line reads class, object name, text, then text colour (with alpha) on background
        // colour and their ratio, here 1.17:1.
        QVERIFY2(!found.isEmpty() && found.first().startsWith(QStringLiteral("QLineEdit txtName Northgate Re: #ffdddddd on #eeeeee, 1.17:1")),
                 qPrintable(found.join(u'\n')));
        // Black on white is the largest ratio, 21:1; mid grey 0x777777 on white gives 4.48, just
        // under 4.5.
        QCOMPARE(contrast::Ratio(Qt::black, Qt::white), 21.0);
        QCOMPARE(QString::number(contrast::Ratio(QColor(0x777777), Qt::white), 'f', 2), QStringLiteral("4.48"));
    }

    void mainProgram_data() { schemes(); }
    void mainProgram() {
        // The first scope checks the plain windows; they are destroyed before the case flow is
        // built.
        startScheme();
        {
            startup::Main menu;
            shared::frmLogin login;
            shared::frmAbout about;
            changeScheme();
            look(&menu, "main menu");
            look(&login, "login");
            look(&about, "about");
        }
        // Resets later_, so on a set-while-open row the case window is also built under light and
        // changed afterwards.
        startScheme();
        Flow f(QStringLiteral("sqlite"));
        f.storedCase(QStringLiteral("FL-7"));
        f.db.rows.addApplicant(f.caseId, QStringLiteral("O'Donnell-Smith"), QStringLiteral("Marguerite"), false);
        f.db.rows.addRequest(f.baseId, f.caseId, test::flow::kMara, QStringLiteral("REQUEST_SENT"), 1);
        f.db.rows.addRequest(f.baseId, f.caseId, test::flow::kPriya, QStringLiteral("REQUEST_SENT"), 1);
        f.db.connection().execute(QStringLiteral("UPDATE CedingCase SET StatusCode = ?, CedingUWContactID = ?, "
                                                 "CedingAdminContactID = ? WHERE CaseID = ?"),
                                  {schema::case_status::kOpen, data::CurrentUser().ContactID,
                                   data::CurrentUser().ContactID, f.caseId});
        qint64 id = f.caseId;
        f.w.ReceiveCaseID(id);
        changeScheme();
        // Looks at the case window once per tab, the tab name going into the state.
        f.everyTab([&](const QString& tab) { look(&f.w, QStringLiteral("case window, %1 tab").arg(tab)); });
        // The Response grid shows its benefit rows, in their own colour, with the answers under them.
        f.clickTab(cases::kResponseTab);
        // The Response grid must hold rows and its first row a colour, or the coloured rows would
        // go unmeasured.
        auto* responses = test::Control<grid::DataGrid>(f.w, "DataTable");
        QVERIFY(responses->model()->rowCount() > 0);
        QVERIFY(responses->model()->rowColor(0).isValid());
        f.clickTab(cases::kApplicantTab);
        // The search dialog opened by the menu is handed here: it searches a partial surname, is
        // measured with results shown, then rejected.
        f.script.onDialog([this](QObject* d) {
            auto* search = qobject_cast<cases::SearchCase*>(d);
            search->show();
            search->txtlastname->setText(QStringLiteral("O'Donnell"));
            search->cmdSearchName->click();
            look(search, "case search, names found");
            search->reject();
            return int(QDialog::Rejected);
        });
        f.w.mnuSearch->trigger();
        // Zero pending proves the menu really opened the dialog and the handler ran.
        QCOMPARE(f.script.pending(), 0);
        report("main program");
    }

    void administrationProgram_data() { schemes(); }
    void administrationProgram() {
        startScheme();
        test::AdminWindowFixture a(QStringLiteral("sqlite"));
        QVERIFY(a.start());
        a.window->show();
        // The rows the users of the scheme's desktops had chosen: a reinsurer and a user.
        const auto chooseRows = [&](int tab) {
            const QString caption = a.window->sstAdmin->tabText(tab);
            if (caption == QStringLiteral("Reinsurers")) a.choose("cboReinsCompany", QStringLiteral("Northgate Re"));
            if (caption == QStringLiteral("Vantrel Users")) a.choose("cmbCedingContact", QStringLiteral("Casewell, Adam"));
        };
        // Kept because changeScheme clears later_; each tab re-arms it so the scheme change
        // happens after the row is chosen.
        const bool later = later_;
        for (int tab = 0; tab < a.window->sstAdmin->count(); ++tab) {
            a.window->sstAdmin->setCurrentIndex(tab);
            QCOMPARE(a.window->sstAdmin->currentIndex(), tab);
            const QString caption = a.window->sstAdmin->tabText(tab);
            look(a.window.get(), QStringLiteral("administration, %1 tab").arg(caption));
            chooseRows(tab);
            if (later) {
                // The row chosen under the light scheme, the desktop's scheme changed after.
                later_ = true;
                changeScheme();
            }
            look(a.window.get(), QStringLiteral("administration, %1 tab, a row chosen").arg(caption));
            // Back to light, so the next tab is again entered under light and changed while open.
            if (later) QApplication::setPalette(contrast::Light().palette);
            // Leaves the tab as it was, so the next one can be entered.
            for (QPushButton* cancel : a.window->sstAdmin->widget(tab)->findChildren<QPushButton*>()) {
                // Clicks every enabled button whose object name contains "Cancel" on the tab just
                // left.
                if (cancel->objectName().contains(QStringLiteral("Cancel")) && cancel->isEnabled()) cancel->click();
            }
        }
        later_ = later;
        // On set-while-open rows this applies the scheme before the two dialogs are built; on
        // other rows it changes nothing.
        changeScheme();
        {
            admin::frmReassign dialog(a.window->CurrentUser(), a.window.get());
            dialog.txtType->setText(QStringLiteral("Underwriter"));
            dialog.txtContact->setText(QStringLiteral("Una Writerton"));
            look(&dialog, "reassign cases");
        }
        {
            admin::frmSearchContacts dialog(a.window.get());
            dialog.txtCompany->setText(QStringLiteral("North"));
            dialog.cmdSearchCompany->click();
            look(&dialog, "contact search, found");
        }
        report("administration program");
    }

    void reportsProgram_data() { schemes(); }
    void reportsProgram() {
        startScheme();
        // A fixed clock and a scripted prompter, each scoped to this function, so dates and
        // prompts stay the same on every run.
        os::FixedClock clock{QDateTime(QDate(2027, 3, 31), QTime(10, 0))};
        os::ScopedClock useClock{clock};
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter{script};
        test::ReportWorld world(QStringLiteral("sqlite"));
        reports::frmMain window;
        window.setQuitAction([] {});
        window.Form_Load();
        auto placed = report::Report::fromTemplateFile(test::PlacedCasesTemplate());
        placed->setDataSource(test::PlacedCases());
        shared::frmReport* viewer = shared::frmReport::Instance(shared::frmReport::Program::Reports);
        viewer->ShowReport(placed);
        // The chooser and the viewer already exist here, so a set-while-open row changes them
        // while they are open.
        changeScheme();
        look(&window, "reports chooser");
        look(viewer, "report viewer");
        viewer->close();
        // Objects queued with deleteLater, such as any the closed viewer scheduled, are deleted
        // now, before the result is reported.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        report("reports program");
    }
};

QTEST_MAIN(TestSharedContrast)
#include "tst_shared_contrast.moc"
