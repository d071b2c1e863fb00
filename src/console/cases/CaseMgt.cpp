#include "console/cases/CaseMgt.h"

#include <QCloseEvent>
#include <QDate>
#include <QRadioButton>

#include "console/cases/ApplicantTab.h"
#include "console/cases/BenefitTab.h"
#include "console/cases/CasePlacing.h"
#include "console/cases/ContactsTab.h"
#include "console/cases/InputFilters.h"
#include "console/cases/MyCasesTab.h"
#include "console/cases/ResponseTab.h"
#include "console/cases/controls/CurrencyBox.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

CaseMgt& CaseMgt::instance() {
    static CaseMgt* window = new CaseMgt();
    return *window;
}

CaseMgt::~CaseMgt() = default;

// The header and the tabs; their rules are not built yet.
CaseMgt::CaseMgt() {
    setObjectName(QStringLiteral("CaseMgt"));
    setWindowTitle(QStringLiteral("Case Management"));
    resize(shared::Twips(9675), shared::Twips(8070));
    txtApplicationNum = shared::MakeControl<QLineEdit>(this, QStringLiteral("txtApplicationNum"), {1440, 120, 1935, 315});
    txtTotalFaceAmt = shared::MakeControl<CurrencyBox>(this, QStringLiteral("txtTotalFaceAmt"), {1440, 480, 1935, 315});
    chkJoint = shared::MakeControl<QCheckBox>(this, QStringLiteral("chkJoint"), {3480, 480, 900, 255}, QStringLiteral("Joint"));
    cboStatus = shared::MakeControl<QComboBox>(this, QStringLiteral("cboStatus"), {4560, 120, 1935, 315});
    cboAutoVantrel = shared::MakeControl<QComboBox>(this, QStringLiteral("cboAutoVantrel"), {4560, 480, 900, 315});
    cboBestOffer = shared::MakeControl<QComboBox>(this, QStringLiteral("cboBestOffer"), {4560, 840, 1935, 315});
    txtFinalActionDate = shared::MakeControl<QLineEdit>(this, QStringLiteral("txtFinalActionDate"), {6600, 840, 1200, 315});
    txtEnteredDate = shared::MakeControl<QLineEdit>(this, QStringLiteral("txtEnteredDate"), {6600, 480, 1200, 315});
    CaseTabs = shared::MakeControl<QTabWidget>(this, QStringLiteral("CaseTabs"), {120, 1320, 9675 - 270, 8070 - 1815});
    applicant_ = new ApplicantTab(*this, CaseTabs);
    benefit_ = new BenefitTab(*this, CaseTabs);
    contacts_ = new ContactsTab(*this, CaseTabs);
    response_ = new ResponseTab(*this, CaseTabs);
    myCases_ = new MyCasesTab(*this, CaseTabs);
    CaseTabs->addTab(applicant_, QStringLiteral("&Applicant"));
    CaseTabs->addTab(benefit_, QStringLiteral("&Benefit"));
    CaseTabs->addTab(contacts_, QStringLiteral("&Contacts"));
    CaseTabs->addTab(response_, QStringLiteral("Res&ponse"));
    CaseTabs->addTab(myCases_, QStringLiteral("My Cases"));
    InstallInputFilters(*this);
}

QString CaseMgt::plngCaseID() const { return caseId_; }
void CaseMgt::setPlngCaseID(const QString& caseId) { caseId_ = caseId; }
qint64 CaseMgt::mlngApplicantID() const { return applicantId_; }
void CaseMgt::setMlngApplicantID(qint64 applicantId) { applicantId_ = applicantId; }
bool CaseMgt::optPrimary() const { return applicant_->optPrimary->isChecked(); }
QString CaseMgt::cboStatusText() const { return cboStatus->currentText(); }
void CaseMgt::setCboStatusText(const QString& text) { SetComboValue(cboStatus, text); }
void CaseMgt::setMblnClick(bool value) { mblnClick = value; }

bool CaseMgt::hasLabel(const QString& array, int index) const {
    return findChild<QLabel*>(QStringLiteral("%1_%2").arg(array).arg(index)) != nullptr;
}
QString CaseMgt::labelCaption(const QString& array, int index) const {
    const QLabel* label = findChild<QLabel*>(QStringLiteral("%1_%2").arg(array).arg(index));
    return label ? label->text() : QString();
}
void CaseMgt::setLabelCaption(const QString& array, int index, const QString& caption) {
    if (QLabel* label = findChild<QLabel*>(QStringLiteral("%1_%2").arg(array).arg(index))) label->setText(caption);
}

bool CaseMgt::IsNoCaseLoaded() const { return caseId_.trimmed().isEmpty(); }
bool CaseMgt::UpdateCedeCase() { return false; }
bool CaseMgt::SetComboValue(QComboBox* oCombo, const QString& sTextValue) {
    for (int i = 0; i < oCombo->count(); ++i) {
        if (oCombo->itemText(i) == sTextValue) {
            oCombo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}
void CaseMgt::SetComboAutoVantrel(bool) {}
void CaseMgt::SetComboBestOffer(int) {}
void CaseMgt::SetFinalActionDate(const QDate&) {}
void CaseMgt::PopulateAutoVantrelCombo() {}
void CaseMgt::PopulateBestOfferCombo() {}
bool CaseMgt::PopulateCountryCombo(QComboBox*, const QString&) { return false; }
bool CaseMgt::PopulateStateCombo(QComboBox*, const QString&, const QString&) { return false; }
QString CaseMgt::GetCountryCodeFromCombo(QComboBox*) { return {}; }
QString CaseMgt::GetStateCodeFromCombo(QComboBox*) { return {}; }
void CaseMgt::SetComboCountryCode(QComboBox*, const QString&) {}
void CaseMgt::SetComboStateCode(QComboBox*, const QString&) {}
void CaseMgt::CheckDateMask(QLineEdit*) {}
void CaseMgt::InitCaseWindow() {}
void CaseMgt::InitCaseForm() {}
void CaseMgt::ApplyReadOnlyMode() {}
void CaseMgt::HideOptionalCaseFields() {}
void CaseMgt::ClearCaseHeader() {}
void CaseMgt::LoadCaseSpecificInfo() {}
void CaseMgt::ReceiveCaseID(qint64& lCaseID) { applicant_->ReceiveCaseID(lCaseID); }
void CaseMgt::CaseTabs_Click(int&) {}
void CaseMgt::Form_Resize() {}
void CaseMgt::PlaceCase() { cases::PlaceCase(*this); }

void CaseMgt::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Shown again before the close completes, so the program does not end with its last window.
    if (event->isAccepted()) emit closed();
}

}  // namespace vantrel::cases
