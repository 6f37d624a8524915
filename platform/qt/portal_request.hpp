#pragma once

#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

// One portal call answered by a Response signal on a Request object: its handle token, the
// path its Response is predicted on, a Response that came before the call's reply named
// another path, and what to do with the answer.
class PortalRequest {
 public:
  using Continuation = std::function<void(std::uint32_t response, const QVariantMap& results)>;

  // A request sent over the bus connection of unique name `sender` to the portal at
  // `portalPath`.
  PortalRequest(const QString& sender, const QString& portalPath, Continuation continuation);

  // The handle token the call carries in its options.
  const QString& Token() const { return token_; }

  // Whether `response` is this request's. One that is not may be still: the request keeps it
  // in case the call's reply names its path.
  bool Answers(const QDBusMessage& response);
  // The call's reply names the path the portal chose, which an older portal does itself. The
  // Response on that path, if it came already.
  std::optional<QDBusMessage> MoveTo(const QString& path);
  // Hands a response that Answers() took to the continuation.
  void Answer(const QDBusMessage& response) const;

 private:
  QString token_;
  QString path_;
  std::optional<QDBusMessage> early_;
  Continuation continuation_;
};

// The path of the Request object for a handle token: the portal's documented prediction.
QString PredictedRequestPath(const QString& sender, const QString& portalPath,
                             const QString& token);

}  // namespace platform
