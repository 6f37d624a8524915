#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#include <string>

#include "form_impl.hpp"
#include "hotkeys.hpp"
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
  notify << QStringLiteral(SIXTEEN_PRODUCT_NAME) << quint32{0} << QStringLiteral(SIXTEEN_ICON_NAME)
         << QStringLiteral(SIXTEEN_PRODUCT_NAME) << QString::fromStdString(text) << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"),
                         QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME)}}
         << qint32{-1};
  // No reply is awaited. The bus delivers the call to the service that owns the name, starts
  // one where the session can, and else drops it: the stderr line is all there is then.
  bus.send(notify);
}

void NoticeTakenHotKey(TForm::Impl& form, const std::string& key) {
  form.takenHotKeys.push_back(key);
  if (form.takenHotKeysNotice != nullptr) {
    return;
  }
  // Due at once, run by the event loop: F6 is registered right after F5, and once the window
  // shows, one notice names both.
  form.takenHotKeysNotice = std::make_unique<QTimer>();
  form.takenHotKeysNotice->setSingleShot(true);
  QObject::connect(form.takenHotKeysNotice.get(), &QTimer::timeout,
                   [&form] { Notice(TakenHotKeysText(form.takenHotKeys)); });
  form.takenHotKeysNotice->start(0);
}

}  // namespace platform
