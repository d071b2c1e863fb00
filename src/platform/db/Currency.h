#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vantrel::db {

// An exact amount of money: ten-thousandths in a 64-bit integer, so sums and comparisons
// never depend on floating point.
class Currency {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(std::int64_t tenThousandths) {
        Currency c;
        c.units_ = tenThousandths;
        return c;
    }
    static Currency fromDouble(double value);  // rounded to the nearest ten-thousandth
    // Plain decimal text ("1234.5", "-0.25", "1,500.00"); nullopt for anything else.
    static std::optional<Currency> parse(const QString& text);
    // A database or typed value; null, empty and non-numeric give 0.
    static Currency fromVariant(const QVariant& value);

    constexpr std::int64_t units() const { return units_; }
    double toDouble() const { return static_cast<double>(units_) / kScale; }
    // Exact decimal text with four decimals ("1234.5000").
    QString toString() const;
    // Decimal text without trailing zeros ("1234.5", "1500").
    QString toPlainString() const;

    friend constexpr Currency operator+(Currency a, Currency b) { return fromUnits(a.units_ + b.units_); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromUnits(a.units_ - b.units_); }
    Currency& operator+=(Currency o) {
        units_ += o.units_;
        return *this;
    }
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t units_ = 0;
};

}  // namespace vantrel::db

Q_DECLARE_METATYPE(vantrel::db::Currency)
