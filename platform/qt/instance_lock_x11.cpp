#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "instance_lock.hpp"
#include "x11.hpp"

namespace platform {
namespace {

using XcbEvent = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The window that the lock's owner window names as its instance's main window; XCB_NONE while
// it names none.
xcb_window_t MainWindowOf(xcb_connection_t* connection, xcb_window_t owner, xcb_atom_t name) {
  const XcbReply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, owner, name, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  if (property == nullptr || xcb_get_property_value_length(property.get()) != 4) {
    return XCB_NONE;
  }
  xcb_window_t window = XCB_NONE;
  std::memcpy(&window, xcb_get_property_value(property.get()), sizeof(window));
  return window;
}

// Whether another instance's event loop runs: a ping to its main window comes back, as a window
// manager asks (_NET_WM_PING), answered by Qt as it handles the window's events. Waited for on
// a connection of its own: Qt's delivers its events to an event loop that does not run yet.
class Ping {
 public:
  Ping(xcb_window_t owner, xcb_atom_t name)
      : connection_(xcb_connect(nullptr, nullptr), &xcb_disconnect), owner_(owner), name_(name) {}

  // Waits until the main window the owner names answers, or the owner goes, or the time is up.
  RunningInstance Wait() {
    xcb_connection_t* c = connection_.get();
    if (xcb_connection_has_error(c) != 0) {
      return RunningInstance::kSilent;
    }
    root_ = ScreenRoot(c, DefaultScreenNumber());
    protocols_ = InternAtom(c, "WM_PROTOCOLS");
    ping_ = InternAtom(c, "_NET_WM_PING");
    // Its main window named later, and its end; Qt answers a ping to the root window's structure.
    const std::uint32_t ownerEvents =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> gone(
        xcb_request_check(
            c, xcb_change_window_attributes_checked(c, owner_, XCB_CW_EVENT_MASK, &ownerEvents)),
        &std::free);
    if (gone != nullptr) {
      return RunningInstance::kGone;
    }
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &rootEvents);
    window_ = MainWindowOf(c, owner_, name_);
    Send();
    const auto deadline = std::chrono::steady_clock::now() + kRunningInstanceAnswerTime;
    for (;;) {
      while (const XcbEvent event{xcb_poll_for_event(c), &std::free}) {
        if (const std::optional<RunningInstance> outcome = Take(*event)) {
          return *outcome;
        }
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || xcb_connection_has_error(c) != 0) {
        return RunningInstance::kSilent;
      }
      pollfd ready{xcb_get_file_descriptor(c), POLLIN, 0};
      poll(&ready, 1, static_cast<int>(left.count()) + 1);
    }
  }

  // The main window that answered.
  xcb_window_t Window() const { return window_; }

 private:
  // Pings the main window, once one is named.
  void Send() {
    if (window_ == XCB_NONE) {
      return;
    }
    xcb_client_message_event_t ping{};
    ping.response_type = XCB_CLIENT_MESSAGE;
    ping.format = 32;
    ping.window = window_;
    ping.type = protocols_;
    ping.data.data32[0] = ping_;
    ping.data.data32[1] = XCB_CURRENT_TIME;
    ping.data.data32[2] = window_;
    xcb_send_event(connection_.get(), 0, window_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&ping));
    xcb_flush(connection_.get());
  }

  // What the event says of the other instance, if anything.
  std::optional<RunningInstance> Take(const xcb_generic_event_t& event) {
    switch (event.response_type & 0x7fU) {
      case XCB_PROPERTY_NOTIFY: {
        const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (change.window == owner_ && change.atom == name_ && window_ == XCB_NONE) {
          window_ = MainWindowOf(connection_.get(), owner_, name_);
          Send();
        }
        return std::nullopt;
      }
      case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_) {
          return RunningInstance::kGone;
        }
        return std::nullopt;
      case XCB_CLIENT_MESSAGE: {
        const auto& answer = reinterpret_cast<const xcb_client_message_event_t&>(event);
        if (window_ != XCB_NONE && answer.window == root_ && answer.type == protocols_ &&
            answer.data.data32[0] == ping_ && answer.data.data32[2] == window_) {
          return RunningInstance::kCameForward;
        }
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
  xcb_window_t owner_;
  xcb_atom_t name_;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t ping_ = XCB_ATOM_NONE;
  xcb_window_t window_ = XCB_NONE;
};

}  // namespace

InstanceLock::InstanceLock() : connection_(QtXcbConnection()) {
  if (connection_ == nullptr) {
    return;
  }
  const int screen = DefaultScreenNumber();
  root_ = ScreenRoot(connection_, screen);
  name_ = InternAtom(connection_, std::string(SIXTEEN_DESKTOP_FILE_NAME) + "_U" +
                                      std::to_string(getuid()) + "_S" + std::to_string(screen));
  if (name_ == XCB_ATOM_NONE) {
    return;
  }
  // With the server grabbed, looking for an owner and becoming it is one step: of two programs
  // started at the same moment, exactly one finds no owner.
  xcb_grab_server(connection_);
  const XcbReply<xcb_get_selection_owner_reply_t> found(
      xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, name_),
                                    nullptr),
      &std::free);
  const xcb_window_t owner = found != nullptr ? found->owner : XCB_NONE;
  if (owner == XCB_NONE) {
    owner_ = xcb_generate_id(connection_);
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_set_selection_owner(connection_, owner_, name_, XCB_CURRENT_TIME);
  }
  xcb_ungrab_server(connection_);
  xcb_flush(connection_);
  runningOwner_ = owner;
  anotherRuns_ = owner != XCB_NONE;
}

InstanceLock::~InstanceLock() {
  if (owner_ != XCB_NONE) {
    xcb_destroy_window(connection_, owner_);
    xcb_flush(connection_);
  }
}

void InstanceLock::SetMainWindow(xcb_window_t window) {
  if (owner_ == XCB_NONE) {
    return;
  }
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, owner_, name_, XCB_ATOM_WINDOW, 32, 1,
                      &window);
  xcb_flush(connection_);
}

RunningInstance InstanceLock::BringRunningForward(std::string_view startupId) {
  if (runningOwner_ == XCB_NONE) {
    return RunningInstance::kGone;
  }
  Ping ping(runningOwner_, name_);
  const RunningInstance running = ping.Wait();
  if (running == RunningInstance::kCameForward) {
    BringWindowForward(connection_, ping.Window(), startupId);
  }
  return running;
}

}  // namespace platform
