/*
 * Reads and writes a grid's column layout as a JSON file and turns stored cell values into the
 * text a cell shows. ReadLayoutFile parses the file with parseLayout and checks its column count
 * against the built-in layout. On any failure it returns the built-in layout, tagged with a source
 * and a reason. WriteLayoutFile writes the columns in displayOrder through QSaveFile, so the old
 * file stays until commit. DisplayText picks the text by cell kind, using CellValue for numbers,
 * formatDateTime for formatted date-times and plainText otherwise.
 */
#include "platform/grid/GridLayout.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/db/NumberText.h"
#include "platform/db/Recordset.h"

namespace vantrel::grid {

namespace {

// The first key names the format, so a file of another kind is not taken for a layout.
constexpr auto kFormatKey = "vantrelGridLayout";
// A file whose format key holds any other number is rejected as not a layout.
constexpr int kFormatVersion = 1;
// Caps the entries read from one file, and so the size of the seen and columns vectors built from
// it.
constexpr int kMaxColumns = 1000;
constexpr int kMaxWidth = 1000000;

// These names are what files store and what kindFromName matches; Text has no case of its own and
// falls to "text".
const char* kindName(CellKind kind) {
    switch (kind) {
    case CellKind::Number: return "number";
    case CellKind::DateTime: return "dateTime";
    case CellKind::CheckBox: return "checkBox";
    case CellKind::Text: break;
    }
    return "text";
}

// Tries each kind's name in turn with an exact, case-sensitive match, so "Number" fails; *kind is
// left untouched when nothing matches.
bool kindFromName(const QString& name, CellKind* kind) {
    for (CellKind k : {CellKind::Text, CellKind::Number, CellKind::DateTime, CellKind::CheckBox}) {
        if (name == QLatin1String(kindName(k))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

LayoutLoad builtInFor(const GridLayout& builtIn, LayoutSource source, QString problem) {
    return LayoutLoad{builtIn, source, std::move(problem)};
}

// Parses the file text; false with a reason for anything that is not a whole, consistent layout.
bool parseLayout(const QByteArray& text, GridLayout* out, QString* problem) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = error.errorString();
        return false;
    }
    const QJsonObject root = doc.object();
    // toInt(-1) makes a missing or non-numeric version fail; a root that is not an object gives an
    // empty object from doc.object() and fails here too.
    if (root.value(QLatin1String(kFormatKey)).toInt(-1) != kFormatVersion || !root.value("columns").isArray()) {
        *problem = QStringLiteral("not a grid layout");
        return false;
    }
    const QJsonArray list = root.value("columns").toArray();
    if (list.size() > kMaxColumns) {
        *problem = QStringLiteral("too many columns");
        return false;
    }
    GridLayout layout;
    // Columns go to the slot named by their "column" value, not their place in the file. Each
    // index must be unique and below the entry count, so every slot is filled exactly once.
    layout.columns.resize(list.size());
    QVector<bool> seen(list.size(), false);
    for (const QJsonValue& item : list) {
        const QJsonObject o = item.toObject();
        // A missing or non-integer index or width becomes -1 and fails the range checks below.
        const int index = o.value("column").toInt(-1);
        const int width = o.value("width").toInt(-1);
        CellKind kind = CellKind::Text;
        // A missing kind defaults to "text", but a kind name that is present and unknown rejects
        // the whole file.
        if (index < 0 || index >= list.size() || seen[index] || !o.value("name").isString() || width < 0 ||
            width > kMaxWidth || !kindFromName(o.value("kind").toString(QStringLiteral("text")), &kind)) {
            *problem = QStringLiteral("a column entry is incomplete or repeated");
            return false;
        }
        seen[index] = true;
        GridColumn& c = layout.columns[index];
        c.name = o.value("name").toString();
        c.title = o.value("title").toString();
        c.width = width;
        c.hidden = o.value("hidden").toBool();
        c.editMode = o.value("editMode").toInt();
        c.kind = kind;
        c.format = o.value("format").toString();
        // The file's entry order is kept as the display order, which is how WriteLayoutFile writes
        // it.
        layout.order << index;
    }
    *out = layout;
    return true;
}

// Pads to two digits, e.g. 7 gives "07".
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The grid's date format text: YYYY YY MM M DD D (date), hh h (12-hour when the text has an
// am/pm marker), HH H (24-hour), mm ss, AM/PM am/pm A/P a/p, p or P alone (the am/pm letter), and
// \x for a literal x.
QString formatDateTime(const QDateTime& dt, const QString& format) {
    // Any p or P anywhere switches h and hh to 12-hour, since "AM/PM" and "A/P" themselves contain
    // P.
    const bool twelveHour = format.contains(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("A/P"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1Char('p')) || format.contains(QLatin1Char('P'));
    const QDate d = dt.date();
    const QTime t = dt.time();
    const bool pm = t.hour() >= 12;
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const int hour = twelveHour ? hour12 : t.hour();
    struct Token {
        const char* text;
        QString value;
    };
    // Tokens are tried in array order and the first prefix match wins, so longer tokens come
    // before their prefixes ("YYYY" before "YY", "MM" before "M", "AM/PM" before "A/P" and "P").
    // For 13:05 and "h:mm A/P", hour12 is 1 and the result is "1:05 P".
    const Token tokens[] = {
        {"AM/PM", pm ? "PM" : "AM"}, {"am/pm", pm ? "pm" : "am"}, {"A/P", pm ? "P" : "A"}, {"a/p", pm ? "p" : "a"},
        {"YYYY", QString::number(d.year())}, {"yyyy", QString::number(d.year())},
        {"YY", twoDigits(d.year() % 100)}, {"yy", twoDigits(d.year() % 100)},
        {"MM", twoDigits(d.month())}, {"M", QString::number(d.month())},
        {"DD", twoDigits(d.day())}, {"dd", twoDigits(d.day())}, {"D", QString::number(d.day())}, {"d", QString::number(d.day())},
        {"hh", twoDigits(hour)}, {"h", QString::number(hour)},
        {"HH", twoDigits(t.hour())}, {"H", QString::number(t.hour())},
        {"mm", twoDigits(t.minute())}, {"ss", twoDigits(t.second())},
        {"p", pm ? "p" : "a"}, {"P", pm ? "P" : "A"},
    };
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        // A backslash as the last character has nothing to escape and is copied as itself by the
        // unmatched branch.
        if (format.at(i) == QLatin1Char('\\') && i + 1 < format.size()) {
            out += format.at(i + 1);
            i += 2;
            continue;
        }
        bool matched = false;
        for (const Token& token : tokens) {
            const QLatin1String text(token.text);
            if (QStringView(format).mid(i).startsWith(text)) {
                out += token.value;
                i += text.size();
                matched = true;
                break;
            }
        }
        // Characters outside every token, such as ':' or '/', are copied unchanged.
        if (!matched) out += format.at(i++);
    }
    return out;
}

// A cell's own text; a stored date-time is its wall time, with no zone appended.
QString plainText(const QVariant& value) {
    // Anything that is not a non-null date-time uses QVariant's own text.
    if (value.typeId() != QMetaType::QDateTime || value.isNull()) return value.toString();
    const QDateTime dt = value.toDateTime();
    // A date-time with an invalid date shows as empty text.
    if (!dt.date().isValid()) return QString();
    return dt.date().toString(Qt::ISODate) + QLatin1Char('T') + dt.time().toString(Qt::ISODateWithMs);
}

}  // namespace

// Takes the stored order first, skipping out-of-range and repeated indices, then appends unlisted
// columns in index order. For 4 columns and order {2, 9, 2, 0} the result is {2, 0, 1, 3}.
QVector<int> GridLayout::displayOrder() const {
    QVector<int> result;
    QVector<bool> used(columns.size(), false);
    for (int index : order) {
        if (index >= 0 && index < columns.size() && !used[index]) {
            used[index] = true;
            result << index;
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        if (!used[i]) result << i;
    }
    return result;
}

LayoutLoad ReadLayoutFile(const QString& path, const GridLayout& builtIn) {
    QFile file(path);
    if (!file.exists()) return builtInFor(builtIn, LayoutSource::Missing, QStringLiteral("no file"));
    if (!file.open(QIODevice::ReadOnly)) return builtInFor(builtIn, LayoutSource::Unreadable, file.errorString());
    GridLayout layout;
    QString problem;
    // Reads at most 4 MiB; a longer file is cut off there before parsing.
    if (!parseLayout(file.read(4 * 1024 * 1024), &layout, &problem)) {
        return builtInFor(builtIn, LayoutSource::Unreadable, problem);
    }
    // An empty built-in layout accepts any column count; otherwise the counts must match so the
    // entries copy below stays in range.
    if (!builtIn.columns.isEmpty() && layout.columns.size() != builtIn.columns.size()) {
        return builtInFor(builtIn, LayoutSource::Unreadable,
                          QStringLiteral("%1 columns where the list has %2").arg(layout.columns.size()).arg(builtIn.columns.size()));
    }
    // Drop-down entries come from the database at each load, not from the file.
    for (int i = 0; i < builtIn.columns.size(); ++i) layout.columns[i].entries = builtIn.columns[i].entries;
    return LayoutLoad{layout, LayoutSource::File, QString()};
}

bool WriteLayoutFile(const QString& path, const GridLayout& layout) {
    QJsonArray list;
    for (int index : layout.displayOrder()) {
        const GridColumn& c = layout.columns[index];
        // Only non-default fields are written; parseLayout restores hidden false, editMode 0, kind
        // text and an empty format when they are absent.
        QJsonObject o{{"column", index}, {"name", c.name}, {"title", c.title}, {"width", c.width}};
        if (c.hidden) o.insert("hidden", true);
        if (c.editMode) o.insert("editMode", c.editMode);
        if (c.kind != CellKind::Text) o.insert("kind", QLatin1String(kindName(c.kind)));
        if (!c.format.isEmpty()) o.insert("format", c.format);
        list.append(o);
    }
    const QJsonObject root{{QLatin1String(kFormatKey), kFormatVersion}, {"columns", list}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // The target file is replaced only if commit succeeds; on a failed open or write it is left as
    // it was and false is returned.
    return file.commit();
}

// Empty text, "False" in any case and numeric zero such as "0.0" are unticked, while any other
// text such as "yes" is ticked. Other types count as ticked when their numeric value is non-zero.
bool IsTicked(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return false;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty() || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        bool number = false;
        const double d = text.toDouble(&number);
        return !number || d != 0;
    }
    default: return value.toDouble() != 0;
    }
}

// Only Number cells convert. Int, LongLong and Double pass through, and other values are parsed
// from trimmed text: " 42 " gives 42, "2.5" gives 2.5, and unparseable text gives 0.
QVariant CellValue(const QVariant& stored, CellKind kind) {
    if (kind != CellKind::Number) return stored;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return stored;
    default: break;
    }
    bool ok = false;
    const double d = stored.toString().trimmed().toDouble(&ok);
    if (!ok) return QVariant(0);
    // A whole-valued result is stored as qlonglong, so "3.0" becomes 3.
    if (d == static_cast<double>(static_cast<qlonglong>(d))) return QVariant(static_cast<qlonglong>(d));
    return QVariant(d);
}

QString DisplayText(const QVariant& value, CellKind kind, const QString& format) {
    switch (kind) {
    // CheckBox cells carry no text.
    case CellKind::CheckBox: return QString();
    case CellKind::Number: {
        // An engine's exact decimal text keeps the digits that a double would drop.
        if (value.typeId() == QMetaType::QString && db::IsDecimalText(value.toString())) return db::NumberText(value);
        // Null, of whatever type the engine gave it, shows 0.
        const QVariant n = CellValue(value, kind);
        return n.isNull() ? QStringLiteral("0") : db::NumberText(n);
    }
    case CellKind::DateTime: {
        if (format.isEmpty()) return plainText(value);
        const QDateTime dt = db::Recordset::toDateTime(value);
        // A value that db::Recordset::toDateTime cannot turn into a valid date-time falls back to
        // its plain text instead of the format.
        return dt.isValid() ? formatDateTime(dt, format) : plainText(value);
    }
    case CellKind::Text: break;
    }
    // A number in a text column, every digit and no exponent.
    switch (value.typeId()) {
    // Double and Float go through db::NumberText; all other values use plainText.
    case QMetaType::Double:
    case QMetaType::Float: return db::NumberText(value);
    default: return plainText(value);
    }
}

}  // namespace vantrel::grid
