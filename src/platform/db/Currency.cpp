/*
 * Converts money amounts between text, doubles, variants and the exact ten-thousandths a Currency
 * holds. parse reads decimal text digit by digit into whole and fractional parts and rounds on the
 * fifth decimal. fromVariant picks its path by the variant's type. toString and toPlainString
 * print the units back as fixed or trimmed decimals.
 */
#include "platform/db/Currency.h"

#include <cmath>

namespace vantrel::db {

Currency Currency::fromDouble(double value) {
    return fromUnits(static_cast<std::int64_t>(std::llround(value * kScale)));
}

std::optional<Currency> Currency::parse(const QString& input) {
    QString text = input.trimmed();
    // Commas are dropped wherever they stand, so "1,500.00" reads as 1500.
    text.remove(QLatin1Char(','));
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        i = 1;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool seenDigit = false;
    bool seenPoint = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('.')) {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        // isDigit also accepts non-ASCII digits; the check against '9' turns them away.
        if (!ch.isDigit() || ch.unicode() > '9') return std::nullopt;
        const int d = ch.unicode() - '0';
        seenDigit = true;
        if (!seenPoint) {
            // Keeps whole * 10 + 9, and later whole * kScale + frac, within int64.
            if (whole > (INT64_MAX / kScale - 9) / 10) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (roundDigit < 0) {
            // Only the fifth decimal decides rounding: "0.12345" gives 1234 + 1 = 1235 units,
            // while "0.123449" stays 1234.
            roundDigit = d;
        }
    }
    if (!seenDigit) return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    std::int64_t units = whole * kScale + frac;
    // The sign is applied after rounding, so halves round away from zero: "-0.00005" gives -1.
    if (roundDigit >= 5) ++units;
    return fromUnits(negative ? -units : units);
}

Currency Currency::fromVariant(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        // Whole numbers become whole amounts; true gives 1.0000.
        return fromUnits(value.toLongLong() * kScale);
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    default:
        return parse(value.toString()).value_or(Currency{});
    }
}

QString Currency::toString() const {
    const bool negative = units_ < 0;
    // Negating in unsigned arithmetic also gives the magnitude of INT64_MIN.
    const std::uint64_t abs = negative ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(abs / kScale)
        .arg(abs % kScale, 4, 10, QLatin1Char('0'));
}

QString Currency::toPlainString() const {
    QString s = toString();
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

}  // namespace vantrel::db
