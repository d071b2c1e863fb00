/*
 * Reads and writes the chooser's month/day/year date text, and turns a date into a SQL literal
 * whose form is picked from the provider text of a connection string. The date box reading ignores
 * the machine's locale.
 */
#include "reports/data/ReportDates.h"

#include <QRegularExpression>

#include "platform/db/ConnectionString.h"
#include "shared/SqlValues.h"

namespace vantrel::reports {

std::optional<QDate> ReadDateBox(const QString& text) {
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // QDate takes year, month and day, so the captures go in the order 3, 1, 2. "02/30/2027" fits
    // the pattern but makes an invalid QDate, so it gives nullopt.
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString DateBoxText(const QDate& date) { return date.toString(QStringLiteral("MM/dd/yyyy")); }

QDate MonthBefore(const QDate& day) { return day.addMonths(-1); }

QString FormatSQLDate(const QDateTime& value, const QString& connectionString) {
    // Trimmed and upper-cased so that a provider written in any letter case, such as "msdaora",
    // still matches. Only when neither substring is found is the string parsed for its provider.
    const QString text = connectionString.trimmed().toUpper();
    if (text.contains(QLatin1String("MSDAORA"))) return shared::FormatSQLDate(value, QStringLiteral("MSDAORA"));
    if (text.contains(QLatin1String("SQLOLEDB"))) return shared::FormatSQLDate(value, QStringLiteral("SQLOLEDB"));
    // Only the engines this system serves get the ISO literal; any other text keeps the file form.
    return shared::FormatSQLDate(value, db::ConnectionString::parse(connectionString).provider());
}

}  // namespace vantrel::reports
