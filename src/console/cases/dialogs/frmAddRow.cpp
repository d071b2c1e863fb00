/*
 * Adds one waiver-of-premium or accidental-death amount for one applicant of the case, chosen from
 * a hidden list of the case's applicant ids. Form_Load fills that list from the case state and
 * stops early when every applicant already has every benefit. ShowApplicant shows the selected
 * applicant's name, sets the move buttons and loads the benefits already stored; each kind found
 * disables its box. cmdOK_Click checks that exactly one open amount box is filled and passes it to
 * data::AddSentBenefit. Previous and Next first submit any amount typed for the applicant being
 * left, then switch applicants, and from then on OK leaves the dialog open.
 */
#include "console/cases/dialogs/frmAddRow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/db/NumberText.h"
#include "platform/prompt/Prompts.h"

#include "console/cases/CaseHost.h"
#include "console/data/Applicants.h"
#include "console/data/Benefits.h"
#include "console/data/CaseState.h"
#include "console/data/ResponseEntry.h"
#include "console/data/User.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
#include "shared/SqlValues.h"

namespace vantrel::cases {

namespace {

using prompt::Buttons;
using prompt::Icon;
namespace benefit = schema::benefit;

const QString kInstruction = QStringLiteral(
    "To add a row to the Response Grid without having to submit the case, select an Applicant and type in a Benefit "
    "amount followed by clicking \"OK\".  Only one row at a time may be added using this screen.");
const QString kNothingToAdd = QStringLiteral("All applicants associated with this case already have every benefit possible.");
const QString kEveryBenefit = QStringLiteral("This applicant already has every benefit assigned.");
const QString kOneAtATime = QStringLiteral("You may only enter one benefit at a time using this screen.");
const QString kNoBenefit = QStringLiteral("Please enter a value for a benefit.");
const QString kBadAmount = QStringLiteral("Please enter the benefit amount as a whole number of dollars.");
const QString kBadNumber = QStringLiteral("Please enter the user defined number as a whole number.");
const QString kBenefitFailed = QStringLiteral("Failure to insert new record into Benefit table.");
const QString kRequestFailed = QStringLiteral("Failure to insert record into Request table.");
const QString kResponseFailed = QStringLiteral("Failure to insert records into either the Response table or the Placed table.");
const QString kUserDefFailed = QStringLiteral("Failure to update benefit records with the userdefined fields.");

// Every message has one OK button and the program's title, with a critical icon unless another is
// passed.
void Say(const QString& text, Icon icon = Icon::Critical) { prompt::MsgBox(text, shared::ProgramTitle(), icon, Buttons::Ok); }

// The amount boxes take digits only.
void DigitsOnly(QLineEdit* box) {
    // The pattern also accepts an empty box. Only typed input is filtered: text put in by setText
    // is not checked, so cmdOK_Click tests the text again. The validator is a child of the box and
    // is deleted with it.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
}

}  // namespace

// The case state and the host are held by reference, so both must outlive the dialog.
frmAddRow::frmAddRow(const data::CaseState& state, CaseHost& host, QWidget& window)
    : QDialog(&window), state_(state), host_(host) {
    using shared::MakeControl;
    setObjectName(QStringLiteral("frmAddRow"));
    setWindowTitle(QStringLiteral("Add Row to Response Grid"));
    setFixedSize(shared::Twips(6480), shared::Twips(4875));

    Label1 = MakeControl<QLabel>(this, QStringLiteral("Label1"), {120, 60, 6240, 720}, kInstruction);
    Label1->setWordWrap(true);
    Frame2 = MakeControl<QGroupBox>(this, QStringLiteral("Frame2"), {120, 840, 6240, 780}, QStringLiteral("Applicant"));
    lblAddBenefit[5] = MakeControl<QLabel>(Frame2, QStringLiteral("lblAddBenefit_5"), {120, 345, 900, 255}, QStringLiteral("Name:"));
    txtApplicantName = MakeControl<QLineEdit>(Frame2, QStringLiteral("txtApplicantName"), {1020, 300, 3900, 315});
    txtApplicantName->setReadOnly(true);
    shared::CaptionFor(lblAddBenefit[5], txtApplicantName);
    cmdMovePrevious1 = MakeControl<QPushButton>(Frame2, QStringLiteral("cmdMovePrevious1"), {5100, 270, 495, 375}, QStringLiteral("<"));
    cmdMoveNext1 = MakeControl<QPushButton>(Frame2, QStringLiteral("cmdMoveNext1"), {5640, 270, 495, 375}, QStringLiteral(">"));

    Frame1 = MakeControl<QGroupBox>(this, QStringLiteral("Frame1"), {120, 1740, 6240, 2400}, QStringLiteral("Benefit Information"));
    // The three arrays run in parallel over index 0 to 4. Row i sits at top 300 + i * 420 twips;
    // for example, row 2 (ADB) is at 1140 and its label at 1170. Only the user text box (index 3)
    // is the wider 3660.
    const char* captions[] = {"*Total Reinsurance Amt:", "W/P Amt:", "ADB Amt:", "User Def Text:", "User Def Num:"};
    QLineEdit** boxes[] = {&txttotalreinsuranceamt, &txtwpamt, &txtadbamt, &txtUserDefText2, &txtUserDefNum2};
    const char* names[] = {"txttotalreinsuranceamt", "txtwpamt", "txtadbamt", "txtUserDefText2", "txtUserDefNum2"};
    for (int i = 0; i < 5; ++i) {
        const int top = 300 + i * 420;
        lblAddBenefit[i] = MakeControl<QLabel>(Frame1, QStringLiteral("lblAddBenefit_%1").arg(i), {120, top + 30, 2220, 255},
                            QString::fromLatin1(captions[i]));
        *boxes[i] = MakeControl<QLineEdit>(Frame1, QString::fromLatin1(names[i]), {2400, top, i == 3 ? 3660 : 1935, 315});
        shared::CaptionFor(lblAddBenefit[i], *boxes[i]);
    }
    for (QLineEdit* amount : {txttotalreinsuranceamt, txtwpamt, txtadbamt}) {
        textbox::LimitCharacters(amount, 15);
        DigitsOnly(amount);
    }
    DigitsOnly(txtUserDefNum2);
    textbox::LimitCharacters(txtUserDefText2, 255);
    // The total box only shows a stored amount: cmdOK_Click never picks it as the amount to add.
    txttotalreinsuranceamt->setReadOnly(true);
    // The list stays hidden; its current row is the selected applicant for SelectedApplicant,
    // SetMoveButtons and Move.
    lstAllIDs = new QListWidget(this);
    lstAllIDs->setObjectName(QStringLiteral("lstAllIDs"));
    lstAllIDs->hide();
    cmdOK = MakeControl<QPushButton>(this, QStringLiteral("cmdOK"), {3840, 4260, 1155, 375}, QStringLiteral("OK"));
    cmdCancel = MakeControl<QPushButton>(this, QStringLiteral("cmdCancel"), {5160, 4260, 1155, 375}, QStringLiteral("Cancel"));
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmAddRow::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmAddRow::cmdCancel_Click);
    connect(cmdMovePrevious1, &QPushButton::clicked, this, &frmAddRow::cmdMovePrevious1_Click);
    connect(cmdMoveNext1, &QPushButton::clicked, this, &frmAddRow::cmdMoveNext1_Click);
}

