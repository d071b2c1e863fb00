#include "console/cases/ContactsTab.h"

#include <QGroupBox>
#include <QPushButton>

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
ContactsTab::ContactsTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    fraContacts1 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraContacts1"), {120, 120, 9100, 2200}, QStringLiteral("Reinsurer Contacts"));
    fraContacts2 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraContacts2"), {120, 2340, 9100, 800}, QStringLiteral("Ceding Contacts"));
    fraContacts3 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraContacts3"), {120, 3200, 9100, 900}, QStringLiteral("Comments to all Reinsurer Contacts"));
    fraContacts4 = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraContacts4"), {120, 4210, 9100, 1200}, QStringLiteral("Comments to Specific Reinsurer Contact"));
    cmdSubmit0 = shared::MakeControl<QPushButton>(this, QStringLiteral("cmdSubmit_0"), {8100, 5480, 1215, 375}, QStringLiteral("S&ubmit"));
}

void ContactsTab::ValidateContactsTab() {}
void ContactsTab::CheckContactsTab() {}
bool ContactsTab::SaveContactsTab() { return false; }
void ContactsTab::ClearContactsTab() {}
void ContactsTab::LoadContactsTabDefaults() {}
void ContactsTab::LoadContactsTab() {}
bool ContactsTab::AnyContactTicked() const { return false; }

}  // namespace vantrel::cases
