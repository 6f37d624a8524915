#include "timed_event.hpp"

#include <poll.h>

#include <algorithm>

namespace bench {

std::optional<TimedEvent> NextEvent(xcb_connection_t* connection, Clock::time_point deadline) {
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      TimedEvent timed{Clock::now()};
      timed.event.reset(event);
      return timed;
    }
    if (xcb_connection_has_error(connection) != 0) {
      return std::nullopt;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      return std::nullopt;
    }
    pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
}

}  // namespace bench