// Gives 0 when no row is current, for example when the case has no applicants.
qint64 frmAddRow::SelectedApplicant() const {
    const QListWidgetItem* item = lstAllIDs->currentItem();
    return item ? item->text().toLongLong() : 0;
}

bool frmAddRow::Form_Load() {
    try {
        // Cleared so that OK closes the dialog until Previous or Next is used.
        mblnNavigated = false;
        // Places the dialog 100 twips up and to the left of the case window's outer corner.
        const QPoint corner = parentWidget()->frameGeometry().topLeft() - QPoint(shared::Twips(100), shared::Twips(100));
        move(corner);
        lstAllIDs->clear();
        for (const qint64 id : state_.lstAllIDs) lstAllIDs->addItem(QString::number(id));
        if (lstAllIDs->count() > 0) lstAllIDs->setCurrentRow(0);

        // Stays true for a case with no applicants, so such a case also gets the nothing-to-add
        // message. The loop stops at the first applicant still missing a benefit.
        mblnNothingToAdd = true;
        for (int i = 0; i < lstAllIDs->count(); ++i) {
            if (!data::ApplicantHasEveryBenefit(state_, lstAllIDs->item(i)->text().toLongLong())) {
                mblnNothingToAdd = false;
                break;
            }
        }
        if (mblnNothingToAdd) {
            Say(kNothingToAdd);
            return false;
        }
        ShowApplicant();
        // The Benefit tab's captions, which the Labels table may have changed.
        for (int i = 0; i < 5; ++i) shared::SetCaption(lblAddBenefit[i], host_.BenefitCaption(i + 1));
        // Labels 0 to 4 take captions 1 to 5 in the loop above; the Name label takes caption 0.
        shared::SetCaption(lblAddBenefit[5], host_.BenefitCaption(0));
        return true;
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error loading Add Row form"), e);
        return false;
    }
}

