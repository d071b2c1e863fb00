/*
 * Builds and runs the case window: a menu bar, a three-row header of case fields, and a tab
 * control holding the Applicant, Benefit, Contacts, Response and My Cases tabs. The tabs share one
 * CaseState and reach back to the window through the CaseHost methods implemented here. A change
 * of tab runs the tab protocol: CaseTabs_Click checks and saves the tab left, each save together
 * with the header as one command, and EnterTab loads the tab entered or sends the user elsewhere.
 * Flags such as mblnClick and mblnIgnoreTabClick swallow the one event a programmatic change
 * raises. The first show loads the lists and settings, and closing offers a save, writes the
 * settings and resets the window for its next opening.
 */
#include "console/cases/CaseMgt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QRadioButton>
#include <QTextEdit>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/BusyCursor.h"
#include "console/cases/CaseDocuments.h"
#include "console/cases/CasePlacing.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/InputFilters.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/TabControl.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Applicants.h"
#include "console/data/BaseBenefits.h"
#include "console/data/Benefits.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReadAhead.h"
#include "console/data/ReadTogether.h"
#include "console/data/ReferenceLists.h"
#include "console/data/Requests.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridModel.h"
#include "platform/preview/DocumentPreview.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/ConfigFile.h"
#include "shared/ComboClick.h"
#include "shared/CountryStateLists.h"
#include "shared/Geometry.h"
#include "shared/InCommand.h"
#include "shared/OpenGuide.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
#include "shared/frmAbout.h"

namespace vantrel::cases {

namespace {

using prompt::Answer;
using prompt::Buttons;
using prompt::Icon;

// Messages shown by the window. kCaseGone is shown by CaseNoLongerExists once its queued reset has
// run.
const QString kUpdateFailure = QStringLiteral("Failure to Update case specific information.");
const QString kCaseGone =
    QStringLiteral("This case no longer exists: another user has deleted it. Nothing was saved.");
const QString kNoCase =
    QStringLiteral("This tab cannot load without a case.  You will be provided with a fresh Applicant tab.");
const QString kNeedBenefit = QStringLiteral(
    "You must enter at least one benefit for this case before you can specify contact information.  You will be "
    "returned to the Benefit tab.");
const QString kNeedResponses = QStringLiteral(
    "You cannot enter the Response tab until you have created a complete case.  Please review the Applicant, "
    "Benefit and Contacts tabs and provide the missing data.");
const QString kSaveQuestion = QStringLiteral("Would you like to save the information on this tab?");
const QString kLeaveOpenWarning = QStringLiteral(
    "Warning!  Setting the case status to a status other than 'Open' closes the case.  A closed case can not be "
    "submitted to a Reinsurer.  Do you wish to proceed?");
const QString kCannotReopen = QStringLiteral(
    "This case cannot be reopened becuase the placed amounts are equal to or greater than the benefit amounts.  If "
    "you must reopen this case, you will have to edit the placed amounts in the Response tab.");
const QString kFinalDateInvalid = QStringLiteral("The final action date isn't valid.  It will not save if not corrected.");
// The form every date box is written back in: two digits each for month and day, then a four-digit
// year.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// A tab's saves on leaving it, with the header's, as one command (shared::InCommand): all stored or
// none. Each try starts from the case state as it was, and a failure leaves it so, since nothing of
// it was stored (a new applicant not added, a new case not shown as stored).
void saveAsOneCommand(data::CaseState& state, const std::function<void()>& saves) {
    // The copy is taken once, before the first try, so the state can be restored at the start of
    // every retry and again after a final failure.
    const data::CaseState before = state;
    try {
        shared::InCommand([&] {
            state = before;
            saves();
        });
    } catch (...) {
        // The state is restored before the failure is rethrown, so the caller still sees the error
        // and finds the state as it was.
        state = before;
        throw;
    }
}

// The order matters: InitApp reads the values by position 0 to 4, and Form_Unload writes them back
// through these same indexes.
const QStringList kSettingIds = {QStringLiteral("WindowState"), QStringLiteral("CustomFields"), QStringLiteral("ViewImage"),
                                 QStringLiteral("ViewSent"), QStringLiteral("ViewReceived")};


QString title() { return shared::ProgramTitle(); }

// A text that reads as a date: month/day/year (a two-digit year counts from 1930) or ISO.
std::optional<QDate> readDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Forms are tried in a fixed order: a four-digit year first, then two digits, then ISO. The
    // first form that gives a valid date wins.
    QDate d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid()) {
        // Qt reads a two-digit year in the 1900s. Years before 1930 are moved a century on, so 29
        // ends in the 2000s while 30 stays 1930.
        d = QDate::fromString(t, QStringLiteral("M/d/yy"));
        if (d.isValid() && d.year() < 1930) d = d.addYears(100);
    }
    if (!d.isValid()) d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) return std::nullopt;
    return d;
}


void clearText(QWidget* box) {
    // Only the three text-box kinds are cleared; any other widget passed in is left as it is.
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->clear();
    else if (auto* text = qobject_cast<QTextEdit*>(box)) text->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
}


// A list read as the window opened, taken by its first fill; read on its own when there is none.
db::Recordset takeOr(std::optional<db::Recordset>& kept, db::Recordset (*read)()) {
    if (!kept) return read();
    // The kept list is moved out and reset, so it serves at most one call. Any later call reads
    // the database again.
    db::Recordset rows = std::move(*kept);
    kept.reset();
    return rows;
}

// One element of a label array; nullptr past its ends or where it has none.
QLabel* element(std::span<QLabel* const> labels, int index) {
    // A negative or too-large index gives nullptr instead of reading outside the array.
    return index >= 0 && static_cast<size_t>(index) < labels.size() ? labels[static_cast<size_t>(index)] : nullptr;
}

// The system's names of the boxes that read-only mode disables.
bool isEditingControl(const QWidget* w) {
    // The match is by object-name prefix only. A box whose name starts with none of these prefixes
    // stays enabled in read-only mode.
    static const QStringList prefixes = {QStringLiteral("txt"), QStringLiteral("opt"), QStringLiteral("cbo"),
                                         QStringLiteral("cmb"), QStringLiteral("chk")};
    const QString name = w->objectName();
    for (const QString& p : prefixes) {
        if (name.startsWith(p)) return true;
    }
    return false;
}

}  // namespace

CaseMgt& CaseMgt::instance() {
    // The window is made on the first call, and every later call returns the same window. It has
    // no parent.
    static CaseMgt* window = new CaseMgt();
    return *window;
}

CaseMgt::~CaseMgt() = default;

// lists_ is made first. The lambdas inside it read from opening_ only when a combo is first
// filled, not at construction.
CaseMgt::CaseMgt() : lists_(MakeCountryStateLists()) {
    setObjectName(QStringLiteral("CaseMgt"));
    setWindowTitle(QStringLiteral("Case Management"));
    // The window's measures are those of a dialog font a point below the desktop's.
    shared::UseSmallerDesktopFont(this, 1);
    CreateMenus();
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("CaseMgtClient"));
    CreateHeader(client_);
    // The tab control starts at the size it has in the minimum window; Form_Resize fits it to the
    // real window later.
    CaseTabs = shared::MakeControl<TabControl>(client_, QStringLiteral("CaseTabs"), {120, 1320, kMinWidth - 270, kMinHeight - 1815});
    applicant_ = new ApplicantTab(state_, *this, CaseTabs);
    // The header's Entered Date caption fills slot 14 of the Applicant tab's caption array, so
    // captionLabel addresses it as lblApplicant index 14.
    applicant_->lblApplicant[14] = lblEnteredDate;
    benefit_ = new BenefitTab(state_, *this, CaseTabs);
    contacts_ = new ContactsTab(state_, *this, CaseTabs);
    response_ = new ResponseTab(state_, *this, CaseTabs);
    myCases_ = new MyCasesTab(*this, CaseTabs);
    // The Contacts tab's Submit button is handled by the window, as submit number 0.
    connect(contacts_->cmdSubmit0, &QPushButton::clicked, this, [this] { cmdSubmit_Click(0); });
    // Above the tab strip, where it has no tabs.
    cmdChangeAppNum->raise();
    cmdDeleteApp->raise();
    // Tabs are added in the order of the CaseTab enum, because currentIndex values are compared
    // with those constants throughout.
    CaseTabs->addTab(applicant_, QStringLiteral("&Applicant"));
    CaseTabs->addTab(benefit_, QStringLiteral("&Benefit"));
    CaseTabs->addTab(contacts_, QStringLiteral("&Contacts"));
    CaseTabs->addTab(response_, QStringLiteral("Res&ponse"));
    CaseTabs->addTab(myCases_, QStringLiteral("My Cases"));
    // Through this filter, eventFilter notes when a tab was chosen by a mnemonic shortcut.
    CaseTabs->tabBar()->installEventFilter(this);
    connect(CaseTabs, &QTabWidget::currentChanged, this, [this](int index) {
        // lastTab_ holds the tab shown before this change, and is handed to CaseTabs_Click as the
        // tab left.
        int previous = lastTab_;
        lastTab_ = index;
        // The arrows on the tab row move along it: the row keeps the focus, and each tab is spoken.
        rowKeepsFocus_ = CaseTabs->tabBar()->hasFocus();
        entryFocused_ = false;
        // The mnemonic flag is read and cleared in one step, so it applies to this change only.
        const bool byMnemonic = std::exchange(tabByMnemonic_, false);
        CaseTabs_Click(previous);
        rowKeepsFocus_ = false;
        // A mnemonic pressed in the header changes the tab but leaves the focus in the header,
        // so nothing is heard of the change: the focus goes to the new tab's first stop.
        QWidget* page = CaseTabs->currentWidget();
        QWidget* focus = QApplication::focusWidget();
        // Focus is moved only when all of these hold: no entry box was focused by the protocol,
        // the tab was not changed again by it, and the focus sits neither on the tab row nor
        // inside the new page.
        if (byMnemonic && !entryFocused_ && CaseTabs->currentIndex() == index && page && focus != CaseTabs->tabBar() &&
            !page->isAncestorOf(focus)) {
            QWidget* first = FirstFocusStop(page);
            (first ? first : CaseTabs->tabBar())->setFocus(Qt::TabFocusReason);
        }
    });
    // The window opens at its minimum size in twips.
    resize(shared::Twips(kMinWidth), shared::Twips(kMinHeight));
    InstallInputFilter(txtApplicationNum, cmdGet);
    InstallInputFilter(txtTotalFaceAmt);
}

