#pragma once

#include <QWidget>
#include <vector>

#include "platform/db/Connection.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vantrel::grid {
class DataGrid;
}

namespace vantrel::data {
struct CaseState;
}

namespace vantrel::cases {

class CaseHost;
struct TabArea;

// The Contacts tab: reinsurer contacts to send to, ceding contacts, comments.
class ContactsTab : public QWidget {
    Q_OBJECT
public:
    // Columns of dtReinsurers.
    enum ReinsurerColumn { kReinsurerCol = 0, kContactCol = 1, kDeliveryMethodCol = 2, kSendToCol = 3, kReinsContactIDCol = 4 };

    ContactsTab(data::CaseState& state, CaseHost& host, QWidget* parent);

    // Checks with messages / without; true when the tab passed (also the case's mblnValidationFailed).
    bool ValidateContactsTab();
    bool CheckContactsTab();
    // False when the save stopped.
    bool SaveContactsTab();
    void ClearContactsTab();
    void LoadContactsTabDefaults();
    void LoadContactsTab();
    // The reads LoadContactsTabDefaults and LoadContactsTab may make, in their order: for sending
    // them ahead together (data::ReadAhead).
    std::vector<db::Statement> LoadReads() const;
    // Whether the tab holds the case as its last filling read it: false once cleared, and while a
    // filling that failed left it empty or half filled.
    bool IsLoaded() const { return loaded_; }
    // True when some reinsurer-contact row has its "Send To" mark set (the scan of the leave step).
    bool AnyContactTicked() const;
    void PopulateSpecificReinsurerCombo();
    void cboSpecificReinsurer_Click();
    void cmdSaveSpecificComment_Click();
    // The user changed a cell of the grid (the "Send To" mark); Col is not looked at.
    void dtReinsurers_CellChange(int Row, int Col);

    // Places the tab's controls in the room the window gives it.
    void LayOut(const TabArea& area);

    // The captions the Labels table may change: lblContacts_0 to lblContacts_3.
    QLabel* lblContacts[4] = {};
    QGroupBox* fraContacts1 = nullptr;
    QGroupBox* fraContacts2 = nullptr;
    QGroupBox* fraContacts3 = nullptr;
    QGroupBox* fraContacts4 = nullptr;
    QPushButton* cmdSubmit0 = nullptr;  // cmdSubmit_0
    grid::DataGrid* dtReinsurers = nullptr;
    QComboBox* cboCedingCo = nullptr;
    // Entries' data: the CedingContactID.
    QComboBox* cboAdmin = nullptr;
    QComboBox* cboUnder = nullptr;
    QPlainTextEdit* txtAllReinsurerComments = nullptr;
    // One entry per ticked contact; entries' data: the ReinsurerContactID.
    QComboBox* cboSpecificReinsurer = nullptr;
    QPlainTextEdit* txtSpecificComment = nullptr;
    QPushButton* cmdSaveSpecificComment = nullptr;
    QListWidget* lstIDs = nullptr;

    bool mblnFillingSpecificCombo = false;

private:
    // The grid rows up to the first without a reinsurer.
    int contactRowCount() const;
    int rowOfContact(qint64 contactId) const;
    bool isTicked(int row) const;
    qint64 contactOfRow(int row) const;
    QString specificEntryText(int row) const;
    bool checkContacts(bool report);

    data::CaseState& state_;
    CaseHost& host_;
    bool loaded_ = false;
    bool defaultsFailed_ = false;
};

}  // namespace vantrel::cases
