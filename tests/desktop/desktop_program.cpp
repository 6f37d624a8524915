/*
 * Runs the program with Wayland protocol logging on and answers questions about it by parsing its
 * stderr. Lines with a log stamp are protocol traffic, from which titles, key presses and focus
 * are read; the rest is what the program said. Nothing is cached: each query reads the collected
 * stderr again, so waiting means asking repeatedly. Stamps of both log formats are brought to one
 * wrapping millisecond scale, which WaylandLogStampNowMs shares.
 */
#include "desktop_program.hpp"

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <regex>
#include <sstream>

namespace {

// Every line of the log starts with its stamp: "[1234567.890] {Default Queue}  ->
// xdg_toplevel#14.set_title("F5...")"; older libwayland writes "xdg_toplevel@14" and no queue,
// and libwayland 1.24 stamps the time of day: "[13:11:24.693863]".
const std::regex kLogLine(R"(^\[\s*(\d+\.\d+|\d\d:\d\d:\d\d\.\d+)\] )");
// Group 1 is the stamp and group 2 the title. The greedy match runs to the last quote before the
// closing bracket, so quotes inside a title stay part of it.
const std::regex kSetTitle(
    R"re(^\[\s*([\d:.]+)\].* -> xdg_toplevel[@#]\d+\.set_title\("(.*)"\)$)re");

// Stamps wrap after 2^32 microseconds, about 71.6 minutes.
constexpr std::uint64_t kStampModulus = std::uint64_t{1} << 32U;

std::uint64_t MicrosNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
}

// A log stamp in the one clock the tests compare: CLOCK_REALTIME in microseconds modulo 2^32,
// as milliseconds. A time of day (UTC, the sessions set no zone) is taken as the latest such
// moment up to now.
double StampMs(const std::string& stamp) {
  unsigned hours = 0;
  unsigned minutes = 0;
  double seconds = 0;
  // A plain stamp such as "1234567.890" stops the scan at its dot with one value read, and is
  // already in milliseconds.
  if (std::sscanf(stamp.c_str(), "%u:%u:%lf", &hours, &minutes, &seconds) != 3) {
    return std::stod(stamp);
  }
  constexpr std::uint64_t kDay = 86400ULL * 1000000U;
  const std::uint64_t now = MicrosNow();
  // 13:11:24.693863 becomes 47484.693863 s, or 47484693863 microseconds since midnight.
  const auto ofDay = static_cast<std::uint64_t>(((hours * 60 + minutes) * 60 + seconds) * 1e6);
  std::uint64_t micros = now - now % kDay + ofDay;
  // Just after midnight, a stamp from before it would land almost a day ahead: at 00:00:05,
  // 23:59:58 is moved back a day and lies 7 s in the past. The second of leeway keeps a stamp
  // marginally ahead of now on the same day.
  if (micros > now + 1000000U) {
    micros -= kDay;
  }
  return static_cast<double>(micros % kStampModulus) / 1000.0;
}

}  // namespace

DesktopProgram::DesktopProgram(const std::string& executable,
                               const std::map<std::string, std::string>& session) {
  auto environment = session;
  // Titles, KeyPresses and HasKeyboardFocus depend on this log; without it they would find
  // nothing.
  environment["WAYLAND_DEBUG"] = "client";
  environment["QT_QPA_PLATFORM"] = "wayland";
  environment["DISPLAY"] = "";
  process_ = std::make_unique<x11test::Process>(std::vector<std::string>{executable}, environment);
}

DesktopProgram::~DesktopProgram() { End(); }

std::vector<DesktopProgram::Title> DesktopProgram::Titles() const {
  std::vector<Title> titles;
  std::istringstream lines(process_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kSetTitle)) {
      titles.push_back({match[2], StampMs(match[1])});
    }
  }
  return titles;
}

std::string DesktopProgram::CurrentTitle() const {
  const auto titles = Titles();
  return titles.empty() ? std::string() : titles.back().text;
}

std::optional<DesktopProgram::Title> DesktopProgram::WaitForTitle(
    const std::string& prefix, std::size_t after, std::chrono::milliseconds timeout) {
  std::optional<Title> found;
  x11test::WaitUntil(
      [&] {
        const auto titles = Titles();
        // The count of titles seen earlier is the index of the first new one: with after at 3, the
        // search begins at the fourth title. Nothing is found if the timeout passes first.
        for (std::size_t i = after; i < titles.size(); ++i) {
          if (titles[i].text.starts_with(prefix)) {
            found = titles[i];
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::size_t DesktopProgram::KeyPresses() const {
  // "[1234.567] {Default Queue} wl_keyboard#36.key(18, 0, 63, 1)", stamped either way: an event
  // (no "->"), its last argument the key's state, 1 pressed.
  static const std::regex kPress(
      R"(^\[\s*[\d:.]+\] [^>]* wl_keyboard[@#]\d+\.key\(\d+, \d+, \d+, 1\)$)");
  std::size_t count = 0;
  std::istringstream lines(process_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, kPress)) {
      ++count;
    }
  }
  return count;
}

bool DesktopProgram::HasKeyboardFocus() const {
  std::istringstream lines(process_->Stderr());
  // Later events override earlier ones, so the last enter or leave decides; with neither logged,
  // the answer is false.
  bool focused = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("wl_keyboard") != std::string::npos) {
      if (line.find(".enter(") != std::string::npos) {
        focused = true;
      } else if (line.find(".leave(") != std::string::npos) {
        focused = false;
      }
    }
  }
  return focused;
}

std::string DesktopProgram::Said() const {
  std::string said;
  std::istringstream lines(process_->Stderr());
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, kLogLine)) {
      // getline strips the newline, so each line gets one back, even an unfinished last one.
      // LinesIn counts on that.
      said += line + "\n";
    }
  }
  return said;
}

void DesktopProgram::End() {
  // Makes a second call harmless: a test may end the program itself, and the destructor calls End
  // again.
  if (process_->Running()) {
    process_->Signal(SIGTERM);
    process_->Wait(std::chrono::seconds(10));
  }
}

double WaylandLogStampNowMs() { return static_cast<double>(MicrosNow() % kStampModulus) / 1000.0; }