void CaseMgt::CreateMenus() {
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Each action is also added to the window with a window-wide shortcut context, so its keys
    // work wherever the focus is inside the window.
    const auto add = [this](QMenu* menu, const char* name, const QString& caption, const QKeySequence& keys) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    mnuFile = menuBar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuNew = add(mnuFile, "mnuNew", QStringLiteral("&New Case"), QKeySequence(QStringLiteral("Ctrl+N")));
    mnuSearch = add(mnuFile, "mnuSearch", QStringLiteral("&Search"), QKeySequence(QStringLiteral("Ctrl+S")));
    mnuFile->addSeparator()->setObjectName(QStringLiteral("mnuHyphen1"));
    mnuExit = add(mnuFile, "mnuExit", QStringLiteral("Close"), QKeySequence());
    Help = menuBar->addMenu(QStringLiteral("&Help"));
    Help->setObjectName(QStringLiteral("Help"));
    // F1 opens the user guide.
    mnuHelp = add(Help, "mnuHelp", QStringLiteral("User Guide"), QKeySequence(Qt::Key_F1));
    mnuAbout = add(Help, "mnuAbout", QStringLiteral("&About Vantrel"), QKeySequence());
    connect(mnuSearch, &QAction::triggered, this, &CaseMgt::mnuSearch_Click);
    connect(mnuExit, &QAction::triggered, this, &CaseMgt::mnuExit_Click);
    connect(mnuHelp, &QAction::triggered, this, &CaseMgt::mnuHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &CaseMgt::mnuAbout_Click);
}

