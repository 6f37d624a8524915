#include "portal_dbus.hpp"

#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace platform {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
  argument.beginStructure();
  argument << shortcut.id << shortcut.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
  argument.beginStructure();
  argument >> shortcut.id >> shortcut.properties;
  argument.endStructure();
  return argument;
}

void RegisterPortalTypes() {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

QList<PortalShortcut> ReadShortcuts(const QVariant& value) {
  if (!value.isValid()) {
    return {};
  }
  return qdbus_cast<QList<PortalShortcut>>(value);
}

QVariant WriteShortcuts(const QList<PortalShortcut>& shortcuts) {
  return QVariant::fromValue(shortcuts);
}

QVariantMap ReadMap(const QVariant& value) { return qdbus_cast<QVariantMap>(value); }

QString ReadPath(const QVariant& value) {
  if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
    return value.value<QDBusObjectPath>().path();
  }
  return value.toString();
}

}  // namespace platform
