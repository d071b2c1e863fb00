#pragma once

#include <QString>

#include "admin/AdminTab.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::admin {

// The Sender Service tab: where the sender service lies, the database it reaches (its config.xml,
// written beside both services), when and how often it sends; and the switch that pauses sending.
class SenderServiceTab : public AdminTab {
    Q_OBJECT
public:
    inline static const QString kSaved = QStringLiteral(
        "The sender service settings have been saved.  Please restart the sender service to apply the settings.");
    inline static const QString kPause = QStringLiteral("Pause Sending All Cases");
    inline static const QString kResume = QStringLiteral("Resume Sending All Cases");
    inline static const QString kOwnFolder =
        QStringLiteral("The service settings are not written into the programs' own folder %1.");
    inline static const QString kStartTimeError = QStringLiteral(".  Error loading Send Timer value.");
    inline static const QString kIntervalError =
        QStringLiteral("Error Loading Send Interval Value Please ensure Row SendInterval is in the ConfigInfo Table.");
    inline static const QString kThreadsError =
        QStringLiteral("Error Loading Thread Count Value Please ensure Row ThreadCount is in the ConfigInfo Table.");
    inline static const QString kPrinterError =
        QStringLiteral("Error Loading Printer Path Value Please ensure Row PrinterPath is in the ConfigInfo Table.");

    explicit SenderServiceTab(frmAdminSettings& window);
    QVector<LoadStep> LoadSteps() override;

    void LoadSenderPath();
    void LoadSenderConnectString();
    void LoadSenderProvider();
    void LoadSendingEnabled();
    void LoadSenderStartTime();
    void LoadSenderInterval();
    void LoadSenderThreads();
    void LoadSenderPrinterPath();
    // Writes the document beside the sender and the response polling program; false when a folder
    // could not be written (each is reported).
    bool WriteServiceConfigFiles(const QString& connectionString, const QString& provider);

    void btnSaveSender_Click();
    void cmdBrowse_Click();
    void cboSendTime_Click();
    void txtSendInterval_LostFocus();
    void txtThreadCount_LostFocus();
    void cmdSendCases_Click();

    QFrame* fraCorvath;
    QLineEdit* txtSenderConnectionString;
    QComboBox* cboSenderConnectionProvider;
    QLineEdit* txtSenderPath;
    QPushButton* cmdBrowse;
    QLineEdit* txtThreadCount;
    QLineEdit* txtSendInterval;
    QComboBox* cboSendTime;
    QLineEdit* txtPrinterPath;
    QPushButton* btnSaveSender;
    QPushButton* cmdSendCases;

private:
    void markEdited();
    // The connection string as read from the sender's document: its password stays out of the box.
    QString senderConnection_;
    bool firstLoad_ = true;
};

}  // namespace vantrel::admin
