#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_compositor.hpp"
#include "bench_display.hpp"
#include "bench_main.hpp"
#include "random_pause.hpp"
#include "statistics.hpp"

// F5 -> the new board's frame on Wayland: the program against the plain Qt window that sets the
// texts of 16 buttons (bench/qt_floor, `texts`), in alternating blocks, on a headless weston and
// then on a headless sway. F5 is a key of the window (it has the focus): weston's comes from the
// tests' module, sway's from a virtual keyboard.
//   bench_wayland_board [presses]   300 unless given, of each program on each compositor
namespace {

using namespace std::chrono_literals;
using bench::Clock;

constexpr int kBlock = 50;  // presses per program before the other one's turn

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> board;  // the key sent to the window -> its next frame
  int missed = 0;
};

class Presses {
 public:
  explicit Presses(bench::BenchCompositor& compositor) : compositor_(compositor) {}

  // One block: starts the program, presses F5 `count` times, and ends it.
  void Block(const std::vector<std::string>& argv, int count, Figures& figures) {
    bench::CompositorReports& reports = compositor_.Reports();
    reports.Drain();
    auto process = compositor_.Launch(argv);
    const pid_t pid = process->Pid();
    if (!reports.WaitFor(pid, "focus", Clock::now() + 30s)) {
      throw std::runtime_error(argv.front() + " got no focus on " + compositor_.Name() +
                               "; stderr: " + process->Stderr());
    }
    // The first frame and what follows it are done.
    std::this_thread::sleep_for(500ms);
    compositor_.TapF5();
    for (int i = 0; i < count; ++i) {
      // With the running title back, so that each press deals while the clock runs.
      if (!reports.WaitFor(pid, "title", Clock::now() + 1s, bench::kRunningTitle)) {
        ++figures.missed;
        compositor_.TapF5();
        continue;
      }
      // The frame that shows that title, where the window draws its own title bar.
      reports.WaitFor(pid, "frame", Clock::now() + 50ms);
      // Press at every phase of the 100 ms refresh, not in step with it.
      pause_();
      reports.Drain();
      compositor_.TapF5();
      const auto key = reports.WaitFor(pid, "key", Clock::now() + 1s);
      const auto frame = key ? reports.WaitFor(pid, "frame", key->time + 1s) : std::nullopt;
      if (!frame) {
        ++figures.missed;
        continue;
      }
      figures.board.push_back(Ms(frame->time - key->time));
    }
    process->Signal(SIGTERM);
    process->Wait();
  }

 private:
  bench::BenchCompositor& compositor_;
  bench::RandomPause pause_{5ms, 80ms};
};

void RunOn(bench::CompositorKind kind, int presses) {
  bench::BenchCompositor compositor(kind);
  Presses run(compositor);
  Figures ours;
  Figures texts;
  for (int done = 0; done < presses; done += kBlock) {
    const int count = std::min(kBlock, presses - done);
    run.Block({SIXTEEN_PROGRAM}, count, ours);
    run.Block({SIXTEEN_QT_FLOOR, "texts"}, count, texts);
  }
  std::printf(
      "F5 -> the new board's frame on headless %s (%s), %d presses each in alternating blocks of "
      "%d (ours; Qt texts); missed: ours %d, Qt texts %d\n",
      compositor.Name(), compositor.Version().c_str(), presses, kBlock, ours.missed, texts.missed);
  bench::PrintAgainstFloor(
      "F5 -> board, wl_keyboard.key sent to the window to its next commit of a buffer", ours.board,
      texts.board, 0, "Qt texts");
  const double ratio = bench::Percentile(ours.board, 0.5) / bench::Percentile(texts.board, 0.5);
  std::printf(
      "  quartiles: ours %.3f / %.3f, Qt texts %.3f / %.3f; target p50 <= 0.5x Qt "
      "texts' (%.2f): %s\n",
      bench::Percentile(ours.board, 0.25), bench::Percentile(ours.board, 0.75),
      bench::Percentile(texts.board, 0.25), bench::Percentile(texts.board, 0.75), ratio,
      ratio <= 0.5 ? "met" : "missed");
}

int Run(int presses) {
  RunOn(bench::CompositorKind::kWeston, presses);
  RunOn(bench::CompositorKind::kSway, presses);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 300, 1,
                          [](long presses) { return Run(static_cast<int>(presses)); });
}
