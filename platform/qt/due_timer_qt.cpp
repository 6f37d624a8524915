#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <utility>

#include "due_timer.hpp"

namespace platform {

struct DueTimer::Impl {
  std::function<void()> onDue;
  MonotonicClock::time_point due{};
  // Made on first use, as a child of the application, so it goes away with the event loop.
  QPointer<QTimer> timer;

  QTimer& Timer() {
    if (timer.isNull()) {
      timer = new QTimer(QCoreApplication::instance());
      timer->setSingleShot(true);
      timer->setTimerType(Qt::PreciseTimer);
      QObject::connect(timer.data(), &QTimer::timeout, [this] { Fire(); });
    }
    return *timer;
  }

  void Start() { Timer().start(DelayUntil(due)); }

  void Fire() {
    if (MonotonicClock::now() < due) {
      Start();
      return;
    }
    onDue();
  }
};

DueTimer::DueTimer(std::function<void()> onDue) : impl_(std::make_unique<Impl>()) {
  impl_->onDue = std::move(onDue);
}

DueTimer::~DueTimer() { delete impl_->timer.data(); }

void DueTimer::Arm(MonotonicClock::time_point due) {
  impl_->due = due;
  impl_->Start();
}

void DueTimer::Disarm() {
  if (!impl_->timer.isNull()) {
    impl_->timer->stop();
  }
}

}  // namespace platform
