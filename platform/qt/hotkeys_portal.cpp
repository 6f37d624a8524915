#include "hotkeys_portal.hpp"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "form.hpp"
#include "form_impl.hpp"
#include "hotkey.hpp"
#include "hotkey_press.hpp"
#include "hotkeys.hpp"
#include "language.hpp"
#include "messages.hpp"
#include "report.hpp"
#include "wayland_export.hpp"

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
// KDE's global shortcuts daemon, which keeps the shortcuts its portal binds.
const QString kKdeShortcuts = QStringLiteral("org.kde.kglobalaccel");

std::string Text(const QString& text) { return text.toStdString(); }

std::string Names(const QStringList& keys) {
  std::vector<std::string> names;
  for (const QString& key : keys) {
    names.push_back(Text(key));
  }
  return HotKeyNames(names);
}

std::string Were(const QStringList& keys) { return keys.size() == 1 ? " was" : " were"; }

std::string ItThem(const QStringList& keys) { return keys.size() == 1 ? "it" : "them"; }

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
QString PreferredTrigger(const HotKey& key) {
  QString trigger;
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((key.Modifiers & modifier.Flag) != 0) {
      trigger +=
          QLatin1String(modifier.Trigger.data(), static_cast<qsizetype>(modifier.Trigger.size())) +
          QLatin1Char('+');
    }
  }
  return trigger + QString::fromStdString(HotKeyName(0, key.VirtualKey));
}

static_assert(kModifierKeys[0].QtModifier == Qt::ControlModifier &&
              kModifierKeys[1].QtModifier == Qt::AltModifier &&
              kModifierKeys[2].QtModifier == Qt::ShiftModifier &&
              kModifierKeys[3].QtModifier == Qt::MetaModifier);

// The key as KDE's shortcuts daemon codes it: a Qt key with Qt's modifier bits.
int KdeKeyCode(const HotKey& key) {
  auto code = static_cast<std::uint32_t>(Qt::Key_F1) + (key.VirtualKey - VK_F1);
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((key.Modifiers & modifier.Flag) != 0) {
      code |= modifier.QtModifier;
    }
  }
  return static_cast<int>(code);
}

// What the desktop shows next to the key, in the user's language.
QString Description(const QString& keyName, const HotKeyPurpose& purpose) {
  const bool chinese = UserLanguage() == Language::Chinese;
  const std::string_view text = chinese ? purpose.Chinese : purpose.English;
  if (!text.empty()) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  }
  return chinese ? QStringLiteral("十六宫格的 %1 热键").arg(keyName)
                 : QStringLiteral("Sixteen's %1 hot key").arg(keyName);
}

// The words of a trigger, upper case, with the modifiers under one name each.
QStringList TriggerWords(const QString& trigger) {
  static const QRegularExpression kSeparators(QStringLiteral("[\\s+]+"));
  QStringList words = trigger.toUpper().split(kSeparators, Qt::SkipEmptyParts);
  for (QString& word : words) {
    if (word == QLatin1String("CONTROL")) {
      word = QStringLiteral("CTRL");
    } else if (word == QLatin1String("SUPER") || word == QLatin1String("META")) {
      word = QStringLiteral("LOGO");
    }
  }
  return words;
}

bool IsModifier(const QString& word) {
  return word == QLatin1String("CTRL") || word == QLatin1String("ALT") ||
         word == QLatin1String("SHIFT") || word == QLatin1String("LOGO");
}

// Whether the desktop's description of a trigger names the preferred one. Desktops describe
// rather than spell it: KDE writes "F5", GNOME "Press F5"; a modifier in front is another key.
bool NamesTrigger(const QString& description, const QString& preferred) {
  const QStringList words = TriggerWords(description);
  const QStringList wanted = TriggerWords(preferred);
  if (words.size() < wanted.size() || words.mid(words.size() - wanted.size()) != wanted) {
    return false;
  }
  return words.size() == wanted.size() || !IsModifier(words.at(words.size() - wanted.size() - 1));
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

bool PortalHotKeys::Register(const HotKey& key, const HotKeyPurpose& purpose) {
  const QString name = QString::fromStdString(HotKeyName(key.Modifiers, key.VirtualKey));
  keys_.push_back({key, name, PreferredTrigger(key), Description(name, purpose)});
  if (fallbackKeys_ != nullptr) {
    return fallbackKeys_->Register(key, purpose);
  }
  if (!connection_.isConnected()) {
    // The form registers its keys one after another; ask for them together, once they are in.
    connectTimer_.start();
  }
  return true;
}

bool PortalHotKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    watched->removeEventFilter(this);
    connectTimer_.start();
  }
  return false;
}

