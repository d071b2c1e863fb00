/*
 * Builds the reinsurer contact editor: a frame of captioned fields in two columns, a hidden id
 * box, and a row of Search, New, Save, Delete and Cancel buttons. setState switches between
 * read-only and two editing states, deciding which buttons and fields are usable. Search loads a
 * chosen record into the fields. Save checks write rights and the fields each receive method
 * needs, then updates the row whose hidden id is among the active contacts, or else inserts a new
 * one. The receive-method list is built from config rows plus one entry per complete extranet,
 * inserting any method row that is missing.
 */
#include "admin/ReinsurerContactsTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "admin/AdminTab.h"
#include "admin/EditBoxes.h"
#include "admin/data/ReinsurerContacts.h"
#include "admin/data/Reinsurers.h"
#include "admin/data/mdlDatabase.h"
#include "admin/frmAdminSettings.h"
#include "admin/frmSearchContacts.h"
#include "platform/core/Error.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"
#include "shared/Schema.h"

namespace vantrel::admin {

using shared::MakeControl;
namespace rm = schema::receive_method;

namespace {

// ValidateReceiveMethod and cboReceiveMethod_Click treat both this text and kPlainEmail as email,
// but PopulateReceiveMethodCombo adds only this one.
const QString kEmailMethod = QStringLiteral("Email (Cert Recommended)");
const QString kPlainEmail = QStringLiteral("Email");
const QString kPaper = QStringLiteral("Paper");
// ValidateReceiveMethod accepts these methods without checking any field; the texts must match the
// items PopulateReceiveMethodCombo adds exactly.
const QStringList kNoFieldMethods = {QStringLiteral("PC Fax"), QStringLiteral("RightFax"), QStringLiteral("Winzip (Not Secure)")};

void info(const QString& text) { prompt::MsgBox(text, data::kProductName, prompt::Icon::Information); }

}  // namespace

ReinsurerContactsTab::ReinsurerContactsTab(frmAdminSettings& window) : AdminTab(window, tab::kReinsurerContacts) {
    fraReinsContact2 = MakeControl<QGroupBox>(page(), QStringLiteral("fraReinsContact2"), {240, 120, 16440, 5700});
    // Left column: the names and where to reach the contact; right: the address and delivery.
    const int labelWidth = 2400, boxLeft[] = {2700, 10860}, labelLeft[] = {240, 8400}, boxWidth = 5200;
    int top[] = {360, 360};
    // A caption, and beside it its box, which it names for a screen reader.
    const auto field = [&]<typename Box>(Box*& box, const char* caption, const char* name, int column, int width = 0) {
        auto* label = MakeControl<QLabel>(fraReinsContact2, QStringLiteral("lbl") + QLatin1String(name).mid(3),
                                          {labelLeft[column], top[column] + 30, labelWidth, 300}, QString::fromLatin1(caption));
        box = MakeControl<Box>(fraReinsContact2, QLatin1String(name), {boxLeft[column], top[column], width > 0 ? width : boxWidth, 330});
        shared::CaptionFor(label, box);
        top[column] += 480;
    };
    field(cboReinsuranceCompany, "*Reinsurance Company:", "cboReinsuranceCompany", 0);
    field(txtReinsFirstName, "*First Name:", "txtReinsFirstName", 0);
    field(txtReinsMiddleName, "Middle Name:", "txtReinsMiddleName", 0);
    field(txtReinsLastName, "*Last Name:", "txtReinsLastName", 0);
    field(txtReinsPhone, "Phone:", "txtReinsPhone", 0);
    field(txtreinsfax, "Fax:", "txtreinsfax", 0);
    field(txtReinsEmail, "Email:", "txtReinsEmail", 0);
    field(txtReinsUserDef, "Reports Email:", "txtReinsUserDef", 0);
    field(txtReinsAddress1, "Address 1:", "txtReinsAddress1", 1);
    field(txtReinsAddress2, "Address 2:", "txtReinsAddress2", 1);
    field(txtReinsCity, "City:", "txtReinsCity", 1);
    field(cboReinsState, "State:", "cboReinsState", 1);
    field(txtReinsZipCode, "Zip Code:", "txtReinsZipCode", 1);
    field(cboReceiveMethod, "*Receive Method:", "cboReceiveMethod", 1);
    field(txtReinsCertPath, "Certificate Path:", "txtReinsCertPath", 1, 3900);
    // top[1] has already moved past the certificate path row, so subtracting 480 returns to it.
    // The extra 30 centres the 390-high button on the 330-high box, and left + 4020 places it 120
    // past the box's 3900 width.
    cmdCert = MakeControl<QPushButton>(fraReinsContact2, QStringLiteral("cmdCert"), {boxLeft[1] + 4020, top[1] - 480 - 30, 1380, 390},
                                       QStringLiteral("Certificate"));
    // Placed on the right column's next free row, below the certificate path.
    chkRecieveReports = MakeControl<QCheckBox>(fraReinsContact2, QStringLiteral("chkRecieveReports"), {boxLeft[1], top[1], 2400, 330},
                                               QStringLiteral("Send Reports"));
    // Holds the loaded contact's id. Its text drives Delete through txtReinsContactID_Change and
    // decides between update and insert in SaveReinsurerContact.
    txtReinsContactID = MakeControl<QLineEdit>(fraReinsContact2, QStringLiteral("txtReinsContactID"), {0, 0, 600, 330});
    txtReinsContactID->hide();
    for (QLineEdit* text : textBoxes()) textbox::LimitCharacters(text, 255);

    const int buttonsTop = 6000;
    cmdReinsSearch = MakeControl<QPushButton>(page(), QStringLiteral("cmdReinsSearch"), {8760, buttonsTop, 1440, 390}, QStringLiteral("&Search"));
    cmdReinsClear = MakeControl<QPushButton>(page(), QStringLiteral("cmdReinsClear"), {10320, buttonsTop, 1440, 390}, QStringLiteral("&New"));
    cmdReinsSave = MakeControl<QPushButton>(page(), QStringLiteral("cmdReinsSave"), {11880, buttonsTop, 1440, 390}, QStringLiteral("&Save"));
    cmdReinsDelete = MakeControl<QPushButton>(page(), QStringLiteral("cmdReinsDelete"), {13440, buttonsTop, 1440, 390}, QStringLiteral("&Delete"));
    cmdContactCancel = MakeControl<QPushButton>(page(), QStringLiteral("cmdContactCancel"), {15000, buttonsTop, 1440, 390}, QStringLiteral("C&ancel"));

    // Wraps each handler in RunHandler under the given name; work is a member pointer called on
    // this.
    const auto handle = [this](auto* sender, auto signal, const QString& name, void (ReinsurerContactsTab::*work)()) {
        connect(sender, signal, this, [this, name, work] { RunHandler(name, [this, work] { (this->*work)(); }); });
    };
    handle(cmdReinsClear, &QPushButton::clicked, QStringLiteral("cmdReinsClear_Click"), &ReinsurerContactsTab::cmdReinsClear_Click);
    handle(cmdReinsSearch, &QPushButton::clicked, QStringLiteral("cmdReinsSearch_Click"), &ReinsurerContactsTab::cmdReinsSearch_Click);
    handle(cmdReinsSave, &QPushButton::clicked, QStringLiteral("cmdReinsSave_Click"), &ReinsurerContactsTab::cmdReinsSave_Click);
    handle(cmdReinsDelete, &QPushButton::clicked, QStringLiteral("cmdReinsDelete_Click"), &ReinsurerContactsTab::cmdReinsDelete_Click);
    handle(cmdContactCancel, &QPushButton::clicked, QStringLiteral("cmdContactCancel_Click"), &ReinsurerContactsTab::cmdContactCancel_Click);
    handle(cmdCert, &QPushButton::clicked, QStringLiteral("cmdCert_Click"), &ReinsurerContactsTab::cmdCert_Click);
    handle(cboReceiveMethod, &QComboBox::activated, QStringLiteral("cboReceiveMethod_Click"), &ReinsurerContactsTab::cboReceiveMethod_Click);
    // A company change only rechecks whether Save may be enabled.
    handle(cboReinsuranceCompany, &QComboBox::activated, QStringLiteral("cboReinsuranceCompany_Click"),
           &ReinsurerContactsTab::UpdateContactSaveButton);
    connect(txtReinsFirstName, &QLineEdit::textChanged, this, [this] { UpdateContactSaveButton(); });
    connect(txtReinsLastName, &QLineEdit::textChanged, this, [this] { UpdateContactSaveButton(); });
    connect(txtReinsContactID, &QLineEdit::textChanged, this, [this] { txtReinsContactID_Change(); });
    // Starts read-only; the fields open only through New or Search.
    setState(State::ReadOnly);
}

QVector<LoadStep> ReinsurerContactsTab::LoadSteps() {
    return {{load_step::kReinsurerContacts, [this] {
                 // The combos are filled before ClearReinsContactFields, so the reset that follows
                 // leaves each of them with no selection.
                 window().PopulateStateCombo(cboReinsState, QString(), QStringLiteral("USA"));
                 PopulateReceiveMethodCombo();
                 ClearReinsContactFields();
                 setState(State::ReadOnly);
             }}};
}

// Lists the twelve visible text boxes; the hidden id is not among them, so loops over this list
// never touch it.
QList<QLineEdit*> ReinsurerContactsTab::textBoxes() const {
    return {txtReinsFirstName, txtReinsMiddleName, txtReinsLastName, txtReinsPhone, txtreinsfax,     txtReinsEmail,
            txtReinsAddress1,  txtReinsAddress2,   txtReinsCity,     txtReinsZipCode, txtReinsCertPath, txtReinsUserDef};
}

// setState opens or locks these; the Send Reports check box is enabled separately.
QList<QWidget*> ReinsurerContactsTab::fields() const {
    QList<QWidget*> all{cboReinsuranceCompany, cboReinsState, cboReceiveMethod};
    for (QLineEdit* text : textBoxes()) all << text;
    return all;
}

// ReadOnly turns Search and New on and Save, Cancel and Delete off, and locks the fields.
// EditingNew and EditingFound both open the fields and turn Save and Cancel on; only EditingFound
// enables Delete.
void ReinsurerContactsTab::setState(State state) {
    const bool editing = state != State::ReadOnly;
    cmdReinsSearch->setEnabled(!editing);
    cmdReinsClear->setEnabled(!editing);
    cmdReinsDelete->setEnabled(state == State::EditingFound);
    cmdReinsSave->setEnabled(editing);
    cmdContactCancel->setEnabled(editing);
    SetBoxesOpen(fields(), editing);
    chkRecieveReports->setEnabled(editing);
}

// Save needs all four required values; setState may have enabled it before they were filled.
void ReinsurerContactsTab::UpdateContactSaveButton() {
    cmdReinsSave->setEnabled(!txtReinsFirstName->text().isEmpty() && !txtReinsLastName->text().isEmpty() &&
                             !cboReceiveMethod->currentText().isEmpty() && !cboReinsuranceCompany->currentText().isEmpty());
}

void ReinsurerContactsTab::ClearReinsContactFields() {
    for (QLineEdit* text : textBoxes()) text->clear();
    txtReinsContactID->clear();
    // Index -1 clears the selection in each combo.
    for (QComboBox* list : {cboReinsState, cboReceiveMethod, cboReinsuranceCompany}) shared::SelectComboIndex(list, -1);
    chkRecieveReports->setChecked(false);
}

// Cancel, Delete and Save clear the fields but keep the hidden id.
namespace {
// Clearing empties the id, and its textChanged runs txtReinsContactID_Change, which turns Delete
// off. The id is then restored under QSignalBlocker, so Delete is not turned back on; the caller's
// setState sets the buttons afterwards.
void clearKeepingId(ReinsurerContactsTab& tab) {
    const QString id = tab.txtReinsContactID->text();
    tab.ClearReinsContactFields();
    const QSignalBlocker quiet(tab.txtReinsContactID);
    tab.txtReinsContactID->setText(id);
}
}  // namespace

void ReinsurerContactsTab::cmdReinsClear_Click() {
    ClearReinsContactFields();
    setState(State::EditingNew);
}

void ReinsurerContactsTab::cmdReinsSearch_Click() {
    ClearReinsContactFields();
    frmSearchContacts search(&window());
    prompt::ShowModal(&search);
    // When nothing was chosen, the fields stay cleared.
    if (search.chosenContact()) LoadContactFields(*search.chosenContact());
    setState(State::EditingFound);
}

void ReinsurerContactsTab::LoadContactFields(const db::Recordset& contact) {
    // A missing column yields a null QVariant, so absent and Null columns are treated alike.
    const auto column = [&](const char* name) {
        const int index = contact.indexOf(QLatin1String(name));
        return index < 0 ? QVariant() : contact.value(index);
    };
    const auto setWhenNotNull = [&](QLineEdit* box, const char* name) {
        const QVariant value = column(name);
        // On a null value the box keeps its text; after a search that text is empty.
        if (!value.isNull()) box->setText(value.toString());
    };
    setWhenNotNull(txtReinsAddress1, "Address1");
    setWhenNotNull(txtReinsAddress2, "Address2");
    setWhenNotNull(txtReinsCity, "City");
    // An empty state code leaves the state combo as it is.
    if (const QString state = column("State").toString(); !state.isEmpty()) window().SetComboStateCode(cboReinsState, state);
    setWhenNotNull(txtReinsZipCode, "ZipCode");
    setWhenNotNull(txtReinsMiddleName, "MiddleName");
    setWhenNotNull(txtReinsEmail, "Email");
    // The part before the first comma is the dial-out prefix the save adds.
    if (const QVariant fax = column("Fax"); !fax.isNull()) {
        const QString text = fax.toString();
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        // For example, a stored "9,555-0100" shows "555-0100"; a value with no comma is shown
        // whole.
        txtreinsfax->setText(comma < 0 ? text : text.mid(comma + 1));
    }
    setWhenNotNull(txtReinsCertPath, "CertPath");
    setWhenNotNull(txtReinsPhone, "Phone");
    setWhenNotNull(txtReinsUserDef, "ReportEmailAddress");
    // Both names are set only when the FirstName column exists; a Null name then gives an empty
    // box.
    if (contact.indexOf(QStringLiteral("FirstName")) >= 0) {
        txtReinsFirstName->setText(column("FirstName").toString());
        txtReinsLastName->setText(column("LastName").toString());
    }
    // A list that does not offer the stored id keeps its selection.
    for (const auto& [list, name] : {std::pair{cboReinsuranceCompany, "ReinsurerID"}, std::pair{cboReceiveMethod, "ReceiveMethodID"}}) {
        const QVariant id = column(name);
        // PopulateReceiveMethodCombo stores ids as QString::number text, so a stored id of 7 is
        // looked up as "7".
        const int index = id.isNull() ? -1 : list->findData(id.toString());
        if (index >= 0) shared::SelectComboIndex(list, index);
    }
    // Only the value 1 checks the box; any other non-null value unchecks it.
    if (const QVariant reports = column("SendReports"); !reports.isNull()) chkRecieveReports->setChecked(reports.toInt() == 1);
    // Set last with signals on, so a non-empty id enables Delete and New through
    // txtReinsContactID_Change.
    txtReinsContactID->setText(column("ReinsurerContactID").toString());
}

void ReinsurerContactsTab::cmdReinsSave_Click() {
    // A failed rights or method check leaves the fields and state untouched.
    if (!MayWrite(kNoRightToWrite)) return;
    if (!ValidateReceiveMethod()) return;
    SaveReinsurerContact();
    // The fields are cleared and the tab turns read-only whether or not SaveReinsurerContact
    // stored the row; it shows its own message either way.
    clearKeepingId(*this);
    setState(State::ReadOnly);
}

void ReinsurerContactsTab::SaveReinsurerContact() {
    const std::optional<QString> dialOut = data::ReadFaxDialOutNumber();
    data::ContactValues v;
    v.firstName = txtReinsFirstName->text().trimmed();
    v.middleName = txtReinsMiddleName->text().trimmed();
    v.lastName = txtReinsLastName->text().trimmed();
    v.phone = txtReinsPhone->text().trimmed();
    v.email = txtReinsEmail->text().trimmed();
    v.reportEmail = txtReinsUserDef->text().trimmed();
    v.address1 = txtReinsAddress1->text().trimmed();
    v.address2 = txtReinsAddress2->text().trimmed();
    v.city = txtReinsCity->text().trimmed();
    v.zipCode = txtReinsZipCode->text().trimmed();
    v.certPath = txtReinsCertPath->text().trimmed();
    v.state = window().GetStateCodeFromCombo(cboReinsState);
    v.sendReports = chkRecieveReports->isChecked() ? 1 : 0;
    // With a dial-out of "9" and a fax of "555-0100", the value stored is "9,555-0100", which
    // LoadContactFields splits again at the first comma. With no dial-out, or an empty one, the
    // box text is stored without trimming.
    v.fax = dialOut && !dialOut->isEmpty() ? (*dialOut + QLatin1Char(',') + txtreinsfax->text()).trimmed() : txtreinsfax->text();
    const QString methodId = ComboId(cboReceiveMethod);
    const QString reinsurerId = ComboId(cboReinsuranceCompany);
    // An empty id converts to 0; the check below keeps such rows from being stored.
    v.receiveMethodId = methodId.toLongLong();
    v.reinsurerId = reinsurerId.toLongLong();

    bool saved = false;
    // Without a reinsurer or a method the row would be unusable: nothing is stored.
    if (!methodId.isEmpty() && !reinsurerId.isEmpty()) {
        const QString id = txtReinsContactID->text();
        std::optional<qint64> existing;
        bool listRead = true;
        // An id counts as existing only if GetReinsurerContacts lists it. A non-empty id missing
        // from that list leads to an insert, not an update.
        if (!id.isEmpty()) {
            if (std::optional<db::Recordset> active = data::GetReinsurerContacts()) {
                for (; !active->eof(); active->moveNext()) {
                    if (active->value(QStringLiteral("ReinsurerContactID")).toString() == id) {
                        existing = id.toLongLong();
                        break;
                    }
                }
            } else {
                // When the list cannot be read, nothing is inserted or updated and the failure
                // message is shown.
                listRead = false;
            }
        }
        if (listRead) saved = existing ? data::UpdateReinsurerContact(v, *existing) : data::InsertReinsurerContact(v);
    }
    if (!saved) {
        info(QStringLiteral("The reinsurer contact '%1 %2 could not be saved.").arg(v.firstName, v.lastName));
        return;
    }
    // Runs only for the kEmail method id.
    if (v.receiveMethodId == rm::kEmail) HandleContactCertificate(v.certPath);
    info(QStringLiteral("The reinsurer contact '%1 %2' has been saved.").arg(v.firstName, v.lastName));
    ClearReinsContactFields();
    shared::SelectComboIndex(cboReinsState, -1);
}

// Only the path is stored; the certificate file itself is neither copied nor opened.
void ReinsurerContactsTab::HandleContactCertificate(const QString&) {}

void ReinsurerContactsTab::cmdReinsDelete_Click() {
    const QString id = txtReinsContactID->text();
    // An empty id or missing write rights returns with nothing changed.
    if (id.isEmpty() || !MayWrite(kNoRightToWrite)) return;
    // The delete's result is not checked; the fields are cleared and the tab turns read-only in
    // every case.
    data::DeleteReinsurerContact(id.toLongLong());
    clearKeepingId(*this);
    setState(State::ReadOnly);
}

void ReinsurerContactsTab::cmdContactCancel_Click() {
    clearKeepingId(*this);
    setState(State::ReadOnly);
}

void ReinsurerContactsTab::cmdCert_Click() {
    // No result or an empty one means nothing was picked, and the path stays as it was.
    const std::optional<QString> file = prompt::AskOpenFile(QStringLiteral("Certificate"), QString(), {kCertificateFilter, kAllFilesFilter});
    if (!file || file->isEmpty()) return;
    // Only an existing regular file is stored, as an absolute path; a missing path or a directory
    // gets an error message.
    if (QFileInfo(*file).isFile()) {
        txtReinsCertPath->setText(QFileInfo(*file).absoluteFilePath());
    } else {
        prompt::MsgBox(QStringLiteral("File: %1 does not exist.").arg(*file), data::kProductName, prompt::Icon::Critical);
    }
}

void ReinsurerContactsTab::cboReceiveMethod_Click() {
    UpdateContactSaveButton();
    const QString method = cboReceiveMethod->currentText();
    // Any other method disables the Certificate button but keeps the stored path.
    cmdCert->setEnabled(method == kEmailMethod || method == kPlainEmail);
}

// A non-empty id enables Delete and New; an empty id turns only Delete off.
void ReinsurerContactsTab::txtReinsContactID_Change() {
    if (!txtReinsContactID->text().isEmpty()) {
        cmdReinsDelete->setEnabled(true);
        cmdReinsClear->setEnabled(true);
    } else {
        cmdReinsDelete->setEnabled(false);
    }
}

void ReinsurerContactsTab::PopulateReceiveMethodCombo() {
    // Cleared first so that a repeated load step does not add the items twice.
    cboReceiveMethod->clear();
    try {
        bool fax = false, email = false;
        // A key met twice: the later row wins. A Null value is neither empty nor set.
        for (db::Recordset rows = data::ReadConfigRows(); !rows.eof(); rows.moveNext()) {
            const QString key = rows.value(QStringLiteral("ConfigKey")).toString();
            const QVariant value = rows.value(QStringLiteral("TextValue"));
            if (key == schema::config_key::kSenderAppPath) fax = !value.isNull() && value.toString().isEmpty();
            if (key == schema::config_key::kEmail) email = !value.isNull() && !value.toString().isEmpty();
        }
        // Items follow a fixed order: email, PC Fax, RightFax, Paper, Winzip, then the extranets.
        // Paper is always present.
        if (email) cboReceiveMethod->addItem(kEmailMethod, QString::number(rm::kEmail));
        if (fax) {
            cboReceiveMethod->addItem(QStringLiteral("PC Fax"), QString::number(rm::kPcFax));
            cboReceiveMethod->addItem(QStringLiteral("RightFax"), QString::number(rm::kRightFax));
        }
        cboReceiveMethod->addItem(kPaper, QString::number(rm::kPaper));
        if (fax) cboReceiveMethod->addItem(QStringLiteral("Winzip (Not Secure)"), QString::number(rm::kWinzip));

        QVector<std::pair<QString, qint64>> methods;
        for (db::Recordset rows = data::ReadReceiveMethods(); !rows.eof(); rows.moveNext()) {
            // Read by position: column 1 holds the method name and column 0 its id.
            methods.append({rows.value(1).toString(), rows.value(0).toLongLong()});
        }
        for (db::Recordset rows = data::ReadCompleteExtranets(); !rows.eof(); rows.moveNext()) {
            // The text is the extranet name followed by kExtranetSuffix, which is the form
            // ExtranetMatchesReinsurer strips off.
            const QString text = rows.value(QStringLiteral("Name")).toString() + rm::kExtranetSuffix;
            std::optional<qint64> id;
            for (const auto& [name, methodId] : methods) {
                if (name == text) {
                    id = methodId;
                    break;
                }
            }
            if (!id) {
                id = data::InsertReceiveMethod(text);
                // Known from now on, so a second reinsurer of the same name shares the row.
                methods.append({text, *id});
            }
            cboReceiveMethod->addItem(text, QString::number(*id));
        }
    } catch (const Error& e) {
        data::ShowDataError(kReceiveMethodsContext, e);
    }
    shared::SelectComboIndex(cboReceiveMethod, -1);
}

bool ReinsurerContactsTab::IsEmailMethodComplete() const { return !txtReinsEmail->text().isEmpty(); }

bool ReinsurerContactsTab::IsPaperAddressComplete() const {
    // The state counts as present only when the combo shows a non-empty text.
    return !txtReinsAddress1->text().isEmpty() && !txtReinsCity->text().isEmpty() && !txtReinsZipCode->text().isEmpty() &&
           !cboReinsState->currentText().isEmpty();
}

bool ReinsurerContactsTab::ExtranetMatchesReinsurer() const {
    const QString method = cboReceiveMethod->currentText();
    const qsizetype suffix = rm::kExtranetSuffix.size();
    // A blank method, or one shorter than the suffix, never matches.
    if (method.trimmed().isEmpty() || method.size() < suffix) return false;
    // Drops the suffix's length from the end and compares the rest exactly. With a suffix of 10
    // characters, a 14-character method compares its first 4 characters with the company text.
    return method.left(method.size() - suffix) == cboReinsuranceCompany->currentText();
}

// The checks run in order: email, paper, the methods with no field check, then the extranet rule.
// With no company chosen, any other method passes.
bool ReinsurerContactsTab::ValidateReceiveMethod() {
    const QString method = cboReceiveMethod->currentText();
    if (method == kPlainEmail || method == kEmailMethod) {
        if (IsEmailMethodComplete()) return true;
        prompt::MsgBox(kEmailIncomplete, data::kProductName, prompt::Icon::Information);
        return false;
    }
    if (method == kPaper) {
        if (IsPaperAddressComplete()) return true;
        prompt::MsgBox(kPaperIncomplete, data::kProductName, prompt::Icon::Information);
        return false;
    }
    if (kNoFieldMethods.contains(method)) return true;
    if (cboReinsuranceCompany->currentText().isEmpty() || ExtranetMatchesReinsurer()) return true;
    // Unlike the other messages, this one uses the program title and the default icon.
    prompt::MsgBox(kExtranetMismatch, data::kProgramTitle);
    return false;
}

}  // namespace vantrel::admin
