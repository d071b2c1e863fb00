#include "platform/access/AccessibleOverride.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace vantrel::access {

namespace {

QHash<QString, OverrideMaker>& makers() {
    static QHash<QString, OverrideMaker> byClass;
    return byClass;
}

// Objects whose Qt interface is being made: asked for it again, the factory passes, and Qt's
// factories answer for the class the object's class derives from.
QSet<QObject*>& underWay() {
    static QSet<QObject*> objects;
    return objects;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    const auto make = makers().constFind(className);
    if (make == makers().constEnd() || !object || underWay().contains(object)) return nullptr;
    underWay().insert(object);
    QAccessibleInterface* base = QAccessible::queryAccessibleInterface(object);
    underWay().remove(object);
    return base ? (*make)(base) : nullptr;
}

}  // namespace

Override::Override(QAccessibleInterface* base) : base_(base), baseId_(QAccessible::uniqueId(base)), object_(base->object()) {}

// Qt's cache now names this interface for the object; Qt's own one goes with it, unless the cache,
// taken down, has deleted it first.
Override::~Override() {
    if (QAccessible::accessibleInterface(baseId_) == base_) QAccessible::deleteAccessibleInterface(baseId_);
}

QString StripMnemonic(const QString& caption) {
    static const QRegularExpression mnemonic(QStringLiteral("&(.)"));
    return QString(caption).replace(mnemonic, QStringLiteral("\\1"));
}

void InstallOverride(const char* className, OverrideMaker make) {
    const QString name = QLatin1String(className);
    if (!makers().contains(name)) makers().insert(name, std::move(make));
    // The factory asked last comes first: Qt's own for its classes is put in with the application.
    QAccessible::removeFactory(&factory);
    QAccessible::installFactory(&factory);
}

}  // namespace vantrel::access
