#pragma once

#include <QMainWindow>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

#include "admin/AdminTab.h"
#include "admin/clsVantrelUser.h"
#include "shared/CountryStateLists.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QTabWidget;

namespace vantrel::admin {

// The administration program's one window: the tabbed settings, filled at start-up in a fixed
// order, with a guard that keeps the user on a tab holding unsaved edits.
class frmAdminSettings : public QMainWindow, public TabHost {
    Q_OBJECT
public:
    inline static const QString kCaption = QStringLiteral("Administrative Settings");
    inline static const QString kNoAccessMessage = QStringLiteral("You do not have access rights to Vantrel");
    inline static const QString kNoPermissionMessage = QStringLiteral(
        "You do not have permissions to modify the configuration in this database.  Exiting application...");
    inline static const QString kStartupErrorContext = QStringLiteral("Error loading the administrative settings.  Error Number: ");
    inline static const QString kGuardTitle = QStringLiteral("Validation");
    inline static const QString kUserGuideFile = QStringLiteral("Vantrel UserGuide.pdf");

    // The captions of the ten tabs, by index.
    static const QStringList& TabCaptions();
    // The message of the first Save control of a tab that is enabled; none when the tab holds no
    // unsaved edits (or the index is not a tab's).
    std::optional<QString> UnsavedEditsMessage(int tabIndex) const;

    explicit frmAdminSettings(const QVector<TabFactory>& tabs = RegisteredTabs(), QWidget* parent = nullptr);
    ~frmAdminSettings() override;

    // Start-up: connection, identification, admission, fixed lists, every tab loaded. Afterwards
    // quitRequested() tells whether the program is to end instead of showing the window.
    void Form_Load();
    bool quitRequested() const { return mblnCloseForm; }
    // The command line after the program's path; tests set their own.
    void setCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    const QString& commandLine() const { return commandLine_; }

    // Fills every tab in the fixed order and leaves each idle.
    void LoadAllSettings();
    // Runs one row of the load order alone (a tab that reloads another's settings).
    void RunLoadStep(int step);
    // Ends the program after a restore: the window goes without closing the connection.
    void EndAfterRestore();
    // The tab-leave guard; its argument is the tab that was left.
    void sstAdmin_Click(int PreviousTab);
    void cmdClose_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

    QWidget* TabPage(int index) const override;
    clsVantrelUser& CurrentUser() override { return CurrentUser_; }
    QObject* tabOwner() override { return this; }
    frmAdminSettings& settingsWindow() override { return *this; }

    // The window's own state collection, read through the program's state query, and the state
    // lists of its tabs and dialogs over it.
    const QVector<shared::CountryStateLists::State>& colState() { return stateLists_.colState(); }
    void LoadStateCollection() { stateLists_.LoadStateCollection(); }
    bool PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter) {
        return stateLists_.PopulateStateCombo(oCombo, sCodeValue, sCountryFilter);
    }
    QString GetStateCodeFromCombo(QComboBox* oCombo) { return stateLists_.GetStateCodeFromCombo(oCombo); }
    void SetComboStateCode(QComboBox* oCombo, const QString& sStateCode) { stateLists_.SetComboStateCode(oCombo, sStateCode); }

    QTabWidget* sstAdmin;
    QPushButton* cmdClose;
    QMenu* mnuHelp1;
    QAction* mnuHelp;
    QAction* mnuAbout;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FillFixedLists();

    clsVantrelUser CurrentUser_;
    shared::CountryStateLists stateLists_;
    QVector<QWidget*> pages_;
    std::vector<std::unique_ptr<AdminTab>> tabs_;
    QString commandLine_;
    bool mblnCloseForm = false;
    bool loading_ = false;    // start-up is filling the tabs
    bool returning_ = false;  // the guard is putting the user back on the tab left
    int shownTab_ = 0;
};

}  // namespace vantrel::admin
