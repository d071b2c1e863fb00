#pragma once

#include <QString>
#include <optional>
#include <QWidget>

#include "console/data/Applicants.h"
#include "platform/db/Recordset.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vantrel::data {
struct ApplicantFields;
struct CaseState;
}

namespace vantrel::cases {

class CaseHost;
class CaseDocuments;
struct TabArea;

// The Applicant tab: the applicant fields, impairments, the case's documents with their preview.
class ApplicantTab : public QWidget {
    Q_OBJECT
public:
    ApplicantTab(data::CaseState& state, CaseHost& host, QWidget* parent);

    // Checks with messages; true when the tab passed (the outcome is also the case's mblnValidationFailed).
    bool ValidateApplicantTab();
    // The same checks without messages.
    bool CheckApplicantTab();
    // Writes the tab (a new case, its applicant, impairments and documents) as one transaction.
    // False when the save stopped: the tab keeps what the user typed. With queued, inside a command,
    // an update of a stored applicant reads its locks and lookups in one flight and queues its writes
    // to travel with the command's next statement; *queued then tells that it began so, and the
    // command's caller runs the command again answered when it fails.
    bool SaveCase(bool* queued = nullptr);
    // What SaveCase would write now, as text: equal lists, equal saves.
    QStringList SavedValues() const;
    // Reads the case into the window; when that fails the window is left with no case.
    void ReceiveCaseID(qint64& lCaseID);
    // Reads the applicant shown; false when it or its case could not be read whole, and the
    // window is then left with no case.
    // With rows, from those read already with others; without, in one round trip unless oneByOne
    // (a read together with others has just failed).
    bool LoadApplicant(std::optional<data::ApplicantTabRows> rows = std::nullopt, bool oneByOne = false);
    bool LoadApplicantImpairments(std::optional<db::Recordset> rows = std::nullopt);
    void ClearApplicantTab();
    void PopulateProductPlanCombo();
    // While one lives, the Plans list is read once: one user action clears the tab more than once.
    class PlansReadOnce {
    public:
        explicit PlansReadOnce(ApplicantTab& tab) : tab_(tab) { ++tab_.plansReadOnce_; }
        // With the list read already, with other reads.
        PlansReadOnce(ApplicantTab& tab, db::Recordset plans) : PlansReadOnce(tab) { tab_.plansRead_ = std::move(plans); }
        ~PlansReadOnce() {
            if (--tab_.plansReadOnce_ == 0) tab_.plansRead_.reset();
        }
        PlansReadOnce(const PlansReadOnce&) = delete;
        PlansReadOnce& operator=(const PlansReadOnce&) = delete;

    private:
        ApplicantTab& tab_;
    };
    // The Plans list read with other reads, taken by the fills while a PlansReadOnce lives.
    void PlansRead(const db::Recordset& plans) {
        if (plansReadOnce_ > 0) plansRead_ = plans;
    }
    // One item per impairment description, once for the window's life; with rows, from those read
    // already.
    void FillImpairmentList(std::optional<db::Recordset> rows = std::nullopt);

    // Handlers.
    void cboBirthCountry_Click();
    void cboResidenceCountry_Click();
    void cmdAddApplicant_Click();
    void cmdMoveNext_Click();
    void cmdMovePrevious_Click();

    CaseDocuments& documents() const { return *documents_; }

    // Places the tab's controls in the room the window gives it.
    void LayOut(const TabArea& area);

    // The mask of an empty date-of-birth box.
    static constexpr const char* kDobMask = "99/99/9999";

    // Controls the window and the other tabs read.
    QGroupBox* fraAppInfo[2] = {nullptr, nullptr};
    // lblApplicant_14 ("Entered Date:") labels a field of the case header and stands there.
    QLabel* lblApplicant[17] = {};
    QLineEdit* txtNumberofApplicants0 = nullptr;  // txtNumberofApplicants_0
    QCheckBox* optPrimary = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtMiddleName = nullptr;
    QLineEdit* txtlastname = nullptr;
    QLineEdit* txtSSN = nullptr;
    QLineEdit* txtDOB = nullptr;
    QRadioButton* optMale = nullptr;
    QRadioButton* optFemale = nullptr;
    QRadioButton* optSmoker = nullptr;
    QRadioButton* optNonSmoker = nullptr;
    QComboBox* cboBirthCountry = nullptr;
    QComboBox* cboBirthState = nullptr;
    QComboBox* cboResidenceCountry = nullptr;
    QComboBox* cboResidenceState = nullptr;
    QLineEdit* txtOccupation = nullptr;
    QComboBox* cboProductPlan = nullptr;
    QLineEdit* txtUserDefText1 = nullptr;
    QPushButton* cmdMovePrevious = nullptr;
    QPushButton* cmdAddApplicant = nullptr;
    QPushButton* cmdMoveNext = nullptr;
    QListWidget* lvImpairments = nullptr;
    QLineEdit* txtReferTo = nullptr;

    // The country for which the birth state list was built.
    QString cboBirthStateTag;

private:
    int plansReadOnce_ = 0;
    std::optional<db::Recordset> plansRead_;
    // The update of SaveCase with its writes queued; false when it cannot be had so (nothing queued).
    bool queueUpdate(const data::ApplicantFields& applicant, const QStringList& impairments);
    // The four checks' common course; withMessages chooses the checks with messages.
    bool runChecks(bool withMessages);
    void emptyDateOfBirth();
    bool readApplicant(std::optional<data::ApplicantTabRows> rows, bool oneByOne);
    void reloadEmptyLists();
    void selectCountry(QComboBox* combo, const QString& code);
    bool showCountry(QComboBox* combo, const QString& code);
    void countryRule(QComboBox* country, QComboBox* state, bool keepBuiltList);
    void tickImpairments(const QStringList& descriptions);
    QStringList tickedImpairments() const;
    void setGender(bool male);
    void setSmoker(bool smoker);
    void moveTo(int step);

    data::CaseState& state_;
    CaseHost& host_;
    CaseDocuments* documents_ = nullptr;
    QButtonGroup* gender_ = nullptr;
    QButtonGroup* smoking_ = nullptr;
};

}  // namespace vantrel::cases
