#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace bench {

using Clock = std::chrono::steady_clock;

// An X event and the moment this process took it off the connection.
struct TimedEvent {
  Clock::time_point received;
  std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event{nullptr, &std::free};

  // The event's type without the bit that marks events sent by other clients.
  unsigned Type() const { return event->response_type & 0x7fU; }
};

// Waits for the next event on the connection until `deadline`, blocking in poll() so that the
// time it is taken off is the time it arrived; nullopt at the deadline or on a broken connection.
std::optional<TimedEvent> NextEvent(xcb_connection_t* connection, Clock::time_point deadline);

}  // namespace bench
