/*
 * Runs the database page: the connection string shown with its password hidden, Verify to open a
 * typed string, Save to switch the program to it, and backup and restore of a file database.
 * Verify and Save both work on typedString, which puts the hidden password back. Save goes through
 * SaveDatabaseSettings, which checks the user in the new database before it stores the string,
 * reconnects and reruns the load steps in kReloadAfterSwitch. Backup and restore ask for files,
 * refuse targets that would overwrite a database in use, and copy through data functions that
 * report progress to a CopyDialog. A completed restore ends through EndAfterRestore.
 */
#include "admin/DatabaseTab.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>

#include "admin/AdminTab.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/DatabaseBackup.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/BusyCursor.h"
#include "shared/ConfigFile.h"
#include "shared/Geometry.h"
#include "shared/ProgramConnection.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/SchemaUpgrade.h"

namespace vantrel::admin {

using prompt::Answer;
using prompt::Buttons;
using prompt::Icon;
using shared::MakeControl;

namespace {

// Read again right after a switch of database, before every tab is: the cover letter and mail
// server, and the users tab's list of ceding contacts (its LoadAccessLevel alone).
const QVector<int> kReloadAfterSwitch = {
    load_step::kCoverLetterEmail,
    load_step::kReloadAccessLevel,
};

const QStringList& databaseFilters() {
    // Backups carry no extension: their names are listed too.
    static const QStringList filters = {QStringLiteral("Vantrel Databases (*.db Vantrel-*)"), QStringLiteral("All Files (*)")};
    return filters;
}

QString examplesText() { return shared::ConnectionStringExamples().join(QStringLiteral("\n")); }

void showFileError(const Error& e) {
    prompt::MsgBox(QStringLiteral("Error ") + e.description() + QString::number(e.number()), data::kProgramTitle);
}

// The folder of a file as an absolute path; the backup is offered there.
QString folderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

// The share of a backup or restore copied, shown while the window goes on answering: the copy
// runs a few pages at a time and lets the window's events through between its steps.
class CopyDialog : public db::CopyProgress {
public:
    // The dialog shows at once and is window-modal over the admin window. It neither closes nor
    // resets itself at 100, so it stays up until this object is destroyed.
    CopyDialog(QWidget* window, const QString& label) : label_(label), dialog_(new QProgressDialog(window)) {
        dialog_->setObjectName(QStringLiteral("dlgCopyProgress"));
        dialog_->setWindowTitle(data::kProgramTitle);
        dialog_->setLabelText(label);
        dialog_->setRange(0, 100);
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->setMinimumDuration(0);
        dialog_->setValue(0);
    }
    // The dialog is owned here and deleted with this object, which is why copying is forbidden:
    // two copies would delete it twice.
    ~CopyDialog() override { delete dialog_; }
    CopyDialog(const CopyDialog&) = delete;
    CopyDialog& operator=(const CopyDialog&) = delete;

