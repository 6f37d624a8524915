#include "application_service.hpp"

#include <malloc.h>

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "language.hpp"
#include "report.hpp"

namespace platform {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kApplicationId = QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME);
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// The bus's answers to RequestName, and the flag that keeps a refused claim out of the queue.
constexpr std::uint32_t kDoNotQueue = 4;
constexpr std::uint32_t kPrimaryOwner = 1;
constexpr std::uint32_t kAlreadyOwner = 4;

// The platform data's keys that carry what a launcher gave a start for its window to come
// forward, and how long each may be. Launchers' startup ids and compositors' activation tokens
// are some tens of bytes; anything near this bound is not one, and the window manager or the
// compositor is never handed it.
const QStringList kLaunchKeys{QStringLiteral("desktop-startup-id"),
                              QStringLiteral("activation-token")};
constexpr qsizetype kMaxLaunchIdBytes = 1024;
// The platform data a launcher sends has a few entries; a caller's with more is refused unread.
constexpr int kMaxPlatformDataEntries = 64;
// The least time from one run of the calls' work to the next: calls that never stop are run no
// more often than a screen refreshes, and ask no more of the window manager than that.
constexpr std::chrono::milliseconds kRunSpacing{20};
// Calls that come faster than they are handled wait in Qt's queue; once worked through, the
// memory that held them is free but kept by the C library. After this many calls it is given
// back to the system, once the calls have stopped for a while.
constexpr int kBurstCalls = 1000;
constexpr std::chrono::milliseconds kQuietAfterBurst{500};
// How much of a caller's text an error repeats.
constexpr qsizetype kShownCharacters = 64;

QDBusMessage BusCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                        QStringLiteral("/org/freedesktop/DBus"),
                                        QStringLiteral("org.freedesktop.DBus"), method);
}

// Errors that say the name's owner is gone, or going, rather than that it did not answer.
bool OwnerGone(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
         error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Disconnected");
}

// Errors that say the owner did not answer in time.
bool NoAnswer(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
         error == QLatin1String("org.freedesktop.DBus.Error.Timeout") ||
         error == QLatin1String("org.freedesktop.DBus.Error.TimedOut");
}

// What the bus's answer to RequestName says of the claim.
ApplicationService::Claim ReadClaim(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage) {
    Report(Say(Sentence::kNameNotGiven,
               {kApplicationId.toStdString(), reply.errorMessage().toStdString()}));
    return ApplicationService::Claim::kFailed;
  }
  const std::uint32_t answer = reply.arguments().value(0).toUInt();
  return answer == kPrimaryOwner || answer == kAlreadyOwner ? ApplicationService::Claim::kOwned
                                                            : ApplicationService::Claim::kTaken;
}

// A caller's text as an error repeats it: whole if short, else its start and its length.
QString Shown(const QString& text) {
  if (text.size() <= kShownCharacters) {
    return text;
  }
  return QStringLiteral("%1... (%2 characters)").arg(text.left(kShownCharacters)).arg(text.size());
}

// Why the value of `key` is not what a launcher gives there; empty if it is.
QString LaunchIdFault(const QString& key, const QVariant& value) {
  if (value.metaType() != QMetaType::fromType<QString>()) {
    return QStringLiteral("the platform data's %1 is to be a string").arg(key);
  }
  const QString text = value.toString();
  if (text.toUtf8().size() > kMaxLaunchIdBytes) {
    return QStringLiteral("the platform data's %1 is %2 bytes long, more than the %3 it may be")
        .arg(key)
        .arg(text.toUtf8().size())
        .arg(kMaxLaunchIdBytes);
  }
  if (std::any_of(text.cbegin(), text.cend(),
                  [](QChar c) { return c.category() == QChar::Other_Control; })) {
    return QStringLiteral("the platform data's %1 holds a control character").arg(key);
  }
  return {};
}

// The launcher's entries of a call's platform data, read from the bus's a{sv}; or why they are
// not a launcher's, in `fault`.
QVariantMap ReadPlatformData(const QVariant& argument, QString& fault) {
  QVariantMap data;
  const auto map = argument.value<QDBusArgument>();
  map.beginMap();
  for (int entries = 0; !map.atEnd(); ++entries) {
    if (entries == kMaxPlatformDataEntries) {
      fault =
          QStringLiteral("the platform data has more than %1 entries").arg(kMaxPlatformDataEntries);
      return {};
    }
    QString key;
    QDBusVariant value;
    map.beginMapEntry();
    map >> key >> value;
    map.endMapEntry();
    if (kLaunchKeys.contains(key)) {
      fault = LaunchIdFault(key, value.variant());
      if (!fault.isEmpty()) {
        return {};
      }
      data.insert(key, value.variant());
    }
  }
  map.endMap();
  return data;
}

