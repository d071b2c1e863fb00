/*
 * Runs the Sender Service tab: the sender program's path, the database connection and provider it
 * is given, its thread count, send interval or start time, printer path, and a switch that pauses
 * or resumes sending. The connection and provider are read from a config document found through
 * the sender's path; the other values are rows of the config table. Save stores the rows in one
 * transaction, then writes a config file built from the connection and provider into the folder of
 * the sender program and of the response program, refusing this program's own folder. The box
 * shows the connection with its password hidden, while senderConnection_ keeps the full string.
 */
#include "admin/SenderServiceTab.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <utility>

#include "admin/AdminTab.h"
#include "admin/ServiceTabs.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/DatabaseBackup.h"
#include "admin/data/ServiceConfig.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/db/ConnectionString.h"
#include "platform/prompt/Prompts.h"
#include "shared/ComboClick.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"

namespace vantrel::admin {

using schema::config_key::Column;
using shared::MakeControl;
namespace key = schema::config_key;

namespace {

// rowTop spaces rows 600 apart starting from 240, so row 6, the printer path, starts at 3840.
constexpr int kLabelLeft = 240, kLabelWidth = 2400, kBoxLeft = 2760, kHelpLeft = 8040;
constexpr int rowTop(int row) { return 240 + row * 600; }

QLabel* label(QWidget* parent, const QString& name, int row, const QString& text) {
    return MakeControl<QLabel>(parent, name, {kLabelLeft, rowTop(row) + 60, kLabelWidth, 300}, text);
}

QLabel* help(QWidget* parent, const QString& name, int row, const QString& text) {
    auto* l = MakeControl<QLabel>(parent, name, {kHelpLeft, rowTop(row) - 60, 8280, 600}, text);
    l->setWordWrap(true);
    return l;
}

// The leave rule of a number box: text that is no number becomes notANumber; a number whose
// whole part is 0 becomes "1"; any other number stays as typed.
void leaveRule(QLineEdit* box, const QString& notANumber) {
    double value = 0;
    if (!IsNumber(box->text(), &value)) {
        box->setText(notANumber);
    } else if (std::floor(value) == 0) {
        box->setText(QStringLiteral("1"));
    }
}

// Text for which WholeNumber gives no number is stored as 0.
qint64 storedNumber(const QLineEdit* box) { return data::WholeNumber(box->text()).value_or(0); }

}  // namespace

// Builds seven rows in the frame, with Save and Send Cases below it on the page. Box edits and
// provider choices turn Save on, while Send Time, Save, Browse and Send Cases run through
// RunHandler.
SenderServiceTab::SenderServiceTab(frmAdminSettings& window) : AdminTab(window, tab::kSenderService) {
    QWidget* p = page();
    fraCorvath = MakeControl<QFrame>(p, QStringLiteral("fraCorvath"), {240, 240, 16560, 4800});
    QWidget* f = fraCorvath;
    QLabel* txtSenderConnectionStringCaption =
        label(f, QStringLiteral("lblSenderConnectionString"), 0, QStringLiteral("Connection String:"));
    txtSenderConnectionString = MakeControl<QLineEdit>(f, QStringLiteral("txtSenderConnectionString"), {kBoxLeft, rowTop(0), 13560, 375});
    shared::CaptionFor(txtSenderConnectionStringCaption, txtSenderConnectionString);
    QLabel* cboSenderConnectionProviderCaption = label(f, QStringLiteral("lblSenderConnectionProvider"), 1, QStringLiteral("Provider:"));
    cboSenderConnectionProvider = MakeControl<QComboBox>(f, QStringLiteral("cboSenderConnectionProvider"), {kBoxLeft, rowTop(1), 2400, 375});
    shared::CaptionFor(cboSenderConnectionProviderCaption, cboSenderConnectionProvider);
    QLabel* txtSenderPathCaption = label(f, QStringLiteral("lblSenderPath"), 2, QStringLiteral("Sender Path:"));
    txtSenderPath = MakeControl<QLineEdit>(f, QStringLiteral("txtSenderPath"), {kBoxLeft, rowTop(2), 12000, 375});
    shared::CaptionFor(txtSenderPathCaption, txtSenderPath);
    txtSenderPath->setToolTip(QStringLiteral("* Network path for sender service."));
    cmdBrowse = MakeControl<QPushButton>(f, QStringLiteral("cmdBrowse"), {14880, rowTop(2), 1440, 375}, QStringLiteral("&Browse..."));
    cmdBrowse->setToolTip(QStringLiteral("Browse for the location of the Vantrel Sender Service on the network."));
    QLabel* txtThreadCountCaption = label(f, QStringLiteral("lblThreadCount"), 3, QStringLiteral("Number of Threads:"));
    txtThreadCount = MakeControl<QLineEdit>(f, QStringLiteral("txtThreadCount"), {kBoxLeft, rowTop(3), 1200, 375});
    shared::CaptionFor(txtThreadCountCaption, txtThreadCount);
    txtThreadCount->setToolTip(QStringLiteral("* Sets the Max number of threads to be used."));
    help(f, QStringLiteral("lblThreadHelp"), 3,
         QStringLiteral("* Sets the number of threads (simultaneous transmissions) to occur   when sending cases.  (Recommended max. 2)"));
    QLabel* txtSendIntervalCaption = label(f, QStringLiteral("lblSendInterval"), 4, QStringLiteral("Send Interval (seconds):"));
    txtSendInterval = MakeControl<QLineEdit>(f, QStringLiteral("txtSendInterval"), {kBoxLeft, rowTop(4), 1200, 375});
    shared::CaptionFor(txtSendIntervalCaption, txtSendInterval);
    txtSendInterval->setToolTip(QStringLiteral("* Sets the amount of time between transmission attempts."));
    help(f, QStringLiteral("lblIntervalHelp"), 4,
         QStringLiteral("* Sets the amount of time that will pass between transmission            attempts.  May not be used in "
                        "conjunction with Send Time.             (Recommended time: 20)"));
    QLabel* cboSendTimeCaption = label(f, QStringLiteral("lblSendTime"), 5, QStringLiteral("Send Time:"));
    cboSendTime = MakeControl<QComboBox>(f, QStringLiteral("cboSendTime"), {kBoxLeft, rowTop(5), 1800, 375});
    shared::CaptionFor(cboSendTimeCaption, cboSendTime);
    cboSendTime->setToolTip(QStringLiteral("* Sets time of day to begin transmissions from your designated machine."));
    help(f, QStringLiteral("lblSendTimeHelp"), 5,
         QStringLiteral("* Sets the time of day you would like cases to begin transmission      from your designated machine."));
    QLabel* txtPrinterPathCaption = label(f, QStringLiteral("lblPrinterPath"), 6, QStringLiteral("Printer Path:"));
    txtPrinterPath = MakeControl<QLineEdit>(f, QStringLiteral("txtPrinterPath"), {kBoxLeft, rowTop(6), 8000, 375});
    shared::CaptionFor(txtPrinterPathCaption, txtPrinterPath);
    txtPrinterPath->setToolTip(
        QStringLiteral("* This is the network path for the printer to be used by Vantrel. (//printserver/printer)"));
    btnSaveSender = MakeControl<QPushButton>(p, QStringLiteral("btnSaveSender"), {15600, 5280, 1200, 450}, QStringLiteral("&Save"));
    cmdSendCases = MakeControl<QPushButton>(p, QStringLiteral("cmdSendCases"), {11760, 5280, 3600, 450}, QStringLiteral("Send Cases"));
    cmdSendCases->setToolTip(QStringLiteral("* Pauses or resumes sender service."));

    for (QLineEdit* box : {txtSenderConnectionString, txtSenderPath, txtSendInterval, txtThreadCount, txtPrinterPath}) {
        connect(box, &QLineEdit::textChanged, this, [this] { markEdited(); });
    }
    // activated fires only on a user's choice, so setting the provider while loading marks no
    // edit.
    connect(cboSenderConnectionProvider, &QComboBox::activated, this, [this] { markEdited(); });
    connect(cboSendTime, &QComboBox::activated, this, [this] { RunHandler(QStringLiteral("cboSendTime_Click"), [this] { cboSendTime_Click(); }); });
    // The leave rules run when the focus leaves the interval and thread boxes.
    OnLostFocus(txtSendInterval, this, [this] { txtSendInterval_LostFocus(); });
    OnLostFocus(txtThreadCount, this, [this] { txtThreadCount_LostFocus(); });
    connect(btnSaveSender, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("btnSaveSender_Click"), [this] { btnSaveSender_Click(); }); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdBrowse_Click"), [this] { cmdBrowse_Click(); }); });
    connect(cmdSendCases, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("cmdSendCases_Click"), [this] { cmdSendCases_Click(); }); });
}

