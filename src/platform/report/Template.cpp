/*
 * Reads report templates from XML with pugixml and formats field values for display. Reader parses
 * the document and reads the fields first, because the title, header values, groups, columns and
 * totals refer to fields by name. It then reads every other top-level element once and throws an
 * Error naming the source and line at the first fault. ReadDateTime turns a variant into a UTC
 * date-time, using a hand-written ISO reader for text, and serves both Format::write for date
 * kinds and Report for day formulas. Format::parse turns a "kind:option" string into a Format, and
 * write renders a value with fixed US-English grouping and decimal point.
 */
#include "platform/report/Template.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <pugixml.hpp>

#include "platform/core/Error.h"
#include "platform/db/Currency.h"
#include "platform/db/NumberText.h"

namespace vantrel::report {

namespace {

// A fixed US-English locale, so grouping and the decimal point don't follow the user's settings.
const QLocale& numberLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

// "-1234567.25" as "-1,234,567.25"; an exponent form as it stands.
QString Grouped(const QString& plain) {
    if (plain.contains(QLatin1Char('e'))) return plain;
    const qsizetype sign = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0) point = plain.size();
    QString out = plain.left(sign);
    for (qsizetype i = sign; i < point; ++i) {
        // A comma goes before each digit whose distance to the point is a multiple of three,
        // except the first digit. "12345" has its point at 5, so a comma goes before index 2,
        // giving "12,345".
        if (i > sign && (point - i) % 3 == 0) out += QLatin1Char(',');
        out += plain.at(i);
    }
    return out + plain.mid(point);
}

// Attribute values read here are trimmed, and a missing attribute gives an empty string.
QString text(const pugi::xml_node& node, const char* attribute) {
    return QString::fromUtf8(node.attribute(attribute).value()).trimmed();
}

// Reads one document, keeping what it needs to say where a fault is.
class Reader {
public:
    Reader(const QByteArray& bytes, QString source) : bytes_(bytes), source_(std::move(source)) {}

    ReportTemplate read() {
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed =
            doc.load_buffer(bytes_.constData(), static_cast<size_t>(bytes_.size()), pugi::parse_default,
                            pugi::encoding_utf8);
        // A parse failure reports the byte offset pugixml gives, turned into a line number.
        if (!parsed) fail(parsed.offset, QString::fromUtf8(parsed.description()));
        const pugi::xml_node root = doc.document_element();
        if (QLatin1String(root.name()) != QLatin1String("report")) {
            fail(root, QStringLiteral("the document is not a report template"));
        }
        ReportTemplate t;
        t.name = text(root, "name");
        // Fields first: everything else refers to them.
        for (const pugi::xml_node& n : children(root.child("fields"), {"field"})) t.fields << field(n, t);
        // Each top-level element may appear once. "fields" is recorded too, so a second <fields>
        // is an error even though only the first was read above.
        QStringList seen;
        for (const pugi::xml_node& n : root.children()) {
            if (n.type() != pugi::node_element) continue;
            const QLatin1String name(n.name());
            if (seen.contains(name)) fail(n, QStringLiteral("<%1> is given twice").arg(name));
            seen << name;
            if (name == QLatin1String("fields")) continue;
            if (name == QLatin1String("title")) {
                t.title = QString::fromUtf8(n.child_value());
                if (n.attribute("field")) t.titleField = fieldRef(n, t, "field");
                if (n.attribute("several")) t.titleForSeveral = QString::fromUtf8(n.attribute("several").value());
            } else if (name == QLatin1String("comments")) {
                t.comments = QString::fromUtf8(n.child_value());
            } else if (name == QLatin1String("page")) {
                page(n, t);
            } else if (name == QLatin1String("header")) {
                for (const pugi::xml_node& v : children(n, {"value"})) t.headerFields << fieldRef(v, t, "field");
            } else if (name == QLatin1String("groups")) {
                for (const pugi::xml_node& g : children(n, {"group"})) t.groups << group(g, t);
            } else if (name == QLatin1String("columns")) {
                for (const pugi::xml_node& c : children(n, {"column"})) t.columns << column(c, t);
            } else if (name == QLatin1String("totals")) {
                for (const pugi::xml_node& c : children(n, {"total"})) t.totals << total(c, t);
            } else {
                fail(n, QStringLiteral("unknown element <%1>").arg(name));
            }
        }
        // Checked after all elements are read: a template needs at least one column.
        if (t.columns.isEmpty()) fail(root, QStringLiteral("the template has no columns"));
        return t;
    }

private:
    [[noreturn]] void fail(ptrdiff_t offset, const QString& what) const {
        const int line = static_cast<int>(bytes_.left(offset).count('\n')) + 1;
        throw Error(Error::kGenericFailure,
                    QStringLiteral("Report template %1, line %2: %3.").arg(source_).arg(line).arg(what));
    }
    [[noreturn]] void fail(const pugi::xml_node& node, const QString& what) const { fail(node.offset_debug(), what); }

