#pragma once

#include <map>
#include <memory>
#include <string>

#include "x11_harness.hpp"

namespace bench {

// The base title both windows show.
inline const std::string kTitle = "F5刷新F6停止计时";
// What the program's title starts with while the stopwatch runs.
inline const std::string kRunningTitle = "F5刷新F6停止计时     耗时：";

// An Xvfb of the benchmark's own and the environment programs are started with on it.
class BenchDisplay {
 public:
  BenchDisplay();
  BenchDisplay(const BenchDisplay&) = delete;
  BenchDisplay& operator=(const BenchDisplay&) = delete;
  ~BenchDisplay();

  const std::string& Display() const { return xvfb_.Display(); }
  // Starts `program` on this display, with stderr kept and the locale fixed.
  std::unique_ptr<x11test::Process> Launch(const std::string& program) const;

 private:
  x11test::Xvfb xvfb_;
  std::string runtimeDir_;
};

// The program started on a display and its window, shown with the base title.
struct ShownProgram {
  std::unique_ptr<x11test::Process> process;
  xcb_window_t window = 0;
};

// Starts `program`, waits for its window (found by WM_CLASS instance) and its base title;
// throws if it does not appear.
ShownProgram StartShown(const BenchDisplay& display, x11test::Client& client,
                        const std::string& program, const std::string& instance);

}  // namespace bench
