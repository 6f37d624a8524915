#include "root_watch.hpp"

#include <set>

#include "bench_display.hpp"

namespace bench {

using namespace std::chrono_literals;

RootWatch::RootWatch(const std::string& display)
    : client_(display), name_(client_.Atom("_NET_WM_NAME")) {
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(client_.Connection(), client_.Root(), XCB_CW_EVENT_MASK, &events);
  client_.Sync();
}

std::optional<Clock::duration> RootWatch::WaitShown(Clock::time_point started) {
  std::set<xcb_window_t> mapped;
  const auto deadline = started + 30s;
  while (auto timed = NextEvent(client_.Connection(), deadline)) {
    const xcb_generic_event_t* event = timed->event.get();
    if (timed->Type() == XCB_CREATE_NOTIFY) {
      // Told before the program can map it: its title writes reach us from here on.
      const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(client_.Connection(), create->window, XCB_CW_EVENT_MASK,
                                   &events);
      xcb_flush(client_.Connection());
    } else if (timed->Type() == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      mapped.insert(map->window);
      if (client_.Title(map->window) == kTitle) {
        return timed->received - started;
      }
    } else if (timed->Type() == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->atom == name_ && mapped.contains(notify->window) &&
          client_.Title(notify->window) == kTitle) {
        return timed->received - started;
      }
    }
  }
  return std::nullopt;
}

void RootWatch::WaitAllGone() {
  x11test::WaitUntil([&] {
    while (NextEvent(client_.Connection(), Clock::now())) {
    }
    return !client_.FindWindow("sixteen") && !client_.FindWindow("sixteen_baseline");
  });
  client_.Sync();
  while (NextEvent(client_.Connection(), Clock::now())) {
  }
}

}  // namespace bench
