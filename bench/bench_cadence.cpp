/*
 * Measures how late each whole second appears in the running title, counted from the F5 press. Run
 * presses F5 and reads title changes until the requested length plus 1.5 s has passed, keeping the
 * first change that shows a new second. It then presses F6 and prints the spread of the lateness,
 * the seconds skipped and the drift between the first and last minute.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "sixteen_bench.hpp"
#include "statistics.hpp"
#include "title_watch.hpp"

// When each new whole second appears in the running title, against the F5 press + n s.
//   bench_cadence [seconds]   length of the run, 600 unless given
namespace {

using namespace std::chrono_literals;
using bench::Clock;

// The whole seconds an elapsed text such as "00:01:07" stands for; -1 if it has no digits.
long Seconds(const std::string& elapsed) {
  long total = -1;
  // A group of -1 means no number is being read, so separators in a row add nothing. For
  // "00:01:07" the total goes 0, then 0 * 60 + 1 = 1, then 1 * 60 + 7 = 67.
  long group = -1;
  // The added space closes the last group, which would otherwise never reach the total.
  for (const char c : elapsed + ' ') {
    if (c >= '0' && c <= '9') {
      group = (group < 0 ? 0 : group * 10) + (c - '0');
    } else if (group >= 0) {
      total = (total < 0 ? 0 : total * 60) + group;
      group = -1;
    }
  }
  return total;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Tick {
  long second;
  double lateMs;
};

// Both bounds are inclusive; seconds that were skipped have no tick and so add no value.
std::vector<double> LatenessBetween(const std::vector<Tick>& ticks, long first, long last) {
  std::vector<double> late;
  for (const Tick& tick : ticks) {
    if (tick.second >= first && tick.second <= last) {
      late.push_back(tick.lateMs);
    }
  }
  return late;
}

int Run(long seconds) {
  bench::SixteenBench sixteen;
  auto& keys = sixteen.keys;
  bench::TitleWatch watch(sixteen.display.Display(), sixteen.program.window);
  keys.Tap(x11test::kF6);  // does nothing while stopped; looks the keyboard map up beforehand
  watch.Drain();

  // Read before the key is sent, so the lateness includes the key's delivery.
  const auto pressed = Clock::now();
  keys.SendKeyDown(x11test::kF5);
  keys.KeyUp(x11test::kF5);
  std::vector<Tick> ticks;
  long writes = 0;
  long skipped = 0;
  const auto end = pressed + std::chrono::seconds(seconds) + 1500ms;
  while (auto change = watch.Next(end)) {
    ++writes;
    if (change->title.rfind(bench::kRunningTitle, 0) != 0) {
      continue;
    }
    const long second = Seconds(change->title.substr(bench::kRunningTitle.size()));
    // Starting from 0 keeps titles that still show second 0 from counting as a tick.
    const long previous = ticks.empty() ? 0 : ticks.back().second;
    if (second == previous || second > seconds) {
      continue;
    }
    // A jump from second 4 to 7 adds 2; consecutive seconds add 0.
    skipped += second - previous - 1;
    ticks.push_back(
        {second, Milliseconds(change->received - (pressed + std::chrono::seconds(second)))});
  }
  keys.Tap(x11test::kF6);

  const std::vector<double> late = LatenessBetween(ticks, 1, seconds);
  // With 600 s the windows are 1 to 60 and 541 to 600; at 60 s or less they coincide and the drift
  // is 0.
  const long minute = std::min(60L, seconds);
  const double firstMinute = bench::Median(LatenessBetween(ticks, 1, minute));
  const double lastMinute = bench::Median(LatenessBetween(ticks, seconds - minute + 1, seconds));
  std::printf(
      "cadence over %ld s (title writes seen: %ld, %.2f per second; title changes "
      "seen through PropertyNotify on _NET_WM_NAME)\n",
      seconds, writes, static_cast<double>(writes) / static_cast<double>(seconds));
  std::printf("  seconds shown %zu of %ld, skipped %ld\n", ticks.size(), seconds, skipped);
  std::printf("  lateness after F5 + n s (ms): min %.2f  median %.2f  p99 %.2f  max %.2f\n",
              bench::Percentile(late, 0), bench::Median(late), bench::Percentile(late, 0.99),
              bench::Percentile(late, 1));
  std::printf("  median first %ld s %.2f ms, last %ld s %.2f ms, drift %+.2f ms\n", minute,
              firstMinute, minute, lastMinute, lastMinute - firstMinute);
  std::printf("  within 100 ms: %s\n", bench::Percentile(late, 1) <= 100 ? "yes" : "no");
  std::printf("  raw lateness (ms), second 1 on: %s\n", bench::Join(late, 2).c_str());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) { return bench::BenchMain(argc, argv, 600, 1, Run); }
