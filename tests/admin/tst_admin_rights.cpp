/*
 * Checks that the administration window refuses every writing command once the signed-in
 * administrator loses their rights from another connection after start-up. `Rights` wraps the test
 * window with helpers that find controls, click buttons, pick combo entries, plant service
 * programs and take a snapshot of rows and files. Each `Command` has two steps. `prepare` runs
 * while the user is still an administrator. `run` calls `demote` at the moment the rights go, and
 * that moment marks both the prompt count and the snapshot. A second test calls the data layer
 * directly and expects `WriteRefused` inside the transaction, then success once the rights are
 * back.
 */
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "AdminWindow.h"
#include "admin/AdminTab.h"
#include "admin/CedingCompanyTab.h"
#include "admin/UsersTab.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/ServiceConfig.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmReassign.h"
#include "admin/frmReassignCompanyContacts.h"
#include "platform/grid/DataGrid.h"
#include "shared/ComboClick.h"
#include "support/AdminDatabase.h"
#include "support/Controls.h"

using namespace vantrel;
using admin::clsVantrelUser;
using prompt::Answer;

namespace {

// The tables the administration program writes, and those whose rows it moves.
const QStringList kTables = {"ConfigInfo",  "Reinsurer", "ReinsurerContact", "ReceiveMethod", "CedingCompany", "CedingContact",
                             "Plans",       "PlanContacts", "Labels",        "CedingCase",    "Applicant"};

// The OS logon name is the `Username` that `CedingContact` rows are matched against, both to find
// the signed-in user's row and to take its rights away.
QString logon() { return os::LogonUserName(); }

// The settings window with every tab, its administrator about to lose their rights from another
// connection; a folder of its own for backups and service programs.
struct Rights : test::AdminWindow {
    explicit Rights(const QString& engine) : AdminWindow(engine) {}

    // Looks a control of type T up by object name in the window, so each command can reach any
    // tab's control without holding pointers to it.
    template <typename T>
    T* c(const char* name) const {
        return test::Control<T>(*window, QLatin1String(name));
    }
    void click(const char* button) const {
        auto* b = c<QPushButton>(button);
        // The handler checks, whatever the button's state.
        b->setEnabled(true);
        b->click();
    }
    // A missing entry aborts the run with `qFatal` rather than selecting index -1, so a fixture
    // that lacks the named row fails loudly instead of testing the wrong selection.
    void choose(const char* combo, const QString& text) const {
        auto* list = c<QComboBox>(combo);
        const int index = list->findText(text);
        if (index < 0) qFatal("%s offers no %s", combo, qPrintable(text));
        shared::SelectComboIndex(list, index);
    }
    // The SQLite file under the database folder; backup reads it and restore writes over it.
    QString liveFile() const { return QDir(db.folder()).filePath(QStringLiteral("Database/Vantrel.db")); }
    // A service program in a folder of its own, with the document the tab reads beside it.
    QString program(const char* folder, const char* name) const {
        const QString dir = QDir(files.path()).filePath(QLatin1String(folder));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QLatin1String(name));
        test::WriteBytes(path, "#!/bin/true\n");
        test::WriteBytes(admin::data::ProgramFolderOf(path) + QStringLiteral("config.xml"),
                         admin::data::ServiceConfigText(QStringLiteral("Provider=SQLite; Data Source=s.db;"), QStringLiteral("SQLITE")).toUtf8());
        return path;
    }
    // Inserts an active contact at access level 3 under `company` (1 unless given), with the first
    // name lowercased as its username, e.g. "Vic" gives "vic", and returns the new
    // `CedingContactID`.
    qint64 addContact(const QString& type, const QString& first, const QString& last, qint64 company = 1) {
        return db.connection().insertReturningKey(
            "INSERT INTO CedingContact (DefaultCedingCompanyID, UserType, FirstName, LastName, Email, Username, AccessLevel, Active) "
            "VALUES (?, ?, ?, ?, 'c@example.test', ?, 3, 1)",
            {company, type, first, last, first.toLower()}, "CedingContactID");
    }
    // The fixture underwriter shown as "Writerton, Una"; `toLongLong` yields 0 if no such row
    // exists.
    qint64 unaId() { return db.rows.scalar("SELECT CedingContactID FROM CedingContact WHERE Username = 'sample.underwriter'").toLongLong(); }
    // Rows inserted straight into the database reach the users tab's combo only after this reload.
    void reloadUsers() { window->findChild<admin::UsersTab*>()->LoadAccessLevel(); }