    bool copied(qint64 pages, qint64 total) override {
        busy_.restore();  // the dialog shows the work from here on
        // Percent done is pages * 100 / total, so 30 of 120 pages shows 25; a total of 0 shows
        // 100.
        dialog_->setValue(total > 0 ? static_cast<int>(pages * 100 / total) : 100);
        // Events are let through so the dialog repaints and its Cancel button can be pressed.
        QCoreApplication::processEvents();
        // A false return tells the copy that Cancel was pressed.
        return !dialog_->wasCanceled();
    }
    // Keeps the label it was given and adds kStartedAgain beneath it.
    void startedAgain() override { dialog_->setLabelText(label_ + QStringLiteral("\n") + DatabaseTab::kStartedAgain); }
    void writing() override {
        label_ = DatabaseTab::kRestoring;
        // Once writing begins, the Cancel button is removed, so the restore can no longer be
        // stopped from the dialog.
        dialog_->setCancelButton(nullptr);
        dialog_->setLabelText(label_);
        QCoreApplication::processEvents();
    }

private:
    // Declared first, so the busy cursor is on before the dialog is created.
    shared::BusyCursor busy_;  // while the file is checked, before the first pages
    QString label_;
    QProgressDialog* dialog_;
};

}  // namespace

DatabaseTab::DatabaseTab(frmAdminSettings& window) : AdminTab(window, tab::kDatabase) {
    QWidget* p = page();
    fraDatabase = MakeControl<QGroupBox>(p, QStringLiteral("fraDatabase"), {240, 240, 16560, 3720});
    lblDatabase = MakeControl<QLabel>(fraDatabase, QStringLiteral("lblDatabase"), {240, 360, 2400, 300}, QStringLiteral("Connection String:"));
    txtDatabase = MakeControl<QLineEdit>(fraDatabase, QStringLiteral("txtDatabase"), {2760, 300, 12240, 375});
    shared::CaptionFor(lblDatabase, txtDatabase);
    btnVerify = MakeControl<QPushButton>(fraDatabase, QStringLiteral("btnVerify"), {15120, 300, 1200, 375}, QStringLiteral("&Verify"));
    btnVerify->setToolTip(QStringLiteral("* Verify Database Connect String."));
    lblExamples = MakeControl<QLabel>(fraDatabase, QStringLiteral("lblExamples"), {240, 960, 2400, 300}, QStringLiteral("Examples:"));
    Text1 = MakeControl<QPlainTextEdit>(fraDatabase, QStringLiteral("Text1"), {2760, 900, 12240, 2520});
    shared::CaptionFor(lblExamples, Text1);
    Text1->setPlainText(examplesText());
    Text1->setReadOnly(true);
    btnSaveDatabase = MakeControl<QPushButton>(p, QStringLiteral("btnSaveDatabase"), {15600, 4200, 1200, 450}, QStringLiteral("&Save"));
    cmdBackup = MakeControl<QPushButton>(p, QStringLiteral("cmdBackup"), {240, 4200, 2400, 450}, QStringLiteral("&Backup Database"));
    cmdRestore = MakeControl<QPushButton>(p, QStringLiteral("cmdRestore"), {2760, 4200, 2400, 450}, QStringLiteral("&Restore Database"));

    connect(txtDatabase, &QLineEdit::textChanged, this, [this] { txtDatabase_Change(); });
    connect(btnVerify, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("btnVerify_Click"), [this] { btnVerify_Click(); }); });
    connect(btnSaveDatabase, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("btnSaveDatabase_Click"), [this] { btnSaveDatabase_Click(); }); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdBackup_Click"), [this] { cmdBackup_Click(); }); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdRestore_Click"), [this] { cmdRestore_Click(); }); });
}

QVector<LoadStep> DatabaseTab::LoadSteps() {
    return {{load_step::kDatabase, [this] {
                 // A password in the string is not shown; the box puts it back when it is kept.
                 txtDatabase->setText(db::ConnectionString::hidePassword(data::CurrentConnectionString()));
                 // Verify waits for an edit and Save waits for a verify, so neither is offered for
                 // the string as loaded.
                 btnVerify->setEnabled(false);
                 btnSaveDatabase->setEnabled(false);
                 // Once off, they stay off for the run.
                 if (!data::IsFileDatabase(data::CurrentConnectionString())) {
                     cmdBackup->setEnabled(false);
                     cmdRestore->setEnabled(false);
                 }
             }}};
}

QString DatabaseTab::typedString() const {
    // Every open and save uses this rather than the box's text, so the hidden password is not
    // lost.
    return db::ConnectionString::restorePassword(txtDatabase->text(), data::CurrentConnectionString());
}

// Any edit offers Verify again; Save becomes available only after a verify succeeds.
void DatabaseTab::txtDatabase_Change() { btnVerify->setEnabled(true); }