QVector<LoadStep> SenderServiceTab::LoadSteps() {
    return {{load_step::kSenderService, [this] {
                 // The provider list filled at start-up begins with no choice.
                 if (std::exchange(firstLoad_, false)) cboSenderConnectionProvider->setCurrentIndex(-1);
                 // The path before the document beside it; the interval after the start time, whose
                 // choice resets the interval box.
                 LoadSenderPath();
                 LoadSenderConnectString();
                 LoadSenderProvider();
                 LoadSendingEnabled();
                 LoadSenderStartTime();
                 LoadSenderInterval();
                 LoadSenderThreads();
                 LoadSenderPrinterPath();
                 // Save is turned off last, because each setText above fires textChanged and so
                 // markEdited.
                 btnSaveSender->setEnabled(false);
             }}};
}

void SenderServiceTab::markEdited() { btnSaveSender->setEnabled(true); }

void SenderServiceTab::LoadSenderPath() { LoadProgramPath(key::kSenderAppPath, txtSenderPath); }

// A missing document empties both senderConnection_ and the box; a read error is shown and leaves
// both as they were.
void SenderServiceTab::LoadSenderConnectString() {
    try {
        const std::optional<data::ServiceConfig> config = data::ReadServiceConfig(txtSenderPath->text());
        senderConnection_ = config ? config->connectionString : QString();
        txtSenderConnectionString->setText(db::ConnectionString::hidePassword(senderConnection_));
    } catch (const Error& e) {
        prompt::MsgBox(e.description(), data::kProgramTitle);
    }
}

