/*
 * Builds and runs the applicant tab of the case window. It checks the typed applicant, saves it in
 * a transaction or queues its writes on a command already open, loads a case's applicants and
 * steps between them. It shares `CaseState` with the host and with `CaseDocuments`: the case and
 * applicant ids, the list of applicant ids with its row, and the flags that choose between insert,
 * update and creating the case. The usual order is a check (`ValidateApplicantTab` or the silent
 * `CheckApplicantTab`), then `SaveCase`, then the host's `UpdateCedeCase`, then clearing the tab
 * or loading another applicant. `CaseHost` supplies the application number, the face amount and
 * the country lists, and is told when a load fails or the case is gone.
 */
#include "console/cases/ApplicantTab.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <vector>

#include "console/cases/CaseDocuments.h"
#include "console/cases/CaseHost.h"
#include "console/cases/TabArea.h"
#include "console/cases/InputFilters.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Applicants.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/CaseState.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"
#include "shared/CountryStateLists.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/os/Clock.h"
#include "platform/preview/DocumentPreview.h"
#include "platform/prompt/Prompts.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/ShowError.h"

namespace vantrel::cases {

namespace {


// These are the only two country codes with state lists here. Both the birth-state check and
// `countryRule` go by this test.
bool isNorthAmerican(const QString& countryCode) {
    return countryCode == QLatin1String("USA") || countryCode == QLatin1String("CAN");
}

// A typed date of birth: month, day and year as the mask takes them; a two-digit year is a date too,
// so that the year check can say what is wrong with it.
std::optional<QDate> typedDate(const QString& text) {
    // The formats are tried in order and the first valid one wins. "12/31/99" is accepted by
    // "MM/dd/yy", so that the year check, and not this one, rejects it.
    for (const char* format : {"MM/dd/yyyy", "M/d/yyyy", "MM/dd/yy", "M/d/yy"}) {
        const QDate date = QDate::fromString(text.trimmed(), QString::fromLatin1(format));
        if (date.isValid()) return date;
    }
    return std::nullopt;
}

// The whole number a text begins with (0 when none), as a typed year is read.
int leadingNumber(const QString& text) {
    // "1985" gives 1985. "1/99", which is the last four characters of "12/31/99", gives 1, because
    // only the leading digits are read.
    const QString t = text.trimmed();
    qsizetype end = 0;
    while (end < t.size() && t.at(end).isDigit()) ++end;
    return t.left(end).toInt();
}

// The face amount text read as a number: "$" and separators aside, a minus or brackets make it negative.
bool isNegativeAmountText(const QString& text) {
    // "($1,000.00)" is bracketed, and stripping it leaves "1000.00". That parses as a positive
    // amount, so the text counts as negative. "-500" is negative through its minus sign. Text that
    // does not parse counts as not negative.
    QString t = text.trimmed();
    const bool bracketed = t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'));
    t.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QLatin1Char('$')).remove(QLatin1Char(','));
    const std::optional<db::Currency> amount = db::Currency::parse(t.trimmed());
    if (!amount) return false;
    return bracketed ? *amount > db::Currency() : *amount < db::Currency();
}

// A save that stops: what the user is told.
struct SaveStop {
    QString text;
    prompt::Icon icon = prompt::Icon::Critical;
};

void stopUnless(bool ok, const char* text) {
    if (!ok) throw SaveStop{QString::fromLatin1(text)};
}

// The label and the field of one row of the applicant frame.
constexpr int kLabelLeft = 120;
constexpr int kLabelWidth = 1680;
constexpr int kFieldLeft = 1815;
constexpr int kFieldWidth = 1560;
constexpr int kRowHeight = 285;
constexpr int rowTop(int row) { return 570 + row * 330; }

}  // namespace

