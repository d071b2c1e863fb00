/*
 * Maps each template field to a column of the record set, then reads field values and their
 * formatted text row by row. bind() fills two vectors that run parallel to the template's fields.
 * Each entry holds a plain column index or, for a "days" formula, the pair of date columns, and -1
 * marks what the record set lacks. The constructor binds against an empty record set, so every
 * field starts unbound until setDataSource rebinds.
 */
#include "platform/report/Report.h"

namespace vantrel::report {

Report::Report(ReportTemplate reportTemplate) : template_(std::move(reportTemplate)), comments_(template_.comments) {
    bind();
}

std::shared_ptr<Report> Report::fromTemplateFile(const QString& path) {
    return std::make_shared<Report>(ReportTemplate::fromFile(path));
}

void Report::setDataSource(const db::Recordset& records) {
    records_ = records;
    records_.moveFirst();
    bind();
}

// Names match without regard to case, and repeats are counted: with columns "Amount", "Date",
// "amount", occurrence 2 gives index 2 and occurrence 3 gives -1.
int Report::columnOf(const QString& name, int occurrence) const {
    int seen = 0;
    for (int i = 0; i < records_.fieldCount(); ++i) {
        if (records_.fieldName(i).compare(name, Qt::CaseInsensitive) == 0 && ++seen == occurrence) return i;
    }
    return -1;
}

void Report::bind() {
    columns_.clear();
    formulaColumns_.clear();
    for (const Field& f : template_.fields) {
        if (f.isFormula()) {
            columns_ << -1;
            // A formula always uses the first column of each name, whatever the field's occurrence
            // says.
            formulaColumns_ << qMakePair(columnOf(f.formulaFrom, 1), columnOf(f.formulaTo, 1));
        } else {
            columns_ << columnOf(f.column, f.occurrence);
            formulaColumns_ << qMakePair(-1, -1);
        }
    }
}

QStringList Report::missingFields() const {
    QStringList missing;
    for (int i = 0; i < template_.fields.size(); ++i) {
        const bool supplied = template_.fields.at(i).isFormula()
                                  ? formulaColumns_.at(i).first >= 0 && formulaColumns_.at(i).second >= 0
                                  : columns_.at(i) >= 0;
        if (!supplied) missing << template_.fields.at(i).name;
    }
    return missing;
}

QVariant Report::value(qsizetype row, int field) const {
    if (!template_.fields.at(field).isFormula()) return records_.at(row, columns_.at(field));
    const auto [from, to] = formulaColumns_.at(field);
    // Both ends are read as UTC wall-clock times, so 06:00 to 18:00 of the next day is 129600
    // seconds, or 1.5 days. An unreadable end gives a null value.
    const QDateTime start = ReadDateTime(records_.at(row, from)), end = ReadDateTime(records_.at(row, to));
    if (!start.isValid() || !end.isValid()) return QVariant();
    return static_cast<double>(start.secsTo(end)) / 86400.0;
}

QString Report::text(qsizetype row, int field) const { return template_.fields.at(field).format.write(value(row, field)); }

}  // namespace vantrel::report
