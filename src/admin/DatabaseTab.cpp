#include "admin/DatabaseTab.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "admin/TabSupport.h"
#include "admin/clsVantrelUser.h"
#include "admin/data/DatabaseBackup.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/prompt/Prompts.h"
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

QString folderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

}  // namespace

DatabaseTab::DatabaseTab(frmAdminSettings& window) : AdminTab(window, tab::kDatabase) {
    QWidget* p = page();
    fraDatabase = MakeControl<QGroupBox>(p, QStringLiteral("fraDatabase"), {240, 240, 16560, 3720});
    lblDatabase = MakeControl<QLabel>(fraDatabase, QStringLiteral("lblDatabase"), {240, 360, 2400, 300}, QStringLiteral("Connection String:"));
    txtDatabase = MakeControl<QLineEdit>(fraDatabase, QStringLiteral("txtDatabase"), {2760, 300, 12240, 375});
    btnVerify = MakeControl<QPushButton>(fraDatabase, QStringLiteral("btnVerify"), {15120, 300, 1200, 375}, QStringLiteral("&Verify"));
    btnVerify->setToolTip(QStringLiteral("* Verify Database Connect String."));
    lblExamples = MakeControl<QLabel>(fraDatabase, QStringLiteral("lblExamples"), {240, 960, 2400, 300}, QStringLiteral("Examples:"));
    Text1 = MakeControl<QPlainTextEdit>(fraDatabase, QStringLiteral("Text1"), {2760, 900, 12240, 2520});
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
    return db::ConnectionString::restorePassword(txtDatabase->text(), data::CurrentConnectionString());
}

void DatabaseTab::txtDatabase_Change() { btnVerify->setEnabled(true); }

void DatabaseTab::btnVerify_Click() {
    db::Connection trial;
    try {
        trial.open(typedString(), shared::ProgramFolder(), schema::AllTables());
    } catch (const db::DbError&) {
        prompt::MsgBox(kNotVerified, data::kProgramTitle);
        return;
    }
    trial.close();
    prompt::MsgBox(kVerified, data::kProgramTitle);
    btnVerify->setEnabled(false);
    btnSaveDatabase->setEnabled(true);
}

void DatabaseTab::btnSaveDatabase_Click() {
    if (txtDatabase->text().trimmed().isEmpty()) {
        prompt::MsgBox(kEnterString, data::kProductName, Icon::Information);
        return;
    }
    if (!MayChangeSettings(window())) return;
    if (!SaveDatabaseSettings(typedString().trimmed())) return;
    window().LoadAllSettings();
    btnSaveDatabase->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, Icon::Information);
}

// The typed string replaces the one in use only when it opens a database of this system on which
// the user is an active administrator, and only once config.xml holds it; else nothing changes.
bool DatabaseTab::SaveDatabaseSettings(const QString& connectionString) {
    db::Connection trial;
    try {
        // Opened as the programs open it, so a database of an earlier layout is brought up to date.
        shared::OpenProgramDatabase(trial, connectionString);
    } catch (const Error& e) {
        prompt::MsgBox(kNotVerified + QStringLiteral("\r\n\r\n") + e.description(), data::kProgramTitle);
        return false;
    }
    clsVantrelUser user;
    if (!user.GetUser(trial, window().commandLine(), &window())) {
        prompt::MsgBox(frmAdminSettings::kNoAccessMessage, data::kProductName, Icon::Critical);
        return false;
    }
    if (user.AccessLevel() != schema::access::kAdministrator) {
        prompt::MsgBox(frmAdminSettings::kNoPermissionMessage, data::kProductName, Icon::Critical);
        return false;
    }
    trial.close();
    try {
        shared::SaveConnectionString(connectionString);
    } catch (const Error& e) {
        data::ShowDataError(QStringLiteral("Error saving the database settings.  Error Number: "), e);
        return false;
    }
    data::CloseDatabase();
    if (!data::ConnectDatabase()) {
        // No working string given at the prompt: the program ends, as at start-up.
        window().EndAfterRestore();
        return false;
    }
    window().CurrentUser() = user;
    for (const int step : kReloadAfterSwitch) window().RunLoadStep(step);
    return true;
}

void DatabaseTab::cmdBackup_Click() {
    if (!MayChangeSettings(window())) return;
    const QString current = data::CurrentConnectionString();
    if (!data::IsFileDatabase(current)) {
        prompt::MsgBox(kServerBackup, data::kProgramTitle);
        return;
    }
    const QString database = data::DatabaseFilePath(current);
    const std::optional<QString> chosen = prompt::AskOpenFile(QStringLiteral("Select Database to Backup"), database, databaseFilters());
    if (!chosen) return;
    QString source = database;
    if (!data::SameFile(*chosen, database)) {
        if (prompt::MsgBox(kOtherDatabase, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) return;
        source = *chosen;
    }
    const QString offered = QFileInfo(folderOf(source) + QStringLiteral("/") + data::BackupFileName(os::Now())).filePath();
    const std::optional<QString> target = prompt::AskSaveFile(QStringLiteral("Select Backup Location"), offered, databaseFilters());
    if (!target) return;
    // Replacing the file being copied, or the one in use, would pull it away from under its readers.
    if (data::SameFile(*target, source) || data::SameFile(*target, database)) {
        prompt::MsgBox(kOverBackupSource, data::kProgramTitle);
        return;
    }
    if (QFileInfo::exists(*target)) {
        if (prompt::MsgBox(kOverwrite, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) return;
    } else {
        prompt::MsgBox(kWillCreate, data::kProgramTitle);
    }
    try {
        data::BackupDatabase(source, *target);
    } catch (const db::ForeignDatabase& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle, Icon::Critical);
    } catch (const Error& e) {
        showFileError(e);
    }
}

void DatabaseTab::cmdRestore_Click() {
    if (!MayChangeSettings(window())) return;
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
    if (prompt::MsgBox(kOverwriteDatabase, data::kProgramTitle, Icon::None, Buttons::YesNo) != Answer::Yes) {
        prompt::MsgBox(kRestoreCanceled, data::kProgramTitle);
        return;
    }
    try {
        data::RestoreDatabase(*chosen);
    } catch (const db::ForeignDatabase& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle, Icon::Critical);
        return;
    } catch (const Error& e) {
        showFileError(e);
        return;
    }
    prompt::MsgBox(kRestoreComplete, data::kProgramTitle);
    window().EndAfterRestore();
}

}  // namespace vantrel::admin