void DatabaseTab::btnVerify_Click() {
    db::Connection trial;
    shared::BusyCursor busy;
    try {
        // The trial connection opens against every table of the schema. Only a DbError counts as
        // not verified; other errors propagate out of this handler.
        trial.open(typedString(), shared::ProgramFolder(), schema::AllTables());
    } catch (const db::DbError&) {
        // The busy cursor is restored before each message box, so no message is shown under the
        // wait cursor.
        busy.restore();
        prompt::MsgBox(kNotVerified, data::kProgramTitle);
        return;
    }
    trial.close();
    busy.restore();
    prompt::MsgBox(kVerified, data::kProgramTitle);
    // After a good verify the same string can be saved; typing again calls for a new verify.
    btnVerify->setEnabled(false);
    btnSaveDatabase->setEnabled(true);
}

void DatabaseTab::btnSaveDatabase_Click() {
    if (txtDatabase->text().trimmed().isEmpty()) {
        prompt::MsgBox(kEnterString, data::kProductName, Icon::Information);
        return;
    }
    if (!MayChangeSettings()) return;
    if (!SaveDatabaseSettings(typedString().trimmed())) return;
    // Everything is reloaded only once the switch has fully succeeded. After any refusal the page
    // keeps the typed string and Save stays on.
    window().LoadAllSettings();
    btnSaveDatabase->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, Icon::Information);
}

// The typed string replaces the one in use only when it opens a database of this system on which
// the user is an active administrator, and only once config.xml holds it; else nothing changes.
bool DatabaseTab::SaveDatabaseSettings(const QString& connectionString) {
    db::Connection trial;
    try {
        // The busy cursor lives only inside this try, so it is gone before the error message
        // appears.
        const shared::BusyCursor busy;
        // Opened as the programs open it, so a database of an earlier layout is brought up to date.
        shared::OpenProgramDatabase(trial, connectionString);
    } catch (const Error& e) {
        prompt::MsgBox(kNotVerified + QStringLiteral("\r\n\r\n") + e.description(), data::kProgramTitle);
        return false;
    }
    clsVantrelUser user;
    // The user is looked up in the new database, using the window's command line, before anything
    // is stored; a user who is not found there cannot switch to it.
    if (!user.GetUser(trial, window().commandLine(), &window())) {
        prompt::MsgBox(frmAdminSettings::kNoAccessMessage, data::kProductName, Icon::Critical);
        return false;
    }
    // Only an administrator in the new database may switch to it, whatever their level in the
    // current one.
    if (user.AccessLevel() != schema::access::kAdministrator) {
        prompt::MsgBox(frmAdminSettings::kNoPermissionMessage, data::kProductName, Icon::Critical);
        return false;
    }
    // The trial connection is closed before the string is stored.
    trial.close();
    try {
        shared::SaveConnectionString(connectionString);
    } catch (const Error& e) {
        data::ShowDataError(QStringLiteral("Error saving the database settings.  Error Number: "), e);
        return false;
    }
    // The program's own connection is closed and opened again only after the string has been
    // stored.
    data::CloseDatabase();
    if (!data::ConnectDatabase()) {
        // No working string given at the prompt: the program ends, as at start-up.
        window().EndAfterRestore();
        return false;
    }
    // The user found in the new database becomes the window's current user before the cover letter
    // and access-level steps run again.
    window().CurrentUser() = user;
    for (const int step : kReloadAfterSwitch) window().RunLoadStep(step);
    return true;
}