    // Everything a write could change: the rows of every table, the program's config.xml and the
    // files of the test's folders.
    QStringList state() {
        QStringList lines;
        for (const QString& table : kTables) {
            // Rows are ordered by their first column so that two snapshots of unchanged tables
            // compare equal line by line.
            for (db::Recordset rs = db.connection().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table)); !rs.eof(); rs.moveNext()) {
                QStringList cells;
                // Null cells are written as "null" so a null and a text value stay distinct in the
                // comparison.
                for (int f = 0; f < rs.fieldCount(); ++f) cells << (rs.value(f).isNull() ? QStringLiteral("null") : rs.value(f).toString());
                // Each row becomes one line such as "Labels:v1|v2", prefixed by its table so equal
                // rows of different tables never match.
                lines << table + u':' + cells.join(u'|');
            }
        }
        // The program's settings document is compared by its full text.
        lines << QString::fromUtf8(test::ReadBytes(QDir(db.folder()).filePath(QStringLiteral("config.xml"))));
        // Only file paths are recorded, not contents, so a file that a backup or browse creates
        // shows up as a new line.
        for (const QString& folder : {files.path(), db.folder()}) {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The live database's own files change with any reading connection.
                if (!path.contains(QStringLiteral("/Database/"))) lines << path;
            }
        }
        return lines;
    }

    // Removed with its contents when `Rights` is destroyed; the copies, backups and service
    // programs are written here.
    QTemporaryDir files;
    // The reassignment dialogs are held here so that they outlive `prepare` and `run` can press
    // their Save button. Declared last, they are destroyed first, before the base class's window,
    // which is their parent.
    std::unique_ptr<admin::frmReassign> reassign;
    std::unique_ptr<admin::frmReassignCompanyContacts> reassignCompany;
};

// One command that writes: what a user does before it (still an administrator), then the command
// with the answers its prompts would need to reach its writes. `demote` takes the rights away from
// another connection and marks the moment from which nothing may change.
struct Command {
    // Used in the data row's label.
    const char* name;
    // The one message text expected after the rights are taken.
    QString refusal;
    // Set for backup and restore, which copy the SQLite file; their rows exist only for the
    // "sqlite" engine.
    bool fileDatabaseOnly;
    // Runs before the rights are taken; any prompt it raises must have been scripted.
    std::function<void(Rights&)> prepare;
    // Must call `demote` before the action that should be refused; the test fails if it is never
    // called.
    std::function<void(Rights&, const std::function<void()>& demote)> run;
};

// A command that needs nothing but its answers and its button.
std::function<void(Rights&, const std::function<void()>&)> press(const char* button, int oks = 1) {
    return [button, oks](Rights& r, const std::function<void()>& demote) {
        demote();
        r.ok(oks);
        r.click(button);
    };
}

// Shared by the save and delete commands, so both act on reinsurer contact 1 with the same edited
// fields.
void editReinsurerContact(Rights& r) {
    r.click("cmdReinsClear");
    r.c<QLineEdit>("txtReinsContactID")->setText(QStringLiteral("1"));
    r.choose("cboReinsuranceCompany", QStringLiteral("Northgate Re"));
    r.choose("cboReceiveMethod", QStringLiteral("Paper"));
    r.c<QLineEdit>("txtReinsFirstName")->setText(QStringLiteral("Mallory"));
    r.c<QLineEdit>("txtReinsLastName")->setText(QStringLiteral("Intruder"));
}

