/*
 * Reads and writes ConfigInfo rows by key, each with a text column (TextValue) and a number column
 * (LongValue). Readers take the first row of a key by ConfigInfoID, or, while Starting() holds,
 * scan the whole table read by kConfigRowsRead. Most writers let errors reach the caller; the
 * Update and Insert Text and Long functions instead turn any Error into false through run. Typed
 * numbers are parsed by WholeNumber before they are bound.
 */
#include "admin/data/ConfigSettings.h"

#include <QLocale>
#include <cmath>

#include "admin/data/StartReads.h"
#include "admin/data/mdlDatabase.h"
#include "platform/core/Error.h"

namespace vantrel::admin::data {

namespace {

using schema::config_key::Column;
using schema::config_key::ColumnName;

// Only a statement's fixed column name is put into its text.
QString column(Column c) { return ColumnName(c); }

// A text setting holds text, the empty text included: never an empty (Null) value.
QVariant stored(Column c, const QVariant& value) {
    // An invalid or null string becomes an empty one for TextValue only; values for LongValue pass
    // through unchanged.
    if (c == Column::TextValue && (value.typeId() == QMetaType::QString || !value.isValid()) && value.toString().isNull()) {
        return QStringLiteral("");
    }
    return value;
}

bool run(const QString& sql, const QVariantList& params) {
    try {
        ExecuteSQL(sql, params);
        return true;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace

std::optional<QVariant> ConfigValue(const QString& key, Column c) {
    if (Starting()) {
        // The start reads the whole table once, and looks each key up in it.
        const db::Recordset rs = OpenRecordset(kConfigRowsRead);
        for (qsizetype row = 0; row < rs.recordCount(); ++row) {
            // In kConfigRowsRead, column 1 is TextValue and column 2 is LongValue. Rows come in
            // ConfigInfoID order, so the first match wins, as in the query below.
            if (!rs.at(row, 0).isNull() && rs.at(row, 0).toString() == key) return rs.at(row, c == Column::TextValue ? 1 : 2);
        }
        return std::nullopt;
    }
    const db::Recordset rs = OpenRecordset(
        QStringLiteral("SELECT %1 FROM ConfigInfo WHERE ConfigKey = ? ORDER BY ConfigInfoID").arg(column(c)), {key});
    if (rs.isEmpty()) return std::nullopt;
    return rs.at(0, 0);
}

void InsertConfigKey(const QString& key) { ExecuteSQL(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey) VALUES (?)"), {key}); }

void InsertConfigValue(const QString& key, Column c, const QVariant& value) {
    ExecuteSQL(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, %1) VALUES (?, ?)").arg(column(c)), {key, stored(c, value)});
}

qint64 UpdateConfigValue(const QString& key, Column c, const QVariant& value) {
    return Execute(QStringLiteral("UPDATE ConfigInfo SET %1 = ? WHERE ConfigKey = ?").arg(column(c)), {stored(c, value), key});
}

void StoreConfigValue(const QString& key, Column c, const QVariant& value) {
    // A key whose value is null still counts as present and is updated, because ConfigValue then
    // returns a null QVariant rather than none.
    if (ConfigValue(key, c)) {
        UpdateConfigValue(key, c, value);
    } else {
        InsertConfigValue(key, c, value);
    }
}

QVector<ConfigRow> ConfigRows() {
    const db::Recordset rs =
        OpenRecordset(kConfigRowsRead);
    QVector<ConfigRow> rows;
    for (qsizetype row = 0; row < rs.recordCount(); ++row) rows.append({rs.at(row, 0).toString(), rs.at(row, 1), rs.at(row, 2)});
    return rows;
}

QVector<ConfigRow> ProxyRows() {
    QVector<ConfigRow> rows;
    for (const ConfigRow& row : ConfigRows()) {
        // startsWith compares with case here, which is Qt's default.
        if (row.key.startsWith(schema::config_key::kProxyPrefix)) rows.append(row);
    }
    return rows;
}

void InsertProxyRow(const QString& key) {
    ExecuteSQL(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue, LongValue) VALUES (?, '', 0)"), {key});
}

bool UpdateConfigText(const QString& key, const QString& value) {
    return run(QStringLiteral("UPDATE ConfigInfo SET TextValue = ? WHERE ConfigKey = ?"), {value, key});
}

bool UpdateConfigLong(const QString& key, const QString& value) {
    const std::optional<qint64> number = WholeNumber(value);
    // Text that is not a number fails before any statement runs.
    return number && run(QStringLiteral("UPDATE ConfigInfo SET LongValue = ? WHERE ConfigKey = ?"), {*number, key});
}

bool InsertConfigText(const QString& key, const QString& value) {
    return run(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, TextValue) VALUES (?, ?)"), {key, value});
}

bool InsertConfigLong(const QString& key, const QString& value) {
    const std::optional<qint64> number = WholeNumber(value);
    return number && run(QStringLiteral("INSERT INTO ConfigInfo (ConfigKey, LongValue) VALUES (?, ?)"), {key, *number});
}

std::optional<qint64> WholeNumber(const QString& text) {
    bool ok = false;
    // Digits alone exactly: through a double a stored value beyond 2^53 would come back changed.
    const qint64 whole = QLocale::c().toLongLong(text.trimmed(), &ok);
    if (ok) return whole;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The 9e18 bound keeps llround within qint64, whose maximum is about 9.22e18. For example,
    // '2.5' rounds to 3 and '-2.5' to -3, while 'abc' or 'inf' gives none.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.0e18) return std::nullopt;
    return static_cast<qint64>(std::llround(value));
}

}  // namespace vantrel::admin::data
