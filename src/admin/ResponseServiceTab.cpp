/*
 * Runs the Response Service tab: the polling program's path, a start and stop hour, the poll
 * interval and the retry count, each kept as a row of the config table. The load step reads them
 * in order and then turns Save off; any later edit turns Save back on through markEdited. Save
 * writes the path and runs three savers inside one outer transaction, each through runSaver, so
 * one failing saver reports itself and the others still run. Hours are stored as positions in the
 * 25-entry list HourNames builds, where 24 is the blank entry.
 */
#include "admin/ResponseServiceTab.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "admin/AdminTab.h"
#include "admin/ServiceTabs.h"
#include "admin/data/ConfigSettings.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "platform/core/Error.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"

namespace vantrel::admin {

using schema::config_key::Column;
using shared::MakeControl;
namespace key = schema::config_key;

namespace {

// The index of the blank entry HourNames appends after the 24 hours.
constexpr int kBlankHour = 24;
// rowTop spaces rows 720 apart starting from 240, so row 2, the poll interval, starts at 1680.
constexpr int kLabelLeft = 240, kBoxLeft = 3000, kHelpLeft = 8040;
constexpr int rowTop(int row) { return 240 + row * 720; }

// A label starts 60 below its row's top; its width defaults to 2640 and is narrowed to 600 for
// Start and Stop.
QLabel* label(QWidget* parent, const QString& name, int left, int row, const QString& text, int width = 2640) {
    return MakeControl<QLabel>(parent, name, {left, rowTop(row) + 60, width, 300}, text);
}

// Help text starts 60 above its row and wraps within a box 8280 wide and 660 high.
QLabel* help(QWidget* parent, const QString& name, int row, const QString& text) {
    auto* l = MakeControl<QLabel>(parent, name, {kHelpLeft, rowTop(row) - 60, 8280, 660}, text);
    l->setWordWrap(true);
    return l;
}

// Index 0 gives the start hour's key and any other index the stop hour's; the loader and the saver
// loop i over 0 and 1.
const QString& hourKey(int index) { return index == 0 ? key::kResponseAppStartTime : key::kResponseAppStopTime; }

}  // namespace

// Builds each hour's 12-hour text. For example, h = 0 gives "12 AM", h = 12 gives "12 PM", and h =
// 13 gives 13 % 12 = 1, padded to "01 PM". An entry's position is therefore its 24-hour hour, and
// that position is what is stored.
QStringList ResponseServiceTab::HourNames() {
    QStringList hours;
    for (int h = 0; h < 24; ++h) {
        const int twelve = h % 12 == 0 ? 12 : h % 12;
        hours << QStringLiteral("%1 %2").arg(twelve, 2, 10, QLatin1Char('0')).arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
    }
    // The appended empty string becomes entry 24, kBlankHour.
    return hours << QString();
}

// Lays out the frame in four rows and puts Save on the page below it. Every box and hour list is
// wired to markEdited, and Save and Browse are routed through RunHandler.
ResponseServiceTab::ResponseServiceTab(frmAdminSettings& window) : AdminTab(window, tab::kResponseService) {
    QWidget* p = page();
    fraPellamy = MakeControl<QFrame>(p, QStringLiteral("fraPellamy"), {240, 240, 16560, 3600});
    QWidget* f = fraPellamy;
    QLabel* pathCaption = label(f, QStringLiteral("lblResponsePath"), kLabelLeft, 0, QStringLiteral("Response Path:"));
    txtResponsePath = MakeControl<QLineEdit>(f, QStringLiteral("txtResponsePath"), {kBoxLeft, rowTop(0), 11760, 375});
    shared::CaptionFor(pathCaption, txtResponsePath);
    txtResponsePath->setToolTip(QStringLiteral("* Network path for response polling service."));
    cmdResponseBrowse = MakeControl<QPushButton>(f, QStringLiteral("cmdResponseBrowse"), {14880, rowTop(0), 1440, 375},
                                                 QStringLiteral("&Browse..."));
    cmdResponseBrowse->setToolTip(QStringLiteral("Browse for the location of the Vantrel Response Polling Service on the network."));
    label(f, QStringLiteral("lblHours"), kLabelLeft, 1, QStringLiteral("Hours of Operation:"));
    QLabel* hourCaptions[2] = {label(f, QStringLiteral("lblStart"), kBoxLeft, 1, QStringLiteral("Start"), 600),
                               label(f, QStringLiteral("lblStop"), kBoxLeft + 2280, 1, QStringLiteral("Stop"), 600)};
    const QString tips[2] = {QStringLiteral("* Sets time of day to begin transmissions from your designated machine."),
                             QStringLiteral("* Sets time of day to stop transmissions from your designated machine.")};
    for (int i = 0; i < 2; ++i) {
        cboHours[i] = MakeControl<QComboBox>(f, QStringLiteral("cboHours_%1").arg(i), {kBoxLeft + 600 + i * 2280, rowTop(1), 1440, 375});
        // The hour lists are editable, so an hour can be typed. NoInsert keeps typed text out of
        // the list, so chosenHour can only match one of the 25 entries.
        cboHours[i]->setEditable(true);
        textbox::UseTextEntry(cboHours[i]->lineEdit());
        shared::CaptionFor(hourCaptions[i], cboHours[i]);
        cboHours[i]->setInsertPolicy(QComboBox::NoInsert);
        cboHours[i]->setToolTip(tips[i]);
        // Both choosing and typing count as an edit, so either one turns Save on.
        connect(cboHours[i], &QComboBox::activated, this, [this] { markEdited(); });
        connect(cboHours[i], &QComboBox::editTextChanged, this, [this] { markEdited(); });
    }
    help(f, QStringLiteral("lblHoursHelp"), 1,
         QStringLiteral("* Sets the working hours for your business Thus 6am - 6pm will    continue polling the Reinsurer for this "
                        "period until maximum        number of retries is met or a response is recieved."));
    QLabel* intervalCaption = label(f, QStringLiteral("lblPollInterval"), kLabelLeft, 2, QStringLiteral("Poll Interval (Minutes):"));
    txtPollInterval = MakeControl<QLineEdit>(f, QStringLiteral("txtPollInterval"), {kBoxLeft, rowTop(2), 1200, 375});
    shared::CaptionFor(intervalCaption, txtPollInterval);
    txtPollInterval->setToolTip(QStringLiteral("* Sets the amount of time between poll attempts."));
    help(f, QStringLiteral("lblPollHelp"), 2,
         QStringLiteral("* Sets the amount of time that will pass between transmission       attempts.  May not be used in "
                        "conjunction with Send Time.        (Recommended time: 30)"));
    QLabel* retriesCaption = label(f, QStringLiteral("lblRetries"), kLabelLeft, 3, QStringLiteral("Number of Retries:"));
    txtRetries = MakeControl<QLineEdit>(f, QStringLiteral("txtRetries"), {kBoxLeft, rowTop(3), 1200, 375});
    shared::CaptionFor(retriesCaption, txtRetries);
    txtRetries->setToolTip(QStringLiteral("* Sets the Max number of retries to be done before giving up on a automatic response."));
    help(f, QStringLiteral("lblRetriesHelp"), 3,
         QStringLiteral("* Sets the number of retries to be attampted before giving up       on a response  (Recommended: 24)"));
    btnSaveResponse = MakeControl<QPushButton>(p, QStringLiteral("btnSaveResponse"), {15600, 4080, 1200, 450}, QStringLiteral("&Save"));

    for (QLineEdit* box : {txtResponsePath, txtPollInterval, txtRetries}) {
        connect(box, &QLineEdit::textChanged, this, [this] { markEdited(); });
    }
    connect(btnSaveResponse, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("btnSaveResponse_Click"), [this] { btnSaveResponse_Click(); }); });
    connect(cmdResponseBrowse, &QPushButton::clicked, this,
            [this] { RunHandler(QStringLiteral("cmdResponseBrowse_Click"), [this] { cmdResponseBrowse_Click(); }); });
}

