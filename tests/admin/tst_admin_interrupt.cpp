// The administration program's PostgreSQL session ended at each statement of a save of several
// statements, on the real window: the save is stored whole or not at all, the user is told once in
// plain words that the connection was lost and not that it was saved, the window lists what is
// stored, and the next try saves.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include "AdminWindow.h"
#include "admin/CedingCompanyTab.h"
#include "admin/PlansTab.h"
#include "admin/UsersTab.h"
#include "shared/ComboClick.h"
#include "support/InterruptedCommand.h"

using namespace vantrel;
using admin::PlansTab;
using admin::UsersTab;
using test::InterruptedCommand;
using test::Stored;

namespace {

struct Users : test::AdminWindow {
    Users() : AdminWindow(QStringLiteral("postgresql"), {admin::MakeTab<admin::CedingCompanyTab>(), admin::MakeTab<UsersTab>()}) {}
    UsersTab& tab() { return *window->findChild<UsersTab*>(); }
    bool listed(const QString& entry) { return tab().cmbCedingContact->findText(entry) >= 0; }
};

const QString kDana = QStringLiteral("O'Hara, Dana");

// A new administrator with a password: the contact, its level and its password hash.
void typeNewAdministrator(Users& u) {
    QVERIFY(u.started);
    UsersTab& t = u.tab();
    t.cmdClearUsername->click();
    t.txtLevelUsername->setText(QStringLiteral("dana"));
    t.txtCedingFirstName->setText(QStringLiteral("Dana"));
    t.txtCedingLastName->setText(QStringLiteral("O'Hara"));
    t.txtCedingEmail->setText(QStringLiteral("dana@example.test"));
    t.cmbAccessLevel->setCurrentIndex(0);
    t.optAdmin->setChecked(true);
    t.cboCedingDefault->setCurrentIndex(0);
    t.txtUserPassword->setText(QStringLiteral("S3cret pass"));
    t.txtUserPasswordConfirm->setText(QStringLiteral("S3cret pass"));
}

InterruptedCommand<Users> newUserSave() {
    InterruptedCommand<Users> c;
    c.make = [] { return std::make_unique<Users>(); };
    c.prepare = typeNewAdministrator;
    c.act = [](Users& u) { u.tab().cmdSaveAccessLevel->click(); };
    // The typed fields are gone after a save that failed, as after one that worked: typed again.
    c.again = [](Users& u) {
        typeNewAdministrator(u);
        u.tab().cmdSaveAccessLevel->click();
    };
    c.tables = {QStringLiteral("CedingContact")};
    c.shows = [](Users& u, Stored stored) {
        const bool listed = u.listed(kDana);
        if (listed == (stored == Stored::Whole)) return QString();
        return QStringLiteral("the contacts list %1 Dana").arg(listed ? "shows" : "does not show");
    };
    c.successTexts = {QStringLiteral("The Administrator: Dana O'Hara has been saved.")};
    return c;
}

// The Plans tab over the sample plans ("Sample Term 20", the default, with Mara and Priya).
struct Plans : test::AdminWindow {
    Plans() : AdminWindow(QStringLiteral("postgresql"), {admin::MakeTab<PlansTab>()}) {}
    PlansTab& tab() { return *window->findChild<PlansTab*>(); }
    bool listed(const QString& name) { return tab().cboPlanNames->findText(name) >= 0; }
};

// A new default plan offered to Tomas and June: the other plans lose the default.
void typeNewDefaultPlan(Plans& p) {
    QVERIFY(p.started);
    PlansTab& t = p.tab();
    shared::SelectComboIndex(t.cboPlanNames, t.cboPlanNames->findText(QStringLiteral("<New>")));
    t.txtPlanName->setText(QStringLiteral("Joint Term"));
    t.chkPlanDefault->setChecked(true);
    for (const char* contact : {"Tomas Demoulin", "June Placeholder"}) {
        const QList<QTreeWidgetItem*> items = t.lvDefaultContacts->findItems(QLatin1String(contact), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        items.first()->setCheckState(0, Qt::Checked);
    }
}

InterruptedCommand<Plans> newPlanSave() {
    InterruptedCommand<Plans> c;
    c.make = [] { return std::make_unique<Plans>(); };
    c.prepare = typeNewDefaultPlan;
    c.act = [](Plans& p) { p.tab().cmdPlanSave->click(); };
    c.tables = {QStringLiteral("Plans"), QStringLiteral("PlanContacts")};
    c.shows = [](Plans& p, Stored stored) {
        const bool listed = p.listed(QStringLiteral("Joint Term"));
        if (stored == Stored::Whole) return listed ? QString() : QStringLiteral("the chooser does not list the saved plan");
        // Not saved: the frame keeps what was typed, to save again.
        if (listed) return QStringLiteral("the chooser lists a plan that is not stored");
        return p.tab().txtPlanName->text() == QStringLiteral("Joint Term") && p.tab().cmdPlanSave->isEnabled()
                   ? QString()
                   : QStringLiteral("the typed plan is gone");
    };
    c.successTexts = {PlansTab::kSaved};
    return c;
}

}  // namespace

class TestAdminInterrupt : public QObject {
    Q_OBJECT

    // Every try on a database of its own, each a copy of one set up once.
    test::SetUpOnce setUpOnce_;

private slots:
    void init() {
        if (qEnvironmentVariableIsEmpty("VANTREL_TEST_PG")) QSKIP("needs PostgreSQL (VANTREL_TEST_PG)");
    }

    // The Users tab's save of a new administrator with a password, and the Plans tab's save of a
    // new default plan with its contacts, each ended at each of its statements.
    void everyStatement_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("new user") << "new user";
        QTest::newRow("new plan") << "new plan";
    }
    void everyStatement() {
        QFETCH(QString, name);
        const test::Interruptions found = name == "new user" ? test::TryEndingTheSessionAtEachStatement(newUserSave())
                                                             : test::TryEndingTheSessionAtEachStatement(newPlanSave());
        const QString failed = found.verdict(name);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
};

QTEST_MAIN(TestAdminInterrupt)
#include "tst_admin_interrupt.moc"
