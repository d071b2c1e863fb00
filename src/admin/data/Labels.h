#pragma once

#include <QString>
#include <QStringList>

namespace vantrel::admin::data {

// The captions of the case window's labels (Labels rows), read and renamed, never added or removed.

// The distinct FieldName values, in their order.
inline const QString kLabelFieldNamesRead = QStringLiteral("SELECT DISTINCT FieldName FROM Labels ORDER BY FieldName");
QStringList LabelFieldNames();
// The captions of one label array ("lbl" and the tab name), in the order of their elements.
QStringList LabelValues(const QString& tabName);
// Sets the new caption on every element of the tab whose caption, trimmed, is the old one; the
// number of rows changed.
qint64 UpdateLabel(const QString& tabName, const QString& oldCaption, const QString& newCaption);

}  // namespace vantrel::admin::data
