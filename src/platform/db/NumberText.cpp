/*
 * Renders numbers as canonical text: the double overload picks plain decimals or an exponent by
 * magnitude, and the QVariant overload dispatches on the value's type, passing string values
 * through IsDecimalText before trimming their trailing zeros.
 */
#include "platform/db/NumberText.h"

#include <QLocale>
#include <cmath>

#include "platform/db/Currency.h"

namespace vantrel::db {

bool IsDecimalText(const QString& input) {
    const QString text = input.trimmed();
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch >= u'0' && ch <= u'9') {
            digit = true;
        } else if (ch == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit is needed, so "", "-" and "." fail while "5." and ".5" pass.
    return digit;
}

QString NumberText(double value) {
    if (value == 0) return QStringLiteral("0");  // -0 too
    if (!std::isfinite(value)) return QString::number(value);
    const double magnitude = std::fabs(value);
    // Fixed form only within [1e-7, 1e21): 1e20 prints as twenty-one digits, 1e21 as "1e+21".
    const char format = magnitude >= 1e-7 && magnitude < 1e21 ? 'f' : 'g';
    return QString::number(value, format, QLocale::FloatingPointShortest);
}

QString NumberText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>().toPlainString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(value.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::QString: {
        QString text = value.toString().trimmed();
        if (!IsDecimalText(text)) return value.toString();
        // Zeros are chopped only after a point, or "100" would become "1": "3.000" becomes "3."
        // then "3", and "-0.00" ends as "-0", which maps to "0".
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) text.chop(1);
            if (text.endsWith(QLatin1Char('.'))) text.chop(1);
        }
        return text == QLatin1String("-0") ? QStringLiteral("0") : text;
    }
    default:
        return value.toString();
    }
}

}  // namespace vantrel::db
