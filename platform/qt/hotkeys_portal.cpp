#include "hotkeys_portal.hpp"

#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "first_frame.hpp"
#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey_press.hpp"
#include "hotkeys.hpp"
#include "kde_shortcuts.hpp"
#include "language.hpp"
#include "portal_dbus.hpp"
#include "report.hpp"
#include "wayland_export.hpp"

namespace platform {
namespace {

const QString kConnectionName = QStringLiteral("sixteen-portal");
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kGlobalShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
const QString kSession = QStringLiteral("org.freedesktop.portal.Session");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The desktop keeps a program's bindings under its session token: the same token on every start
// finds them again, and no dialog asks for the keys a second time.
const QString kSessionToken = QStringLiteral("sixteen");

constexpr std::uint32_t kUserCancelled = 1;

std::string Text(const QString& text) { return text.toStdString(); }

std::vector<std::string> Texts(const QStringList& texts) {
  std::vector<std::string> result;
  result.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) {
    result.push_back(Text(text));
  }
  return result;
}

// How the portal's Registry says it has no installed program of that id.
bool RefusesTheId(const QDBusMessage& reply) {
  return reply.errorName().startsWith(QLatin1String("org.freedesktop.portal.Error.")) ||
         reply.errorMessage().contains(QLatin1String("App info not found"));
}

// Errors of a portal older than the Registry: the program then goes by its window's id alone.
bool HasNoRegistry(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject");
}

}  // namespace

PortalHotKeys::PortalHotKeys(TForm& form, HotKeyFallback fallback)
    : form_(form), fallback_(std::move(fallback)), connection_(kConnectionName) {
  RegisterPortalTypes();
  connectTimer_.setSingleShot(true);
  connectTimer_.setInterval(0);
  connect(&connectTimer_, &QTimer::timeout, this, &PortalHotKeys::Connect);
}

PortalHotKeys::~PortalHotKeys() {
  if (connection_.isConnected()) {
    QDBusConnection::disconnectFromBus(kConnectionName);
  }
}

bool PortalHotKeys::Register(const HotKey& key, const HotKeyPurpose& purpose) {
  const std::string name = HotKeyName(key.Modifiers, key.VirtualKey);
  keys_.push_back({key, QString::fromStdString(name), PreferredTrigger(key),
                   QString::fromStdString(HotKeyDescription(name, purpose, UserLanguage()))});
  if (fallbackKeys_ != nullptr) {
    return fallbackKeys_->Register(key, purpose);
  }
  if (!connection_.isConnected()) {
    // The form registers its keys one after another; ask for them together, once they are in.
    connectTimer_.start();
  }
  return true;
}

void PortalHotKeys::WindowShown() {
  if (fallbackKeys_ != nullptr) {
    fallbackKeys_->WindowShown();
  }
  if (waitingForWindow_) {
    waitingForWindow_ = false;
    // After the window's first frame: the portal's connection and calls would hold it up.
    AfterFirstFrame(*form_.Native().widget, *this, [this] { Connect(); });
  }
}

bool PortalHotKeys::Idle() const { return state_ == State::kWaiting; }

void PortalHotKeys::Enter(State next) {
  state_ = next;
  switch (next) {
    case State::kWaiting:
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
    case State::kBound:
      ReleaseFallback();
      break;
  }
}

void PortalHotKeys::Connect() {
  QWidget* window = form_.Native().widget.get();
  if (window != nullptr && !window->isVisible()) {
    waitingForWindow_ = true;
    return;
  }
  // A connection of our own: the Registry binds the application id to the connection it is
  // told on, and every later call must come over that one.
  connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
  if (!connection_.isConnected()) {
    Unavailable(QStringLiteral("there is no D-Bus session bus"));
    return;
  }
  // Every Response the portal sends, subscribed to before the first call: a portal that answers
  // on a path other than the predicted one may send the Response before its reply says where.
  connection_.connect(kPortalService, QString(), kRequest, QStringLiteral("Response"), this,
                      SLOT(OnResponse(QDBusMessage)));
  connection_.connect(kPortalService, kPortalPath, kGlobalShortcuts, QStringLiteral("Activated"),
                      this, SLOT(OnActivated(QDBusMessage)));
  connection_.connect(kPortalService, kPortalPath, kGlobalShortcuts,
                      QStringLiteral("ShortcutsChanged"), this,
                      SLOT(OnShortcutsChanged(QDBusMessage)));
  // Watched from the start: a portal that comes up later (at login, restarted, or not
  // activatable by the bus) gets the keys then.
  auto* watcher = new QDBusServiceWatcher(kPortalService, connection_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &PortalHotKeys::OnPortalOwnerChanged);
  Start();
}

