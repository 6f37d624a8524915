#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string_view>

namespace platform {

// Qt's own connection to the X server; nullptr where Qt is not on X11.
xcb_connection_t* QtXcbConnection();

// The atom of that name, made if the server has none yet; XCB_ATOM_NONE on error.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

// The atom of that name if the server has one, else XCB_ATOM_NONE.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

// The screen that DISPLAY names; Qt opens its windows there.
int DefaultScreenNumber();

// The root window of that screen (the last one if the display has fewer).
xcb_window_t ScreenRoot(xcb_connection_t* connection, int screen);

// Brings a top-level window to the front and gives it the focus, restored if it was minimised or
// unmapped, at the user's request made at `time` (XCB_CURRENT_TIME if unknown). `startupId` is
// the launcher's startup notification id for the request, if any: the window manager weighs the
// request by it, and the launcher's busy feedback for it ends. Returns once the server has it.
void BringWindowForward(xcb_connection_t* connection, xcb_window_t window,
                        std::string_view startupId = {});

}  // namespace platform
