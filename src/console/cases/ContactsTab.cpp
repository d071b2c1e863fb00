/*
 * The Contacts tab of a case window: a grid of active reinsurer contacts whose "Send To" ticks
 * choose who gets requests, three ceding-contact combos, and comments to all contacts or to one
 * ticked contact. LoadContactsTabDefaults fills the grid and lists with active entries and the
 * user's defaults; LoadContactsTab then ticks and selects what the case stores, or, for a case
 * never saved, its plans' contacts. LoadReads lists the reads both make, in their order, so they
 * can be sent ahead. The specific-reinsurer combo is rebuilt from the ticked rows under
 * mblnFillingSpecificCombo, so a refill reads no comment. SaveContactsTab writes the contact info
 * and pending requests in one transaction under a case lock.
 */
#include "console/cases/ContactsTab.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <tuple>

#include "console/cases/CaseHost.h"
#include "console/cases/TabArea.h"
#include "console/data/Benefits.h"
#include "console/data/CaseContacts.h"
#include "console/data/CaseLock.h"
#include "console/data/CaseRecords.h"
#include "console/data/CaseState.h"
#include "console/data/Database.h"
#include "console/data/Keys.h"
#include "console/data/ReferenceLists.h"
#include "console/data/Requests.h"
#include "console/data/SubmissionReaders.h"
#include "console/data/User.h"
#include "platform/core/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/prompt/Prompts.h"
#include "platform/textbox/TextEntry.h"
#include "shared/Captions.h"
#include "shared/ComboClick.h"
#include "shared/Geometry.h"
#include "shared/ProgramFolder.h"
#include "shared/Schema.h"
#include "shared/ShowError.h"
#include "shared/SqlValues.h"