    // The elements of a list, each of which must be one of the allowed ones.
    QVector<pugi::xml_node> children(const pugi::xml_node& list, std::initializer_list<const char*> allowed) const {
        QVector<pugi::xml_node> out;
        for (const pugi::xml_node& n : list.children()) {
            if (n.type() != pugi::node_element) continue;
            bool known = false;
            // Text and comment nodes are skipped, and any element name outside the allowed ones
            // fails, so a misspelled element is reported rather than passed over.
            for (const char* a : allowed) known = known || QLatin1String(n.name()) == QLatin1String(a);
            if (!known) fail(n, QStringLiteral("unknown element <%1> in <%2>").arg(n.name(), list.name()));
            out << n;
        }
        return out;
    }

    // Names match without regard to case through fieldIndex; an unknown or empty name fails.
    int fieldRef(const pugi::xml_node& n, const ReportTemplate& t, const char* attribute) const {
        const QString name = text(n, attribute);
        const int index = t.fieldIndex(name);
        if (index < 0) fail(n, QStringLiteral("\"%1\" is not a field of the template").arg(name));
        return index;
    }

    // The value's case doesn't matter. A missing attribute gives the fallback, which for a column
    // is its field's own alignment.
    Align align(const pugi::xml_node& n, Align fallback) const {
        const QString a = text(n, "align").toLower();
        if (a.isEmpty()) return fallback;
        if (a == QLatin1String("left")) return Align::Left;
        if (a == QLatin1String("right")) return Align::Right;
        if (a == QLatin1String("center")) return Align::Center;
        fail(n, QStringLiteral("unknown alignment \"%1\"").arg(a));
    }

    // An attribute that is present but unreadable, or below the least, fails: width "0" fails
    // against 0.01, while a missing width gives 1.
    double number(const pugi::xml_node& n, const char* attribute, double fallback, double least) const {
        if (!n.attribute(attribute)) return fallback;
        bool ok = false;
        const double v = text(n, attribute).toDouble(&ok);
        if (!ok || v < least) fail(n, QStringLiteral("%1 must be a number of at least %2").arg(attribute).arg(least));
        return v;
    }

