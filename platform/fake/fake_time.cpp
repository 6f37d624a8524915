#include "fake_time.hpp"

#include <algorithm>
#include <set>
#include <utility>

#include "due_timer.hpp"

namespace platform {
namespace {

struct FakeWorld {
  MonotonicClock::time_point now{std::chrono::hours(1)};
  std::set<DueTimer::Impl*> armed;
};

FakeWorld& World() {
  static FakeWorld world;
  return world;
}

}  // namespace

struct DueTimer::Impl {
  std::function<void()> onDue;
  MonotonicClock::time_point due{};
};

MonotonicClock::time_point MonotonicClock::now() noexcept { return World().now; }

DueTimer::DueTimer(std::function<void()> onDue) : impl_(std::make_unique<Impl>()) {
  impl_->onDue = std::move(onDue);
}

DueTimer::~DueTimer() { World().armed.erase(impl_.get()); }

void DueTimer::Arm(MonotonicClock::time_point due) {
  impl_->due = due;
  World().armed.insert(impl_.get());
}

void DueTimer::Disarm() { World().armed.erase(impl_.get()); }

namespace fake {

void Advance(std::chrono::nanoseconds by) {
  FakeWorld& world = World();
  const auto target = world.now + by;
  for (;;) {
    const auto next = std::min_element(
        world.armed.begin(), world.armed.end(),
        [](const DueTimer::Impl* a, const DueTimer::Impl* b) { return a->due < b->due; });
    if (next == world.armed.end() || (*next)->due > target) {
      break;
    }
    DueTimer::Impl* timer = *next;
    world.now = std::max(world.now, timer->due);
    world.armed.erase(timer);
    timer->onDue();
  }
  world.now = target;
}

void Stall(std::chrono::nanoseconds by) { World().now += by; }

std::chrono::nanoseconds Elapsed() {
  return World().now - MonotonicClock::time_point(std::chrono::hours(1));
}

}  // namespace fake
}  // namespace platform
