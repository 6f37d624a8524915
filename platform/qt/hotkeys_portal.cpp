#include "hotkeys_portal.hpp"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

#include "first_frame.hpp"
#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_press.hpp"
#include "hotkey_sentences.hpp"
#include "kde_shortcuts.hpp"
#include "language.hpp"
#include "portal_dbus.hpp"
#include "report.hpp"

namespace platform {
namespace {

// The desktop keeps a program's bindings under its session token: the same token on every start
// finds them again, and no dialog asks for the keys a second time.
const QString kSessionToken = QStringLiteral("sixteen");

constexpr std::uint32_t kUserCancelled = 1;
// The GlobalShortcuts version that has ConfigureShortcuts.
constexpr std::uint32_t kConfigureShortcutsVersion = 2;

// The version in the reply to a read of the GlobalShortcuts' version; 0 if it holds none.
std::uint32_t ReadVersion(const QDBusMessage& reply) {
  return reply.arguments().value(0).value<QDBusVariant>().variant().toUInt();
}

std::string Text(const QString& text) { return text.toStdString(); }

std::vector<std::string> Texts(const QStringList& texts) {
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) {
    result.push_back(Text(text));
  }
  return result;
}

// The shortcut's id at the desktop: the key's name, "F5".
QString ShortcutId(const HotKey& key) { return QString::fromStdString(HotKeyName(key)); }

}  // namespace

PortalHotKeys::PortalHotKeys(TForm& form, HotKeyFallback fallback)
    : form_(form),
      fallback_(std::move(fallback)),
      portal_({[this](const QString& shortcut) { OnActivated(shortcut); },
               [this](const QVariant& shortcuts) { OnShortcutsChanged(shortcuts); },
               [this] { Lost(ClosedPortalSessionText()); },
               [this](const QString& oldOwner, const QString& newOwner) {
                 OnPortalOwnerChanged(oldOwner, newOwner);
               },
               [this](const QString& method, const QString& error) {
                 Report(RefusedPortalCallText(Text(method), Text(error)));
                 Enter(State::kWaiting);
               }}) {
  connectTimer_.setSingleShot(true);
  connectTimer_.setInterval(0);
  QObject::connect(&connectTimer_, &QTimer::timeout, [this] { Connect(); });
  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(0);
  QObject::connect(&settleTimer_, &QTimer::timeout, [this] {
    if (++settleTurns_ < 2) {
      settleTimer_.start();
      return;
    }
    for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
      HotKeysOf(form_).SetSettling(record.Key.Id, false);
    }
  });
}

bool PortalHotKeys::Register(const HotKey& key) {
  if (fallback_.Active()) {
    return fallback_.Register(key);
  }
  if (!portal_.IsOpen()) {
    // The form registers its keys one after another; ask for them together, once they are in.
    connectTimer_.start();
  }
  return true;
}

void PortalHotKeys::WindowShown() {
  fallback_.WindowShown();
  if (waitingForWindow_) {
    waitingForWindow_ = false;
    // After the window's first frame: the portal's connection and calls would hold it up. Dropped
    // with the timer, which goes with this object.
    AfterFirstFrame(*form_.Native().widget, connectTimer_, [this] { Connect(); });
  }
}