// Save is disabled last because filling the boxes fires textChanged, and so markEdited, along the
// way.
QVector<LoadStep> ResponseServiceTab::LoadSteps() {
    return {{load_step::kResponseService, [this] {
                 LoadResponsePath();
                 LoadResponseHours();
                 LoadResponseInterval();
                 LoadResponseRetries();
                 btnSaveResponse->setEnabled(false);
             }}};
}

void ResponseServiceTab::markEdited() { btnSaveResponse->setEnabled(true); }

void ResponseServiceTab::LoadResponsePath() { LoadProgramPath(key::kResponseAppPath, txtResponsePath); }

// Refills both lists, then sets each from its stored position. A missing row is inserted with its
// default, 6 ("06 AM") or 18 ("06 PM"), and that hour is shown. A Null value reads as 0, "12 AM".
void ResponseServiceTab::LoadResponseHours() {
    try {
        for (QComboBox* hours : cboHours) {
            hours->clear();
            hours->addItems(HourNames());
            // Filling a list chooses its first entry: an hour that is not loaded stays unchosen.
            hours->setCurrentIndex(-1);
        }
        const int defaults[2] = {6, 18};
        for (int i = 0; i < 2; ++i) {
            const std::optional<QVariant> value = data::ConfigValue(hourKey(i), Column::LongValue);
            int position = defaults[i];
            if (!value) {
                data::InsertConfigValue(hourKey(i), Column::LongValue, position);
            } else {
                // qBound clamps to -1..25 before the int cast, so a huge stored number cannot wrap
                // into range. For example, 1000 becomes 25 and -5 becomes -1, and both are then
                // refused as out of range.
                position = value->isNull() ? 0 : static_cast<int>(qBound(qlonglong(-1), value->toLongLong(), qlonglong(kBlankHour + 1)));
                // The throw ends the loop, so a bad start hour also leaves the stop list unchosen;
                // the catch shows the error's text with kHoursLoadError.
                if (position < 0 || position > kBlankHour) throw Error(380, QStringLiteral("Invalid property value"));
            }
            cboHours[i]->setCurrentIndex(position);
        }
    } catch (const Error& e) {
        ShowLoaderError(e.description(), kHoursLoadError);
    }
}

