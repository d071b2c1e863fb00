#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/report/Template.h"

namespace vantrel::report {

// One filled report: a template, the record set it reads and the report comments. Each print or
// report run makes a new one; the viewer shares it with whoever made it.
class Report {
public:
    explicit Report(ReportTemplate reportTemplate);
    // Reads the template file; throws vantrel::Error when it cannot be read.
    static std::shared_ptr<Report> fromTemplateFile(const QString& path);

    const ReportTemplate& reportTemplate() const { return template_; }

    // The record set becomes the report's data (a detached copy: the caller may go on with its own).
    void setDataSource(const db::Recordset& records);
    const db::Recordset& dataSource() const { return records_; }

    QString reportComments() const { return comments_; }
    void setReportComments(const QString& comments) { comments_ = comments; }

    // The record set's column for each template field, -1 where the record set has none (the
    // field is then shown empty) or where the field is a formula.
    const QVector<int>& fieldColumns() const { return columns_; }
    // The template's fields that the record set does not supply (formulas whose columns are missing too).
    QStringList missingFields() const;

    // The value of a template field in a row of the record set.
    QVariant value(qsizetype row, int field) const;
    QString text(qsizetype row, int field) const;

private:
    void bind();
    int columnOf(const QString& name, int occurrence) const;

    ReportTemplate template_;
    db::Recordset records_;
    QString comments_;
    QVector<int> columns_;
    QVector<QPair<int, int>> formulaColumns_;  // for formula fields: the two date columns
};

}  // namespace vantrel::report