// A missing or unreadable document, or one with no provider or an empty one, picks entry 0. A
// provider not in the list leaves the choice as it was, which on the first load is no choice at
// all.
void SenderServiceTab::LoadSenderProvider() {
    std::optional<data::ServiceConfig> config;
    try {
        config = data::ReadServiceConfig(txtSenderPath->text());
    } catch (const Error&) {
        // An unreadable document has no provider: the first is chosen.
    }
    if (!config || !config->provider || config->provider->isEmpty()) {
        cboSenderConnectionProvider->setCurrentIndex(0);
        return;
    }
    const int index = cboSenderConnectionProvider->findText(*config->provider, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) cboSenderConnectionProvider->setCurrentIndex(index);
}

// Only 0 and 1 are kept: a missing row is inserted as 0, and a Null or any other value is
// rewritten as 0, so 2 becomes 0. The caption reads kPause only for a stored 1 and kResume
// otherwise.
void SenderServiceTab::LoadSendingEnabled() {
    const std::optional<QVariant> value = data::ConfigValue(key::kSendingEnabled, Column::LongValue);
    if (!value) {
        data::InsertConfigValue(key::kSendingEnabled, Column::LongValue, 0);
    } else if (value->isNull() || (value->toLongLong() != 0 && value->toLongLong() != 1)) {
        data::UpdateConfigValue(key::kSendingEnabled, Column::LongValue, 0);
    }
    cmdSendCases->setText(value && !value->isNull() && value->toLongLong() == 1 ? kPause : kResume);
}

// A missing row is inserted empty and entry 0 chosen; a stored text not in the list leaves the
// list as it was. Errors from the read or the insert are shown with kStartTimeError.
void SenderServiceTab::LoadSenderStartTime() {
    try {
        const std::optional<QVariant> value = data::ConfigValue(key::kSenderAppStartTime, Column::TextValue);
        if (!value) {
            data::InsertConfigValue(key::kSenderAppStartTime, Column::TextValue, QString());
            shared::SelectComboIndex(cboSendTime, 0);
            return;
        }
        const int index = cboSendTime->findText(value->toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) shared::SelectComboIndex(cboSendTime, index);
    } catch (const Error& e) {
        ShowLoaderError(e.description(), kStartTimeError);
    }
}

void SenderServiceTab::LoadSenderInterval() { LoadBoxSetting({key::kSenderAppInterval, txtSendInterval, kIntervalError}); }

void SenderServiceTab::LoadSenderThreads() { LoadBoxSetting({key::kSenderAppThreads, txtThreadCount, kThreadsError}); }

void SenderServiceTab::LoadSenderPrinterPath() { LoadBoxSetting({key::kSenderPrinterPath, txtPrinterPath, kPrinterError}); }

// Choosing a blank time enables the interval box and choosing a time disables it; either way the
// interval resets to "20".
void SenderServiceTab::cboSendTime_Click() {
    // A start time and an interval are alternatives.
    txtSendInterval->setEnabled(cboSendTime->currentText().trimmed().isEmpty());
    txtSendInterval->setText(QStringLiteral("20"));
    markEdited();
}

// On leaving the interval box, text that is no number becomes "20" and a zero whole part becomes
// "1"; the thread box uses "1" in both cases.
void SenderServiceTab::txtSendInterval_LostFocus() { leaveRule(txtSendInterval, QStringLiteral("20")); }

void SenderServiceTab::txtThreadCount_LostFocus() { leaveRule(txtThreadCount, QStringLiteral("1")); }

