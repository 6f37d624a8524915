#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

// One shortcut as the portal's a(sa{sv}) lists carry it.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Makes PortalShortcut and its lists known to QtDBus; before the first call that carries one.
void RegisterPortalTypes();

// A list of shortcuts from a call's results or a signal; empty if there is none.
QList<PortalShortcut> ReadShortcuts(const QVariant& value);
// A list of shortcuts as a call's argument.
QVariant WriteShortcuts(const QList<PortalShortcut>& shortcuts);
QVariantMap ReadMap(const QVariant& value);
// An object path, whether the portal sends a string or an object path.
QString ReadPath(const QVariant& value);

}  // namespace platform

Q_DECLARE_METATYPE(platform::PortalShortcut)