void PortalHotKeys::Start() {
  boundThisSession_ = false;
  Enter(State::kRegistering);
}

void PortalHotKeys::RegisterApplicationId() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistry, "Register");
  call << QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME) << QVariantMap();
  CallAsync(call, [this](const QDBusMessage& reply) {
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
      Unavailable(QStringLiteral("there is no desktop portal"));
      return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage && RefusesTheId(reply)) {
      // Without the id the desktop would keep the keys under a name of its own making, and they
      // would stay taken from the installed program: ask for none.
      FallBack(QStringLiteral("the desktop portal does not know the application id %1 (%2); it "
                              "gives global keys only to installed programs: install the package, "
                              "or start the build with ./dev run")
                   .arg(QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME), reply.errorMessage()));
      return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage && !HasNoRegistry(error)) {
      Report("the desktop portal did not register the application id: " +
             Text(reply.errorMessage()));
    }
    Enter(State::kProbing);
  });
}

void PortalHotKeys::Probe() {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kProperties,
                                                     QStringLiteral("Get"));
  call << kGlobalShortcuts << QStringLiteral("version");
  CallAsync(call, [this](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
      Unavailable(reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                      ? QStringLiteral("there is no desktop portal")
                      : QStringLiteral("the desktop portal offers no global shortcuts"));
      return;
    }
    portalSeen_ = true;
    Enter(State::kCreatingSession);
  });
}

void PortalHotKeys::CreateSession() {
  QVariantMap options{{QStringLiteral("session_handle_token"), kSessionToken}};
  // HACK: xdg-desktop-portal 1.16 with KDE Plasma 5.27 binds only the shortcuts given here;
  // later portals bind through BindShortcuts and leave this be.
  options.insert(QStringLiteral("shortcuts"), ShortcutsToBind(KeySet::kAll));
  CallWithRequest(QStringLiteral("CreateSession"), {}, options,
                  [this](std::uint32_t response, const QVariantMap& results) {
                    OnSessionCreated(response, results);
                  });
}

void PortalHotKeys::ListShortcuts() {
  CallWithRequest(
      QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))}, {},
      [this](std::uint32_t response, const QVariantMap& results) { OnListed(response, results); });
}

void PortalHotKeys::BindShortcuts() {
  boundThisSession_ = true;
  changedWhileBinding_.reset();
  for (Key& key : keys_) {
    key.asked = true;
    if (!key.bound) {
      key.hold = HotKeyHold::kPending;
    }
  }
  PublishHolds();
  // All keys in one call: the desktop may ask the user about them in one dialog.
  CallWithRequest(QStringLiteral("BindShortcuts"),
                  {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutsToBind(KeySet::kAsked),
                   ParentWindow()},
                  {}, [this](std::uint32_t response, const QVariantMap& results) {
                    OnBound(response, results);
                  });
}

void PortalHotKeys::OnResponse(const QDBusMessage& message) {
  if (!pending_ || !pending_->Answers(message)) {
    return;
  }
  // Out of the way first: the answer goes on to the next request.
  const PortalRequest answered = *std::exchange(pending_, std::nullopt);
  answered.Answer(message);
}

