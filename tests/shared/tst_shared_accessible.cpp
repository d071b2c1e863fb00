#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "admin/AdminWindowFixture.h"
#include "admin/frmReassign.h"
#include "admin/frmReassignCompanyContacts.h"
#include "admin/frmSearchContacts.h"
#include "console/cases/CaseFlow.h"
#include "console/cases/dialogs/SearchAppNum.h"
#include "console/cases/dialogs/SearchCase.h"
#include "console/cases/dialogs/frmAddRow.h"
#include "console/cases/dialogs/frmChgAppNum.h"
#include "console/startup/Main.h"
#include "platform/grid/DataGrid.h"
#include "reports/ReportWorld.h"
#include "reports/frmMain.h"
#include "shared/frmLogin.h"
#include "support/DialogLook.h"
#include "support/Spoken.h"

using namespace vantrel;
using test::flow::Flow;

namespace {

using test::SpokenName;

// A caption as a screen reader should speak it: as shown (a label shows an ampersand as a
// mnemonic only when it has a buddy), without the required-field star.
QString spoken(QString caption);
QString spoken(const QLabel* label) {
    QString caption = label->text();
    if (label->buddy()) caption.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return spoken(caption);
}
QString spoken(QString caption) {
    caption = caption.trimmed();
    if (caption.startsWith(u'*')) caption = caption.mid(1).trimmed();
    return caption;
}

bool insideCombo(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)) return true;
        if (p->inherits("QComboBoxPrivateContainer")) return true;
    }
    return false;
}

// The controls a user puts a value into, as a screen reader meets them.
bool isInput(const QWidget* w) {
    if (insideCombo(w)) return false;
    if (const auto* check = qobject_cast<const QCheckBox*>(w)) return check->text().isEmpty();
    if (qobject_cast<const grid::DataGrid*>(w)) return false;
    if (qobject_cast<const QTreeView*>(w)) {
        // A grid's own views are the grid's; a plain tree is a list.
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (qobject_cast<const grid::DataGrid*>(p)) return false;
        }
        return true;
    }
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QListView*>(w);
}

bool shownLabel(const QObject* o) {
    const auto* label = qobject_cast<const QLabel*>(o);
    return label && !label->isHidden() && !label->text().trimmed().isEmpty() && !label->inherits("vantrel::startup::PictureButton");
}

// The nearest label on a control's row to its left, in its own container.
const QLabel* leftOf(const QWidget* control) {
    const QRect box = control->geometry();
    const QLabel* left = nullptr;
    for (const QObject* o : control->parentWidget()->children()) {
        if (!shownLabel(o)) continue;
        const auto* label = static_cast<const QLabel*>(o);
        const QRect l = label->geometry();
        const int middle = l.center().y();
        // Beside the box's first line: a tall box's caption stands at its top.
        if (l.right() <= box.left() + 2 && middle >= box.top() - 2 && middle <= box.bottom() + 2 && l.top() <= box.top() + l.height() / 2 &&
            box.left() - l.right() < 240 &&
            (!left || l.right() > left->geometry().right())) {
            left = label;
        }
    }
    return left;
}

// A label that is the caption on the left of some control.
bool besideAControl(const QLabel* label) {
    for (const QObject* o : label->parentWidget()->children()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && !w->isHidden() && isInput(w) && leftOf(w) == label) return true;
    }
    return false;
}

// The label that captions a control, found as a user finds it on the screen: the nearest one on
// its row to its left, or the nearest one just above it (one standing flush with its left edge
// wins), or for a list one just below it; all in the control's own container.
const QLabel* captionOf(const QWidget* control) {
    const QRect box = control->geometry();
    const QLabel* left = leftOf(control);
    const QLabel* above = nullptr;
    const QLabel* below = nullptr;
    int aboveGap = 0;
    for (const QObject* o : control->parentWidget()->children()) {
        if (!shownLabel(o)) continue;
        const auto* label = static_cast<const QLabel*>(o);
        const QRect l = label->geometry();
        if (l.bottom() <= box.top() + 2 && l.left() >= box.left() - 12 && l.left() < box.right() && !besideAControl(label)) {
            const int gap = box.top() - l.bottom();
            if (gap < 30 && (!above || gap < aboveGap)) {
                above = label;
                aboveGap = gap;
            }
        } else if (qobject_cast<const QAbstractItemView*>(control) && l.top() >= box.bottom() - 2 && l.top() - box.bottom() < 30 &&
                   qAbs(l.left() - box.left()) <= 12) {
            below = label;
        }
    }
    if (above && (!left || qAbs(above->x() - box.left()) <= 12)) return above;
    return left ? left : (above ? above : below);
}

}  // namespace

// Every input control of the three programs' windows, as a screen reader speaks it.
class TestSharedAccessible : public QObject {
    Q_OBJECT

    QStringList wrong_;
    QStringList seen_;

