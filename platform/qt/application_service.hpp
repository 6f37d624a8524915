#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "hotkey_offer.hpp"

namespace platform {

// The program's org.freedesktop.Application on the session bus, under its application id: the
// desktop's own key bindings run its actions (`gapplication action ID deal`), and a second start
// asks the running one to Activate. Nothing on the bus can start the program: no service file
// names it.
class ApplicationService final : public QDBusVirtualObject {
 public:
  struct Handlers {
    // Brings the window forward, with the activation token or startup id in `platformData`.
    std::function<void(const QVariantMap& platformData)> activate;
    // Runs the action of that name; false if there is none.
    std::function<bool(const QString& action)> action;
    // Asks the desktop to offer the hot keys again (the action bind-keys, which sixteen-keys
    // calls); the caller is answered once `answer` is.
    std::function<void(std::function<void(HotKeyOffer)> answer)> bindKeys;
  };

  // How the claim of the name ended.
  enum class Claim {
    kOwned,   // this program answers to the name
    kTaken,   // another program owns it
    kFailed,  // the bus refused or did not answer: the program runs without the name
  };

  // Serves the interface on `bus` and claims the name, without waiting for the answer.
  ApplicationService(QDBusConnection bus, Handlers handlers);
  ApplicationService(const ApplicationService&) = delete;
  ApplicationService& operator=(const ApplicationService&) = delete;
  ~ApplicationService() override;

  // The answer to the claim; waits for it if it is not in yet.
  Claim Claimed();
  // Asks the program that owns the name to Activate, with this start's activation token or
  // startup id; true once it has. When the owner has gone meanwhile, claims the name again and
  // is false.
  bool ActivateOwner(const QVariantMap& platformData);
  // Gives the name up: a start from now on runs.
  void Release();

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusPendingCall RequestName();

  QDBusConnection bus_;
  Handlers handlers_;
  std::optional<QDBusPendingCall> request_;
  std::optional<Claim> claim_;
};

// The application id's object path, as freedesktop.org's desktop entry rules derive it: every '.'
// a '/', every '-' a '_'.
QString ApplicationObjectPath(const QString& applicationId);

}  // namespace platform