void PortalHotKeys::OnSessionCreated(std::uint32_t response, const QVariantMap& results) {
  const QString session = ReadPath(results.value(QStringLiteral("session_handle")));
  if (response != 0 || session.isEmpty()) {
    Report("the desktop portal made no session for the hot keys" +
           std::string(response == kUserCancelled ? ": the user declined" : ""));
    Enter(State::kWaiting);
    return;
  }
  session_ = session;
  connection_.connect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                      SLOT(OnSessionClosed(QDBusMessage)));
  Enter(State::kListing);
}

void PortalHotKeys::OnListed(std::uint32_t response, const QVariantMap& results) {
  if (response != 0) {
    Report("the desktop portal did not list the hot keys it holds");
  }
  const ShortcutComparison listed = CompareShortcuts(
      Wanted(KeySet::kAll), ReadShortcuts(results.value(QStringLiteral("shortcuts"))));
  Apply(listed);
  if (boundThisSession_) {
    ReportMovedAndTaken(listed.moved, listed.taken);
    Enter(State::kBound);
    return;
  }
  // Every key is bound once in each session of the portal's, listed or not: KDE 6.7 makes a
  // program's shortcuts active only when they are bound in a session (asking nothing for those
  // it knows), and keeps those the user declined with no key on them. The desktop's answer to
  // the binding is what the user is told of.
  Enter(State::kBinding);
}

void PortalHotKeys::OnBound(std::uint32_t response, const QVariantMap& results) {
  QVariant given = results.value(QStringLiteral("shortcuts"));
  if ((response != 0 || !given.isValid()) && changedWhileBinding_) {
    // GNOME tells of the keys the user added by ShortcutsChanged, then answers 2.
    given = *changedWhileBinding_;
  }
  changedWhileBinding_.reset();
  const ShortcutComparison bound = CompareShortcuts(Wanted(KeySet::kAsked), ReadShortcuts(given));
  Apply(bound);
  // Whose the keys given with no trigger are, KDE's daemon tells (AskKde).
  ReportMovedAndTaken(bound.moved, {});
  if (!bound.missing.isEmpty()) {
    // KDE, which asked its user, answers a decline so, keeps the declined keys with no key on
    // them and does not ask again; GNOME answers its dialog's Cancel otherwise, and asks again
    // at the next start. The keys work in the window all the same.
    const std::vector<std::string> missing = Texts(bound.missing);
    Report(
        (response == kUserCancelled ? DeclinedHotKeysText(missing) : RefusedHotKeysText(missing)) +
        "; " + WindowKeysLine(form_, missing));
  }
  AskKde(bound);
  Enter(State::kBound);
}

void PortalHotKeys::AskKde(const ShortcutComparison& bound) {
  // Only KDE's daemon tells whether another shortcut of KDE's has a key the desktop says it
  // bound, and whose a key bound with no trigger is.
  std::vector<std::pair<QString, HotKey>> keys;
  for (const QString& id : bound.bound) {
    keys.emplace_back(id, FindKey(id)->key);
  }
  AskKdeWhoHolds(
      keys,
      [this](const QDBusMessage& call, const std::function<void(const QDBusMessage&)>& onReply) {
        CallAsync(call, onReply);
      },
      [this, noTrigger = bound.taken](const ShortcutHolders& holders) {
        const HeldShortcuts held = ReadHolders(noTrigger, holders);
        for (const QString& id : held.taken) {
          FindKey(id)->hold = HotKeyHold::kTaken;
        }
        for (const QString& id : held.unset) {
          FindKey(id)->hold = HotKeyHold::kDeclined;
        }
        PublishHolds();
        ReportMovedAndTaken({}, held.taken);
        if (!held.unset.isEmpty()) {
          const std::vector<std::string> unset = Texts(held.unset);
          Report(UnsetHotKeysText(unset) + "; " + WindowKeysLine(form_, unset));
        }
      });
}

void PortalHotKeys::Apply(const ShortcutComparison& comparison) {
  for (const QString& id : comparison.bound) {
    Key& key = *FindKey(id);
    key.bound = true;
    key.asked = false;
    key.hold = comparison.taken.contains(id) ? HotKeyHold::kTaken : HotKeyHold::kHeld;
  }
  for (const QString& id : comparison.missing) {
    Key& key = *FindKey(id);
    key.bound = false;
    key.asked = false;
    key.hold = HotKeyHold::kDeclined;
  }
  PublishHolds();
}

