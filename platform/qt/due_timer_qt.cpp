#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "due_timer.hpp"

namespace platform {

struct DueTimer::Impl {
  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { delete timer.data(); }

  QPointer<QTimer> timer;
};

void DueTimer::ImplDeleter::operator()(Impl* impl) const { delete impl; }

void DueTimer::Start() {
  if (impl_ == nullptr) {
    impl_.reset(new Impl());
  }
  if (impl_->timer.isNull()) {
    // A child of the application, so that it goes away with the event loop.
    impl_->timer = new QTimer(QCoreApplication::instance());
    impl_->timer->setSingleShot(true);
    impl_->timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(impl_->timer.data(), &QTimer::timeout, [this] { Fire(); });
  }
  impl_->timer->start(DelayUntil(due_));
}

void DueTimer::Disarm() {
  if (impl_ != nullptr && !impl_->timer.isNull()) {
    impl_->timer->stop();
  }
}

}  // namespace platform
