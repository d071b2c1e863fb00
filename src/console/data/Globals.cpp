#include "console/data/Globals.h"

#include <QUuid>

namespace vantrel::data {

QString ZeroPad(int width, int length) { return QString(qMax(0, width - length), QLatin1Char('0')); }

QString GenerateGUID() {
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) return QStringLiteral("00000000");
    // Id128 is the usual textual form without braces and dashes, every group zero-padded.
    return QString::fromLatin1(id.toByteArray(QUuid::Id128)).toUpper();
}

}  // namespace vantrel::data
