#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

#include "shared/Schema.h"

namespace vantrel::admin::data {

// The settings rows of ConfigInfo as the service tabs read and write them: by exact key, on the
// program's connection, values as bound parameters. Errors reach the caller.

// The value column of the first row of the key; none when the key has no row (a row whose value
// is empty gives a null value).
std::optional<QVariant> ConfigValue(const QString& key, schema::config_key::Column column);
// A row of the key alone, both values empty.
void InsertConfigKey(const QString& key);
// A row of the key with a value in one column.
void InsertConfigValue(const QString& key, schema::config_key::Column column, const QVariant& value);
// Sets the column in every row of the key; the number of rows changed.
qint64 UpdateConfigValue(const QString& key, schema::config_key::Column column, const QVariant& value);
// Updates the rows of the key, or inserts one when it has none.
void StoreConfigValue(const QString& key, schema::config_key::Column column, const QVariant& value);

struct ConfigRow {
    QString key;
    QVariant text;    // TextValue
    QVariant number;  // LongValue
};
// Every row of the table, the settings window's start looks its settings up in.
inline const QString kConfigRowsRead =
    QStringLiteral("SELECT ConfigKey, TextValue, LongValue FROM ConfigInfo ORDER BY ConfigInfoID");
// Every row, in the order the rows were added.
QVector<ConfigRow> ConfigRows();
// The rows whose key begins with "Proxy" (case counts), in the order they were added.
QVector<ConfigRow> ProxyRows();
// A proxy row with "" and 0.
void InsertProxyRow(const QString& key);

// One statement each on ConfigInfo, by exact key. True when it ran, also when an update matched no
// row; false on any error, shown to no one. The long writers take the number as text: a number
// that is not whole is rounded to the nearest (halves away from zero); anything else is refused.
bool UpdateConfigText(const QString& key, const QString& value);
bool UpdateConfigLong(const QString& key, const QString& value);
bool InsertConfigText(const QString& key, const QString& value);
bool InsertConfigLong(const QString& key, const QString& value);

// The whole number a typed setting stores: rounded to the nearest, halves away from zero; none
// for text that is not a number.
std::optional<qint64> WholeNumber(const QString& text);

}  // namespace vantrel::admin::data
