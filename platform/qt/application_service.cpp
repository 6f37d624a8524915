#include "application_service.hpp"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingReply>
#include <QStringList>
#include <string>
#include <utility>

#include "report.hpp"

namespace platform {
namespace {

const QString kInterface = QStringLiteral("org.freedesktop.Application");
const QString kApplicationId = QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME);
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// The bus's answers to RequestName, and the flag that keeps a refused claim out of the queue.
constexpr std::uint32_t kDoNotQueue = 4;
constexpr std::uint32_t kPrimaryOwner = 1;
constexpr std::uint32_t kAlreadyOwner = 4;
// How long a second start waits for the running program to answer: it answers at once unless
// it hangs.
constexpr int kActivateTimeoutMs = 5000;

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

// What the bus's answer to RequestName says of the claim.
ApplicationService::Claim ReadClaim(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage) {
    Report("the session bus did not give Sixteen the name " + kApplicationId.toStdString() + ": " +
           reply.errorMessage().toStdString());
    return ApplicationService::Claim::kFailed;
  }
  const std::uint32_t answer = reply.arguments().value(0).toUInt();
  return answer == kPrimaryOwner || answer == kAlreadyOwner ? ApplicationService::Claim::kOwned
                                                            : ApplicationService::Claim::kTaken;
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

bool ApplicationService::ActivateOwner(const QVariantMap& platformData) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kApplicationId, ApplicationObjectPath(kApplicationId),
                                     kInterface, QStringLiteral("Activate"));
  call << platformData;
  call.setAutoStartService(false);
  const QDBusMessage reply = bus_.call(call, QDBus::Block, kActivateTimeoutMs);
  if (reply.type() == QDBusMessage::ReplyMessage) {
    return true;
  }
  if (OwnerGone(reply.errorName())) {
    // It ended since the claim: the name is free for this one.
    claim_ = ReadClaim(
        bus_.call(BusCall(QStringLiteral("RequestName")) << kApplicationId << kDoNotQueue));
    if (claim_ == Claim::kTaken) {
      // A third start came first and runs now.
      return ActivateOwner(platformData);
    }
    return false;
  }
  Report("the running Sixteen does not answer on the session bus (" +
         reply.errorMessage().toStdString() + "); this one runs without the name " +
         kApplicationId.toStdString());
  claim_ = Claim::kFailed;
  return false;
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
  if (message.type() != QDBusMessage::MethodCallMessage ||
      (!message.interface().isEmpty() && message.interface() != kInterface)) {
    return false;
  }
  const QString method = message.member();
  const QString signature = message.signature();
  const auto fail = [&](const QString& name, const QString& text) {
    connection.send(message.createErrorReply(name, text));
    return true;
  };
  // Answers a call of the wrong signature with an error; true if it did.
  const auto wrongSignature = [&](const QString& wanted) {
    if (signature == wanted) {
      return false;
    }
    return fail(kInvalidArgs,
                QStringLiteral("%1 takes (%2), not (%3)").arg(method, wanted, signature));
  };
  if (method == QLatin1String("Activate")) {
    if (wrongSignature(QStringLiteral("a{sv}"))) {
      return true;
    }
    handlers_.activate(qdbus_cast<QVariantMap>(message.arguments().at(0)));
  } else if (method == QLatin1String("ActivateAction")) {
    if (wrongSignature(QStringLiteral("sava{sv}"))) {
      return true;
    }
    const QString action = message.arguments().at(0).toString();
    if (!qdbus_cast<QVariantList>(message.arguments().at(1)).isEmpty()) {
      return fail(kInvalidArgs, QStringLiteral("the action %1 takes no parameter").arg(action));
    }
    if (action == QLatin1String(kBindKeysAction)) {
      handlers_.bindKeys([message, connection](HotKeyOffer offer) {
        connection.send(OfferReply(message, offer));
      });
      return true;
    }
    if (!handlers_.action(action)) {
      return fail(kInvalidArgs, QStringLiteral("Sixteen has no action %1").arg(action));
    }
  } else if (method == QLatin1String("Open")) {
    return fail(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                QStringLiteral("Sixteen opens no files"));
  } else {
    return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                QStringLiteral("%1 has no method %2").arg(kInterface, method));
  }
  connection.send(message.createReply());
  return true;
}

}  // namespace platform
