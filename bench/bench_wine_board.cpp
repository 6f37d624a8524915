#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "damage_watch.hpp"
#include "process_use.hpp"
#include "random_pause.hpp"
#include "statistics.hpp"

// F5 -> the new board on screen for the Windows build under Wine, against the plain Win32 window
// (which sets its 16 button texts on F5), in alternating blocks on one Xvfb.
//   bench_wine_board [presses]   200 each unless given
// Needs the Windows build (cmake --preset windows -DSIXTEEN_BENCHMARKS=ON, targets sixteen and
// sixteen_win32_floor) and Wine; the prefix is WINEPREFIX, else build/windows/bench-wineprefix.
namespace {

using namespace std::chrono_literals;
using bench::Clock;

constexpr int kBlock = 50;     // presses per program before the other one's turn
constexpr auto kQuiet = 50ms;  // no drawing for this long: the repaint is over

const std::string kBuild = SIXTEEN_SOURCE_DIR "/build/windows";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> board;       // press -> last drawing
  std::vector<double> cpuPerDeal;  // ms of CPU in the program's process per press, per block
  int missed = 0;
};

// Runs a Wine tool in the benchmark's prefix and waits for it.
void Wine(const bench::BenchDisplay& display, const std::vector<std::string>& argv) {
  auto process = display.Launch(argv);
  if (!process->Wait(300s)) {
    throw std::runtime_error(argv.front() + " did not end: " + process->Stderr());
  }
}

class Presses {
 public:
  Presses(const bench::BenchDisplay& display, x11test::Client& keys)
      : display_(display), keys_(keys) {}

  // One block: starts the program under Wine, presses F5 `count` times and ends it.
  void Block(const std::string& exe, int count, Figures& figures) {
    const std::string instance = std::filesystem::path(exe).filename().string();
    bench::ShownProgram program = bench::StartShown(display_, keys_, {"wine", exe}, instance);
    // Wine draws the first frame a while after the map; measure nothing before it is over.
    std::this_thread::sleep_for(2s);
    bench::DamageWatch damage(display_.Display(), program.window);
    keys_.Tap(x11test::kF5);
    damage.LastDrawn(Clock::now() + 2s, kQuiet);
    const long long before = bench::RunNs(program.process->Pid());
    int counted = 0;
    for (int i = 0; i < count; ++i) {
      pause_();
      damage.Drain();
      const auto pressed = Clock::now();
      keys_.SendKeyDown(x11test::kF5);
      const auto drawn = damage.LastDrawn(pressed + 2s, kQuiet);
      keys_.KeyUp(x11test::kF5);
      if (!drawn) {
        ++figures.missed;
        continue;
      }
      ++counted;
      figures.board.push_back(Ms(*drawn - pressed));
    }
    const long long after = bench::RunNs(program.process->Pid());
    if (counted > 0) {
      figures.cpuPerDeal.push_back(static_cast<double>(after - before) / 1e6 / counted);
    }
    program.process->Signal(SIGTERM);
    program.process->Wait();
    x11test::WaitUntil([&] { return !keys_.FindWindow(instance); });
  }

 private:
  const bench::BenchDisplay& display_;
  x11test::Client& keys_;
  bench::RandomPause pause_{5ms, 80ms};
};

int Run(int presses) {
  const std::string ours = kBuild + "/app/sixteen.exe";
  const std::string plain = kBuild + "/bench/win32_floor/sixteen_win32_floor.exe";
  for (const std::string& exe : {ours, plain}) {
    if (!std::filesystem::exists(exe)) {
      throw std::runtime_error(exe + " is not built; run: cmake --preset windows " +
                               "-DSIXTEEN_BENCHMARKS=ON && cmake --build --preset windows " +
                               "--target sixteen sixteen_win32_floor");
    }
  }
  if (std::getenv("WINEPREFIX") == nullptr) {
    setenv("WINEPREFIX", (kBuild + "/bench-wineprefix").c_str(), 1);
  }
  // Wine's server directory goes in the prefix, not in /tmp.
  const std::string wineTmp = std::string(std::getenv("WINEPREFIX")) + "/tmp";
  std::filesystem::create_directories(wineTmp);
  setenv("TMPDIR", wineTmp.c_str(), 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  bench::BenchDisplay display(bench::SessionBus::kNone);
  x11test::Client keys(display.Display());
  Wine(display, {"wineboot", "--init"});
  // One wineserver for the whole run, as after a first program on a desktop.
  auto server = display.Launch({"wineserver", "-p", "-f"});
  Presses run(display, keys);
  Figures oursFigures;
  Figures floorFigures;
  try {
    for (int done = 0; done < presses; done += kBlock) {
      const int count = std::min(kBlock, presses - done);
      run.Block(ours, count, oursFigures);
      run.Block(plain, count, floorFigures);
    }
  } catch (...) {
    Wine(display, {"wineserver", "-k"});
    throw;
  }
  Wine(display, {"wineserver", "-k"});
  server->Wait(30s);
  std::printf(
      "Wine: %d presses each, in alternating blocks of %d (ours = sixteen.exe, floor = the plain "
      "Win32 window of 16 buttons setting their texts) on one Xvfb, warm wineserver; missed: "
      "ours %d, floor %d\n",
      presses, kBlock, oursFigures.missed, floorFigures.missed);
  bench::PrintAgainstFloor("F5 -> board on screen, XTEST press to the last XDamage report",
                           oursFigures.board, floorFigures.board);
  std::printf(
      "CPU per press in the program's own process (wineserver not counted), median of blocks "
      "(ms):\n  ours %.3f  floor %.3f  ratio %.2f\n",
      bench::Median(oursFigures.cpuPerDeal), bench::Median(floorFigures.cpuPerDeal),
      bench::Median(oursFigures.cpuPerDeal) / bench::Median(floorFigures.cpuPerDeal));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 200, 10,
                          [](long presses) { return Run(static_cast<int>(presses)); });
}
