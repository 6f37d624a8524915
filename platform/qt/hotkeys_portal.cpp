#include "hotkeys_portal.hpp"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "form.hpp"
#include "hotkeys.hpp"
#include "language.hpp"
#include "messages.hpp"
#include "report.hpp"

namespace platform {

// One shortcut as the portal's a(sa{sv}) lists carry it.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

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

}  // namespace platform

Q_DECLARE_METATYPE(platform::PortalShortcut)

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

QList<PortalShortcut> ReadShortcuts(const QVariant& value) {
  if (!value.isValid()) {
    return {};
  }
  return qdbus_cast<QList<PortalShortcut>>(value);
}

QVariantMap ReadMap(const QVariant& value) { return qdbus_cast<QVariantMap>(value); }

// The session handle as a path, whether the portal sends a string or an object path.
QString ReadPath(const QVariant& value) {
  if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
    return value.value<QDBusObjectPath>().path();
  }
  return value.toString();
}

// The key as the portal's triggers write it: "F5", "CTRL+SHIFT+F5".
QString PreferredTrigger(std::uint32_t modifiers, std::uint32_t virtualKey) {
  QString trigger;
  if ((modifiers & MOD_CONTROL) != 0) {
    trigger += QStringLiteral("CTRL+");
  }
  if ((modifiers & MOD_ALT) != 0) {
    trigger += QStringLiteral("ALT+");
  }
  if ((modifiers & MOD_SHIFT) != 0) {
    trigger += QStringLiteral("SHIFT+");
  }
  if ((modifiers & MOD_WIN) != 0) {
    trigger += QStringLiteral("LOGO+");
  }
  return trigger + QString::fromStdString(HotKeyName(0, virtualKey));
}

// What the desktop shows next to the key, in the user's language.
QString Description(const QString& keyName) {
  if (UserLanguage() == Language::Chinese) {
    return QStringLiteral("十六宫格的 %1 热键").arg(keyName);
  }
  return QStringLiteral("Sixteen's %1 hot key").arg(keyName);
}

// Says so when the desktop put the key on another trigger than the one asked for.
void ReportTrigger(const QString& shortcutId, const QString& preferred, const QString& trigger) {
  if (!trigger.isEmpty() && trigger.compare(preferred, Qt::CaseInsensitive) != 0) {
    Report(Text(shortcutId) + " is on " + Text(trigger) + " on this desktop");
  }
}

std::string Refusal(std::uint32_t response) {
  return response == kUserCancelled ? "the user declined" : "the desktop portal reported an error";
}

}  // namespace

PortalHotKeys::PortalHotKeys(TForm& form, HotKeyFallback fallback)
    : form_(form), fallback_(std::move(fallback)), connection_(kConnectionName) {
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
  connectTimer_.setSingleShot(true);
  connectTimer_.setInterval(0);
  connect(&connectTimer_, &QTimer::timeout, this, &PortalHotKeys::Connect);
}

PortalHotKeys::~PortalHotKeys() {
  if (connection_.isConnected()) {
    QDBusConnection::disconnectFromBus(kConnectionName);
  }
}

bool PortalHotKeys::Register(int id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  if (fallbackKeys_ != nullptr) {
    return fallbackKeys_->Register(id, modifiers, virtualKey);
  }
  if (virtualKey < VK_F1 || virtualKey > VK_F24) {
    Report("cannot register a hot key for virtual key " + std::to_string(virtualKey));
    return false;
  }
  keys_.push_back({id, modifiers, virtualKey,
                   QString::fromStdString(HotKeyName(modifiers, virtualKey)),
                   PreferredTrigger(modifiers, virtualKey)});
  if (!connection_.isConnected()) {
    // The form registers its keys one after another; ask for them together, once they are in.
    connectTimer_.start();
  }
  return true;
}

void PortalHotKeys::Connect() {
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
  auto* watcher = new QDBusServiceWatcher(kPortalService, connection_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          &PortalHotKeys::OnPortalOwnerChanged);
  Open();
}

