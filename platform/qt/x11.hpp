#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

// A reply from xcb, which the caller frees.
template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// Qt's own connection to the X server; nullptr where Qt is not on X11.
xcb_connection_t* QtXcbConnection();

// The atom of that name, made if the server has none yet; XCB_ATOM_NONE on error.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

// An atom asked for at once and read when first needed: by then the server's answer has come in
// with the answers to other requests, and asking cost no wait of its own.
class PendingAtom {
 public:
  // No atom: Get() is XCB_ATOM_NONE.
  PendingAtom() = default;
  // Asks for the atom of that name, made if the server has none yet unless `onlyIfExists`;
  // nothing if `connection` is nullptr.
  PendingAtom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);
  PendingAtom(const PendingAtom&) = delete;
  PendingAtom& operator=(const PendingAtom&) = delete;
  PendingAtom(PendingAtom&& other) noexcept;
  PendingAtom& operator=(PendingAtom&& other) noexcept;
  // An answer never read is dropped, so that the connection does not keep it.
  ~PendingAtom();

  // The atom, waiting for the server's answer the first time if it is not in yet; XCB_ATOM_NONE
  // on error.
  xcb_atom_t Get();

 private:
  void Discard();

  xcb_connection_t* connection_ = nullptr;
  std::optional<xcb_intern_atom_cookie_t> cookie_;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
};

// The atom of that name if the server has one, else XCB_ATOM_NONE.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

// The screen that DISPLAY names; Qt opens its windows there.
int DefaultScreenNumber();

// The root window of that screen (the last one if the display has fewer).
xcb_window_t ScreenRoot(xcb_connection_t* connection, int screen);

// Whether the X server Qt runs on is, as far as can be told, a Wayland compositor's XWayland: a
// compositor listens where WAYLAND_DISPLAY says. Such a server sees a key only while one of its
// own windows has the focus.
bool OnXWayland();

// Brings a top-level window to the front and gives it the focus, restored if it was minimised or
// unmapped, at the user's request made at `time` (XCB_CURRENT_TIME if unknown). `startupId` is
// the launcher's startup notification id for the request, if any: the window manager weighs the
// request by it, and the launcher's busy feedback for it ends. Returns once the server has it.
void BringWindowForward(xcb_connection_t* connection, xcb_window_t window,
                        std::string_view startupId = {});

}  // namespace platform
