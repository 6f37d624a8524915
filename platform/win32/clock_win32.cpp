#include "clock.hpp"

#include "windows.hpp"

namespace platform {

MonotonicClock::time_point MonotonicClock::now() noexcept {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER value{};
    QueryPerformanceFrequency(&value);
    return value.QuadPart;
  }();
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // Whole seconds and the rest apart: counter * 1e9 would overflow after some days of uptime.
  const std::int64_t seconds = counter.QuadPart / frequency;
  const std::int64_t rest = counter.QuadPart % frequency;
  return time_point(std::chrono::seconds(seconds) +
                    std::chrono::nanoseconds(rest * 1'000'000'000 / frequency));
}

}  // namespace platform
