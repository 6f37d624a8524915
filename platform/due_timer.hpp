#pragma once

#include <functional>
#include <memory>

#include "clock.hpp"

namespace platform {

// Wakes the user-interface thread's event loop once at a monotonic time point, never before it.
class DueTimer {
 public:
  explicit DueTimer(std::function<void()> onDue);
  DueTimer(const DueTimer&) = delete;
  DueTimer& operator=(const DueTimer&) = delete;
  ~DueTimer();

  // Replaces any earlier arming.
  void Arm(MonotonicClock::time_point due);
  void Disarm();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