ApplicantTab::ApplicantTab(data::CaseState& state, CaseHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host) {
    using shared::MakeControl;
    // Index 0 is the applicant frame, drawn at the right. Index 1 is the documents frame, drawn at
    // the bottom left; `LayOut` moves both.
    fraAppInfo[0] = MakeControl<QGroupBox>(this, QStringLiteral("fraAppInfo_0"), {5880, 375, 3495, 5775});
    fraAppInfo[1] = MakeControl<QGroupBox>(this, QStringLiteral("fraAppInfo_1"), {120, 3870, 5655, 2295});
    QGroupBox* app = fraAppInfo[0];
    QGroupBox* docs = fraAppInfo[1];

    // The array is indexed by label number, not by row. Numbers 13 to 16 are the documents frame's
    // captions, and an asterisk marks a field that the checks require.
    const char* captions[17] = {"Number Of Applicants:", "*First Name:", "Middle Name:", "*Last Name:", "SSN:",
                                "*Date of Birth:", "*Birth Country:", "*Birth State:", "Residence Country:",
                                "Residence State:", "Occupation:", "*Product/Plan:", "User Def Text:",
                                "Selected Documents:", "Entered Date:", "Refer To:", "Impairments:"};
    // Each label is kept in `lblApplicant[index]` under the name `lblApplicant_<index>`, so
    // `LayOut` can find captions 15 and 16.
    const auto label = [&](int index, QWidget* frame, shared::TwipsBox box) {
        lblApplicant[index] = MakeControl<QLabel>(frame, QStringLiteral("lblApplicant_%1").arg(index), box,
                                                  QString::fromLatin1(captions[index]));
        return lblApplicant[index];
    };
    // The applicant frame: one row a field, the label on the left.
    QLabel* applicants = label(0, app, {kLabelLeft, 270, 2040, 255});
    txtNumberofApplicants0 = MakeControl<QLineEdit>(app, QStringLiteral("txtNumberofApplicants_0"), {2175, 240, 495, kRowHeight});
    shared::CaptionFor(applicants, txtNumberofApplicants0);
    // The count is written from the number of applicant ids whenever they change; the user cannot
    // type it.
    txtNumberofApplicants0->setReadOnly(true);
    optPrimary = MakeControl<QCheckBox>(app, QStringLiteral("optPrimary"), {2340, rowTop(5), 1080, 255}, QStringLiteral("Primary"));
    // The widget type comes from the member's declared type, so the same call builds a line edit
    // or a combo box.
    const auto fieldRow = [&](int labelIndex, int row, auto*& field, const QString& name) {
        QLabel* caption = label(labelIndex, app, {kLabelLeft, rowTop(row) + 30, kLabelWidth, 255});
        field = MakeControl<std::remove_reference_t<decltype(*field)>>(app, name, {kFieldLeft, rowTop(row), kFieldWidth, kRowHeight});
        shared::CaptionFor(caption, field);
    };
    // Rows 0 to 4 hold the name, SSN and birth date; rows 5 and 6 hold the options, so the
    // countries start at row 7.
    fieldRow(1, 0, txtFirstName, QStringLiteral("txtFirstName"));
    fieldRow(2, 1, txtMiddleName, QStringLiteral("txtMiddleName"));
    fieldRow(3, 2, txtlastname, QStringLiteral("txtlastname"));
    fieldRow(4, 3, txtSSN, QStringLiteral("txtSSN"));
    fieldRow(5, 4, txtDOB, QStringLiteral("txtDOB"));
    txtDOB->setInputMask(QString::fromLatin1(kDobMask));
    // The two pairs of options, each its own group.
    optMale = MakeControl<QRadioButton>(app, QStringLiteral("optMale"), {kLabelLeft, rowTop(5), 1020, 255}, QStringLiteral("Male"));
    optFemale = MakeControl<QRadioButton>(app, QStringLiteral("optFemale"), {1200, rowTop(5), 1080, 255}, QStringLiteral("Female"));
    optSmoker = MakeControl<QRadioButton>(app, QStringLiteral("optSmoker"), {kLabelLeft, rowTop(6), 1020, 255}, QStringLiteral("Smoker"));
    optNonSmoker = MakeControl<QRadioButton>(app, QStringLiteral("optNonSmoker"), {1200, rowTop(6), 1500, 255},
                                             QStringLiteral("Non Smoker"));
    // Radio buttons with the same parent would otherwise all exclude each other. With one group
    // per pair, picking a gender leaves the smoking choice alone.
    gender_ = new QButtonGroup(this);
    gender_->addButton(optMale);
    gender_->addButton(optFemale);
    smoking_ = new QButtonGroup(this);
    smoking_->addButton(optSmoker);
    smoking_->addButton(optNonSmoker);
    fieldRow(6, 7, cboBirthCountry, QStringLiteral("cboBirthCountry"));
    fieldRow(7, 8, cboBirthState, QStringLiteral("cboBirthState"));
    fieldRow(8, 9, cboResidenceCountry, QStringLiteral("cboResidenceCountry"));
    fieldRow(9, 10, cboResidenceState, QStringLiteral("cboResidenceState"));
    fieldRow(10, 11, txtOccupation, QStringLiteral("txtOccupation"));
    fieldRow(11, 12, cboProductPlan, QStringLiteral("cboProductPlan"));
    fieldRow(12, 13, txtUserDefText1, QStringLiteral("txtUserDefText1"));
    cmdMovePrevious = MakeControl<QPushButton>(app, QStringLiteral("cmdMovePrevious"), {120, 5250, 450, 375}, QStringLiteral("<"));
    cmdAddApplicant = MakeControl<QPushButton>(app, QStringLiteral("cmdAddApplicant"), {690, 5250, 2100, 375},
                                               QStringLiteral("A&dditional Applicants"));
    cmdMoveNext = MakeControl<QPushButton>(app, QStringLiteral("cmdMoveNext"), {2910, 5250, 450, 375}, QStringLiteral(">"));
    // Both arrows stay off until a loaded case shows more than one applicant.
    cmdMovePrevious->setEnabled(false);
    cmdMoveNext->setEnabled(false);

    // The documents frame: the grid above, impairments and "Refer To" side by side below.
    QLabel* documents = label(13, docs, {120, 210, 2000, 255});
    // The document grid and viewer are built inside the documents frame by `CaseDocuments`.
    documents_ = new CaseDocuments(state, this, docs);
    shared::CaptionFor(documents, documents_->dtImage);
    QLabel* impairments = label(16, docs, {120, 1335, 2000, 225});
    QLabel* referTo = label(15, docs, {2940, 1335, 2000, 225});
    lvImpairments = MakeControl<QListWidget>(docs, QStringLiteral("lvImpairments"), {120, 1560, 2700, 735});
    txtReferTo = MakeControl<QLineEdit>(docs, QStringLiteral("txtReferTo"), {2940, 1560, 2595, 735});
    shared::CaptionFor(impairments, lvImpairments);
    shared::CaptionFor(referTo, txtReferTo);
    txtReferTo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLineEdit* box : {txtFirstName, txtMiddleName, txtlastname, txtSSN}) InstallInputFilter(box);
    InstallDateMask(txtDOB);
    // Primary stands on the row of the gender options, to their right: it is reached after them.
    setTabOrder(optFemale, optPrimary);

    // A country chosen by the user or selected by code (the window's selections raise the click too).
    connect(cboBirthCountry, &QComboBox::activated, this, &ApplicantTab::cboBirthCountry_Click);
    connect(cboResidenceCountry, &QComboBox::activated, this, &ApplicantTab::cboResidenceCountry_Click);
    connect(cmdAddApplicant, &QPushButton::clicked, this, &ApplicantTab::cmdAddApplicant_Click);
    connect(cmdMoveNext, &QPushButton::clicked, this, &ApplicantTab::cmdMoveNext_Click);
    connect(cmdMovePrevious, &QPushButton::clicked, this, &ApplicantTab::cmdMovePrevious_Click);
}

