#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "session_bus.hpp"
#include "x11_harness.hpp"

namespace bench {

// The base title both windows show.
inline const std::string kTitle = "F5刷新F6停止计时";
// What the program's title starts with while the stopwatch runs.
inline const std::string kRunningTitle = "F5刷新F6停止计时     耗时：";

// Whether the programs find a session bus, as on a desktop, or none.
enum class SessionBus : std::uint8_t { kRunning, kNone };

// An Xvfb of the benchmark's own and the environment programs are started with on it.
class BenchDisplay {
 public:
  explicit BenchDisplay(SessionBus bus = SessionBus::kRunning);
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;
  ~BenchDisplay();

  const std::string& Display() const { return xvfb_.Display(); }
  // Starts argv on this display, with stderr kept, the locale fixed and the session bus (or
  // none) in its environment.
  std::unique_ptr<x11test::Process> Launch(const std::vector<std::string>& argv) const;
  // What the session bus setting says, for the report.
  const char* BusName() const { return busAddress_.empty() ? "no session bus" : "session bus"; }

 private:
  x11test::Xvfb xvfb_;
  std::string runtimeDir_;
  std::string busAddress_;
  std::unique_ptr<x11test::SessionBus> bus_;
};

// The program started on a display and its window, shown with the base title.
struct ShownProgram {
  std::unique_ptr<x11test::Process> process;
  xcb_window_t window = 0;
};

// Starts argv, waits for its window (found by WM_CLASS instance) and its base title; throws if
// it does not appear.
ShownProgram StartShown(const BenchDisplay& display, x11test::Client& client,
                        const std::vector<std::string>& argv, const std::string& instance);

}  // namespace bench
