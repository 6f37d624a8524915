#include "root_watch.hpp"

#include <xcb/damage.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "bench_display.hpp"

namespace bench {

using namespace std::chrono_literals;

RootWatch::RootWatch(const std::string& display, bool drawing)
    : client_(display), name_(client_.Atom("_NET_WM_NAME")) {
  xcb_connection_t* connection = client_.Connection();
  if (drawing) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0) {
      throw std::runtime_error("the display has no DAMAGE extension");
    }
    damageEvent_ = extension->first_event + XCB_DAMAGE_NOTIFY;
    const std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
        xcb_damage_query_version_reply(
            connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, 0), nullptr),
        &std::free);
  }
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, client_.Root(), XCB_CW_EVENT_MASK, &events);
  client_.Sync();
}

RootWatch::~RootWatch() {
  DestroyDamage();
  xcb_flush(client_.Connection());
}

void RootWatch::DestroyDamage() {
  for (const std::uint32_t damage : damages_) {
    xcb_damage_destroy(client_.Connection(), damage);
  }
  damages_.clear();
}

std::optional<Clock::duration> RootWatch::WaitShown(Clock::time_point started) {
  std::set<xcb_window_t> mapped;
  std::map<xcb_window_t, Clock::time_point> drawn;
  shown_ = XCB_NONE;
  drawn_.reset();
  const auto shown = [&](xcb_window_t window, Clock::time_point received) {
    shown_ = window;
    if (const auto found = drawn.find(window); found != drawn.end()) {
      drawn_ = found->second;
    }
    return received - started;
  };
  const auto deadline = started + 30s;
  xcb_connection_t* connection = client_.Connection();
  while (auto timed = NextEvent(connection, deadline)) {
    const xcb_generic_event_t* event = timed->event.get();
    if (timed->Type() == XCB_CREATE_NOTIFY) {
      // Told before the program can map it: its title writes, and what it draws, reach us from
      // here on.
      const auto* create = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(connection, create->window, XCB_CW_EVENT_MASK, &events);
      if (damageEvent_ != 0) {
        damages_.push_back(xcb_generate_id(connection));
        xcb_damage_create(connection, damages_.back(), create->window,
                          XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
      }
      xcb_flush(connection);
    } else if (damageEvent_ != 0 && timed->Type() == damageEvent_) {
      drawn[reinterpret_cast<const xcb_damage_notify_event_t*>(event)->drawable] = timed->received;
    } else if (timed->Type() == XCB_MAP_NOTIFY) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      mapped.insert(map->window);
      if (client_.Title(map->window) == kTitle) {
        return shown(map->window, timed->received);
      }
    } else if (timed->Type() == XCB_PROPERTY_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (notify->atom == name_ && mapped.contains(notify->window) &&
          client_.Title(notify->window) == kTitle) {
        return shown(notify->window, timed->received);
      }
    }
  }
  return std::nullopt;
}

std::optional<Clock::duration> RootWatch::WaitFirstFrame(Clock::time_point started,
                                                         Clock::duration quiet) {
  if (damageEvent_ == 0 || shown_ == XCB_NONE) {
    return std::nullopt;
  }
  std::optional<Clock::time_point> last = drawn_;
  const auto deadline = Clock::now() + 5s;
  while (auto timed = NextEvent(client_.Connection(), last ? *last + quiet : deadline)) {
    if (timed->Type() == damageEvent_ &&
        reinterpret_cast<const xcb_damage_notify_event_t*>(timed->event.get())->drawable ==
            shown_) {
      last = timed->received;
    }
  }
  if (!last) {
    return std::nullopt;
  }
  return *last - started;
}

void RootWatch::WaitAllGone() {
  x11test::WaitUntil([&] {
    while (NextEvent(client_.Connection(), Clock::now())) {
    }
    return !client_.FindWindow("sixteen") && !client_.FindWindow("sixteen_baseline");
  });
  DestroyDamage();
  client_.Sync();
  while (NextEvent(client_.Connection(), Clock::now())) {
  }
}

}  // namespace bench
