#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>

class QWidget;

namespace vantrel {
class Error;
}

namespace vantrel::admin {

class clsVantrelUser;
class frmAdminSettings;

// The ten tabs of the settings window, by index.
namespace tab {
constexpr int kDatabase = 0;
constexpr int kSenderService = 1;
constexpr int kReinsurers = 2;
constexpr int kExtranets = 3;
constexpr int kReinsurerContacts = 4;
constexpr int kCedingCompany = 5;
constexpr int kUsers = 6;
constexpr int kDynamicSettings = 7;
constexpr int kCoverLetterEmail = 8;
constexpr int kResponseService = 9;
constexpr int kCount = 10;
}  // namespace tab

// The rows of the load order (LoadAllSettings runs them in this order).
namespace load_step {
constexpr int kDatabase = 1;
constexpr int kSenderService = 2;
constexpr int kReinsurers = 3;
constexpr int kReinsurerContacts = 4;
constexpr int kCedingCompany = 5;
constexpr int kResponseService = 6;
constexpr int kUsers = 7;
constexpr int kCaptions = 8;
constexpr int kProxy = 9;
constexpr int kPlans = 10;
constexpr int kCoverLetterEmail = 11;
constexpr int kExtranets = 12;
// Not rows of the start-up order: steps a reload names on its own (the users tab's LoadAccessLevel).
constexpr int kReloadAccessLevel = 101;
}  // namespace load_step

// What one row of the load order does for a tab: its loaders, then the idle state it leaves the
// tab in. Loaders fill boxes whose change events mark the tab edited; the idle state clears that.
struct LoadStep {
    int step;
    std::function<void()> run;
};

// The rights check of every command that writes, before it does anything: the user's own row,
// read now, must make them an administrator (a level read at start proves nothing: another
// program may have demoted or deactivated them since). Anyone else gets the command's refusal
// (critical icon, the product name as title) and nothing is written. The writes themselves are
// checked again inside their transactions (RequireAdministrator), with the refusal of the last
// command checked here.
inline const QString kSettingsRefused =
    QStringLiteral("You must have administrative rights to change the settings.  Nothing was saved.");
bool MayWrite(const clsVantrelUser& user, const QString& refusal = kSettingsRefused);
// The refusals of the service settings' tabs and of the reinsurer tabs.
inline const QString kSettingsNotSaved =
    QStringLiteral("You must have administrative rights to change the settings.  Settings NOT saved.");
inline const QString kNoRightToWrite =
    QStringLiteral("You must have administrative rights to change this information.  Nothing was saved.");
// The check that opens every writing transaction of the program: throws data::WriteRefused when
// the user's row, read inside the transaction, no longer makes them an administrator.
void RequireAdministrator(const clsVantrelUser& user);

// Edit boxes of an idle frame are disabled on the button-face colour; of an editing frame enabled
// on the window colour.
void SetEditable(std::initializer_list<QWidget*> boxes, bool editable);
void SetEditable(const QVector<QWidget*>& boxes, bool editable);

// A writing procedure's error box: its text before the number, the number, its text before the
// description, the description; critical icon, the product name as title.
void ShowWriteError(const QString& beforeNumber, const QString& beforeDescription, const Error& error);

// What a tab needs of the window it sits on: the owner of the tab, its page, the signed-in user,
// and the settings window itself, which a tab's own file knows whole for all else it asks of it.
class TabHost {
public:
    virtual QObject* tabOwner() = 0;
    virtual QWidget* TabPage(int index) const = 0;
    virtual clsVantrelUser& CurrentUser() = 0;
    virtual frmAdminSettings& settingsWindow() = 0;

protected:
    ~TabHost() = default;
};

// One tab of the settings window, or one part of a tab that several share (Dynamic Settings).
// It builds its controls on its tab's page in its constructor, reading no database, and names the
// rows of the load order it fills. The unsaved-edits guard finds its Save controls by name.
class AdminTab : public QObject {
    Q_OBJECT
public:
    AdminTab(TabHost& host, int tabIndex);
    ~AdminTab() override;

    virtual QVector<LoadStep> LoadSteps() = 0;

    int tabIndex() const { return tabIndex_; }
    QWidget* page() const;
    frmAdminSettings& window() const { return host_.settingsWindow(); }

protected:
    // The rights check of a command of this tab, for the signed-in user.
    bool MayWrite(const QString& refusal = kSettingsRefused) const;
    // The same with the refusal of the service settings' tabs.
    bool MayChangeSettings() const { return MayWrite(kSettingsNotSaved); }

private:
    TabHost& host_;
    int tabIndex_;
};

using TabFactory = std::function<std::unique_ptr<AdminTab>(frmAdminSettings&)>;

template <typename T>
TabFactory MakeTab() {
    return [](frmAdminSettings& window) { return std::make_unique<T>(window); };
}

// The tabs the program is built with (AdminTabs.cpp).
QVector<TabFactory> RegisteredTabs();

// The context of a handler's error box: "Error in " and the handler's name.
QString HandlerContext(const QString& handler);
// Runs an event handler so that no error escapes it: an error is shown in the data procedures'
// box under the handler's context, and the window goes on.
void RunHandler(const QString& handler, const std::function<void()>& work);

}  // namespace vantrel::admin