    // Fields are read in order and checked against those before them, so a name repeated in
    // another case counts as named twice. The column and heading default to the name and the
    // occurrence to 1. An occurrence of "2.9" becomes 2.
    Field field(const pugi::xml_node& n, const ReportTemplate& t) const {
        Field f;
        f.name = text(n, "name");
        if (f.name.isEmpty()) fail(n, QStringLiteral("a field without a name"));
        if (t.fieldIndex(f.name) >= 0) fail(n, QStringLiteral("the field \"%1\" is named twice").arg(f.name));
        f.column = n.attribute("column") ? text(n, "column") : f.name;
        f.occurrence = static_cast<int>(number(n, "occurrence", 1, 1));
        f.heading = n.attribute("heading") ? QString::fromUtf8(n.attribute("heading").value()) : f.name;
        if (!Format::parse(text(n, "format"), f.format)) {
            fail(n, QStringLiteral("unknown format \"%1\" of the field \"%2\"").arg(text(n, "format"), f.name));
        }
        if (n.attribute("formula")) {
            // Only days(a, b) is known: "days( Start , End )" gives formulaFrom "Start" and
            // formulaTo "End". These are record-set column names and aren't checked here.
            static const QRegularExpression days(QStringLiteral(R"(^days\(\s*([^,\s]+)\s*,\s*([^,\s)]+)\s*\)$)"));
            const QRegularExpressionMatch m = days.match(text(n, "formula"));
            if (!m.hasMatch()) fail(n, QStringLiteral("unknown formula \"%1\"").arg(text(n, "formula")));
            f.formulaFrom = m.captured(1);
            f.formulaTo = m.captured(2);
        }
        f.align = align(n, f.format.isNumeric() ? Align::Right : Align::Left);
        return f;
    }

    Column column(const pugi::xml_node& n, const ReportTemplate& t) const {
        Column c;
        c.field = fieldRef(n, t, "field");
        c.width = number(n, "width", 1, 0.01);
        // Only "true", in any case, wraps; any other value, or none, doesn't.
        c.wrap = text(n, "wrap").toLower() == QLatin1String("true");
        c.align = align(n, t.fields.at(c.field).align);
        return c;
    }

    Total total(const pugi::xml_node& n, const ReportTemplate& t) const {
        Total s;
        // Function names are read without regard to case. A count may leave out its field, every
        // other function needs one, and a sum or average also needs a numeric format.
        const QString function = text(n, "function").toLower();
        if (function == QLatin1String("sum")) s.function = Total::Function::Sum;
        else if (function == QLatin1String("count")) s.function = Total::Function::Count;
        else if (function == QLatin1String("average")) s.function = Total::Function::Average;
        else if (function == QLatin1String("minimum")) s.function = Total::Function::Minimum;
        else if (function == QLatin1String("maximum")) s.function = Total::Function::Maximum;
        else fail(n, QStringLiteral("unknown total function \"%1\"").arg(function));
        if (n.attribute("field")) {
            s.field = fieldRef(n, t, "field");
        } else if (s.function != Total::Function::Count) {
            fail(n, QStringLiteral("a %1 needs a field").arg(function));
        }
        if ((s.function == Total::Function::Sum || s.function == Total::Function::Average) &&
            !t.fields.at(s.field).format.isNumeric()) {
            fail(n, QStringLiteral("a %1 of \"%2\" needs a number, integer or currency format")
                        .arg(function, t.fields.at(s.field).name));
        }
        s.label = QString::fromUtf8(n.attribute("label").value());
        return s;
    }

    // The heading defaults to the field's heading, and only <total> children are allowed.
    Group group(const pugi::xml_node& n, const ReportTemplate& t) const {
        Group g;
        g.field = fieldRef(n, t, "field");
        g.heading = n.attribute("heading") ? QString::fromUtf8(n.attribute("heading").value())
                                           : t.fields.at(g.field).heading;
        for (const pugi::xml_node& c : n.children()) {
            if (c.type() != pugi::node_element) continue;
            if (QLatin1String(c.name()) != QLatin1String("total")) {
                fail(c, QStringLiteral("unknown element <%1> in <group>").arg(c.name()));
            }
            g.totals << total(c, t);
        }
        return g;
    }