// Three rows above the tabs; the logos stand at the right, beside the first two.
void CaseMgt::CreateHeader(QWidget* client) {
    const auto label = [client](const char* name, const QString& caption, shared::TwipsBox box) {
        auto* l = shared::MakeControl<QLabel>(client, QLatin1String(name), box, caption);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    lblApplicationNum = label("lblApplicationNum", QStringLiteral("*Application #:"), {120, 120, 1335, 315});
    txtApplicationNum = shared::MakeControl<QLineEdit>(client, QStringLiteral("txtApplicationNum"), {1470, 120, 1530, 315});
    cmdGet = shared::MakeControl<QPushButton>(client, QStringLiteral("cmdGet"), {3090, 105, 1000, 345}, QStringLiteral("&Get App"));
    cmdNewApp = shared::MakeControl<QPushButton>(client, QStringLiteral("cmdNewApp"), {4170, 105, 1000, 345}, QStringLiteral("New App"));
    chkJoint = shared::MakeControl<QCheckBox>(client, QStringLiteral("chkJoint"), {5640, 120, 1400, 315}, QStringLiteral("Joint Case"));

    lblTotalFaceAmt = label("lblTotalFaceAmt", QStringLiteral("*Total Face Amt:"), {120, 510, 1335, 315});
    txtTotalFaceAmt = shared::MakeControl<CurrencyBox>(client, QStringLiteral("txtTotalFaceAmt"), {1470, 510, 1530, 315});
    lblCaseStatus = label("lblCaseStatus", QStringLiteral("Case Status:"), {3090, 510, 1050, 315});
    cboStatus = shared::MakeControl<QComboBox>(client, QStringLiteral("cboStatus"), {4170, 510, 1380, 315});
    // The optional Final Action date stands where the large logo does when the optional fields
    // are hidden.
    lblFinalAction = label("lblFinalAction", QStringLiteral("Final Action Dt:"), {5640, 510, 1290, 315});
    txtFinalActionDate = shared::MakeControl<QLineEdit>(client, QStringLiteral("txtFinalActionDate"), {6960, 510, 1140, 315});

    lblBestOffer = label("lblBestOffer", QStringLiteral("Best Offer:"), {120, 900, 1335, 315});
    cboBestOffer = shared::MakeControl<QComboBox>(client, QStringLiteral("cboBestOffer"), {1470, 900, 1530, 315});
    lblAutoVantrel = label("lblAutoVantrel", QStringLiteral("Auto-Vantrel"), {3090, 900, 1050, 315});
    cboAutoVantrel = shared::MakeControl<QComboBox>(client, QStringLiteral("cboAutoVantrel"), {4170, 900, 900, 315});
    // One of the Applicant tab's captions, standing by the header field it names.
    lblEnteredDate = label("lblApplicant_14", QStringLiteral("Entered Date:"), {5640, 900, 1290, 315});
    txtEnteredDate = shared::MakeControl<QLineEdit>(client, QStringLiteral("txtEnteredDate"), {6960, 900, 1140, 315});
    // CaptionFor ties each header caption to the box it names.
    for (auto [caption, box] : {std::pair<QLabel*, QWidget*>{lblApplicationNum, txtApplicationNum}, {lblTotalFaceAmt, txtTotalFaceAmt},
                                {lblCaseStatus, cboStatus}, {lblFinalAction, txtFinalActionDate}, {lblBestOffer, cboBestOffer},
                                {lblAutoVantrel, cboAutoVantrel}, {lblEnteredDate, txtEnteredDate}}) {
        shared::CaptionFor(caption, box);
    }

    imgVantrelLogo = shared::MakeControl<QLabel>(client, QStringLiteral("imgVantrelLogo"), {7245, 225, 1950, 675});
    imgVantrelLogo->setPixmap(QPixmap(QStringLiteral(":/casemgt/vantrel_logo.png")));
    imgVantrelLogo2 = shared::MakeControl<QLabel>(client, QStringLiteral("imgVantrelLogo2"), {8325, 225, 1035, 660});
    imgVantrelLogo2->setPixmap(QPixmap(QStringLiteral(":/casemgt/vantrel_logo_small.png")));

    // The two commands on the whole case stand at the right of the tab strip's line.
    cmdChangeAppNum = shared::MakeControl<QPushButton>(client, QStringLiteral("cmdChangeAppNum"), {6930, 1275, 1290, 330},
                                                       QStringLiteral("Change App #"));
    cmdDeleteApp = shared::MakeControl<QPushButton>(client, QStringLiteral("cmdDeleteApp"), {8280, 1275, 1170, 330},
                                                    QStringLiteral("Delete App"));

    connect(cmdNewApp, &QPushButton::clicked, this, &CaseMgt::cmdNewApp_Click);
    connect(cmdChangeAppNum, &QPushButton::clicked, this, &CaseMgt::cmdChangeAppNum_Click);
    connect(cmdDeleteApp, &QPushButton::clicked, this, &CaseMgt::cmdDeleteApp_Click);
    connect(cmdGet, &QPushButton::clicked, this, &CaseMgt::cmdGet_Click);
    connect(cboStatus, &QComboBox::activated, this, &CaseMgt::cboStatus_Click);
    connect(cboAutoVantrel, &QComboBox::activated, this, &CaseMgt::cboAutoVantrel_Click);
    connect(cboBestOffer, &QComboBox::activated, this, &CaseMgt::cboBestOffer_Click);
    // The filter turns focus events on these two boxes into their GotFocus and LostFocus handlers.
    cboStatus->installEventFilter(this);
    txtFinalActionDate->installEventFilter(this);
}

// StatusCombo and CaptionLabels

void CaseMgt::setCboStatusText(const QString& text) { SetComboValue(cboStatus, text); }
void CaseMgt::setMblnClick(bool value) { mblnClick = value; }

QLabel* CaseMgt::captionLabel(const QString& array, int index) const {
    std::span<QLabel* const> labels;
    // An unknown array name leaves the span empty, so element returns nullptr and every caption
    // call on it does nothing.
    if (array == QLatin1String("lblApplicant")) labels = applicant_->lblApplicant;
    else if (array == QLatin1String("lblBenefit")) labels = benefit_->lblBenefit;
    else if (array == QLatin1String("lblContacts")) labels = contacts_->lblContacts;
    else if (array == QLatin1String("lblResponse")) labels = response_->lblResponse;
    return element(labels, index);
}
bool CaseMgt::hasLabel(const QString& array, int index) const { return captionLabel(array, index) != nullptr; }
QString CaseMgt::labelCaption(const QString& array, int index) const {
    const QLabel* label = captionLabel(array, index);
    return label ? label->text() : QString();
}
void CaseMgt::setLabelCaption(const QString& array, int index, const QString& caption) {
    if (QLabel* label = captionLabel(array, index)) shared::SetCaption(label, caption);
}
QString CaseMgt::BenefitCaption(int index) const {
    const QLabel* label = element(benefit_->lblBenefit, index);
    return label ? label->text() : QString();
}

// CaseHost

bool CaseMgt::IsNoCaseLoaded() const { return state_.IsNoCaseLoaded(); }
QString CaseMgt::ApplicationNumber() const { return txtApplicationNum->text(); }
void CaseMgt::LockApplicationNumber() { txtApplicationNum->setReadOnly(true); }
QString CaseMgt::TotalFaceText() const { return txtTotalFaceAmt->text(); }
db::Currency CaseMgt::TotalFaceAmount() const { return txtTotalFaceAmt->value(); }
void CaseMgt::RejectTotalFaceAmount() {
    txtTotalFaceAmt->setText(QString());
    txtTotalFaceAmt->setFocus();
}
QString CaseMgt::CaseStatusText() const { return cboStatus->currentText(); }
void CaseMgt::ShowCaseStatusQuietly(const QString& status) {
    // mblnClick makes cboStatus_Click ignore its next call.
    mblnClick = true;
    // A list without the status leaves nothing to swallow the next click.
    if (!SetComboValue(cboStatus, status)) mblnClick = false;
}
void CaseMgt::EnableSearch() { mnuSearch->setEnabled(true); }
int CaseMgt::ShownTab() const { return CaseTabs->currentIndex(); }
bool CaseMgt::HasDocumentAddedSinceSending() const { return applicant_->documents().HasDocumentAddedSinceSending(); }
void CaseMgt::ClearResponseLists() { response_->ClearResponseLists(); }

// Services of the window

bool CaseMgt::UpdateCedeCase() {
    const std::optional<QDate> entered = readDate(txtEnteredDate->text());
    std::optional<QDate> final;
    // An empty final-date box is written as no date.
    if (!txtFinalActionDate->text().trimmed().isEmpty()) {
        final = readDate(txtFinalActionDate->text());
        // Text that is no date keeps the date the case has.
        if (!final) {
            const QVariant stored = data::GetCaseSpecificInfo(state_).value(QStringLiteral("FinalActionDate"));
            if (!stored.isNull()) final = db::Recordset::toDateTime(stored).date();
        }
    }
    // Inside saveInFewTrips the header is queued with the tab's other writes instead of written at
    // once, and wroteLater_ records that a write is waiting.
    if (writesLater_) {
        wroteLater_ = true;
        // The Joint and Auto-Vantrel flags are written as 1 or 0.
        return data::QueueCaseSpecificInfo(state_, txtTotalFaceAmt->value(), chkJoint->isChecked() ? 1 : 0, cboStatus->currentText(),
                                           state_.mblnAutoVantrel ? 1 : 0, state_.mintBestOffer, entered, final);
    }
    return data::UpdateCaseSpecificInfo(state_, txtTotalFaceAmt->value(), chkJoint->isChecked() ? 1 : 0, cboStatus->currentText(),
                                        state_.mblnAutoVantrel ? 1 : 0, state_.mintBestOffer, entered, final);
}

void CaseMgt::saveInFewTrips(const std::function<void()>& saves) {
    // RunWithWritesLater hands the first lambda a flag. writesLater_ takes it only while the saves
    // run and is restored afterwards by QScopedValueRollback. wroteLater_ is cleared before each
    // run, so the second lambda reports only that run's queued writes.
    data::RunWithWritesLater(
        [&](bool later) {
            const QScopedValueRollback writing(writesLater_, later);
            wroteLater_ = false;
            saveAsOneCommand(state_, saves);
        },
        [this] { return wroteLater_; }, true);
}

bool CaseMgt::SetComboValue(QComboBox* oCombo, const QString& sTextValue) { return shared::SelectComboText(oCombo, sTextValue); }

void CaseMgt::SetComboAutoVantrel(bool AutoVantrel) { shared::SelectComboIndex(cboAutoVantrel, AutoVantrel ? 0 : 1); }

// A position the list does not hold shows no entry, and the stored number is kept for the save.
void CaseMgt::SetComboBestOffer(int intBestOffer) {
    // Example: with five entries, a stored 7 shows no entry, while 7 is still kept in
    // mintBestOffer for the save.
    cboBestOffer->setCurrentIndex(intBestOffer >= 0 && intBestOffer < cboBestOffer->count() ? intBestOffer : -1);
    state_.mintBestOffer = intBestOffer;
}

void CaseMgt::SetFinalActionDate(const QDate& FinalDate) { txtFinalActionDate->setText(FinalDate.toString(kDateFormat)); }

void CaseMgt::PopulateAutoVantrelCombo() {
    cboAutoVantrel->addItem(QStringLiteral("Yes"));
    cboAutoVantrel->addItem(QStringLiteral("No"));
    // "No" is the default for a fresh case.
    SetComboValue(cboAutoVantrel, QStringLiteral("No"));
}

std::unique_ptr<shared::CountryStateLists> CaseMgt::MakeCountryStateLists() {
    // Each lambda first takes the list read when the window opened; after that it reads its own.
    return std::make_unique<shared::CountryStateLists>([this] { return takeOr(opening_.states, data::GetStates); },
                                                       [this] { return takeOr(opening_.countries, data::GetCountries); });
}

void CaseMgt::PopulateBestOfferCombo() {
    // Read first: a list that could not be read stays empty, to be read again.
    const db::Recordset rs = takeOr(opening_.reinsurers, data::GetReinsurerNames);
    // Index 0 is a blank entry meaning no best offer. The stored value is the combo index, so
    // reinsurers count from 1.
    cboBestOffer->addItem(QString());
    for (int row = 0; row < rs.recordCount(); ++row) {
        // Only reinsurers whose Active column is 1 are listed.
        if (rs.at(row, rs.indexOf(QStringLiteral("Active"))).toInt() == 1) {
            cboBestOffer->addItem(rs.at(row, rs.indexOf(QStringLiteral("Name"))).toString());
        }
    }
}

bool CaseMgt::PopulateCountryCombo(QComboBox* oCombo, const QString& sCodeValue) {
    return lists_->PopulateCountryCombo(oCombo, sCodeValue);
}
bool CaseMgt::PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter) {
    return lists_->PopulateStateCombo(oCombo, sCodeValue, sCountryFilter);
}
QString CaseMgt::GetCountryCodeFromCombo(QComboBox* oCombo) { return lists_->GetCountryCodeFromCombo(oCombo); }
QString CaseMgt::GetStateCodeFromCombo(QComboBox* oCombo) { return lists_->GetStateCodeFromCombo(oCombo); }
void CaseMgt::SetComboCountryCode(QComboBox* oCombo, const QString& sCountryCode) {
    lists_->SetComboCountryCode(oCombo, sCountryCode);
}
void CaseMgt::SetComboStateCode(QComboBox* oCombo, const QString& sStateCode) { lists_->SetComboStateCode(oCombo, sStateCode); }

// The date box's own rule, as its key filter applies it when the box is left.
void CaseMgt::CheckDateMask(QLineEdit* box) {
    // A null box is ignored.
    if (box) cases::CheckDateMask(box);
}

// Lifecycle

void CaseMgt::InitCaseWindow() {
    InitCaseForm();
    // Any non-zero CustomFields hides the optional fields and the small logo; zero hides the large
    // logo instead.
    if (CustomFields != 0) {
        imgVantrelLogo2->hide();
        HideOptionalCaseFields();
    } else {
        imgVantrelLogo->hide();
    }
}

