#include "due_timer.hpp"

#include <utility>

namespace platform {

DueTimer::DueTimer(std::function<void()> onDue) : onDue_(std::move(onDue)) {}

void DueTimer::Arm(MonotonicClock::time_point due) {
  due_ = due;
  Start();
}

void DueTimer::Fire() {
  if (MonotonicClock::now() < due_) {
    Start();
    return;
  }
  onDue_();
}

}  // namespace platform