    void page(const pugi::xml_node& n, ReportTemplate& t) const {
        // Size names are compared exactly, so "letter" fails where "Letter" passes.
        if (n.attribute("size")) {
            const QString size = text(n, "size");
            static const QStringList known{QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("A4")};
            if (!known.contains(size)) fail(n, QStringLiteral("unknown page size \"%1\"").arg(size));
            t.pageSize = size;
        }
        const QString orientation = text(n, "orientation").toLower();
        if (!orientation.isEmpty() && orientation != QLatin1String("portrait") &&
            orientation != QLatin1String("landscape")) {
            fail(n, QStringLiteral("unknown orientation \"%1\"").arg(orientation));
        }
        // No orientation means portrait. Margin and font size keep the template's defaults unless
        // given; a margin must be at least 0 and a font size at least 4.
        t.landscape = orientation == QLatin1String("landscape");
        t.margin = number(n, "margin", t.margin, 0);
        t.fontSize = number(n, "font-size", t.fontSize, 4);
    }

    QByteArray bytes_;
    QString source_;
};

// Reads "yyyy-MM-dd", optionally followed by " " or "T", "HH:mm", ":ss" and ".zzz"; a report reads a
// date or two of every row, so this is done by hand instead of through the general parser.
QDateTime readIsoText(QStringView s) {
    // Reads exactly count decimal digits starting at at into out, failing past the end or on any
    // non-digit.
    auto digits = [&s](qsizetype at, qsizetype count, int& out) {
        if (at + count > s.size()) return false;
        out = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = s.at(i).unicode();
            if (c < u'0' || c > u'9') return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    // The date part is required, with four, two and two digits split by hyphens.
    if (!digits(0, 4, y) || s.size() < 10 || s.at(4) != u'-' || !digits(5, 2, mo) || s.at(7) != u'-' || !digits(8, 2, d)) {
        return {};
    }
    qsizetype at = 10;
    if (s.size() > at) {
        // A time needs at least hours and minutes after a space or "T".
        if ((s.at(at) != u' ' && s.at(at) != u'T') || !digits(at + 1, 2, h) || s.size() < at + 6 || s.at(at + 3) != u':' ||
            !digits(at + 4, 2, mi)) {
            return {};
        }
        at += 6;
        if (s.size() > at) {
            if (s.at(at) != u':' || !digits(at + 1, 2, sec)) return {};
            at += 3;
            if (s.size() > at) {
                // A bare "." fails. ".5" reads one digit and is scaled to 500 ms, while ".123456"
                // keeps 123 ms and only checks that the rest are digits.
                if (s.at(at) != u'.' || s.size() == at + 1) return {};
                int fraction = 0;
                const qsizetype n = std::min<qsizetype>(3, s.size() - at - 1);
                if (!digits(at + 1, n, fraction)) return {};
                for (qsizetype i = n; i < 3; ++i) fraction *= 10;
                ms = fraction;
                for (qsizetype i = at + 1 + n; i < s.size(); ++i) {
                    if (s.at(i) < u'0' || s.at(i) > u'9') return {};
                }
            }
        }
    }
    // Out-of-range parts such as month 13 or hour 24 are rejected here by QDate and QTime.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace

// Date-times keep their date and wall-clock time but are labelled UTC, and plain dates take
// midnight UTC. Differences between two values therefore count whole 24-hour days with no
// daylight-saving shift. Any other type is read as trimmed ISO text.
QDateTime ReadDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    default: {
        const QString text = value.toString();
        return readIsoText(QStringView(text).trimmed());
    }
    }
}

// The kind is the text before the first colon, and the option is everything after it, so
// "date:hh:mm" keeps "hh:mm" as its pattern. An empty kind means text. Text, currency and integer
// take no option, and number takes 0 to 10 decimals, so "number:12" fails.
bool Format::parse(const QString& text, Format& format) {
    const QString kind = text.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    const QString option = text.section(QLatin1Char(':'), 1);
    format = Format();
    if (kind.isEmpty() || kind == QLatin1String("text")) {
        format.kind = Kind::Text;
        return option.isEmpty();
    }
    if (kind == QLatin1String("date") || kind == QLatin1String("datetime")) {
        format.kind = kind == QLatin1String("date") ? Kind::Date : Kind::DateTime;
        format.datePattern = option;
        return true;
    }
    if (kind == QLatin1String("currency") || kind == QLatin1String("integer")) {
        format.kind = kind == QLatin1String("currency") ? Kind::Currency : Kind::Integer;
        return option.isEmpty();
    }
    if (kind == QLatin1String("number")) {
        format.kind = Kind::Number;
        if (option.isEmpty()) return true;
        bool ok = false;
        format.decimals = option.toInt(&ok);
        return ok && format.decimals >= 0 && format.decimals <= 10;
    }
    return false;
}

QString Format::write(const QVariant& value) const {
    if (value.isNull() || !value.isValid()) return QString();
    switch (kind) {
    case Kind::Text:
        // A number as it is stored: every digit, no exponent.
        return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float ? db::NumberText(value)
                                                                                          : value.toString();
    case Kind::Date:
    case Kind::DateTime: {
        const QDateTime dt = ReadDateTime(value);
        if (!dt.isValid()) return value.toString();  // not a date after all: shown as it stands
        if (!datePattern.isEmpty()) return dt.toString(datePattern);
        // Without a pattern, dates print month first with a 12-hour clock for date-times.
        return dt.toString(kind == Kind::Date ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    }
    case Kind::Currency: {
        // Whitespace-only text gives an empty cell.
        if (value.toString().trimmed().isEmpty()) return QString();
        // Whole cents, half away from zero, from the exact ten-thousandths.
        const std::int64_t units = db::Currency::fromVariant(value).units();
        // Units are ten-thousandths: 12345 plus 50 is 12395, which is 123 cents, "1.23". -12355
        // minus 50 is -12405, truncated to -124 cents, "-1.24".
        const std::int64_t cents = (units >= 0 ? units + 50 : units - 50) / 100;
        const std::int64_t whole = (cents < 0 ? -cents : cents) / 100;
        return QStringLiteral("%1%2.%3")
            .arg(cents < 0 ? QStringLiteral("-") : QString(), numberLocale().toString(static_cast<qlonglong>(whole)))
            .arg(static_cast<int>((cents < 0 ? -cents : cents) % 100), 2, 10, QLatin1Char('0'));
    }
    case Kind::Number:
    case Kind::Integer: {
        // A whole number (or its text) whole: through a double it would lose digits beyond 2^53.
        if (kind == Kind::Integer && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float) {
            bool whole = false;
            const qlonglong n = value.toLongLong(&whole);
            // Text such as "12345678901234567" stays exact: "12,345,678,901,234,567".
            if (whole) return numberLocale().toString(n);
        }
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A value that isn't a number is shown as its text.
        if (!ok) return value.toString();
        if (kind == Kind::Number && decimals < 0) {
            // An engine's decimal text keeps the digits that a double would drop.
            const bool exact = value.typeId() == QMetaType::QString && db::IsDecimalText(value.toString());
            return Grouped(db::NumberText(exact ? value : QVariant(d)));
        }
        // Fixed decimals with grouping; Integer rounds a double to none, so 1234.7 gives "1,235".
        return numberLocale().toString(d, 'f', kind == Kind::Integer ? 0 : decimals);
    }
    }
    return value.toString();
}

QStringList ReportTemplate::fieldNames() const {
    QStringList names;
    for (const Field& f : fields) names << f.name;
    return names;
}

// Returns the first field whose name matches without regard to case, or -1.
int ReportTemplate::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

ReportTemplate ReportTemplate::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(Error::kGenericFailure,
                    QStringLiteral("The report template %1 cannot be read: %2.").arg(path, file.errorString()));
    }
    // Faults name the file by its file name alone; fromText uses "(text)" when given no source
    // name.
    return Reader(file.readAll(), QFileInfo(path).fileName()).read();
}

ReportTemplate ReportTemplate::fromText(const QString& text, const QString& sourceName) {
    return Reader(text.toUtf8(), sourceName.isEmpty() ? QStringLiteral("(text)") : sourceName).read();
}

}  // namespace vantrel::report
