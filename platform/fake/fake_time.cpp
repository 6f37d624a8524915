#include "fake_time.hpp"

#include <algorithm>
#include <memory>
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

// Armed while it is in the world's set, due when its copy of the due time comes.
struct DueTimer::Impl {
  explicit Impl(DueTimer& owner) : timer(owner) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { World().armed.erase(this); }

  void Fire() const { timer.Fire(); }

  DueTimer& timer;
  MonotonicClock::time_point due{};
};

MonotonicClock::time_point MonotonicClock::now() noexcept { return World().now; }

void DueTimer::ImplDeleter::operator()(Impl* impl) const { delete impl; }

void DueTimer::Start() {
  if (impl_ == nullptr) {
    impl_.reset(new Impl(*this));
  }
  impl_->due = due_;
  World().armed.insert(impl_.get());
}

void DueTimer::Disarm() {
  if (impl_ != nullptr) {
    World().armed.erase(impl_.get());
  }
}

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
    timer->Fire();
  }
  world.now = target;
}

void Stall(std::chrono::nanoseconds by) { World().now += by; }

std::chrono::nanoseconds Elapsed() {
  return World().now - MonotonicClock::time_point(std::chrono::hours(1));
}

}  // namespace fake
}  // namespace platform
