#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "bench_display.hpp"
#include "bench_main.hpp"
#include "sixteen_bench.hpp"

// Share of one core the program uses while the stopwatch runs and while it is stopped, and how
// often its threads wake up.
//   bench_cpu [seconds]   length of each window, 60 unless given
namespace {

using namespace std::chrono_literals;

// What /proc says about one thread.
struct ThreadUse {
  std::string name;
  long ticks = 0;       // utime + stime
  long long runNs = 0;  // time on a CPU, from schedstat
  long voluntary = 0;   // context switches: the thread slept, i.e. one wake-up each
  long involuntary = 0;
};

std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

long StatusField(const std::string& status, const std::string& field) {
  const auto at = status.find(field + ":");
  return at == std::string::npos ? 0 : std::stol(status.substr(at + field.size() + 1));
}

ThreadUse ReadThread(const std::filesystem::path& task) {
  ThreadUse use;
  const std::string stat = Read(task / "stat");
  // The name is in parentheses and may hold spaces; the fields after it are numbered from 3.
  const auto close = stat.rfind(')');
  use.name = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) {
      use.ticks += std::stol(field);
    }
  }
  std::istringstream(Read(task / "schedstat")) >> use.runNs;
  const std::string status = Read(task / "status");
  use.voluntary = StatusField(status, "voluntary_ctxt_switches");
  use.involuntary = StatusField(status, "nonvoluntary_ctxt_switches");
  return use;
}

std::map<int, ThreadUse> ReadProcess(pid_t pid) {
  std::map<int, ThreadUse> threads;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    threads[std::stoi(task.path().filename())] = ReadThread(task.path());
  }
  return threads;
}

void Measure(const char* phase, pid_t pid, std::chrono::seconds window) {
  const auto before = ReadProcess(pid);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(window);
  const auto after = ReadProcess(pid);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  long ticks = 0;
  long long runNs = 0;
  long wakeUps = 0;
  std::string perThread;
  for (const auto& [tid, now] : after) {
    const auto was = before.find(tid);
    const ThreadUse zero{now.name};
    const ThreadUse& then = was == before.end() ? zero : was->second;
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
  std::printf("%s, %.1f s:\n", phase, wall);
  std::printf(
      "  share of one core: %.4f %% (utime+stime, %ld ticks of %.0f ms); %.4f %% (schedstat)\n",
      100.0 * static_cast<double>(ticks) * tick / wall, ticks, tick * 1000,
      100.0 * static_cast<double>(runNs) / 1e9 / wall);
  std::printf("  wake-ups (voluntary context switches, all threads): %ld, %.2f per second\n",
              wakeUps, static_cast<double>(wakeUps) / wall);
  std::printf("%s", perThread.c_str());
}

int Run(std::chrono::seconds window) {
  bench::SixteenBench sixteen;
  auto& keys = sixteen.keys;
  const pid_t pid = sixteen.program.process->Pid();
  std::this_thread::sleep_for(2s);
  Measure("idle, before any F5", pid, window);
  keys.Tap(x11test::kF5);
  std::this_thread::sleep_for(2s);
  Measure("running (after F5)", pid, window);
  keys.Tap(x11test::kF6);
  std::this_thread::sleep_for(2s);
  Measure("stopped (after F6)", pid, window);
  std::printf("targets: running <= 0.2 %% of a core; stopped: 0 wake-ups\n");
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  return bench::BenchMain(argc, argv, 60, 1,
                          [](long seconds) { return Run(std::chrono::seconds(seconds)); });
}
