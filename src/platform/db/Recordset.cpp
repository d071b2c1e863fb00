#include "platform/db/Recordset.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/db/DbError.h"

namespace vantrel::db {

namespace detail {

// The cells grow in chunks of at most this size that never move once full. A list that grew by
// realloc would copy itself whenever the allocator could not remap it (below its mmap threshold,
// which rises once a large block is freed), holding the old copy beside the new one meanwhile.
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

void* grown(void* block, std::size_t bytes) {
    void* p = std::realloc(block, bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

// A growing array of plain values, in chunks. Only the first chunk grows (by doubling, up to a
// whole chunk), so a record set of a few rows stays small; all later chunks are whole.
template <typename T>
class Block {
    static_assert((sizeof(T) & (sizeof(T) - 1)) == 0, "an element size that divides a chunk");
    static constexpr qsizetype kPerChunk = qsizetype(kChunkBytes / sizeof(T));
    static constexpr int kShift = std::countr_zero(static_cast<std::size_t>(kPerChunk));

public:
    Block() = default;
    ~Block() {
        for (T* chunk : chunks_) std::free(chunk);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    qsizetype size() const { return size_; }
    T operator[](qsizetype i) const { return chunks_[static_cast<std::size_t>(i >> kShift)][i & (kPerChunk - 1)]; }
    void push(T value) {
        if (fill_ == capacity_) grow();
        chunks_.back()[fill_++] = value;
        ++size_;
    }
    // The last chunk gives back what it has not used: a finished list grows no more.
    void shrink() {
        if (chunks_.empty() || fill_ == capacity_) return;  // a chunk is never left empty
        chunks_.back() = static_cast<T*>(grown(chunks_.back(), static_cast<std::size_t>(fill_) * sizeof(T)));
        capacity_ = fill_;
    }

private:
    void grow() {
        if (chunks_.size() == 1 && capacity_ < kPerChunk) {
            const qsizetype capacity = std::min(kPerChunk, capacity_ * 2);
            chunks_.back() = static_cast<T*>(grown(chunks_.back(), static_cast<std::size_t>(capacity) * sizeof(T)));
            capacity_ = capacity;
            return;
        }
        const qsizetype capacity = chunks_.empty() ? std::min(kPerChunk, qsizetype(64)) : kPerChunk;
        chunks_.reserve(chunks_.size() + 1);
        chunks_.push_back(static_cast<T*>(grown(nullptr, static_cast<std::size_t>(capacity) * sizeof(T))));
        capacity_ = capacity;
        fill_ = 0;
    }

    std::vector<T*> chunks_;
    qsizetype size_ = 0;
    qsizetype fill_ = 0;      // elements in the last chunk
    qsizetype capacity_ = 0;  // of the last chunk
};

// Text and bytes, each value whole within one chunk; a value larger than a chunk has one of its
// own. A value's address is its chunk (high 32 bits) and its offset in it.
class Pool {
public:
    Pool() = default;
    ~Pool() {
        for (char* chunk : chunks_) std::free(chunk);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    const char* at(quint64 address) const { return chunks_[static_cast<std::size_t>(address >> 32)] + (address & 0xffffffffu); }
    // Room for n bytes; their address goes to *address.
    char* extend(qsizetype n, quint64* address) {
        if (chunks_.empty() || used_ + n > capacity_) grow(n);
        *address = (static_cast<quint64>(chunks_.size() - 1) << 32) | static_cast<quint64>(used_);
        char* p = chunks_.back() + used_;
        used_ += n;
        return p;
    }
    void shrink() {
        if (chunks_.empty() || used_ == capacity_ || used_ == 0) return;
        chunks_.back() = static_cast<char*>(grown(chunks_.back(), static_cast<std::size_t>(used_)));
        capacity_ = used_;
    }

private:
    static constexpr qsizetype kChunk = qsizetype(kChunkBytes);

    void grow(qsizetype n) {
        if (chunks_.size() == 1 && capacity_ < kChunk && used_ + n <= kChunk) {
            const qsizetype capacity = std::min(kChunk, std::max(capacity_ * 2, used_ + n));
            chunks_.back() = static_cast<char*>(grown(chunks_.back(), static_cast<std::size_t>(capacity)));
            capacity_ = capacity;
            return;
        }
        const qsizetype capacity = chunks_.empty() ? std::max(n, qsizetype(256)) : std::max(n, kChunk);
        chunks_.reserve(chunks_.size() + 1);
        chunks_.push_back(static_cast<char*>(grown(nullptr, static_cast<std::size_t>(capacity))));
        capacity_ = capacity;
        used_ = 0;
    }

    std::vector<char*> chunks_;
    qsizetype used_ = 0;      // bytes of the last chunk
    qsizetype capacity_ = 0;  // of the last chunk
};

// What a cell's slot holds.
enum Kind : quint8 {
    kInvalid,      // QVariant()
    kNull,         // a null of the type whose QMetaType interface the slot points at
    kBool,
    kInt,
    kLongLong,
    kULongLong,
    kDouble,       // the bits of the double
    kUtf8,         // pool offset of a length and UTF-8 text
    kUtf16,        // pool offset of a length and the QChars of a QString
    kBytes,        // pool offset of a length and the bytes of a QByteArray
    kWallDateTime,  // julian day * 2^27 + milliseconds of the day
    kDate,         // julian day
    kTime,         // milliseconds of the day
    kOther,        // index into the list of values kept as they are
};

constexpr qint64 kDayShift = qint64(1) << 27;  // more than the milliseconds of a day


struct Cells {
    Block<quint8> kinds;
    Block<quint64> values;
    Pool pool;
    QList<QVariant> others;

    void add(Kind kind, quint64 slot) {
        kinds.push(kind);
        values.push(slot);
    }

    // A length (seven bits a byte, the lowest first) and the bytes.
    void addPooled(Kind kind, const void* data, qsizetype size) {
        char buffer[10];
        int n = 0;
        auto rest = static_cast<quint64>(size);
        do {
            buffer[n++] = static_cast<char>((rest & 0x7f) | (rest > 0x7f ? 0x80 : 0));
            rest >>= 7;
        } while (rest);
        quint64 address = 0;
        char* at = pool.extend(n + size, &address);
        add(kind, address);
        std::memcpy(at, buffer, n);
        if (size) std::memcpy(at + n, data, static_cast<std::size_t>(size));
    }

    // The bytes a pooled cell's slot points at.
    QByteArrayView pooled(quint64 slot) const {
        const char* at = pool.at(slot);
        quint64 size = 0;
        int shift = 0;
        quint8 byte;
        do {
            byte = static_cast<quint8>(*at++);
            size |= static_cast<quint64>(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        return QByteArrayView(at, static_cast<qsizetype>(size));
    }

    void copy(const Cells& from, qsizetype i) {
        const auto kind = static_cast<Kind>(from.kinds[i]);
        const quint64 slot = from.values[i];
        switch (kind) {
        case kUtf8:
        case kUtf16:
        case kBytes: {
            const QByteArrayView bytes = from.pooled(slot);
            addPooled(kind, bytes.data(), bytes.size());
            break;
        }
        case kOther:
            add(kOther, static_cast<quint64>(others.size()));
            others.append(from.others.at(static_cast<qsizetype>(slot)));
            break;
        default:
            add(kind, slot);
        }
    }

    QVariant get(qsizetype i) const {
        const quint64 slot = values[i];
        switch (static_cast<Kind>(kinds[i])) {
        case kInvalid:
            return QVariant();
        case kNull:
            return QVariant(QMetaType(reinterpret_cast<const QtPrivate::QMetaTypeInterface*>(slot)), nullptr);
        case kBool:
            return QVariant(slot != 0);
        case kInt:
            return QVariant(static_cast<int>(static_cast<qint64>(slot)));
        case kLongLong:
            return QVariant(static_cast<qlonglong>(slot));
        case kULongLong:
            return QVariant(static_cast<qulonglong>(slot));
        case kDouble: {
            double d;
            std::memcpy(&d, &slot, sizeof d);
            return QVariant(d);
        }
        case kUtf8: {
            const QByteArrayView text = pooled(slot);
            return QVariant(QString::fromUtf8(text.data(), text.size()));
        }
        case kUtf16: {
            const QByteArrayView bytes = pooled(slot);
            QString text(bytes.size() / qsizetype(sizeof(QChar)), Qt::Uninitialized);
            std::memcpy(text.data(), bytes.data(), static_cast<std::size_t>(bytes.size()));
            return QVariant(text);
        }
        case kBytes: {
            const QByteArrayView bytes = pooled(slot);
            return QVariant(QByteArray(bytes.data(), bytes.size()));
        }
        case kWallDateTime: {
            const auto packed = static_cast<qint64>(slot);
            const qint64 day = packed >> 27;
            const int msecs = static_cast<int>(packed & (kDayShift - 1));
            return QVariant(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs), Qt::UTC));
        }
        case kDate:
            return QVariant(QDate::fromJulianDay(static_cast<qint64>(slot)));
        case kTime:
            return QVariant(QTime::fromMSecsSinceStartOfDay(static_cast<int>(slot)));
        case kOther:
            return others.at(static_cast<qsizetype>(slot));
        }
        return QVariant();
    }
};

}  // namespace detail

using detail::Cells;

Recordset::Builder::Builder(QStringList fieldNames)
    : names_(std::move(fieldNames)), cells_(std::make_shared<Cells>()) {}

Recordset::Builder::~Builder() = default;

void Recordset::Builder::addNull(QMetaType type) {
    cells_->add(detail::kNull, static_cast<quint64>(reinterpret_cast<quintptr>(type.iface())));
}
void Recordset::Builder::addBool(bool value) { cells_->add(detail::kBool, value ? 1 : 0); }
void Recordset::Builder::addInt(int value) { cells_->add(detail::kInt, static_cast<quint64>(static_cast<qint64>(value))); }
void Recordset::Builder::addLongLong(qlonglong value) { cells_->add(detail::kLongLong, static_cast<quint64>(value)); }
void Recordset::Builder::addULongLong(qulonglong value) { cells_->add(detail::kULongLong, value); }

void Recordset::Builder::addDouble(double value) {
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    cells_->add(detail::kDouble, bits);
}

void Recordset::Builder::addUtf8(const char* text, qsizetype size) { cells_->addPooled(detail::kUtf8, text, size); }
void Recordset::Builder::addBytes(const char* data, qsizetype size) { cells_->addPooled(detail::kBytes, data, size); }

void Recordset::Builder::addWallDateTime(qint64 julianDay, int msecsOfDay) {
    cells_->add(detail::kWallDateTime, static_cast<quint64>(julianDay * detail::kDayShift + msecsOfDay));
}

// Only what reads back exactly as it was goes into a slot or the pool; anything else (a null
// string inside a valid variant, a time of another zone, a type of its own) is kept as it is.
void Recordset::Builder::add(const QVariant& value) {
    Cells& c = *cells_;
    if (!value.isValid()) return c.add(detail::kInvalid, 0);
    if (value.isNull()) return addNull(value.metaType());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return addBool(value.toBool());
    case QMetaType::Int:
        return addInt(value.toInt());
    case QMetaType::LongLong:
        return addLongLong(value.toLongLong());
    case QMetaType::ULongLong:
        return addULongLong(value.toULongLong());
    case QMetaType::Double:
        return addDouble(value.toDouble());
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.isNull()) break;
        return c.addPooled(detail::kUtf16, text.constData(), text.size() * qsizetype(sizeof(QChar)));
    }
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        if (bytes.isNull()) break;
        return addBytes(bytes.constData(), bytes.size());
    }
    case QMetaType::QDateTime: {
        const QDateTime& when = *static_cast<const QDateTime*>(value.constData());
        if (!when.isValid() || when.timeSpec() != Qt::UTC) break;
        return addWallDateTime(when.date().toJulianDay(), when.time().msecsSinceStartOfDay());
    }
    case QMetaType::QDate: {
        const QDate& day = *static_cast<const QDate*>(value.constData());
        if (!day.isValid()) break;
        return c.add(detail::kDate, static_cast<quint64>(day.toJulianDay()));
    }
    case QMetaType::QTime: {
        const QTime& time = *static_cast<const QTime*>(value.constData());
        if (!time.isValid()) break;
        return c.add(detail::kTime, static_cast<quint64>(time.msecsSinceStartOfDay()));
    }
    default:
        break;
    }
    c.add(detail::kOther, static_cast<quint64>(c.others.size()));
    c.others.append(value);
}

Recordset Recordset::Builder::finish() {
    Recordset rs;
    rs.open_ = true;
    rs.names_ = std::move(names_);
    const qsizetype width = rs.names_.size();
    rs.count_ = width == 0 ? 0 : cells_->kinds.size() / width;
    cells_->kinds.shrink();
    cells_->values.shrink();
    cells_->pool.shrink();
    rs.cells_ = std::move(cells_);
    cells_ = std::make_shared<Cells>();
    return rs;
}

Recordset::Recordset(QStringList fieldNames, const QVector<QVariantList>& rows) {
    Builder b(std::move(fieldNames));
    const qsizetype width = b.names_.size();
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < width; ++i) b.add(row.value(i));
    }
    *this = b.finish();
}

