#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "timed_event.hpp"
#include "x11_harness.hpp"

namespace bench {

// Watches the root for new top-level windows: creation, mapping and title writes arrive as
// events, with no polling.
class RootWatch {
 public:
  explicit RootWatch(const std::string& display);

  // The time a top-level window was mapped with the base title, counted from `started`.
  std::optional<Clock::duration> WaitShown(Clock::time_point started);
  // Waits until no top-level window is left mapped, and drops what arrived until then.
  void WaitAllGone();

 private:
  x11test::Client client_;
  xcb_atom_t name_;
};

}  // namespace bench
