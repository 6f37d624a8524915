#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_compositor.hpp"
#include "bench_main.hpp"
#include "process_use.hpp"
#include "random_pause.hpp"
#include "statistics.hpp"

// Start-up on Wayland, the program against the plain Qt window in alternating pairs, on a
// headless weston and then on a headless sway, each with a session bus of the benchmark's own.
//   bench_wayland_startup [pairs]   60 unless given (at least 10), on each compositor
namespace {

using namespace std::chrono_literals;
using bench::Clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One start, as the compositor saw it.
struct Launch {
  double frameMs;       // exec to the first commit of a buffer: the first frame
  double connectedMs;   // exec to the first request, just after wl_display_connect
  double configuredMs;  // the first request to the first configure of the window
  double drawingMs;     // that configure to the first frame
  double cpuMs;         // time on a CPU until the first frame
};

Launch Measure(bench::BenchCompositor& compositor, const std::string& program,
               bench::RandomPause& pause) {
  bench::CompositorReports& reports = compositor.Reports();
  reports.Drain();
  // The compositor repaints on a 60 Hz clock. Started at fixed intervals, each program met it at
  // a phase of its own and kept it: the time from configure to first frame came out bimodal,
  // with one program in the slow mode for most of a run. A pause of up to two periods, drawn
  // anew for every start, spreads the starts over every phase.
  pause();
  const auto started = Clock::now();
  auto process = compositor.Launch({program});
  const pid_t pid = process->Pid();
  std::optional<Clock::time_point> connected;
  std::optional<Clock::time_point> configured;
  std::optional<Clock::time_point> frame;
  while (auto report = reports.Next(started + 30s)) {
    if (report->pid != pid) {
      continue;
    }
    if (report->what == "connected" && !connected) {
      connected = report->time;
    } else if (report->what == "configure" && !configured) {
      configured = report->time;
    } else if (report->what == "frame") {
      frame = report->time;
      break;
    }
  }
  if (!frame || !connected || !configured) {
    throw std::runtime_error(program + " showed no frame on " + compositor.Name() + " (" +
                             (connected ? "connected" : "") + (configured ? ", configured" : "") +
                             ")" + "; stderr: " + process->Stderr());
  }
  const double cpuMs = static_cast<double>(bench::RunNs(pid)) / 1e6;
  // What the program does once it is shown (the hot keys, the bus) is over before the next.
  std::this_thread::sleep_for(300ms);
  process->Signal(SIGTERM);
  process->Wait();
  return {Ms(*frame - started), Ms(*connected - started), Ms(*configured - *connected),
          Ms(*frame - *configured), cpuMs};
}

void RunOn(bench::CompositorKind kind, int pairs) {
  bench::BenchCompositor compositor(kind);
  bench::RandomPause pause(0ms, 33ms);
  // One pair first, unmeasured: it fills the page cache and the font caches for both.
  Measure(compositor, SIXTEEN_PROGRAM, pause);
  Measure(compositor, SIXTEEN_BASELINE, pause);
  std::vector<Launch> ours;
  std::vector<Launch> floor;
  for (int i = 0; i < pairs; ++i) {
    auto [oursLaunch, floorLaunch] = bench::MeasurePair(
        i, [&] { return Measure(compositor, SIXTEEN_PROGRAM, pause); },
        [&] { return Measure(compositor, SIXTEEN_BASELINE, pause); });
    ours.push_back(oursLaunch);
    floor.push_back(floorLaunch);
  }
  std::printf(
      "start-up on headless %s (%s) with a session bus, over %d pairs (ours and "
      "baseline, ours first in every other pair), after one unmeasured warm-up pair; times as the "
      "compositor handled them\n",
      compositor.Name(), compositor.Version().c_str(), pairs);
  const auto report = [&](const char* what, double Launch::*figure, double target) {
    std::vector<double> o;
    std::vector<double> f;
    for (int i = 0; i < pairs; ++i) {
      o.push_back(ours[i].*figure);
      f.push_back(floor[i].*figure);
    }
    bench::ReportPairs(what, o, f, 1, target);
  };
  report("exec to first frame (ms)", &Launch::frameMs, 1.00);
  report("  exec to first request (ms)", &Launch::connectedMs, 0);
  report("  first request to first configure (ms)", &Launch::configuredMs, 0);
  report("  first configure to first frame (ms)", &Launch::drawingMs, 0);
  report("CPU until first frame (ms)", &Launch::cpuMs, 0);
}

int Run(int pairs) {
  RunOn(bench::CompositorKind::kWeston, pairs);
  RunOn(bench::CompositorKind::kSway, pairs);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 60, 10,
                          [](long pairs) { return Run(static_cast<int>(pairs)); });
}
