#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "instance_lock.hpp"
#include "x11.hpp"

namespace platform {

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

void InstanceLock::BringRunningForward(std::string_view startupId) {
  if (runningOwner_ == XCB_NONE) {
    return;
  }
  const XcbReply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          connection_,
          xcb_get_property(connection_, 0, runningOwner_, name_, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  if (property == nullptr || xcb_get_property_value_length(property.get()) != 4) {
    // The running program has no window yet; it shows one itself in a moment.
    return;
  }
  xcb_window_t window = XCB_NONE;
  std::memcpy(&window, xcb_get_property_value(property.get()), sizeof(window));
  BringWindowForward(connection_, window, startupId);
}

}  // namespace platform
