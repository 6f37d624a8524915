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
  ~DueTimer() = default;

  // Replaces any earlier arming.
  void Arm(MonotonicClock::time_point due);
  void Disarm();

  // The backend's timer, made on first use; what it holds goes with it.
  struct Impl;
  struct ImplDeleter {
    void operator()(Impl* impl) const;
  };

 private:
  // Sets the backend's timer to wake the event loop at the due time; each backend defines it.
  void Start();
  // Run when the backend's timer fires: the event loop's timers may fire a little early, and
  // such a timer is set again.
  void Fire();

  std::function<void()> onDue_;
  MonotonicClock::time_point due_{};
  std::unique_ptr<Impl, ImplDeleter> impl_;
};

// How long an event-loop timer must wait for `due`, in whole milliseconds rounded up, so that it
// never fires before it; zero when it is already due.
inline std::chrono::milliseconds DelayUntil(MonotonicClock::time_point due) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - MonotonicClock::now());
  return std::max(wait, std::chrono::milliseconds(0));
}

}  // namespace platform
