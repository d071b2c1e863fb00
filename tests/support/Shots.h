#pragma once

#include <QDir>
#include <QPixmap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>

namespace vantrel::test {

// A picture of a window's state, to look at, when VANTREL_TEST_SHOTS names a folder for them.
inline void SaveShot(const QPixmap& picture, QString name) {
    const QString shots = qEnvironmentVariable("VANTREL_TEST_SHOTS");
    if (shots.isEmpty()) return;
    picture.save(QDir(shots).filePath(name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), "-") + ".png"));
}

// What a window test found wrong, each on a line of its own (a failure's message is cut short).
inline QStringList PrintEach(QStringList& found) {
    QStringList lines = std::exchange(found, {});
    for (const QString& line : lines) qInfo("%s", qPrintable(line));
    return lines;
}

}  // namespace vantrel::test
