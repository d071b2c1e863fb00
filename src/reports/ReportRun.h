#pragma once

#include <QString>
#include <optional>

#include "reports/data/ReportStatements.h"

namespace vantrel::reports {

// What a run reads of the chooser: the two date boxes and the two lists, as they stand.
struct ReportFilters {
    QString startDate;
    QString endDate;
    QString reinsurer;
    QString cedingContact;
    // The engine the statement is for.
    db::Dialect dialect = db::Dialect::None;
};

// A report run made ready: the template to fill, its statement and, where the report sets them,
// the report comments (otherwise the template keeps its own). A failed filter check leaves only
// its message.
struct PreparedRun {
    QString message;
    QString templateName;
    Statement statement;
    std::optional<QString> comments;
};

// Checks the filters that the report uses, in the report's order, and builds its statement.
// An unknown name (no report chosen) gives "Please select a report...".
PreparedRun PrepareRun(const QString& reportName, const ReportFilters& filters);

// The folder of the report templates: "Reports" in the program's folder. Tests set their own.
QString ReportTemplateFolder();
void SetReportTemplateFolder(const QString& folder);
QString ReportTemplatePath(const QString& templateName);

}  // namespace vantrel::reports
