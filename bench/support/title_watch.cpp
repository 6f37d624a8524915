#include "title_watch.hpp"

#include <chrono>

#include "bench_display.hpp"

namespace bench {

TitleWatch::TitleWatch(const std::string& display, xcb_window_t window)
    : client_(display), window_(window), name_(client_.Atom("_NET_WM_NAME")) {
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(client_.Connection(), window_, XCB_CW_EVENT_MASK, &events);
  client_.Sync();
}

std::optional<TitleChange> TitleWatch::Next(Clock::time_point deadline) {
  while (auto timed = NextEvent(client_.Connection(), deadline)) {
    if (timed->Type() != XCB_PROPERTY_NOTIFY) {
      continue;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(timed->event.get());
    if (notify->window == window_ && notify->atom == name_ &&
        notify->state == XCB_PROPERTY_NEW_VALUE) {
      return TitleChange{timed->received, client_.Title(window_)};
    }
  }
  return std::nullopt;
}

bool IsRunningTitle(const std::string& title) { return title.rfind(kRunningTitle, 0) == 0; }

std::optional<Clock::time_point> TitleWatch::WaitFor(bool (*wanted)(const std::string&)) {
  const auto deadline = Clock::now() + std::chrono::seconds(1);
  while (auto change = Next(deadline)) {
    if (wanted(change->title)) {
      return change->received;
    }
  }
  return std::nullopt;
}

void TitleWatch::Drain() {
  client_.Sync();
  while (Next(Clock::now())) {
  }
}

}  // namespace bench
