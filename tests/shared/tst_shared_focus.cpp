#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>
#include <utility>
#include <functional>
#include <memory>
#include <optional>

#include "admin/AdminWindowFixture.h"
#include "console/cases/CaseFlow.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/startup/Main.h"
#include "console/startup/PictureButton.h"
#include "platform/grid/DataGrid.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "support/DialogLook.h"
#include "support/Spoken.h"

using namespace vantrel;
using test::flow::Flow;

namespace {

using test::Accessible;
using test::SpokenName;

// What a box shows and where its caret and selection are, each change in order, while it takes the
// focus: Qt tells assistive technology of the focus as the focus change ends, so what changes
// before that a screen reader hears before the focus.
class BoxChanges : public QObject {
public:
    explicit BoxChanges(QLineEdit* box) : box_(box) {
        box->installEventFilter(this);
        for (auto signal : {&QLineEdit::textChanged}) connect(box, signal, this, [this] { seen << QStringLiteral("text"); });
        connect(box, &QLineEdit::cursorPositionChanged, this, [this] { seen << QStringLiteral("caret"); });
        connect(box, &QLineEdit::selectionChanged, this, [this] { seen << QStringLiteral("selection"); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::FocusIn) seen << QStringLiteral("focus");
        return false;
    }
    QStringList seen;

private:
    QLineEdit* box_;
};

// A focus stop as the test names it: the control's system name, or for a grid's own view the
// grid's name and its band.
QString stopName(const QWidget* w) {
    if (!w) return QStringLiteral("(none)");
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (const auto* grid = qobject_cast<const grid::DataGrid*>(p)) {
            for (int band = 0; band < 4; ++band) {
                if (grid->bandView(band) == w) return QStringLiteral("%1[%2]").arg(grid->objectName()).arg(band);
            }
            return grid->objectName() + QStringLiteral("[?]");
        }
    }
    return w->objectName().isEmpty() ? QStringLiteral("(%1)").arg(QLatin1String(w->metaObject()->className())) : w->objectName();
}

// Tab pressed on the focused control from start until the focus comes back to it: the stops met.
QList<QWidget*> tabRound(QWidget* start, int most = 120) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> stops;
    QWidget* at = QApplication::focusWidget();
    if (at != start) return {at};
    do {
        stops << at;
        QTest::keyClick(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
    } while (at && at != start && stops.size() < most);
    return stops;
}
QStringList names(const QList<QWidget*>& stops) {
    QStringList out;
    for (const QWidget* w : stops) out << stopName(w);
    return out;
}

}  // namespace


// The case window's header, as Tab meets it before the tab row.
const QStringList kHeader = {"txtApplicationNum", "txtApplicationNum", "cmdGet", "cmdNewApp", "chkJoint", "txtTotalFaceAmt",
                             "cboStatus", "txtEnteredDate", "cmdChangeAppNum", "cmdDeleteApp", "qt_tabwidget_tabbar"};

class TestSharedFocus : public QObject {
    Q_OBJECT

    // The sample case with a neighbour, shown on a tab entered as the user enters it.
    static void showCaseOn(Flow& f, int tab) {
        f.openCaseWithNeighbour();
        if (tab != cases::kApplicantTab) f.clickTab(tab);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
    }

    // Every stop of a Tab round is a control the user can see: shown, of some size, and no bare
    // frame round other controls (a scroll area of a window's body).
    static void everyStopSeen(const QList<QWidget*>& stops, const QString& where, QStringList& wrong) {
        for (QWidget* w : stops) {
            const bool bareFrame = qobject_cast<QScrollArea*>(w) != nullptr;
            if (!w->isVisible() || w->width() <= 1 || w->height() <= 1 || bareFrame) {
                wrong << QStringLiteral("%1: %2 (%3, %4x%5)").arg(where, stopName(w), QLatin1String(w->metaObject()->className()))
                             .arg(w->width()).arg(w->height());
            }
        }
    }

private slots:

