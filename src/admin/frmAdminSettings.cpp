/*
 * The settings window. The constructor builds one page per tab index, captioned from TabCaptions,
 * lets each factory build its tab on it and wires the menu, Close and tab-change handlers.
 * Form_Load then connects, signs the user in, refuses any but an administrator, installs the write
 * check, fills the fixed lists and runs every load step in kLoadOrder while a StartReads is alive.
 * Leaving a tab runs the kGuard lookup and sends the user back when edits are unsaved; a failed
 * start marks the window to close when activated.
 */
#include "admin/frmAdminSettings.h"

#include <algorithm>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <exception>
#include <new>

#include "admin/AdminTab.h"
#include "admin/FixedLists.h"
#include "admin/data/ReinsurerContacts.h"
#include "admin/data/StartReads.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "shared/Geometry.h"
#include "shared/OpenGuide.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/UserNames.h"
#include "shared/frmAbout.h"

namespace vantrel::admin {

using shared::MakeControl;
using shared::Twips;

namespace {

// The same tab may own several rows, as tab::kDynamicSettings does for captions, proxy and plans,
// and they run in this order.
struct LoadRow {
    int step;
    int tab;
};

// The load order: each row names the tab whose loaders it runs; a tab joins by giving its row's work.
const QVector<LoadRow> kLoadOrder = {
    {load_step::kDatabase, tab::kDatabase},
    {load_step::kSenderService, tab::kSenderService},
    {load_step::kReinsurers, tab::kReinsurers},
    {load_step::kReinsurerContacts, tab::kReinsurerContacts},
    {load_step::kCedingCompany, tab::kCedingCompany},
    {load_step::kResponseService, tab::kResponseService},
    {load_step::kUsers, tab::kUsers},
    {load_step::kCaptions, tab::kDynamicSettings},
    {load_step::kProxy, tab::kDynamicSettings},
    {load_step::kPlans, tab::kDynamicSettings},
    {load_step::kCoverLetterEmail, tab::kCoverLetterEmail},
    {load_step::kExtranets, tab::kExtranets},
};

// Several rows may name one tab; their order within that tab is the order examined.
struct GuardRow {
    int tab;
    QString control;  // enabled while the tab holds unsaved edits
    QString message;
};

// The guard: for the tab left, its Save controls in the order looked at; the first enabled one decides.
const QVector<GuardRow> kGuard = {
    {tab::kDatabase, QStringLiteral("btnVerify"), QStringLiteral("Please validate and save the connection string before proceeding.")},
    {tab::kDatabase, QStringLiteral("btnSaveDatabase"), QStringLiteral("Please save the connection string before proceeding.")},
    {tab::kSenderService, QStringLiteral("btnSaveSender"),
     QStringLiteral("Please save the sender service configuration before proceeding.")},
    {tab::kReinsurers, QStringLiteral("fraReinsurer"),
     QStringLiteral("Please save/delete/cancel the reinsurer you are editing before proceeding.")},
    {tab::kExtranets, QStringLiteral("btnSaveExtranet"), QStringLiteral("Please save/cancel the extranet you are editing before proceeding.")},
    {tab::kReinsurerContacts, QStringLiteral("cmdReinsSave"),
     QStringLiteral("Please save/delete/cancel the reinsurer contact you are editing before proceeding.")},
    {tab::kCedingCompany, QStringLiteral("cmdSave"),
     QStringLiteral("Please save/delete/cancel the ceding company you are editing before proceeding.")},
    {tab::kUsers, QStringLiteral("cmdSaveAccessLevel"),
     QStringLiteral("Please save/delete/cancel the Vantrel user you are editing before proceeding.")},
    {tab::kDynamicSettings, QStringLiteral("cmdPlanSave"),
     QStringLiteral("Please save/delete/cancel the plan you are editing before proceeding.")},
    {tab::kDynamicSettings, QStringLiteral("cmdSaveLabel"), QStringLiteral("Please save/cancel the label you are editing before proceeding.")},
    {tab::kDynamicSettings, QStringLiteral("cmdSaveProxy"), QStringLiteral("Please save the proxy settings before proceeding.")},
    {tab::kCoverLetterEmail, QStringLiteral("btnSaveCoverLetter"),
     QStringLiteral("Please save the cover letter and smtp mail server settings before proceeding.")},
    {tab::kResponseService, QStringLiteral("btnSaveResponse"), QStringLiteral("Please save the response service settings before proceeding.")},
};

// The control's own Enabled setting, whatever its containers' are.
bool enabledItself(const QWidget* control) { return !control->testAttribute(Qt::WA_ForceDisabled); }

// With levelsAsData each item stores its one-based position as data, so the third name gets 3;
// otherwise items carry no data.
void fill(QComboBox* combo, const QStringList& entries, bool levelsAsData) {
    combo->clear();
    for (int i = 0; i < entries.size(); ++i) {
        if (levelsAsData) {
            combo->addItem(entries.at(i), i + 1);
        } else {
            combo->addItem(entries.at(i));
        }
    }
}

}  // namespace

// Index i captions page i in the constructor, so the order must follow the tab indices and hold at
// least tab::kCount entries.
const QStringList& frmAdminSettings::TabCaptions() {
    static const QStringList captions = {
        QStringLiteral("Database"),        QStringLiteral("Sender Service"),     QStringLiteral("Reinsurers"),
        QStringLiteral("Extranets"),       QStringLiteral("Reinsurer Contacts"), QStringLiteral("Ceding Company"),
        QStringLiteral("Vantrel Users"),   QStringLiteral("Dynamic Settings"),   QStringLiteral("CoverLetter/Email"),
        QStringLiteral("Response Service"),
    };
    return captions;
}

frmAdminSettings::frmAdminSettings(const QVector<TabFactory>& tabs, QWidget* parent)
    : QMainWindow(parent),
      // A failed state query shows its own message; the collection then stays empty.
      stateLists_([] { return data::GetStates().value_or(db::Recordset()); }),
      commandLine_(shared::CommandLineText()) {
    setObjectName(QStringLiteral("frmAdminSettings"));
    setWindowTitle(kCaption);

    mnuHelp1 = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelp1->setObjectName(QStringLiteral("mnuHelp1"));
    mnuHelp = mnuHelp1->addAction(QStringLiteral("&Vantrel Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuAbout = mnuHelp1->addAction(QStringLiteral("&About Vantrel"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("fraBody"));
    // Wide enough for the ten captions in one row.
    body->setFixedSize(Twips(17400), Twips(8280));
    sstAdmin = MakeControl<QTabWidget>(body, QStringLiteral("sstAdmin"), {120, 120, 17160, 7440});
    // Pages exist before any tab is made, so a factory can reach its page through TabPage.
    for (int i = 0; i < tab::kCount; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("sstAdminTab%1").arg(i));
        sstAdmin->addTab(page, TabCaptions().at(i));
        pages_ << page;
    }
    cmdClose = MakeControl<QPushButton>(body, QStringLiteral("cmdClose"), {15960, 7680, 1320, 450}, QStringLiteral("&Close"));
    // A screen smaller than the body (a scaled desktop) scrolls it.
    shared::ShowBodyScrolled(this, body);

    // Each factory receives the window and its result is kept in tabs_, which RunLoadStep walks
    // later.
    for (const TabFactory& make : tabs) tabs_.push_back(make(*this));
    // Close stands below the tabs: after the shown tab's controls in the Tab order, not before them.
    QWidget* lastOnTabs = nullptr;
    // Walks the focus chain onward from Close and remembers the last widget inside sstAdmin that
    // takes Tab focus; setTabOrder then puts Close right after it.
    for (QWidget* w = cmdClose->nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (sstAdmin->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) lastOnTabs = w;
    }
    if (lastOnTabs) setTabOrder(lastOnTabs, cmdClose);

    connect(sstAdmin, &QTabWidget::currentChanged, this, [this](int now) {
        // shownTab_ is updated before the early return, so it tracks the visible tab even during
        // loading or the guard's jump back, and the handler receives the tab that was left.
        const int left = shownTab_;
        shownTab_ = now;
        if (loading_ || returning_) return;
        RunHandler(QStringLiteral("sstAdmin_Click"), [&] { sstAdmin_Click(left); });
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { RunHandler(QStringLiteral("cmdClose_Click"), [this] { cmdClose_Click(); }); });
    connect(mnuHelp, &QAction::triggered, this, [this] { RunHandler(QStringLiteral("mnuHelp_Click"), [this] { mnuHelp_Click(); }); });
    connect(mnuAbout, &QAction::triggered, this, [this] { RunHandler(QStringLiteral("mnuAbout_Click"), [this] { mnuAbout_Click(); }); });
}

// The write check captures this window, so it is removed when the window goes.
frmAdminSettings::~frmAdminSettings() { data::SetWriteCheck({}); }

QWidget* frmAdminSettings::TabPage(int index) const { return pages_.value(index); }

void frmAdminSettings::Form_Load() {
    // loading_ keeps the guard silent while loading switches tabs and selects the Database tab.
    loading_ = true;
    mblnCloseForm = false;
    try {
        if (!data::ConnectDatabase()) {
            // No string given: the program ends without a word.
            mblnCloseForm = true;
        } else if (!CurrentUser_.GetUser(data::dbConn(), commandLine_, this)) {
            mblnCloseForm = true;
            prompt::MsgBox(kNoAccessMessage, data::kProductName, prompt::Icon::Critical);
        } else if (CurrentUser_.AccessLevel() != schema::access::kAdministrator) {
            mblnCloseForm = true;
            prompt::MsgBox(kNoPermissionMessage, data::kProductName, prompt::Icon::Critical);
        } else {
            // From now on every write of the program first finds the user still an administrator.
            data::SetWriteCheck([this] { RequireAdministrator(CurrentUser_); });
            FillFixedLists();
            // The tabs' lists and settings read together, not one statement at a time.
            const data::StartReads startReads;
            data::TellFoldedTwins();
            LoadAllSettings();
            sstAdmin->setCurrentIndex(tab::kDatabase);
        }
    } catch (const Error& e) {
        mblnCloseForm = true;
        data::ShowDataError(kStartupErrorContext, e);
    } catch (const std::bad_alloc&) {
        mblnCloseForm = true;
        data::ShowDataError(kStartupErrorContext, error_number::kOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        mblnCloseForm = true;
        data::ShowDataError(kStartupErrorContext, Error::kGenericFailure, QString::fromLocal8Bit(e.what()));
    }
    // Every failed start closes the connection here; the window then closes itself once activated,
    // through changeEvent.
    if (mblnCloseForm) data::CloseDatabase();
    // Recorded so that the user's first tab change reports the right tab left.
    shownTab_ = sstAdmin->currentIndex();
    loading_ = false;
}

void frmAdminSettings::FillFixedLists() {
    struct FixedList {
        const char* control;
        QStringList entries;
        bool levelsAsData;
    };
    const QVector<FixedList> lists = {
        {"cboSenderConnectionProvider", SenderProviderNames(), false},
        {"cmbAccessLevel", AccessLevelNames(), true},
        {"cboFontSize", FontSizeNames(), false},
        {"cboFontName", PrinterFontNames(), false},
        {"cboSendTime", SendTimeNames(), false},
    };
    // Each list lies on the tab that owns it; a tab not built yet has none to fill.
    for (const FixedList& list : lists) {
        if (auto* combo = findChild<QComboBox*>(QLatin1String(list.control))) fill(combo, list.entries, list.levelsAsData);
    }
}

void frmAdminSettings::LoadAllSettings() {
    for (const LoadRow& row : kLoadOrder) RunLoadStep(row.step);
}

void frmAdminSettings::RunLoadStep(int stepNumber) {
    // A step in kLoadOrder runs only in tabs whose index a matching row names; for instance the
    // plans step runs only in the Dynamic Settings tab. A step missing from the order runs in
    // every tab that offers it.
    const bool inLoadOrder =
        std::any_of(kLoadOrder.begin(), kLoadOrder.end(), [stepNumber](const LoadRow& row) { return row.step == stepNumber; });
    if (!inLoadOrder) {
        // A step that a reload names on its own, wherever a tab offers it.
        for (const auto& t : tabs_) {
            for (const LoadStep& step : t->LoadSteps()) {
                if (step.step == stepNumber) step.run();
            }
        }
        return;
    }
    for (const LoadRow& row : kLoadOrder) {
        if (row.step != stepNumber) continue;
        for (const auto& t : tabs_) {
            if (t->tabIndex() != row.tab) continue;
            for (const LoadStep& step : t->LoadSteps()) {
                if (step.step == row.step) step.run();
            }
        }
    }
}

void frmAdminSettings::EndAfterRestore() {
    // Marked as ending, so closeEvent leaves the connection alone and a later activation closes
    // the window again.
    mblnCloseForm = true;
    close();
}

// Rows for the tab are taken in kGuard order and the first enabled control decides, so a Database
// tab with both btnVerify and btnSaveDatabase enabled gets the validate message. No page or no
// enabled control gives none.
std::optional<QString> frmAdminSettings::UnsavedEditsMessage(int tabIndex) const {
    const QWidget* page = TabPage(tabIndex);
    if (!page) return std::nullopt;
    for (const GuardRow& row : kGuard) {
        if (row.tab != tabIndex) continue;
        const QWidget* control = page->findChild<QWidget*>(row.control);
        if (control && enabledItself(control)) return row.message;
    }
    return std::nullopt;
}

void frmAdminSettings::sstAdmin_Click(int PreviousTab) {
    const std::optional<QString> message = UnsavedEditsMessage(PreviousTab);
    if (!message) return;
    prompt::MsgBox(*message, kGuardTitle);
    // Back on the tab left; the tab only glimpsed is not examined, or two tabs with edits would
    // send the user back and forth without end.
    returning_ = true;
    sstAdmin->setCurrentIndex(PreviousTab);
    returning_ = false;
}

void frmAdminSettings::cmdClose_Click() { close(); }

void frmAdminSettings::mnuHelp_Click() { shared::OpenUserGuide(QDir(shared::ProgramFolder()).filePath(kUserGuideFile)); }

void frmAdminSettings::mnuAbout_Click() {
    shared::frmAbout about(this);
    prompt::ShowModal(&about);
}

void frmAdminSettings::closeEvent(QCloseEvent* event) {
    // A failed start closed the connection in Form_Load already, so only a window that loaded
    // closes it here.
    if (!mblnCloseForm && data::dbConn().state() == 1) data::CloseDatabase();
    QMainWindow::closeEvent(event);
}

void frmAdminSettings::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A window whose program is to end goes as soon as it is activated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mblnCloseForm) {
        // The close waits for the event loop, after the activation change has been handled.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

}  // namespace vantrel::admin
