/*
 * Builds and runs the Benefit tab: one applicant's total reinsurance, waiver of premium and
 * accidental death amounts, a ceding company rating, user-defined text and number, and the
 * internal comments for the whole case. A load reads the current applicant, selected by
 * state_.mlngApplicantID, into the boxes. checkAmounts sets the three entered flags that
 * SaveBenefitInfo later reads, so one of the checks must run before a save. SaveBenefitInfo writes
 * all rows inside one transaction. The move buttons check and save the current applicant before
 * stepping through state_.lstAllIDs. The rating list is emptied by ClearBenefitInfo and refilled
 * by the next load that finds it empty.
 */
#include "console/cases/BenefitTab.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>
#include <optional>

#include "console/cases/CaseHost.h"
#include "console/cases/InputFilters.h"
#include "console/cases/TabArea.h"
#include "console/cases/controls/CurrencyBox.h"
#include "console/data/Applicants.h"
#include "console/data/Benefits.h"
#include "console/data/CaseRecords.h"
#include "console/data/CaseState.h"
#include "console/data/Database.h"
#include "console/data/ReferenceLists.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/db/NumberText.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/ComboClick.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
#include "shared/SqlValues.h"

namespace vantrel::cases {

namespace {

namespace benefit = schema::benefit;
using prompt::Icon;

// The rating a benefit row without one is shown with.
const QString kNoTableRating = QStringLiteral("0 : n/a");

// Every message of this tab goes through here, titled with the program's title and offering only
// OK.
void Tell(const QString& text, Icon icon) { prompt::MsgBox(text, shared::ProgramTitle(), icon, prompt::Buttons::Ok); }


// A typed number: the box's text trimmed, read as the program writes numbers.
std::optional<double> NumberOf(const QString& text) {
    // The C locale makes parsing independent of the user's locale: " 2.5 " reads as 2.5, while ""
    // or "abc" gives nullopt.
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// The factor and the table; the factor alone for a rate without a table description.
QString RateEntryText(const db::Recordset& rs) {
    // For example, factor "1.25 " with table "B" gives "1.25 : B". kNoTableRating has this same
    // form, so it is found by its text.
    const QString factor = shared::NullToString(rs.value(QStringLiteral("Factor"))).trimmed();
    const QString table = shared::NullToString(rs.value(QStringLiteral("TableDesc")));
    return table.isEmpty() ? factor : factor + QStringLiteral(" : ") + table;
}

// A fresh read of the applicant's benefit rows on each call, stopping at the first total
// reinsurance row.
bool HasBaseBenefit(const data::CaseState& state, qint64 applicantId) {
    for (db::Recordset rs = data::GetApplicantBenefits(state, applicantId); !rs.eof(); rs.moveNext()) {
        if (shared::NullToNumber(rs.value(QStringLiteral("BenefitRefID"))) == benefit::kTotalReinsurance) return true;
    }
    return false;
}

}  // namespace

// The numbers passed to MakeControl are the same units that LayOut sizes in, so the two must stay
// in step.
BenefitTab::BenefitTab(data::CaseState& state, CaseHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host) {
    using shared::MakeControl;
    fraBenefit1 = MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit1"), {120, 375, 9150, 780}, QStringLiteral("Applicant"));
    fraBenefit2 = MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit2"), {120, 1255, 9150, 1620}, QStringLiteral("Benefit Information"));
    fraBenefit3 = MakeControl<QGroupBox>(this, QStringLiteral("fraBenefit3"), {120, 3015, 9150, 2739},
                                         QStringLiteral("Internal Ceding Company Comments for Entire Case"));

    lblBenefit[0] = MakeControl<QLabel>(fraBenefit1, QStringLiteral("lblBenefit_0"), {240, 330, 900, 255}, QStringLiteral("Name:"));
    txtApplicantName = MakeControl<QLineEdit>(fraBenefit1, QStringLiteral("txtApplicantName"), {1200, 300, 4200, 315});
    // The name is only shown. It comes from the stored applicant and is never saved from here.
    txtApplicantName->setReadOnly(true);
    cmdMovePrevious1 = MakeControl<QPushButton>(fraBenefit1, QStringLiteral("cmdMovePrevious1"), {7980, 270, 495, 375}, QStringLiteral("<"));
    cmdMoveNext1 = MakeControl<QPushButton>(fraBenefit1, QStringLiteral("cmdMoveNext1"), {8520, 270, 495, 375}, QStringLiteral(">"));

    lblBenefit[1] = MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblBenefit_1"), {180, 330, 2220, 255}, QStringLiteral("*Total Reinsurance Amt:"));
    lblBenefit[2] = MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblBenefit_2"), {180, 750, 2220, 255}, QStringLiteral("WP Amt:"));
    lblBenefit[3] = MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblBenefit_3"), {180, 1170, 2220, 255}, QStringLiteral("ADB Amount:"));
    txttotalreinsuranceamt = MakeControl<CurrencyBox>(fraBenefit2, QStringLiteral("txttotalreinsuranceamt"), {2430, 300, 1935, 315});
    txtwpamt = MakeControl<CurrencyBox>(fraBenefit2, QStringLiteral("txtwpamt"), {2430, 720, 1935, 315});
    txtadbamt = MakeControl<CurrencyBox>(fraBenefit2, QStringLiteral("txtadbamt"), {2430, 1140, 1935, 315});
    // This label has no slot in lblBenefit, so it is found again by its object name when it is
    // paired with its box.
    MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblCedingRating"), {4560, 330, 1700, 255}, QStringLiteral("Ceding Co. Rating:"));
    lblBenefit[4] = MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblBenefit_4"), {4560, 750, 1700, 255}, QStringLiteral("User Def Text:"));
    lblBenefit[5] = MakeControl<QLabel>(fraBenefit2, QStringLiteral("lblBenefit_5"), {4560, 1170, 1700, 255}, QStringLiteral("User Def Number:"));
    cboCedingRating = MakeControl<QComboBox>(fraBenefit2, QStringLiteral("cboCedingRating"), {6300, 300, 2655, 315});
    txtUserDefText2 = MakeControl<QLineEdit>(fraBenefit2, QStringLiteral("txtUserDefText2"), {6300, 720, 2655, 315});
    txtUserDefNum2 = MakeControl<QLineEdit>(fraBenefit2, QStringLiteral("txtUserDefNum2"), {6300, 1140, 1335, 315});
    shared::CaptionFor(lblBenefit[0], txtApplicantName);
    shared::CaptionFor(lblBenefit[1], txttotalreinsuranceamt);
    shared::CaptionFor(lblBenefit[2], txtwpamt);
    shared::CaptionFor(lblBenefit[3], txtadbamt);
    shared::CaptionFor(fraBenefit2->findChild<QLabel*>(QStringLiteral("lblCedingRating")), cboCedingRating);
    shared::CaptionFor(lblBenefit[4], txtUserDefText2);
    shared::CaptionFor(lblBenefit[5], txtUserDefNum2);

    txtInternalCedingComments =
        MakeControl<QPlainTextEdit>(fraBenefit3, QStringLiteral("txtInternalCedingComments"), {138, 360, 8874, 2235});

    // Each CurrencyBox is cast to QLineEdit so the list has one element type. The three amounts
    // and the user number get the same input filter.
    for (QLineEdit* box : {static_cast<QLineEdit*>(txttotalreinsuranceamt), static_cast<QLineEdit*>(txtwpamt),
                           static_cast<QLineEdit*>(txtadbamt), txtUserDefNum2}) {
        InstallInputFilter(box);
    }

    // The chain runs from the total amount through to the comments box, following the order of the
    // fields on the form.
    setTabOrder(txttotalreinsuranceamt, txtwpamt);
    setTabOrder(txtwpamt, txtadbamt);
    setTabOrder(txtadbamt, cboCedingRating);
    setTabOrder(cboCedingRating, txtUserDefText2);
    setTabOrder(txtUserDefText2, txtUserDefNum2);
    setTabOrder(txtUserDefNum2, txtInternalCedingComments);

    // Both buttons lead to moveApplicant, which checks and saves before stepping.
    connect(cmdMoveNext1, &QPushButton::clicked, this, &BenefitTab::cmdMoveNext1_Click);
    connect(cmdMovePrevious1, &QPushButton::clicked, this, &BenefitTab::cmdMovePrevious1_Click);
}

// Each item's data is its RateID. That key is what selectRating and SaveBenefitInfo use, rather
// than the text.
void BenefitTab::fillRatingList() {
    // Filled afresh each time the tab is entered, so each rate is listed once.
    cboCedingRating->clear();
    for (db::Recordset rs = data::GetRateTable(); !rs.eof(); rs.moveNext()) {
        cboCedingRating->addItem(RateEntryText(rs), rs.value(QStringLiteral("RateID")).toLongLong());
    }
    // Filled, nothing chosen yet.
    cboCedingRating->setCurrentIndex(-1);
}

// When no item carries rateId, the current choice is left unchanged.
void BenefitTab::selectRating(qint64 rateId) {
    // By the key, so two rates of one factor stay apart.
    const int index = cboCedingRating->findData(rateId);
    if (index >= 0) cboCedingRating->setCurrentIndex(index);
}

// With a single applicant at row 0, both buttons are disabled. The same holds for an empty list,
// where 0 < -1 is false.
void BenefitTab::setMoveButtons() {
    cmdMoveNext1->setEnabled(state_.lstAllIDsRow < state_.lstAllIDs.size() - 1);
    cmdMovePrevious1->setEnabled(state_.lstAllIDsRow >= 1);
}

// Errors are shown here and not passed on, so the tab still opens with whatever list it could
// build.
void BenefitTab::LoadBenefitTabDefaults() {
    try {
        host_.EnableSearch();
        fillRatingList();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in loading Benefit tab defaults"), e);
    }
}

// These statements are for a read made together with others. Their results feed the same fields
// that LoadBenefitTabApplicant reads one by one.
std::vector<db::Statement> BenefitTab::LoadReads() const {
    // The comments are read only for an applicant with benefits; read ahead, they cost nothing more.
    const qint64 applicantId = state_.mlngApplicantID;
    return {{data::kRateTable, {}}, data::ApplicantNameRead(applicantId), data::ApplicantBenefitsRead(state_, applicantId),
            data::InternalCommentsRead(state_)};
}

// Two statements per applicant, in list order: the benefit rows, then the total check. Three
// applicants give six statements.
std::vector<db::Statement> BenefitTab::ReinsuranceAmountReads() const {
    std::vector<db::Statement> reads;
    for (const qint64 applicantId : state_.lstAllIDs) {
        reads.push_back(data::ApplicantBenefitsRead(state_, applicantId));
        reads.push_back(data::TotalReinsuranceCheckRead(state_, applicantId));
    }
    return reads;
}

// Reads the applicant named by state_.mlngApplicantID, so callers set that id before calling.
void BenefitTab::LoadBenefitTabApplicant() {
    try {
        const db::Recordset name = data::GetCurrentApplicantName(state_);
        // With no name row, the box keeps its earlier text.
        if (!name.isEmpty()) {
            const QString first = shared::NullToString(name.value(QStringLiteral("FirstName")));
            const QString middle = shared::NullToString(name.value(QStringLiteral("MiddleName")));
            const QString surname = shared::NullToString(name.value(QStringLiteral("Surname")));
            txtApplicantName->setText(middle.isEmpty() ? first + u' ' + surname : first + u' ' + middle + u' ' + surname);
        }
        setMoveButtons();

        db::Recordset benefits = data::GetApplicantBenefits(state_, state_.mlngApplicantID);
        // An applicant with no benefit rows ends here. The list is filled when empty, and "0 :
        // n/a" is chosen when nothing is chosen. The comments are not read in this case.
        if (benefits.isEmpty()) {
            if (cboCedingRating->count() == 0) fillRatingList();
            if (cboCedingRating->currentIndex() < 0) shared::SelectComboText(cboCedingRating, kNoTableRating);
            return;
        }
        // Rows with other benefit ids are skipped. A repeated id overwrites its box, so the last
        // such row wins.
        for (; !benefits.eof(); benefits.moveNext()) {
            const int refId = static_cast<int>(shared::NullToNumber(benefits.value(QStringLiteral("BenefitRefID"))));
            CurrencyBox* box = refId == benefit::kTotalReinsurance ? txttotalreinsuranceamt
                               : refId == benefit::kWaiverOfPremium ? txtwpamt
                               : refId == benefit::kAccidentalDeath ? txtadbamt
                                                                     : nullptr;
            if (box) box->setValue(db::Currency::fromVariant(benefits.value(QStringLiteral("ReinsuranceAmt"))));
        }
        // The user text, user number and rate are taken from the first row only.
        benefits.moveFirst();
        const QVariant userText = benefits.value(QStringLiteral("UserDefText"));
        if (!userText.isNull()) txtUserDefText2->setText(userText.toString());
        // A null user number is shown as the text of 0.
        txtUserDefNum2->setText(db::NumberText(shared::NullToNumber(benefits.value(QStringLiteral("UserDefNumber")))));

        const QVariant rateId = benefits.value(QStringLiteral("CedingCoRateID"));
        // A null rate clears the choice, and a save then stores no rate.
        if (rateId.isNull()) {
            if (cboCedingRating->count() == 0) fillRatingList();
            cboCedingRating->setCurrentIndex(-1);
        } else {
            // The list is filled only when it is empty, as after ClearBenefitInfo. "0 : n/a" is
            // chosen first so that something stays selected if the lookup below fails.
            if (cboCedingRating->count() == 0) {
                fillRatingList();
                shared::SelectComboText(cboCedingRating, kNoTableRating);
            }
            // The list was read in this load: the rate is there when a read by its key finds it.
            if (cboCedingRating->findData(rateId.toLongLong()) >= 0) {
                selectRating(rateId.toLongLong());
            } else {
                Tell(QStringLiteral("Failure to return Ceding Company Rating."), Icon::Critical);
            }
        }

        // Exactly one comments row is expected: zero or several rows both give the message and
        // leave the box as it was.
        const db::Recordset comments = data::GetInternalComments(state_);
        if (comments.recordCount() == 1) {
            txtInternalCedingComments->setPlainText(shared::NullToString(comments.value(QStringLiteral("InternalComments"))));
        } else {
            Tell(QStringLiteral("Failure to return Internal Ceding Company comments."), Icon::Critical);
        }
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error loading applicant info into Benefit tab"), e);
    }
}

// Returns 0 when the amounts pass, 1 when no total is entered, and 2 when the total is above the
// face amount. An amount equal to a default Currency counts as not entered. With a face of 100000,
// a total of 100000 gives 0 and 100001 gives 2.
int BenefitTab::checkAmounts() {
    state_.mblnValidationFailed = false;
    const db::Currency none;
    const db::Currency total = txttotalreinsuranceamt->value();
    mblnTotalAmtEntered = total != none;
    mblnWPAmtEntered = txtwpamt->value() != none;
    mblnADBAmtEntered = txtadbamt->value() != none;
    if (!mblnTotalAmtEntered) return 1;
    // Equal to the face amount passes.
    if (total > host_.TotalFaceAmount()) return 2;
    return 0;
}

// A failure also clears mblnApplicantSaved, which is not done by the silent check below.
bool BenefitTab::ValidateBenefitTab() {
    const int problem = checkAmounts();
    if (problem == 0) return true;
    if (problem == 1) {
        Tell(QStringLiteral("Please ensure you have the correct Total Reinsurance amount."), Icon::Information);
    } else {
        Tell(QStringLiteral("Total Reinsurance amount cannot be larger than Total Face amount."), Icon::Critical);
    }
    state_.mblnValidationFailed = true;
    state_.mblnApplicantSaved = false;
    return false;
}

// The same outcome as ValidateBenefitTab, with no messages, and mblnApplicantSaved left alone.
bool BenefitTab::CheckBenefitTab() {
    state_.mblnValidationFailed = checkAmounts() != 0;
    return !state_.mblnValidationFailed;
}

bool BenefitTab::SaveBenefitInfo() {
    // Read-only users never write, whoever calls.
    if (data::IsReadOnlyUser()) return false;
    try {
        // An empty user number is saved as 0, and the box shows that 0 afterwards.
        if (txtUserDefNum2->text().trimmed().isEmpty()) txtUserDefNum2->setText(QStringLiteral("0"));
        const std::optional<double> number = NumberOf(txtUserDefNum2->text());
        // Nothing is written when the number cannot be read.
        if (!number) {
            Tell(QStringLiteral("Please enter a number in the user defined number box on the Benefit Tab."),
                 Icon::Information);
            return false;
        }
        std::optional<qint64> rateId;
        // With nothing chosen, rateId stays empty and the rows are saved without a rate.
        if (cboCedingRating->currentIndex() >= 0) rateId = cboCedingRating->currentData().toLongLong();
        const qint64 applicantId = state_.mlngApplicantID;
        // The optional benefits keep a whole number; nearbyint rounds a half to the even neighbour.
        const double whole = std::nearbyint(*number);
        const struct {
            int benefitRefId;
            bool entered;
            const CurrencyBox* amount;
            double userNumber;
        } rows[] = {
            {benefit::kTotalReinsurance, mblnTotalAmtEntered, txttotalreinsuranceamt, *number},
            {benefit::kWaiverOfPremium, mblnWPAmtEntered, txtwpamt, whole},
            {benefit::kAccidentalDeath, mblnADBAmtEntered, txtadbamt, whole},
        };
        // One change, begun by finding the case and the applicant; the message of a failed row waits
        // until it has ended.
        bool failed = false;
        // The entered flags come from the last checkAmounts, not from the boxes at this moment.
        data::InTransaction([&] {
            // The set holds the benefit ids already stored for the applicant. A nullopt result
            // means the case or applicant could not be found, and this is handled outside the
            // transaction by CaseNoLongerExists.
            const std::optional<QSet<int>> stored = data::LockApplicantBenefits(state_, applicantId);
            if (!stored) throw CaseGone{};
            QList<data::BenefitAmount> entered;
            for (const auto& row : rows) {
                if (row.entered) entered.append({row.benefitRefId, row.amount->value(), row.userNumber});
            }
            // When no amount is entered, this save is skipped, but the deletions below still run.
            if (!entered.isEmpty() && !data::SaveBenefitsWithRateID(state_, applicantId, entered, rateId, txtUserDefText2->text(),
                                                                    textbox::BoxText(txtInternalCedingComments), *stored)) {
                failed = true;
                return;
            }
            // Only rows that are stored but no longer entered are removed. The total reinsurance
            // row is never deleted here.
            for (const auto& row : rows) {
                if (row.entered || !stored->contains(row.benefitRefId)) continue;
                if (row.benefitRefId != benefit::kTotalReinsurance) {
                    // A cleared optional benefit goes with its requests, responses and placed rows.
                    data::DeleteApplicantBenefit(state_, applicantId, row.benefitRefId);
                }
            }
        });
        // The message is shown only after InTransaction has returned.
        if (failed) {
            Tell(QStringLiteral("Failure to update benefit information for this applicant"), Icon::Critical);
            return false;
        }
        return true;
    } catch (const CaseGone&) {
        host_.CaseNoLongerExists();
        return false;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error saving benefit info"), e);
        return false;
    }
}

// Clearing the rating list makes the next load refill it through its count() == 0 checks.
void BenefitTab::ClearBenefitInfo() {
    txtApplicantName->clear();
    txttotalreinsuranceamt->setValue(db::Currency());
    txtwpamt->setValue(db::Currency());
    txtadbamt->setValue(db::Currency());
    txtInternalCedingComments->clear();
    cboCedingRating->clear();
    txtUserDefText2->clear();
    txtUserDefNum2->clear();
}

// Applicants are checked in list order, and the loop stops at the first result that is not
// kTotalCorrect. Only that result decides the message.
bool BenefitTab::ValidateReinsuranceAmounts() {
    // The place in lstAllIDs is left as it is: the check reads the ids, it does not move.
    const QList<qint64>& ids = state_.lstAllIDs;
    try {
        int result = data::kTotalCorrect;
        for (int i = 0; i < ids.size() && result == data::kTotalCorrect; ++i) {
            const qint64 applicantId = ids.at(i);
            // An applicant without its base row has no amount: that fails the check, it is no error.
            result = HasBaseBenefit(state_, applicantId) ? data::CheckTotalReinsuranceAmount(state_, applicantId) : data::kTotalMissing;
        }
        if (result == data::kTotalCorrect) return true;
        if (result == data::kTotalMissing) {
            Tell(QStringLiteral("One of your applicants requires a Total Reinsurance amount."), Icon::Information);
        } else {
            Tell(QStringLiteral("One of your applicants has a Total Reinsurance amount greater than the Total Face amount."),
                 Icon::Critical);
        }
        state_.mblnValidationFailed = true;
        state_.mblnApplicantSaved = false;
        return false;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error when validating the Benefits tab"), e);
        // An error leaves the outcome of the check before it.
        return !state_.mblnValidationFailed;
    }
}

// step is +1 or -1. A target outside lstAllIDs does nothing at all.
void BenefitTab::moveApplicant(int step, const QString& errorContext) {
    try {
        const int target = state_.lstAllIDsRow + step;
        if (target < 0 || target >= state_.lstAllIDs.size()) return;
        // Read-only users move without a check or a save.
        if (data::IsReadOnlyUser()) {
            ClearBenefitInfo();
        } else {
            // Check, save, clear and case update must all succeed before the row changes. On any
            // failure the current applicant stays.
            if (!ValidateBenefitTab()) return;
            // A save that stopped keeps the applicant and what was typed.
            if (!SaveBenefitInfo()) return;
            ClearBenefitInfo();
            if (!host_.UpdateCedeCase()) {
                Tell(QStringLiteral("Failure to Update case specific information."), Icon::Critical);
                return;
            }
        }
        // mlngApplicantID is set before the load, because LoadBenefitTabApplicant reads that id.
        state_.SetApplicantRow(target);
        state_.mlngApplicantID = state_.lstAllIDs.at(target);
        LoadBenefitTabApplicant();
        setMoveButtons();
    } catch (const Error& e) {
        shared::ShowError(errorContext, e);
    }
}

void BenefitTab::cmdMoveNext1_Click() {
    moveApplicant(1, QStringLiteral("Error when clicking Move Next scroll button on Benefits tab"));
}

void BenefitTab::cmdMovePrevious1_Click() {
    moveApplicant(-1, QStringLiteral("Error when clicking the Move Previous scroll button on the Benefits tab"));
}

// A window of 9675 by 8070 gives the constructor's sizes: frames 9150 wide, the comments frame
// 2739 high, and the box 8874 by 2235. The box stays 276 narrower and 504 shorter than its frame.
void BenefitTab::LayOut(const TabArea& area) {
    using namespace twips;
    const int W = area.windowWidth;
    const int H = area.windowHeight;
    for (QWidget* frame : {fraBenefit1, fraBenefit2, fraBenefit3}) setWidth(frame, W - 525);
    setHeight(fraBenefit3, H - 5331);
    setWidth(txtInternalCedingComments, W - 801);
    setHeight(txtInternalCedingComments, H - 5835);
}

}  // namespace vantrel::cases