// A fresh case's form, the case state reset with it: every way a case ends comes here.
void CaseMgt::InitCaseForm() {
    // The state is reset before anything is filled, so every later step works on no case.
    state_.Reset();
    // Each list is read on its own: one that cannot be read now (the database restarting) is read
    // again by the next fresh form or the Applicant tab's check, and does not keep the others
    // empty. The first failure is told.
    std::optional<Error> failed;
    const auto read = [&failed](const std::function<void()>& list) {
        try {
            list();
        } catch (const Error& e) {
            if (!failed) failed = e;
        }
    };
    read([this] { applicant_->PopulateProductPlanCombo(); });
    // The impairments are read once for the window's life.
    read([this] {
        // std::exchange hands over the list read at opening and empties it in the same step, so a
        // later fresh form takes the other branch.
        if (opening_.impairments) applicant_->FillImpairmentList(std::exchange(opening_.impairments, std::nullopt));
        else applicant_->FillImpairmentList();
    });
    read([this] {
        // Filled only while empty, so a fresh form does not add the reinsurers a second time.
        if (cboBestOffer->count() == 0) PopulateBestOfferCombo();
    });
    read([this] {
        // The statuses are likewise read only into an empty combo.
        if (cboStatus->count() > 0) return;
        const db::Recordset rs = takeOr(opening_.statusNames, data::GetCedingStatusNames);
        for (int row = 0; row < rs.recordCount(); ++row) cboStatus->addItem(rs.at(row, rs.indexOf(QStringLiteral("Name"))).toString());
    });
    // The form's own setup runs in a single try, so its first failure stops the rest of the setup.
    // That failure is kept only when no list failed before it.
    try {
        applicant_->documents().ShowBlankPage();
        ApplyReadOnlyMode();
        if (cboAutoVantrel->count() == 0) PopulateAutoVantrelCombo();
        for (QComboBox* combo : {applicant_->cboBirthCountry, applicant_->cboResidenceCountry}) {
            // Both country combos start on USA.
            PopulateCountryCombo(combo, QStringLiteral("USA"));
        }
        applicant_->fraAppInfo[0]->setEnabled(true);
        applicant_->fraAppInfo[1]->setEnabled(true);
        applicant_->cmdMoveNext->setEnabled(false);
        applicant_->cmdMovePrevious->setEnabled(false);
        applicant_->optPrimary->setChecked(true);
        // The switch to the Applicant tab is quiet, so it runs no tab protocol.
        SelectTabQuietly(kApplicantTab);
        // The status chosen here runs no status rule.
        mblnClick = true;
        // When Open is not in the list the combo does not change, so no click is left to swallow.
        if (!SetComboValue(cboStatus, schema::ceding_status::kOpen)) mblnClick = false;
        txtApplicationNum->setReadOnly(false);
        applicant_->optNonSmoker->setChecked(true);
        applicant_->optMale->setChecked(true);
        // The date box's rule is applied to the birth date box at once, as if it had been left.
        CheckDateMask(applicant_->txtDOB);
    } catch (const Error& e) {
        if (!failed) failed = e;
    }
    if (failed) shared::ShowError(QStringLiteral("Error initializing the form"), *failed);
}

void CaseMgt::ApplyReadOnlyMode() {
    // Users who are not read-only are untouched.
    if (!data::IsReadOnlyUser()) return;
    const auto disable = [this](QWidget* w) {
        // Controls already disabled are not recorded, so ResetForNextLoad enables only what this
        // code disabled. A second call records nothing new.
        if (!w || !w->isEnabled()) return;
        w->setEnabled(false);
        readOnlyDisabled_.append(w);
    };
    for (QWidget* w : std::initializer_list<QWidget*>{
             response_->cmdAddRow, benefit_->txttotalreinsuranceamt, benefit_->txtwpamt, benefit_->txtadbamt, cmdGet,
             txtTotalFaceAmt, applicant_->cmdAddApplicant, applicant_->documents().cmdBrowse,
             contacts_->cmdSaveSpecificComment, response_->cmdResponseSave, cmdChangeAppNum, cmdDeleteApp,
             contacts_->cmdSubmit0}) {
        disable(w);
    }
    mnuNew->setEnabled(false);
    grid::GridModel* documents = applicant_->documents().dtImage->model();
    // Column 2 is Ok to Send. It becomes read-only only when the grid has at least three columns.
    if (documents->columnCount() > 2) documents->setColumnEditMode(2, grid::kEditModeReadOnly);
    // Every child widget of the six editing kinds whose name carries one of the prefixes is
    // disabled as well.
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool box = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                         qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w);
        if (box && isEditingControl(w)) disable(w);
    }
    // The comments to each reinsurer contact can still be chosen and read.
    contacts_->cboSpecificReinsurer->setEnabled(true);
}

void CaseMgt::HideOptionalCaseFields() {
    // Nothing happens when CustomFields is 0.
    if (CustomFields == 0) return;
    lblBestOffer->hide();
    cboBestOffer->hide();
    lblCaseStatus->move(lblCaseStatus->x(), cboStatus->y());
    lblTotalFaceAmt->move(lblTotalFaceAmt->x(), txtTotalFaceAmt->y());
    lblFinalAction->hide();
    lblAutoVantrel->hide();
    txtFinalActionDate->hide();
    cboAutoVantrel->hide();
}

void CaseMgt::ClearCaseHeader() {
    // The preview is made visible again before it is blanked.
    applicant_->documents().wbImage->setVisible(true);
    applicant_->documents().ShowBlankPage();
    clearText(applicant_->txtReferTo);
    txtApplicationNum->clear();
    txtTotalFaceAmt->setValue(db::Currency());
    chkJoint->setChecked(false);
    applicant_->txtNumberofApplicants0->clear();
    // The applicant list of the state is cleared with the header.
    state_.ClearApplicants();
    mblnClick = true;
    if (!SetComboValue(cboStatus, schema::ceding_status::kOpen)) mblnClick = false;
    SetComboValue(cboAutoVantrel, QStringLiteral("No"));
    // Choosing the blank entry clears Best Offer.
    SetComboValue(cboBestOffer, QString());
    txtFinalActionDate->clear();
    txtEnteredDate->clear();
    applicant_->documents().ClearDocuments();
}

bool CaseMgt::LoadCaseSpecificInfo() { return FillCaseSpecificInfo(nullptr, nullptr); }

bool CaseMgt::ShowCaseSpecificInfo(const db::Recordset& info, const db::Recordset& statusName) {
    return FillCaseSpecificInfo(&info, &statusName);
}

// Every field from the row, emptied when the column is Null.
bool CaseMgt::FillCaseSpecificInfo(const db::Recordset* info, const db::Recordset* statusNameRow) {
    try {
        // Rows already given are used as read; otherwise the case row is read here. An empty row
        // set leaves the header as it was and still counts as success.
        const db::Recordset rs = info ? *info : data::GetCaseSpecificInfo(state_);
        if (rs.isEmpty()) return true;
        QString statusName;
        const QVariant code = rs.value(QStringLiteral("ManualCedingStatusCode"));
        if (!code.isNull()) {
            // A status name is looked up only when a code is stored; a Null code shows no status.
            const db::Recordset name = statusNameRow ? *statusNameRow : data::GetCedingStatusName(code.toInt());
            if (!name.isEmpty()) statusName = name.value(QStringLiteral("Name")).toString();
        }
        mblnClick = true;
        // A name not in the list, or no name at all, shows an empty combo with nothing left to
        // swallow.
        if (!SetComboValue(cboStatus, statusName)) {
            mblnClick = false;
            cboStatus->setCurrentIndex(-1);
        }
        SetComboAutoVantrel(rs.value(QStringLiteral("AutoVantrel")).toInt() != 0);
        const QVariant bestOffer = rs.value(QStringLiteral("BestOffer"));
        // Example: a stored -1 or Null shows index 0, the blank entry; a stored 3 shows the fourth
        // entry.
        SetComboBestOffer(bestOffer.isNull() || bestOffer.toInt() == -1 ? 0 : bestOffer.toInt());
        const QVariant entered = rs.value(QStringLiteral("EnteredDate"));
        // A Null entered date empties the box; any other value is shown as a date in kDateFormat.
        txtEnteredDate->setText(entered.isNull() ? QString() : db::Recordset::toDateTime(entered).date().toString(kDateFormat));
        const QVariant final = rs.value(QStringLiteral("FinalActionDate"));
        if (final.isNull()) txtFinalActionDate->clear();
        else SetFinalActionDate(db::Recordset::toDateTime(final).date());
        txtTotalFaceAmt->setValue(db::Currency::fromVariant(rs.value(QStringLiteral("TotalFaceAmt"))));
        chkJoint->setChecked(rs.value(QStringLiteral("JointFlag")).toInt() == 1);
        applicant_->txtReferTo->setText(rs.value(QStringLiteral("ReferredTo")).toString());
        txtApplicationNum->setText(rs.value(QStringLiteral("ApplicationID")).toString());
        return true;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in Case Specific Info"), e);
        return false;
    }
}

// What could not be read is not shown: a fresh case, with whatever the clearing itself met told.
void CaseMgt::CaseNotLoaded() {
    // The state is reset before the form, so nothing of the half-read case stays current even when
    // the clearing fails.
    state_.Reset();
    try {
        ShowFreshCase();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error initializing the form"), e);
    }
}

void CaseMgt::ReceiveCaseID(qint64& lCaseID) {
    // The comparison copy is dropped first, so a failed read leaves none behind.
    applicantRead_.clear();
    applicant_->ReceiveCaseID(lCaseID);
    NoteApplicantRead();
}

QStringList CaseMgt::ApplicantSaveValues() const {
    // Every value the applicant save writes, the header included, followed by the case's applicant
    // IDs, a marker, and the tab's own values. Two equal lists mean the save would write nothing
    // new.
    QStringList values = {state_.plngCaseID, QString::number(state_.mlngApplicantID), QString::number(state_.mblnNewApplicant),
                          QString::number(state_.mblnOriginal), txtApplicationNum->text(), txtTotalFaceAmt->value().toString(),
                          QString::number(chkJoint->isChecked()), cboStatus->currentText(), QString::number(state_.mblnAutoVantrel),
                          QString::number(state_.mintBestOffer), txtEnteredDate->text(), txtFinalActionDate->text()};
    for (const qint64 id : state_.lstAllIDs) values << QString::number(id);
    return values << QStringLiteral("applicant") << applicant_->SavedValues();
}