// Interval and retries share LoadBoxSetting, each given its key, its box and its own load-error
// text.
void ResponseServiceTab::LoadResponseInterval() { LoadBoxSetting({key::kResponseAppInterval, txtPollInterval, kIntervalLoadError}); }

void ResponseServiceTab::LoadResponseRetries() { LoadBoxSetting({key::kResponseAppRetries, txtRetries, kRetriesLoadError}); }

namespace {

// One saver of the tab's save, in a savepoint of its own so that the next saver runs after a
// statement of this one failed; its failure is shown with its text and answers false. A lost
// connection or a crossing ends the whole save instead, told once by the handler or run again.
bool runSaver(const QString& errorText, const std::function<void()>& work) {
    try {
        data::InTransaction(work);
        return true;
    } catch (const db::ConnectionLost&) {
        throw;
    } catch (const Error& e) {
        if (db::IsTransactionConflict(e)) throw;
        // The error's own text is shown together with the saver's message, for example
        // kIntervalSaveError.
        ShowLoaderError(e.description(), errorText);
        return false;
    }
}

// A number box's saver: an empty box leaves a stored value as it is; text that is no number is
// refused with the saver's message.
bool saveNumberBox(const QString& settingKey, const QLineEdit* box, const QString& errorText) {
    return runSaver(errorText, [&] {
        const bool exists = data::ConfigValue(settingKey, Column::LongValue).has_value();
        // For example, a stored interval with its box emptied keeps the stored value. With no
        // stored row, an empty box is not skipped: it must pass WholeNumber like any other text
        // before it is inserted.
        if (exists && box->text().trimmed().isEmpty()) return;
        const std::optional<qint64> number = data::WholeNumber(box->text());
        // runSaver catches this, shows errorText and answers false; so if WholeNumber finds no
        // number in "abc" typed into Retries, kRetriesSaveError shows.
        if (!number) throw Error(error_number::kTypeMismatch, QStringLiteral("Type mismatch"));
        if (exists) {
            data::UpdateConfigValue(settingKey, Column::LongValue, *number);
        } else {
            data::InsertConfigValue(settingKey, Column::LongValue, *number);
        }
    });
}

// The entry the list's text names; -1 when none: a typed text that is no entry, or a list left
// unchosen (its stored hour refused) where nothing was chosen or typed since.
int chosenHour(const QComboBox* hours) {
    // An unchosen list with empty text answers -1 at once. Otherwise the text is looked up exactly
    // and case-sensitively: "06 PM" gives 18, "6 pm" gives -1, and text emptied over a choice
    // matches the blank entry, 24.
    if (hours->currentIndex() < 0 && hours->currentText().isEmpty()) return -1;
    return hours->findText(hours->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

}  // namespace

bool ResponseServiceTab::SaveResponseHours() {
    return runSaver(kHoursSaveError, [this] {
        for (int i = 0; i < 2; ++i) {
            const int position = chosenHour(cboHours[i]);
            if (data::ConfigValue(hourKey(i), Column::LongValue)) {
                // An existing row is updated only with a found entry, so text that matches no
                // entry keeps the stored hour.
                if (position >= 0) data::UpdateConfigValue(hourKey(i), Column::LongValue, position);
            } else {
                data::InsertConfigValue(hourKey(i), Column::LongValue, position);
            }
        }
    });
}

bool ResponseServiceTab::SaveResponseInterval() { return saveNumberBox(key::kResponseAppInterval, txtPollInterval, kIntervalSaveError); }

bool ResponseServiceTab::SaveResponseRetries() { return saveNumberBox(key::kResponseAppRetries, txtRetries, kRetriesSaveError); }

void ResponseServiceTab::btnSaveResponse_Click() {
    if (!MayChangeSettings()) return;
    // One change: the path and the three savers are stored together or not at all. Each saver
    // goes on whatever the one before it met, so that each tells its own failure, once the change
    // has ended; "saved" only when all three stored.
    struct NotSaved {};
    // NotSaved is a type of its own, used only to end the outer InTransaction without storing. It
    // is swallowed here because each failing saver has already shown its message.
    bool saved = false;
    {
        // The braces end the hold before the success box below is shown.
        prompt::MessageHold hold;
        try {
            data::InTransaction([&] {
                data::UpdateConfigValue(key::kResponseAppPath, Column::TextValue, txtResponsePath->text());
                bool all = SaveResponseHours();
                // Each saver is called before the &&, so an earlier failure never skips a later
                // saver; a failed hours save, for example, still runs interval and retries.
                all = SaveResponseInterval() && all;
                all = SaveResponseRetries() && all;
                if (!all) throw NotSaved{};
            });
            saved = true;
        } catch (const NotSaved&) {
        }
    }
    // After a failure Save stays enabled.
    if (!saved) return;
    btnSaveResponse->setEnabled(false);
    prompt::MsgBox(kSaved, data::kProductName, prompt::Icon::Information);
}

// The file prompt comes before the rights check. The chosen path is stored at once, outside Save's
// transaction, and setText still turns Save on through markEdited.
void ResponseServiceTab::cmdResponseBrowse_Click() {
    const std::optional<QString> chosen =
        AskServiceProgram(QStringLiteral("Select Response Polling Service Location"), QStringLiteral("Response Polling Application"),
                          QStringLiteral("Pellamy"), txtResponsePath->text());
    if (!chosen) return;
    if (!MayChangeSettings()) return;
    txtResponsePath->setText(*chosen);
    data::UpdateConfigValue(key::kResponseAppPath, Column::TextValue, txtResponsePath->text());
}

}  // namespace vantrel::admin
