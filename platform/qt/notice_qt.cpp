#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <string>

#include "language.hpp"
#include "notice.hpp"
#include "session_bus.hpp"

namespace platform {

void Notice(const std::string& text) {
  if (!SessionBusNamed()) {
    return;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    return;
  }
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout.
  const QString name = QString::fromStdString(Say(Sentence::kProductName));
  notify << name << quint32{0} << QStringLiteral(SIXTEEN_ICON_NAME) << name
         << QString::fromStdString(text) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"),
                         QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME)}}
         << qint32{-1};
  // No reply is awaited. The bus delivers the call to the service that owns the name, starts
  // one where the session can, and else drops it: the stderr line is all there is then.
  bus.send(notify);
}

}  // namespace platform
