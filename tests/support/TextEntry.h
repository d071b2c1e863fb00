#pragma once

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QtTest>

#include "platform/db/Connection.h"

namespace vantrel::test {

// Pastes text into a box as a user does: the box's window shown and active, the box given the
// focus, the text put on the clipboard and Ctrl+V sent to the focused widget. False where the box
// could not take the focus.
inline bool PasteInto(QWidget* box, const QString& text) {
    QWidget* window = box->window();
    if (!window->isVisible()) window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) return false;
    box->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([box] { return box->hasFocus(); })) return false;
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    return true;
}

// The bytes a text column holds, as the engine stores them (not as the driver decodes them), of
// the first row the condition finds.
inline QByteArray StoredBytes(db::Connection& connection, const QString& table, const QString& column,
                              const QString& where, const QVariantList& params = {}) {
    const QString bytes = connection.dialect() == db::Dialect::SQLite
                              ? QStringLiteral("hex(CAST(%1 AS BLOB))").arg(column)
                              : QStringLiteral("encode(convert_to(%1::text, 'UTF8'), 'hex')").arg(column);
    const QString sql = QStringLiteral("SELECT %1 AS bytes FROM %2 WHERE %3").arg(bytes, table, where);
    return QByteArray::fromHex(connection.query(sql, params).value("bytes").toString().toLatin1());
}

}  // namespace vantrel::test