namespace vantrel::cases {

namespace {

using prompt::Icon;

// An OK-only message box under the program title.
void Tell(const QString& text, Icon icon) { prompt::MsgBox(text, shared::ProgramTitle(), icon, prompt::Buttons::Ok); }


// The field as text, a null giving an empty string, with spaces trimmed from both ends.
QString Trimmed(const db::Recordset& rs, const char* field) {
    return shared::NullToString(rs.value(QString::fromLatin1(field))).trimmed();
}

// First and last name, each trimmed, as the ceding contact lists show a person.
QString CedingContactEntry(const db::Recordset& rs) { return Trimmed(rs, "FirstName") + u' ' + Trimmed(rs, "LastName"); }

// The grid's contact name: a blank middle name is left out rather than leaving two spaces, so
// "Ann", "", "Lee" gives "Ann Lee".
QString ReinsurerContactName(const db::Recordset& rs) {
    const QString middle = Trimmed(rs, "MiddleName");
    return middle.isEmpty() ? Trimmed(rs, "FirstName") + u' ' + Trimmed(rs, "LastName")
                            : Trimmed(rs, "FirstName") + u' ' + middle + u' ' + Trimmed(rs, "LastName");
}

// Each entry carries its CedingContactID as data, which SaveContactsTab reads back; no entry is
// left selected, so nothing shows until a load or the user picks one.
void FillCedingContacts(QComboBox* combo, db::Recordset rs) {
    for (; !rs.eof(); rs.moveNext()) {
        combo->addItem(CedingContactEntry(rs), rs.value(QStringLiteral("CedingContactID")).toLongLong());
    }
    combo->setCurrentIndex(-1);
}

// A fax can carry only text and TIFF pages.
bool IsFaxable(const QString& fileName) {
    // Only the ending is compared, in upper case: "scan.tiff" passes by its last four characters
    // and "page.Tif" by its last three.
    const QString upper = fileName.toUpper();
    return upper.right(3) == QLatin1String("TIF") || upper.right(3) == QLatin1String("TXT") ||
           upper.right(4) == QLatin1String("TIFF");
}

// True at the first image whose file name a fax can't carry; a case with no images gives false.
bool CaseHasUnfaxableDocument(const data::CaseState& state) {
    for (db::Recordset rs = data::GetCaseImages(state); !rs.eof(); rs.moveNext()) {
        if (!IsFaxable(shared::NullToString(rs.value(QStringLiteral("FileName"))))) return true;
    }
    return false;
}

}  // namespace

ContactsTab::ContactsTab(data::CaseState& state, CaseHost& host, QWidget* parent)
    : QWidget(parent), state_(state), host_(host) {
    using shared::MakeControl;
    // Rectangles are left, top, width and height in twips: this frame ends at 375 + 2215 = 2590,
    // and fraContacts2 starts 20 below it at 2610, the same gap LayOut keeps.
    fraContacts1 = MakeControl<QGroupBox>(this, QStringLiteral("fraContacts1"), {120, 375, 9114, 2215}, QStringLiteral("Reinsurer Contacts"));
    fraContacts2 = MakeControl<QGroupBox>(this, QStringLiteral("fraContacts2"), {120, 2610, 9114, 800}, QStringLiteral("Ceding Contacts"));
    fraContacts3 = MakeControl<QGroupBox>(this, QStringLiteral("fraContacts3"), {120, 3470, 9114, 900}, QStringLiteral("Comments to all Reinsurer Contacts"));
    fraContacts4 = MakeControl<QGroupBox>(this, QStringLiteral("fraContacts4"), {120, 4480, 9114, 1200}, QStringLiteral("Comments to Specific Reinsurer Contact"));
    cmdSubmit0 = MakeControl<QPushButton>(this, QStringLiteral("cmdSubmit_0"), {7899, 5744, 1215, 375}, QStringLiteral("S&ubmit"));

    dtReinsurers = MakeControl<grid::DataGrid>(fraContacts1, QStringLiteral("dtReinsurers"), {177, 240, 8760, 1905});
    grid::GridModel* model = dtReinsurers->model();
    // Titles and widths in column order, matching ReinsurerColumn; the id column is kept narrow
    // but is read back by contactOfRow.
    const struct {
        const char* title;
        int width;
    } columns[] = {{"Reinsurer", 2400}, {"Contact", 2600}, {"Delivery Method", 2100}, {"Send To", 900}, {"ReinsContactID", 450}};
    model->setColumnCount(int(std::size(columns)));
    for (int c = 0; c < model->columnCount(); ++c) {
        model->setColumnName(c, QString::fromLatin1(columns[c].title));
        model->setColumnWidth(c, columns[c].width);
        model->setColumnEditMode(c, grid::kEditModeReadOnly);
    }
    // Send To is the one column the user edits: the loop above made every column read-only, and
    // edit mode 0 lifts that for this column alone.
    model->setColumnKind(kSendToCol, grid::CellKind::CheckBox);
    model->setColumnEditMode(kSendToCol, 0);

    lblContacts[0] = MakeControl<QLabel>(fraContacts2, QStringLiteral("lblContacts_0"), {240, 225, 3600, 225}, QStringLiteral("*Ceding Company:"));
    lblContacts[1] = MakeControl<QLabel>(fraContacts2, QStringLiteral("lblContacts_1"), {4080, 225, 2400, 225}, QStringLiteral("*Administrator:"));
    lblContacts[2] = MakeControl<QLabel>(fraContacts2, QStringLiteral("lblContacts_2"), {6600, 225, 2340, 225}, QStringLiteral("*Underwriter:"));
    cboCedingCo = MakeControl<QComboBox>(fraContacts2, QStringLiteral("cboCedingCo"), {240, 450, 3600, 315});
    cboAdmin = MakeControl<QComboBox>(fraContacts2, QStringLiteral("cboAdmin"), {4080, 450, 2400, 315});
    cboUnder = MakeControl<QComboBox>(fraContacts2, QStringLiteral("cboUnder"), {6600, 450, 2340, 315});
    // Each starred label is tied to its combo as the combo's caption.
    shared::CaptionFor(lblContacts[0], cboCedingCo);
    shared::CaptionFor(lblContacts[1], cboAdmin);
    shared::CaptionFor(lblContacts[2], cboUnder);

    txtAllReinsurerComments = MakeControl<QPlainTextEdit>(fraContacts3, QStringLiteral("txtAllReinsurerComments"), {147, 240, 8820, 530});

    lblContacts[3] = MakeControl<QLabel>(fraContacts4, QStringLiteral("lblContacts_3"), {180, 330, 1740, 225}, QStringLiteral("Reinsurer Contact:"));
    cboSpecificReinsurer = MakeControl<QComboBox>(fraContacts4, QStringLiteral("cboSpecificReinsurer"), {1980, 285, 4200, 315});
    shared::CaptionFor(lblContacts[3], cboSpecificReinsurer);
    cmdSaveSpecificComment = MakeControl<QPushButton>(fraContacts4, QStringLiteral("cmdSaveSpecificComment"), {7800, 270, 1155, 345}, QStringLiteral("Sa&ve"));
    txtSpecificComment = MakeControl<QPlainTextEdit>(fraContacts4, QStringLiteral("txtSpecificComment"), {147, 690, 8820, 444});

    // An invisible, zero-sized list that SaveContactsTab fills with the ticked contact ids and
    // empties on each way out.
    lstIDs = MakeControl<QListWidget>(this, QStringLiteral("lstIDs"), {0, 0, 0, 0});
    lstIDs->hide();
    // Submit stands at the bottom: it is the tab's last stop, not its first.
    setTabOrder(txtSpecificComment, cmdSubmit0);

    connect(dtReinsurers, &grid::DataGrid::cellChange, this, &ContactsTab::dtReinsurers_CellChange);
    // Selecting a reinsurer, by the user or by code, loads that contact's comment unless a refill
    // is under way.
    connect(cboSpecificReinsurer, &QComboBox::currentIndexChanged, this, [this] { cboSpecificReinsurer_Click(); });
    connect(cmdSaveSpecificComment, &QPushButton::clicked, this, &ContactsTab::cmdSaveSpecificComment_Click);
}

// Counts down from the top to the first row with an empty Reinsurer cell; rows below such a gap
// are not counted.
int ContactsTab::contactRowCount() const {
    const grid::GridModel* model = dtReinsurers->model();
    int rows = 0;
    while (!model->cellValue(rows, kReinsurerCol).toString().isEmpty()) ++rows;
    return rows;
}

// A linear scan of the counted rows; -1 when the contact is not in the grid, e.g. a contact no
// longer listed as active.
int ContactsTab::rowOfContact(qint64 contactId) const {
    const int rows = contactRowCount();
    for (int row = 0; row < rows; ++row) {
        if (contactOfRow(row) == contactId) return row;
    }
    return -1;
}

// Ticked when the Send To cell, read as a number, is not zero.
bool ContactsTab::isTicked(int row) const {
    return shared::NullToNumber(dtReinsurers->model()->cellValue(row, kSendToCol)) != 0;
}

qint64 ContactsTab::contactOfRow(int row) const {
    // The id column holds text; it is trimmed and converted, and text that is no number gives 0.
    return dtReinsurers->model()->cellValue(row, kReinsContactIDCol).toString().trimmed().toLongLong();
}

QString ContactsTab::specificEntryText(int row) const {
    const grid::GridModel* model = dtReinsurers->model();
    // Shown as contact then reinsurer, e.g. "Ann Lee ; " followed by the reinsurer's name.
    return model->cellValue(row, kContactCol).toString() + QStringLiteral(" ; ") + model->cellValue(row, kReinsurerCol).toString();
}

bool ContactsTab::AnyContactTicked() const {
    const int rows = contactRowCount();
    for (int row = 0; row < rows; ++row) {
        if (isTicked(row)) return true;
    }
    return false;
}

// Must run before LoadContactsTab, which ticks rows and selects entries that only this adds; a
// failure here is remembered so the next LoadContactsTab does not mark the tab loaded.
void ContactsTab::LoadContactsTabDefaults() {
    try {
        defaultsFailed_ = false;
        host_.EnableSearch();

        grid::GridModel* model = dtReinsurers->model();
        for (db::Recordset rs = data::GetActiveReinsurerContacts(); !rs.eof(); rs.moveNext()) {
            // Each row starts unticked (Send To 0) and keeps its ReinsurerContactID as text in the
            // last column.
            model->addRow({shared::NullToString(rs.value(QStringLiteral("Name"))), ReinsurerContactName(rs),
                           Trimmed(rs, "ReceiveMethod"), 0, Trimmed(rs, "ReinsurerContactID")});
        }

        for (db::Recordset rs = data::GetActiveCedingCompanyNames(); !rs.eof(); rs.moveNext()) {
            cboCedingCo->addItem(shared::NullToString(rs.value(QStringLiteral("Name"))));
        }
        cboCedingCo->setCurrentIndex(-1);
        // The user's company is preselected only when the user's record has a
        // DefaultCedingCompanyID above zero and the company read returns a non-empty name.
        const db::Recordset user = data::GetCedingContactDefaults(data::CurrentUser().ContactID);
        if (!user.isEmpty()) {
            const QVariant companyId = user.value(QStringLiteral("DefaultCedingCompanyID"));
            if (shared::NullToNumber(companyId) > 0) {
                const db::Recordset company = data::GetDefaultCedingCompany(data::CurrentUser().ContactID);
                if (!company.isEmpty() && !shared::NullToString(company.value(QStringLiteral("Name"))).isEmpty()) {
                    shared::SelectComboText(cboCedingCo, shared::NullToString(company.value(QStringLiteral("Name"))));
                }
            }
        }

        FillCedingContacts(cboAdmin, data::GetActiveAdministrators());
        // The administrator defaults to the user when the user's record has a first name; the
        // underwriter gets no default.
        if (!user.isEmpty() && !Trimmed(user, "FirstName").isEmpty()) shared::SelectComboText(cboAdmin, CedingContactEntry(user));
        FillCedingContacts(cboUnder, data::GetActiveUnderwriters());
    } catch (const Error& e) {
        defaultsFailed_ = true;
        shared::ShowError(QStringLiteral("Error in loading Contact tab defaults"), e);
    }
}

void ContactsTab::LoadContactsTab() {
    try {
        // Every way out of the filling but an error leaves the tab as the case is stored.
        loaded_ = !defaultsFailed_;
        const db::Recordset info = data::GetCaseContactInfo(state_);
        if (info.isEmpty()) return;
        const QVariant adminId = info.value(QStringLiteral("CedingAdminContactID"));
        const QVariant underwriterId = info.value(QStringLiteral("CedingUWContactID"));
        const QVariant companyId = info.value(QStringLiteral("CedingCompanyID"));
        grid::GridModel* model = dtReinsurers->model();

        // Both ids null means the contact info was never saved for this case.
        if (adminId.isNull() && underwriterId.isNull()) {
            // Never saved: the contacts of the applicants' plans, each once.
            mblnFillingSpecificCombo = true;
            for (db::Recordset rs = data::GetCasePlanContacts(state_); !rs.eof(); rs.moveNext()) {
                const qint64 contactId = rs.value(QStringLiteral("ContactID")).toLongLong();
                const int row = rowOfContact(contactId);
                // A plan contact missing from the grid is neither ticked nor offered.
                if (row < 0) continue;
                model->setCellValue(row, kSendToCol, 1);
                // findData skips a contact already added by an earlier plan, so each appears once
                // though its row was ticked again.
                if (cboSpecificReinsurer->findData(contactId) < 0) cboSpecificReinsurer->addItem(specificEntryText(row), contactId);
            }
            cboSpecificReinsurer->setCurrentIndex(-1);
            mblnFillingSpecificCombo = false;
            return;
        }
        // With no company stored, nothing below runs: combos keep their defaults, no comment is
        // shown and no row is ticked.
        if (companyId.isNull()) return;

        const db::Recordset company = data::GetCaseCedingCompany(state_);
        if (!company.isEmpty()) shared::SelectComboText(cboCedingCo, Trimmed(company, "Name"));
        // An id of 0, or one whose contact has gone, selects nothing and the defaults stay.
        using Role = data::CaseContactRole;
        // The same steps for both roles; a role whose combo gets no match keeps whatever the
        // defaults selected.
        for (const auto& [id, role, combo] :
             {std::tuple{adminId, Role::Administrator, cboAdmin}, std::tuple{underwriterId, Role::Underwriter, cboUnder}}) {
            if (shared::NullToNumber(id) == 0) continue;
            const db::Recordset name = data::GetCaseCedingContactName(state_, role);
            if (!name.isEmpty()) shared::SelectComboText(combo, CedingContactEntry(name));
        }

        // The comments came with the case's contacts.
        if (!info.value(QStringLiteral("PublicComments")).isNull()) {
            txtAllReinsurerComments->setPlainText(Trimmed(info, "PublicComments"));
        }

        // Stored recipients not in the grid are skipped; the combo is then rebuilt from all ticked
        // rows.
        for (db::Recordset rs = data::GetCaseContactIDs(state_); !rs.eof(); rs.moveNext()) {
            const int row = rowOfContact(rs.value(QStringLiteral("ContactID")).toLongLong());
            if (row >= 0) model->setCellValue(row, kSendToCol, 1);
        }
        PopulateSpecificReinsurerCombo();
    } catch (const Error& e) {
        loaded_ = false;
        shared::ShowError(QStringLiteral("Error in Loading Contacts Tab"), e);
    }
}

// Reads the case stored contacts and the never-saved path both, since which one runs is known only
// after CaseContactInfo returns.
std::vector<db::Statement> ContactsTab::LoadReads() const {
    const qint64 user = data::CurrentUser().ContactID;
    // Both ways the case's contacts may go: read ahead, the way not taken costs nothing more.
    return {data::ActiveReinsurerContactsRead(),
            data::ActiveCedingCompanyNamesRead(),
            data::CedingContactDefaultsRead(user),
            data::DefaultCedingCompanyRead(user),
            data::ActiveAdministratorsRead(),
            data::ActiveUnderwritersRead(),
            data::CaseContactInfoRead(state_),
            data::CasePlanContactsRead(state_),
            data::CaseCedingCompanyRead(state_),
            data::CaseCedingContactNameRead(state_, data::CaseContactRole::Administrator),
            data::CaseCedingContactNameRead(state_, data::CaseContactRole::Underwriter),
            data::CaseContactIDsRead(state_)};
}

// Walks rows until the first with an empty Contact cell, adding each ticked one with its
// ReinsurerContactID as data, and leaves nothing selected.
void ContactsTab::PopulateSpecificReinsurerCombo() {
    mblnFillingSpecificCombo = true;
    cboSpecificReinsurer->clear();
    const grid::GridModel* model = dtReinsurers->model();
    for (int row = 0; !model->cellValue(row, kContactCol).toString().isEmpty(); ++row) {
        if (isTicked(row)) cboSpecificReinsurer->addItem(specificEntryText(row), contactOfRow(row));
    }
    cboSpecificReinsurer->setCurrentIndex(-1);
    mblnFillingSpecificCombo = false;
}

void ContactsTab::cboSpecificReinsurer_Click() {
    // The refill chooses nothing of its own.
    if (mblnFillingSpecificCombo) return;
    const QString text = cboSpecificReinsurer->currentText();
    // A blank entry, a single space or no selection all clear the comment box rather than reading
    // a comment.
    if (text.isEmpty() || text == QLatin1String(" ") || cboSpecificReinsurer->currentIndex() < 0) {
        txtSpecificComment->clear();
        return;
    }
    try {
        const db::Recordset rs = data::GetContactSpecificComments(state_, cboSpecificReinsurer->currentData().toLongLong());
        txtSpecificComment->setPlainText(rs.isEmpty() ? QString() : shared::NullToString(rs.value(QStringLiteral("SpecificComments"))));
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in reading the specific comment"), e);
    }
}

// An empty specific-reinsurer combo means no row is ticked, and it is checked before the ceding
// combos, so only its message shows when both fail. mblnContactsValid is only ever set true here,
// never cleared.
bool ContactsTab::checkContacts(bool report) {
    state_.mblnValidationFailed = false;
    if (cboSpecificReinsurer->count() == 0) {
        if (report) Tell(QStringLiteral("Please ensure you have the selected the correct reinsurer contact."), Icon::Information);
        state_.mblnValidationFailed = true;
        return false;
    }
    if (cboCedingCo->currentText().isEmpty() || cboAdmin->currentText().isEmpty() || cboUnder->currentText().isEmpty()) {
        if (report) {
            Tell(QStringLiteral("Please ensure you have the correct Ceding Company, Administrator and Underwriter."),
                 Icon::Information);
        }
        state_.mblnValidationFailed = true;
        return false;
    }
    state_.mblnContactsValid = true;
    return true;
}

// Clears mblnContactTicked for a case that has sent requests; otherwise the same check as
// CheckContactsTab, with messages.
bool ContactsTab::ValidateContactsTab() {
    state_.mblnValidationFailed = false;
    // A submitted case passes without a look at the tab.
    if (data::CaseHasSentRequests(state_)) {
        state_.mblnContactTicked = false;
        return true;
    }
    return checkContacts(true);
}

// Unlike ValidateContactsTab, checks even a case with sent requests.
bool ContactsTab::CheckContactsTab() { return checkContacts(false); }

bool ContactsTab::SaveContactsTab() {
    // Read-only users never write, whoever calls.
    if (data::IsReadOnlyUser()) return false;
    try {
        // A combo with nothing selected saves 0 as its contact id.
        const qint64 adminId = cboAdmin->currentIndex() >= 0 ? cboAdmin->currentData().toLongLong() : 0;
        const qint64 underwriterId = cboUnder->currentIndex() >= 0 ? cboUnder->currentData().toLongLong() : 0;
        // One change, begun by finding the case; a failure's message waits until it has ended.
        QString failure;
        // On a server across a network the writes first go with the change's commit. One the
        // database refuses then undoes the change, and it runs again with each write sent at once,
        // so that the refusal is told as each write tells it.
        bool later = false;
        // The whole save as one transaction; RunWithWritesLater may call it twice, so every effect
        // it relies on is reset at the top of each run.
        const auto save = [&] {
            data::InTransaction([&] {
                // The case is taken first; what the save decides on is read with it, since none of it
                // waits for an answer of another.
                const qint64 caseId = data::CaseKey(state_);
                // Ticked ids are gathered first because the offer reads below depend on them.
                QList<qint64> ticked;
                const int rows = contactRowCount();
                for (int row = 0; row < rows; ++row) {
                    if (isTicked(row)) ticked << contactOfRow(row);
                }
                data::ReadBatch read;
                // Lock, company, benefits and, with any contact ticked, offers go out as one
                // batch; their results are taken by the indexes add returns.
                const std::size_t lock = read.add(data::LockCaseStatement(data::dbConn(), caseId));
                const std::size_t company = read.add(data::CedingCompanyByName(cboCedingCo->currentText()));
                const std::size_t benefitRows =
                    read.add({QStringLiteral("SELECT CedingCaseBenefitID FROM CedingCaseBenefit WHERE CaseID = ?"), {caseId}});
                std::optional<data::OfferReads> offers;
                if (!ticked.isEmpty()) offers = data::AddOfferReads(read, caseId, ticked);
                read.run();
                // CaseGone leaves the transaction and is caught below, where the host is told the
                // case no longer exists.
                if (!data::TookCaseLock(data::dbConn(), caseId, read[lock])) throw CaseGone{};
                if (!data::SaveCaseContactInfo(state_, textbox::BoxText(txtAllReinsurerComments), read[company], adminId, underwriterId,
                                               later)) {
                    // The message is kept and shown only after RunWithWritesLater has returned.
                    failure = QStringLiteral("Failure to update case with contact information.");
                    return;
                }
                db::Recordset benefits = read[benefitRows];

                lstIDs->clear();
                for (const qint64 contactId : ticked) lstIDs->addItem(QString::number(contactId));
                // With no ticked contacts there are no requests to create, so the save ends after
                // the contact info.
                if (lstIDs->count() == 0) return;
                QList<qint64> contacts;
                for (int i = 0; i < lstIDs->count(); ++i) contacts << lstIDs->item(i)->text().toLongLong();

                QList<qint64> benefitIds;
                for (; !benefits.eof(); benefits.moveNext()) {
                    benefitIds << benefits.value(QStringLiteral("CedingCaseBenefitID")).toLongLong();
                }
                // offers is set here, since ticked, and so the id list, is not empty.
                if (!data::CreatePendingRequests(state_, benefitIds, contacts, read, *offers, later)) {
                    failure = QStringLiteral("Failure to create a request record.");
                    lstIDs->clear();
                    return;
                }

                // A document attached after the case was sent goes to every contact that still has a
                // pending request, so each gets the whole case again.
                if (host_.HasDocumentAddedSinceSending()) {
                    data::SetContactsRequestsPending(state_, data::ContactsWithPendingRequests(state_, contacts));
                }
                lstIDs->clear();
                state_.mblnContactsValid = true;
            });
        };
        // Taken once so each run starts from the same flag, and a first run that the database
        // refused cannot leave it set true.
        const bool wasValid = state_.mblnContactsValid;
        data::RunWithWritesLater(
            [&](bool writesLater) {
                // Nothing of a run before is stored, nor kept.
                later = writesLater;
                failure.clear();
                state_.mblnContactsValid = wasValid;
                save();
            },
            [] { return true; }, false);
        if (!failure.isEmpty()) {
            Tell(failure, Icon::Critical);
            return false;
        }
        return true;
    } catch (const CaseGone&) {
        lstIDs->clear();
        host_.CaseNoLongerExists();
        return false;
    } catch (const Error& e) {
        lstIDs->clear();
        shared::ShowError(QStringLiteral("Error in Saving Contacts Tab"), e);
        return false;
    }
}

// The comment is saved only after the tab passes validation and its own save succeeds; either
// stopping leaves the comment unsaved, with that step's own message.
void ContactsTab::cmdSaveSpecificComment_Click() {
    if (data::IsReadOnlyUser()) return;
    if (cboSpecificReinsurer->currentText().isEmpty()) return;
    try {
        if (!ValidateContactsTab()) return;
        if (!SaveContactsTab()) return;
        if (data::SaveContactSpecificComments(state_, cboSpecificReinsurer->currentData().toLongLong(),
                                              textbox::BoxText(txtSpecificComment))) {
            Tell(QStringLiteral("Comment Saved."), Icon::Exclamation);
        } else {
            Tell(QStringLiteral("Failure to Update comment for the specific reinsurer."), Icon::Critical);
        }
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error when saving the specific comment field"), e);
    }
}

void ContactsTab::dtReinsurers_CellChange(int Row, int Col) {
    (void)Col;
    // A read-only user's tick stays in the grid but nothing is removed or rebuilt.
    if (data::IsReadOnlyUser()) return;
    try {
        grid::GridModel* model = dtReinsurers->model();
        // A tick on a row with no reinsurer is undone.
        if (model->cellValue(Row, kReinsurerCol).toString().isEmpty()) {
            model->setCellValue(Row, kSendToCol, 0);
            return;
        }
        const bool ticked = isTicked(Row);
        // Only ticking asks whether the documents can be faxed: taking a contact back always works.
        if (ticked && model->cellValue(Row, kDeliveryMethodCol).toString().toUpper() == QLatin1String("PC FAX") &&
            CaseHasUnfaxableDocument(state_)) {
            Tell(QStringLiteral("Only TXT, TIF, or TIFF files may be attached for faxing"), Icon::None);
            model->setCellValue(Row, kSendToCol, 0);
            return;
        }
        // The combo is rebuilt from the ticks and left with nothing selected, which is why the
        // comment box is cleared below.
        PopulateSpecificReinsurerCombo();
        if (!ticked) {
            // For an unticked contact, its unsent request is removed and the contact is then
            // marked sent, in that order.
            const qint64 contactId = contactOfRow(Row);
            data::RemoveUnsentContact(state_, contactId);
            data::MarkContactSent(state_, contactId);
        }
        txtSpecificComment->clear();
    } catch (const Error& e) {
        shared::ShowError(QStringLiteral("Error in the Reinsurer's DataTable"), e);
    }
}

void ContactsTab::ClearContactsTab() {
    loaded_ = false;
    dtReinsurers->model()->setRowCount(0);
    txtAllReinsurerComments->clear();
    // The guard keeps the clear from reading a comment.
    mblnFillingSpecificCombo = true;
    cboSpecificReinsurer->clear();
    mblnFillingSpecificCombo = false;
    txtSpecificComment->clear();
    cboCedingCo->clear();
    cboAdmin->clear();
    cboUnder->clear();
    // The Response tab's lists go with this tab's.
    host_.ClearResponseLists();
}

// Sizes follow the window: a width of 9675 gives frames 9675 - 561 = 9114 wide and puts Submit at
// 9675 - 1215 - 561 = 7899, as in the constructor.
void ContactsTab::LayOut(const TabArea& area) {
    using namespace twips;
    const int W = area.windowWidth;
    const int H = area.windowHeight;
    const auto bottom = [](const QWidget* w) { return topOf(w) + heightOf(w); };
    setWidth(fraContacts1, W - 561);
    setHeight(fraContacts1, H - 5855);
    // The lower frames are stacked below the first, whose height grows with the window, so each
    // keeps its gap from the frame above.
    setTop(fraContacts2, bottom(fraContacts1) + 20);
    setWidth(fraContacts2, W - 561);
    setTop(fraContacts3, bottom(fraContacts2) + 60);
    setWidth(fraContacts3, W - 561);
    setTop(fraContacts4, bottom(fraContacts3) + 110);
    setWidth(fraContacts4, W - 561);
    setWidth(dtReinsurers, W - 915);
    setHeight(dtReinsurers, heightOf(fraContacts1) - 310);
    setHeight(txtAllReinsurerComments, heightOf(fraContacts3) - 370);
    setHeight(txtSpecificComment, heightOf(fraContacts4) - 756);
    setLeft(cmdSubmit0, W - widthOf(cmdSubmit0) - 561);
    setTop(cmdSubmit0, bottom(fraContacts4) + 64);
    setWidth(txtAllReinsurerComments, W - 855);
    setWidth(txtSpecificComment, W - 855);
}

}  // namespace vantrel::cases