// Answers a call of org.freedesktop.DBus.Properties on the object.
void AnswerProperties(const QDBusMessage& message, const QDBusConnection& connection) {
  if (!message.isReplyRequired()) {
    return;
  }
  const QString method = message.member();
  const QString signature = message.signature();
  const QString interface = message.arguments().value(0).toString();
  const auto fail = [&](const QString& name, const QString& text) {
    connection.send(message.createErrorReply(name, text));
  };
  // The interfaces this object has (Qt answers the standard ones on its behalf); none of them
  // has a property.
  const bool known = interface == kInterface || interface == kPropertiesInterface ||
                     interface == QLatin1String("org.freedesktop.DBus.Introspectable") ||
                     interface == QLatin1String("org.freedesktop.DBus.Peer");
  const bool getAll = method == QLatin1String("GetAll");
  const bool get = method == QLatin1String("Get");
  const bool set = method == QLatin1String("Set");
  const QString wanted = getAll ? QStringLiteral("s")
                         : get  ? QStringLiteral("ss")
                                : QStringLiteral("ssv");
  if (!getAll && !get && !set) {
    fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
         QStringLiteral("%1 has no method %2").arg(kPropertiesInterface, Shown(method)));
  } else if (signature != wanted) {
    fail(kInvalidArgs,
         QStringLiteral("%1 takes (%2), not (%3)").arg(method, wanted, Shown(signature)));
  } else if (!known) {
    fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
         QStringLiteral("this object has no interface %1").arg(Shown(interface)));
  } else if (getAll) {
    connection.send(message.createReply(QVariant::fromValue(QVariantMap{})));
  } else {
    fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
         QStringLiteral("%1 has no property %2")
             .arg(interface, Shown(message.arguments().value(1).toString())));
  }
}

// The answer to bind-keys, as sixteen-keys reads it (hotkey_offer.hpp).
QDBusMessage OfferReply(const QDBusMessage& call, HotKeyOffer offer) {
  switch (offer) {
    case HotKeyOffer::kAsked:
      break;
    case HotKeyOffer::kHeld:
      return call.createErrorReply(kApplicationId + QLatin1String(kKeysHeldError),
                                   QStringLiteral("the desktop holds Sixteen's keys already"));
    case HotKeyOffer::kCannotAsk:
      return call.createErrorReply(
          kApplicationId + QLatin1String(kCannotAskError),
          QStringLiteral("the desktop cannot be asked to offer Sixteen's keys again"));
    case HotKeyOffer::kNoPortal:
      return call.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                   QStringLiteral("Sixteen takes no keys from a desktop portal"));
  }
  return call.createReply();
}

}  // namespace

QString ApplicationObjectPath(const QString& applicationId) {
  QString path = QLatin1Char('/') + applicationId;
  path.replace(QLatin1Char('.'), QLatin1Char('/'));
  path.replace(QLatin1Char('-'), QLatin1Char('_'));
  return path;
}

ApplicationService::ApplicationService(QDBusConnection bus, Handlers handlers)
    : bus_(std::move(bus)), handlers_(std::move(handlers)) {
  runTimer_.setSingleShot(true);
  QObject::connect(&runTimer_, &QTimer::timeout, this, [this] { RunWaitingCalls(); });
  trimTimer_.setSingleShot(true);
  trimTimer_.setInterval(kQuietAfterBurst);
  QObject::connect(&trimTimer_, &QTimer::timeout, this, [this] {
    callsSinceTrim_ = 0;
    malloc_trim(0);
  });
  // The object is there before the name: a call that comes as soon as the name is ours finds it.
  if (!bus_.registerVirtualObject(ApplicationObjectPath(kApplicationId), this)) {
    claim_ = Claim::kFailed;
    return;
  }
  request_ = RequestName();
}

ApplicationService::~ApplicationService() {
  bus_.unregisterObject(ApplicationObjectPath(kApplicationId));
}

QDBusPendingCall ApplicationService::RequestName() {
  QDBusMessage call = BusCall(QStringLiteral("RequestName"));
  call << kApplicationId << kDoNotQueue;
  return bus_.asyncCall(call);
}

ApplicationService::Claim ApplicationService::Claimed() {
  if (!claim_) {
    request_->waitForFinished();
    claim_ = ReadClaim(request_->reply());
    request_.reset();
  }
  return *claim_;
}

RunningInstance ApplicationService::ActivateOwner(const QVariantMap& platformData) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kApplicationId, ApplicationObjectPath(kApplicationId),
                                     kInterface, QStringLiteral("Activate"));
  call << platformData;
  call.setAutoStartService(false);
  const QDBusMessage reply =
      bus_.call(call, QDBus::Block, static_cast<int>(kRunningInstanceAnswerTime.count()));
  if (reply.type() == QDBusMessage::ReplyMessage) {
    return RunningInstance::kCameForward;
  }
  if (OwnerGone(reply.errorName())) {
    // It ended since the claim: the name is free for this one.
    claim_ = ReadClaim(
        bus_.call(BusCall(QStringLiteral("RequestName")) << kApplicationId << kDoNotQueue));
    if (claim_ == Claim::kTaken) {
      // A third start came first and runs now.
      return ActivateOwner(platformData);
    }
    return RunningInstance::kGone;
  }
  // The owner's error is its own text: only its name is repeated, and only so far.
  Report(NoAnswer(reply.errorName())
             ? Say(Sentence::kRunningSixteenSilent)
             : Say(Sentence::kRunningSixteenRefused,
                   {kApplicationId.toStdString(), Shown(reply.errorName()).toStdString()}));
  claim_ = Claim::kFailed;
  return RunningInstance::kSilent;
}

