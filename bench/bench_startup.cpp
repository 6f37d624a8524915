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
  long residentKiB;
};

Launch Measure(const bench::BenchDisplay& display, RootWatch& watch, const std::string& program,
               std::chrono::milliseconds settle) {
  const auto started = Clock::now();
  auto process = display.Launch(program);
  const auto shown = watch.WaitShown(started);
  if (!shown) {
    throw std::runtime_error(program + " showed no window; stderr: " + process->Stderr());
  }
  std::this_thread::sleep_for(settle);
  const Launch launch{std::chrono::duration<double, std::milli>(*shown).count(),
                      process->ResidentKiB()};
  process->Signal(SIGTERM);
  process->Wait();
  watch.WaitAllGone();
  return launch;
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& floor,
            int decimals) {
  const double oursMedian = bench::Median(ours);
  const double floorMedian = bench::Median(floor);
  std::printf("%s: median ours %.*f, baseline %.*f, ratio %.3f (target <= 1.10: %s)\n", what,
              decimals, oursMedian, decimals, floorMedian, oursMedian / floorMedian,
              oursMedian / floorMedian <= 1.10 ? "met" : "missed");
  std::printf("  ours:     %s\n  baseline: %s\n", bench::Join(ours, decimals).c_str(),
              bench::Join(floor, decimals).c_str());
}

int Run(int pairs) {
  const auto settle = 500ms;
  bench::BenchDisplay display;
  RootWatch watch(display.Display());
  // One pair first, unmeasured: it fills the page cache and the font caches for both.
  Measure(display, watch, SIXTEEN_PROGRAM, settle);
  Measure(display, watch, SIXTEEN_BASELINE, settle);
  std::vector<double> oursMs;
  std::vector<double> floorMs;
  std::vector<double> oursKiB;
  std::vector<double> floorKiB;
  for (int i = 0; i < pairs; ++i) {
    const Launch ours = Measure(display, watch, SIXTEEN_PROGRAM, settle);
    const Launch floor = Measure(display, watch, SIXTEEN_BASELINE, settle);
    oursMs.push_back(ours.shownMs);
    floorMs.push_back(floor.shownMs);
    oursKiB.push_back(static_cast<double>(ours.residentKiB));
    floorKiB.push_back(static_cast<double>(floor.residentKiB));
  }
  std::printf(
      "start-up over %d alternating pairs (ours, baseline) on one Xvfb, after one "
      "unmeasured warm-up pair\n",
      pairs);
  std::printf(
      "  shown = from just before posix_spawn to the MapNotify of a top-level window whose "
      "_NET_WM_NAME is the title (SubstructureNotify on the root, PropertyChange on each new "
      "window; no polling)\n");
  std::printf("  resident = VmRSS %lld ms after it was shown\n",
              static_cast<long long>(settle.count()));
  Report("time to shown (ms)", oursMs, floorMs, 1);
  Report("resident memory (KiB)", oursKiB, floorKiB, 0);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 20, 10,
                          [](long pairs) { return Run(static_cast<int>(pairs)); });
}
