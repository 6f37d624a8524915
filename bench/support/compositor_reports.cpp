#include "compositor_reports.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <algorithm>
#include <array>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace bench {

CompositorReports::CompositorReports(std::string path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) {
    throw std::runtime_error("cannot make the FIFO " + path_);
  }
  // Open before the compositor starts: its end, opened without blocking, needs a reader.
  fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    throw std::runtime_error("cannot open the FIFO " + path_);
  }
}

CompositorReports::~CompositorReports() {
  close(fd_);
  unlink(path_.c_str());
}

std::optional<CompositorReport> CompositorReports::Next(Clock::time_point deadline) {
  for (;;) {
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      const std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      std::istringstream fields(line);
      long long ns = 0;
      CompositorReport report;
      fields >> ns >> report.pid >> report.what;
      std::getline(fields >> std::ws, report.detail);
      report.time = Clock::time_point(std::chrono::nanoseconds(ns));
      return report;
    }
    std::array<char, 4096> chunk{};
    const ssize_t got = read(fd_, chunk.data(), chunk.size());
    if (got > 0) {
      buffer_.append(chunk.data(), static_cast<std::size_t>(got));
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return std::nullopt;
    }
    pollfd descriptor{fd_, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 100))) > 0 &&
        (descriptor.revents & POLLIN) == 0) {
      // No writer (the compositor has gone): nothing comes, and poll() would not wait.
      usleep(1000);
    }
  }
}

std::optional<CompositorReport> CompositorReports::WaitFor(pid_t pid, std::string_view what,
                                                           Clock::time_point deadline,
                                                           std::string_view prefix) {
  while (auto report = Next(deadline)) {
    if (report->pid == pid && report->what == what && report->detail.starts_with(prefix)) {
      return report;
    }
  }
  return std::nullopt;
}

void CompositorReports::Drain() {
  while (Next(Clock::now())) {
  }
}

}  // namespace bench
