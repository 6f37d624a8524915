#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "process_use.hpp"
#include "sixteen_bench.hpp"

// Share of one core the program uses while the stopwatch runs and while it is stopped, and how
// often its threads wake up.
//   bench_cpu [seconds]   length of each window, 60 unless given
namespace {

using namespace std::chrono_literals;

struct Use {
  double share;  // percent of one core, from schedstat
  long wakeUps;
};

// The use of one process between two readings of it, printed per thread.
Use Report(const char* who, const std::map<int, bench::ThreadUse>& before,
           const std::map<int, bench::ThreadUse>& after, double wall) {
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  long ticks = 0;
  long long runNs = 0;
  long wakeUps = 0;
  std::string perThread;
  for (const auto& [tid, now] : after) {
    const auto was = before.find(tid);
    const bench::ThreadUse zero{now.name};
    const bench::ThreadUse& then = was == before.end() ? zero : was->second;
    ticks += now.ticks - then.ticks;
    runNs += now.runNs - then.runNs;
    wakeUps += now.voluntary - then.voluntary;
    std::array<char, 160> line{};
    std::snprintf(line.data(), line.size(),
                  "    %-16s cpu %8.3f ms  wake-ups %6ld  preempted %4ld\n", now.name.c_str(),
                  static_cast<double>(now.runNs - then.runNs) / 1e6, now.voluntary - then.voluntary,
                  now.involuntary - then.involuntary);
    perThread += line.data();
  }
  const Use use{100.0 * static_cast<double>(runNs) / 1e9 / wall, wakeUps};
  std::printf(
      "  %s: share of one core %.4f %% (schedstat); %.4f %% (utime+stime, %ld ticks of %.0f ms)\n",
      who, use.share, 100.0 * static_cast<double>(ticks) * tick / wall, ticks, tick * 1000);
  std::printf("  %s: wake-ups (voluntary context switches, all threads) %ld, %.2f per second\n",
              who, wakeUps, static_cast<double>(wakeUps) / wall);
  std::printf("%s", perThread.c_str());
  return use;
}

// Reads the program, and the floor when there is one, over the same window of time.
Use Measure(const char* phase, pid_t pid, pid_t floor, std::chrono::seconds window) {
  const auto before = bench::ReadProcess(pid);
  const auto floorBefore = floor > 0 ? bench::ReadProcess(floor) : decltype(before){};
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(window);
  const auto after = bench::ReadProcess(pid);
  const auto floorAfter = floor > 0 ? bench::ReadProcess(floor) : decltype(before){};
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s, %.1f s:\n", phase, wall);
  const Use ours = Report("ours", before, after, wall);
  if (floor > 0) {
    const Use qt = Report("Qt timer window", floorBefore, floorAfter, wall);
    std::printf("  ratio ours / Qt timer window: %.2f (target <= 1.2: %s)\n", ours.share / qt.share,
                ours.share / qt.share <= 1.2 ? "met" : "missed");
  }
  return ours;
}

int Run(std::chrono::seconds window) {
  bench::SixteenBench sixteen;
  auto& keys = sixteen.keys;
  const pid_t pid = sixteen.program.process->Pid();
  std::this_thread::sleep_for(2s);
  Measure("idle, before any F5", pid, 0, window);
  keys.Tap(x11test::kF5);
  // The floor: a plain Qt window renaming itself every 100 ms, measured over the same window.
  const bench::ShownProgram floor =
      bench::StartSettled(sixteen.display, keys, {SIXTEEN_BASELINE, "tick"}, "sixteen_baseline");
  std::this_thread::sleep_for(2s);
  Measure("running (after F5), beside the Qt timer window", pid, floor.process->Pid(), window);
  keys.Tap(x11test::kF6);
  std::this_thread::sleep_for(2s);
  const Use stopped = Measure("stopped (after F6)", pid, 0, window);
  std::printf("stopped: %ld wake-ups (target 0: %s)\n", stopped.wakeUps,
              stopped.wakeUps == 0 ? "met" : "missed");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 60, 1,
                          [](long seconds) { return Run(std::chrono::seconds(seconds)); });
}