void SenderServiceTab::cmdBrowse_Click() {
    const std::optional<QString> chosen = AskServiceProgram(QStringLiteral("Select Sender Service Location"),
                                                            QStringLiteral("Sender Application"), QStringLiteral("Corvath"),
                                                            txtSenderPath->text());
    if (!chosen) return;
    if (!MayChangeSettings()) return;
    txtSenderPath->setText(*chosen);
    // A browsed path is stored at once.
    data::UpdateConfigValue(key::kSenderAppPath, Column::TextValue, txtSenderPath->text());
    // The connection and provider are reread from the document beside the new program, which also
    // replaces senderConnection_.
    LoadSenderConnectString();
    LoadSenderProvider();
}

// Builds the config text once and writes it into two folders: the sender program's and that of the
// program named in the Response Service tab's path box. Empty paths and paths that name no
// existing file are skipped without failing. The program's own folder, or a write error, shows a
// message and makes the result false, but the other folder is still tried.
bool SenderServiceTab::WriteServiceConfigFiles(const QString& connectionString, const QString& provider) {
    const QString text = data::ServiceConfigText(connectionString, provider);
    const auto* responsePath = window().findChild<QLineEdit*>(QStringLiteral("txtResponsePath"));
    bool written = true;
    for (const QString& program : {txtSenderPath->text(), responsePath ? responsePath->text() : QString()}) {
        if (program.isEmpty() || !QFileInfo(program).isFile()) continue;
        const QString folder = data::ProgramFolderOf(program);
        // The programs' own config.xml names their database: it is never replaced by a service's.
        if (data::SameFile(folder, shared::ProgramFolder())) {
            prompt::MsgBox(kOwnFolder.arg(folder), data::kProgramTitle, prompt::Icon::Exclamation);
            written = false;
            continue;
        }
        try {
            data::WriteServiceConfigFile(folder, text);
        } catch (const Error& e) {
            prompt::MsgBox(e.description(), data::kProgramTitle, prompt::Icon::Critical);
            written = false;
        }
    }
    return written;
}

void SenderServiceTab::btnSaveSender_Click() {
    if (!MayChangeSettings()) return;
    // The leave rules hold also when Save is reached without leaving the boxes.
    txtSendInterval_LostFocus();
    txtThreadCount_LostFocus();
    // The box text is combined with senderConnection_ through restorePassword, the counterpart of
    // the hidePassword used when loading.
    const QString connection =
        db::ConnectionString::restorePassword(txtSenderConnectionString->text(), senderConnection_).trimmed();
    data::InTransaction([&] {
        data::UpdateConfigValue(key::kSenderAppPath, Column::TextValue, txtSenderPath->text().trimmed());
        // Interval and threads are stored as whole numbers read from boxes that the leave rules
        // above have just fixed.
        data::StoreConfigValue(key::kSenderAppInterval, Column::LongValue, storedNumber(txtSendInterval));
        if (data::ConfigValue(key::kSenderAppStartTime, Column::TextValue)) {
            data::UpdateConfigValue(key::kSenderAppStartTime, Column::TextValue, cboSendTime->currentText());
        } else {
            data::InsertConfigValue(key::kSenderAppStartTime, Column::TextValue, cboSendTime->currentText().trimmed());
        }
        data::StoreConfigValue(key::kSenderAppThreads, Column::LongValue, storedNumber(txtThreadCount));
        if (data::ConfigValue(key::kSenderPrinterPath, Column::TextValue)) {
            data::UpdateConfigValue(key::kSenderPrinterPath, Column::TextValue, txtPrinterPath->text());
        } else {
            data::InsertConfigValue(key::kSenderPrinterPath, Column::TextValue, txtPrinterPath->text().trimmed());
        }
    });
    // senderConnection_ takes the new string only after the transaction has returned.
    senderConnection_ = connection;
    // The files are written after the rows are stored, so a failed write leaves the rows stored
    // and Save enabled, with no success message.
    if (!WriteServiceConfigFiles(connection, cboSenderConnectionProvider->currentText())) return;
    btnSaveSender->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, prompt::Icon::Information);
}

void SenderServiceTab::cmdSendCases_Click() {
    if (!MayChangeSettings()) return;
    // The caption decides the direction: one starting with "Resume" stores 1 and switches to
    // kPause, and any other stores 0 and switches to kResume. If the update throws, the caption
    // stays as it was.
    const bool resume = cmdSendCases->text().left(6) == QLatin1String("Resume");
    // The caption follows only a stored change.
    data::UpdateConfigValue(key::kSendingEnabled, Column::LongValue, resume ? 1 : 0);
    cmdSendCases->setText(resume ? kPause : kResume);
}

}  // namespace vantrel::admin