void CaseMgt::NoteApplicantRead() {
    // No copy is kept without a loaded case or a stored applicant (an ID below 1), so leaving then
    // always saves.
    if (IsNoCaseLoaded() || state_.mlngApplicantID < 1) applicantRead_.clear();
    else applicantRead_ = ApplicantSaveValues();
}
void CaseMgt::PlaceCase() { cases::PlaceCase(state_, *this); }

// The tab protocol

void CaseMgt::SelectTabQuietly(int tab) {
    // Only a change raises the event, so the flag is set only when there will be one to ignore.
    if (CaseTabs->currentIndex() == tab) return;
    mblnIgnoreTabClick = true;
    CaseTabs->setCurrentIndex(tab);
}

// Each tab's frames and buttons are switched together; an index outside the five tabs does
// nothing.
void CaseMgt::SetTabControlsEnabled(int tab, bool enabled) {
    switch (tab) {
    case kApplicantTab:
        applicant_->fraAppInfo[0]->setEnabled(enabled);
        applicant_->fraAppInfo[1]->setEnabled(enabled);
        break;
    case kBenefitTab:
        for (QWidget* w : {benefit_->fraBenefit1, benefit_->fraBenefit2, benefit_->fraBenefit3}) w->setEnabled(enabled);
        break;
    case kContactsTab:
        for (QWidget* w : {static_cast<QWidget*>(contacts_->fraContacts1), static_cast<QWidget*>(contacts_->fraContacts2),
                           static_cast<QWidget*>(contacts_->fraContacts3), static_cast<QWidget*>(contacts_->fraContacts4),
                           static_cast<QWidget*>(contacts_->cmdSubmit0)}) {
            w->setEnabled(enabled);
        }
        break;
    case kResponseTab:
        for (QWidget* w : {static_cast<QWidget*>(response_->fraResponse), static_cast<QWidget*>(response_->cmdAddRow),
                           static_cast<QWidget*>(response_->cmdExpand)}) {
            w->setEnabled(enabled);
        }
        break;
    case kMyCasesTab:
        myCases_->ServicesTab->setEnabled(enabled);
        break;
    default:
        break;
    }
}

void CaseMgt::ShowUpdateFailure(BusyCursor* busy) {
    // The busy cursor is restored before the message, so it does not show over the box.
    if (busy) busy->restore();
    prompt::MsgBox(kUpdateFailure, title(), Icon::Critical, Buttons::Ok);
}

void CaseMgt::CaseTabs_Click(int& PreviousTab) {
    // A change made through SelectTabQuietly is swallowed here once, and the flag is cleared for
    // the next change.
    if (mblnIgnoreTabClick) {
        mblnIgnoreTabClick = false;
        return;
    }
    BusyCursor busy;
    // What the leave reads ahead for the tab entered lasts until the click is handled.
    const data::ReadAheadScope readAhead;
    // leaving stays true until the tab left has been handled, so the catch knows whether to send
    // the user back to it.
    bool leaving = true;
    try {
        const int newTab = CaseTabs->currentIndex();
        bool enter = true;
        if (data::IsReadOnlyUser()) {
            // Read-only: the tab left is only cleared.
            if (PreviousTab == kApplicantTab) applicant_->ClearApplicantTab();
            else if (PreviousTab == kBenefitTab) benefit_->ClearBenefitInfo();
            else if (PreviousTab == kContactsTab) contacts_->ClearContactsTab();
            busy.restore();
            Form_Resize();
        } else {
            switch (PreviousTab) {
            case kApplicantTab:
                SetTabControlsEnabled(kApplicantTab, false);
                enter = LeaveApplicantTab(PreviousTab, busy);
                break;
            case kBenefitTab:
                SetTabControlsEnabled(kBenefitTab, false);
                // Going back from Benefit to Applicant checks and saves only the benefit: no
                // header write and no reinsurance check.
                if (newTab != kApplicantTab) {
                    enter = LeaveBenefitTab(PreviousTab, busy);
                } else {
                    benefit_->CheckBenefitTab();
                    // The save runs only when the check passed. The flag is set before the save
                    // and stays set whatever the save returns.
                    if (!state_.mblnValidationFailed) {
                        state_.mblnValidationFailed = true;
                        enter = benefit_->SaveBenefitInfo();
                        if (enter) benefit_->ClearBenefitInfo();
                        else SelectTabQuietly(PreviousTab);
                    }
                }
                break;
            case kContactsTab:
                SetTabControlsEnabled(kContactsTab, false);
                // Moving back to Applicant or Benefit saves only the contacts; moving on runs the
                // full leave, header included.
                if (newTab == kApplicantTab || newTab == kBenefitTab) {
                    contacts_->CheckContactsTab();
                    if (!state_.mblnValidationFailed) {
                        state_.mblnValidationFailed = true;
                        enter = contacts_->SaveContactsTab();
                        if (!enter) SelectTabQuietly(PreviousTab);
                    }
                } else {
                    enter = LeaveContactsTab(PreviousTab, busy);
                }
                // The tab is cleared only when the move goes on.
                if (enter) contacts_->ClearContactsTab();
                break;
            case kResponseTab:
                SetTabControlsEnabled(kResponseTab, false);
                // Leaving Response places the case and gives back Get App and Search.
                PlaceCase();
                cmdGet->setEnabled(true);
                mnuSearch->setEnabled(true);
                break;
            case kMyCasesTab:
                myCases_->ServicesTab_Click(myCases_->ServicesTab->currentIndex());
                myCases_->ServicesTab->setEnabled(false);
                break;
            default:
                break;
            }
            Form_Resize();
        }
        busy.restore();
        leaving = false;
        if (!enter) {
            // A save stopped: the user stays with what was typed; nothing is loaded over it.
            SetTabControlsEnabled(CaseTabs->currentIndex(), true);
            return;
        }
        EnterTab(CaseTabs->currentIndex(), busy);
    } catch (const Error& e) {
        busy.restore();
        // A leave that failed (a lost connection, a full disk) is a stopped save too: the user stays
        // on the tab left with what was typed, not on a tab that was never loaded.
        if (leaving && CaseTabs->currentIndex() != PreviousTab) {
            SelectTabQuietly(PreviousTab);
            SetTabControlsEnabled(PreviousTab, true);
        }
        shared::ShowError(QStringLiteral("Error in clicking tabs"), e);
    }
}

void CaseMgt::FocusOnEntry(QWidget* control) {
    // entryFocused_ tells the tab-change handler that the protocol has already placed the focus.
    // While the tab row keeps the focus, the entry box is not focused at all.
    entryFocused_ = true;
    if (!rowKeepsFocus_) control->setFocus();
}

QWidget* CaseMgt::FirstFocusStop(QWidget* page) {
    // Walks the focus chain from the page until it comes back round. The first visible, enabled,
    // tab-focusable widget inside the page is the stop; if there is none, the result is nullptr.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) return w;
    }
    return nullptr;
}

void CaseMgt::NoCaseRedirect(BusyCursor& busy) {
    busy.restore();
    prompt::MsgBox(kNoCase, title(), Icon::Information, Buttons::Ok);
    // The window is reset to a fresh case, then laid out again.
    InitCaseWindow();
    Form_Resize();
}