// ---- Checks ----

bool ApplicantTab::ValidateApplicantTab() { return runChecks(true); }
// The same checks without messages, apart from the year check, which always speaks.
bool ApplicantTab::CheckApplicantTab() { return runChecks(false); }

// The mask is dropped while the text is emptied and then put back, so the box ends empty with the
// mask in force.
void ApplicantTab::emptyDateOfBirth() {
    txtDOB->setInputMask(QString());
    txtDOB->setText(QString());
    txtDOB->setInputMask(QString::fromLatin1(kDobMask));
}

// The checks run in order, and the first that fails decides the result and the one message shown.
bool ApplicantTab::runChecks(bool withMessages) {
    // The flag is cleared first, so a pass leaves it false and `SaveCase` callers see this run's
    // outcome.
    state_.mblnValidationFailed = false;
    const auto fail = [&](const char* text, prompt::Icon icon = prompt::Icon::Information, bool alwaysShown = false) {
        if (withMessages || alwaysShown) prompt::MsgBox(QString::fromLatin1(text), shared::ProgramTitle(), icon);
        state_.mblnValidationFailed = true;
        return false;
    };
    try {
        // Lists that could not be read earlier are read again before the checks that depend on
        // them.
        reloadEmptyLists();
        if (host_.ApplicationNumber().isEmpty()) return fail("Please ensure you have the correct application number.");
        const QString face = host_.TotalFaceText();
        // Empty face text always fails. A zero amount fails only when messages are shown.
        if (face.isEmpty() || (withMessages && host_.TotalFaceAmount() == db::Currency())) {
            return fail("Please ensure you have the correct Total Face amount.");
        }
        if (txtFirstName->text().isEmpty()) return fail("Please ensure you have the correct applicant's first name.");
        if (txtlastname->text().isEmpty()) return fail("Please ensure you have the correct applicant's last name.");
        // Only the check with messages formats the SSN. "123456789" becomes "123-45-6789". Eleven
        // characters with a dash, or an empty box, pass. A value such as "12-3456789" fails.
        if (withMessages) {
            const QString ssn = txtSSN->text().trimmed();
            const bool dashed = ssn.contains(QLatin1Char('-'));
            if (ssn.size() == 9 && !dashed) {
                txtSSN->setText(ssn.left(3) + QLatin1Char('-') + ssn.mid(3, 2) + QLatin1Char('-') + ssn.right(4));
            } else if (!ssn.isEmpty() && !(ssn.size() == 11 && dashed)) {
                return fail("Please enter a valid SSN.", prompt::Icon::None);
            }
        }
        const QString dob = DateBoxText(txtDOB);
        // With messages, a box holding only the mask's slashes, "  /  /    ", counts as empty.
        // Silently, only a truly empty text does.
        const bool nothingTyped = withMessages ? QString(dob).remove(QLatin1Char('/')).trimmed().isEmpty() : dob.isEmpty();
        if (nothingTyped) return fail("Please ensure you have the correct applicant's date of birth.");
        const std::optional<QDate> date = typedDate(dob);
        if (!date) {
            if (withMessages) emptyDateOfBirth();
            return fail("Please ensure you have a valid date of birth.");
        }
        // "03/07/1985" yields 1985 and passes. "03/07/85" yields "7/85", read as 7, and fails.
        // This message is shown even by the silent check.
        if (leadingNumber(dob.right(4)) < 1900) {
            return fail("Please enter a valid 4 digit year for DOB.", prompt::Icon::None, true);
        }
        if (*date > os::Today()) {
            if (withMessages) emptyDateOfBirth();
            return fail("Date of birth cannot be in the future.");
        }
        if (!optMale->isChecked() && !optFemale->isChecked()) return fail("Please select a gender");
        if (!optSmoker->isChecked() && !optNonSmoker->isChecked()) return fail("Please select a smoking status.");
        // A birth state is required only for the two North American countries; elsewhere the state
        // box is empty on purpose.
        if (isNorthAmerican(host_.CountryLists().GetCountryCodeFromCombo(cboBirthCountry)) && cboBirthState->currentText().isEmpty()) {
            return fail("Please ensure you have the correct birth state.");
        }
        // A negative amount is handed back to the host, which rejects it, before the check fails.
        if (isNegativeAmountText(face)) {
            host_.RejectTotalFaceAmount();
            return fail("Please ensure you have the correct Total Face amount.");
        }
        if (cboProductPlan->currentText().isEmpty()) return fail("Please Choose a Product/Plan on the Applicant Tab.");
    } catch (const Error& e) {
        shared::ShowError(withMessages ? QStringLiteral("Error Validating Applicant Tab")
                                       : QStringLiteral("Error validating Applicant tab (No Errors procedure)"),
                          e);
        // A check that could not run has not passed.
        state_.mblnValidationFailed = true;
    }
    return !state_.mblnValidationFailed;
}

// ---- Saving ----

QStringList ApplicantTab::SavedValues() const {
    // A flat list in fixed order: the eighteen field values, with the options as "0" or "1". Then
    // the marker "impairments" and the ticked names. Then, for each document row to write, the
    // marker "document" and its five values.
    QStringList values = {txtFirstName->text(), txtMiddleName->text(), txtlastname->text(), txtSSN->text(), DateBoxText(txtDOB),
                          cboBirthCountry->currentText(), cboBirthState->currentText(), cboResidenceCountry->currentText(),
                          cboResidenceState->currentText(), txtOccupation->text(), txtUserDefText1->text(),
                          QString::number(optMale->isChecked()), QString::number(optFemale->isChecked()),
                          QString::number(optSmoker->isChecked()), QString::number(optNonSmoker->isChecked()),
                          QString::number(optPrimary->isChecked()), cboProductPlan->currentText(), txtReferTo->text()};
    values << QStringLiteral("impairments") << tickedImpairments();
    for (const data::CaseImageRow& image : documents_->RowsToWrite()) {
        values << QStringLiteral("document") << image.Path << image.FileName << QString::number(image.OriginalFlag) << image.Status;
    }
    return values;
}

