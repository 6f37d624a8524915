#include "portal_connection.hpp"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <utility>

#include "portal_dbus.hpp"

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

}  // namespace

PortalConnection::PortalConnection(Listener listener)
    : listener_(std::move(listener)), connection_(kConnectionName) {
  RegisterPortalTypes();
}

PortalConnection::~PortalConnection() {
  if (connection_.isConnected()) {
    QDBusConnection::disconnectFromBus(kConnectionName);
  }
}

// The watcher is this object's child, as long-lived as the connection.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
bool PortalConnection::Open() {
  // A connection of our own: the Registry binds the application id to the connection it is
  // told on, and every later call must come over that one.
  connection_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
  if (!connection_.isConnected()) {
    return false;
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
  // activatable by the bus) is heard of then.
  auto* watcher = new QDBusServiceWatcher(kPortalService, connection_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString& /*name*/, const QString& oldOwner, const QString& newOwner) {
            listener_.ownerChanged(oldOwner, newOwner);
          });
  return true;
}
// NOLINTEND(clang-analyzer-cplusplus.NewDeleteLeaks)

void PortalConnection::RegisterApplicationId(const Reply& onReply) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kRegistry, "Register");
  call << QStringLiteral(SIXTEEN_DESKTOP_FILE_NAME) << QVariantMap();
  Call(call, onReply);
}

void PortalConnection::ReadGlobalShortcutsVersion(const Reply& onReply) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kProperties,
                                                     QStringLiteral("Get"));
  call << kGlobalShortcuts << QStringLiteral("version");
  Call(call, onReply);
}

void PortalConnection::ConfigureShortcuts(const QString& session, const QString& parentWindow,
                                          const Reply& onReply) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kGlobalShortcuts,
                                                     QStringLiteral("ConfigureShortcuts"));
  call << QVariant::fromValue(QDBusObjectPath(session)) << parentWindow << QVariantMap();
  Call(call, onReply);
}

void PortalConnection::CloseSession(const QString& session, const Reply& onReply) {
  Call(QDBusMessage::createMethodCall(kPortalService, session, kSession, QStringLiteral("Close")),
       onReply);
}

void PortalConnection::Request(const QString& method, QVariantList arguments, QVariantMap options,
                               PortalRequest::Continuation answer) {
  pending_.emplace(connection_.baseService(), kPortalPath, std::move(answer));
  const QString token = pending_->Token();
  options.insert(QStringLiteral("handle_token"), token);
  arguments << options;
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, kGlobalShortcuts, method);
  call.setArguments(arguments);
  Call(call, [this, method, token](const QDBusMessage& reply) {
    if (!pending_ || pending_->Token() != token) {
      // Answered already, by a Response that came before this reply.
      return;
    }
    if (reply.type() == QDBusMessage::ErrorMessage) {
      pending_.reset();
      listener_.refused(method, reply.errorMessage());
      return;
    }
    // An older portal chose its own path: its Response comes there, or came already.
    if (const auto early = pending_->MoveTo(ReadPath(reply.arguments().value(0)))) {
      OnResponse(*early);
    }
  });
}

// The watcher is this object's child, deleted once the reply is in; the analyzer does not
// follow Qt's parents and takes it for a leak.
// NOLINTBEGIN(clang-analyzer-cplusplus.NewDeleteLeaks)
void PortalConnection::Call(const QDBusMessage& call, const Reply& onReply) {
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

void PortalConnection::Watch(const QString& session) {
  session_ = session;
  connection_.connect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                      SLOT(OnSessionClosed(QDBusMessage)));
}

void PortalConnection::Forget() {
  ++generation_;
  pending_.reset();
  if (!session_.isEmpty()) {
    connection_.disconnect(kPortalService, session_, kSession, QStringLiteral("Closed"), this,
                           SLOT(OnSessionClosed(QDBusMessage)));
    session_.clear();
  }
}

bool PortalConnection::RefusesTheId(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ErrorMessage &&
         (reply.errorName().startsWith(QLatin1String("org.freedesktop.portal.Error.")) ||
          reply.errorMessage().contains(QLatin1String("App info not found")));
}

bool PortalConnection::HasNoRegistry(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface") ||
         error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject");
}

bool PortalConnection::NoSuchService(const QString& error) {
  return error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
}

void PortalConnection::OnResponse(const QDBusMessage& message) {
  if (!pending_ || !pending_->Answers(message)) {
    return;
  }
  // Out of the way first: the answer goes on to the next request.
  const PortalRequest answered = *std::exchange(pending_, std::nullopt);
  answered.Answer(message);
}

bool PortalConnection::OfSession(const QDBusMessage& message) const {
  const QVariantList arguments = message.arguments();
  return !session_.isEmpty() && arguments.size() >= 2 && ReadPath(arguments.at(0)) == session_;
}

void PortalConnection::OnActivated(const QDBusMessage& message) {
  if (OfSession(message)) {
    listener_.activated(message.arguments().at(1).toString());
  }
}

void PortalConnection::OnShortcutsChanged(const QDBusMessage& message) {
  if (OfSession(message)) {
    listener_.shortcutsChanged(message.arguments().at(1));
  }
}

void PortalConnection::OnSessionClosed(const QDBusMessage& message) {
  if (message.path() == session_) {
    listener_.sessionClosed();
  }
}

}  // namespace platform