void CaseMgt::EnterTab(int tab, BusyCursor& busy) {
    // Read-only users are given no entry focus.
    const bool reporter = data::IsReadOnlyUser();
    SetTabControlsEnabled(tab, true);
    switch (tab) {
    case kApplicantTab:
        if (IsNoCaseLoaded()) {
            // A fresh form keeps the places the user chose.
            const QList<QComboBox*> order = {applicant_->cboBirthCountry, applicant_->cboResidenceCountry,
                                             applicant_->cboBirthState, applicant_->cboResidenceState};
            QStringList texts;
            for (const QComboBox* combo : order) texts << combo->currentText();
            // InitCaseWindow refills the country combos, so their texts are taken before and put
            // back after; only non-empty texts are restored.
            InitCaseWindow();
            for (int i = 0; i < order.size(); ++i) {
                if (!texts.at(i).isEmpty()) SetComboValue(order.at(i), texts.at(i));
            }
            return;
        }
        applicantRead_.clear();
        // While getReplacesCase_ is set, the applicant is not loaded here; applicantLeftToGet_
        // records that the load is still due.
        if (getReplacesCase_) applicantLeftToGet_ = true;
        else if (applicant_->LoadApplicant()) NoteApplicantRead();
        if (!reporter) FocusOnEntry(txtApplicationNum);
        ApplyReadOnlyMode();
        break;
    case kBenefitTab:
        if (IsNoCaseLoaded()) return NoCaseRedirect(busy);
        benefit_->LoadBenefitTabDefaults();
        benefit_->LoadBenefitTabApplicant();
        if (!reporter) FocusOnEntry(benefit_->txttotalreinsuranceamt);
        ApplyReadOnlyMode();
        break;
    case kContactsTab:
        if (IsNoCaseLoaded()) return NoCaseRedirect(busy);
        // mblnValidationFailed is used here to hold whether the case has any benefit.
        state_.mblnValidationFailed = data::CaseHasBenefits(state_);
        if (!state_.mblnValidationFailed) {
            prompt::MsgBox(kNeedBenefit, title(), Icon::Information, Buttons::Ok);
            SelectTabQuietly(kBenefitTab);
            // The user is to enter a benefit there.
            SetTabControlsEnabled(kBenefitTab, true);
            benefit_->LoadBenefitTabDefaults();
            benefit_->LoadBenefitTabApplicant();
            ApplyReadOnlyMode();
            Form_Resize();
            return;
        }
        contacts_->LoadContactsTabDefaults();
        contacts_->LoadContactsTab();
        ApplyReadOnlyMode();
        break;
    case kResponseTab: {
        // The comments box and the Expand caption are reset before the case check, so they are
        // reset even when the user is redirected.
        response_->txtComments->clear();
        response_->cmdExpand->setText(QStringLiteral("Expand All"));
        if (IsNoCaseLoaded()) return NoCaseRedirect(busy);
        // What the tab shows is read with its checks; a read refused, each on its own.
        const std::optional<data::ResponseTabRead> read = data::ReadResponseTab(state_);
        // When the combined read succeeded, its answers are used; otherwise each check is read on
        // its own.
        if (!(read ? read->hasResponses : data::CaseHasResponses(state_))) {
            prompt::MsgBox(kNeedResponses, title(), Icon::Information, Buttons::Ok);
            SelectTabQuietly(kApplicantTab);
            ClearCaseHeader();
            applicant_->ClearApplicantTab();
            // The case shown is read again into a fresh form.
            qint64 shown = data::CaseKey(state_);
            InitCaseWindow();
            ReceiveCaseID(shown);
            ApplyReadOnlyMode();
            Form_Resize();
            return;
        }
        // Here the flag holds whether the case was submitted; Add Row is enabled only for a
        // submitted case.
        state_.mblnValidationFailed = read ? read->submitted : data::IsCaseSubmitted(state_);
        response_->cmdAddRow->setEnabled(state_.mblnValidationFailed);
        response_->txtComments->setEnabled(false);
        // Read on their own, the lists are read anew too.
        if (!read) response_->ClearResponseLists();
        response_->LoadResponses(read ? &*read : nullptr);
        // Search stays off while Response is shown; leaving the tab turns it back on.
        mnuSearch->setEnabled(false);
        ApplyReadOnlyMode();
        break;
    }
    case kMyCasesTab:
        myCases_->ServicesTab->setEnabled(true);
        // Entering My Cases shows its first services page.
        myCases_->ServicesTab_Click(0);
        break;
    default:
        break;
    }
}

// The statements of the tab left and of the tab entered are sent together. Without a loaded case,
// only the tab left's reads are sent.
void CaseMgt::ReadAheadOnEntering(int tab, std::vector<db::Statement> leaving) {
    try {
        if (!IsNoCaseLoaded()) {
            std::vector<db::Statement> entering;
            // Only Benefit and Contacts add reads of their own. Contacts also puts the
            // has-benefits check in front, since EnterTab asks it before loading the contacts.
            if (tab == kBenefitTab) {
                entering = benefit_->LoadReads();
            } else if (tab == kContactsTab) {
                entering = contacts_->LoadReads();
                entering.insert(entering.begin(), data::CaseHasBenefitsRead(state_));
            }
            leaving.insert(leaving.end(), entering.begin(), entering.end());
        }
    } catch (const Error&) {
        // A case whose key does not read: the reads go one by one and say so where they would.
        return;
    }
    // One read alone takes its flight either way.
    if (leaving.size() > 1) data::ReadAhead(leaving);
}

bool CaseMgt::LeaveApplicantTab(int& PreviousTab, BusyCursor& busy) {
    const int newTab = CaseTabs->currentIndex();
    const QString number = txtApplicationNum->text().trimmed();
    // A case shown is checked also when its number was emptied: the check says so, where leaving
    // would otherwise move on and save nothing.
    if ((!number.isEmpty() || !IsNoCaseLoaded()) && newTab != kMyCasesTab) applicant_->ValidateApplicantTab();
    // Moving to My Cases skips the check. After a failed check, an empty fresh form is let
    // through; any other form sends the user back. True is returned either way, so the tab that
    // ends up shown is entered and loaded.
    if (newTab != kMyCasesTab && state_.mblnValidationFailed) {
        if (IsNoCaseLoaded() && number.isEmpty()) {
            state_.mblnValidationFailed = false;
        } else {
            SelectTabQuietly(PreviousTab);
        }
        busy.restore();
        return true;
    }
    // An empty number on a fresh form has nothing to save.
    if (number.isEmpty() && IsNoCaseLoaded()) return true;
    // Nothing edited since the tab was read: what the save would write is what is stored.
    if (!applicantRead_.isEmpty() && applicantRead_ == ApplicantSaveValues()) {
        ApplicantTab::PlansReadOnce plans(*applicant_);
        // The save is skipped, but the plans, whether the applicant is still stored, and whether
        // base benefits are missing are read in one trip.
        const data::UneditedLeaveRows read = data::ReadUneditedLeave(state_, state_.mlngApplicantID, state_.lstAllIDs);
        applicant_->PlansRead(read.plans);
        // Still, a case deleted elsewhere is told as the save would tell it.
        if (!read.applicantStored) {
            CaseNoLongerExists();
            SelectTabQuietly(PreviousTab);
            return false;
        }
        // An applicant stored without its base benefit (added elsewhere) gets it, as the save gives it;
        // with none missing there is nothing to write.
        if (read.baseBenefitMissing) {
            saveAsOneCommand(state_, [&] { data::AddMissingBaseBenefits(state_, state_.lstAllIDs, txtTotalFaceAmt->value()); });
        }
        state_.mblnApplicantSaved = true;
        // The plans read goes out with the entered tab's reads.
        ReadAheadOnEntering(newTab, {data::PlansRead()});
        applicant_->ClearApplicantTab();
        return true;
    }
    bool saved = false;
    bool headerSaved = false;
    try {
        // The applicant save, the header and the base benefits form one command: a failure in any
        // of them undoes them all.
        saveInFewTrips([&] {
            // The tab's save is told where to note queued writes only while writes are being
            // queued.
            saved = applicant_->SaveCase(writesLater_ ? &wroteLater_ : nullptr);
            if (!saved) return;
            state_.mblnApplicantSaved = true;
            // Once a save has run, the case no longer counts as original.
            state_.mblnOriginal = false;
            headerSaved = UpdateCedeCase();
            // Base benefits are added only after the header was written.
            if (headerSaved) data::AddMissingBaseBenefits(state_, state_.lstAllIDs, txtTotalFaceAmt->value());
        });
    } catch (const Error&) {
        // The count shown is the case's as it was: an applicant added by the save was undone with it.
        applicant_->txtNumberofApplicants0->setText(QString::number(state_.lstAllIDs.size()));
        throw;
    }
    // A save refused by the tab sends the user back and stops the move.
    if (!saved) {
        SelectTabQuietly(PreviousTab);
        return false;
    }
    applicant_->lvImpairments->clearSelection();
    // A header failure is shown, but the move goes on and the tab left is not cleared.
    if (!headerSaved) {
        ShowUpdateFailure(&busy);
        return true;
    }
    ReadAheadOnEntering(newTab, {data::PlansRead()});
    applicant_->ClearApplicantTab();
    return true;
}

bool CaseMgt::LeaveBenefitTab(int& PreviousTab, BusyCursor& busy) {
    benefit_->ValidateBenefitTab();
    // After a failed check the user is sent back, and true lets the tab returned to be entered
    // again.
    if (state_.mblnValidationFailed) {
        SelectTabQuietly(PreviousTab);
        busy.restore();
        return true;
    }
    bool saved = false;
    bool headerSaved = false;
    // The benefit save and the header go together as one command, with writes queued where
    // possible.
    saveInFewTrips([&] {
        saved = benefit_->SaveBenefitInfo();
        if (saved) headerSaved = UpdateCedeCase();
    });
    if (!saved) {
        SelectTabQuietly(PreviousTab);
        return false;
    }
    if (!headerSaved) {
        ShowUpdateFailure(&busy);
        return true;
    }
    // The reinsurance amounts are read with the entered tab's reads and then checked. A failed
    // check returns the user to Benefit after the save has already been stored.
    ReadAheadOnEntering(CaseTabs->currentIndex(), benefit_->ReinsuranceAmountReads());
    benefit_->ValidateReinsuranceAmounts();
    if (state_.mblnValidationFailed) {
        SelectTabQuietly(PreviousTab);
        busy.restore();
        return true;
    }
    benefit_->ClearBenefitInfo();
    return true;
}

bool CaseMgt::LeaveContactsTab(int& PreviousTab, BusyCursor& busy) {
    contacts_->ValidateContactsTab();
    if (state_.mblnValidationFailed) {
        SelectTabQuietly(PreviousTab);
        busy.restore();
        return true;  // sent back: the tab is entered again and loaded
    }
    // Contacts are saved only when some contact is ticked; otherwise only the header is written.
    const bool ticked = contacts_->AnyContactTicked();
    bool saved = true;
    bool headerSaved = false;
    saveAsOneCommand(state_, [&] {
        if (ticked) saved = contacts_->SaveContactsTab();
        if (saved) headerSaved = UpdateCedeCase();
    });
    // The tick flag is cleared whatever the save did.
    state_.mblnContactTicked = false;
    if (!saved) {
        SelectTabQuietly(PreviousTab);
        return false;
    }
    if (!headerSaved) {
        ShowUpdateFailure(&busy);
        // The tab left is not cleared.
        return true;
    }
    return true;
}