    // Each input control shown in the window now: its spoken name is its caption.
    void listen(QWidget* window, const QString& state) {
        if (!window->isVisible()) window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (auto* grid : window->findChildren<grid::DataGrid*>()) {
            if (!grid->isVisibleTo(window)) continue;
            // The grid's view is what takes the focus and what a screen reader announces.
            const QString name = SpokenName(grid->bandView(0));
            qInfo("%s: grid %s spoken \"%s\"", qPrintable(state), qPrintable(grid->objectName()), qPrintable(name));
            if (name.isEmpty()) wrong_ << QStringLiteral("%1: grid %2 has no name").arg(state, grid->objectName());
        }
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window) || !isInput(w)) continue;
            const QLabel* label = captionOf(w);
            QString expected;
            if (const auto* check = qobject_cast<const QCheckBox*>(w); check && !label) expected = spoken(check->text());
            else if (label) expected = spoken(label);
            // A box with no label of its own is captioned by the title of the frame it fills.
            else if (const auto* frame = qobject_cast<const QGroupBox*>(w->parentWidget())) expected = spoken(frame->title());
            const QString name = SpokenName(w);
            seen_ << w->objectName();
            if (const auto* box = qobject_cast<const QLineEdit*>(w); box && box->echoMode() == QLineEdit::Normal) {
                if (const QString read = test::SpokenText(w); read != box->text()) {
                    wrong_ << QStringLiteral("%1: %2 shows \"%3\" and is read \"%4\"").arg(state, w->objectName(), box->text(), read);
                }
            }
            // A word joining two boxes ("from ... and ...") stands beside the second but is no name.
            if (label && QStringList{"and", "to", "or"}.contains(spoken(label))) {
                if (name.isEmpty() || name == spoken(label)) {
                    wrong_ << QStringLiteral("%1: %2 is called by the joining word \"%3\"").arg(state, w->objectName(), spoken(label));
                }
                continue;
            }
            qInfo("%s: %s %s spoken \"%s\" caption \"%s\" at %d,%d %dx%d", qPrintable(state), w->metaObject()->className(),
                  qPrintable(w->objectName()), qPrintable(name), qPrintable(expected), w->x(), w->y(), w->width(), w->height());
            if (expected.isEmpty() || name != expected) {
                wrong_ << QStringLiteral("%1: %2 %3 is spoken \"%4\", its caption is \"%5\"")
                              .arg(state, QLatin1String(w->metaObject()->className()), w->objectName(), name,
                                   expected.isEmpty() ? QStringLiteral("(none found)") : expected);
            }
        }
    }
    void openDialog(prompt::ScriptedPrompter& script, const QString& state, const std::function<void()>& open,
                    std::function<void(QDialog*)> before = {}) {
        test::WhileDialogOpen(script, state, open, [this, state](QDialog* dialog) { listen(dialog, state); }, before);
    }
    void report(const char* what) {
        const QStringList found = std::exchange(wrong_, {});
        for (const QString& line : found) qInfo("%s", qPrintable(line));
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 input control(s) of the %2 are not spoken by their caption or as they show:\n")
                                                 .arg(found.size()).arg(what) + found.join(u'\n')));
    }

private slots:
    void init() {
        wrong_.clear();
        seen_.clear();
    }

    void mainProgram() {
        {
            startup::Main menu;
            listen(&menu, "main menu");
            shared::frmLogin login;
            listen(&login, "login");
        }
        Flow f(QStringLiteral("sqlite"));
        f.openCaseWithNeighbour();
        const char* tabs[] = {"Applicant", "Benefit", "Contacts", "Response", "My Cases"};
        for (int tab = 0; tab < 5; ++tab) {
            if (tab > 0) f.clickTab(tab);
            QCOMPARE(f.w.CaseTabs->currentIndex(), tab);
            listen(&f.w, QStringLiteral("case window, %1 tab").arg(QLatin1String(tabs[tab])));
        }
        f.clickTab(cases::kResponseTab);
        openDialog(f.script, "Add Row", [&] { test::Control<QPushButton>(f.w, "cmdAddRow")->click(); });
        openDialog(f.script, "Change App #", [&] { f.w.cmdChangeAppNum->click(); });
        f.clickTab(cases::kApplicantTab);
        openDialog(f.script, "case search", [&] { f.w.mnuSearch->trigger(); });
        openDialog(f.script, "case search, names found", [&] { f.w.mnuSearch->trigger(); }, [](QDialog* d) {
            auto* search = qobject_cast<cases::SearchCase*>(d);
            search->txtlastname->setText(QStringLiteral("Okafor"));
            search->cmdSearchName->click();
        });
        f.w.txtApplicationNum->setText(QStringLiteral("FL"));
        f.script.answer(prompt::Answer::No);
        openDialog(f.script, "application number chooser", [&] { f.w.cmdGet->click(); });
        report("main program");
    }

    void administrationProgram() {
        test::AdminWindowFixture a(QStringLiteral("sqlite"));
        QVERIFY(a.start());
        a.window->show();
        for (int tab = 0; tab < a.window->sstAdmin->count(); ++tab) {
            a.window->sstAdmin->setCurrentIndex(tab);
            listen(a.window.get(), QStringLiteral("administration, %1 tab").arg(a.window->sstAdmin->tabText(tab)));
        }
        {
            admin::frmReassign dialog(a.window->CurrentUser(), a.window.get());
            listen(&dialog, "reassign cases");
        }
        {
            admin::frmReassignCompanyContacts dialog(a.window->CurrentUser(), a.window.get());
            listen(&dialog, "reassign company contacts");
        }
        {
            admin::frmSearchContacts dialog(a.window.get());
            listen(&dialog, "contact search");
        }
        report("administration program");
    }

    void reportsProgram() {
        prompt::ScriptedPrompter script;
        prompt::ScopedPrompter usePrompter{script};
        test::ReportWorld world(QStringLiteral("sqlite"));
        reports::frmMain window;
        window.setQuitAction([] {});
        window.Form_Load();
        listen(&window, "reports chooser");
        report("reports program");
    }
};

QTEST_MAIN(TestSharedAccessible)
#include "tst_shared_accessible.moc"