bool PortalHotKeys::Idle() const { return state_ == State::kWaiting || state_ == State::kFellBack; }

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
    case State::kFellBack:
      break;
  }
}

void PortalHotKeys::Connect() {
  QWidget* window = form_.Native().widget.get();
  if (window != nullptr && !window->isVisible()) {
    window->installEventFilter(this);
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
  options.insert(QStringLiteral("shortcuts"), ShortcutsToBind(false));
  CallWithRequest(QStringLiteral("CreateSession"), {}, options);
}

void PortalHotKeys::ListShortcuts() {
  CallWithRequest(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(session_))},
                  {});
}

void PortalHotKeys::BindShortcuts() {
  boundThisSession_ = true;
  changedWhileBinding_.reset();
  for (Key& key : keys_) {
    key.asked = !key.bound;
    if (key.asked) {
      key.hold = HotKeyHold::kPending;
    }
  }
  PublishHolds();
  // All missing keys in one call: the desktop may ask the user about them in one dialog.
  CallWithRequest(
      QStringLiteral("BindShortcuts"),
      {QVariant::fromValue(QDBusObjectPath(session_)), ShortcutsToBind(true), ParentWindow()}, {});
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
    Report("the desktop portal made no session for the hot keys" +
           std::string(response == kUserCancelled ? ": the user declined" : ""));
    Enter(fallbackKeys_ != nullptr ? State::kFellBack : State::kWaiting);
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
  const Comparison listed =
      Compare(ReadShortcuts(results.value(QStringLiteral("shortcuts"))), false);
  ReportMovedAndTaken(listed);
  // The desktop is asked for what it lacks once in a session of the portal's.
  Enter(listed.missing.isEmpty() || boundThisSession_ ? State::kBound : State::kBinding);
}

void PortalHotKeys::OnBound(std::uint32_t response, const QVariantMap& results) {
  QVariant given = results.value(QStringLiteral("shortcuts"));
  if ((response != 0 || !given.isValid()) && changedWhileBinding_) {
    // GNOME tells of the keys the user added by ShortcutsChanged, then answers 2.
    given = *changedWhileBinding_;
  }
  changedWhileBinding_.reset();
  QStringList asked;
  for (const Key& key : keys_) {
    if (key.asked) {
      asked << key.shortcutId;
    }
  }
  const Comparison bound = Compare(ReadShortcuts(given), true);
  ReportMovedAndTaken(bound);
  if (!bound.missing.isEmpty()) {
    // GNOME answers its dialog's Cancel with 2 as well: the user may well have declined.
    std::vector<std::string> missing;
    for (const QString& key : bound.missing) {
      missing.push_back(Text(key));
    }
    Report(Names(bound.missing) + Were(bound.missing) +
           (response == kUserCancelled ? " declined" : " not allowed by the desktop") +
           "; Sixteen asks for " + ItThem(bound.missing) + " again when it next starts; " +
           WindowKeysLine(form_, missing));
  }
  for (const QString& key : bound.missing + bound.taken) {
    asked.removeAll(key);
  }
  AskKdeWhoHolds(asked);
  Enter(State::kBound);
}

