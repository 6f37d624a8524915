#include "portal_request.hpp"

#include <QUuid>
#include <utility>

#include "portal_dbus.hpp"

namespace platform {

PortalRequest::PortalRequest(const QString& sender, const QString& portalPath,
                             Continuation continuation)
    : token_(QStringLiteral("sixteen_") + QUuid::createUuid().toString(QUuid::Id128)),
      path_(PredictedRequestPath(sender, portalPath, token_)),
      continuation_(std::move(continuation)) {}

bool PortalRequest::Answers(const QDBusMessage& response) {
  if (response.path() == path_ && response.arguments().size() >= 2) {
    return true;
  }
  early_ = response;
  return false;
}

std::optional<QDBusMessage> PortalRequest::MoveTo(const QString& path) {
  if (path == path_) {
    return std::nullopt;
  }
  path_ = path;
  if (early_ && early_->path() == path) {
    return std::exchange(early_, std::nullopt);
  }
  return std::nullopt;
}

void PortalRequest::Answer(const QDBusMessage& response) const {
  continuation_(response.arguments().at(0).toUInt(), ReadMap(response.arguments().at(1)));
}

QString PredictedRequestPath(const QString& sender, const QString& portalPath,
                             const QString& token) {
  QString name = sender.mid(1);
  name.replace(QLatin1Char('.'), QLatin1Char('_'));
  return portalPath + QStringLiteral("/request/") + name + QLatin1Char('/') + token;
}

}  // namespace platform
