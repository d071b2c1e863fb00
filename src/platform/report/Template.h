#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace vantrel::report {

// How a value is written on the page. Dates are always month/day/year, numbers always with
// "," between thousands and "." before decimals, whatever the machine's locale.
struct Format {
    enum class Kind { Text, Date, DateTime, Currency, Number, Integer };
    Kind kind = Kind::Text;
    int decimals = -1;       // Number: that many decimals, rounded; -1 for every digit of the value
    QString datePattern;     // Date and DateTime: a pattern of QDateTime::toString, empty for the default

    // Reads "text", "date", "date:PATTERN", "datetime", "currency", "number" (every digit, grouped),
    // "number:N" (N decimals), "integer".
    static bool parse(const QString& text, Format& format);
    QString write(const QVariant& value) const;
    bool isNumeric() const { return kind == Kind::Currency || kind == Kind::Number || kind == Kind::Integer; }
};

// A date/time value as the engines hand it back (ISO text, a date or a date/time), read as written:
// no local time zone, so a day is always 24 hours. Invalid when the value is no date.
QDateTime ReadDateTime(const QVariant& value);

enum class Align { Left, Right, Center };

// A named field the template reads: a column of the record set (found by name without regard to
// case; occurrence picks among columns of the same name), or a formula over columns.
struct Field {
    QString name;
    QString column;
    int occurrence = 1;
    QString heading;
    Format format;
    Align align = Align::Left;
    // days(A, B): the days from column A to column B, with fractions; empty when either is no date.
    QString formulaFrom;
    QString formulaTo;
    bool isFormula() const { return !formulaFrom.isEmpty(); }
};

struct Column {
    int field = 0;      // index into fields
    double width = 1;   // a share of the page width
    bool wrap = false;  // long texts run on over several lines instead of being cut
    Align align = Align::Left;
};

struct Total {
    enum class Function { Sum, Count, Average, Minimum, Maximum };
    Function function = Function::Sum;
    int field = -1;  // -1: a count of rows
    QString label;
};

struct Group {
    int field = 0;
    QString heading;  // written before the group's value
    QVector<Total> totals;
};

// A report template: our own XML file, read once and then used by every report made from it.
//
//   <report name="...">
//     <title field="F" several="T">text</title>  the title, followed by field F of the first row when given;
//                                              with several, only when every row holds that value, else T
//     <comments>text</comments>                the report comments until the caller sets its own
//     <page size="Letter|A4|Legal" orientation="portrait|landscape" margin="36" font-size="9"/>
//     <fields> <field name="N" column="C" occurrence="2" heading="H" format="F" align="A"
//                     formula="days(C1, C2)"/> ... </fields>
//     <header> <value field="N"/> ... </header>  "heading: value" lines of the first row under the title
//     <groups> <group field="N" heading="H"> <total .../> ... </group> ... </groups>   outermost first
//     <columns> <column field="N" width="2" wrap="true" align="right"/> ... </columns>
//     <totals> <total field="N" function="sum|count|average|minimum|maximum" label="L"/> ... </totals>
//   </report>
class ReportTemplate {
public:
    // Both throw vantrel::Error with the file, the line and what is wrong.
    static ReportTemplate fromFile(const QString& path);
    static ReportTemplate fromText(const QString& text, const QString& sourceName = QString());

    QString name;
    QString title;
    int titleField = -1;
    std::optional<QString> titleForSeveral;  // over rows of several values of the title's field, or none
    QString comments;
    QString pageSize = QStringLiteral("Letter");
    bool landscape = false;
    double margin = 36;   // points
    double fontSize = 9;  // points
    QVector<Field> fields;
    QVector<int> headerFields;
    QVector<Group> groups;
    QVector<Column> columns;
    QVector<Total> totals;

    // The names of the fields the template reads, in the template's order.
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;  // -1 when the template has no such field
};

}  // namespace vantrel::report