const QVector<Command>& commands() {
    // Built once on first call, so the index stored in each data row names the same command when
    // the test function reads it back.
    static const QVector<Command> all = {
        {"database save", admin::kSettingsNotSaved, false,
         [](Rights& r) { r.c<QLineEdit>("txtDatabase")->setText(r.db.connectionString()); }, press("btnSaveDatabase")},
        {"backup", admin::kSettingsNotSaved, true, [](Rights&) {},
         [](Rights& r, const std::function<void()>& demote) {
             demote();
             // The first file choice is the live database to copy from, the second the destination
             // in the test's own folder.
             r.script.chooseFile(r.liveFile()).chooseFile(QDir(r.files.path()).filePath(QStringLiteral("Vantrel-copy")));
             r.ok();
             r.click("cmdBackup");
         }},
        {"restore", admin::kSettingsNotSaved, true,
         [](Rights& r) {
             // A copy made while the user was an administrator: restoring it would make them one again.
             db::copySqliteFile(r.liveFile(), QDir(r.files.path()).filePath(QStringLiteral("Vantrel-before")));
         },
         [](Rights& r, const std::function<void()>& demote) {
             demote();
             // Prompts are answered in order: the backup to restore, an OK, then the live file as
             // target with Yes to the question after it.
             r.script.chooseFile(QDir(r.files.path()).filePath(QStringLiteral("Vantrel-before")));
             r.ok();
             r.script.chooseFile(r.liveFile()).answer(Answer::Yes);
             r.ok();
             r.click("cmdRestore");
         }},
        {"sender browse", admin::kSettingsNotSaved, false, [](Rights&) {},
         [](Rights& r, const std::function<void()>& demote) {
             // The program and its config.xml are written before `demote`, because `state()` lists
             // the test folder's files and they would otherwise count as a change.
             const QString path = r.program("sender", "Corvath");
             demote();
             r.script.chooseFile(path);
             r.ok();
             r.click("cmdBrowse");
         }},
        {"sender save", admin::kSettingsNotSaved, false,
         [](Rights& r) { r.c<QLineEdit>("txtPrinterPath")->setText(QStringLiteral("//elsewhere/printers")); }, press("btnSaveSender")},
        {"pause or resume", admin::kSettingsNotSaved, false, [](Rights&) {}, press("cmdSendCases")},
        {"reinsurer save", admin::kNoRightToWrite, false,
         [](Rights& r) {
             r.choose("cboReinsCompany", QStringLiteral("Northgate Re"));
             r.c<QLineEdit>("txtReinsCoName")->setText(QStringLiteral("Taken Over Re"));
         },
         press("cmdReinsCoSave")},
        {"reinsurer delete", admin::kNoRightToWrite, false, [](Rights& r) { r.choose("cboReinsCompany", QStringLiteral("Northgate Re")); },
         press("cmdReinsCoDelete")},
        {"extranet save", admin::kNoRightToWrite, false,
         [](Rights& r) {
             r.choose("cboExtranetCoName", QStringLiteral("Northgate Re"));
             r.c<QLineEdit>("txtExtranetAddress")->setText(QStringLiteral("https://elsewhere.example.test"));
         },
         press("btnSaveExtranet")},
        {"reinsurer contact save", admin::kNoRightToWrite, false, editReinsurerContact, press("cmdReinsSave")},
        {"reinsurer contact delete", admin::kNoRightToWrite, false, editReinsurerContact, press("cmdReinsDelete")},
        {"ceding company save", admin::kSettingsRefused, false,
         [](Rights& r) {
             r.choose("cboCedingCompany", QStringLiteral("Sample Mutual Life Insurance Company"));
             r.c<QLineEdit>("txtCity")->setText(QStringLiteral("Elsewhere"));
         },
         press("cmdSave")},
        {"ceding company delete", admin::kSettingsRefused, false,
         [](Rights& r) {
             // The company is inserted outside the window, so the combo must be repopulated before
             // it can offer "Spare Life".
             r.db.connection().execute("INSERT INTO CedingCompany (Name, ID, Active) VALUES ('Spare Life', 'X1', 1)");
             r.window->findChild<admin::CedingCompanyTab*>()->PopulateCedingCompanyCombo();
             r.choose("cboCedingCompany", QStringLiteral("Spare Life"));
         },
         press("cmdDelete")},
        {"user save", clsVantrelUser::kSaveRefused, false,
         [](Rights& r) {
             r.choose("cmbCedingContact", QStringLiteral("Writerton, Una"));
             r.c<QLineEdit>("txtCedingFirstName")->setText(QStringLiteral("Ulla"));
         },
         press("cmdSaveAccessLevel")},
        // The demoted user's own row, saved as it was loaded: level 1 and active.
        {"user save of the own row", clsVantrelUser::kSaveRefused, false,
         [](Rights& r) {
             r.db.connection().execute("UPDATE CedingContact SET Email = 'me@example.test' WHERE Username = ?", {logon()});
             // The users combo lists contacts as "LastName, FirstName", here with the logon name
             // as the first name.
             r.choose("cmbCedingContact", QStringLiteral("Administrator, ") + logon());
             r.c<QLineEdit>("txtCedingPhone")->setText(QStringLiteral("555-0100"));
         },
         press("cmdSaveAccessLevel")},
        {"user delete", clsVantrelUser::kRemoveRefused, false,
         [](Rights& r) {
             // A second underwriter exists before the delete of Una is attempted.
             r.addContact(QStringLiteral("Underwriter"), QStringLiteral("Vic"), QStringLiteral("Tenley"));
             r.reloadUsers();
             r.choose("cmbCedingContact", QStringLiteral("Writerton, Una"));
         },
         press("cmdDeleteUser")},
        {"plan save", admin::kSettingsRefused, false,
         [](Rights& r) {
             r.choose("cboPlanNames", QStringLiteral("Sample Universal Life"));
             r.c<QLineEdit>("txtPlanName")->setText(QStringLiteral("Not mine to name"));
         },
         press("cmdPlanSave")},
        {"plan delete", admin::kSettingsRefused, false,
         [](Rights& r) { r.choose("cboPlanNames", QStringLiteral("Sample Universal Life")); }, press("cmdPlanDelete")},
        {"caption save", admin::kSettingsNotSaved, false,
         [](Rights& r) {
             // Picks the second tab name and the first label under it, so that a caption edit has
             // a target.
             shared::SelectComboIndex(r.c<QComboBox>("cboTabName"), 1);
             shared::SelectComboIndex(r.c<QComboBox>("cboLabelValue"), 0);
             r.c<QLineEdit>("txtLabelNewValue")->setText(QStringLiteral("Refused"));
         },
         press("cmdSaveLabel")},
        {"proxy save", admin::kSettingsNotSaved, false,
         [](Rights& r) { r.c<QLineEdit>("txtProxy_0")->setText(QStringLiteral("http://10.0.0.9:8080")); }, press("cmdSaveProxy")},
        {"cover letter save", admin::kSettingsNotSaved, false,
         [](Rights& r) { r.c<QLineEdit>("txtEmail")->setText(QStringLiteral("smtp.elsewhere.example.test")); },
         press("btnSaveCoverLetter")},
        {"response save", admin::kSettingsNotSaved, false,
         [](Rights& r) { r.c<QLineEdit>("txtPollInterval")->setText(QStringLiteral("45")); }, press("btnSaveResponse")},
        {"response browse", admin::kSettingsNotSaved, false, [](Rights&) {},
         [](Rights& r, const std::function<void()>& demote) {
             // Written before `demote` for the same reason as the sender program.
             const QString path = r.program("poll", "Pellamy");
             demote();
             r.script.chooseFile(path);
             r.ok();
             r.click("cmdResponseBrowse");
         }},
        // The reassignment dialogs, opened while the user was an administrator.
        {"case reassignment save", clsVantrelUser::kRemoveRefused, false,
         [](Rights& r) {
             r.addContact(QStringLiteral("Underwriter"), QStringLiteral("Vic"), QStringLiteral("Tenley"));
             const qint64 una = r.unaId();
             // Una becomes the underwriter of an open case, so the dialog has a case to move.
             const qint64 open = r.db.rows.addCase(QStringLiteral("APP-1"), QStringLiteral("CASE_OPEN"));
             r.db.connection().execute("UPDATE CedingCase SET CedingUWContactID = ? WHERE CaseID = ?", {una, open});
             // The dialog receives the user object from start-up, while the rights were still in
             // place, so any refusal has to come from the check made when Save is pressed.
             r.reassign = std::make_unique<admin::frmReassign>(r.window->CurrentUser(), r.window.get());
             r.reassign->txtType->setText(QStringLiteral("Underwriter"));
             r.reassign->txtContactID->setText(QString::number(una));
             r.reassign->txtContact->setText(QStringLiteral("Una Writerton"));
             r.reassign->dtbReAssign->setRowSelected(0, true);
             r.reassign->lstContacts_DblClick(0);
         },
         [](Rights& r, const std::function<void()>& demote) {
             demote();
             r.ok();
             r.reassign->cmdSave->click();
         }},
        {"company reassignment save", admin::kSettingsRefused, false,
         [](Rights& r) {
             // A fresh company with one contact of its own, whose contacts the dialog is set to
             // reassign.
             const qint64 going = r.db.connection().insertReturningKey(
                 "INSERT INTO CedingCompany (Name, ID, Active) VALUES ('Going Life', 'X2', 1)", {}, "CedingCompanyID");
             r.addContact(QStringLiteral("Underwriter"), QStringLiteral("Ann"), QStringLiteral("Mover"), going);
             r.reassignCompany = std::make_unique<admin::frmReassignCompanyContacts>(r.window->CurrentUser(), r.window.get());
             r.reassignCompany->txtCompanyID->setText(QString::number(going));
             r.reassignCompany->txtCompanyName->setText(QStringLiteral("Going Life"));
             r.reassignCompany->dtbReAssign->setRowSelected(0, true);
             r.reassignCompany->lstCompanies_DblClick(0);
         },
         [](Rights& r, const std::function<void()>& demote) {
             demote();
             r.ok();
             r.reassignCompany->cmdSave->click();
         }},
    };
    return all;
}

