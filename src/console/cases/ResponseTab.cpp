#include "console/cases/ResponseTab.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTextEdit>

#include "platform/grid/DataGrid.h"

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
ResponseTab::ResponseTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    fraResponse = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraResponse"), {120, 120, 9150, 5400});
    DataTable = shared::MakeControl<grid::DataGrid>(fraResponse, QStringLiteral("DataTable"), {120, 240, 8900, 2600});
    fraResponseSet = shared::MakeControl<QGroupBox>(fraResponse, QStringLiteral("fraResponseSet"), {120, 2610, 8900, 2720});
    txtComments = shared::MakeControl<QTextEdit>(fraResponseSet, QStringLiteral("txtComments"), {120, 1800, 8600, 800});
    cmdAddRow = shared::MakeControl<QPushButton>(this, QStringLiteral("cmdAddRow"), {120, 5560, 1500, 375}, QStringLiteral("A&dd Benefit"));
    cmdExpand = shared::MakeControl<QPushButton>(this, QStringLiteral("cmdExpand"), {8040, 5560, 1215, 375}, QStringLiteral("Expand All"));
}

void ResponseTab::LoadResponses() {}

}  // namespace vantrel::cases
