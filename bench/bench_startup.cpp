#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "process_use.hpp"
#include "root_watch.hpp"
#include "statistics.hpp"
#include "timed_event.hpp"

// Start-up time and resident memory of the program against the plain Qt window, in pairs.
//   bench_startup [pairs]   20 unless given (at least 10)
namespace {

using namespace std::chrono_literals;
using bench::Clock;
using bench::RootWatch;

struct Launch {
  double shownMs;
  double drawnMs;  // the first frame: the last drawing before 30 ms pass with none
  double cpuMs;    // time on a CPU until shown, which other work on the machine disturbs less
  long residentKiB;
};

Launch Measure(const bench::BenchDisplay& display, RootWatch& watch, const std::string& program,
               std::chrono::milliseconds settle) {
  const auto started = Clock::now();
  auto process = display.Launch({program});
  const auto shown = watch.WaitShown(started);
  if (!shown) {
    throw std::runtime_error(program + " showed no window; stderr: " + process->Stderr());
  }
  const double cpuMs = static_cast<double>(bench::RunNs(process->Pid())) / 1e6;
  const auto drawn = watch.WaitFirstFrame(started, 30ms);
  if (!drawn) {
    throw std::runtime_error(program + " drew nothing in its window");
  }
  std::this_thread::sleep_for(settle);
  const Launch launch{std::chrono::duration<double, std::milli>(*shown).count(),
                      std::chrono::duration<double, std::milli>(*drawn).count(), cpuMs,
                      process->ResidentKiB()};
  process->Signal(SIGTERM);
  process->Wait();
  watch.WaitAllGone();
  return launch;
}

void RunOn(bench::SessionBus bus, int pairs) {
  const auto settle = 500ms;
  bench::BenchDisplay display(bus);
  RootWatch watch(display.Display(), true);
  // One pair first, unmeasured: it fills the page cache and the font caches for both.
  Measure(display, watch, SIXTEEN_PROGRAM, settle);
  Measure(display, watch, SIXTEEN_BASELINE, settle);
  std::vector<double> oursMs;
  std::vector<double> floorMs;
  std::vector<double> oursDrawn;
  std::vector<double> floorDrawn;
  std::vector<double> oursKiB;
  std::vector<double> floorKiB;
  std::vector<double> oursCpu;
  std::vector<double> floorCpu;
  for (int i = 0; i < pairs; ++i) {
    const auto [ours, floor] = bench::MeasurePair(
        i, [&] { return Measure(display, watch, SIXTEEN_PROGRAM, settle); },
        [&] { return Measure(display, watch, SIXTEEN_BASELINE, settle); });
    oursMs.push_back(ours.shownMs);
    floorMs.push_back(floor.shownMs);
    oursDrawn.push_back(ours.drawnMs);
    floorDrawn.push_back(floor.drawnMs);
    oursCpu.push_back(ours.cpuMs);
    floorCpu.push_back(floor.cpuMs);
    oursKiB.push_back(static_cast<double>(ours.residentKiB));
    floorKiB.push_back(static_cast<double>(floor.residentKiB));
  }
  std::printf(
      "start-up with %s, over %d pairs (ours and baseline, ours first in every other pair) on one "
      "Xvfb, after one unmeasured warm-up pair\n",
      display.BusName(), pairs);
  std::printf(
      "  shown = from just before posix_spawn to the MapNotify of a top-level window whose "
      "_NET_WM_NAME is the title (SubstructureNotify on the root, PropertyChange on each new "
      "window; no polling)\n");
  std::printf(
      "  first frame = from just before posix_spawn to the last XDamage report of the window's "
      "first drawing (30 ms with none ends it; the 30 ms are not counted)\n");
  std::printf("  resident = VmRSS %lld ms after it was shown\n",
              static_cast<long long>(settle.count()));
  // The targets hold where a desktop runs a session bus; without one they are only reported.
  const bool targeted = bus == bench::SessionBus::kRunning;
  bench::ReportPairs("time to shown (ms)", oursMs, floorMs, 1, targeted ? 1.00 : 0);
  bench::ReportPairs("time to first frame (ms)", oursDrawn, floorDrawn, 1, 0);
  bench::ReportPairs("CPU until shown (ms)", oursCpu, floorCpu, 1, 0);
  bench::ReportPairs("resident memory (KiB)", oursKiB, floorKiB, 0, targeted ? 1.10 : 0);
}

int Run(int pairs) {
  // As on a desktop first; then with no bus at all, where a bus may be started on demand.
  RunOn(bench::SessionBus::kRunning, pairs);
  RunOn(bench::SessionBus::kNone, pairs);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 20, 10,
                          [](long pairs) { return Run(static_cast<int>(pairs)); });
}
