#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "timed_event.hpp"
#include "x11_harness.hpp"

namespace bench {

// Whether the title is the one the running stopwatch writes.
bool IsRunningTitle(const std::string& title);

// A change of a window's title, as seen by a client of the benchmark's own.
struct TitleChange {
  Clock::time_point received;
  std::string title;
};

// Watches one window's _NET_WM_NAME on a connection of its own, so that nothing else the
// benchmark does delays taking the events off.
class TitleWatch {
 public:
  TitleWatch(const std::string& display, xcb_window_t window);

  // The next write of the title (the server reports every write, also one with the same text).
  std::optional<TitleChange> Next(Clock::time_point deadline);
  // Drops the changes that arrived so far.
  void Drain();
  // Waits for a write of the title that `wanted` accepts; its time, or nullopt after a second.
  std::optional<Clock::time_point> WaitFor(bool (*wanted)(const std::string&));

 private:
  x11test::Client client_;
  xcb_window_t window_;
  xcb_atom_t name_;
};

}  // namespace bench
