#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace vantrel::db {

namespace detail {
struct Cells;
}

// A fully fetched, detached snapshot of a query's rows with a current-row cursor.
// Fields are found by name without regard to letter case. A statement that returns no rows
// gives a closed, empty record set.
//
// The cells are kept compactly (a fixed slot for a number or a time, text and bytes in one pool) and
// each value is made when it is read: a list of many rows holds less than the engine's own result.
// Copies share the cells.
class Recordset {
public:
    // Gathers a result's cells row by row, fieldNames.size() to a row.
    class Builder {
    public:
        explicit Builder(QStringList fieldNames);
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;

        void addNull(QMetaType type);  // a null of the column's type
        void addBool(bool value);
        void addInt(int value);
        void addLongLong(qlonglong value);
        void addULongLong(qulonglong value);
        void addDouble(double value);
        void addUtf8(const char* text, qsizetype size);   // read back as a QString
        void addBytes(const char* data, qsizetype size);  // read back as a QByteArray
        // A stored date and time, read back as that wall time in a QDateTime of Qt::UTC, so that no
        // zone's rules can move or invalidate it.
        void addWallDateTime(qint64 julianDay, int msecsOfDay);
        // Any value, read back exactly as it was given.
        void add(const QVariant& value);

        // The record set of the cells added so far; the builder is empty afterwards.
        Recordset finish();

    private:
        friend class Recordset;
        QStringList names_;
        std::shared_ptr<detail::Cells> cells_;
    };

    Recordset() = default;
    Recordset(QStringList fieldNames, const QVector<QVariantList>& rows);
    // The cells row by row, fieldNames.size() to a row.
    static Recordset fromCells(QStringList fieldNames, const QVector<QVariant>& cells);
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
    // The value of a cell; an invalid QVariant outside the record set.
    QVariant at(qsizetype row, int column) const;

    // Reads a date/time value whatever the engine handed back (ISO text or a date/time), as the
    // wall time stored, in Qt::UTC; invalid when it is no date.
    static QDateTime toDateTime(const QVariant& value);

private:
    bool open_ = false;
    QStringList names_;
    std::shared_ptr<const detail::Cells> cells_;
    qsizetype count_ = 0;
    qsizetype pos_ = 0;
};

}  // namespace vantrel::db
