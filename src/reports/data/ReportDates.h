#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace vantrel::reports {

// A date box's text read as month/day/year ("03/31/2027", "3/31/2027"), whatever the machine's
// locale; nullopt for anything else, an impossible day included.
std::optional<QDate> ReadDateBox(const QString& text);
// A date as the date boxes and the report comments write it: "mm/dd/yyyy".
QString DateBoxText(const QDate& date);
// The first date of the chooser's range: one calendar month before the day, the last day of the
// earlier month when it is shorter.
QDate MonthBefore(const QDate& day);

// A range of whole days, both ends included: rows stamped during the end day belong to it.
struct DateRange {
    QDate start;
    QDate end;
    // The bounds a statement compares with: from the start's midnight, up to (not including) the
    // midnight after the end day.
    QDate lowerBound() const { return start; }
    QDate upperBound() const { return end.addDays(1); }
};

// The date literal of the database that a connection string names: the Oracle to_date form, the
// SQL Server quoted form, an ISO literal in quotes for SQLite and PostgreSQL, "#" signs otherwise.
// The dialect is read from the string's own text, so it works before any connection is open.
QString FormatSQLDate(const QDateTime& value, const QString& connectionString);

}  // namespace vantrel::reports