void PortalHotKeys::OfferKeys(std::function<void(HotKeyOffer)> answer) {
  const std::vector<HotKeyRecord>& records = HotKeysOf(form_).Records();
  const bool bound = state_ == State::kBound;
  if (fallback_.Active()) {
    answer(HotKeyOffer::kNoPortal);
  } else if (offering_ || renewed_ || (!bound && state_ != State::kWaiting)) {
    // The desktop is being asked already, or is about to be.
    answer(HotKeyOffer::kAsked);
  } else if (bound && std::all_of(records.begin(), records.end(), [](const HotKeyRecord& r) {
               return r.Hold == HotKeyHold::kHeld;
             })) {
    // Bound again in a session of its own, which asks nothing for keys the desktop holds: GNOME
    // grabs a key for the first to ask for it and gives a later binding of it nothing, so keys
    // bound while a custom shortcut had them (left from GNOME 47, say) are grabbed only now.
    // Answered once the desktop has answered.
    renewed_ = OnceAnswer(std::move(answer));
    Enter(State::kRenewing);
  } else if (bound && bindingAsksAgain_) {
    // GNOME binds once in a session, and asks again in a new one.
    Enter(State::kRenewing);
    answer(HotKeyOffer::kAsked);
  } else if (bound) {
    // KDE keeps declined keys with no key on them and asks only of those it does not know:
    // forgotten by its daemon, they are asked for again in a new session. Elsewhere the portal's
    // ConfigureShortcuts shows the desktop's settings of them, where it has it.
    offering_ = true;
    ForgetKdeShortcuts(
        NotHeld(),
        [this](const QDBusMessage& call, const std::function<void(const QDBusMessage&)>& onReply) {
          portal_.Call(call, onReply);
        },
        [this, answered = OnceAnswer(std::move(answer))](bool forgotten) mutable {
          offering_ = false;
          if (forgotten) {
            Enter(State::kRenewing);
            answered(HotKeyOffer::kAsked);
          } else if (version_ >= kConfigureShortcutsVersion) {
            Configure(std::move(answered));
          } else {
            answered(HotKeyOffer::kCannotAsk);
          }
        });
  } else {
    // Waiting for a portal that went.
    answer(HotKeyOffer::kCannotAsk);
  }
}

void PortalHotKeys::Configure(OnceAnswer answer) {
  offering_ = true;
  portal_.ConfigureShortcuts(
      session_, parentWindow_.Of(*form_.Native().widget),
      [this, answered = std::move(answer)](const QDBusMessage& reply) mutable {
        offering_ = false;
        answered(reply.type() == QDBusMessage::ErrorMessage ? HotKeyOffer::kCannotAsk
                                                            : HotKeyOffer::kAsked);
      });
}

QStringList PortalHotKeys::NotHeld() const {
  QStringList ids;
  for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
    if (record.Hold != HotKeyHold::kHeld) {
      ids << ShortcutId(record.Key);
    }
  }
  return ids;
}

void PortalHotKeys::Renew() {
  // Closed by the program, the session sends no Closed: the old one is forgotten first.
  const QString session = std::exchange(session_, {});
  portal_.Forget();
  changedWhileBinding_.reset();
  asked_.clear();
  for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
    HotKeysOf(form_).SetHold(record.Key.Id, HotKeyHold::kPending);
  }
  // The portal knows the application id of this connection already, and would refuse it again.
  portal_.CloseSession(session, [this](const QDBusMessage& /*reply*/) {
    boundThisSession_ = false;
    Enter(State::kCreatingSession);
  });
}

void PortalHotKeys::Enter(State next) {
  state_ = next;
  switch (next) {
    case State::kWaiting:
      renewed_.reset();
      break;
    case State::kBound:
      if (renewed_) {
        const std::vector<HotKeyRecord>& records = HotKeysOf(form_).Records();
        const bool held = std::all_of(records.begin(), records.end(), [](const HotKeyRecord& r) {
          return r.Hold == HotKeyHold::kHeld;
        });
        std::exchange(renewed_, std::nullopt)
            .value()(held ? HotKeyOffer::kHeld : HotKeyOffer::kCannotAsk);
      }
      break;
    case State::kRenewing:
      Renew();
      break;
    case State::kRegistering:
      RegisterApplicationId();
      break;
    case State::kProbing:
      Probe();
      break;
    case State::kCreatingSession:
      CreateSession();
      break;
    case State::kListing:
      ListShortcuts();
      break;
    case State::kBinding:
      BindShortcuts();
      break;
  }
}

void PortalHotKeys::Connect() {
  const QWidget* window = form_.Native().widget.get();
  if (window != nullptr && !window->isVisible()) {
    waitingForWindow_ = true;
    return;
  }
  if (!portal_.Open()) {
    Unavailable(NoSessionBusText());
    return;
  }
  Start();
}

void PortalHotKeys::Start() {
  boundThisSession_ = false;
  Enter(State::kRegistering);
}