void DatabaseTab::cmdBackup_Click() {
    if (!MayChangeSettings()) return;
    const QString current = data::CurrentConnectionString();
    // Backups only copy a file database; a server connection gets kServerBackup.
    if (!data::IsFileDatabase(current)) {
        prompt::MsgBox(kServerBackup, data::kProgramTitle);
        return;
    }
    const QString database = data::DatabaseFilePath(current);
    const std::optional<QString> chosen = prompt::AskOpenFile(QStringLiteral("Select Database to Backup"), database, databaseFilters());
    if (!chosen) return;
    QString source = database;
    // A file other than the database in use needs a yes before it becomes the backup source.
    if (!data::SameFile(*chosen, database)) {
        if (prompt::MsgBox(kOtherDatabase, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) return;
        source = *chosen;
    }
    // The offered name comes from data::BackupFileName at the current time and sits in the
    // source's folder.
    const QString offered = QFileInfo(folderOf(source) + QStringLiteral("/") + data::BackupFileName(os::Now())).filePath();
    const std::optional<QString> target = prompt::AskSaveFile(QStringLiteral("Select Backup Location"), offered, databaseFilters());
    if (!target) return;
    // Replacing the file being copied, the one in use or a file SQLite keeps beside either, would
    // pull it away from under its readers.
    if (data::SameFile(*target, source) || data::SameFile(*target, database)) {
        prompt::MsgBox(kOverBackupSource, data::kProgramTitle);
        return;
    }
    if (data::IsDatabaseFileOrCompanion(*target, source) || data::IsDatabaseFileOrCompanion(*target, database)) {
        prompt::MsgBox(kOverDatabaseFile, data::kProgramTitle);
        return;
    }
    // An existing target is replaced only after a yes; a new one is announced before the copy
    // starts.
    if (QFileInfo::exists(*target)) {
        if (prompt::MsgBox(kOverwrite, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) return;
    } else {
        prompt::MsgBox(kWillCreate, data::kProgramTitle);
    }
    try {
        // The progress dialog lives only inside the try, so it is gone before the messages of the
        // catch clauses appear.
        CopyDialog progress(&window(), kBackingUp);
        if (!data::BackupDatabase(source, *target, &progress)) {
            prompt::MsgBox(kBackupCanceled, data::kProgramTitle);
            return;
        }
    } catch (const db::ForeignDatabase& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle, Icon::Critical);
    } catch (const Error& e) {
        showFileError(e);
    }
}

void DatabaseTab::cmdRestore_Click() {
    if (!MayChangeSettings()) return;
    const QString current = data::CurrentConnectionString();
    if (!data::IsFileDatabase(current)) {
        prompt::MsgBox(kServerRestore, data::kProgramTitle);
        return;
    }
    const QString database = data::DatabaseFilePath(current);
    const std::optional<QString> chosen = prompt::AskOpenFile(QStringLiteral("Select Database to Restore"), database, databaseFilters());
    // The database itself is no source: nothing to restore.
    if (!chosen || data::SameFile(*chosen, database)) return;
    try {
        const shared::BusyCursor busy;
        // The chosen file is checked before anything else is asked, so a foreign or unreadable
        // file stops the restore at once.
        data::CheckDatabaseFile(*chosen);
    } catch (const db::ForeignDatabase& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle, Icon::Critical);
        return;
    } catch (const Error& e) {
        showFileError(e);
        return;
    }
    prompt::MsgBox(*chosen + kWillRestore, data::kProgramTitle);
    // Whatever name is typed here, the target is the database in use.
    if (!prompt::AskSaveFile(QStringLiteral("Verify Restore Location"), database, databaseFilters())) return;
    // Answering no to the final question reports the restore as canceled.
    if (prompt::MsgBox(kOverwriteDatabase, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) {
        prompt::MsgBox(kRestoreCanceled, data::kProgramTitle);
        return;
    }
    try {
        CopyDialog progress(&window(), kPreparingRestore);
        // A false return from RestoreDatabase is reported as a canceled restore.
        if (!data::RestoreDatabase(*chosen, &progress)) {
            prompt::MsgBox(kRestoreCanceled, data::kProgramTitle);
            return;
        }
    } catch (const db::ForeignDatabase& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle, Icon::Critical);
        return;
    } catch (const Error& e) {
        showFileError(e);
        return;
    }
    prompt::MsgBox(kRestoreComplete, data::kProgramTitle);
    // After a restore the window ends through EndAfterRestore, the same exit used when no database
    // can be connected after a switch.
    window().EndAfterRestore();
}

}  // namespace vantrel::admin
