/*
 * Declares the Database tab of the settings window: its controls, the click and change handlers
 * wired to them, and the fixed texts its prompts use. The handlers and controls are public so the
 * window can reach them. LoadSteps hands the window the work this tab runs when settings are
 * loaded. SaveDatabaseSettings and typedString stay private helpers of the handlers.
 */
#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vantrel::admin {

// The Database tab: the program's connection string, tried before it is kept, and the backup and
// restore of a SQLite database while other programs have it open.
class DatabaseTab : public AdminTab {
    Q_OBJECT
public:
    // Each message is an inline static member, so one shared copy exists for the program and can
    // be compared against or reused without repeating the text.
    inline static const QString kVerified = QStringLiteral("Database Connection Verified.");
    inline static const QString kNotVerified = QStringLiteral("Unable to verify database connection.");
    inline static const QString kEnterString = QStringLiteral("Please enter a database connection string.");
    inline static const QString kSaved = QStringLiteral("The database settings have been saved.");
    inline static const QString kServerBackup = QStringLiteral("Server databases must be backed up by their administrator.");
    // The two sentences are separated by two spaces, and that spacing is part of the shown text.
    inline static const QString kServerRestore =
        QStringLiteral("Only SQLite databases may be restored using this process.  Server databases are restored by their administrator.");
    inline static const QString kOtherDatabase =
        QStringLiteral("The database selected is not the database currently being used, do you wish to proceed?");
    inline static const QString kWillCreate = QStringLiteral("Database file does not exist, the file will now be created.");
    inline static const QString kOverwrite = QStringLiteral("Do you wish to overwrite the file?");
    inline static const QString kOverBackupSource = QStringLiteral("A backup cannot be written over the database it copies.");
    // The backup target is checked against both the database file and the files kept beside it, so
    // two different texts name the two refusals.
    inline static const QString kOverDatabaseFile =
        QStringLiteral("A backup cannot be written over a file that the database keeps beside it (its log, shared memory or journal).");
    inline static const QString kBackingUp = QStringLiteral("Backing up the database...");
    inline static const QString kBackupCanceled = QStringLiteral("Backup Canceled.");
    inline static const QString kPreparingRestore = QStringLiteral("Preparing the restore...");
    // This text replaces kPreparingRestore once writing starts, and it states that cancelling is
    // no longer offered.
    inline static const QString kRestoring =
        QStringLiteral("Restoring the database... The restore cannot be cancelled now that it has begun to write.");
    inline static const QString kStartedAgain =
        QStringLiteral("Another program wrote to the database meanwhile: the copy starts again.");
    // Begins with a space because it is a sentence tail, joined after text that comes before it.
    inline static const QString kWillRestore = QStringLiteral(" will now be restored.");
    inline static const QString kOverwriteDatabase = QStringLiteral("Are you sure you wish to overwrite this file?");
    inline static const QString kRestoreCanceled = QStringLiteral("Restore Canceled.");
    inline static const QString kRestoreComplete = QStringLiteral("Restore Complete. Administrative Settings must be Re-Opened");

    // The tab keeps a reference to the settings window, so the window must outlive the tab.
    explicit DatabaseTab(frmAdminSettings& window);
    // Overrides the base tab's list of steps that the window runs when it loads the settings.
    QVector<LoadStep> LoadSteps() override;

    // Each handler takes the name of the control it serves.
    void txtDatabase_Change();
    void btnVerify_Click();
    void btnSaveDatabase_Click();
    void cmdBackup_Click();
    void cmdRestore_Click();

    QGroupBox* fraDatabase;
    QLabel* lblDatabase;
    QLineEdit* txtDatabase;
    QPushButton* btnVerify;
    QLabel* lblExamples;
    QPlainTextEdit* Text1;
    QPushButton* btnSaveDatabase;
    QPushButton* cmdBackup;
    QPushButton* cmdRestore;

private:
    // The string of the box with a hidden password put back from the string in use.
    QString typedString() const;
    // Takes the string to keep as an argument instead of reading the box, so a caller can pass the
    // string with its hidden password restored.
    bool SaveDatabaseSettings(const QString& connectionString);
};

}  // namespace vantrel::admin