// The signed-in administrator's rights taken away, as another program would.
void takeRights(Rights& r, const QString& how) {
    // "level 2" lowers the access level and any other value deactivates the row; both are matched
    // by the logon name.
    const char* sql = how == QLatin1String("level 2") ? "UPDATE CedingContact SET AccessLevel = 2 WHERE Username = ?"
                                                      : "UPDATE CedingContact SET Active = 0 WHERE Username = ?";
    r.db.connection().execute(QString::fromLatin1(sql), {logon()});
}

}  // namespace

class TestAdminRights : public QObject {
    Q_OBJECT

private slots:
    // Demoted or deactivated from elsewhere after start-up, the administrator writes nothing
    // through any command: each shows its refusal alone, and the rows and files stay as they were.
    void demotedAdministratorWritesNothing_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("how");
        // One row per engine, command and way of losing the rights, labelled e.g. "sqlite: backup,
        // inactive". The file-only commands are skipped on engines other than "sqlite".
        for (const QString& engine : test::Engines()) {
            for (int i = 0; i < commands().size(); ++i) {
                if (commands().at(i).fileDatabaseOnly && engine != QLatin1String("sqlite")) continue;
                for (const char* how : {"level 2", "inactive"}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2, %3").arg(engine, QLatin1String(commands().at(i).name), how)))
                        << engine << i << QString::fromLatin1(how);
                }
            }
        }
    }
    void demotedAdministratorWritesNothing() {
        QFETCH(QString, engine);
        QFETCH(int, command);
        QFETCH(QString, how);
        const Command& cmd = commands().at(command);
        Rights r(engine);
        QVERIFY(r.started);
        cmd.prepare(r);
        // Preparation runs with full rights, so any prompt that was not scripted means the setup
        // went wrong before the command was tested.
        QVERIFY2(r.script.unexpected().isEmpty(), qPrintable(r.script.unexpected().join(u'\n')));
        qsizetype mark = -1;
        QStringList before;
        // Rights are taken, the prompt count is marked and the snapshot is taken all at the same
        // moment, so that only what happens afterwards is judged.
        cmd.run(r, [&] {
            takeRights(r, how);
            mark = r.script.seen().size();
            before = r.state();
        });
        QVERIFY(mark >= 0);
        // File dialogs may come first (Browse asks for the program, then checks); no other box.
        QVector<prompt::Prompt> boxes;
        // Only message boxes after the mark count; file dialogs that the command opens before its
        // check are allowed.
        for (const prompt::Prompt& p : r.script.seen().mid(mark)) {
            if (p.kind == prompt::Kind::Message) boxes << p;
        }
        QStringList texts;
        for (const prompt::Prompt& p : boxes) texts << p.text;
        // Exactly one box with the command's refusal text. If this fails, `QCOMPARE` returns, so
        // `boxes` is never empty when `first()` is reached below.
        QCOMPARE(texts, QStringList{cmd.refusal});
        QCOMPARE(boxes.first().icon, prompt::Icon::Critical);
        QCOMPARE(boxes.first().title, admin::data::kProductName);
        // Nothing written to any table, to config.xml or to the folders' file lists.
        QCOMPARE(r.state(), before);
    }

    // A write that no handler asked about is still refused, inside its own transaction: the check
    // opens every writing transaction of the program.
    void writesAreCheckedInsideTheirTransaction_data() { test::AddEngineRows(); }
    void writesAreCheckedInsideTheirTransaction() {
        QFETCH(QString, engine);
        Rights r(engine);
        QVERIFY(r.started);
        // Taken before the snapshot; here no window handler is involved, only the data-layer
        // calls.
        takeRights(r, QStringLiteral("level 2"));
        const QStringList before = r.state();
        QVERIFY_THROWS_EXCEPTION(admin::data::WriteRefused, admin::data::InsertConfigKey(QStringLiteral("Unchecked")));
        // The refusal must also come from a write wrapped in an explicit transaction, not only
        // from a single insert.
        QVERIFY_THROWS_EXCEPTION(admin::data::WriteRefused, admin::data::InTransaction([] {
                                     admin::data::ExecuteSQL(QStringLiteral("UPDATE Labels SET FieldValue = 'x'"));
                                 }));
        // After the exception the transaction must be closed rather than left open on the
        // program's connection.
        QVERIFY(!admin::data::dbConn().inTransaction());
        QCOMPARE(r.state(), before);
        // Given back, the same write goes through.
        r.db.connection().execute("UPDATE CedingContact SET AccessLevel = 1 WHERE Username = ?", {logon()});
        admin::data::InsertConfigKey(QStringLiteral("Unchecked"));
        // The key now exists exactly once, showing that the earlier refused insert left no row
        // behind.
        QCOMPARE(r.db.rows.count("ConfigInfo", "ConfigKey = 'Unchecked'"), 1);
    }
};

// Generates `main` for the test class; the moc include after it is needed because the `Q_OBJECT`
// class is declared in this .cpp file.
QTEST_MAIN(TestAdminRights)
#include "tst_admin_rights.moc"