// The save of the tab shown when the case is left (New App, closing): its check, its save and the
// header; then the tab is cleared. False when any of them stopped: the tab keeps what was typed.
bool CaseMgt::SaveShownTab(int tab, BusyCursor* busy) {
    // Any tab other than Applicant and Benefit is treated as Contacts. Both callers ask for
    // Response and My Cases before they get here.
    if (tab == kApplicantTab) {
        applicant_->ValidateApplicantTab();
        if (state_.mblnValidationFailed || !applicant_->SaveCase()) return false;
    } else if (tab == kBenefitTab) {
        benefit_->ValidateBenefitTab();
        if (state_.mblnValidationFailed || !benefit_->SaveBenefitInfo()) return false;
    } else {
        contacts_->ValidateContactsTab();
        if (state_.mblnValidationFailed || !contacts_->SaveContactsTab()) return false;
    }
    // The header is written after the tab's own save.
    if (!UpdateCedeCase()) {
        ShowUpdateFailure(busy);
        return false;
    }
    if (tab == kApplicantTab) {
        applicant_->ClearApplicantTab();
    } else if (tab == kBenefitTab) {
        // For Benefit, the reinsurance check runs after the save; failing it leaves the tab
        // uncleared.
        benefit_->ValidateReinsuranceAmounts();
        if (state_.mblnValidationFailed) return false;
        benefit_->ClearBenefitInfo();
    } else {
        contacts_->ClearContactsTab();
    }
    return true;
}

// New App

void CaseMgt::ResetCase() {
    // This change is not made quietly, so the tab protocol runs for it.
    CaseTabs->setCurrentIndex(kApplicantTab);
    applicant_->ClearApplicantTab();
    ClearCaseHeader();
    InitCaseWindow();
    // Cleared at the end, so a flag left by the quiet switch inside InitCaseWindow does not
    // swallow the user's next tab change.
    mblnIgnoreTabClick = false;
}

void CaseMgt::cmdNewApp_Click() {
    try {
        // A read-only user has nothing to save, so the form is reset at once.
        if (data::IsReadOnlyUser()) {
            BusyCursor busy;
            ResetCase();
            return;
        }
        // With no application number there is nothing to save to.
        if (txtApplicationNum->text().trimmed().isEmpty()) {
            BusyCursor busy;
            ClearCaseFields();
            SelectTabQuietly(kApplicantTab);
            // The next save must not reach the case shown before: the fresh form resets the case.
            InitCaseWindow();
            mblnIgnoreTabClick = false;
            return;
        }
        const int tab = CaseTabs->currentIndex();
        // From My Cases or Response the case is reset without asking.
        if (tab == kMyCasesTab) {
            BusyCursor busy;
            SelectTabQuietly(kApplicantTab);
            applicant_->ClearApplicantTab();
            ClearCaseHeader();
            ResetCase();
            return;
        }
        if (tab == kResponseTab) {
            BusyCursor busy;
            ResetCase();
            return;
        }
        const Answer answer = prompt::MsgBox(kSaveQuestion, title(), Icon::None, Buttons::YesNoCancel);
        // Cancel, or closing the box, leaves everything as it was.
        if (answer != Answer::Yes && answer != Answer::No) return;
        BusyCursor busy;
        // No: the shown tab is cleared without saving and the whole case is reset.
        if (answer == Answer::No) {
            if (tab == kApplicantTab) {
                applicant_->ClearApplicantTab();
                ClearCaseHeader();
            } else if (tab == kBenefitTab) {
                benefit_->ClearBenefitInfo();
            } else {
                contacts_->ClearContactsTab();
            }
            SelectTabQuietly(kApplicantTab);
            applicant_->ClearApplicantTab();
            ClearCaseHeader();
            ResetCase();
            return;
        }
        // Yes: any stop keeps the case shown.
        if (!SaveShownTab(tab, &busy)) return;
        // After a Contacts save, the Applicant tab and header are not cleared here; ResetCase
        // clears both in every case.
        if (tab != kContactsTab) {
            applicant_->ClearApplicantTab();
            ClearCaseHeader();
        }
        ResetCase();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error exiting Case"), e);
    }
}

// The header's handlers

void CaseMgt::cboStatus_GotFocus() {
    // The status before any change is kept for the Open checks. A pending swallow is set aside
    // while the combo has focus, so the user's own click is handled, and LostFocus puts it back.
    state_.mstrPreviousStatus = cboStatus->currentText();
    mblnSavedClick = mblnClick;
    mblnClick = false;
}

void CaseMgt::cboStatus_LostFocus() { mblnClick = mblnSavedClick; }

void CaseMgt::cboStatus_Click() {
    // A click that follows a quiet set is swallowed once.
    if (mblnClick) {
        mblnClick = false;
        return;
    }
    if (IsNoCaseLoaded()) return;
    // A read-only user changes no status, whatever the combo shows.
    if (data::IsReadOnlyUser()) return;
    try {
        const QString shown = cboStatus->currentText();
        const QString open = schema::ceding_status::kOpen;
        // Leaving Open asks first; any answer but Yes quietly puts the previous status back.
        if (state_.mstrPreviousStatus == open && shown != open) {
            const Answer answer = prompt::MsgBox(kLeaveOpenWarning, title(), Icon::None, Buttons::YesNoCancel);
            if (answer != Answer::Yes) {
                mblnClick = true;
                if (!SetComboValue(cboStatus, state_.mstrPreviousStatus)) mblnClick = false;
                return;
            }
        } else if (shown == open && state_.mstrPreviousStatus != open) {
            data::SetCaseStatus(state_, schema::case_status::kIncomplete, cboStatus->currentText());
            PlaceCase();
            if (data::IsCaseClosed(state_)) {
                prompt::MsgBox(kCannotReopen, title(), Icon::Critical, Buttons::Ok);
                SetComboValue(cboStatus, state_.mstrPreviousStatus);
                return;
            }
            // With no previous status, the code falls through to the general update below.
            if (!state_.mstrPreviousStatus.isEmpty()) {
                state_.mstrPreviousStatus = open;
                prompt::MsgBox(QStringLiteral("Case reopened."), title(), Icon::Exclamation, Buttons::Ok);
                return;
            }
        }
        // Any other change: a closing status name closes the case, and every other name leaves it
        // incomplete.
        state_.mstrPreviousStatus = shown;
        data::SetCaseStatus(state_,
                            schema::ceding_status::kClosingNames.contains(shown) ? schema::case_status::kClosed
                                                                                 : schema::case_status::kIncomplete,
                            cboStatus->currentText());
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error when clicking status combobox"), e);
    }
}

void CaseMgt::cboAutoVantrel_Click() {
    // Index 0 is Yes and index 1 is No; with no selection the flag is left as it was.
    if (cboAutoVantrel->currentIndex() == 0) state_.mblnAutoVantrel = true;
    else if (cboAutoVantrel->currentIndex() == 1) state_.mblnAutoVantrel = false;
}

// The stored best offer is the combo index: 0 for the blank entry, -1 when nothing is selected.
void CaseMgt::cboBestOffer_Click() { state_.mintBestOffer = cboBestOffer->currentIndex(); }

void CaseMgt::txtFinalActionDate_LostFocus() {
    // Text that reads as a date is rewritten in kDateFormat; any other text stays as typed and the
    // user is warned.
    if (const std::optional<QDate> date = readDate(txtFinalActionDate->text())) {
        txtFinalActionDate->setText(date->toString(kDateFormat));
    } else {
        prompt::MsgBox(kFinalDateInvalid, title(), Icon::None, Buttons::Ok);
    }
}

// Menus

void CaseMgt::mnuExit_Click() {
    try {
        // close raises closeEvent, which asks about saving and writes the settings.
        close();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error exiting Vantrel"), e);
    }
}

void CaseMgt::mnuHelp_Click() {
    shared::OpenUserGuide(QDir(shared::ProgramFolder()).filePath(QStringLiteral("Documentation/User Guide.pdf")));
}

void CaseMgt::mnuAbout_Click() {
    shared::frmAbout about(this);
    prompt::ShowModal(&about);
}

// Loading, activation, settings and closing

void CaseMgt::Form_Load() {
    // The lists the window opens with and the captions it is then shown with, in one round trip.
    ApplicantTab::PlansReadOnce plans(*applicant_);
    // When the combined read gives no lists, each fill reads its own.
    if (const std::optional<data::OpeningLists> lists = data::ReadTogether(data::ReadOpeningLists)) {
        applicant_->PlansRead(lists->plans);
        // Each list is kept in opening_ until its first fill takes it.
        opening_ = {lists->impairments, lists->reinsurers, lists->statusNames, lists->countries, lists->states, lists->labels};
    }
    InitApp();
    InitCaseWindow();
    // What the first fills did not take is not kept for later ones.
    std::optional<db::Recordset> labels = std::move(opening_.labels);
    opening_ = {};
    opening_.labels = std::move(labels);
}