bool ApplicantTab::SaveCase(bool* queued) {
    // A read-only user saves nothing, and gets no message.
    if (data::IsReadOnlyUser()) return false;
    data::ApplicantFields a;
    a.FirstName = txtFirstName->text();
    a.MiddleName = txtMiddleName->text();
    a.Surname = txtlastname->text();
    a.NationalIdentifier = txtSSN->text();
    const QString dob = DateBoxText(txtDOB);
    // The date is set only when something beyond the slashes was typed. An unreadable date throws
    // before any write or state change, and the `Error` leaves `SaveCase` to its caller.
    if (!QString(dob).remove(QLatin1Char('/')).trimmed().isEmpty()) {
        const std::optional<QDate> date = typedDate(dob);
        if (!date) throw Error(error_number::kTypeMismatch, QStringLiteral("Type mismatch"));
        a.DOB = *date;
    }
    a.BirthCountryCode = host_.CountryLists().GetCountryCodeFromCombo(cboBirthCountry);
    a.BirthStateCode = host_.CountryLists().GetStateCodeFromCombo(cboBirthState);
    a.ResidenceCountryCode = host_.CountryLists().GetCountryCodeFromCombo(cboResidenceCountry);
    a.ResidenceStateCode = host_.CountryLists().GetStateCodeFromCombo(cboResidenceState);
    a.Occupation = txtOccupation->text();
    a.UserDefText = txtUserDefText1->text();
    // 1 stands for male, smoker and primary; anything unchecked is stored as 0.
    a.Gender = optMale->isChecked() ? 1 : 0;
    a.SmokeFlag = optSmoker->isChecked() ? 1 : 0;
    a.PrimaryFlag = optPrimary->isChecked() ? 1 : 0;
    a.PlanName = cboProductPlan->currentText();
    const QStringList impairments = tickedImpairments();

    // What the save changes of the window, given back when it stops: nothing of it was written.
    const QString caseBefore = state_.plngCaseID;
    const qint64 applicantBefore = state_.mlngApplicantID;
    // With no applicant ids known, there is nothing to update, so the save inserts.
    const bool insert = state_.mblnNewApplicant || state_.lstAllIDs.isEmpty();
    bool referToFailed = false;
    // Queuing is possible only for an update of a case already shown, not a new one, with a caller
    // that asked for it and a command already open on the connection.
    const bool later = queued && !insert && !state_.mblnOriginal && !caseBefore.isEmpty() && data::dbConn().inTransaction();
    try {
        data::InTransaction([&] {
            if (later) {
                // From here a refusal is told by the save run again answered.
                *queued = true;
                if (queueUpdate(a, impairments)) return;
            }
            // A case shown is still stored, and so is the applicant shown when it is updated.
            if (!caseBefore.isEmpty()) {
                // An update also requires the shown applicant to still be stored; an insert checks
                // the case alone.
                host_.RequireStoredCase(insert ? std::nullopt : std::optional<qint64>(applicantBefore));
            }
            if (state_.mblnOriginal) {
                // A new case takes the typed application number when none is shown, and otherwise
                // the stored number of the shown case.
                const QString number =
                    caseBefore.isEmpty() ? host_.ApplicationNumber().trimmed() : data::GetApplicationNumber(caseBefore);
                stopUnless(data::CreateCase(state_, number, host_.CaseStatusText()), "Failure to create a new case record");
                // A new case writes its documents here. An existing case replaces them after the
                // impairments, further down.
                stopUnless(documents_->WriteCaseDocuments(), "Failure to insert images");
            }
            if (insert) {
                const int result = data::InsertApplicant(state_, a);
                stopUnless(result != data::kApplicantNotInserted, "Failure to insert new applicant information.");
                // A duplicate applicant stops the whole save with an information message, and
                // nothing is written.
                if (result == data::kApplicantDuplicate) {
                    throw SaveStop{QStringLiteral("This applicant is not saved: an applicant of this case has the same "
                                                  "first name, birth state and SSN."),
                                   prompt::Icon::Information};
                }
            } else {
                stopUnless(data::UpdateApplicant(state_, state_.mlngApplicantID, a),
                           "Failure to properly update applicant's data to the database.");
                QString cause;
                // The stored impairments are deleted, and the loop below adds the ticked ones, so
                // the stored set becomes exactly what is ticked.
                if (!data::DeleteCurrentApplicantImpairments(state_, &cause)) {
                    throw SaveStop{QStringLiteral("Failure to update Impairments\r\n\r\n") + cause};
                }
            }
            for (const QString& description : impairments) {
                stopUnless(data::AddCurrentApplicantImpairment(state_, description),
                           "Failure to insert selected impairments for this applicant.");
            }
            if (!insert) {
                // The documents are replaced: the stored rows are deleted, then the grid's rows
                // are written again.
                data::DeleteCaseImages(state_);
                stopUnless(documents_->WriteCaseDocuments(), "Failure to insert images");
            }
            // "Refer To" failing does not stop the save; its own savepoint keeps the rest.
            try {
                // The inner transaction is nested in the outer one. Its `SaveStop` is caught here,
                // so only the "Refer To" write is lost and the rest still commits.
                data::InTransaction([&] {
                    if (!data::SaveReferredTo(state_, txtReferTo->text())) throw SaveStop{};
                });
            } catch (const SaveStop&) {
                referToFailed = true;
            }
        });
    } catch (const SaveStop& stop) {
        // The ids are put back to what the window showed before the save; the message is shown
        // afterwards.
        state_.plngCaseID = caseBefore;
        state_.mlngApplicantID = applicantBefore;
        prompt::MsgBox(stop.text, shared::ProgramTitle(), stop.icon);
        return false;
    } catch (const CaseGone&) {
        // A case that is gone is reported to the host instead of shown as a message, and the ids
        // are not restored here.
        host_.CaseNoLongerExists();
        return false;
    } catch (...) {
        // Any other failure also restores the ids, then passes on to the caller.
        state_.plngCaseID = caseBefore;
        state_.mlngApplicantID = applicantBefore;
        throw;
    }
    if (insert) {
        state_.mblnNewApplicant = false;
        // The new applicant is added to the id list, and the row moves to it, the last one.
        state_.AppendApplicant(state_.mlngApplicantID);
        state_.SetApplicantRow(int(state_.lstAllIDs.size()) - 1);
    }
    // Queued writes are not yet stored: the command clears the selection once they are.
    if (!queued || !*queued) lvImpairments->clearSelection();
    if (referToFailed) {
        prompt::MsgBox(QStringLiteral("Failure to update the 'Referred To' information,"), shared::ProgramTitle(),
                       prompt::Icon::Critical);
    }
    // The count is refreshed from the id list, which only an insert changes here.
    txtNumberofApplicants0->setText(QString::number(state_.lstAllIDs.size()));
    state_.mblnApplicantSaved = true;
    return true;
}

