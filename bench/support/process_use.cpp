#include "process_use.hpp"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

namespace bench {
namespace {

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

// Nothing for a thread that ended since its process's threads were listed.
std::optional<ThreadUse> ReadThread(const std::filesystem::path& task) {
  ThreadUse use;
  const std::string stat = Read(task / "stat");
  // The name is in parentheses and may hold spaces; the fields after it are numbered from 3.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) {
    return std::nullopt;
  }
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

}  // namespace

std::map<int, ThreadUse> ReadProcess(pid_t pid) {
  std::map<int, ThreadUse> threads;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    if (auto use = ReadThread(task.path())) {
      threads[std::stoi(task.path().filename())] = std::move(*use);
    }
  }
  return threads;
}

long long RunNs(pid_t pid) {
  // The process's CPU clock, which goes on counting the threads that have ended.
  clockid_t clock{};
  timespec used{};
  if (const int error = clock_getcpuclockid(pid, &clock); error != 0) {
    throw std::system_error(error, std::generic_category(), "clock_getcpuclockid");
  }
  if (clock_gettime(clock, &used) != 0) {
    throw std::system_error(errno, std::generic_category(), "clock_gettime");
  }
  return (static_cast<long long>(used.tv_sec) * 1'000'000'000) + used.tv_nsec;
}

}  // namespace bench