void PortalHotKeys::Open() {
  state_ = State::kRegistering;
  boundThisSession_ = false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistry, "Register");
  call << QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME) << QVariantMap();
  CallAsync(call, [this](const QDBusMessage& reply) {
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
      Unavailable(QStringLiteral("there is no desktop portal"));
      return;
    }
    // Portals before the Registry answer UnknownMethod; the program then goes by its window's
    // application id alone.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        error != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") &&
        error != QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") &&
        error != QLatin1String("org.freedesktop.DBus.Error.UnknownObject")) {
      Report("the desktop portal did not register the application id: " +
             Text(reply.errorMessage()));
    }
    Probe();
  });
}

void PortalHotKeys::Probe() {
  state_ = State::kProbing;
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
    CreateSession();
  });
}

void PortalHotKeys::CreateSession() {
  state_ = State::kCreatingSession;
  QVariantMap options{{QStringLiteral("session_handle_token"), kSessionToken}};
  // HACK: xdg-desktop-portal 1.16 with KDE Plasma 5.27 binds only the shortcuts given here;
  // later portals bind through BindShortcuts and leave this be.
  options.insert(QStringLiteral("shortcuts"), ShortcutsToBind(false));
  CallWithRequest(QStringLiteral("CreateSession"), {}, options);
}

void PortalHotKeys::ListShortcuts() {
  state_ = State::kListing;
  CallWithRequest(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))},
                  {});
}

void PortalHotKeys::BindShortcuts() {
  state_ = State::kBinding;
  boundThisSession_ = true;
  // All missing keys in one call: the desktop may ask the user about them in one dialog.
  CallWithRequest(
      QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutsToBind(true), QString()}, {});
}

void PortalHotKeys::OnResponse(const QDBusMessage& message) {
  if (message.path() != request_ || message.arguments().size() < 2) {
    if (!request_.isEmpty()) {
      // Perhaps the answer to the call in flight, on a path its reply has yet to name.
      early_ = message;
    }
    return;
  }
  request_.clear();
  early_.reset();
  const std::uint32_t response = message.arguments().at(0).toUInt();
  const QVariantMap results = ReadMap(message.arguments().at(1));
  switch (state_) {
    case State::kCreatingSession:
      OnSessionCreated(response, results);
      break;
    case State::kListing:
      OnListed(response, results);
      break;
    case State::kBinding:
      OnBound(response, results);
      break;
    default:
      break;
  }
}

void PortalHotKeys::OnSessionCreated(std::uint32_t response, const QVariantMap& results) {
  const QString session = ReadPath(results.value(QStringLiteral("session_handle")));
  if (response != 0 || session.isEmpty()) {
    state_ = State::kWaiting;
    Report("the desktop portal made no session for the hot keys: " + Refusal(response));
    return;
  }
  session_ = session;
  connection_.connect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                      SLOT(OnSessionClosed(QDBusMessage)));
  ListShortcuts();
}

void PortalHotKeys::OnListed(std::uint32_t response, const QVariantMap& results) {
  if (response != 0) {
    Report("the desktop portal did not list the hot keys: " + Refusal(response));
  }
  for (const PortalShortcut& shortcut : ReadShortcuts(results.value(QStringLiteral("shortcuts")))) {
    if (Key* key = FindKey(shortcut.id)) {
      key->bound = true;
      ReportTrigger(key->shortcutId, key->preferredTrigger,
                    shortcut.properties.value(QStringLiteral("trigger_description")).toString());
    }
  }
  const bool allBound =
      std::all_of(keys_.begin(), keys_.end(), [](const Key& k) { return k.bound; });
  if (allBound || boundThisSession_) {
    state_ = State::kBound;
    return;
  }
  BindShortcuts();
}

void PortalHotKeys::OnBound(std::uint32_t response, const QVariantMap& results) {
  state_ = State::kBound;
  const QList<PortalShortcut> shortcuts = ReadShortcuts(results.value(QStringLiteral("shortcuts")));
  for (Key& key : keys_) {
    if (key.bound) {
      continue;
    }
    if (response != 0) {
      Report(Text(key.shortcutId) + " was not bound: " + Refusal(response));
      continue;
    }
    const auto given =
        std::find_if(shortcuts.begin(), shortcuts.end(),
                     [&](const PortalShortcut& s) { return s.id == key.shortcutId; });
    if (given == shortcuts.end()) {
      Report(Text(key.shortcutId) + " was not bound: the desktop left it out");
      continue;
    }
    key.bound = true;
    ReportTrigger(key.shortcutId, key.preferredTrigger,
                  given->properties.value(QStringLiteral("trigger_description")).toString());
  }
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
  TMessage hotKey{WM_HOTKEY, static_cast<std::uintptr_t>(key->id),
                  static_cast<std::intptr_t>((key->virtualKey << 16U) | key->modifiers), 0};
  form_.Dispatch(hotKey);
}