Recordset Recordset::fromCells(QStringList fieldNames, const QVector<QVariant>& cells) {
    Builder b(std::move(fieldNames));
    for (const QVariant& v : cells) b.add(v);
    return b.finish();
}

Recordset Recordset::row(qsizetype index) const {
    Builder b(names_);
    if (index >= 0 && index < count_) {
        const qsizetype width = names_.size();
        for (qsizetype i = index * width; i < (index + 1) * width; ++i) b.cells_->copy(*cells_, i);
    }
    return b.finish();
}

// A record set has a few dozen fields at most: a scan without allocating beats hashing a
// lower-cased copy of the name. The first of two equal names wins.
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
    return cells_->get(pos_ * names_.size() + index);
}

QVariant Recordset::at(qsizetype row, int column) const {
    if (row < 0 || row >= count_ || column < 0 || column >= names_.size()) return QVariant();
    return cells_->get(row * names_.size() + column);
}

QDateTime Recordset::toDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    const auto wall = [](const QDate& date, const QTime& time) {
        return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
    };
    if (value.typeId() == QMetaType::QDateTime) {
        // The wall time it holds, valid even where the local zone skipped it.
        const QDateTime dt = value.toDateTime();
        return wall(dt.date(), dt.time());
    }
    if (value.typeId() == QMetaType::QDate) return wall(value.toDate(), QTime(0, 0));
    const QString text = value.toString().trimmed();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid()) return {};
    if (text.size() == 10) return wall(date, QTime(0, 0));
    if (text.at(10) != QLatin1Char(' ') && text.at(10) != QLatin1Char('T')) return {};
    const QString clock = text.mid(11);
    for (const char* format : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm"}) {
        const QTime time = QTime::fromString(clock, QString::fromLatin1(format));
        if (time.isValid()) return wall(date, time);
    }
    return {};
}

}  // namespace vantrel::db