    // The main menu's pictures are push buttons, called by what they do, and pressed by a reader.
    void menuButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("case management") << "picCaseManagement" << "Case Management";
        QTest::newRow("reports") << "picReports" << "Reports";
        QTest::newRow("administration") << "picAdmin" << "Administration";
        QTest::newRow("exit") << "picExit" << "Exit";
    }
    void menuButtons() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        startup::Main menu;
        auto* picture = test::Control<startup::PictureButton>(menu, button);
        QAccessibleInterface* i = Accessible(picture);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::Button);
        QCOMPARE(i->text(QAccessible::Name), name);
        QVERIFY(i->state().focusable);
        QAccessibleActionInterface* action = i->actionInterface();
        QVERIFY(action);
        QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
    // A reader's press clicks the button, once it is back from the reader's request; Enter and
    // Space still do.
    void pictureButtonPressed() {
        QWidget window;
        auto* picture = new startup::PictureButton(&window);
        picture->setAccessibleName(QStringLiteral("Reports"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy clicked(picture, &startup::PictureButton::clicked);
        Accessible(picture)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 0);
        QTRY_COMPARE(clicked.size(), 1);
        QTest::keyClick(picture, Qt::Key_Space);
        QTest::keyClick(picture, Qt::Key_Return);
        QCOMPARE(clicked.size(), 3);
        picture->setEnabled(false);
        Accessible(picture)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(clicked.size(), 3);
    }

    // The menu's Tab order is its buttons', top to bottom, and no stop is out of sight.
    void menuTabRound() {
        startup::Main menu;
        menu.show();
        menu.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const QList<QWidget*> stops = tabRound(menu.picCaseManagement);
        QCOMPARE(names(stops), (QStringList{"picCaseManagement", "picReports", "picAdmin", "picExit"}));
        QStringList wrong;
        everyStopSeen(stops, "main menu", wrong);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A box that shows another form of its value at its focus (the amounts' plain number, the
    // date's mask) is first heard taking the focus, so a reader speaks it by its name; the new
    // form comes after.
    void focusHeardBeforeTheBoxChanges_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("name");
        QTest::newRow("total face amount") << int(cases::kApplicantTab) << "txtTotalFaceAmt" << "Total Face Amt:";
        QTest::newRow("date of birth") << int(cases::kApplicantTab) << "txtDOB" << "Date of Birth:";
        QTest::newRow("total reinsurance") << int(cases::kBenefitTab) << "txttotalreinsuranceamt" << "Total Reinsurance Amt:";
        QTest::newRow("waiver of premium") << int(cases::kBenefitTab) << "txtwpamt" << "WP Amt:";
        QTest::newRow("accidental death") << int(cases::kBenefitTab) << "txtadbamt" << "ADB Amount:";
    }
    void focusHeardBeforeTheBoxChanges() {
        QFETCH(int, tab);
        QFETCH(QString, box);
        QFETCH(QString, name);
        Flow f(QStringLiteral("sqlite"));
        showCaseOn(f, tab);
        auto* line = test::Control<QLineEdit>(f.w, box);
        if (auto* amount = qobject_cast<cases::CurrencyBox*>(line)) amount->setValue(test::flow::dollars(250000));
        // An empty date box rests with no mask; its focus gives it one.
        if (box == "txtDOB") {
            line->clear();
            cases::CheckDateMask(line);
        }
        f.w.cmdNewApp->setFocus(Qt::TabFocusReason);
        const QString before = line->text();
        BoxChanges changes(line);
        line->setFocus(Qt::TabFocusReason);
        // The focus change is over, and announced: the box shows what it showed.
        QCOMPARE(QApplication::focusWidget(), line);
        QCOMPARE(line->text(), before);
        QVERIFY2(!changes.seen.contains("text"), qPrintable(changes.seen.join(", ")));
        QTRY_VERIFY(line->text() != before);
        QCOMPARE(SpokenName(line), name);
        // Tab selects the whole box, the new form too: typing replaces it. Into a mask, typing
        // starts at its first place.
        if (line->inputMask().isEmpty()) QCOMPARE(line->selectedText(), line->text());
        else QCOMPARE(line->cursorPosition(), 0);
    }

    // Choosing an extranet by the arrows moves the focus to its address: heard before its text.
    void extranetChoiceHeardBeforeTheAddress() {
        test::AdminWindowFixture a(QStringLiteral("sqlite"));
        a.db->connection().execute(QStringLiteral("UPDATE Reinsurer SET ExtranetAddress = 'https://extranet.example.com'"));
        QVERIFY(a.start());
        a.window->show();
        a.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(a.window.get()));
        auto* tabs = a.window->sstAdmin;
        for (int t = 0; t < tabs->count(); ++t) {
            if (tabs->tabText(t).remove(u'&') == QLatin1String("Extranets")) tabs->setCurrentIndex(t);
        }
        auto* chooser = a.c<QComboBox>("cboExtranetCoName");
        auto* address = a.c<QLineEdit>("txtExtranetAddress");
        QVERIFY(chooser->isVisible() && chooser->count() > 0);
        chooser->setFocus(Qt::TabFocusReason);
        BoxChanges changes(address);
        QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), address);
        QCOMPARE(address->text(), QString("https://extranet.example.com"));
        QCOMPARE(SpokenName(address), QString("Site Address:"));
        QVERIFY2(changes.seen.indexOf("focus") == 0 && changes.seen.contains("text"), qPrintable(changes.seen.join(", ")));
    }

    // Tab from the header goes through each tab's controls in the order they are read.
    void caseWindowTabRound_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("page");
        QTest::newRow("Applicant")
            << int(cases::kApplicantTab)
            << QStringList{"txtNumberofApplicants_0", "txtFirstName", "txtMiddleName", "txtlastname", "txtSSN", "txtDOB", "optMale",
                           "optPrimary", "optSmoker", "cboBirthCountry", "cboBirthState", "cboResidenceCountry", "cboResidenceState",
                           "txtOccupation", "cboProductPlan", "txtUserDefText1", "cmdAddApplicant", "cmdMoveNext", "chkViewImage",
                           "cmdBrowse", "dtImage[0]", "lvImpairments", "txtReferTo"};
        QTest::newRow("Benefit") << int(cases::kBenefitTab)
                                 << QStringList{"txtApplicantName", "cmdMoveNext1", "txttotalreinsuranceamt", "txtwpamt", "txtadbamt",
                                                "cboCedingRating", "txtUserDefText2", "txtUserDefNum2", "txtInternalCedingComments"};
        QTest::newRow("Contacts") << int(cases::kContactsTab)
                                  << QStringList{"dtReinsurers[0]", "cboCedingCo", "cboAdmin", "cboUnder", "txtAllReinsurerComments",
                                                 "cboSpecificReinsurer", "cmdSaveSpecificComment", "txtSpecificComment", "cmdSubmit_0"};
        // The answers under each benefit row follow the grid, before the answer's editor.
        QTest::newRow("Response, answers open")
            << int(cases::kResponseTab)
            << QStringList{"cmdAddRow", "cmdExpand", "DataTable[0]", "DataTable[1]", "DataTable[2]", "cboReinsStatus", "txtApprovedAmt",
                           "txtPlacedAmt", "txtResponseDate", "txtResponseUserDefText", "cboInitialRate", "cboInitialCode",
                           "txtInitialTime", "txtInitialAmt", "txtResponseUserDefNum", "cboFinalRate", "cboFinalCode", "txtFinalTime",
                           "txtFinalAmt", "txtComments", "cmdResponseSave", "cmdPrint"};
    }
    void caseWindowTabRound() {
        QFETCH(int, tab);
        QFETCH(QStringList, page);
        Flow f(QStringLiteral("sqlite"));
        showCaseOn(f, tab);
        if (tab == cases::kResponseTab) {
            f.w.responseTab().DataTable->collapseAllRows();
            f.w.responseTab().DataTable->expandAllRows();
            QCoreApplication::processEvents();
        }
        const QList<QWidget*> stops = tabRound(f.w.txtApplicationNum);
        QCOMPARE(names(stops), kHeader.mid(1) + page);
    }

    // Every tab of the administration window: the tab row, the tab's controls, then Close below them.
    void administrationTabRounds() {
        test::AdminWindowFixture a(QStringLiteral("sqlite"));
        QVERIFY(a.start());
        a.window->show();
        a.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(a.window.get()));
        QStringList wrong;
        for (int tab = 0; tab < a.window->sstAdmin->count(); ++tab) {
            a.window->sstAdmin->setCurrentIndex(tab);
            const QString caption = a.window->sstAdmin->tabText(tab);
            const QList<QWidget*> stops = tabRound(a.window->sstAdmin->tabBar());
            const QStringList met = names(stops);
            if (met.size() < 3 || met.last() != QLatin1String("cmdClose") || met.count("cmdClose") != 1) {
                wrong << caption + QStringLiteral(": ") + met.join(", ");
            }
            for (int s = 1; s + 1 < stops.size(); ++s) {
                if (!a.window->sstAdmin->currentWidget()->isAncestorOf(stops.at(s))) wrong << caption + ": off the tab " + stopName(stops.at(s));
            }
            everyStopSeen(stops, caption, wrong);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // The case window's tabs and its dialogs: Tab never stops where nothing is seen.
    void caseWindowStopsSeen() {
        Flow f(QStringLiteral("sqlite"));
        f.openCaseWithNeighbour();
        QStringList wrong;
        f.everyTab([&](const QString& caption) { everyStopSeen(tabRound(f.w.txtApplicationNum), caption, wrong); });
        f.clickTab(cases::kApplicantTab);
        test::WhileDialogOpen(f.script, "case search", [&] { f.w.mnuSearch->trigger(); }, [&](QDialog* d) {
            d->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(d));
            everyStopSeen(tabRound(test::Control<QLineEdit>(*d, "txtCaseNum")), "case search", wrong);
        });
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Left and Right on the tab row move along it: the row keeps the focus and each tab is heard.
    void tabRowKeepsTheFocus() {
        Flow f(QStringLiteral("sqlite"));
        f.openCaseWithNeighbour();
        QTabBar* row = f.w.CaseTabs->tabBar();
        row->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), row);
        const struct {
            Qt::Key key;
            int tab;
        } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 4}, {Qt::Key_Left, 3}, {Qt::Key_Left, 2},
                     {Qt::Key_Left, 1}, {Qt::Key_Left, 0}};
        for (const auto& move : moves) {
            QTest::keyClick(row, move.key);
            QCOMPARE(f.w.CaseTabs->currentIndex(), move.tab);
            QCOMPARE(QApplication::focusWidget(), row);
            // A reader asks the focused row for its focused tab, and speaks it.
            QAccessibleInterface* bar = Accessible(row);
            QVERIFY(bar->state().focused);
            QVERIFY(bar->focusChild());
            QCOMPARE(bar->focusChild()->text(QAccessible::Name), f.w.CaseTabs->tabText(move.tab).remove(u'&'));
        }
    }

    // A tab's mnemonic pressed in the header moves the focus to the tab's first control, heard.
    void mnemonicFromTheHeader_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("first");
        QTest::newRow("Contacts") << int(Qt::Key_C) << int(cases::kContactsTab) << "dtReinsurers[0]";
        QTest::newRow("Response") << int(Qt::Key_P) << int(cases::kResponseTab) << "cmdAddRow";
    }
    void mnemonicFromTheHeader() {
        QFETCH(int, key);
        QFETCH(int, tab);
        QFETCH(QString, first);
        Flow f(QStringLiteral("sqlite"));
        f.openCaseWithNeighbour();
        f.w.txtApplicationNum->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.w.txtApplicationNum, Qt::Key(key), Qt::AltModifier);
        QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(stopName(focus), first);
        QVERIFY(Accessible(focus)->state().focused);
    }

    // Controls whose caption alone does not say what they are, and a required box, whose star is
    // not spoken: neither the name nor a label the reader is pointed to gives anything else.
    void spokenNames_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("report range's end") << "reports" << "txtEndDate" << "To";
        QTest::newRow("report range's start") << "reports" << "txtStartDate" << "Date:";
        QTest::newRow("search by number") << "search" << "cmdSeachAppNum" << "Search by Application Number";
        QTest::newRow("search by name") << "search" << "cmdSearchName" << "Search by Applicant's Last Name";
        QTest::newRow("required application number") << "case" << "txtApplicationNum" << "Application #:";
        QTest::newRow("required ceding company") << "case" << "cboCedingCo" << "Ceding Company:";
    }
    void spokenNames() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, name);
        std::unique_ptr<test::ReportWorld> world;
        std::unique_ptr<QWidget> shown;
        std::unique_ptr<Flow> flow;
        std::optional<prompt::ScriptedPrompter> script;
        std::optional<prompt::ScopedPrompter> usePrompter;
        if (window != "case") {
            script.emplace();
            usePrompter.emplace(*script);
        }
        if (window == "reports") {
            world = std::make_unique<test::ReportWorld>(QStringLiteral("sqlite"));
            auto* chooser = new reports::frmMain;
            chooser->setQuitAction([] {});
            chooser->Form_Load();
            shown.reset(chooser);
        } else if (window == "search") {
            shown = std::make_unique<cases::SearchCase>(nullptr);
        } else {
            flow = std::make_unique<Flow>(QStringLiteral("sqlite"));
        }
        QWidget& w = shown ? *shown : static_cast<QWidget&>(flow->w);
        auto* c = test::Control<QWidget>(w, control);
        QCOMPARE(SpokenName(c), name);
        QAccessibleInterface* i = Accessible(c);
        // The caption beside it; a frame round it is told as its group, which is no caption.
        for (const auto& [label, relation] : i->relations(QAccessible::Label)) {
            Q_UNUSED(relation);
            if (qobject_cast<QLabel*>(label->object())) QCOMPARE(label->text(QAccessible::Name), name);
        }
    }
};

QTEST_MAIN(TestSharedFocus)
#include "tst_shared_focus.moc"
