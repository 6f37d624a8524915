#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11_harness.hpp"

// The installed program as a native client of a desktop's compositor, its Wayland requests
// logged on stderr (WAYLAND_DEBUG=client): the title is read from there, and what the program
// says to its user is the rest.
class DesktopProgram {
 public:
  // A title the program set, and when: the log's stamp, CLOCK_REALTIME in microseconds modulo
  // 2^32, as milliseconds.
  struct Title {
    std::string text;
    double stampMs = 0;
  };

  DesktopProgram(const std::string& executable, const std::map<std::string, std::string>& session);
  DesktopProgram(const DesktopProgram&) = delete;
  DesktopProgram& operator=(const DesktopProgram&) = delete;
  ~DesktopProgram();

  x11test::Process& Process() { return *process_; }
  // Every title the program set so far, in order.
  std::vector<Title> Titles() const;
  // The last one; empty before the first.
  std::string CurrentTitle() const;
  // Waits for a title that starts with `prefix`, set after the first `after` titles.
  std::optional<Title> WaitForTitle(const std::string& prefix, std::size_t after = 0,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // How many key presses the compositor passed on to its window while it had the keyboard focus
  // (a desktop that takes a press for a shortcut of its own may still pass on the release).
  std::size_t KeyPresses() const;
  // Whether the compositor's last word to it of the keyboard was that its window has the focus.
  bool HasKeyboardFocus() const;
  // Its stderr without the protocol log: what it said to the user.
  std::string Said() const;
  // Ends it as the desktop's close does at logout (SIGTERM) and waits for it.
  void End();

 private:
  std::unique_ptr<x11test::Process> process_;
};

// The log stamp for now, to compare with Title::stampMs.
double WaylandLogStampNowMs();
