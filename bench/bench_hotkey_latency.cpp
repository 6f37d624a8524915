#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "damage_watch.hpp"
#include "process_use.hpp"
#include "random_pause.hpp"
#include "sixteen_bench.hpp"
#include "spinners.hpp"
#include "statistics.hpp"
#include "title_watch.hpp"

// What an F5 press costs, the program against three floors in alternating blocks on one
// display: a bare xcb program that grabs F5, redraws 16 numbers and renames itself, and two
// plain Qt windows that grab F5 the same way, one setting the texts of 16 push buttons, the
// other putting 16 button pictures drawn at start on the window:
// - F5 -> title: from the XTEST press to the PropertyNotify of the base title;
// - F5 -> board on screen: from the press to the last XDamage report of the repaint, and from
//   the title to it (the stopwatch starts just before the title is written, so this is the part
//   of the board's drawing charged to the user's time);
// - CPU per deal: F5 pressed again as soon as each board is drawn.
//   bench_hotkey_latency [presses] [load]   500 unless given; `load` adds two busy processes
//                                           at nice 19 for the whole run
namespace {

using namespace std::chrono_literals;
using bench::Clock;

constexpr int kBlock = 50;     // presses per program before the other one's turn
constexpr int kBurst = 20;     // presses per block for the CPU per deal
constexpr auto kQuiet = 30ms;  // no drawing for this long: the repaint is over

bool Running(const std::string& title) { return title.rfind(bench::kRunningTitle, 0) == 0; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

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

struct Figures {
  std::vector<double> title;       // press -> title
  std::vector<double> board;       // press -> last drawing
  std::vector<double> charged;     // title -> last drawing
  std::vector<double> cpuPerDeal;  // ms of CPU per deal, one per block
  int missed = 0;
};

class Presses {
 public:
  Presses(const bench::BenchDisplay& display, x11test::Client& keys)
      : display_(display), keys_(keys) {}

  // One block: starts the program, presses F5 `count` times, then a burst, and ends it.
  void Block(const std::vector<std::string>& argv, const std::string& instance, int count,
             Figures& figures) {
    bench::ShownProgram program = bench::StartSettled(display_, keys_, argv, instance);
    bench::TitleWatch watch(display_.Display(), program.window);
    bench::DamageWatch damage(display_.Display(), program.window);
    keys_.Tap(x11test::kF5);
    for (int i = 0; i < count; ++i) {
      // F5 shows the base title; the running one must be back for the next press to change it.
      if (!WaitFor(watch, Running)) {
        ++figures.missed;
        keys_.Tap(x11test::kF5);
        continue;
      }
      // Press at every phase of the 100 ms refresh, not in step with it.
      pause_();
      watch.Drain();
      damage.Drain();
      const auto pressed = Clock::now();
      keys_.SendKeyDown(x11test::kF5);
      const auto shown = WaitFor(watch, [](const std::string& t) { return t == bench::kTitle; });
      const auto drawn = damage.LastDrawn(pressed + 1s, kQuiet);
      keys_.KeyUp(x11test::kF5);
      if (!shown || !drawn) {
        ++figures.missed;
        continue;
      }
      figures.title.push_back(Ms(*shown - pressed));
      figures.board.push_back(Ms(*drawn - pressed));
      figures.charged.push_back(Ms(*drawn - *shown));
    }
    damage.Drain();
    const long long before = bench::RunNs(program.process->Pid());
    for (int i = 0; i < kBurst; ++i) {
      keys_.Tap(x11test::kF5);
      damage.LastDrawn(Clock::now() + 1s, kQuiet);
    }
    const long long after = bench::RunNs(program.process->Pid());
    figures.cpuPerDeal.push_back(static_cast<double>(after - before) / 1e6 / kBurst);
    keys_.Tap(x11test::kF6);
    program.process->Signal(SIGTERM);
    program.process->Wait();
  }

 private:
  const bench::BenchDisplay& display_;
  x11test::Client& keys_;
  bench::RandomPause pause_{5ms, 80ms};
};

int Run(int presses, bool load) {
  const std::unique_ptr<bench::Spinners> spinners =
      load ? std::make_unique<bench::Spinners>(2) : nullptr;
  bench::BenchDisplay display;
  x11test::Client keys(display.Display());
  Presses run(display, keys);
  Figures ours;
  Figures floor;
  Figures texts;
  Figures pictures;
  for (int done = 0; done < presses; done += kBlock) {
    const int count = std::min(kBlock, presses - done);
    run.Block({SIXTEEN_PROGRAM}, "sixteen", count, ours);
    run.Block({SIXTEEN_FLOOR}, "sixteen_floor", count, floor);
    run.Block({SIXTEEN_QT_FLOOR, "texts"}, "sixteen_qt_floor", count, texts);
    run.Block({SIXTEEN_QT_FLOOR, "pictures"}, "sixteen_qt_floor", count, pictures);
  }
  std::printf(
      "%d presses each, in alternating blocks of %d (ours; floor = bare xcb grab, redraw and "
      "rename; Qt texts; Qt pictures) on one Xvfb%s; missed: ours %d, floor %d, Qt texts %d, "
      "Qt pictures %d\n",
      presses, kBlock, load ? ", two busy processes at nice 19 running" : "", ours.missed,
      floor.missed, texts.missed, pictures.missed);
  bench::PrintAgainstFloor("F5 -> title, XTEST press to PropertyNotify of _NET_WM_NAME", ours.title,
                           floor.title, 2);
  const char* board = "F5 -> board on screen, XTEST press to the last XDamage report";
  bench::PrintAgainstFloor(board, ours.board, floor.board, 0);
  bench::PrintAgainstFloor(board, ours.board, texts.board, 0, "Qt texts");
  bench::PrintAgainstFloor(board, ours.board, pictures.board, 0, "Qt pictures");
  const double textsRatio =
      bench::Percentile(ours.board, 0.5) / bench::Percentile(texts.board, 0.5);
  std::printf("  target ours p50 <= 0.65x Qt texts' (%.2f): %s; ours p99 <= 8.3 ms: %s\n",
              textsRatio, textsRatio <= 0.65 ? "met" : "missed",
              bench::Percentile(ours.board, 0.99) <= 8.3 ? "met" : "missed");
  bench::PrintAgainstFloor("title -> board on screen (the stopwatch already runs)", ours.charged,
                           floor.charged, 0);
  std::printf("CPU per deal (ms, median of blocks of %d presses, each once the board is drawn):\n",
              kBurst);
  const double cpu = bench::Median(ours.cpuPerDeal);
  std::printf("  ours %.3f  floor %.3f (%.2f)  Qt texts %.3f (%.2f)  Qt pictures %.3f (%.2f)\n",
              cpu, bench::Median(floor.cpuPerDeal), cpu / bench::Median(floor.cpuPerDeal),
              bench::Median(texts.cpuPerDeal), cpu / bench::Median(texts.cpuPerDeal),
              bench::Median(pictures.cpuPerDeal), cpu / bench::Median(pictures.cpuPerDeal));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool load = argc > 2 && std::string_view(argv[2]) == "load";
  return bench::BenchMain(argc, argv, 500, 1,
                          [load](long presses) { return Run(static_cast<int>(presses), load); });
}
