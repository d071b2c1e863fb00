#pragma once

#include <QWidget>

class QGroupBox;
class QPushButton;

namespace vantrel::cases {

class CaseMgt;

// The Contacts tab: reinsurer contacts to send to, ceding contacts, comments.
class ContactsTab : public QWidget {
    Q_OBJECT
public:
    ContactsTab(CaseMgt& window, QWidget* parent);

    // Checks with messages / without; the outcome is the window's mblnValidationFailed.
    void ValidateContactsTab();
    void CheckContactsTab();
    // False when the save stopped.
    bool SaveContactsTab();
    void ClearContactsTab();
    void LoadContactsTabDefaults();
    void LoadContactsTab();
    // True when some reinsurer-contact row has its "Send To" mark set (the scan of the leave step).
    bool AnyContactTicked() const;

    QGroupBox* fraContacts1 = nullptr;
    QGroupBox* fraContacts2 = nullptr;
    QGroupBox* fraContacts3 = nullptr;
    QGroupBox* fraContacts4 = nullptr;
    QPushButton* cmdSubmit0 = nullptr;  // cmdSubmit_0

private:
    CaseMgt& window_;
};

}  // namespace vantrel::cases