// The case and the applicant locked and the plan looked up in one flight; the writes, in the order
// the answered save sends them, wait for the command's next statement. What these cannot answer is
// left to the answered save.
bool ApplicantTab::queueUpdate(const data::ApplicantFields& a, const QStringList& impairments) {
    // The document statement is built first. If it cannot be built, nothing is locked or queued,
    // and the direct save runs instead.
    const std::optional<db::Statement> documents = data::CaseImagesInsert(state_, documents_->RowsToWrite(), documents_->mountTable());
    if (!documents) return false;
    db::Connection& connection = data::dbConn();
    const qint64 caseId = data::CaseKey(state_);
    const qint64 applicantId = state_.mlngApplicantID;
    // All three reads go out together: `read[0]` answers the case lock, `read[1]` the applicant
    // lock, and `read[2]` the plan id of the chosen plan name.
    const std::vector<db::Recordset> read =
        data::OpenRecordsets({data::LockCaseStatement(connection, caseId), data::LockApplicantsStatement(connection, caseId, {applicantId}),
                              data::PlanIdOf(a.PlanName)});
    // A case lock not taken, or no applicant row, means the case is gone; `SaveCase` tells the
    // host.
    if (!data::TookCaseLock(connection, caseId, read[0]) || read[1].isEmpty()) throw CaseGone{};
    data::TookApplicantLocks(connection, caseId, read[1]);
    // An unknown plan returns false with the locks already taken, and the direct save, which
    // follows on the same transaction, handles it.
    if (read[2].isEmpty()) return false;
    // The queued writes come in the direct save's order: applicant, impairments deleted then
    // inserted, documents deleted then inserted, then "Refer To".
    const db::Statement writes[] = {data::ApplicantUpdate(state_, applicantId, a, read[2].value(0).toLongLong()),
                                    data::ImpairmentsDelete(applicantId),
                                    data::ImpairmentsInsert(applicantId, impairments),
                                    data::CaseImagesDelete(state_),
                                    *documents,
                                    data::ReferredToUpdate(state_, txtReferTo->text())};
    for (const db::Statement& write : writes) {
        // A statement with no SQL is skipped, not queued.
        if (!write.sql.isEmpty()) data::ExecuteSQLLater(write.sql, write.params);
    }
    return true;
}

// ---- Loading ----

// The case becomes the window's only once it is read: a load that fails leaves the window with no
// case, so that nothing typed afterwards is taken for an edit of a case it could not show.
void ApplicantTab::ReceiveCaseID(qint64& lCaseID) {
    // With no case id given and no case shown, there is nothing to load.
    if (lCaseID < 1 && state_.plngCaseID.isEmpty()) return;
    try {
        // The reads use a copy, so a read that throws leaves `state_` as it was.
        data::CaseState read = state_;
        // A case id of 0 or less reloads the case already shown.
        if (lCaseID > 0) read.plngCaseID = QString::number(lCaseID);
        db::Recordset ids = data::GetCaseApplicantIDs(read);
        qint64 shown = data::GetPrimaryApplicantID(read);
        state_.plngCaseID = read.plngCaseID;
        // An applicant the tab was cleared for belonged to the case shown before.
        state_.mblnNewApplicant = false;
        state_.ClearApplicants();
        for (ids.moveFirst(); !ids.eof(); ids.moveNext()) state_.AppendApplicant(ids.value(0).toLongLong());
        state_.SetApplicantRow(0);
        txtNumberofApplicants0->setText(QString::number(state_.lstAllIDs.size()));
        // A case without a primary applicant opens on its first one.
        if (shown < 0 && !state_.lstAllIDs.isEmpty()) shown = state_.lstAllIDs.first();
        state_.mlngApplicantID = shown;
        // A failed load has already told the host; the case is not marked as existing.
        if (!LoadApplicant()) return;
        state_.mblnOriginal = false;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in Receive Case ID"), e);
        host_.CaseNotLoaded();
    }
}

bool ApplicantTab::LoadApplicant() {
    if (readApplicant()) return true;
    // Half a case is not shown: a save of it would write the parts not read over what is stored.
    host_.CaseNotLoaded();
    return false;
}

