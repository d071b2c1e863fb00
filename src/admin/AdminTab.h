#pragma once

#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QWidget;

namespace vantrel::admin {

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

// One tab of the settings window, or one part of a tab that several share (Dynamic Settings).
// It builds its controls on its tab's page in its constructor, reading no database, and names the
// rows of the load order it fills. The unsaved-edits guard finds its Save controls by name.
class AdminTab : public QObject {
    Q_OBJECT
public:
    AdminTab(frmAdminSettings& window, int tabIndex);
    ~AdminTab() override;

    virtual QVector<LoadStep> LoadSteps() = 0;

    int tabIndex() const { return tabIndex_; }
    QWidget* page() const;
    frmAdminSettings& window() const { return window_; }

private:
    frmAdminSettings& window_;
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