void PortalHotKeys::RegisterApplicationId() {
  portal_.RegisterApplicationId([this](const QDBusMessage& reply) {
    const QString error = reply.errorName();
    if (PortalConnection::NoSuchService(error)) {
      Unavailable(NoPortalText());
      return;
    }
    if (PortalConnection::RefusesTheId(reply)) {
      // Without the id the desktop would keep the keys under a name of its own making, and they
      // would stay taken from the installed program: ask for none.
      fallback_.Take(
          UnknownApplicationIdText(SIXTEEN_DESKTOP_FILE_NAME, Text(reply.errorMessage())));
      Enter(State::kWaiting);
      return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage && !PortalConnection::HasNoRegistry(error)) {
      Report(UnregisteredApplicationIdText(Text(reply.errorMessage())));
    }
    Enter(State::kProbing);
  });
}

void PortalHotKeys::Probe() {
  portal_.ReadGlobalShortcutsVersion([this](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
      Unavailable(PortalConnection::NoSuchService(reply.errorName()) ? NoPortalText()
                                                                     : NoGlobalShortcutsText());
      return;
    }
    portalSeen_ = true;
    version_ = ReadVersion(reply);
    Enter(State::kCreatingSession);
  });
}

void PortalHotKeys::CreateSession() {
  QVariantMap options{{QStringLiteral("session_handle_token"), kSessionToken}};
  // HACK: xdg-desktop-portal 1.16 with KDE Plasma 5.27 binds only the shortcuts given here;
  // later portals bind through BindShortcuts and leave this be.
  options.insert(QStringLiteral("shortcuts"), ShortcutsToBind());
  portal_.Request(QStringLiteral("CreateSession"), {}, options,
                  [this](std::uint32_t response, const QVariantMap& results) {
                    OnSessionCreated(response, results);
                  });
}

void PortalHotKeys::ListShortcuts() {
  portal_.Request(
      QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))}, {},
      [this](std::uint32_t response, const QVariantMap& results) { OnListed(response, results); });
}

void PortalHotKeys::BindShortcuts() {
  boundThisSession_ = true;
  changedWhileBinding_.reset();
  asked_.clear();
  for (const WantedShortcut& shortcut : Wanted()) {
    asked_.push_back(shortcut.id);
  }
  // All keys in one call: the desktop may ask the user about them in one dialog.
  QWidget& window = *form_.Native().widget;
  portal_.Request(
      QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutsToBind(), parentWindow_.Of(window)},
      {},
      [this](std::uint32_t response, const QVariantMap& results) { OnBound(response, results); });
}

void PortalHotKeys::OnSessionCreated(std::uint32_t response, const QVariantMap& results) {
  const QString session = ReadPath(results.value(QStringLiteral("session_handle")));
  if (response != 0 || session.isEmpty()) {
    Report(NoPortalSessionText(response == kUserCancelled));
    Enter(State::kWaiting);
    return;
  }
  session_ = session;
  portal_.Watch(session_);
  Enter(State::kListing);
}

void PortalHotKeys::OnListed(std::uint32_t response, const QVariantMap& results) {
  if (response != 0) {
    Report(UnlistedHotKeysText());
  }
  const ShortcutComparison listed =
      CompareShortcuts(Wanted(), ReadShortcuts(results.value(QStringLiteral("shortcuts"))));
  if (boundThisSession_) {
    // The desktop has answered for every key: what the fallback took goes back first.
    const bool fromFallback = fallback_.Release();
    Apply(listed, HotKeyHold::kDeclined);
    ReportMovedAndTaken(listed.moved, listed.taken);
    Enter(State::kBound);
    if (fromFallback) {
      Report(PortalUpText());
    }
    return;
  }
  // Every key is bound once in each session of the portal's, listed or not: KDE 6.7 makes a
  // program's shortcuts active only when they are bound in a session (asking nothing for those
  // it knows), and keeps those the user declined with no key on them. The desktop's answer to
  // the binding is what the user is told of; the keys it does not list wait for it.
  Apply(listed, HotKeyHold::kPending);
  Enter(State::kBinding);
}