void PortalHotKeys::AskKdeWhoHolds(const QStringList& shortcutIds) {
  // KDE's portal answers with the keys as they were asked for even when another shortcut of the
  // desktop's has one, and then keeps ours with no key; only its daemon tells. Elsewhere the
  // daemon is not running, and is not started for this.
  struct Answers {
    qsizetype awaited;
    Comparison held;
  };
  auto answers = std::make_shared<Answers>(Answers{shortcutIds.size(), {}});
  for (const QString& id : shortcutIds) {
    const Key* key = FindKey(id);
    QDBusMessage call = QDBusMessage::createMethodCall(
        kKdeShortcuts, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"),
        QStringLiteral("action"));
    call << KdeKeyCode(key->key);
    call.setAutoStartService(false);
    CallAsync(call, [this, id, answers](const QDBusMessage& reply) {
      // The action that has the key: its component first, ours being the application id.
      const QStringList holder = reply.arguments().value(0).toStringList();
      if (reply.type() == QDBusMessage::ReplyMessage && !holder.isEmpty() &&
          holder.first() != QLatin1String(SIXTEEN_DESKTOP_FILE_NAME)) {
        answers->held.taken << id;
        FindKey(id)->hold = HotKeyHold::kTaken;
      }
      if (--answers->awaited == 0) {
        ReportMovedAndTaken(answers->held);
      }
    });
  }
}

PortalHotKeys::Comparison PortalHotKeys::Compare(const QList<PortalShortcut>& shortcuts,
                                                 bool askedOnly) {
  Comparison comparison;
  for (Key& key : keys_) {
    if (askedOnly && !key.asked) {
      continue;
    }
    key.asked = false;
    const auto given =
        std::find_if(shortcuts.begin(), shortcuts.end(),
                     [&](const PortalShortcut& s) { return s.id == key.shortcutId; });
    key.bound = given != shortcuts.end();
    if (!key.bound) {
      comparison.missing << key.shortcutId;
      key.hold = HotKeyHold::kDeclined;
      continue;
    }
    key.hold = HotKeyHold::kHeld;
    const QString trigger =
        given->properties.value(QStringLiteral("trigger_description")).toString();
    if (trigger.trimmed().isEmpty()) {
      // The desktop keeps the shortcut with no key on it, as KDE does when another of its
      // shortcuts has the key.
      comparison.taken << key.shortcutId;
      key.hold = HotKeyHold::kTaken;
    } else if (!NamesTrigger(trigger, key.preferredTrigger)) {
      comparison.moved << key.shortcutId + QStringLiteral(" is on ") + trigger +
                              QStringLiteral(" on this desktop");
    }
  }
  PublishHolds();
  return comparison;
}

void PortalHotKeys::ReportMovedAndTaken(const Comparison& comparison) {
  for (const QString& line : comparison.moved) {
    Report(Text(line) + "; the desktop's keyboard shortcut settings can change it");
  }
  if (comparison.taken.isEmpty()) {
    return;
  }
  std::vector<std::string> taken;
  for (const QString& key : comparison.taken) {
    taken.push_back(Text(key));
    NoticeTakenHotKey(form_, FindKey(key)->key.Id);
  }
  Report(TakenHotKeysText(taken) + "; the desktop's keyboard shortcut settings can give " +
         ItThem(comparison.taken) + " to Sixteen");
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
  const Comparison changed = Compare(ReadShortcuts(arguments.at(1)), false);
  ReportMovedAndTaken(changed);
  if (!changed.missing.isEmpty()) {
    Report("the desktop took " + Names(changed.missing) +
           " from Sixteen; its keyboard shortcut "
           "settings can give " +
           ItThem(changed.missing) + " back");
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
    Enter(State::kFellBack);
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
  Enter(State::kFellBack);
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
  request_.clear();
  early_.reset();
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
  if (fallbackKeys_ != nullptr) {
    // The portal never took the keys from the fallback, which still has them.
    Enter(State::kFellBack);
    return;
  }
  Report(why + "; the hot keys are off until it is back");
  Enter(State::kWaiting);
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
      Report("the desktop portal refused " + Text(method) + ": " + Text(reply.errorMessage()));
      Enter(fallbackKeys_ != nullptr ? State::kFellBack : State::kWaiting);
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
                         {{QStringLiteral("description"), key.description},
                          {QStringLiteral("preferred_trigger"), key.preferredTrigger}}});
  }
  return QVariant::fromValue(shortcuts);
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
