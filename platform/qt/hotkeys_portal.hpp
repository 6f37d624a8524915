#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hotkeys_qt.hpp"

class QDBusPendingCallWatcher;

namespace platform {

// Global hot keys as shortcuts of the desktop portal's GlobalShortcuts interface, bound once per
// desktop under a fixed session token and delivered as WM_HOTKEY when the desktop activates them.
// Every portal call is asynchronous, on a D-Bus connection of the program's own.
class PortalHotKeys final : public QObject, public HotKeyBackend {
  Q_OBJECT

 public:
  PortalHotKeys(TForm& form, HotKeyFallback fallback);
  ~PortalHotKeys() override;

  // Records the key; the portal is asked for all keys registered in the same turn of the event
  // loop, in one call. True unless the keys went to the fallback and it refused.
  bool Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) override;

 private:
  // Slots for the portal's signals, which QtDBus finds by name.
  Q_SLOT void OnResponse(const QDBusMessage& message);
  Q_SLOT void OnActivated(const QDBusMessage& message);
  Q_SLOT void OnShortcutsChanged(const QDBusMessage& message);
  Q_SLOT void OnSessionClosed(const QDBusMessage& message);
  void OnPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

  // Where the conversation with the portal stands.
  enum class State {
    kWaiting,          // nothing asked yet, or the portal is gone until it comes back
    kRegistering,      // telling the portal the application id
    kProbing,          // asking whether the portal has global shortcuts
    kCreatingSession,  // CreateSession sent, its Response awaited
    kListing,          // ListShortcuts sent
    kBinding,          // BindShortcuts sent
    kBound,            // the session is up; activations are delivered
    kFellBack,         // no portal shortcuts: the keys went to the fallback
  };

  struct Key {
    int id;
    std::uint32_t modifiers;
    std::uint32_t virtualKey;
    // The shortcut's id at the desktop: the key's name, "F5".
    QString shortcutId;
    QString preferredTrigger;
    bool bound = false;
  };

  void Connect();
  void Open();
  void Probe();
  void CreateSession();
  void ListShortcuts();
  void BindShortcuts();
  void OnSessionCreated(std::uint32_t response, const QVariantMap& results);
  void OnListed(std::uint32_t response, const QVariantMap& results);
  void OnBound(std::uint32_t response, const QVariantMap& results);
  void Unavailable(const QString& why);
  void Lost(const std::string& why);

  // Sends a portal call answered through a Request object at the path predicted from our
  // unique name and a fresh handle token.
  void CallWithRequest(const QString& method, QVariantList arguments, QVariantMap options);
  // Calls `method`; `onReply` gets the reply or error, unless the portal went away meanwhile.
  void CallAsync(const QDBusMessage& call,
                 const std::function<void(const QDBusMessage& reply)>& onReply);
  QString RequestPath(const QString& token) const;
  QVariant ShortcutsToBind(bool unboundOnly) const;
  Key* FindKey(const QString& shortcutId);

  TForm& form_;
  HotKeyFallback fallback_;
  std::unique_ptr<HotKeyBackend> fallbackKeys_;
  std::vector<Key> keys_;
  State state_ = State::kWaiting;
  // Fires once, on the event loop's first turn after the first registration.
  QTimer connectTimer_;
  bool portalSeen_ = false;
  bool boundThisSession_ = false;
  QDBusConnection connection_;
  // The Request whose Response is awaited, and one that came early on another path.
  QString request_;
  std::optional<QDBusMessage> early_;
  QString session_;
  unsigned requestCount_ = 0;
  // Counts the portal's comings and goings; a reply from an earlier one is dropped.
  unsigned generation_ = 0;
};

}  // namespace platform
