#include "console/cases/MyCasesTab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "console/cases/CaseMgt.h"
#include "console/cases/TabControl.h"
#include "platform/grid/DataGrid.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// The lists are not built yet: the controls the window's protocol and layout reach.
MyCasesTab::MyCasesTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    ServicesTab = shared::MakeControl<TabControl>(this, QStringLiteral("ServicesTab"), {120, 420, 9165, 5730});
    auto* submissions = new QWidget(ServicesTab);
    auto* replies = new QWidget(ServicesTab);
    ServicesTab->addTab(submissions, QStringLiteral("Submissions"));
    ServicesTab->addTab(replies, QStringLiteral("Replies"));
    dtMyCases = shared::MakeControl<grid::DataGrid>(submissions, QStringLiteral("dtMyCases"), {135, 420, 8895, 4395});
    dtReplies = shared::MakeControl<grid::DataGrid>(replies, QStringLiteral("dtReplies"), {135, 420, 8895, 4395});
    fraChgStatus = shared::MakeControl<QGroupBox>(submissions, QStringLiteral("fraChgStatus"), {135, 4860, 3600, 735},
                                                  QStringLiteral("Change Case Status"));
    fraFailedCases = shared::MakeControl<QGroupBox>(submissions, QStringLiteral("fraFailedCases"), {7045, 4860, 2000, 735},
                                                    QStringLiteral("Failed Cases Only"));
    fraChgReplyStatus = shared::MakeControl<QGroupBox>(replies, QStringLiteral("fraChgReplyStatus"), {135, 4860, 3600, 735},
                                                       QStringLiteral("Change Case Status"));
    cmdSubmissionsRefresh = shared::MakeControl<QPushButton>(submissions, QStringLiteral("cmdSubmissionsRefresh"),
                                                             {3980, 5005, 1200, 375}, QStringLiteral("REFRESH"));
    cmdRepliesRefresh = shared::MakeControl<QPushButton>(replies, QStringLiteral("cmdRepliesRefresh"),
                                                         {3980, 5005, 1200, 375}, QStringLiteral("REFRESH"));
    chkViewSent = shared::MakeControl<QCheckBox>(fraFailedCases, QStringLiteral("chkViewSent"), {120, 300, 1700, 315},
                                                 QStringLiteral("View Sent"));
    chkViewReceived = shared::MakeControl<QCheckBox>(replies, QStringLiteral("chkViewReceived"), {7165, 5160, 1800, 315},
                                                     QStringLiteral("View Received"));
}

void MyCasesTab::ServicesTab_Click(int PreviousTab) { (void)PreviousTab; }

}  // namespace vantrel::cases
