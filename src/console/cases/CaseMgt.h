#pragma once

#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "console/cases/CaseHost.h"
#include "console/data/CaseState.h"
#include "console/data/CaseRecords.h"
#include "console/data/ReferenceLists.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;

// Control arrays of the window are named "name_index" (fraAppInfo_0, lblApplicant_16, cmdSubmit_0).

namespace vantrel::shared {
class CountryStateLists;
}

namespace vantrel::cases {

class ApplicantTab;
class BenefitTab;
class ContactsTab;
class ResponseTab;
class MyCasesTab;
class CurrencyBox;
class BusyCursor;

// The case window: the header above the tabs, the tab protocol, the status rules, menus, settings,
// read-only mode and the window's life. Each tab is its own class, given the case state the window
// owns and the window as a CaseHost. One instance for the life of the program; closing it brings
// the main menu back.
class CaseMgt : public QWidget, public data::StatusCombo, public data::CaptionLabels, public CaseHost {
    Q_OBJECT
public:
    static CaseMgt& instance();

    // The smallest normal window, in twips.
    static constexpr int kMinWidth = 9675;
    static constexpr int kMinHeight = 8070;
    ~CaseMgt() override;

    // The case shown and its applicant (the case state's).
    QString plngCaseID() const { return state_.plngCaseID; }
    void setPlngCaseID(const QString& caseId) { state_.plngCaseID = caseId; }
    qint64 mlngApplicantID() const { return state_.mlngApplicantID; }
    void setMlngApplicantID(qint64 applicantId) { state_.mlngApplicantID = applicantId; }

    // StatusCombo, handed to the submission
    void setCboStatusText(const QString& text) override;
    void setMblnClick(bool value) override;
    // CaptionLabels, handed to the Labels table's captions
    bool hasLabel(const QString& array, int index) const override;
    QString labelCaption(const QString& array, int index) const override;
    void setLabelCaption(const QString& array, int index, const QString& caption) override;

    // CaseHost
    QString ApplicationNumber() const override;
    void LockApplicationNumber() override;
    QString TotalFaceText() const override;
    db::Currency TotalFaceAmount() const override;
    void RejectTotalFaceAmount() override;
    QString CaseStatusText() const override;
    void ShowCaseStatusQuietly(const QString& status) override;
    bool UpdateCedeCase() override;
    bool LoadCaseSpecificInfo() override;
    bool ShowCaseSpecificInfo(const db::Recordset& info, const db::Recordset& statusName) override;
    void CaseNotLoaded() override;
    QString BenefitCaption(int index) const override;
    shared::CountryStateLists& CountryLists() override { return *lists_; }
    void RequireStoredCase(std::optional<qint64> applicantId = std::nullopt) override;
    void CaseNoLongerExists() override;
    void EnableSearch() override;
    int ShownTab() const override;
    void RerunTabProtocol(int& previousTab) override { CaseTabs_Click(previousTab); }
    bool HasDocumentAddedSinceSending() const override;
    void ClearResponseLists() override;
    bool IsNoCaseLoaded() const override;

    // The case shown, shared with the tabs.
    data::CaseState& caseState() { return state_; }
    const data::CaseState& caseState() const { return state_; }

    // The window's own flags: a tab change to pass over, a status click to swallow.
    bool mblnIgnoreTabClick = false;
    bool mblnClick = false;
    // The setting that hides the optional header fields.
    int CustomFields = 0;

    // The tabs.
    ApplicantTab& applicantTab() const { return *applicant_; }
    BenefitTab& benefitTab() const { return *benefit_; }
    ContactsTab& contactsTab() const { return *contacts_; }
    ResponseTab& responseTab() const { return *response_; }
    MyCasesTab& myCasesTab() const { return *myCases_; }

