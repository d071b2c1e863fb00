#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vantrel::shared {

// "" for a null value, otherwise the value's text (a number with every digit, as db::NumberText).
QString NullToString(const QVariant& value);
// 0 for anything that is not a number (null, "", other text), otherwise the number.
double NullToNumber(const QVariant& value);
// The text with every single quote doubled; no quotes added around it.
QString QuoteSQL(const QString& text);
// The date literal of a provider: the Oracle to_date form, the SQL Server quoted form, an ISO
// literal in quotes for SQLite and PostgreSQL, and "#" signs for any other provider.
QString FormatSQLDate(const QDateTime& value, const QString& provider);
// A date in the month/day/year form of the system, without leading zeros, with the time
// (12-hour clock, seconds, AM or PM) unless it is midnight.
QString DefaultDateText(const QDateTime& value);

}  // namespace vantrel::shared
