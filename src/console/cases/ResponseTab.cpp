#include "console/cases/ResponseTab.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTextEdit>

#include "platform/grid/DataGrid.h"

#include "console/cases/CaseMgt.h"
#include "shared/Geometry.h"

namespace vantrel::cases {

// Not built yet: the controls the window's protocol reaches, and nothing else.
ResponseTab::ResponseTab(CaseMgt& window, QWidget* parent) : QWidget(parent), window_(window) {
    // The buttons stand above the frame; the grid fills the frame above the editor.
    cmdAddRow = shared::MakeControl<QPushButton>(this, QStringLiteral("cmdAddRow"), {120, 390, 1500, 315}, QStringLiteral("A&dd Benefit"));
    cmdExpand = shared::MakeControl<QPushButton>(this, QStringLiteral("cmdExpand"), {8040, 390, 1215, 315}, QStringLiteral("Expand All"));
    fraResponse = shared::MakeControl<QGroupBox>(this, QStringLiteral("fraResponse"), {120, 720, 9162, 5470});
    DataTable = shared::MakeControl<grid::DataGrid>(fraResponse, QStringLiteral("DataTable"), {120, 0, 8925, 2695});
    fraResponseSet = shared::MakeControl<QGroupBox>(fraResponse, QStringLiteral("fraResponseSet"), {120, 2680, 8925, 2720});
    txtComments = shared::MakeControl<QTextEdit>(fraResponseSet, QStringLiteral("txtComments"), {120, 1800, 8600, 800});
    const auto list = [this](const char* name, shared::TwipsBox box) {
        return shared::MakeControl<QComboBox>(fraResponseSet, QLatin1String(name), box);
    };
    cboReinsStatus = list("cboReinsStatus", {120, 300, 2700, 315});
    cboInitialRate = list("cboInitialRate", {120, 780, 2700, 315});
    cboInitialCode = list("cboInitialCode", {2940, 780, 2700, 315});
    cboFinalRate = list("cboFinalRate", {120, 1260, 2700, 315});
    cboFinalCode = list("cboFinalCode", {2940, 1260, 2700, 315});
}

void ResponseTab::LoadResponses() {}

}  // namespace vantrel::cases
