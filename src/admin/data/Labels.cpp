#include "admin/data/Labels.h"

#include "admin/data/mdlDatabase.h"

namespace vantrel::admin::data {

namespace {

QString fieldName(const QString& tabName) { return QStringLiteral("lbl") + tabName; }

}  // namespace

QStringList LabelFieldNames() {
    const db::Recordset rs = OpenRecordset(kLabelFieldNamesRead);
    QStringList names;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) names << rs.at(row, 0).toString();
    return names;
}

QStringList LabelValues(const QString& tabName) {
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT FieldValue FROM Labels WHERE FieldName = ? ORDER BY FieldName, lIndex"), {fieldName(tabName)});
    QStringList values;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) values << rs.at(row, 0).toString();
    return values;
}

qint64 UpdateLabel(const QString& tabName, const QString& oldCaption, const QString& newCaption) {
    // The list shows captions trimmed: the rows are found by their trimmed value, whatever blanks
    // they were stored with, compared without regard to case as the column compares.
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT FieldName, lIndex, FieldValue FROM Labels WHERE FieldName = ?"), {fieldName(tabName)});
    qint64 changed = 0;
    InTransaction([&] {
        for (qsizetype row = 0; row < rs.recordCount(); ++row) {
            if (rs.at(row, 2).toString().trimmed().compare(oldCaption, Qt::CaseInsensitive) != 0) continue;
            ExecuteSQL(QStringLiteral("UPDATE Labels SET FieldValue = ? WHERE FieldName = ? AND lIndex = ?"),
                       {newCaption, rs.at(row, 0), rs.at(row, 1)});
            ++changed;
        }
    });
    return changed;
}

}  // namespace vantrel::admin::data
