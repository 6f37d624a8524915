#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "timed_event.hpp"
#include "x11_harness.hpp"

namespace bench {

// Watches what is drawn into one window (XDamage, every rectangle reported) on a connection of
// its own.
class DamageWatch {
 public:
  DamageWatch(const std::string& display, xcb_window_t window);
  DamageWatch(const DamageWatch&) = delete;
  DamageWatch& operator=(const DamageWatch&) = delete;
  ~DamageWatch();

  // The time of the last drawing of a burst: waits until `deadline` for the first, then until
  // `quiet` passes with no more; nullopt if nothing was drawn.
  std::optional<Clock::time_point> LastDrawn(Clock::time_point deadline, Clock::duration quiet);
  // Drops the drawing reported so far.
  void Drain();

 private:
  x11test::Client client_;
  std::uint8_t firstEvent_ = 0;
  xcb_damage_damage_t damage_ = 0;
};

}  // namespace bench
