#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace platform {

// Qt's own connection to the X server; nullptr where Qt is not on X11.
xcb_connection_t* QtXcbConnection();

// The atom of that name, made if the server has none yet; XCB_ATOM_NONE on error.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

// The atom of that name if the server has one, else XCB_ATOM_NONE.
xcb_atom_t ExistingAtom(xcb_connection_t* connection, std::string_view name);

}  // namespace platform