void PortalHotKeys::OnShortcutsChanged(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  if (session_.isEmpty() || arguments.size() < 2 || ReadPath(arguments.at(0)) != session_) {
    return;
  }
  for (Key& key : keys_) {
    key.bound = false;
  }
  QStringList triggers;
  for (const PortalShortcut& shortcut : ReadShortcuts(arguments.at(1))) {
    if (Key* key = FindKey(shortcut.id)) {
      key->bound = true;
      const QString trigger =
          shortcut.properties.value(QStringLiteral("trigger_description")).toString();
      triggers << key->shortcutId + QStringLiteral(" on ") +
                      (trigger.isEmpty() ? QStringLiteral("no key") : trigger);
    }
  }
  Report("the desktop changed the hot keys: " +
         Text(triggers.isEmpty() ? QStringLiteral("none is bound") : triggers.join(", ")));
}

void PortalHotKeys::OnSessionClosed(const QDBusMessage& message) {
  if (message.path() == session_) {
    Lost("the desktop portal closed the hot keys' session");
  }
}

void PortalHotKeys::OnPortalOwnerChanged(const QString& /*name*/, const QString& oldOwner,
                                         const QString& newOwner) {
  if (state_ == State::kFellBack) {
    return;
  }
  if (!oldOwner.isEmpty() && state_ != State::kWaiting) {
    Lost("the desktop portal went away");
  }
  if (!newOwner.isEmpty() && state_ == State::kWaiting) {
    Open();
  }
}

void PortalHotKeys::Unavailable(const QString& why) {
  if (portalSeen_) {
    // The portal had shortcuts before: wait for it to come back rather than switch.
    state_ = State::kWaiting;
    Report(Text(why) + "; the hot keys are off until it is back");
    return;
  }
  state_ = State::kFellBack;
  fallbackKeys_ = fallback_(Text(why));
  for (const Key& key : keys_) {
    fallbackKeys_->Register(key.id, key.modifiers, key.virtualKey);
  }
}

void PortalHotKeys::Lost(const std::string& why) {
  ++generation_;
  request_.clear();
  early_.reset();
  if (!session_.isEmpty()) {
    connection_.disconnect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                           SLOT(OnSessionClosed(QDBusMessage)));
    session_.clear();
  }
  for (Key& key : keys_) {
    key.bound = false;
  }
  state_ = State::kWaiting;
  Report(why + "; the hot keys are off until it is back");
}

void PortalHotKeys::CallWithRequest(const QString& method, QVariantList arguments,
                                    QVariantMap options) {
  const QString token = QStringLiteral("sixteen%1").arg(++requestCount_);
  options.insert(QStringLiteral("handle_token"), token);
  arguments << options;
  request_ = RequestPath(token);
  early_.reset();
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kGlobalShortcuts, method);
  call.setArguments(arguments);
  CallAsync(call, [this, method](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ErrorMessage) {
      request_.clear();
      state_ = State::kWaiting;
      Report("the desktop portal refused " + Text(method) + ": " + Text(reply.errorMessage()));
      return;
    }
    const QString path = ReadPath(reply.arguments().value(0));
    if (!request_.isEmpty() && path != request_) {
      // An older portal chose its own path: its Response comes there.
      request_ = path;
      if (early_ && early_->path() == path) {
        OnResponse(*std::exchange(early_, std::nullopt));
      }
    }
  });
}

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

QString PortalHotKeys::RequestPath(const QString& token) const {
  QString sender = connection_.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return kPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QVariant PortalHotKeys::ShortcutsToBind(bool unboundOnly) const {
  QList<PortalShortcut> shortcuts;
  for (const Key& key : keys_) {
    if (unboundOnly && key.bound) {
      continue;
    }
    shortcuts.push_back({key.shortcutId,
                         {{QStringLiteral("description"), Description(key.shortcutId)},
                          {QStringLiteral("preferred_trigger"), key.preferredTrigger}}});
  }
  return QVariant::fromValue(shortcuts);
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