void CaseMgt::Form_Activate() {
    try {
        // The labels read at opening serve the first activation only; later activations read them
        // again.
        if (opening_.labels) data::ApplyCustomLabels(*this, *std::exchange(opening_.labels, std::nullopt));
        else data::ApplyCustomLabels(*this);
    } catch (const Error& e) {
        prompt::MsgBox(e.description(), QStringLiteral("Form_Activate"), Icon::None, Buttons::Ok);
    }
}

void CaseMgt::InitApp() {
    QString error;
    // The values come back in kSettingIds order.
    const QVector<int> values = shared::ReadSettings(shared::ProgramFolder(), shared::UserFolder(), kSettingIds, error);
    const auto setCheck = [](QCheckBox* box, int value) {
        // A check box accepts only 0 or 1.
        if (value != 0 && value != 1) return false;
        box->setChecked(value == 1);
        return true;
    };
    for (int i = 0; i < values.size(); ++i) {
        const int value = values.at(i);
        bool valid = true;
        switch (i) {
        case 0:
            // A window closed minimised opens normal, or it could not be found again.
            valid = value >= 0 && value <= 2;
            // Example: 2 opens maximised, while 1 (a window closed minimised) opens normal, like
            // 0.
            openState_ = value == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
            break;
        case 1:
            CustomFields = value;
            break;
        case 2:
            valid = setCheck(applicant_->documents().chkViewImage, value);
            break;
        case 3:
            valid = setCheck(myCases_->chkViewSent, value);
            break;
        default:
            valid = setCheck(myCases_->chkViewReceived, value);
            break;
        }
        // The first bad value stops the loop, so later settings keep their current values, and the
        // error is shown.
        if (!valid) {
            error = QStringLiteral("Invalid property value");
            break;
        }
    }
    if (!error.isEmpty()) prompt::MsgBox(error, QStringLiteral("InitApp"), Icon::None, Buttons::Ok);
}

void CaseMgt::Form_Unload() {
    const auto check = [](const QCheckBox* box) { return QString::number(box->isChecked() ? 1 : 0); };
    // 0 is normal, 1 minimised and 2 maximised, the codes InitApp reads.
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    try {
        shared::WriteSettings(shared::ProgramFolder(), shared::UserFolder(),
                              {{kSettingIds.at(0), QString::number(state)},
                               {kSettingIds.at(1), QString::number(CustomFields)},
                               {kSettingIds.at(2), check(applicant_->documents().chkViewImage)},
                               {kSettingIds.at(3), check(myCases_->chkViewSent)},
                               {kSettingIds.at(4), check(myCases_->chkViewReceived)}});
    } catch (const Error& e) {
        prompt::MsgBox(e.description(), QStringLiteral("Form_Unload"), Icon::None, Buttons::Ok);
    }
}

bool CaseMgt::Form_QueryUnload() {
    try {
        const int tab = CaseTabs->currentIndex();
        // There is no question for a read-only user, for an empty number, or on tabs that have no
        // save.
        if (data::IsReadOnlyUser() || txtApplicationNum->text().trimmed().isEmpty() || tab == kResponseTab || tab == kMyCasesTab) {
            return false;
        }
        const Answer answer = prompt::MsgBox(kSaveQuestion, title(), Icon::None, Buttons::YesNoCancel);
        // True keeps the window open. No closes without saving; Cancel keeps the window open.
        if (answer == Answer::No) return false;
        if (answer != Answer::Yes) return true;
        // A stop of the check or the save keeps the window open on its tab.
        if (!SaveShownTab(tab, nullptr)) return true;
        return false;
    } catch (const std::exception& e) {
        // A program Error shows its description, and any other exception shows its what() text;
        // the window then closes.
        const auto* error = dynamic_cast<const Error*>(&e);
        prompt::MsgBox(error ? error->description() : QString::fromLocal8Bit(e.what()), QStringLiteral("Form_QueryUnload"),
                       Icon::None, Buttons::Ok);
        return false;
    }
}

// A window opened again starts as a new one: its header as designed, its lists read again.
void CaseMgt::ResetForNextLoad() {
    // Only controls that read-only mode disabled are enabled again; the QPointer skips any that
    // have been destroyed.
    for (const QPointer<QWidget>& w : std::as_const(readOnlyDisabled_)) {
        if (w) w->setEnabled(true);
    }
    readOnlyDisabled_.clear();
    // A reader's "Ok to Send?" column is read-only; the next user may tick it.
    grid::GridModel* documents = applicant_->documents().dtImage->model();
    // Edit mode 0 makes the column editable again.
    if (documents->columnCount() > 2) documents->setColumnEditMode(2, 0);
    mnuNew->setEnabled(true);
    // The Response tab disables these while it is shown; closing there never leaves it.
    mnuSearch->setEnabled(true);
    cmdGet->setEnabled(true);
    SelectTabQuietly(kApplicantTab);
    mblnIgnoreTabClick = false;
    applicant_->ClearApplicantTab();
    benefit_->ClearBenefitInfo();
    contacts_->ClearContactsTab();
    ClearCaseHeader();
    cboStatus->clear();
    cboAutoVantrel->clear();
    cboBestOffer->clear();
    applicant_->lvImpairments->clear();
    // A new lists object reads states and countries again when they are next filled.
    lists_ = MakeCountryStateLists();
    applicant_->cboBirthStateTag.clear();
    // The optional fields and both logos are shown again, so the next InitCaseWindow hides only
    // what its own settings call for.
    for (QWidget* w : {static_cast<QWidget*>(lblBestOffer), static_cast<QWidget*>(cboBestOffer),
                       static_cast<QWidget*>(lblFinalAction), static_cast<QWidget*>(lblAutoVantrel),
                       static_cast<QWidget*>(txtFinalActionDate), static_cast<QWidget*>(cboAutoVantrel),
                       static_cast<QWidget*>(imgVantrelLogo), static_cast<QWidget*>(imgVantrelLogo2)}) {
        w->show();
    }
    state_.Reset();
    // The kept opening lists are dropped, so the next load reads fresh ones.
    opening_ = {};
}

// Events

bool CaseMgt::event(QEvent* event) {
    // Activations before the first load do nothing.
    if (event->type() == QEvent::WindowActivate && loaded_) Form_Activate();
    return QWidget::event(event);
}

bool CaseMgt::eventFilter(QObject* watched, QEvent* event) {
    // A shortcut on the tab bar marks the coming tab change as made by a mnemonic.
    if (watched == CaseTabs->tabBar() && event->type() == QEvent::Shortcut) tabByMnemonic_ = true;
    if (watched == cboStatus && event->type() == QEvent::FocusIn) cboStatus_GotFocus();
    else if (watched == cboStatus && event->type() == QEvent::FocusOut) cboStatus_LostFocus();
    else if (watched == txtFinalActionDate && event->type() == QEvent::FocusOut) txtFinalActionDate_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void CaseMgt::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        // The state read by InitApp is applied after the load; a minimised state is always
        // cleared.
        if (openState_ == Qt::WindowMaximized) setWindowState(windowState() | Qt::WindowMaximized);
        else setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    QWidget::showEvent(event);
    // The window is laid out on every show, the first one included.
    Form_Resize();
}

// Before its load the window is laid out by the show that loads it.
void CaseMgt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (loaded_) Form_Resize();
}

// Closing always ends with no case current and the main menu back, whatever failed on the way,
// unless the user kept the window open.
void CaseMgt::closeEvent(QCloseEvent* event) {
    if (loaded_) {
        if (Form_QueryUnload()) {
            event->ignore();
            return;
        }
        Form_Unload();
        // No case is current from here on, whatever fails below.
        state_.Reset();
        try {
            ResetForNextLoad();
        } catch (const std::exception& e) {
            const auto* error = dynamic_cast<const Error*>(&e);
            prompt::MsgBox(error ? error->description() : QString::fromLocal8Bit(e.what()), QStringLiteral("Form_Unload"),
                           Icon::None, Buttons::Ok);
        }
        // With loaded_ false, the next show loads the window again.
        loaded_ = false;
    }
    QWidget::closeEvent(event);
    // Shown again before the close completes, so the program does not end with its last window.
    emit closed();
}

void CaseMgt::RequireStoredCase(std::optional<qint64> applicantId) {
    // The case is locked on the current connection, and the applicant too when one is given. Any
    // failed lock throws CaseGone.
    const qint64 caseId = data::CaseKey(state_);
    db::Connection& connection = data::dbConn();
    if (!data::LockCase(connection, caseId)) throw CaseGone{};
    if (applicantId && !data::LockApplicant(connection, caseId, *applicantId)) throw CaseGone{};
}

void CaseMgt::CaseNoLongerExists() {
    // One notice is queued however many saves find the case gone.
    if (caseGoneNoticePending_) return;
    caseGoneNoticePending_ = true;
    // Queued: whatever the handler still does with its stopped save (going back to the tab left)
    // comes before the reset, so no case is left half shown.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared first, so a later deletion can be told again.
            caseGoneNoticePending_ = false;
            state_.Reset();
            ClearCaseFields();
            InitCaseWindow();
            SetTabControlsEnabled(kApplicantTab, true);
            prompt::MsgBox(kCaseGone, title(), Icon::Exclamation, Buttons::Ok);
        },
        Qt::QueuedConnection);
}

}  // namespace vantrel::cases