void PortalHotKeys::OnBound(std::uint32_t response, const QVariantMap& results) {
  QVariant given = results.value(QStringLiteral("shortcuts"));
  if ((response != 0 || !given.isValid()) && changedWhileBinding_) {
    // GNOME tells of the keys the user added by ShortcutsChanged, then answers 2.
    given = *changedWhileBinding_;
  }
  changedWhileBinding_.reset();
  const ShortcutComparison bound = CompareShortcuts(Wanted(asked_), ReadShortcuts(given));
  asked_.clear();
  bindingAsksAgain_ = !bound.missing.isEmpty() && response != kUserCancelled;
  // The desktop has answered for every key: what the fallback took goes back first.
  const bool fromFallback = fallback_.Release();
  Apply(bound, HotKeyHold::kDeclined);
  // Whose the keys given with no trigger are, KDE's daemon tells (AskKde).
  ReportMovedAndTaken(bound.moved, {});
  if (!bound.missing.isEmpty()) {
    // KDE, which asked its user, answers a decline so, keeps the declined keys with no key on
    // them and does not ask again; GNOME answers its dialog's Cancel otherwise, and asks again
    // at the next start. The keys work in the window all the same.
    const std::vector<std::string> missing = Texts(bound.missing);
    ReportWindowKeys(
        form_, KeyIds(bound.missing),
        response == kUserCancelled ? DeclinedHotKeysText(missing) : RefusedHotKeysText(missing));
  }
  AskKde(bound);
  Enter(State::kBound);
  if (fromFallback) {
    Report(PortalUpText());
  }
}

void PortalHotKeys::AskKde(const ShortcutComparison& bound) {
  // Only KDE's daemon tells whether another shortcut of KDE's has a key the desktop says it
  // bound, and whose a key bound with no trigger is.
  std::vector<std::pair<QString, HotKey>> keys;
  for (const QString& id : bound.bound) {
    keys.emplace_back(id, HotKeysOf(form_).FindNamed(Text(id))->Key);
  }
  AskKdeWhoHolds(
      keys,
      [this](const QDBusMessage& call, const std::function<void(const QDBusMessage&)>& onReply) {
        portal_.Call(call, onReply);
      },
      [this, noTrigger = bound.taken](const ShortcutHolders& holders) {
        const HeldShortcuts held = ReadHolders(noTrigger, holders);
        for (const QString& id : held.taken) {
          SetHold(id, HotKeyHold::kTaken);
        }
        for (const QString& id : held.unset) {
          SetHold(id, HotKeyHold::kDeclined);
        }
        ReportMovedAndTaken({}, held.taken);
        if (!held.unset.isEmpty()) {
          ReportWindowKeys(form_, KeyIds(held.unset), UnsetHotKeysText(Texts(held.unset)));
        }
      });
}

std::optional<int> PortalHotKeys::SetHold(const QString& id, HotKeyHold hold) {
  const HotKeyRecord* record = HotKeysOf(form_).FindNamed(Text(id));
  if (fallback_.Active() || record == nullptr) {
    return std::nullopt;
  }
  const bool nowHeld = hold == HotKeyHold::kHeld && record->Hold != HotKeyHold::kHeld;
  HotKeysOf(form_).SetHold(record->Key.Id, hold);
  return nowHeld ? std::optional(record->Key.Id) : std::nullopt;
}

void PortalHotKeys::Apply(const ShortcutComparison& comparison, HotKeyHold missing) {
  // The compositor gave the window every press it sent before the desktop held the key, and the
  // desktop reports none of them; but Qt may hand such a press on after the bus's answer. Until
  // Qt has handed on all that came before, the window's presses of the keys newly held act.
  std::vector<int> settling;
  for (const QString& id : comparison.bound) {
    if (const std::optional<int> held =
            SetHold(id, comparison.taken.contains(id) ? HotKeyHold::kTaken : HotKeyHold::kHeld)) {
      settling.push_back(*held);
    }
  }
  for (const QString& id : comparison.missing) {
    SetHold(id, missing);
  }
  if (!settling.empty()) {
    ReadInputSentSoFar();
    for (const int id : settling) {
      HotKeysOf(form_).SetSettling(id, true);
    }
    settleTurns_ = 0;
    settleTimer_.start();
  }
}