// Null name parts become empty. An empty middle name is left out, so the result is "Ann Lee"
// rather than "Ann  Lee" with a double space.
void frmAddRow::ShowApplicantName() {
    const db::Recordset rs = data::GetApplicantName(SelectedApplicant());
    if (rs.isEmpty()) {
        txtApplicantName->clear();
        return;
    }
    const QString first = shared::NullToString(rs.value(QStringLiteral("FirstName")));
    const QString middle = shared::NullToString(rs.value(QStringLiteral("MiddleName")));
    const QString surname = shared::NullToString(rs.value(QStringLiteral("Surname")));
    txtApplicantName->setText(middle.isEmpty() ? first + u' ' + surname : first + u' ' + middle + u' ' + surname);
}

void frmAddRow::SetMoveButtons() {
    // With three applicants and row 2 current, Next is disabled and Previous is enabled. With one
    // applicant, both are disabled.
    cmdMoveNext1->setEnabled(lstAllIDs->currentRow() < lstAllIDs->count() - 1);
    cmdMovePrevious1->setEnabled(lstAllIDs->currentRow() > 0);
}

void frmAddRow::ShowApplicant() {
    ShowApplicantName();
    SetMoveButtons();
    LoadApplicantBenefits(SelectedApplicant());
}

// Each benefit row of a known kind fills its box and disables it, which cmdOK_Click reads as
// "already present". The user-defined fields are overwritten on every row, so the last row's
// values stay. Errors are shown and not passed on, so the dialog stays open with what loaded.
void frmAddRow::LoadApplicantBenefits(qint64 applicantId) {
    try {
        for (db::Recordset rs = data::GetApplicantBenefitAmounts(state_, applicantId); !rs.eof(); rs.moveNext()) {
            QLineEdit* box = nullptr;
            switch (static_cast<int>(shared::NullToNumber(rs.value(QStringLiteral("BenefitRefID"))))) {
            case benefit::kTotalReinsurance: box = txttotalreinsuranceamt; break;
            case benefit::kWaiverOfPremium: box = txtwpamt; break;
            case benefit::kAccidentalDeath: box = txtadbamt; break;
            default: break;
            }
            if (box) {
                box->setText(db::Currency::fromVariant(rs.value(QStringLiteral("ReinsuranceAmt"))).toPlainString());
                box->setEnabled(false);
            }
            txtUserDefText2->setText(shared::NullToString(rs.value(QStringLiteral("UserDefText"))));
            txtUserDefNum2->setText(db::NumberText(shared::NullToNumber(rs.value(QStringLiteral("UserDefNumber")))));
        }
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error Managing Benefits in Add Row form"), e);
    }
}

