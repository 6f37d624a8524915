#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "timed_event.hpp"

namespace bench {

// One line of the compositor's reports (bench/compositor/frame_reports.cpp): what one client
// asked or was told, and when the compositor handled it.
struct CompositorReport {
  Clock::time_point time;  // the compositor's CLOCK_MONOTONIC, which steady_clock reads too
  pid_t pid = 0;
  std::string what;  // connected, configure, acked, commit, frame, title, focus, key
  std::string detail;
};

// The read end of the FIFO the compositor writes its reports to; made before the compositor
// starts, which opens it for writing.
class CompositorReports {
 public:
  explicit CompositorReports(std::string path);
  CompositorReports(const CompositorReports&) = delete;
  CompositorReports& operator=(const CompositorReports&) = delete;
  ~CompositorReports();

  const std::string& Path() const { return path_; }
  // The next report, waiting in poll() until `deadline`.
  std::optional<CompositorReport> Next(Clock::time_point deadline);
  // The next report `what` of the client `pid`, the others dropped; with `prefix`, one whose
  // detail starts with it.
  std::optional<CompositorReport> WaitFor(pid_t pid, std::string_view what,
                                          Clock::time_point deadline, std::string_view prefix = {});
  // Drops the reports that came so far.
  void Drain();

 private:
  std::string path_;
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace bench
