#include "damage_watch.hpp"

#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace bench {

DamageWatch::DamageWatch(const std::string& display, xcb_window_t window) : client_(display) {
  xcb_connection_t* connection = client_.Connection();
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
  if (extension == nullptr || extension->present == 0) {
    throw std::runtime_error("the display has no DAMAGE extension");
  }
  firstEvent_ = extension->first_event;
  const std::unique_ptr<xcb_damage_query_version_reply_t, decltype(&std::free)> version(
      xcb_damage_query_version_reply(
          connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, 0), nullptr),
      &std::free);
  damage_ = xcb_generate_id(connection);
  xcb_damage_create(connection, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  client_.Sync();
}

DamageWatch::~DamageWatch() {
  xcb_damage_destroy(client_.Connection(), damage_);
  xcb_flush(client_.Connection());
}

std::optional<Clock::time_point> DamageWatch::LastDrawn(Clock::time_point deadline,
                                                        Clock::duration quiet) {
  std::optional<Clock::time_point> last;
  while (auto timed = NextEvent(client_.Connection(), last ? *last + quiet : deadline)) {
    if (timed->Type() == firstEvent_ + XCB_DAMAGE_NOTIFY) {
      last = timed->received;
    }
  }
  return last;
}

void DamageWatch::Drain() {
  client_.Sync();
  while (NextEvent(client_.Connection(), Clock::now())) {
  }
}

}  // namespace bench
