#pragma once

#include <algorithm>
#include <chrono>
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

// How long an event-loop timer must wait for `due`, in whole milliseconds rounded up, so that it
// never fires before it; zero when it is already due.
inline std::chrono::milliseconds DelayUntil(MonotonicClock::time_point due) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - MonotonicClock::now());
  return std::max(wait, std::chrono::milliseconds(0));
}

}  // namespace platform
