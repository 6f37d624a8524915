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
#include "statistics.hpp"
#include "timed_event.hpp"

// Start-up time and resident memory of the program against the plain Qt window, in pairs.
//   bench_startup [pairs]   20 unless given (at least 10)
namespace {

using namespace std::chrono_literals;
using bench::Clock;

struct Launch {
  double shownMs;
  double cpuMs;  // time on a CPU until shown, which other work on the machine disturbs less
  long residentKiB;
};

// Watches the root for new top-level windows: creation, mapping and title writes arrive as
// events, with no polling.
class RootWatch {
 public:
  explicit RootWatch(const std::string& display)
      : client_(display), name_(client_.Atom("_NET_WM_NAME")) {
    const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(client_.Connection(), client_.Root(), XCB_CW_EVENT_MASK, &events);
    client_.Sync();
  }

  // The time a top-level window was mapped with the base title, counted from `started`.
  std::optional<Clock::duration> WaitShown(Clock::time_point started) {
    std::set<xcb_window_t> mapped;
    const auto deadline = started + 30s;
    while (auto timed = bench::NextEvent(client_.Connection(), deadline)) {
      const xcb_generic_event_t* event = timed->event.get();
      if (timed->Type() == XCB_CREATE_NOTIFY) {
        // Told before the program can map it: its title writes reach us from here on.
        const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(client_.Connection(), create->window, XCB_CW_EVENT_MASK,
                                     &events);
        xcb_flush(client_.Connection());
      } else if (timed->Type() == XCB_MAP_NOTIFY) {
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        mapped.insert(map->window);
        if (client_.Title(map->window) == bench::kTitle) {
          return timed->received - started;
        }
      } else if (timed->Type() == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->atom == name_ && mapped.contains(notify->window) &&
            client_.Title(notify->window) == bench::kTitle) {
          return timed->received - started;
        }
      }
    }
    return std::nullopt;
  }

  // Waits until no top-level window is left mapped, and drops what arrived until then.
  void WaitAllGone() {
    x11test::WaitUntil([&] {
      while (bench::NextEvent(client_.Connection(), Clock::now())) {
      }
      return !client_.FindWindow("sixteen") && !client_.FindWindow("sixteen_baseline");
    });
    client_.Sync();
    while (bench::NextEvent(client_.Connection(), Clock::now())) {
    }
  }

 private:
  x11test::Client client_;
  xcb_atom_t name_;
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
  std::this_thread::sleep_for(settle);
  const Launch launch{std::chrono::duration<double, std::milli>(*shown).count(), cpuMs,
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
  // Each pair ran back to back, so its own ratio is the least disturbed by other work.
  std::vector<double> pairRatios;
  for (std::size_t i = 0; i < ours.size() && i < floor.size(); ++i) {
    pairRatios.push_back(ours[i] / floor[i]);
  }
  const double ratio = bench::Median(pairRatios);
  std::printf(
      "%s: median ours %.*f, baseline %.*f, ratio of medians %.3f, median of pair ratios %.3f "
      "(target <= 1.10: %s)\n",
      what, decimals, oursMedian, decimals, floorMedian, oursMedian / floorMedian, ratio,
      ratio <= 1.10 ? "met" : "missed");
  std::printf("  ours:     %s\n  baseline: %s\n", bench::Join(ours, decimals).c_str(),
              bench::Join(floor, decimals).c_str());
}

void RunOn(bench::SessionBus bus, int pairs) {
  const auto settle = 500ms;
  bench::BenchDisplay display(bus);
  RootWatch watch(display.Display());
  // One pair first, unmeasured: it fills the page cache and the font caches for both.
  Measure(display, watch, SIXTEEN_PROGRAM, settle);
  Measure(display, watch, SIXTEEN_BASELINE, settle);
  std::vector<double> oursMs;
  std::vector<double> floorMs;
  std::vector<double> oursKiB;
  std::vector<double> floorKiB;
  std::vector<double> oursCpu;
  std::vector<double> floorCpu;
  for (int i = 0; i < pairs; ++i) {
    const Launch ours = Measure(display, watch, SIXTEEN_PROGRAM, settle);
    const Launch floor = Measure(display, watch, SIXTEEN_BASELINE, settle);
    oursMs.push_back(ours.shownMs);
    floorMs.push_back(floor.shownMs);
    oursCpu.push_back(ours.cpuMs);
    floorCpu.push_back(floor.cpuMs);
    oursKiB.push_back(static_cast<double>(ours.residentKiB));
    floorKiB.push_back(static_cast<double>(floor.residentKiB));
  }
  std::printf(
      "start-up with %s, over %d alternating pairs (ours, baseline) on one Xvfb, after one "
      "unmeasured warm-up pair\n",
      display.BusName(), pairs);
  std::printf(
      "  shown = from just before posix_spawn to the MapNotify of a top-level window whose "
      "_NET_WM_NAME is the title (SubstructureNotify on the root, PropertyChange on each new "
      "window; no polling)\n");
  std::printf("  resident = VmRSS %lld ms after it was shown\n",
              static_cast<long long>(settle.count()));
  Report("time to shown (ms)", oursMs, floorMs, 1);
  Report("CPU until shown (ms)", oursCpu, floorCpu, 1);
  Report("resident memory (KiB)", oursKiB, floorKiB, 0);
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
