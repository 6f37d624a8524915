#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "timed_event.hpp"
#include "x11_harness.hpp"

namespace bench {

// Watches the root for new top-level windows: creation, mapping and title writes arrive as
// events, with no polling.
class RootWatch {
 public:
  // With `drawing`, also follows what is drawn into each new top-level window (XDamage, every
  // rectangle), from its creation on.
  explicit RootWatch(const std::string& display, bool drawing = false);
  RootWatch(const RootWatch&) = delete;
  RootWatch& operator=(const RootWatch&) = delete;
  ~RootWatch();

  // The time a top-level window was mapped with the base title, counted from `started`.
  std::optional<Clock::duration> WaitShown(Clock::time_point started);
  // After WaitShown, with `drawing`: the time, counted from `started`, of the last drawing into
  // the shown window before `quiet` passed with none (its first frame); nullopt if nothing was
  // drawn within a few seconds.
  std::optional<Clock::duration> WaitFirstFrame(Clock::time_point started, Clock::duration quiet);
  // Waits until no top-level window is left mapped, and drops what arrived until then.
  void WaitAllGone();

 private:
  void DestroyDamage();

  x11test::Client client_;
  xcb_atom_t name_;
  std::uint8_t damageEvent_ = 0;  // the DamageNotify event's number; 0 without `drawing`
  std::vector<std::uint32_t> damages_;
  xcb_window_t shown_ = XCB_NONE;
  std::optional<Clock::time_point> drawn_;  // the shown window's drawing seen by WaitShown
};

}  // namespace bench