void PortalHotKeys::ReportMovedAndTaken(const std::vector<std::pair<QString, QString>>& moved,
                                        const QStringList& taken) {
  for (const auto& [id, trigger] : moved) {
    Report(MovedHotKeyText(Text(id), Text(trigger)));
  }
  if (!taken.isEmpty()) {
    ReportTakenHotKeys(form_, KeyIds(taken), TakenShortcutsText(Texts(taken)));
  }
}

void PortalHotKeys::OnActivated(const QString& shortcut) {
  // The desktop activates only what it holds for the program, and a press it delivers is never
  // dropped, whatever it said of the key before.
  if (const HotKeyRecord* record = HotKeysOf(form_).FindNamed(Text(shortcut)); record != nullptr) {
    PressHotKey(form_, record->Key.Id, HotKeySource::kSystem);
  }
}

void PortalHotKeys::OnShortcutsChanged(const QVariant& shortcuts) {
  if (state_ == State::kBinding) {
    // The answer to the binding, ahead of its Response.
    changedWhileBinding_ = shortcuts;
    return;
  }
  const ShortcutComparison changed = CompareShortcuts(Wanted(), ReadShortcuts(shortcuts));
  Apply(changed, HotKeyHold::kDeclined);
  ReportMovedAndTaken(changed.moved, changed.taken);
  if (!changed.missing.isEmpty()) {
    Report(WithdrawnHotKeysText(Texts(changed.missing)));
  }
}

void PortalHotKeys::OnPortalOwnerChanged(const QString& oldOwner, const QString& newOwner) {
  if (!oldOwner.isEmpty() && state_ != State::kWaiting) {
    Lost(PortalGoneText());
  }
  // Asked again after Lost(), which leaves the conversation waiting.
  if (!newOwner.isEmpty() && state_ == State::kWaiting) {
    Start();
  }
}

void PortalHotKeys::Unavailable(const std::string& why) {
  fallback_.PortalLacks(why, portalSeen_);
  Enter(State::kWaiting);
}

void PortalHotKeys::Lost(const std::string& why) {
  portal_.Forget();
  changedWhileBinding_.reset();
  asked_.clear();
  session_.clear();
  // The fallback, if it has the keys, keeps them: the portal never took them from it.
  if (!fallback_.Active()) {
    for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
      HotKeysOf(form_).SetHold(record.Key.Id, HotKeyHold::kPending);
    }
    Report(HotKeysOffText(why));
  }
  Enter(State::kWaiting);
}

std::vector<WantedShortcut> PortalHotKeys::Wanted(const std::optional<QStringList>& ids) const {
  std::vector<WantedShortcut> wanted;
  for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
    const QString id = ShortcutId(record.Key);
    if (!ids || ids->contains(id)) {
      wanted.push_back({id, PreferredTrigger(record.Key)});
    }
  }
  return wanted;
}

QVariant PortalHotKeys::ShortcutsToBind() const {
  QList<PortalShortcut> shortcuts;
  for (const HotKeyRecord& record : HotKeysOf(form_).Records()) {
    const std::string name = HotKeyName(record.Key);
    shortcuts.push_back({QString::fromStdString(name),
                         {{QStringLiteral("description"),
                           QString::fromStdString(HotKeyDescription(name, record.Purpose))},
                          {QStringLiteral("preferred_trigger"), PreferredTrigger(record.Key)}}});
  }
  return WriteShortcuts(shortcuts);
}

std::vector<int> PortalHotKeys::KeyIds(const QStringList& shortcuts) const {
  std::vector<int> ids;
  for (const QString& shortcut : shortcuts) {
    if (const HotKeyRecord* record = HotKeysOf(form_).FindNamed(Text(shortcut));
        record != nullptr) {
      ids.push_back(record->Key.Id);
    }
  }
  return ids;
}

std::unique_ptr<HotKeyBackend> MakePortalHotKeys(TForm& form, HotKeyFallback fallback) {
  return std::make_unique<PortalHotKeys>(form, std::move(fallback));
}

}  // namespace platform
