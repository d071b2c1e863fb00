#include "platform/db/Recordset.h"

#include "platform/db/DbError.h"

namespace vantrel::db {

Recordset::Recordset(QStringList fieldNames, const QVector<QVariantList>& rows)
    : open_(true), names_(std::move(fieldNames)), count_(rows.size()) {
    cells_.reserve(count_ * names_.size());
    for (const QVariantList& row : rows) {
        for (int i = 0; i < names_.size(); ++i) cells_ << row.value(i);
    }
}

Recordset Recordset::fromCells(QStringList fieldNames, QVector<QVariant> cells) {
    Recordset rs;
    rs.open_ = true;
    rs.names_ = std::move(fieldNames);
    rs.cells_ = std::move(cells);
    rs.count_ = rs.names_.isEmpty() ? 0 : rs.cells_.size() / rs.names_.size();
    return rs;
}

// A record set has a few dozen fields at most: a scan without allocating beats hashing a
// lower-cased copy of the name. The first of two equal names wins.
Recordset Recordset::row(qsizetype index) const {
    const qsizetype width = names_.size();
    return fromCells(names_, cells_.mid(index * width, width));
}

int Recordset::indexOf(const QString& field) const {
    for (int i = 0; i < names_.size(); ++i) {
        if (names_.at(i).compare(field, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QVariant Recordset::value(const QString& field) const {
    const int i = indexOf(field);
    if (i < 0) {
        throw DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal: %1")
                                .arg(field));
    }
    return value(i);
}

QVariant Recordset::value(int index) const {
    if (pos_ < 0 || pos_ >= count_) {
        throw DbError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    }
    if (index < 0 || index >= names_.size()) {
        throw DbError(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal: %1")
                                .arg(index));
    }
    return cells_.at(pos_ * names_.size() + index);
}

QDateTime Recordset::toDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
    if (value.typeId() == QMetaType::QDate) return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                               "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid()) return dt;
    }
    return {};
}

}  // namespace vantrel::db