bool ApplicantTab::readApplicant() {
    // The fields now show the stored applicant, so the next save updates it: an applicant the tab
    // was cleared for and then left behind (a refused tab change reloads) is not inserted over it.
    state_.mblnNewApplicant = false;
    try {
        host_.EnableSearch();
        FillImpairmentList();
        const db::Recordset rs = data::GetCurrentApplicant(state_);
        if (rs.isEmpty()) {
            // No applicant row to show: the fields of a fresh applicant.
            ClearApplicantTab();
        } else {
            const auto text = [&](const char* column) { return rs.value(QString::fromLatin1(column)).toString(); };
            txtFirstName->setText(text("FirstName"));
            txtMiddleName->setText(text("MiddleName"));
            txtlastname->setText(text("Surname"));
            txtSSN->setText(text("NationalIdentifier"));
            txtDOB->setInputMask(QString());
            // A stored DOB of 1985-03-07 shows as "03/07/1985"; a DOB that does not convert to a
            // valid date shows as empty text.
            txtDOB->setText(db::Recordset::toDateTime(rs.value(QStringLiteral("DOB"))).date().toString(QStringLiteral("MM/dd/yyyy")));
            txtOccupation->setText(text("Occupation"));
            txtUserDefText1->setText(text("UserDefText"));
            QString plan;
            // The column holds a plan id; empty or "0" means no plan, and the combo is left with
            // nothing selected.
            const QString planId = text("ProductPlan").trimmed();
            if (!planId.isEmpty() && planId != QLatin1String("0")) {
                const db::Recordset name = data::GetPlanName(planId.toLongLong());
                if (!name.isEmpty()) plan = name.value(0).toString();
            }
            int planIndex = cboProductPlan->findText(plan);
            // A stored plan missing from the list is appended, so the applicant's plan still
            // shows.
            if (!plan.isEmpty() && planIndex < 0) {
                cboProductPlan->addItem(plan);
                planIndex = cboProductPlan->count() - 1;
            }
            cboProductPlan->setCurrentIndex(plan.isEmpty() ? -1 : planIndex);
            // Only a stored "1" counts as set; any other value shows non-smoker, female, and not
            // primary.
            setSmoker(text("SmokeFlag").trimmed() == QLatin1String("1"));
            setGender(text("Gender").trimmed() == QLatin1String("1"));
            optPrimary->setChecked(text("PrimaryFlag").trimmed() == QLatin1String("1"));
            // A country list that could not be read shows none of the applicant's countries.
            if (!showCountry(cboBirthCountry, text("BirthCountryCode").trimmed()) ||
                !showCountry(cboResidenceCountry, text("ResidenceCountryCode").trimmed())) {
                return false;
            }
            // The states are set after the countries, because selecting a country runs
            // `countryRule`, which can rebuild the state list.
            host_.CountryLists().SetComboStateCode(cboBirthState, text("BirthStateCode").trimmed());
            host_.CountryLists().SetComboStateCode(cboResidenceState, text("ResidenceStateCode").trimmed());
        }
        const int position = state_.lstAllIDsRow;
        // With three applicants: at row 1, both arrows are on; at row 2, Next is off; at row 0,
        // Previous is off.
        cmdMoveNext->setEnabled(position >= 0 && position < state_.lstAllIDs.size() - 1);
        cmdMovePrevious->setEnabled(position > 0);
        // Case info, impairments and documents are read in turn, and the first that fails makes
        // the whole load fail.
        if (!host_.LoadCaseSpecificInfo() || !LoadApplicantImpairments()) return false;
        lvImpairments->clearSelection();
        return documents_->LoadCaseDocuments();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in populating Applicant tab"), e);
        return false;
    }
}

bool ApplicantTab::LoadApplicantImpairments() {
    try {
        db::Recordset rs = data::GetCurrentApplicantImpairments(state_);
        QStringList descriptions;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) descriptions << rs.value(QStringLiteral("Description")).toString();
        // Boxes are ticked by matching description text; a stored description missing from the
        // list is ignored.
        tickImpairments(descriptions);
        lvImpairments->clearSelection();
        return true;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in the Impairment list"), e);
        return false;
    }
}