    // Header and window controls (created by the window, read by the tabs).
    QTabWidget* CaseTabs = nullptr;
    QLineEdit* txtApplicationNum = nullptr;
    CurrencyBox* txtTotalFaceAmt = nullptr;
    QCheckBox* chkJoint = nullptr;
    QComboBox* cboStatus = nullptr;
    QComboBox* cboAutoVantrel = nullptr;
    QComboBox* cboBestOffer = nullptr;
    QLineEdit* txtFinalActionDate = nullptr;
    QLineEdit* txtEnteredDate = nullptr;
    QPushButton* cmdNewApp = nullptr;
    QPushButton* cmdGet = nullptr;
    QPushButton* cmdChangeAppNum = nullptr;
    QPushButton* cmdDeleteApp = nullptr;
    QLabel* lblApplicationNum = nullptr;
    QLabel* lblTotalFaceAmt = nullptr;
    QLabel* lblCaseStatus = nullptr;
    QLabel* lblEnteredDate = nullptr;
    QLabel* lblAutoVantrel = nullptr;
    QLabel* lblBestOffer = nullptr;
    QLabel* lblFinalAction = nullptr;
    QLabel* imgVantrelLogo = nullptr;
    QLabel* imgVantrelLogo2 = nullptr;
    // The menus: File (New Case, Search, Close) and Help (User Guide, About).
    QMenuBar* menuBar = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* Help = nullptr;
    QAction* mnuNew = nullptr;
    QAction* mnuSearch = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;

    // The window's services.
    bool SetComboValue(QComboBox* oCombo, const QString& sTextValue);
    void SetComboAutoVantrel(bool AutoVantrel);
    void SetComboBestOffer(int intBestOffer);
    void SetFinalActionDate(const QDate& FinalDate);
    void PopulateAutoVantrelCombo();
    void PopulateBestOfferCombo();
    bool PopulateCountryCombo(QComboBox* oCombo, const QString& sCodeValue);
    bool PopulateStateCombo(QComboBox* oCombo, const QString& sCodeValue, const QString& sCountryFilter);
    QString GetCountryCodeFromCombo(QComboBox* oCombo);
    QString GetStateCodeFromCombo(QComboBox* oCombo);
    void SetComboCountryCode(QComboBox* oCombo, const QString& sCountryCode);
    void SetComboStateCode(QComboBox* oCombo, const QString& sStateCode);
    void CheckDateMask(QLineEdit* box);

    void InitCaseWindow();
    void InitCaseForm();
    void ApplyReadOnlyMode();
    void HideOptionalCaseFields();
    void ClearCaseHeader();
    void ReceiveCaseID(qint64& lCaseID);
    // The tab protocol; previousTab may be set to send the user back.
    void CaseTabs_Click(int& PreviousTab);
    void Form_Resize();
    // The placing rule, run on leaving the Response tab.
    void PlaceCase();

    // Lifecycle. Form_Load runs when the window is shown after being closed (or the first time);
    // Form_QueryUnload answers whether the closing is cancelled.
    void Form_Load();
    void Form_Activate();
    bool Form_QueryUnload();
    void Form_Unload();
    void InitApp();

    // Handlers.
    void cmdNewApp_Click();
    void cmdGet_Click();
    void cboStatus_Click();
    void cboStatus_GotFocus();
    void cboStatus_LostFocus();
    void cboAutoVantrel_Click();
    void cboBestOffer_Click();
    void txtFinalActionDate_LostFocus();
    void cmdSubmit_Click(int Index);
    void cmdChangeAppNum_Click();
    void cmdDeleteApp_Click();
    void mnuSearch_Click();
    // The case picked in the case search; 0 when none was.
    qint64 ShowCaseSearch();
    void mnuExit_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CaseMgt();