void PortalHotKeys::ReportMovedAndTaken(const std::vector<std::pair<QString, QString>>& moved,
                                        const QStringList& taken) {
  for (const auto& [id, trigger] : moved) {
    Report(MovedHotKeyText(Text(id), Text(trigger)));
  }
  if (taken.isEmpty()) {
    return;
  }
  for (const QString& id : taken) {
    NoticeTakenHotKey(form_, FindKey(id)->key.Id);
  }
  Report(TakenShortcutsText(Texts(taken)));
}

void PortalHotKeys::OnActivated(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (session_.isEmpty() || arguments.size() < 2 || ReadPath(arguments.at(0)) != session_) {
    return;
  }
  const Key* key = FindKey(arguments.at(1).toString());
  if (key == nullptr || !key->bound) {
    return;
  }
  PressHotKey(form_, key->key.Id, HotKeySource::kSystem);
}

void PortalHotKeys::OnShortcutsChanged(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (session_.isEmpty() || arguments.size() < 2 || ReadPath(arguments.at(0)) != session_) {
    return;
  }
  if (state_ == State::kBinding) {
    // The answer to the binding, ahead of its Response.
    changedWhileBinding_ = arguments.at(1);
    return;
  }
  const ShortcutComparison changed =
      CompareShortcuts(Wanted(KeySet::kAll), ReadShortcuts(arguments.at(1)));
  Apply(changed);
  ReportMovedAndTaken(changed.moved, changed.taken);
  if (!changed.missing.isEmpty()) {
    Report(WithdrawnHotKeysText(Texts(changed.missing)));
  }
}

void PortalHotKeys::OnSessionClosed(const QDBusMessage& message) {
  if (message.path() == session_) {
    Lost("the desktop portal closed the hot keys' session");
  }
}

void PortalHotKeys::OnPortalOwnerChanged(const QString& /*name*/, const QString& oldOwner,
                                         const QString& newOwner) {
  if (!oldOwner.isEmpty() && !Idle()) {
    Lost("the desktop portal went away");
  }
  // Asked again after Lost(), which leaves the conversation idle.
  if (!newOwner.isEmpty() && Idle()) {
    Start();
  }
}

void PortalHotKeys::Unavailable(const QString& why) {
  if (fallbackKeys_ != nullptr) {
    // Still without the portal's shortcuts: the fallback keeps the keys, and nothing is new.
    Enter(State::kWaiting);
    return;
  }
  if (portalSeen_) {
    // The portal had shortcuts before: wait for it to come back rather than switch.
    Report(Text(why) + "; the hot keys are off until it is back");
    Enter(State::kWaiting);
    return;
  }
  FallBack(why);
}

void PortalHotKeys::FallBack(const QString& why) {
  if (fallbackKeys_ == nullptr) {
    std::vector<HotKey> keys;
    for (const Key& key : keys_) {
      keys.push_back(key.key);
    }
    fallbackKeys_ = fallback_(Text(why), keys);
  }
  Enter(State::kWaiting);
}

void PortalHotKeys::ReleaseFallback() {
  if (fallbackKeys_ == nullptr) {
    return;
  }
  // The portal has the keys now: whatever the fallback took goes back.
  fallbackKeys_.reset();
  PublishHolds();
  Report("the desktop portal is up now; the hot keys go through it");
}

void PortalHotKeys::PublishHolds() {
  if (fallbackKeys_ != nullptr) {
    return;
  }
  for (const Key& key : keys_) {
    HotKeysOf(form_).SetHold(key.key.Id, key.hold);
  }
}

