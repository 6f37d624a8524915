#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "hotkey_registry.hpp"
#include "hotkeys_qt.hpp"
#include "portal_connection.hpp"
#include "portal_fallback.hpp"
#include "portal_keys.hpp"
#include "wayland_export.hpp"

namespace platform {

// An answer given once: if it is dropped unanswered (the portal went), the desktop could not be
// asked.
class OnceAnswer {
 public:
  explicit OnceAnswer(std::function<void(HotKeyOffer)> answer)
      : answer_(std::make_shared<std::function<void(HotKeyOffer)>>(std::move(answer))) {}
  OnceAnswer(const OnceAnswer&) = default;
  OnceAnswer& operator=(const OnceAnswer&) = default;
  OnceAnswer(OnceAnswer&&) = default;
  OnceAnswer& operator=(OnceAnswer&&) = default;
  ~OnceAnswer() {
    if (answer_ != nullptr && answer_.use_count() == 1 && *answer_) {
      (*answer_)(HotKeyOffer::kCannotAsk);
    }
  }

  void operator()(HotKeyOffer offer) {
    if (*answer_) {
      std::exchange(*answer_, nullptr)(offer);
    }
  }

 private:
  std::shared_ptr<std::function<void(HotKeyOffer)>> answer_;
};

// Global hot keys as shortcuts of the desktop portal's GlobalShortcuts interface, bound once per
// desktop under a fixed session token and delivered as WM_HOTKEY when the desktop activates them.
// The keys are those of the form's record, where how each stands is written as the desktop tells.
class PortalHotKeys final : public HotKeyBackend {
 public:
  PortalHotKeys(TForm& form, HotKeyFallback fallback);

  // The portal is asked for all keys registered in the same turn of the event loop, in one
  // call, once the window is shown. True unless the keys are with the fallback and it refused.
  bool Register(const HotKey& key) override;
  // The portal is asked once the window is on the screen: the desktop's dialog is attached to it.
  void WindowShown() override;
  // Where a key is not held: binds again where the desktop asks its user at each binding (GNOME
  // after Cancel), or asks the portal to show the desktop's settings of the keys
  // (ConfigureShortcuts, GlobalShortcuts version 2) where it does not ask again (KDE after a
  // decline).
  void OfferKeys(std::function<void(HotKeyOffer)> answer) override;

 private:
  // Where the conversation with the portal stands. Enter() is the one place that changes it:
  //   kWaiting -> kRegistering                the portal's name appears on the bus
  //   kRegistering -> kProbing                the Registry took the application id, or has none
  //   kProbing -> kCreatingSession            the portal has global shortcuts
  //   kCreatingSession -> kListing            the session is made
  //   kListing -> kBinding                    some keys are not bound yet
  //   kListing, kBinding -> kBound            the desktop has answered for every key
  //   kBound -> kRenewing                     the user asked for the keys again (sixteen-keys)
  //   kRenewing -> kCreatingSession           the old session is closed
  //   any -> kWaiting                         no portal, none with global shortcuts, the id
  //                                           refused, a call refused, the portal gone or the
  //                                           session closed
  // Waiting with the fallback active is the fallback holding the keys.
  enum class State {
    kWaiting,          // nothing asked, or nothing the portal can give until it comes (back)
    kRegistering,      // telling the portal the application id
    kProbing,          // asking whether the portal has global shortcuts
    kCreatingSession,  // CreateSession sent, its Response awaited
    kListing,          // ListShortcuts sent
    kBinding,          // BindShortcuts sent
    kBound,            // the session is up; activations are delivered
    kRenewing,         // closing the session, to bind the keys again in a new one
  };

  void Enter(State next);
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
  void OnActivated(const QString& shortcut);
  void OnShortcutsChanged(const QVariant& shortcuts);
  void OnPortalOwnerChanged(const QString& oldOwner, const QString& newOwner);
  void Renew();
  // Asks the portal to show the desktop's settings of the keys; `answer` gets whether it did.
  void Configure(OnceAnswer answer);
  // The ids of the form's keys the desktop does not hold.
  QStringList NotHeld() const;
  void Unavailable(const std::string& why);
  void Lost(const std::string& why);

  // Records how the key of the shortcut `id` stands, unless the fallback has the keys; returns
  // the key's id where it has just come to be held, and nothing otherwise.
  std::optional<int> SetHold(const QString& id, HotKeyHold hold);
  // Records what the desktop said of the keys compared; those it does not list get `missing`.
  void Apply(const ShortcutComparison& comparison, HotKeyHold missing);
  // Tells the user of keys the desktop moved or holds for someone else.
  void ReportMovedAndTaken(const std::vector<std::pair<QString, QString>>& moved,
                           const QStringList& taken);
  // Tells the user of the keys bound that KDE gave to another of its shortcuts, or keeps for
  // Sixteen with no key on them.
  void AskKde(const ShortcutComparison& bound);

  // The shortcuts of the form's keys as the desktop is asked for them: all, or those of `ids`.
  std::vector<WantedShortcut> Wanted(const std::optional<QStringList>& ids = {}) const;
  // The shortcuts of the form's keys as BindShortcuts and CreateSession carry them.
  QVariant ShortcutsToBind() const;
  // The ids of the form's keys among the desktop's `shortcuts`.
  std::vector<int> KeyIds(const QStringList& shortcuts) const;

  TForm& form_;
  PortalFallback fallback_;
  PortalConnection portal_;
  State state_ = State::kWaiting;
  // Connects on the event loop's next turn: after the form has registered all its keys, or, if
  // its window was not shown yet, once the window's first frame is out.
  QTimer connectTimer_;
  // Ends the settling of the keys the desktop has just come to hold (Apply), two turns of the
  // event loop on: Qt has handed on by then every input event it had when they came to be held.
  QTimer settleTimer_;
  int settleTurns_ = 0;
  bool waitingForWindow_ = false;
  bool portalSeen_ = false;
  bool boundThisSession_ = false;
  // The version of the portal's GlobalShortcuts.
  std::uint32_t version_ = 0;
  // Whether the desktop answered the last binding without some keys, and asks again when they are
  // bound again, as GNOME does after its dialog's Cancel.
  bool bindingAsksAgain_ = false;
  // A request to offer the keys again in flight: another meanwhile is answered that the desktop
  // is asked.
  bool offering_ = false;
  // The answer to the request that renewed the session for keys held, given once the desktop
  // has answered the binding in the new one.
  std::optional<OnceAnswer> renewed_;
  // The shortcuts asked for in the BindShortcuts in flight.
  QStringList asked_;
  // The shortcuts the desktop announced while it was asked to bind: some desktops tell of the
  // keys so and then answer the call with an error.
  std::optional<QVariant> changedWhileBinding_;
  QString session_;
  // Names the window in the last BindShortcuts.
  PortalWindowName parentWindow_;
};

}  // namespace platform
