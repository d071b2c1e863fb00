#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vantrel::db {

// A fully fetched, detached snapshot of a query's rows with a current-row cursor.
// Fields are found by name without regard to letter case. A statement that returns no rows
// gives a closed, empty record set.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList fieldNames, const QVector<QVariantList>& rows);
    // The cells row by row, fieldNames.size() to a row.
    static Recordset fromCells(QStringList fieldNames, QVector<QVariant> cells);
    // A record set of one of this one's rows.
    Recordset row(qsizetype index) const;

    bool isOpen() const { return open_; }
    int fieldCount() const { return static_cast<int>(names_.size()); }
    QString fieldName(int index) const { return names_.value(index); }
    const QStringList& fieldNames() const { return names_; }
    int indexOf(const QString& field) const;  // -1 when the record set has no such field

    qsizetype recordCount() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    bool eof() const { return pos_ >= count_; }
    bool bof() const { return pos_ < 0 || count_ == 0; }
    void moveFirst() { pos_ = 0; }
    void moveNext() {
        if (pos_ < count_) ++pos_;
    }
    qsizetype position() const { return pos_; }
    void setPosition(qsizetype pos) { pos_ = pos; }

    // The value of a field in the current row; throws DbError past the end or for an unknown field.
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    QVariant at(qsizetype row, int column) const {
        return column >= 0 && column < names_.size() ? cells_.at(row * names_.size() + column) : QVariant();
    }

    // Reads a date/time value whatever the engine handed back (ISO text or a date/time).
    static QDateTime toDateTime(const QVariant& value);

private:
    bool open_ = false;
    QStringList names_;
    QVector<QVariant> cells_;  // one allocation for the whole snapshot, not one a row
    qsizetype count_ = 0;
    qsizetype pos_ = 0;
};

}  // namespace vantrel::db