void ApplicationService::Release() {
  if (claim_ != Claim::kOwned) {
    return;
  }
  claim_ = Claim::kFailed;
  bus_.unregisterObject(ApplicationObjectPath(kApplicationId));
  QDBusMessage call = BusCall(QStringLiteral("ReleaseName"));
  call << kApplicationId;
  bus_.send(call);
}

QString ApplicationService::introspect(const QString& /*path*/) const {
  return QStringLiteral(
      "<interface name=\"org.freedesktop.Application\">"
      "<method name=\"Activate\">"
      "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
      "</method>"
      "<method name=\"Open\">"
      "<arg type=\"as\" name=\"uris\" direction=\"in\"/>"
      "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
      "</method>"
      "<method name=\"ActivateAction\">"
      "<arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
      "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
      "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
      "</method>"
      "</interface>");
}

bool ApplicationService::handleMessage(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) {
    return false;
  }
  if (++callsSinceTrim_ >= kBurstCalls) {
    trimTimer_.start();
  }
  if (message.interface() == kPropertiesInterface) {
    AnswerProperties(message, connection);
    return true;
  }
  if (!message.interface().isEmpty() && message.interface() != kInterface) {
    return false;
  }
  AnswerApplication(message, connection);
  return true;
}

void ApplicationService::AnswerApplication(const QDBusMessage& message,
                                           const QDBusConnection& connection) {
  const QString method = message.member();
  const QString signature = message.signature();
  // A call that asks for no answer gets none, an error neither.
  const auto answer = [&](const QDBusMessage& reply) {
    if (message.isReplyRequired()) {
      connection.send(reply);
    }
  };
  const auto fail = [&](const QString& name, const QString& text) {
    answer(message.createErrorReply(name, text));
  };
  const auto arguments = [&](const QString& wanted) {
    if (signature == wanted) {
      return true;
    }
    fail(kInvalidArgs,
         QStringLiteral("%1 takes (%2), not (%3)").arg(method, wanted, Shown(signature)));
    return false;
  };
  QString fault;
  if (method == QLatin1String("Activate")) {
    if (!arguments(QStringLiteral("a{sv}"))) {
      return;
    }
    const QVariantMap platformData = ReadPlatformData(message.arguments().at(0), fault);
    if (!fault.isEmpty()) {
      return fail(kInvalidArgs, fault);
    }
    waitingActivation_ = platformData;
  } else if (method == QLatin1String("ActivateAction")) {
    if (!arguments(QStringLiteral("sava{sv}"))) {
      return;
    }
    const QString action = message.arguments().at(0).toString();
    const bool bindKeys = action == QLatin1String(kBindKeysAction);
    if (!bindKeys && !handlers_.hasAction(action)) {
      return fail(kInvalidArgs, QStringLiteral("Sixteen has no action %1").arg(Shown(action)));
    }
    if (!qdbus_cast<QVariantList>(message.arguments().at(1)).isEmpty()) {
      return fail(kInvalidArgs, QStringLiteral("the action %1 takes no parameter").arg(action));
    }
    ReadPlatformData(message.arguments().at(2), fault);
    if (!fault.isEmpty()) {
      return fail(kInvalidArgs, fault);
    }
    if (bindKeys) {
      // Answered once the desktop has been asked, and run at once: the program is asked again
      // only once that is done (OfferKeys).
      handlers_.bindKeys([message, connection](HotKeyOffer offer) {
        if (message.isReplyRequired()) {
          connection.send(OfferReply(message, offer));
        }
      });
      return;
    }
    // Sixteen's actions each set the program's state, whatever came before: deal a new board
    // and the stopwatch from zero, stop the stopwatch. Calls that wait end as the latest call of
    // each action, in their order, ends: an earlier deal leaves nothing that a later one does
    // not replace, and a stop after the last deal still stops.
    waitingActions_.removeOne(action);
    waitingActions_.append(action);
  } else if (method == QLatin1String("Open")) {
    return fail(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                QStringLiteral("Sixteen opens no files"));
  } else {
    return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                QStringLiteral("%1 has no method %2").arg(kInterface, Shown(method)));
  }
  answer(message.createReply());
  if (!runTimer_.isActive()) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        lastRun_ + kRunSpacing - std::chrono::steady_clock::now());
    runTimer_.start(std::max(wait, std::chrono::milliseconds::zero()));
  }
}

void ApplicationService::RunWaitingCalls() {
  lastRun_ = std::chrono::steady_clock::now();
  if (const std::optional<QVariantMap> platformData = std::exchange(waitingActivation_, {})) {
    handlers_.activate(*platformData);
  }
  for (const QString& action : std::exchange(waitingActions_, {})) {
    handlers_.action(action);
  }
}

}  // namespace platform
