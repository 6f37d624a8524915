#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hotkey_registry.hpp"
#include "hotkeys_qt.hpp"
#include "portal_keys.hpp"
#include "portal_request.hpp"

class QEvent;

namespace platform {

class WaylandExport;

// Global hot keys as shortcuts of the desktop portal's GlobalShortcuts interface, bound once per
// desktop under a fixed session token and delivered as WM_HOTKEY when the desktop activates them.
// Every portal call is asynchronous, on a D-Bus connection of the program's own.
class PortalHotKeys final : public QObject, public HotKeyBackend {
  Q_OBJECT

 public:
  PortalHotKeys(TForm& form, HotKeyFallback fallback);
  ~PortalHotKeys() override;

  // Records the key; the portal is asked for all keys registered in the same turn of the event
  // loop, in one call, once the window is shown. True unless the keys are with the fallback and
  // it refused.
  bool Register(const HotKey& key, const HotKeyPurpose& purpose) override;
  // The portal is asked once the window is on the screen: the desktop's dialog is attached to it.
  void WindowShown() override;

 private:
  // Slots for the portal's signals, which QtDBus finds by name.
  Q_SLOT void OnResponse(const QDBusMessage& message);
  Q_SLOT void OnActivated(const QDBusMessage& message);
  Q_SLOT void OnShortcutsChanged(const QDBusMessage& message);
  Q_SLOT void OnSessionClosed(const QDBusMessage& message);
  void OnPortalOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

  // Where the conversation with the portal stands. Enter() is the one place that changes it:
  //   kWaiting -> kRegistering                the portal's name appears on the bus
  //   kRegistering -> kProbing                the Registry took the application id, or has none
  //   kProbing -> kCreatingSession            the portal has global shortcuts
  //   kCreatingSession -> kListing            the session is made
  //   kListing -> kBinding                    some keys are not bound yet
  //   kListing, kBinding -> kBound            the desktop has answered for every key
  //   any -> kWaiting                         no portal, none with global shortcuts, the id
  //                                           refused, a call refused, the portal gone or the
  //                                           session closed
  // Waiting with fallbackKeys_ set is the fallback holding the keys.
  enum class State {
    kWaiting,          // nothing asked, or nothing the portal can give until it comes (back)
    kRegistering,      // telling the portal the application id
    kProbing,          // asking whether the portal has global shortcuts
    kCreatingSession,  // CreateSession sent, its Response awaited
    kListing,          // ListShortcuts sent
    kBinding,          // BindShortcuts sent
    kBound,            // the session is up; activations are delivered
  };

  struct Key {
    HotKey key;
    // The shortcut's id at the desktop: the key's name, "F5".
    QString shortcutId;
    QString preferredTrigger;
    QString description;
    bool bound = false;
    // Asked for in the BindShortcuts in flight.
    bool asked = false;
    // How the key stands with the desktop, as far as the portal has told.
    HotKeyHold hold = HotKeyHold::kPending;
  };

  // The keys a call or a comparison is about: all, or those asked for in the BindShortcuts in
  // flight.
  enum class KeySet { kAll, kAsked };

  void Enter(State next);
  // Nothing asked of the portal and nothing awaited from it.
  bool Idle() const;
  void Connect();
  void Start();
  void RegisterApplicationId();
  void Probe();
  void CreateSession();
  void ListShortcuts();
  void BindShortcuts();
  void OnSessionCreated(std::uint32_t response, const QVariantMap& results);
  void OnListed(std::uint32_t response, const QVariantMap& results);
  void OnBound(std::uint32_t response, const QVariantMap& results);
  void Unavailable(const QString& why);
  void Lost(const std::string& why);
  void FallBack(const QString& why);
  void ReleaseFallback();
  // Writes how the keys stand into the form's record, unless the fallback has them.
  void PublishHolds();

  // The shortcuts of `keys` as the desktop is asked for them.
  std::vector<WantedShortcut> Wanted(KeySet keys) const;
  // Records what the desktop said of the keys compared.
  void Apply(const ShortcutComparison& comparison);
  // Tells the user of keys the desktop moved or holds for someone else.
  void ReportMovedAndTaken(const std::vector<std::pair<QString, QString>>& moved,
                           const QStringList& taken);
  // Tells the user of the keys bound that KDE gave to another of its shortcuts, or keeps for
  // Sixteen with no key on them.
  void AskKde(const ShortcutComparison& bound);

  // Sends a portal call answered through a Request object; `answer` gets its Response.
  void CallWithRequest(const QString& method, QVariantList arguments, QVariantMap options,
                       PortalRequest::Continuation answer);
  // Calls `method`; `onReply` gets the reply or error, unless the portal went away meanwhile.
  void CallAsync(const QDBusMessage& call,
                 const std::function<void(const QDBusMessage& reply)>& onReply);
  // The shortcuts of `keys` as BindShortcuts and CreateSession carry them.
  QVariant ShortcutsToBind(KeySet keys) const;
  // The window the desktop's dialog belongs to, as the portal names windows; empty where it
  // cannot be named.
  QString ParentWindow();
  Key* FindKey(const QString& shortcutId);

  TForm& form_;
  HotKeyFallback fallback_;
  std::unique_ptr<HotKeyBackend> fallbackKeys_;
  std::vector<Key> keys_;
  State state_ = State::kWaiting;
  // Connects on the event loop's next turn: after the form has registered all its keys, or, if
  // its window was not shown yet, once the window's first frame is out.
  QTimer connectTimer_;
  bool waitingForWindow_ = false;
  bool portalSeen_ = false;
  bool boundThisSession_ = false;
  QDBusConnection connection_;
  // The call whose Response is awaited.
  std::optional<PortalRequest> pending_;
  // The shortcuts the desktop announced while it was asked to bind: some desktops tell of the
  // keys so and then answer the call with an error.
  std::optional<QVariant> changedWhileBinding_;
  QString session_;
  // The export that names the window in the last BindShortcuts, on Wayland.
  std::unique_ptr<WaylandExport> parentWindow_;
  // Counts the portal's comings and goings; a reply from an earlier one is dropped.
  unsigned generation_ = 0;
};

}  // namespace platform
