#pragma once

#include <QString>
#include <QVariant>

namespace vantrel::db {

// A number as every window, grid and report writes it: the shortest text that reads back as the
// same double, in plain decimals ("1234567", "12345678.25", "0.30000000000000004"), an exponent only
// beyond 1e21 or below 1e-7 ("1e+21"). QLocale::c().toDouble and QString::toDouble read it back.
QString NumberText(double value);
// The same for a value as the engines hand it back: an integer whole, an amount exactly, an engine's
// decimal text with its trailing zeros dropped ("250000.2500" -> "250000.25"); other text as it
// stands, null as "".
QString NumberText(const QVariant& value);
// Digits with an optional minus sign and one point, blanks around them: the exact text of a NUMERIC
// column as an engine hands it back.
bool IsDecimalText(const QString& text);

}  // namespace vantrel::db