    // The leave steps of the tab protocol. False when a save stopped: the user stays on the tab
    // left, with what was typed, and no tab is entered.
    bool LeaveApplicantTab(int& PreviousTab, BusyCursor& busy);
    // What leaving the Applicant tab would write, the header with it, and of which case and
    // applicant: as it was when the tab was read (applicantRead_), and as it stands.
    QStringList ApplicantSaveValues() const;
    void NoteApplicantRead();
    bool LeaveBenefitTab(int& PreviousTab, BusyCursor& busy);
    bool LeaveContactsTab(int& PreviousTab, BusyCursor& busy);
    // A tab's save and the header's as one command whose writes wait to travel with its next
    // statement. One refused (not a lost connection or a crossing) undoes the command, which runs
    // once more with every write answered as it goes, so that it ends as such a save always has.
    void saveInFewTrips(const std::function<void()>& saves);
    void EnterTab(int tab, BusyCursor& busy);
    // Sends the reads a leave is about to make (leaving), and those of entering the tab, in one
    // flight (data::ReadAhead): nothing is written between them.
    void ReadAheadOnEntering(int tab, std::vector<db::Statement> leaving);
    void NoCaseRedirect(BusyCursor& busy);
    // The focus an entered tab gives a control; the tab row keeps it while the arrows move along it.
    void FocusOnEntry(QWidget* control);
    static QWidget* FirstFocusStop(QWidget* page);
    // Selects a tab without running the tab protocol.
    void SelectTabQuietly(int tab);
    void SetTabControlsEnabled(int tab, bool enabled);
    bool SaveShownTab(int tab, BusyCursor* busy);
    // The fresh New App reset.
    void ResetCase();
    // What closing gives back: the header as designed, the lists refilled at the next load.
    void ResetForNextLoad();
    void ShowUpdateFailure(BusyCursor* busy = nullptr);
    // Finding a case: the lookup of Get App, loading a case found into cleared tabs, and the way
    // back when none was chosen (the case the window had, or a fresh window).
    // searched: the cases the prefix finds, read already.
    void GetCaseByApplicationNumber(const QString& prefix, const QString& previousCase,
                                    std::optional<db::Recordset> searched = std::nullopt);
    // The case shown read into the Applicant tab as entering it reads it, where Get App had left
    // that read to itself.
    void LoadApplicantLeftToGet();
    void LoadFoundCase(qint64 caseId);
    void ReturnToCase(const QString& previousCase);
    void ShowFreshCase();
    // Clears the fields of the tab shown, as leaving it without saving does.
    void ClearShownTab(int tab);
    // The header and the Applicant, Benefit and Contacts tabs emptied.
    void ClearCaseFields();
    // Selects the Applicant tab through the tab protocol.
    void ShowApplicantTab();
    // plans: the Plans list read with the submission, for the fresh form.
    void ResetAfterSubmit(const db::Recordset& plans);
    // After a submission that was undone: the header and the Contacts tab shown (emptied for the
    // submission) read again, as the case is stored.
    void ShowCaseAsStored();
    void CreateHeader(QWidget* client);
    // An element of one of the label arrays the Labels table names; nullptr when there is none.
    QLabel* captionLabel(const QString& array, int index) const;
    void CreateMenus();

    QWidget* client_ = nullptr;  // the window below its menu bar
    std::unique_ptr<shared::CountryStateLists> lists_;
    bool loaded_ = false;
    QStringList applicantRead_;  // empty: not known, so a leave saves
    bool writesLater_ = false;   // inside saveInFewTrips' first run
    bool wroteLater_ = false;    // and it queued a write
    // While Get App goes to the Applicant tab, entering it does not read the case shown, which Get
    // replaces; applicantLeftToGet_ says the read was left to it.
    bool getReplacesCase_ = false;
    bool applicantLeftToGet_ = false;
    // The lists read in one go as the window opened, each taken by its first fill.
    struct OpeningLists {
        std::optional<db::Recordset> impairments, reinsurers, statusNames, countries, states, labels;
    };
    OpeningLists opening_;
    std::unique_ptr<shared::CountryStateLists> MakeCountryStateLists();
    bool FillCaseSpecificInfo(const db::Recordset* info, const db::Recordset* statusName);
    int lastTab_ = 0;
    // A tab change from the tab row (its arrows) or by a tab's mnemonic, and whether entering the tab
    // gave a control the focus.
    bool rowKeepsFocus_ = false;
    bool tabByMnemonic_ = false;
    bool entryFocused_ = false;
    bool mblnSavedClick = false;
    bool caseGoneNoticePending_ = false;
    Qt::WindowState openState_ = Qt::WindowNoState;
    QList<QPointer<QWidget>> readOnlyDisabled_;  // what read-only mode disabled

    data::CaseState state_;
    ApplicantTab* applicant_ = nullptr;
    BenefitTab* benefit_ = nullptr;
    ContactsTab* contacts_ = nullptr;
    ResponseTab* response_ = nullptr;
    MyCasesTab* myCases_ = nullptr;
};

}  // namespace vantrel::cases
