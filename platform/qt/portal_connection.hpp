#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "portal_request.hpp"

namespace platform {

// The program's own connection to the desktop portal, and its calls and signals there. Every
// call is asynchronous; its reply is dropped once Forget() has been called since it was sent.
class PortalConnection final : public QObject {
  Q_OBJECT

 public:
  // What the portal tells by its signals; those of a session come only while it is watched.
  struct Listener {
    std::function<void(const QString& shortcut)> activated;
    std::function<void(const QVariant& shortcuts)> shortcutsChanged;
    std::function<void()> sessionClosed;
    // The portal's name changed hands; either owner is empty where there was or is none.
    std::function<void(const QString& oldOwner, const QString& newOwner)> ownerChanged;
    // The portal answered a call made through Request with an error.
    std::function<void(const QString& method, const QString& error)> refused;
  };
  using Reply = std::function<void(const QDBusMessage& reply)>;

  explicit PortalConnection(Listener listener);
  PortalConnection(const PortalConnection&) = delete;
  PortalConnection& operator=(const PortalConnection&) = delete;
  ~PortalConnection() override;

  // Connects to the session bus and listens to the portal; false where there is no bus.
  bool Open();
  bool IsOpen() const { return connection_.isConnected(); }

  // Tells the portal's Registry the program's application id.
  void RegisterApplicationId(const Reply& onReply);
  // Asks for the version of the portal's GlobalShortcuts, which a portal without them lacks.
  void ReadGlobalShortcutsVersion(const Reply& onReply);
  // Sends a GlobalShortcuts call answered through a Request object; `answer` gets its Response.
  void Request(const QString& method, QVariantList arguments, QVariantMap options,
               PortalRequest::Continuation answer);
  // Asks the portal to let the user set the keys of the session's shortcuts, in the desktop's
  // dialog or settings attached to `parentWindow` (GlobalShortcuts version 2).
  void ConfigureShortcuts(const QString& session, const QString& parentWindow,
                          const Reply& onReply);
  // Closes the portal's session of that path.
  void CloseSession(const QString& session, const Reply& onReply);
  // Sends `call`, to the portal or elsewhere over this connection.
  void Call(const QDBusMessage& call, const Reply& onReply);

  // Passes on the signals of `session` from now on.
  void Watch(const QString& session);
  // Drops the session, the Response awaited and every reply still to come: the portal went.
  void Forget();

  // How the Registry says it has no installed program of that id.
  static bool RefusesTheId(const QDBusMessage& reply);
  // Errors of a portal older than the Registry: the program then goes by its window's id alone.
  static bool HasNoRegistry(const QString& error);
  // The error of a call to a name that nothing owns.
  static bool NoSuchService(const QString& error);

 private:
  // Slots for the portal's signals, which QtDBus finds by name.
  Q_SLOT void OnResponse(const QDBusMessage& message);
  Q_SLOT void OnActivated(const QDBusMessage& message);
  Q_SLOT void OnShortcutsChanged(const QDBusMessage& message);
  Q_SLOT void OnSessionClosed(const QDBusMessage& message);
  // Whether a signal is of the session watched.
  bool OfSession(const QDBusMessage& message) const;

  Listener listener_;
  QDBusConnection connection_;
  // The call whose Response is awaited.
  std::optional<PortalRequest> pending_;
  QString session_;
  // Counts Forget(); a reply from before the last one is dropped.
  unsigned generation_ = 0;
};

}  // namespace platform