void ApplicantTab::FillImpairmentList() {
    // The list is read once. A list that already has entries is kept, and only an empty one is
    // read again.
    if (lvImpairments->count() > 0) return;
    db::Recordset rs = data::GetImpairmentDescriptions();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        auto* item = new QListWidgetItem(rs.value(0).toString(), lvImpairments);
        // Each description gets a check box, starting unticked.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void ApplicantTab::tickImpairments(const QStringList& descriptions) {
    for (int i = 0; i < lvImpairments->count(); ++i) {
        QListWidgetItem* item = lvImpairments->item(i);
        item->setCheckState(descriptions.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList ApplicantTab::tickedImpairments() const {
    QStringList ticked;
    for (int i = 0; i < lvImpairments->count(); ++i) {
        if (lvImpairments->item(i)->checkState() == Qt::Checked) ticked << lvImpairments->item(i)->text();
    }
    return ticked;
}

// Checking one button of a pair unchecks the other, through its button group.
void ApplicantTab::setGender(bool male) { (male ? optMale : optFemale)->setChecked(true); }
void ApplicantTab::setSmoker(bool smoker) { (smoker ? optSmoker : optNonSmoker)->setChecked(true); }

// ---- Countries ----

// Selecting a country by code runs its rule as a user's choice would, also when the entry was
// selected already: the selection raises the combo's click.
void ApplicantTab::selectCountry(QComboBox* combo, const QString& code) { host_.CountryLists().SetComboCountryCode(combo, code); }

// Shows the applicant's country; a list left empty when the form was filled (its reading failed)
// is read again first. False when it still cannot be read.
bool ApplicantTab::showCountry(QComboBox* combo, const QString& code) {
    // A filled list only needs the selection. An empty one is read again with the code, and the
    // result is true only if entries arrived.
    if (combo->count() > 0) {
        selectCountry(combo, code);
        return true;
    }
    host_.CountryLists().PopulateCountryCombo(combo, code);
    return combo->count() > 0;
}

// The tab's lists that could not be read when the form was filled (the database restarting) are
// read again before the check that needs them, so the user is offered them rather than refused
// at every save. A country list read again shows the fresh form's country.
void ApplicantTab::reloadEmptyLists() {
    // Countries come first, because the state lists are built from them. An empty country list is
    // read again showing USA.
    for (QComboBox* country : {cboBirthCountry, cboResidenceCountry}) {
        if (country->count() == 0) host_.CountryLists().PopulateCountryCombo(country, QStringLiteral("USA"));
    }
    // The birth list is rebuilt through the kept-list rule, and the residence list always.
    if (cboBirthState->count() == 0) countryRule(cboBirthCountry, cboBirthState, true);
    if (cboResidenceState->count() == 0) countryRule(cboResidenceCountry, cboResidenceState, false);
    if (cboProductPlan->count() == 0) PopulateProductPlanCombo();
    FillImpairmentList();
}

void ApplicantTab::countryRule(QComboBox* country, QComboBox* state, bool keepBuiltList) {
    // For example, with USA chosen again for birth, a tag of "USA" and states present, the list is
    // kept along with its selection. The residence list is rebuilt every time.
    const QString code = host_.CountryLists().GetCountryCodeFromCombo(country);
    if (isNorthAmerican(code)) {
        // A reader's state boxes stay locked, whichever applicant is loaded into them.
        state->setEnabled(!data::IsReadOnlyUser());
        state->setPlaceholderText(QString());
        // A list that came out empty (its reading failed) is built again.
        if (!keepBuiltList || cboBirthStateTag != code || state->count() == 0) {
            host_.CountryLists().PopulateStateCombo(state, QString(), code);
        }
    } else {
        // No state outside the two countries: none is selected, so none is stored.
        state->setEnabled(false);
        // No selection, so no state code is stored. The placeholder "n/a" fills the empty box.
        state->setCurrentIndex(-1);
        state->setPlaceholderText(QStringLiteral("n/a"));
    }
}

void ApplicantTab::cboBirthCountry_Click() {
    try {
        countryRule(cboBirthCountry, cboBirthState, true);
        // The tag is updated after the rule runs, so the next choice is compared with this
        // country.
        cboBirthStateTag = host_.CountryLists().GetCountryCodeFromCombo(cboBirthCountry);
    } catch (const Error& e) {
        // Errors end in a message here and do not reach the combo's caller.
        prompt::MsgBox(QStringLiteral("Error when clicking the Birth Country field: %1\n%2").arg(e.number()).arg(e.description()),
                       shared::ProgramTitle(), prompt::Icon::Critical);
    }
}

void ApplicantTab::cboResidenceCountry_Click() {
    try {
        countryRule(cboResidenceCountry, cboResidenceState, false);
    } catch (const Error& e) {
        prompt::MsgBox(
            QStringLiteral("Error when clicking the Residence Country field:  %1\n%2").arg(e.number()).arg(e.description()),
            shared::ProgramTitle(), prompt::Icon::Critical);
    }
}

// ---- Clearing and the plan list ----

void ApplicantTab::ClearApplicantTab() {
    // The countries go back to USA through a selection, which reruns their rules. The plan list is
    // rebuilt last, and that rebuild selects the default plan in place of the empty selection set
    // above.
    txtFirstName->clear();
    txtMiddleName->clear();
    txtlastname->clear();
    txtSSN->clear();
    emptyDateOfBirth();
    cboBirthState->setCurrentIndex(-1);
    cboResidenceState->setCurrentIndex(-1);
    selectCountry(cboBirthCountry, QStringLiteral("USA"));
    selectCountry(cboResidenceCountry, QStringLiteral("USA"));
    txtOccupation->clear();
    txtUserDefText1->clear();
    cboProductPlan->setCurrentIndex(-1);
    setGender(true);
    setSmoker(false);
    optPrimary->setChecked(true);
    tickImpairments({});
    PopulateProductPlanCombo();
}

void ApplicantTab::PopulateProductPlanCombo() {
    // When `plansReadOnce_` is positive, the first read is kept and reused; otherwise the plans
    // are read every time.
    db::Recordset rs = plansReadOnce_ > 0 && plansRead_ ? *plansRead_ : data::GetPlans();
    if (plansReadOnce_ > 0) plansRead_ = rs;
    cboProductPlan->clear();
    int shown = -1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        cboProductPlan->addItem(rs.value(QStringLiteral("PlanName")).toString());
        // The last row marked `PlanDefault` 1 is selected; with none marked, nothing is selected.
        if (rs.value(QStringLiteral("PlanDefault")).toInt() == 1) shown = cboProductPlan->count() - 1;
    }
    cboProductPlan->setCurrentIndex(shown);
}

// ---- Applicants ----

void ApplicantTab::cmdAddApplicant_Click() {
    // A reader adds no applicant, whatever state the button is in.
    if (data::IsReadOnlyUser()) return;
    try {
        // The check, the save and the case update run in order; any one failing leaves the typed
        // applicant on the tab.
        if (!ValidateApplicantTab()) return;
        if (!SaveCase()) return;
        if (!host_.UpdateCedeCase()) {
            prompt::MsgBox(QStringLiteral("Failure to Update case specific information."), shared::ProgramTitle(),
                           prompt::Icon::Critical);
            return;
        }
        state_.mblnOriginal = false;
        ClearApplicantTab();
        // Marked new, so the next save inserts. Primary is unticked because `ClearApplicantTab`
        // ticked it.
        state_.mblnNewApplicant = true;
        txtFirstName->setFocus();
        lvImpairments->clearSelection();
        optPrimary->setChecked(false);
        setSmoker(false);
        setGender(true);
        // Previous is on so the user can go back to the applicant just saved; Next stays off on an
        // unsaved applicant.
        cmdMovePrevious->setEnabled(true);
        cmdMoveNext->setEnabled(false);
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error when adding an applicant"), e);
    }
}

void ApplicantTab::cmdMoveNext_Click() { moveTo(1); }
void ApplicantTab::cmdMovePrevious_Click() { moveTo(-1); }

void ApplicantTab::moveTo(int step) {
    const bool next = step > 0;
    try {
        const int last = int(state_.lstAllIDs.size()) - 1;
        // A read-only user moves without any check or save.
        if (data::IsReadOnlyUser()) {
            ClearApplicantTab();
        } else {
            if (!ValidateApplicantTab()) return;
            if (!SaveCase()) return;
            state_.mblnOriginal = false;
            if (!next) host_.LockApplicationNumber();
            ClearApplicantTab();
            // `ClearApplicantTab` ticks Primary. Moving forward unticks it, and the load that
            // follows sets it from the stored row.
            if (next) optPrimary->setChecked(false);
            if (!host_.UpdateCedeCase()) {
                prompt::MsgBox(QStringLiteral("Failure to Update case specific information."), shared::ProgramTitle(),
                               prompt::Icon::Critical);
                return;
            }
        }
        // With three applicants (last is 2), Next at row 2 stays at 2, and Previous at row 0 stays
        // at 0. With none, `last` is -1 and the clamp gives 0.
        const int position = std::clamp(state_.lstAllIDsRow + step, 0, std::max(last, 0));
        state_.SetApplicantRow(position);
        // An applicant id is taken only when the row is valid; otherwise the id shown before
        // stays.
        if (state_.lstAllIDsRow >= 0) state_.mlngApplicantID = state_.lstAllIDs.at(state_.lstAllIDsRow);
        if (!LoadApplicant()) return;
        if (next) {
            cmdMoveNext->setEnabled(position < last);
            cmdMovePrevious->setEnabled(true);
        } else {
            cmdMovePrevious->setEnabled(position > 0);
            cmdMoveNext->setEnabled(true);
        }
    } catch (const Error& e) {
        shared::ShowError(next ? QStringLiteral("Error when clicking Move Next scroll button on the Applicants tab")
                               : QStringLiteral("Error when clicking Move Previous scroll button on the Applicants tab"),
                          e);
    }
}

// Two arrangements depending on the area's height. In the tall one, the documents frame goes under
// the applicant frame at the right, the viewer takes the full height at the left, and the
// applicant frame is centred in the band right of the viewer. In the other, the documents frame
// sits at the bottom left, the applicant frame at the right, and the viewer above the documents.
void ApplicantTab::LayOut(const TabArea& area) {
    using namespace twips;
    // The lists at the documents frame's foot end above its lower line, which they would hide.
    constexpr int kAboveFrameLine = 45;
    // Between the documents frame and the applicant frame beside it, as the form has them.
    constexpr int kBesideDocuments = 105;
    const int TW = area.tabsWidth;
    const int TH = area.tabsHeight;
    QWidget* info = fraAppInfo[0];
    QWidget* documents = fraAppInfo[1];
    QWidget* viewer = documents_->wbImage;
    QWidget* documentGrid = documents_->dtImage;
    QWidget* impairmentsLabel = lblApplicant[16];
    QWidget* referToLabel = lblApplicant[15];
    // With the applicant frame as drawn (top 375, height 5775, bottom 6150), the tall arrangement
    // applies when the tabs are over 8550 twips high.
    const bool tall = TH > topOf(info) + heightOf(info) + 2400;
    if (tall) {
        setLeft(documents, TW - widthOf(documents) - 30);
        setTop(documents, topOf(info) + heightOf(info));
        setHeight(viewer, TH - 675);
        setWidth(viewer, leftOf(documents) - 285);
        const double right = leftOf(viewer) + widthOf(viewer);
        // For example, with the viewer ending at 6000, a width of 12000 and a frame 3495 wide: the
        // centre is 9000, so the left edge is 7252.5.
        setLeft(info, right + (TW - right) / 2.0 - widthOf(info) / 2.0);
        setHeight(documents, TH - (topOf(documents) + 135));
        // The lists take the lower half. For a documents frame 4000 high, they start at 2350 and
        // are 1605 tall, ending 45 above the frame's foot.
        setTop(lvImpairments, heightOf(documents) / 2.0 + 350);
        setHeight(lvImpairments, heightOf(documents) / 2.0 - 350 - kAboveFrameLine);
    } else {
        // Beside the documents frame, grown wider than the form drew it: the window grows with it.
        setLeft(documents, 120);
        // Right-aligned 30 from the edge, but never closer than 105 to the documents frame; the
        // area grows when that pushes the frame further right.
        setLeft(info, std::max(TW - widthOf(info) - 30, leftOf(documents) + widthOf(documents) + kBesideDocuments));
        setHeight(documents, 2295);
        setTop(documents, TH - 2295 - 135);
        setWidth(viewer, leftOf(info) - 285);
        setHeight(viewer, topOf(documents) - 540);
        setHeight(lvImpairments, 735);
        // For a frame 2295 high, the lists start at 2295 − 735 − 45 = 1515.
        setTop(lvImpairments, heightOf(documents) - 735 - kAboveFrameLine);
    }
    setTop(txtReferTo, topOf(lvImpairments));
    setHeight(txtReferTo, heightOf(lvImpairments));
    // The captions stand on the lists, as the form draws them, however tall their font makes them.
    setTop(impairmentsLabel, topOf(lvImpairments) - heightOf(impairmentsLabel));
    setTop(referToLabel, topOf(lvImpairments) - heightOf(referToLabel));
    // The grid ends 30 above the captions, so it fills what the lists leave above them.
    setHeight(documentGrid, topOf(impairmentsLabel) - topOf(documentGrid) - 30);
}

}  // namespace vantrel::cases