void PortalHotKeys::Lost(const std::string& why) {
  ++generation_;
  pending_.reset();
  changedWhileBinding_.reset();
  if (!session_.isEmpty()) {
    connection_.disconnect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                           SLOT(OnSessionClosed(QDBusMessage)));
    session_.clear();
  }
  for (Key& key : keys_) {
    key.bound = false;
    key.asked = false;
    key.hold = HotKeyHold::kPending;
  }
  PublishHolds();
  if (fallbackKeys_ == nullptr) {
    Report(why + "; the hot keys are off until it is back");
  }
  // The fallback, if it has the keys, keeps them: the portal never took them from it.
  Enter(State::kWaiting);
}

void PortalHotKeys::CallWithRequest(const QString& method, QVariantList arguments,
                                    QVariantMap options, PortalRequest::Continuation answer) {
  pending_.emplace(connection_.baseService(), kPortalPath, std::move(answer));
  const QString token = pending_->Token();
  options.insert(QStringLiteral("handle_token"), token);
  arguments << options;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kGlobalShortcuts, method);
  call.setArguments(arguments);
  CallAsync(call, [this, method, token](const QDBusMessage& reply) {
    if (!pending_ || pending_->Token() != token) {
      // Answered already, by a Response that came before this reply.
      return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
      pending_.reset();
      Report("the desktop portal refused " + Text(method) + ": " + Text(reply.errorMessage()));
      Enter(State::kWaiting);
      return;
    }
    // An older portal chose its own path: its Response comes there, or came already.
    if (const auto early = pending_->MoveTo(ReadPath(reply.arguments().value(0)))) {
      OnResponse(*early);
    }
  });
}

// The watcher is this object's child, deleted once the reply is in; the analyzer does not
// follow Qt's parents and takes it for a leak on the longest paths through the state machine.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void PortalHotKeys::CallAsync(const QDBusMessage& call,
                              const std::function<void(const QDBusMessage& reply)>& onReply) {
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, onReply, generation = generation_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            if (generation == generation_) {
              onReply(finished->reply());
            }
          });
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

std::vector<WantedShortcut> PortalHotKeys::Wanted(KeySet keys) const {
  std::vector<WantedShortcut> wanted;
  for (const Key& key : keys_) {
    if (keys == KeySet::kAll || key.asked) {
      wanted.push_back({key.shortcutId, key.preferredTrigger});
    }
  }
  return wanted;
}

QVariant PortalHotKeys::ShortcutsToBind(KeySet keys) const {
  QList<PortalShortcut> shortcuts;
  for (const Key& key : keys_) {
    if (keys == KeySet::kAsked && !key.asked) {
      continue;
    }
    shortcuts.push_back({key.shortcutId,
                         {{QStringLiteral("description"), key.description},
                          {QStringLiteral("preferred_trigger"), key.preferredTrigger}}});
  }
  return WriteShortcuts(shortcuts);
}

QString PortalHotKeys::ParentWindow() {
  QWidget* window = form_.Native().widget.get();
  if (window == nullptr || !window->testAttribute(Qt::WA_WState_Created)) {
    return {};
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    return QStringLiteral("x11:") + QString::number(window->winId(), 16);
  }
  // A native Wayland window is named by the handle the compositor exports it under. The desktop
  // may keep its dialog up as long as the user likes: the handle lives until it is asked again,
  // or the keys go with the window.
  if (window->windowHandle() == nullptr) {
    return {};
  }
  parentWindow_ = std::make_unique<WaylandExport>(*window->windowHandle());
  const QString& handle = parentWindow_->Handle();
  return handle.isEmpty() ? QString() : QStringLiteral("wayland:") + handle;
}

PortalHotKeys::Key* PortalHotKeys::FindKey(const QString& shortcutId) {
  const auto key = std::find_if(keys_.begin(), keys_.end(),
                                [&](const Key& k) { return k.shortcutId == shortcutId; });
  return key == keys_.end() ? nullptr : &*key;
}

std::unique_ptr<HotKeyBackend> MakePortalHotKeys(TForm& form, HotKeyFallback fallback) {
  return std::make_unique<PortalHotKeys>(form, std::move(fallback));
}

}  // namespace platform