void frmAddRow::cmdOK_Click() {
    // A read-only user's OK does nothing and shows no message.
    if (data::IsReadOnlyUser()) return;
    try {
        txttotalreinsuranceamt->setEnabled(false);
        const bool wpOpen = txtwpamt->isEnabled();
        const bool adbOpen = txtadbamt->isEnabled();
        if (!wpOpen && !adbOpen) return Say(kEveryBenefit);
        // Refused only when both kinds are open and both are filled. A filled but disabled box
        // holds a stored amount and is not counted.
        if (wpOpen && adbOpen && !txtwpamt->text().isEmpty() && !txtadbamt->text().isEmpty()) return Say(kOneAtATime);
        QLineEdit* chosen = nullptr;
        int benefitRefId = 0;
        // Waiver of premium is tried first. For example, with WP disabled and showing a stored
        // 5000, and ADB open with 2000 typed, ADB is chosen.
        if (wpOpen && !txtwpamt->text().isEmpty()) {
            chosen = txtwpamt;
            benefitRefId = benefit::kWaiverOfPremium;
        } else if (adbOpen && !txtadbamt->text().isEmpty()) {
            chosen = txtadbamt;
            benefitRefId = benefit::kAccidentalDeath;
        }
        if (!chosen) return Say(kNoBenefit, Icon::Information);
        // Only digits are typed; text set otherwise, or too large for an amount, is refused.
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        // Text such as "12a", set without passing through the validator, fails the pattern. A
        // digit string that Currency::parse cannot take also gives nullopt.
        const std::optional<db::Currency> amount =
            digits.match(chosen->text()).hasMatch() ? db::Currency::parse(chosen->text()) : std::nullopt;
        if (!amount) return Say(kBadAmount, Icon::Information);
        // An empty user number is written as 0 and stays shown as 0.
        if (txtUserDefNum2->text().isEmpty()) txtUserDefNum2->setText(QStringLiteral("0"));
        // Typed, only digits reach the box; a stored number shown there keeps its decimals.
        bool numberOk = false;
        // The C locale always reads "." as the decimal point, whatever the user's locale.
        const double number = QLocale::c().toDouble(txtUserDefNum2->text().trimmed(), &numberOk);
        // The negated comparison also refuses NaN, because every comparison with NaN is false. The
        // bound stays below the qint64 maximum of about 9.22e18.
        if (!numberOk || !(std::fabs(number) < 9.0e18)) return Say(kBadNumber, Icon::Information);

        const data::AddedBenefit added =
            data::AddSentBenefit(state_, SelectedApplicant(), benefitRefId, *amount, txtUserDefText2->text(), number);
        // Each failure shows its own message and leaves the dialog open with the typed values.
        switch (added.result) {
        case data::AddBenefitResult::kBenefitNotInserted: return Say(kBenefitFailed);
        case data::AddBenefitResult::kRequestNotInserted: return Say(kRequestFailed);
        case data::AddBenefitResult::kResponseNotInserted: return Say(kResponseFailed);
        case data::AddBenefitResult::kBenefitAdded: break;
        }
        // The box now shows the applicant's benefit of that kind.
        chosen->setEnabled(false);
        // The benefit stays added even when the user-defined fields fail to update.
        if (!added.userDefFieldsUpdated) Say(kUserDefFailed);
        // Move calls this method itself; without this test, the dialog would close in the middle
        // of navigating.
        if (!mblnNavigated) accept();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error clicking OK button in the Add Row form"), e);
    }
}

void frmAddRow::cmdCancel_Click() { reject(); }

// mblnNavigated is set before the cmdOK_Click calls below so that they do not close the dialog.
void frmAddRow::Move(int step, const QString& errorContext) {
    try {
        mblnNavigated = true;
        // What was typed for the applicant being left is added first.
        if (txtadbamt->isEnabled() && !txtadbamt->text().isEmpty()) cmdOK_Click();
        if (txtwpamt->isEnabled() && !txtwpamt->text().isEmpty()) cmdOK_Click();
        for (QLineEdit* box : {txtApplicantName, txttotalreinsuranceamt, txtadbamt, txtwpamt, txtUserDefText2, txtUserDefNum2}) {
            box->clear();
        }
        // Both boxes are re-enabled so that the next applicant's load disables only the kinds that
        // applicant has.
        txtadbamt->setEnabled(true);
        txtwpamt->setEnabled(true);
        // A row out of range keeps the current applicant and reloads it; for example, row 0 with
        // step -1 gives -1, which is ignored.
        const int row = lstAllIDs->currentRow() + step;
        if (row >= 0 && row < lstAllIDs->count()) lstAllIDs->setCurrentRow(row);
        ShowApplicant();
    } catch (const Error& e) {
        shared::ShowError(errorContext, e);
    }
}

void frmAddRow::cmdMovePrevious1_Click() { Move(-1, QStringLiteral("Error clicking Move Previous button in Add Row form")); }

void frmAddRow::cmdMoveNext1_Click() { Move(1, QStringLiteral("Error clicking Move Next button in Add Row form")); }

}  // namespace vantrel::cases
