#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>

#include "hotkey_offer.hpp"
#include "running_instance.hpp"

namespace platform {

// The program's org.freedesktop.Application on the session bus, under its application id: the
// desktop's own key bindings run its actions (`gapplication action ID deal`), and a second start
// asks the running one to Activate. Nothing on the bus can start the program: no service file
// names it.
//
// Whatever comes over the bus is another program's data: a call is checked, answered at once
// and its work left to the event loop, where calls that came meanwhile are folded together, so
// that no number of them keeps the program from its window.
class ApplicationService final : public QDBusVirtualObject {
 public:
  struct Handlers {
    // Brings the window forward, with the activation token or startup id in `platformData`
    // (each, where present, a short text).
    std::function<void(const QVariantMap& platformData)> activate;
    // Whether the program has an action of that name.
    std::function<bool(const QString& action)> hasAction;
    // Runs the action of that name, one the program has.
    std::function<void(const QString& action)> action;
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
  // startup id. A third start that took the name meanwhile is asked in its place; where the
  // owner had ended, the name is claimed again (kGone, and Claimed says how that went); one that
  // does not answer leaves this one without the name (kSilent).
  RunningInstance ActivateOwner(const QVariantMap& platformData);
  // Gives the name up: a start from now on runs.
  void Release();

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  QDBusPendingCall RequestName();
  // Answers a call of org.freedesktop.Application, and leaves its work to the event loop.
  void AnswerApplication(const QDBusMessage& message, const QDBusConnection& connection);
  // Runs on the event loop the work that calls have left since it last ran: the latest
  // Activate, and each action once, in the order of their latest calls.
  void RunWaitingCalls();

  QDBusConnection bus_;
  Handlers handlers_;
  std::optional<QDBusPendingCall> request_;
  std::optional<Claim> claim_;
  std::optional<QVariantMap> waitingActivation_;
  QStringList waitingActions_;
  // Runs them once the event loop has handled what came before, and a while after the last run.
  QTimer runTimer_;
  std::chrono::steady_clock::time_point lastRun_;
  // Gives the memory of a burst of calls back once they have stopped.
  QTimer trimTimer_;
  int callsSinceTrim_ = 0;
};

// The application id's object path, as freedesktop.org's desktop entry rules derive it: every '.'
// a '/', every '-' a '_'.
QString ApplicationObjectPath(const QString& applicationId);

}  // namespace platform
