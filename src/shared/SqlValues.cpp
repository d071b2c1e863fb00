/*
 * Turns database values into text and numbers for display and for building SQL text, null becoming
 * "" or 0, and writes date literals in the form each provider name asks for.
 */
#include "shared/SqlValues.h"

#include <QLocale>

#include "platform/db/Currency.h"
#include "platform/db/NumberText.h"

namespace vantrel::shared {

QString NullToString(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QString();
    // A Currency is tested first, since its type is none of the built-in ones the later checks
    // know.
    if (value.metaType() == QMetaType::fromType<db::Currency>()) return value.value<db::Currency>().toPlainString();
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) return db::NumberText(value);
    return value.toString();
}

double NullToNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return 0;
    if (value.metaType() == QMetaType::fromType<db::Currency>()) return value.value<db::Currency>().toDouble();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        break;
    }
    // Numbers in text are read the same on every machine, whatever its language settings.
    static const QLocale us(QLocale::English, QLocale::UnitedStates);
    bool ok = false;
    const double d = us.toDouble(value.toString().trimmed(), &ok);
    return ok ? d : 0;
}

QString QuoteSQL(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString DefaultDateText(const QDateTime& value) {
    const QLocale c = QLocale::c();
    // A time of exactly midnight is taken as a date alone; any other time adds it, so 14:07:09 is
    // written "2:07:09 PM".
    if (value.time() == QTime(0, 0)) return c.toString(value.date(), QStringLiteral("M/d/yyyy"));
    return c.toString(value, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QString FormatSQLDate(const QDateTime& value, const QString& provider) {
    // Matched in upper case anywhere in the name, in this order, so a provider string with options
    // around it still matches.
    const QString p = provider.trimmed().toUpper();
    if (p.contains(QLatin1String("MSDAORA"))) {
        return QStringLiteral("to_date('%1', 'MM/DD/YYYY HH:MI:SS AM')").arg(DefaultDateText(value));
    }
    if (p.contains(QLatin1String("SQLOLEDB"))) return QStringLiteral("'%1'").arg(DefaultDateText(value));
    if (p.contains(QLatin1String("SQLITE")) || p.contains(QLatin1String("POSTGRESQL"))) {
        // As in DefaultDateText, a midnight value is written as its date alone.
        const QString iso = value.time() == QTime(0, 0)
                                ? value.date().toString(QStringLiteral("yyyy-MM-dd"))
                                : value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return QStringLiteral("'%1'").arg(iso);
    }
    return QStringLiteral("#%1#").arg(DefaultDateText(value));
}

}  // namespace vantrel::shared
