#include "console/cases/MyCasesTab.h"

#include <QCheckBox>
#include <QTabWidget>

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
MyCasesTab::MyCasesTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    ServicesTab = shared::MakeControl<QTabWidget>(this, QStringLiteral("ServicesTab"), {120, 120, 9150, 5600});
    ServicesTab->addTab(new QWidget(ServicesTab), QStringLiteral("Submissions"));
    ServicesTab->addTab(new QWidget(ServicesTab), QStringLiteral("Replies"));
    chkViewSent = shared::MakeControl<QCheckBox>(ServicesTab->widget(0), QStringLiteral("chkViewSent"), {120, 4900, 1500, 255}, QStringLiteral("View Sent"));
    chkViewReceived = shared::MakeControl<QCheckBox>(ServicesTab->widget(1), QStringLiteral("chkViewReceived"), {120, 4900, 1800, 255}, QStringLiteral("View Received"));
}

void MyCasesTab::ServicesTab_Click(int PreviousTab) { (void)PreviousTab; }

}  // namespace vantrel::cases
