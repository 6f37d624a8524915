#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "sixteen_bench.hpp"
#include "statistics.hpp"
#include "title_watch.hpp"

// Time from the XTEST press of F5 to the PropertyNotify of the window's new title.
//   bench_hotkey_latency [presses]   500 unless given
namespace {

using namespace std::chrono_literals;
using bench::Clock;

bool Running(const std::string& title) { return title.rfind(bench::kRunningTitle, 0) == 0; }

// Waits for a write of the title that `wanted` accepts; its time, or nullopt after a second.
std::optional<Clock::time_point> WaitFor(bench::TitleWatch& watch,
                                         bool (*wanted)(const std::string&)) {
  const auto deadline = Clock::now() + 1s;
  while (auto change = watch.Next(deadline)) {
    if (wanted(change->title)) {
      return change->received;
    }
  }
  return std::nullopt;
}

int Run(int presses) {
  bench::SixteenBench sixteen;
  auto& keys = sixteen.keys;
  bench::TitleWatch watch(sixteen.display.Display(), sixteen.program.window);
  keys.Tap(x11test::kF5);
  // Press at every phase of the 100 ms refresh, not in step with it.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> pause(5, 80);
  std::vector<double> latency;
  int missed = 0;
  for (int i = 0; i < presses; ++i) {
    // F5 shows the base title; the running one must be back for the next press to change it.
    if (!WaitFor(watch, Running)) {
      ++missed;
      keys.Tap(x11test::kF5);
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    watch.Drain();
    const auto pressed = Clock::now();
    keys.SendKeyDown(x11test::kF5);
    const auto shown = WaitFor(watch, [](const std::string& t) { return t == bench::kTitle; });
    keys.KeyUp(x11test::kF5);
    if (!shown) {
      ++missed;
      continue;
    }
    latency.push_back(std::chrono::duration<double, std::milli>(*shown - pressed).count());
  }
  keys.Tap(x11test::kF6);
  std::printf(
      "F5 -> title latency over %zu presses (%d missed), XTEST press to PropertyNotify "
      "of _NET_WM_NAME (ms):\n",
      latency.size(), missed);
  std::printf("  min %.3f  p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", bench::Percentile(latency, 0),
              bench::Percentile(latency, 0.5), bench::Percentile(latency, 0.9),
              bench::Percentile(latency, 0.99), bench::Percentile(latency, 1));
  std::printf("  target p99 <= 2 ms: %s\n",
              bench::Percentile(latency, 0.99) <= 2 ? "met" : "missed");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 500, 1,
                          [](long presses) { return Run(static_cast<int>(presses)); });
}
